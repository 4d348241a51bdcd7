// One control of the runtime as a widget: its place in its parent, its
// visibility, enabled state, text and font, and what a person does to it
// turned into the runtime's input. Each kind of control has a mirror of its
// own; a class the view does not know gets a plain frame with its text.
#pragma once

#include "win32/ui_driver.h"

#include <QPoint>
#include <QRect>
#include <QFont>
#include <QString>

#include <memory>
#include <string>

class QEvent;
class QFont;
class QWidget;

namespace view {

class View;

class ControlMirror {
public:
    ControlMirror(View& view, HWND hwnd);
    virtual ~ControlMirror();
    ControlMirror(const ControlMirror&) = delete;
    ControlMirror& operator=(const ControlMirror&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    QWidget* Widget() const { return m_widget; }
    // Where the control's own children go.
    virtual QWidget* Container() const { return m_widget; }
    // Whether the runtime's children of this control are part of this
    // widget already (a combo box's edit field, a list's header).
    virtual bool OwnsChildren() const { return false; }

    // Reads the control's state; `origin` is the screen point of its
    // parent's client area.
    void Sync(const win32::WindowState& state, QPoint parentOrigin);

    // A person's mouse or key event on the widget or one of its parts;
    // true when it was taken (and must not reach the widget itself).
    virtual bool Input(QWidget* target, QEvent* event);

    // The kind of mirror a class gets; NULL for a class the view does not know.
    static std::unique_ptr<ControlMirror> Create(View& view, HWND hwnd, const win32::WindowState& state);

protected:
    // Where the widget stands, from the window's place in its parent.
    virtual QRect Place(const QRect& windowPlace) const { return windowPlace; }
    // The widget, made by the concrete mirror's constructor.
    void SetWidget(QWidget* widget);
    virtual void SyncContent(const win32::WindowState& state) = 0;

    View& TheView() const { return m_view; }
    win32::UiDriver& Driver() const;
    // A point of `target` in the control's client coordinates.
    POINT ClientPoint(QWidget* target, QPoint local) const;
    // Clicks, double clicks and right clicks through the driver.
    bool MouseAsClicks(QWidget* target, QEvent* event);

    win32::WindowState m_state;

private:
    View& m_view;
    const HWND m_hwnd;
    QWidget* m_widget = nullptr;
};

// The control's window text as a widget shows it: '&' marks a mnemonic
// unless the control says otherwise, "&&" is one '&'.
QString DisplayText(const std::wstring& text, bool keepAmpersands);
// The font the control was given (WM_GETFONT): weight and height.
void ApplyFont(QWidget* widget, HWND hwnd);
// The face the view shows the dialog font in ("MS Shell Dlg" 8, 11 pixels
// high): one with the widths the dialogs' layouts were made for, so that
// their captions fit as they were meant to (make deps installs it). Any
// window the runtime shows starts from it.
QFont DialogFont();
// The text colour the parent gives the control (WM_CTLCOLOR...), or none.
bool TextColour(HWND hwnd, unsigned message, unsigned& rgb);
QString Qs(const std::wstring& text);

}  // namespace view
