// The call-device row along the call window's bottom edge: the device calls
// go through (a bound number or the PC headset), its menu built from the
// call logic's call settings, and the choice saved back.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallState.h"

#include "callui_rules/CallLists.h"

#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginResource.h"

#include "mfc/gdi_objects.h"
#include "skin/kit.h"
#include "win32/menu.h"
#include "win32/system.h"

namespace {

// The text's extent in a control's font; 0 x 0 without the control or a
// font.
SIZE TextSize(const CString& text, CWnd* control)
{
    // Starts as 0 x 0, which is the answer when there is nothing to measure with.
    SIZE size{};
    if (control == nullptr || control->GetFont() == nullptr)
        return size;
    CClientDC dc(control);
    // A fresh DC holds the system font, so the control's own font must be selected for the extent
    // to match what is drawn. The earlier font goes back before the DC is released, since GDI
    // objects should not stay selected in it.
    CFont* before = dc.SelectObject(control->GetFont());
    const CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(before);
    size.cx = extent.cx;
    size.cy = extent.cy;
    return size;
}

}  // namespace

// Builds the device menu anew from the call logic's settings. It can run many times, as
// OnDefMsgCallSetChange calls it for each change. When the login state is 1 or the setting is not
// 1 it leaves the row and the menu as they are.
void CUICCallBasicDlg::InitCallSet()
{
    TALVIK_FUNC_TRACE();
    if (m_nLoginState == 1 || callui::UICCallSettingValue(L"CALL_CALLSET_SHOW") != 1)
        return;
    // This window's first time hides the highlighted row; later ones start
    // the menu afresh.
    if (!m_bCallSetShownOnce) {
        m_bCallSetShownOnce = true;
        for (int id : {IDC_STATIC_CALLSET_A, IDC_STATIC_CALLSET_B}) {
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
        }
    } else {
        // LoadMenu attaches a new handle, so the old menu has to be destroyed first. Starting
        // afresh also drops the numbers inserted last time, which would otherwise pile up.
        m_menuCallSet.DestroyMenu();
    }
    {
        PluginResourceScope scope;
        m_menuCallSet.LoadMenu(IDR_MENU_CALLSET);
    }
    // The stored menu holds no texts: the language's, at once.
    SetCallSetMenuTexts();
    IUIPCall* logic = CUICCallState::CallLogic();
    if (logic != nullptr) {
        // Cleared first, so nothing of the earlier settings survives a load. Without the call
        // logic the block is skipped, and the menu is built from the settings already held.
        m_callSettings = CallSettingInfo();
        if (logic->LoadCallSettingInfo(&m_callSettings) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "到UIP层获取通话装置信息失败!");
            return;
        }
    }
    // The numbers sit two levels down: the loaded menu's first sub-menu is the device menu, and
    // that one's first item opens the list of numbers.
    CMenu* device = m_menuCallSet.GetSubMenu(0);
    CMenu* numbers = device != nullptr ? device->GetSubMenu(0) : nullptr;
    if (numbers != nullptr) {
        m_bBoundNumber = false;
        const callui::DeviceMenu menu = callui::BuildDeviceMenu(m_callSettings);
        // Counts up with each insertion, so the numbers keep their order and stand before the
        // stored items. With two numbers they take positions 0 and 1, and the first stored item
        // moves to 2.
        UINT position = 0;
        for (const callui::DeviceNumber& number : menu.numbers) {
            numbers->InsertMenu(position++, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(number.id),
                                callui::Widen(number.number).c_str());
            numbers->CheckMenuItem(static_cast<UINT>(number.id),
                                   MF_BYCOMMAND | (number.checked ? MF_CHECKED : MF_UNCHECKED));
        }
        // The row shows the bound number if there is one, otherwise the soft phone's text.
        if (menu.bound) {
            m_bBoundNumber = true;
            m_strBoundNumber = callui::Widen(*menu.bound).c_str();
            SetTelBindNo(m_strBoundNumber);
        } else {
            SetTelBindNo(CString(callui::Text(L"IDS_DIAL_MENU_SOFTPHONE").c_str()));
        }
        // With no number inserted, position 0 is still the stored menu's own first item, and that
        // one is removed. The next LoadMenu brings it back.
        if (menu.numbers.empty())
            numbers->RemoveMenu(0, MF_BYPOSITION);
    }
    // A static control reports clicks to its parent only with SS_NOTIFY.
    for (int id : {IDC_BTN_CALLEQUIPMENT, IDC_STATIC_CALLSET_A}) {
        if (CWnd* control = GetDlgItem(id))
            control->ModifyStyle(0, SS_NOTIFY);
    }
    // While this is 0, SetTelBindNo changes the texts but moves no control.
    m_nCallSetFlag = 0;
}

void CUICCallBasicDlg::SetCallSetMenuTexts()
{
    CMenu* device = m_menuCallSet.GetSubMenu(0);
    if (device == nullptr)
        return;
    // Each item keeps its command (and the first its sub-menu).
    CMenu* numbers = device->GetSubMenu(0);
    // With MF_POPUP the third argument is a menu handle, not a command id. Passing the present
    // sub-menu's handle keeps the numbers attached under the new text.
    device->ModifyMenu(0, MF_BYPOSITION | MF_POPUP,
                       reinterpret_cast<UINT_PTR>(numbers != nullptr ? numbers->GetSafeHmenu() : nullptr),
                       callui::Text(L"IDS_DIAL_MENU_COMMON").c_str());
    device->ModifyMenu(1, MF_BYPOSITION | MF_STRING, IDM_CALLSET_SOFTPHONE,
                       callui::Text(L"IDS_DIAL_MENU_SOFTPHONE").c_str());
    // Found by command, so its position among the numbers does not matter.
    if (numbers != nullptr)
        numbers->ModifyMenu(IDM_CALLSET_OTHER, MF_BYCOMMAND | MF_STRING, IDM_CALLSET_OTHER,
                            callui::Text(L"IDS_DIAL_MENU_OTHERPHONE").c_str());
}

// Puts the text on both forms of the row and, if m_nCallSetFlag is set, places them after the
// label. For a label 60 wide, a text of 80 x 12 and a bottom of 400, x0 is 70, the text stands at
// y 380, and IDC_BTN_CALLNUMBER goes to x 150, y 378.
void CUICCallBasicDlg::SetTelBindNo(const CString& text)
{
    TALVIK_FUNC_TRACE();
    RECT frame{};
    GetWindowRect(&frame);
    // GetWindowRect gives screen coordinates, while child windows are placed in client
    // coordinates.
    ScreenToClient(&frame);
    CString label;
    GetDlgItemText(IDC_STATIC_CALLEQUIPMENT, label);
    const int x0 = TextSize(label, GetDlgItem(IDC_STATIC_CALLEQUIPMENT)).cx + 10;
    SetDlgItemText(IDC_BTN_CALLEQUIPMENT, text);
    SetDlgItemText(IDC_STATIC_CALLSET_A, text);
    const SIZE size = TextSize(text, GetDlgItem(IDC_BTN_CALLEQUIPMENT));
    if (m_nCallSetFlag != 0) {
        // The batch moves all four controls in one pass. DeferWindowPos may return another handle,
        // so the newest one must be kept. After a failure it is null, and then nothing more may be
        // added and the batch must not be ended.
        HDWP batch = ::BeginDeferWindowPos(4);
        const auto place = [&](int id, int x, int y, int width, int height) {
            const HWND child = ::GetDlgItem(m_hWnd, id);
            if (batch != nullptr && child != nullptr)
                batch = ::DeferWindowPos(batch, child, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        };
        const int bottom = frame.bottom;
        place(IDC_BTN_CALLEQUIPMENT, x0, bottom - 8 - size.cy, size.cx, size.cy);
        place(IDC_STATIC_CALLSET_A, x0, bottom - 8 - size.cy, size.cx, size.cy);
        place(IDC_BTN_CALLNUMBER, x0 + size.cx, bottom - 22, 16, 16);
        place(IDC_STATIC_CALLSET_B, x0 + size.cx, bottom - 23, size.cx, 16);
        if (batch != nullptr)
            ::EndDeferWindowPos(batch);
    }
    Invalidate(TRUE);
}

// The hit test uses the controls' rectangles, which they keep while hidden. The cursor thus still
// counts as over the row after its normal form has been hidden.
BOOL CUICCallBasicDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The row's normal and highlighted forms swap under the cursor.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const auto under = [&](int id) {
        RECT rect{};
        const HWND control = ::GetDlgItem(m_hWnd, id);
        return control != nullptr && ::GetWindowRect(control, &rect) && ::PtInRect(&rect, cursor);
    };
    // WM_SETCURSOR comes with nearly every mouse move, so a control already hidden is left alone.
    const auto hide = [&](int id) {
        if (CWnd* control = GetDlgItem(id); control != nullptr && control->IsWindowVisible())
            control->ShowWindow(SW_HIDE);
    };
    if (under(IDC_BTN_CALLEQUIPMENT) || under(IDC_BTN_CALLNUMBER)) {
        hide(IDC_BTN_CALLEQUIPMENT);
        hide(IDC_BTN_CALLNUMBER);
    } else {
        hide(IDC_STATIC_CALLSET_A);
        hide(IDC_STATIC_CALLSET_B);
    }
    return CSelfDeletingDialog::OnSetCursor(pWnd, nHitTest, message);
}

// The cursor position is in screen coordinates, as the popup menu expects. The chosen command is
// sent to this window.
void CUICCallBasicDlg::OnStnClickedCallSet()
{
    TALVIK_FUNC_TRACE();
    CMenu* device = m_menuCallSet.GetSubMenu(0);
    if (device == nullptr)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    SkinTrackPopupMenu(device->GetSafeHmenu(), TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

void CUICCallBasicDlg::OnMenuOtherPhone()
{
    TALVIK_FUNC_TRACE();
}

// OnMenuCall sends the device commands here. The number is read back from the item's text, so that
// text must be the plain number InitCallSet put there. Check mark, members and row change only
// after the save has succeeded; a failure leaves them as they were and shows a tip.
void CUICCallBasicDlg::ChooseBoundNumber(UINT nID)
{
    TALVIK_FUNC_TRACE();
    CMenu* device = m_menuCallSet.GetSubMenu(0);
    CMenu* numbers = device != nullptr ? device->GetSubMenu(0) : nullptr;
    if (numbers == nullptr)
        return;
    CString text;
    numbers->GetMenuString(nID, text, MF_BYCOMMAND);
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr) {
        SetCallTip("IDS_DIAL_ERRMSG_SAVECALLSET_FAIL", 1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State or UIPCall Instance is NULL!");
        return;
    }
    std::string number = callui::Narrow(text.GetString());
    if (logic->SaveCallSettingInfo(&number) == -1) {
        SetCallTip("IDS_DIAL_ERRMSG_SAVECALLSET_FAIL", 1);
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Save CallSet Failed!");
        return;
    }
    // All marks are cleared before the new one is set, so exactly one number stays checked.
    for (int position = 0; position < numbers->GetMenuItemCount(); ++position)
        numbers->CheckMenuItem(static_cast<UINT>(position), MF_BYPOSITION | MF_UNCHECKED);
    numbers->CheckMenuItem(nID, MF_BYCOMMAND | MF_CHECKED);
    m_bBoundNumber = true;
    m_strBoundNumber = text;
    SetTelBindNo(text);
}

// Goes back to the PC headset: the numbers' check mark and the bound number are cleared, and an
// empty number is saved. The row's text changes only after the save has succeeded.
void CUICCallBasicDlg::OnMenuSoftPhone()
{
    TALVIK_FUNC_TRACE();
    CMenu* device = m_menuCallSet.GetSubMenu(0);
    CMenu* numbers = device != nullptr ? device->GetSubMenu(0) : nullptr;
    if (numbers != nullptr) {
        for (int position = 0; position < numbers->GetMenuItemCount(); ++position) {
            // Stops at the first checked item, since ChooseBoundNumber leaves only one.
            if ((numbers->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED) != 0) {
                numbers->CheckMenuItem(static_cast<UINT>(position), MF_BYPOSITION | MF_UNCHECKED);
                break;
            }
        }
    }
    m_bBoundNumber = false;
    m_strBoundNumber.Empty();
    CString text;
    if (device != nullptr)
        device->GetMenuString(IDM_CALLSET_SOFTPHONE, text, MF_BYCOMMAND);
    IUIPCall* logic = CUICCallState::CallLogic();
    if (m_pCurState == nullptr || logic == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "State or UIPCall Instance is NULL!");
        return;
    }
    std::string none;
    if (logic->SaveCallSettingInfo(&none) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Save CallSet Failed!");
        return;
    }
    SetTelBindNo(text);
}

// The settings are loaded again by InitCallSet, so the message's parameters are not needed.
LRESULT CUICCallBasicDlg::OnDefMsgCallSetChange(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    InitCallSet();
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCallVoiceChange(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}
