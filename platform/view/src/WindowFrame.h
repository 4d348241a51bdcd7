// One top-level window of the runtime as a Qt window: frameless, drawn
// with the skin's title bar (caption, icon, close and minimise buttons),
// placed where the runtime puts it, its controls inside its client area.
// A drag by the title bar goes to the runtime as a drag; the window only
// moves when the runtime moves it. Boxes show their text and buttons; the
// kit's notify windows the notice background.
#pragma once

#include "ControlMirror.h"

#include "win32/ui_driver.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <memory>
#include <set>

namespace view {

class View;

class WindowFrame : public QWidget {
    Q_OBJECT
public:
    WindowFrame(View& view, HWND hwnd);
    ~WindowFrame() override;

    HWND Hwnd() const { return m_hwnd; }
    QWidget* Client() const { return m_client; }
    ControlMirror* MirrorOf(HWND hwnd) const;
    // Every control shown in it, top-level window first.
    void Sync(const win32::WindowState& state);
    const win32::WindowState& State() const { return m_state; }

    // A person's mouse event in the client area outside any control.
    bool ClientInput(QWidget* target, QEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Part { None, Title, Close, Minimize };

    void SyncFlags(const win32::WindowState& state);
    QColor Face() const;
    void SyncChildren(HWND parent, QWidget* container, QPoint origin, std::set<HWND>& seen);
    void RetireMirror(HWND hwnd);
    void BuildBox();
    void SyncBoxFocus();
    QRect TitleRect() const;
    QRect CloseRect() const;
    QRect MinimizeRect() const;
    Part PartAt(QPoint point) const;

    View& m_view;
    const HWND m_hwnd;
    win32::WindowState m_state;
    QWidget* m_client;
    std::map<HWND, std::unique_ptr<ControlMirror>> m_mirrors;
    bool m_box = false;
    bool m_notice = false;
    bool m_boxBuilt = false;
    std::map<int, QPushButton*> m_boxButtons;
    Qt::WindowFlags m_flags;
    // A drag of the title bar: where it started, on the screen.
    std::optional<QPoint> m_dragFrom;
    QPoint m_dragWindowStart;
    Part m_hot = Part::None;
    QColor m_face;  // the body's colour, as the window gives it
};

}  // namespace view
