// dashboard-host's own small main window, the Dashboard: one entry per
// window plug-in, each of which activates its plug-in, one that opens the
// login window, and two lines that say what happened: the user's login as
// the host has seen it, and what the last entry did.
#pragma once

#include "view/HostView.h"

#include <QWidget>

class QLabel;

namespace view {

class HostWindow : public QWidget {
    Q_OBJECT
public:
    // Its entries call the host through `options`, which outlives it.
    explicit HostWindow(const HostViewOptions& options, QWidget* parent = nullptr);

    QString LoginLine() const;
    QString NoteLine() const;

public slots:
    // Reads the login status again; the view calls it whenever the runtime
    // has gone idle.
    void Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Activate(const QString& plugin);
    void OpenLogin();
    void SetNote(const QString& note);

    const HostViewOptions& m_options;
    QLabel* m_login = nullptr;
    QLabel* m_note = nullptr;
};

}  // namespace view
