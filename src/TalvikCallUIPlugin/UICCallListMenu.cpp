// The call lists' context menu, built from the entries other components
// registered and enabled by what is selected; the call window's keys; and
// the display name of a number.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallState.h"

#include "callui_rules/AddressBook.h"
#include "callui_rules/CallLists.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "skin/kit.h"
#include "win32/menu.h"
#include "win32/system.h"

namespace {

// The longest name the address book gives.
constexpr int kNameChars = 100;

}  // namespace

// The menu is built at the first use and kept; only the enabled state is worked out again each
// time, from the kind the caller passes.
void CUICCallBasicDlg::TrackPopupMenu(int kind)
{
    TALVIK_FUNC_TRACE();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CMenu* menu = m_menuList.GetSubMenu(0);
    if (menu == nullptr)
        return;
    if (!m_bMenuBuilt)
        BuildListMenu(*menu);
    // Both vectors have one element per menu position, separators included, so an index in them is
    // also a position in the menu. An item counts as enabled when neither the grayed nor the
    // disabled flag is set.
    std::vector<int> ids;
    std::vector<bool> now;
    for (int position = 0; position < menu->GetMenuItemCount(); ++position) {
        ids.push_back(static_cast<int>(menu->GetMenuItemID(position)));
        now.push_back((menu->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) ==
                      0);
    }
    const std::vector<bool> enabled =
        callui::ListMenuEnabled(ids, now, kind, m_nConferenceMenuId, m_nDeleteMenuId);
    for (size_t position = 0; position < enabled.size(); ++position)
        menu->EnableMenuItem(static_cast<UINT>(position), MF_BYPOSITION | (enabled[position] ? MF_ENABLED : MF_GRAYED));
    SkinTrackPopupMenu(menu->GetSafeHmenu(), TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

// The event must come first: it makes the component fill m_regMenus, from which the items are then
// built.
void CUICCallBasicDlg::BuildListMenu(CMenu& menu)
{
    // The component hands this window its entries (and forgets them).
    if (auto* own = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost))
        own->OnEventHandle(CALL_EVT_COPY_MENU_MAP, 0, 0);
    // Drops the stored menu's first item before the registered entries are appended.
    menu.DeleteMenu(0, MF_BYPOSITION);
    const callui::ListMenu built = callui::BuildListMenu(m_regMenus);
    for (const callui::ListMenuItem& item : built.items) {
        if (item.separator)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(item.id), callui::Widen(item.text).c_str());
    }
    // TrackPopupMenu passes these two ids to ListMenuEnabled, so they have to be kept from the
    // build.
    m_nConferenceMenuId = built.conferenceId;
    m_nDeleteMenuId = built.deleteId;
    m_bMenuBuilt = true;
}

// Device numbers and list entries share this handler. The device range is tested first and
// returns, so a registered entry with an id in that range would not be reached. An id that matches
// no entry does nothing.
void CUICCallBasicDlg::OnMenuCall(UINT nID)
{
    TALVIK_FUNC_TRACE();
    const int id = static_cast<int>(nID);
    if (id >= callui::kFirstDeviceCommand && id <= callui::kLastDeviceCommand) {
        ChooseBoundNumber(nID);
        return;
    }
    for (const auto& [position, entry] : m_regMenus) {
        if (entry.nCommandId == id) {
            DispatchMenuEntry(entry);
            return;
        }
    }
}

// Only entries of the conference and call window components are carried out; for others the result
// stays 0 and nothing happens. A conference gets every selected contact, a call only the first.
void CUICCallBasicDlg::DispatchMenuEntry(const callui::CallMenuItem& entry)
{
    int result = 0;
    if (entry.nComponentId == UIC_CREATE_CONF_ID) {
        std::vector<callui::Contact> contacts;
        for (const auto& [name, number] : m_selection)
            contacts.push_back({name, number});
        // The document lives for the call only.
        CMarkupSTL document = callui::BuildAddressBook(contacts);
        // The document's address travels as an integer, so the receiver must be done with it
        // before it returns.
        auto* conference = QueryService<IUICCreateConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CREATE_CONF_ID, g_pHost);
        if (conference == nullptr)
            return;
        result = conference->OnCommandFunction(entry.nCommandValue, reinterpret_cast<intptr_t>(&document), 2);
    } else if (entry.nComponentId == UIC_CALL_BASIC_ID) {
        auto* own = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
        if (own == nullptr)
            return;
        // An empty selection passes no number (an audio call answers -1).
        const std::string* number = m_selection.empty() ? nullptr : &m_selection.front().second;
        // Both pointers lead into m_selection, so they hold only as long as the selection does not
        // change.
        const std::string* name = m_selection.empty() ? nullptr : &m_selection.front().first;
        result = own->OnCommandFunction(entry.nCommandValue, reinterpret_cast<intptr_t>(number),
                                        reinterpret_cast<intptr_t>(name));
    }
    if (result == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function OnCommandFunction Is Failed!");
}

// IsChild covers descendants at any depth but not the window itself, hence the separate
// comparison. A null handle on either side gives false.
bool CUICCallBasicDlg::Within(HWND hwnd, HWND ancestor) const
{
    return ancestor != nullptr && hwnd != nullptr && (hwnd == ancestor || ::IsChild(ancestor, hwnd));
}

// MFC asks the message's own window first and then its parents, so the dial pad has handled its
// Enter before this method could see it. Here Escape and Enter are swallowed, which keeps them
// from ending the dialog.
BOOL CUICCallBasicDlg::PreTranslateMessage(MSG* pMsg)
{
    const HWND focus = ::GetFocus();
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE) {
        // Delete acts on the page whose list has the focus, for all its selected rows. It is
        // consumed even when no list has it.
        for (ListPage& page : m_pages) {
            if (focus != nullptr && focus == page.list->m_hWnd) {
                if (DelDialRecordLog(page.list, page.id, static_cast<int>(page.list->GetSelectedCount())) == -1)
                    CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function DelDialRecordLog Is Failed!");
                break;
            }
        }
        return TRUE;
    }
    if (pMsg->message == WM_CHAR) {
        // Typing goes to the monitor unless a list has the focus. The posted copy can pass through
        // here again, now aimed at the monitor, and the Within test keeps it from being posted
        // over and over.
        const HWND monitor = m_pCallMonitor != nullptr ? m_pCallMonitor->GetComponentHWnd() : nullptr;
        bool listFocused = false;
        for (ListPage& page : m_pages)
            listFocused = listFocused || (focus != nullptr && focus == page.list->m_hWnd);
        // A character aimed at the monitor already is not sent to it again.
        if (monitor != nullptr && !listFocused && !Within(pMsg->hwnd, monitor))
            ::PostMessageW(monitor, WM_CHAR, pMsg->wParam, 0);
        return TRUE;
    }
    // Arrow keys mark the selected missed call read, only while the missed
    // list has the focus.
    const bool arrow = pMsg->wParam >= VK_LEFT && pMsg->wParam <= VK_DOWN;
    // VK_LEFT to VK_DOWN are four adjacent codes, for left, up, right and down, so one range test
    // covers them.
    if (pMsg->message == WM_KEYDOWN && arrow && focus == m_listMissed.m_hWnd) {
        if (m_listMissed.GetSelectedCount() > 1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Select Count > 1!");
            return FALSE;
        }
        // The list has not handled the key yet, so this is the row selected before the arrow moves
        // on. The FALSE answers around here let the key go on to the list.
        const int row = m_listMissed.GetCurSel();
        if (row < 0) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Current Sel is -1!");
            return FALSE;
        }
        if (RecordOf(*PageOf(IDC_LIST_MISSED), row) == nullptr) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "The item data is null!");
            return FALSE;
        }
        if (!MarkMissedRead(row))
            return FALSE;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

// Turns a failed lookup into an empty name, for callers that need no error code.
std::string CUICCallBasicDlg::GetNameByNumber(const std::string& number)
{
    std::string name;
    if (LookupNameByNumber(number, &name) == -1)
        return std::string();
    return name;
}

// The user's own number is tested before the address book is asked, so it gets the fixed text even
// if the book has a name for it. -1 means that no name was found or the service is absent, and
// then the name is not touched.
int CUICCallBasicDlg::LookupNameByNumber(const std::string& number, std::string* name)
{
    auto* book = QueryService<IAddrBookService>(ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID, g_pHost);
    if (book == nullptr || name == nullptr)
        return -1;
    std::string account;
    if (m_pLoginBasic != nullptr) {
        std::string password;
        if (m_pLoginBasic->GetUserAndPassWord(account, password) == -1) {
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "GetUserAndPassWord failed");
            // A failed call may have written something already; the comparison below must not use
            // it.
            account.clear();
        }
    }
    if (callui::IsOwnNumber(account, number)) {
        *name = callui::Narrow(callui::Text(L"IDS_UIPCONF_CHAIRMAN_NUM"));
        return 0;
    }
    // One element more than the length passed on, and all zero, so a name of the full 100
    // characters still ends with a terminator.
    wchar_t found[kNameChars + 1] = {};
    // Here a value other than 0 means found, unlike the -1 for failure used elsewhere in this
    // method.
    if (book->FindNameByNumber(callui::Widen(number).c_str(), found, kNameChars) != 0) {
        *name = callui::Narrow(std::wstring(found).substr(0, kNameChars));
        return 0;
    }
    return -1;
}
