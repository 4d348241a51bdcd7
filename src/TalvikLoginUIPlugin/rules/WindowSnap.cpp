#include "loginui_rules/WindowSnap.h"

namespace loginui {

POINT KeyboardPlace(const RECT& login, const RECT& keyboard, const RECT& passwordBox, int screenWidth,
                    bool maximized, int rightGap, int leftGap)
{
    const int width = keyboard.right - keyboard.left;
    POINT place{0, passwordBox.top};
    if (screenWidth - login.right > width)
        place.x = login.right + rightGap;
    else if (maximized)
        place.x = login.right - width - 5;
    else
        place.x = login.left - width - leftGap;
    return place;
}

}  // namespace loginui
