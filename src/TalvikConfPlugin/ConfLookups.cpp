// Small questions the conference window and the call logic ask: the user's
// own number, members' names, whether a conference runs and whether a
// number is in it, a conference's record flag, and a changed password
// handed to the engine; and the display name of a number, which the
// history and the events use too. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRules.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/text.h"

#include <cwchar>

namespace {

// The address book's answer fits this many characters.
constexpr int kNameChars = 100;

}  // namespace

std::string CUIPConfComp::ChairmanText()
{
    const std::wstring text = CPublicFunction::GetLocaleString(L"IDS_UIPCONF_CHAIRMAN_NUM", conflogic::kTextSection,
                                                               g_pHost, 0);
    return win32::AnsiFromWide(text);
}

int CUIPConfComp::GetDisplayNameByNumber(const std::string& number, std::string& name)
{
    IAddrBookService* book = QueryService<IAddrBookService>(ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID, g_pHost);
    if (book == nullptr)
        return -1;
    ServiceRelease release(book);
    // Without the account no number is the user's own.
    std::string account;
    std::string password;
    ReadAccount("CUIPConfComp::GetDisplayNameByNumber", account, password);
    if (conflogic::IsOwnNumber(number, account)) {
        name = ChairmanText();
        return 0;
    }
    wchar_t found[kNameChars] = {};
    try {
        if (book->FindNameByNumber(win32::WideFromAnsi(number).c_str(), found, kNameChars) == 0)
            return -1;
    } catch (...) {
        return -1;
    }
    // A name that fills the buffer has no terminator: it ends there.
    name = win32::AnsiFromWide(std::wstring_view(found, wcsnlen(found, kNameChars)));
    return 0;
}

int CUIPConfComp::GetCurrentUserNum(std::string* number)
{
    TALVIK_FUNC_TRACE();
    if (number == nullptr)
        return -1;
    if (!m_strAccount.empty()) {
        *number = m_strAccount;
        return 0;
    }
    // Before the start-up the login logic is asked each time.
    std::string account;
    std::string password;
    if (!ReadAccount("CUIPConfComp::GetCurrentUserNum", account, password))
        return -1;
    *number = account;
    return 0;
}

int CUIPConfComp::GetUserInfoByNum(std::vector<ConfMemberInfo>* members)
{
    if (members == nullptr)
        return 0;
    for (ConfMemberInfo& member : *members) {
        if (!member.strName.empty())
            continue;
        if (GetDisplayNameByNumber(member.strNumber, member.strName) == -1)
            CONF_TRACE(TRACE_LEVEL_ERRO, "FindNameByNumber failed");
    }
    return 0;
}

int CUIPConfComp::IsExistConf(int* inConference)
{
    TALVIK_FUNC_TRACE();
    if (inConference != nullptr)
        *inConference = m_nConfProgress >= 1 && m_nConfProgress <= 3 ? 1 : 0;
    return 0;
}

int CUIPConfComp::FindinCurConfSession(const std::string& number)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::FindinCurConfSession", [&] {
        if (!m_spSess)
            return -1;
        IZophCTCMembersPtr members = m_spSess->GetMembers();
        if (!members)
            return -1;
        IZophCTCMemberPtr member = members->Find(_variant_t(number.c_str()));
        if (!member)
            return -1;
        const ZOPH_CTC_MEMBER_STATE state = member->GetState();
        if (state != ZOPH_CTC_MEMBER_STATE_INVITING && state != ZOPH_CTC_MEMBER_STATE_MEETING)
            return -1;
        return static_cast<int>(m_spSess->GetID());
    });
}

int CUIPConfComp::GetConfIsRecord(int confKey, int* isRecord)
{
    TALVIK_FUNC_TRACE();
    const auto found = m_mapConfIsRecord.find(confKey);
    if (found == m_mapConfIsRecord.end())
        return -1;
    if (isRecord != nullptr)
        *isRecord = found->second;
    return 0;
}

int CUIPConfComp::GetConfRecordName(int /*confKey*/, std::string* /*name*/)
{
    // Record names are kept but never handed out.
    return -1;
}

int CUIPConfComp::UpdateCompPwd(const std::string& password)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCTCModule)
        return -1;
    // Steps done before a failure stay done; the password the component
    // keeps is read from the login logic again when it is needed.
    try {
        IZophAttrListPtr params = m_spCTCModule->GetParams();
        params->PutValue(L"AccountPassword", password.c_str());
        m_spCTCModule->UpdateParams();
        if (m_spCmd)
            m_spCmd->GetParams()->PutValue(L"pswd", password.c_str());
        if (m_spConfLog)
            m_spConfLog->GetParams()->PutValue(L"AccountPassword", password.c_str());
        return 0;
    } catch (...) {
        CONF_TRACE(TRACE_LEVEL_ERRO, "UpdateCompPwd error!");
        return -1;
    }
}
