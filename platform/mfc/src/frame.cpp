/*
 * Creates frame windows, supplying a default window class and a menu loaded from resources.
 */
#include "mfc/frame.h"
#include "safe_handles.h"

#include "mfc/resources.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxFrameWndClassName();
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR lpszMenuName, DWORD dwExStyle, CCreateContext* /*pContext*/)
{
    HMENU menu = nullptr;
    if (lpszMenuName != nullptr) {
        menu = LoadMenuW(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
        if (menu == nullptr)
            return FALSE;
    }
    // The left edge alone selects default sizing for both dimensions; subtracting from
    // CW_USEDEFAULT, as rectDefault would require, gives no usable size.
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, width, height,
                  mfc::HwndOf(pParentWnd), menu, nullptr)) {
        // A menu belongs to a window only once that window exists, so a failed creation must free
        // it here.
        if (menu != nullptr)
            DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}
