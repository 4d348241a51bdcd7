// Who follows the windows: the on-screen view mirrors every window through
// these calls. They come on the thread that made the change, with no lock
// held, after the change; reading the window's state from them is safe.
#pragma once

#include "win32/types.h"

namespace win32 {

enum class WindowChange {
    Text,
    Style,       // styles, enabled state, minimised and maximised
    Placement,   // position and size
    Visibility,
    ZOrder,
    Parent,      // parent or owner
    Focus,       // the window gained or lost the focus
    Activation,  // the window became active or stopped being active
    Flash,
    Paint,       // needs painting
    Menu,        // a menu it tracks or its window menu changed
};

class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    virtual void WindowCreated(HWND /*window*/) {}
    virtual void WindowDestroyed(HWND /*window*/) {}
    virtual void WindowChanged(HWND /*window*/, WindowChange /*change*/) {}
};

// One observer at a time; nullptr removes it. The observer must outlive its
// registration.
void SetWindowObserver(WindowObserver* observer);

}  // namespace win32
