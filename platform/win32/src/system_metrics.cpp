// Screen metrics and system colours.
#include "win32/system.h"

#include "user_state.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_screenWidth{1024};
std::atomic<int> g_screenHeight{768};

}  // namespace

namespace win32 {

void SetScreenSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    g_screenWidth = width;
    g_screenHeight = height;
    const HWND desktop = user::Desktop();
    if (user::WindowPtr window = user::Find(desktop)) {
        user::Lock lock = user::LockState();
        window->rect = RECT{0, 0, width, height};
    }
    user::NotifyChanged(desktop, WindowChange::Placement);
}

}  // namespace win32

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return g_screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return g_screenHeight;
    case SM_CYFULLSCREEN:
        return g_screenHeight - 23;
    case SM_CXMAXIMIZED:
        return g_screenWidth + 2 * 4;
    case SM_CYMAXIMIZED:
        return g_screenHeight + 2 * 4;
    default:
        break;
    }
    static const std::pair<int, int> fixed[] = {
        {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17},  {SM_CYVSCROLL, 17},  {SM_CXHSCROLL, 17},  {SM_CYVTHUMB, 17},
        {SM_CXHTHUMB, 17},   {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},    {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},  {SM_CXFRAME, 4},     {SM_CYFRAME, 4},     {SM_CXEDGE, 2},      {SM_CYEDGE, 2},
        {SM_CXICON, 32},     {SM_CYICON, 32},     {SM_CXCURSOR, 32},   {SM_CYCURSOR, 32},   {SM_CXSMICON, 16},
        {SM_CYSMICON, 16},   {SM_CYMENU, 20},     {SM_CYSMCAPTION, 17}, {SM_CXSIZE, 22},    {SM_CYSIZE, 22},
        {SM_CXMIN, 136},     {SM_CYMIN, 39},      {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 28}, {SM_CXDOUBLECLK, 4},
        {SM_CYDOUBLECLK, 4}, {SM_CMONITORS, 1},
    };
    for (const auto& [index, value] : fixed) {
        if (index == nIndex)
            return value;
    }
    return 0;
}

BOOL SystemParametersInfoW(UINT uiAction, UINT /*uiParam*/, PVOID pvParam, UINT /*fWinIni*/)
{
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(pvParam) = RECT{0, 0, g_screenWidth, g_screenHeight};
    return TRUE;
}

DWORD GetSysColor(int nIndex)
{
    static const DWORD colours[] = {
        RGB(200, 200, 200),  // scroll bar
        RGB(0, 0, 0),        // background
        RGB(153, 180, 209),  // active caption
        RGB(191, 205, 219),  // inactive caption
        RGB(240, 240, 240),  // menu
        RGB(255, 255, 255),  // window
        RGB(100, 100, 100),  // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(0, 0, 0),        // caption text
        RGB(180, 180, 180),  // active border
        RGB(244, 247, 252),  // inactive border
        RGB(171, 171, 171),  // application workspace
        RGB(51, 153, 255),   // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(240, 240, 240),  // button face
        RGB(160, 160, 160),  // button shadow
        RGB(109, 109, 109),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(67, 78, 84),     // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(105, 105, 105),  // 3-D dark shadow
        RGB(227, 227, 227),  // 3-D light
        RGB(0, 0, 0),        // info text
        RGB(255, 255, 225),  // info background
        0,                   // (unused)
        RGB(0, 102, 204),    // hot light
        RGB(185, 209, 234),  // gradient active caption
        RGB(215, 228, 242),  // gradient inactive caption
        RGB(51, 153, 255),   // menu highlight
        RGB(240, 240, 240),  // menu bar
    };
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= sizeof(colours) / sizeof(colours[0]))
        return 0;
    return colours[nIndex];
}
