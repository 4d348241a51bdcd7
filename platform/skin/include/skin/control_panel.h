// The kit's button panel (the call window's tab bar, the login dialog's
// server-settings toggle): units in a row, one pressed. A user's press of a
// unit is sent to the parent as WM_VARNIX_NOTIFY with VARNIX_CODE_PRESSED
// and the unit; what the program does is never told.
#pragma once

#include "mfc/wnd.h"
#include "skin/kit.h"

// One panel button, its fields in the kit's order with the kit's defaults.
class CSkinControlUnit {
public:
    int nUnitId = -1;
    int nStyle = 512;
    int nStyleEx = 5;
    int nCommand = 0;
    int nLeft = 0;
    int nTop = 0;
    int nKind = 2;
    int nState = 2;
    int nWidth = 0;
    int nHeight = 0;
    int nImage = 0;
    int nIndex = 0;
    CString strCaption;
    CString strTooltip;
    COLORREF crColor;
    int nLast = 0;

    CSkinControlUnit();
};

#define SKIN_CONTROL_PANEL_CLASS L"SkinControlPanel"

class CSkinControlPannel : public CWnd {
    DECLARE_DYNAMIC(CSkinControlPannel)
public:
    typedef ::CSkinControlUnit CSkinControlUnit;

    CSkinControlPannel();
    ~CSkinControlPannel() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Units are laid out left to right: one at (0, 0) that is not the first
    // follows the one before; a width or height of 0 is 80 or the panel's
    // height.
    BOOL AddControlUnit(const CSkinControlUnit& unit);
    // The caption of the unit with this command.
    BOOL ChangeControlUint(int nCommand, LPCWSTR lpszCaption);
    // Presses the unit without telling anyone.
    BOOL SetDefaultPressedUnit(int nCommand);
    // The unit's image.
    BOOL ChangeBitmap(int nCommand, int nImage);
    void SetActive(BOOL bActive);
    BOOL IsActive() const;
    void SetFocusTextColor(COLORREF crColor);
    void SetPressedTextColor(COLORREF crColor);
};
