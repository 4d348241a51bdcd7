// How members come onto the create-and-run page: the row writer every path
// uses, the Add and choose buttons, the host's address-book selection,
// the commands of other modules, and the member menu's registered items.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"

#include "confui_rules/ConfDocuments.h"
#include "confui_rules/MemberStates.h"

#include "talvik/public/BoxButtons.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginDefines.h"

#include "markup/MarkupSTL.h"
#include "win32/message_box.h"

namespace {

// The GetConfState value that ConferenceMeets compares with; in another state the two command
// paths add rows without inviting anyone.
constexpr int kConfMeeting = 3;

}  // namespace

// Starts a member as READY. Callers that know only a number leave the name empty and then pass the
// list by pointer to GetUserInfoByNum before rows are written.
ConfMemberInfo CUICCreateConfDlg::NewMember(const std::string& number, const std::string& name)
{
    ConfMemberInfo member;
    member.strNumber = number;
    member.strName = name;
    member.nState = confui::READY;
    return member;
}

// False for an empty number and for one the page already has. It can't see a batch still being
// collected, so callers also compare each number with their own vector.
bool CUICCreateConfDlg::TakesNumber(const std::string& number) const
{
    return !number.empty() && FindMemInfoIndex(number) == -1;
}

// Asks the conference logic for its state instead of reading m_bConfRunning. True implies that
// m_pUIPConf is set, so callers use the pointer after this test without checking it again.
bool CUICCreateConfDlg::ConferenceMeets() const
{
    int state = 0;
    return m_pUIPConf != nullptr && m_pUIPConf->GetConfState(&state) == 0 && state == kConfMeeting;
}

// Gives each member a list row and an entry in m_vecMemInfo, or refreshes the row it already has.
// An empty list succeeds and changes nothing. If something throws halfway, the answer is false but
// the rows written before it stay.
bool CUICCreateConfDlg::InsertConfMemListCtrlData(const std::vector<ConfMemberInfo>& members)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf == nullptr)
        return false;
    try {
        for (const ConfMemberInfo& member : members) {
            // Drawing is switched off here and must be switched on again on both ways out, or the
            // list would stay frozen on screen.
            m_listMember.SetRedraw(FALSE);
            // A number with a row gets only its state text rewritten; the name and m_vecMemInfo
            // stay as they were. This also catches repeats in one call: for 100, 100 the second
            // meets the row the first has just made.
            const int row = SearchListControlPosbyUserNum(member.strNumber);
            if (row != -1) {
                SetMemStateText(row, member.nState);
                continue;
            }
            const std::wstring state = TransferMemStateNumtoString(member.nState);
            // The chairman goes to the top with a fixed caption in place of the name, but only
            // while m_bChairmanRow is unset; otherwise the member is appended like the others.
            if (member.bIsChairman == 1 && !m_bChairmanRow) {
                m_listMember.InsertItem(0, confui::Text(L"IDS_CONF_MEMPWD_LISTCONTROL_CHAIRMAN").c_str());
                m_listMember.SetItemText(0, 1, confui::Widen(member.strNumber).c_str());
                m_listMember.SetItemText(0, 2, state.c_str());
            } else {
                const int added = m_listMember.InsertItem(m_listMember.GetItemCount(),
                                                          confui::Widen(member.strName).c_str());
                m_listMember.SetItemText(added, 1, confui::Widen(member.strNumber).c_str());
                m_listMember.SetItemText(added, 2, state.c_str());
            }
            // Appended even when the row went to the top, so row and vector positions can differ:
            // members A and B followed by chairman C give rows C, A, B but entries A, B, C. Match
            // them by number, not by index.
            m_vecMemInfo.push_back(member);
        }
    } catch (...) {
        m_listMember.SetRedraw(TRUE);
        return false;
    }
    m_listMember.SetRedraw(TRUE);
    m_listMember.Invalidate();
    return true;
}

// False means a null or unreadable document. A readable one whose contacts are all listed already
// gives true and adds nothing to members.
bool CUICCreateConfDlg::ReadContacts(const CMarkupSTL* doc, std::vector<ConfMemberInfo>& members) const
{
    if (doc == nullptr)
        return false;
    const std::optional<std::vector<confui::Contact>> contacts = confui::ReadAddressBook(*doc);
    if (!contacts)
        return false;
    for (const confui::Contact& contact : *contacts) {
        // Checks the page first, then the contacts collected so far. With 200 already on the page,
        // a document holding 100, 100, 200 yields a single 100.
        bool listed = !TakesNumber(contact.number);
        for (const ConfMemberInfo& member : members)
            listed = listed || member.strNumber == contact.number;
        if (!listed)
            members.push_back(NewMember(contact.number, contact.name));
    }
    return true;
}

// Looks up the typed numbers, adds their rows and, while a conference runs, invites them. A failed
// lookup is only traced, so the rows still appear with whatever the members hold by then.
void CUICCreateConfDlg::OnBnClickedButtonCreteconfAddmem()
{
    TALVIK_FUNC_TRACE();
    const std::string typed = confui::Narrow(ControlText(IDC_EDIT_CRETECONF_MEMBERS));
    if (m_pUIPConf == nullptr || typed.empty())
        return;
    std::vector<ConfMemberInfo> members;
    for (const std::string& number : confui::SplitNumbers(typed)) {
        bool listed = !TakesNumber(number);
        for (const ConfMemberInfo& member : members)
            listed = listed || member.strNumber == number;
        if (!listed)
            members.push_back(NewMember(number));
    }
    // Emptied before the lookup and the insertion, so the typed text is gone even when one of them
    // fails.
    SetControlText(IDC_EDIT_CRETECONF_MEMBERS, L"");
    if (m_pUIPConf->GetUserInfoByNum(&members) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
    if (!InsertConfMemListCtrlData(members)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
        return;
    }
    // The list holds only numbers that were new to the page, so members already listed are not
    // invited a second time from here.
    if (m_bConfRunning == 1 && m_pUIPConf->InviteMembertoConf(&members) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
}

void CUICCreateConfDlg::OnBnClickedButtonCreteconfChoosemem()
{
    TALVIK_FUNC_TRACE();
    auto* picker = QueryService<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID, g_pHost);
    if (picker == nullptr)
        return;
    // Declared outside the block so that the context and the picker are released when it ends,
    // while the cursor lives on to be read below under its own guard.
    AddrBookCursor* cursor = nullptr;
    {
        ServiceRelease releasePicker(picker);
        AddrBookContext* context = picker->CreateContext();
        if (context == nullptr)
            return;
        ServiceRelease releaseContext(context);
        cursor = picker->PickContacts(1, 3, context);
    }
    std::vector<ConfMemberInfo> members;
    // Without a cursor the member list stays empty, yet the steps below still run with it.
    if (cursor != nullptr) {
        ServiceRelease releaseCursor(cursor);
        for (bool more = cursor->MoveFirst(); more; more = cursor->MoveNext()) {
            const wchar_t* text = cursor->GetText(0);
            // A missing text becomes an empty number, which TakesNumber refuses, so such an entry
            // is skipped.
            const std::string number = confui::Narrow(text != nullptr ? text : L"");
            bool listed = !TakesNumber(number);
            for (const ConfMemberInfo& member : members)
                listed = listed || member.strNumber == number;
            if (!listed)
                members.push_back(NewMember(number));
        }
    }
    // The size test counts the present members plus the picked ones, 6 and 3 giving 9, and comes
    // before the invitation so that an oversized choice invites and adds nobody. Here the
    // invitation precedes the rows, the reverse of the Add button.
    if (m_bConfRunning == 1 && m_pUIPConf != nullptr) {
        if (OverCapacity(m_vecMemInfo.size() + members.size())) {
            const std::wstring text = CapacityTipText(false);
            UseBoxButtonsOfLanguage();
            ::MessageBoxW(m_hWnd, text.c_str(), confui::Text(L"IDS_SMS_MESSAGEBOX_TITLE").c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (m_pUIPConf->InviteMembertoConf(&members) == -1)
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
    }
    // Unlike the Add button, a failed lookup ends the method here and no rows are added.
    if (m_pUIPConf == nullptr || m_pUIPConf->GetUserInfoByNum(&members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
        return;
    }
    if (InsertConfMemListCtrlData(members))
        ::SetForegroundWindow(::GetParent(m_hWnd));
    else
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
}

// wParam points to the sender's document, so the message has to be sent, not posted. The answer is
// -1 for a document that can't be read, 1 when the lookup or the insertion fails and 0 otherwise;
// a failed invitation is only traced.
LRESULT CUICCreateConfDlg::OnDefMsgConfContactSelect(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    std::vector<ConfMemberInfo> members;
    if (!ReadContacts(reinterpret_cast<const CMarkupSTL*>(wParam), members))
        return -1;
    if (m_bConfRunning == 1 && m_pUIPConf != nullptr && m_pUIPConf->InviteMembertoConf(&members) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
    if (m_pUIPConf != nullptr && m_pUIPConf->GetUserInfoByNum(&members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
        return 1;
    }
    if (!InsertConfMemListCtrlData(members)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
        return 1;
    }
    return 0;
}

// Adds the contacts of another module's document. Once the document is read the answer is 0 even
// if AddMemstoConf fails, which shows only in the trace; an exception is turned into 1 and does
// not leave the message handler.
LRESULT CUICCreateConfDlg::OnDefMsgConfCommandFun(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    try {
        const auto* doc = reinterpret_cast<const CMarkupSTL*>(wParam);
        if (doc == nullptr) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "wParam failed, while lParam is 2 ");
            return 1;
        }
        std::vector<ConfMemberInfo> members;
        if (!ReadContacts(doc, members))
            return -1;
        if (!AddMemstoConf(std::move(members)))
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "AddMemstoConf failed");
        return 0;
    } catch (...) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Unknow Exception");
        return 1;
    }
}

// Takes its own copy because GetUserInfoByNum gets a pointer to the list. A failed lookup doesn't
// stop it; a failed invitation gives false, but the rows already added remain.
bool CUICCreateConfDlg::AddMemstoConf(std::vector<ConfMemberInfo> members)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPConf != nullptr && m_pUIPConf->GetUserInfoByNum(&members) == -1)
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "GetUserInfoByNum failed");
    if (!InsertConfMemListCtrlData(members)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
        return false;
    }
    if (ConferenceMeets() && m_pUIPConf->InviteMembertoConf(&members) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
        return false;
    }
    return true;
}

// wParam and lParam point to the sender's number and name. The number is required, while a null
// name counts as empty.
LRESULT CUICCreateConfDlg::OnDefMsgConfCommandFunSingle(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    try {
        const auto* number = reinterpret_cast<const std::string*>(wParam);
        if (number == nullptr) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "wParam failed");
            return 1;
        }
        const auto* name = reinterpret_cast<const std::string*>(lParam);
        std::vector<ConfMemberInfo> members;
        // An empty or already listed number leaves the list empty, which InsertConfMemListCtrlData
        // accepts, so that alone is no failure.
        if (TakesNumber(*number))
            members.push_back(NewMember(*number, name != nullptr ? *name : std::string()));
        if (!InsertConfMemListCtrlData(members)) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
            return 1;
        }
        if (ConferenceMeets() && m_pUIPConf->InviteMembertoConf(&members) == -1) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "InviteMembertoConf failed");
            return 1;
        }
        return 0;
    } catch (...) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Unknow Exception");
        return 1;
    }
}

// Refills the page from a past conference's record. The members keep the states the record holds,
// since they don't pass through NewMember, and nobody is looked up or invited here. Rows already
// on the page are not removed.
LRESULT CUICCreateConfDlg::OnDefMsgConfCommandFunDetail(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    try {
        const auto* record = reinterpret_cast<const ConfSessionInfo*>(wParam);
        if (record == nullptr) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "wParam failed, while lParam is 3 ");
            return 1;
        }
        SetControlText(IDC_EDIT_CRETECONF_TOPIC, confui::Widen(record->strSubject));
        m_strOptionChairMan = record->strChairman;
        if (!InsertConfMemListCtrlData(record->vecMembers)) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "InsertConfMemListCtrlData failed");
            return 1;
        }
        return 0;
    } catch (...) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Unknow Exception");
        return 1;
    }
}

// Merges into the items held: a position registered again replaces its item, the others stay.
void CUICCreateConfDlg::RegisterCallMenu(const confui::ConfMenuMap& items)
{
    for (const auto& [position, item] : items)
        m_mapRegisterMenu[position] = item;
}

void CUICCreateConfDlg::OnMenuConf(UINT nID)
{
    TALVIK_FUNC_TRACE();
    // The map is keyed by position, so the command id has to be searched for among the items.
    bool known = false;
    for (const auto& [position, item] : m_mapRegisterMenu)
        known = known || item.nCommandId == static_cast<int>(nID);
    if (!known)
        return;
    // The selected rows' contacts; their owner has no way yet to take them.
    std::vector<confui::Contact> contacts;
    // Starting from -1 finds the first selected row, and passing each found row back continues
    // after it until -1 ends the loop.
    for (int row = m_listMember.GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = m_listMember.GetNextItem(row, LVNI_SELECTED)) {
        const std::string number = GetUserNumFromListContrl(row);
        contacts.push_back({GetDisplayNameByNumber(number), number});
    }
    CMarkupSTL doc;
    confui::WriteAddressBook(doc, contacts);
}
