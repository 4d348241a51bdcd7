// The mirrors of each kind of control (ControlMirror.h).
#pragma once

#include "ControlMirror.h"

#include <QColor>

namespace view {

std::unique_ptr<ControlMirror> MakeStaticMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeButtonMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeEditMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeRichEditMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeComboMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeListMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeSliderMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakeBrowserMirror(View& view, HWND hwnd, const win32::WindowState& state);
std::unique_ptr<ControlMirror> MakePanelMirror(View& view, HWND hwnd, const win32::WindowState& state);
// A dialog inside another window (a page of a tab bar).
std::unique_ptr<ControlMirror> MakeChildDialogMirror(View& view, HWND hwnd, const win32::WindowState& state);

// A COLORREF (0x00BBGGRR) as a Qt colour.
QColor ColourOf(unsigned colorref);

}  // namespace view
