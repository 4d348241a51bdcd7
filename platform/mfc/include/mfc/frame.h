// CFrameWnd: a top-level window of the library's frame class. Unlike
// MFC's, it never deletes itself: its owner does.
#pragma once

#include "mfc/wnd.h"

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // A NULL class is the frame class; a menu name is a menu template id
    // (MAKEINTRESOURCE) of the current resource module.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    static const CRect rectDefault;
};
