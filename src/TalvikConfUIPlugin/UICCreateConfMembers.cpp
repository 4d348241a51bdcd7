// The create-and-run page's members: their state texts, the member menu
// with what each item asks of the conference logic, and the answer to a
// conference invitation.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfOptionBasicDlg.h"

#include "confui_rules/MemberStates.h"

#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPConf.h"

#include "skin/kit.h"

namespace {

// The engine's state of a conference that meets.
constexpr int kConfMeeting = 3;

// A disabled item gets both flags, since | binds tighter than the conditional operator.
UINT ItemState(bool enabled)
{
    return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
}

}  // namespace

// Serves rows as they are written; later changes go through SetMemStateText, which takes its key
// from another lookup. A state without a key gives an empty text.
std::wstring CUICCreateConfDlg::TransferMemStateNumtoString(int state) const
{
    const wchar_t* key = confui::WrittenStateKey(state);
    return key != nullptr ? confui::Text(key) : std::wstring();
}

// Touches the list's state column only. The caller has to store the state in m_vecMemInfo itself,
// as OnDefMsgChangeMemState does.
void CUICCreateConfDlg::SetMemStateText(int row, int state)
{
    m_listMember.SetItemText(row, 2, confui::Text(confui::LiveStateKey(state)).c_str());
}

void CUICCreateConfDlg::SetMenuItem(UINT command, bool enabled)
{
    m_menuMember.EnableMenuItem(command, ItemState(enabled));
}

// Goes by the state alone, whereas the right-click handler also weighs the selection, the running
// conference and the type. A state without a menu returns FALSE and leaves the items as they were.
BOOL CUICCreateConfDlg::EnableMemberMenuByState(int state)
{
    const std::optional<confui::MemberMenuState> menu = confui::MenuOfState(state);
    if (!menu)
        return FALSE;
    SetMenuItem(ID_MENU_CREATECONF_RECALL, menu->recall);
    SetMenuItem(ID_MENU_CREATECONF_ALLOWSPEAK, menu->allowSpeak);
    SetMenuItem(ID_MENU_CREATECONF_FORBIDSPEAK, menu->forbidSpeak);
    SetMenuItem(ID_MENU_CREATECONF_KICKOUT, menu->kickOut);
    SetMenuItem(ID_MENU_CREATECONF_DELETE, menu->remove);
    return TRUE;
}

// A failed query counts as the right to speak, so Allow is ticked. If the query succeeds but
// leaves a value other than 0 or 1, such as the initial -1, both ticks stay as they were and the
// result is FALSE.
BOOL CUICCreateConfDlg::SetCheckMenuSpeakState(const std::string& number)
{
    if (m_pUIPConf == nullptr || number.empty())
        return FALSE;
    int right = -1;
    if (m_pUIPConf->GetMemSpeakRight(number, &right) == -1)
        right = 1;
    if (right != 0 && right != 1)
        return FALSE;
    m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_ALLOWSPEAK, MF_BYCOMMAND | (right == 1 ? MF_CHECKED : MF_UNCHECKED));
    m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_FORBIDSPEAK, MF_BYCOMMAND | (right == 0 ? MF_CHECKED : MF_UNCHECKED));
    return TRUE;
}

// The menu belongs to the first selected row, not to the place of the click. What it may offer is
// decided before other modules are asked for their items, so a selection without a menu never
// troubles them.
void CUICCreateConfDlg::OnNMRclickListCreateconfMember(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    TALVIK_FUNC_TRACE();
    *pResult = 0;
    const int row = m_listMember.GetNextItem(-1, LVNI_SELECTED);
    if (m_pUIPConf == nullptr || row == -1)
        return;
    // The position is taken before the lookups and the call to the component, so the menu opens
    // where the cursor was at the click even if the mouse has moved since.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const std::string number = GetUserNumFromListContrl(row);
    confui::MemberMenuContext context;
    // With several rows selected, number and state are those of the topmost one; the count tells
    // the rules that there are more.
    context.state = GetMemStateByNum(number);
    context.selectedRows = static_cast<int>(m_listMember.GetSelectedCount());
    context.firstIsRowZero = row == 0;
    context.running = m_bConfRunning == 1;
    context.videoChosen = IsDlgButtonChecked(IDC_RADIO_CONF_TYPE_VIDEO) == BST_CHECKED;
    const std::optional<confui::MemberMenuState> menu = confui::MemberContextMenu(context);
    if (!menu)
        return;
    SetCheckMenuSpeakState(number);
    CMenu* popup = m_menuMember.GetSubMenu(0);
    if (popup == nullptr)
        return;
    bool shown = true;
    InsertRegisteredItems(*popup, shown);
    if (!shown)
        return;
    SetMenuItem(ID_MENU_CREATECONF_RECALL, menu->recall);
    SetMenuItem(ID_MENU_CREATECONF_ALLOWSPEAK, menu->allowSpeak);
    SetMenuItem(ID_MENU_CREATECONF_FORBIDSPEAK, menu->forbidSpeak);
    SetMenuItem(ID_MENU_CREATECONF_KICKOUT, menu->kickOut);
    SetMenuItem(ID_MENU_CREATECONF_DELETE, menu->remove);
    SkinTrackPopupMenu(popup->GetSafeHmenu(), TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

// The map is read right after the component returns, so the items have to be registered during
// that call. If the component is missing or refuses, `shown` turns false and the caller opens no
// menu at all.
void CUICCreateConfDlg::InsertRegisteredItems(CMenu& popup, bool& shown)
{
    if (m_bRegisterMenuInserted)
        return;
    auto* component = confui::OwnComponent<IUICCreateConf>(UIC_CREATE_CONF_ID);
    if (component == nullptr || component->OnEventHandle(CONF_EVT_REGISTER_MENU, 0, 0) == -1) {
        shown = false;
        return;
    }
    // With nothing registered yet the next menu asks again.
    for (const auto& [position, item] : m_mapRegisterMenu) {
        // Each insertion by position pushes the item at that place and those below it down by one,
        // so the order in which the map is walked affects where items end up.
        popup.InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, item.nCommandId,
                         confui::Widen(item.strText).c_str());
        m_bRegisterMenuInserted = true;
    }
}

void CUICCreateConfDlg::OnMenuCreateconfAllowspeak()
{
    TALVIK_FUNC_TRACE();
    const std::string number = GetUserNumFromListContrl(m_listMember.GetNextItem(-1, LVNI_SELECTED));
    if (number.empty() || m_pUIPConf == nullptr)
        return;
    // GetMenuState gives 0 for an enabled item without a tick. An item already ticked gives
    // another value, and the ticks are left alone; the request goes out in both cases.
    if (m_menuMember.GetMenuState(ID_MENU_CREATECONF_ALLOWSPEAK, MF_BYCOMMAND) == 0) {
        m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_ALLOWSPEAK, MF_BYCOMMAND | MF_CHECKED);
        m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_FORBIDSPEAK, MF_BYCOMMAND | MF_UNCHECKED);
    }
    m_pUIPConf->ModifySpeakRight(number, 1);
}

// The ticks change before the conference logic is asked. A refusal is only traced; the next right
// click reads the right again through SetCheckMenuSpeakState and sets the ticks by it.
void CUICCreateConfDlg::OnMenuCreateconfForbidspeak()
{
    TALVIK_FUNC_TRACE();
    const std::string number = GetUserNumFromListContrl(m_listMember.GetNextItem(-1, LVNI_SELECTED));
    if (number.empty() || m_pUIPConf == nullptr)
        return;
    if (m_menuMember.GetMenuState(ID_MENU_CREATECONF_FORBIDSPEAK, MF_BYCOMMAND) == 0) {
        m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_ALLOWSPEAK, MF_BYCOMMAND | MF_UNCHECKED);
        m_menuMember.CheckMenuItem(ID_MENU_CREATECONF_FORBIDSPEAK, MF_BYCOMMAND | MF_CHECKED);
    }
    if (m_pUIPConf->ModifySpeakRight(number, 0) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "ModifySpeakRight failed");
}

// Acts on the first selected row only, while OnMenuCreateconfDelete works through the whole
// selection.
void CUICCreateConfDlg::OnMenuCreateconfKickout()
{
    TALVIK_FUNC_TRACE();
    const std::string number = GetUserNumFromListContrl(m_listMember.GetNextItem(-1, LVNI_SELECTED));
    if (number.empty() || m_pUIPConf == nullptr)
        return;
    // The row stays: the member's states arrive as events.
    std::vector<std::string> numbers = {number};
    if (m_pUIPConf->KickOut(&numbers) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "KickOut method failed");
}

void CUICCreateConfDlg::OnMenuCreateconfDelete()
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf == nullptr)
        return;
    try {
        // The search starts from the top each time because a deletion moves the rows below up.
        // With rows 1 and 3 selected, deleting 1 turns 3 into 2; going on from 3 would miss it.
        for (int row = m_listMember.GetNextItem(-1, LVNI_SELECTED); row != -1;
             row = m_listMember.GetNextItem(-1, LVNI_SELECTED)) {
            const std::string number = GetUserNumFromListContrl(row);
            // Row 0 is the chairman's place. With m_strOptionChairMan empty, the next Start falls
            // back to the user's own number, and an open options frame is told to drop its choice.
            if (row == 0) {
                m_bChairmanRow = false;
                m_strOptionChairMan.clear();
                if (HWND frame = OptionWindow())
                    ::PostMessageW(frame, DEFMSG_CONF_OPTION_RESET_CHAIRMAN, 0, 0);
            }
            std::vector<std::string> numbers = {number};
            // Any result but 0 ends the whole run here. Members handled in earlier rounds stay
            // deleted; this row and the remaining ones stay in the list.
            if (m_pUIPConf->KickOut(&numbers) != 0) {
                CONFUI_TRACE(TRACE_LEVEL_ERRO, "KickOut method failed");
                CRect list;
                m_listMember.GetWindowRect(&list);
                ShowTooltipPoint(m_listMember.GetSafeHwnd(),
                                 confui::Text(L"IDS_CONF_CREATE_CONF_DELETE_FAIL").c_str(), list);
                return;
            }
            // The row number cannot serve as the table index: a new chairman is appended to the
            // end of the table but shown in row 0. Hence the search by number.
            const int index = FindMemInfoIndex(number);
            if (index != -1)
                m_vecMemInfo.erase(m_vecMemInfo.begin() + index);
            // A row that stays selected would come round again and again.
            if (!m_listMember.DeleteItem(row)) {
                CONFUI_TRACE(TRACE_LEVEL_ERRO, "DeleteItem failed");
                return;
            }
        }
    } catch (const std::exception&) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Delete m_vecMemInfo member failed");
    } catch (...) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "unknow error failed");
    }
}

// Invites again only while the engine reports a meeting conference; in other states, or when the
// state cannot be read, nothing happens. The row is not changed here, and new states come through
// OnDefMsgChangeMemState.
void CUICCreateConfDlg::OnMenuCreateconfRecall()
{
    TALVIK_FUNC_TRACE();
    const std::string number = GetUserNumFromListContrl(m_listMember.GetNextItem(-1, LVNI_SELECTED));
    if (number.empty() || m_pUIPConf == nullptr)
        return;
    int state = 0;
    if (m_pUIPConf->GetConfState(&state) != 0 || state != kConfMeeting)
        return;
    std::vector<ConfMemberInfo> members = {NewMember(number)};
    if (m_pUIPConf->InviteMembertoConf(&members) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
}

// Only the answers 0 and 1 are passed on; any other value is dropped, and the result is 0 in every
// case.
LRESULT CUICCreateConfDlg::OnDefMsgConfInviteResponse(WPARAM /*wParam*/, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf != nullptr && (lParam == 0 || lParam == 1))
        m_pUIPConf->InviteResponse(static_cast<int>(lParam));
    return 0;
}
