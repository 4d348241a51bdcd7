// dashboard-host's own small main window: one entry per window plug-in,
// each of which activates its plug-in, and one that opens the login window.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace view {

class HostWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(const std::vector<std::string>& windowPlugins, QWidget* parent = nullptr);

signals:
    void activateRequested(const QString& plugin);
    void loginRequested();
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace view
