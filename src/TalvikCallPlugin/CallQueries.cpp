// The call window's questions about calls and numbers: when a call began
// and how long it has talked, how many calls are live, who called whom,
// which name a number has and whether it is one of the user's own.
// Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/CallRules.h"
#include "call_logic/HostConfig.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/text.h"

using calllogic::ErrorDescription;

// The member pointer chooses which engine collection is searched: GetCallerAndCallee passes
// GetActiveSessions, while the start time and duration pass GetSessions. The answer is null
// without a call module or a collection, so callers test it before use. An engine error is not
// caught here, which is why the callers make this call inside their own try block.
IZophCallSessionPtr CUIPCallComp::FindSession(IZophCallSessionsPtr (IZophCallModule::*collection)(), int sessionId)
{
    if (!m_spCallModule)
        return nullptr;
    IZophCallSessionsPtr sessions = (m_spCallModule.GetInterfacePtr()->*collection)();
    if (!sessions)
        return nullptr;
    return sessions->Find(_variant_t(static_cast<LONG>(sessionId)));
}

// True only when the login logic is present and answers 0. The account is to be used only after a
// true answer.
bool CUIPCallComp::ReadAccount(std::string& account)
{
    // The password comes along and is dropped.
    std::string password;
    return m_pUIPLoginBasic != nullptr && m_pUIPLoginBasic->GetUserAndPassWord(account, password) == 0;
}

// Without a readable account no number counts as the user's own, so a failed login gives false and
// not an error.
bool CUIPCallComp::JudgeNumber(const std::string& number)
{
    std::string account;
    if (!ReadAccount(account))
        return false;
    return calllogic::IsOwnNumber(number, account, m_LoginResultInfo);
}

// The answer is 0 in every case, even for a null argument, and *mine is then left untouched. A
// caller should set *mine beforehand.
int CUIPCallComp::IsNumberMyself(const std::string* number, bool* mine)
{
    TALVIK_FUNC_TRACE();
    if (number != nullptr && mine != nullptr)
        *mine = JudgeNumber(*number);
    return 0;
}

// The order of the lookup is: address book service, account, own-number test, address book search.
// Without the address book service the answer is -1 before the own-number test, so not even the
// user's own number gets a name.
int CUIPCallComp::GetDisplayNameByNumber(std::string number, std::string& name)
{
    TALVIK_FUNC_TRACE();
    IAddrBookService* book = QueryService<IAddrBookService>(ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID, g_pHost);
    if (book == nullptr)
        return -1;
    ServiceRelease release(book);

    // The login logic as the host hands it out now; the component's own
    // when the host has none.
    IUIPLoginBasic* login = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    if (login == nullptr)
        login = m_pUIPLoginBasic;
    std::string account;
    std::string password;
    if (login == nullptr || login->GetUserAndPassWord(account, password) != 0) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "GetUserAndPassWord failed");
        // A failed login does not end the lookup. The call may have written part of an account, so
        // it is emptied before the tail test below sees it.
        account.clear();
    }

    // The user's own number gets a text from the locale table, turned from wide to ANSI, and the
    // address book is not searched for it.
    if (calllogic::IsAccountTail(number, account)) {
        name = win32::AnsiFromWide(
            CPublicFunction::GetLocaleString(L"IDS_UIPCONF_CHAIRMAN_NUM", calllogic::kTextSection, g_pHost, 0));
        return 0;
    }

    return calllogic::FindAddressBookName(*book, number, name) ? 0 : -1;
}

// The lookup goes through the IUIPCall interface, and any result other than 0 becomes -1.
int CUIPCallComp::GetNameByNumber(const std::string& number, std::string& name)
{
    IUIPCall& self = *this;
    return self.GetDisplayNameByNumber(number, name) == 0 ? 0 : -1;
}

int CUIPCallComp::GetCalleeName(const std::string* number, std::string* name)
{
    TALVIK_FUNC_TRACE();
    if (number == nullptr || name == nullptr)
        return -1;
    return GetNameByNumber(*number, *name);
}

// Both names are written only after the session and the account have been read, so on -1 the
// caller's strings are unchanged.
int CUIPCallComp::GetCallerAndCallee(int sessionId, std::string* caller, std::string* callee)
{
    TALVIK_FUNC_TRACE();
    if (caller == nullptr || callee == nullptr)
        return -1;
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetActiveSessions, sessionId);
        if (!session)
            return -1;
        std::string account;
        if (!ReadAccount(account))
            return -1;
        const std::string remote = calllogic::Narrow(session->GetRemoteNumber());
        // The direction decides who is who. With account 2002 and remote number 1001, an incoming
        // call gives caller 1001 and callee 2002, and an outgoing one the reverse.
        const bool incoming = session->GetIsIncoming() != VARIANT_FALSE;
        *caller = incoming ? remote : account;
        *callee = incoming ? account : remote;
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// A session that is not found leaves the text as it was, while an engine error empties it. Callers
// should go by the return value and not by an empty text.
int CUIPCallComp::GetCallStartTime(int sessionId, std::string* text)
{
    TALVIK_FUNC_TRACE();
    if (text == nullptr)
        return -1;
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetSessions, sessionId);
        if (!session)
            return -1;
        *text = calllogic::DateTimeText(session->GetStartTime());
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        text->clear();
        return -1;
    }
}

// Fails in the same two ways as GetCallStartTime: unchanged text for an unknown session, empty
// text after an engine error.
int CUIPCallComp::GetCallDuration(int sessionId, std::string* text)
{
    TALVIK_FUNC_TRACE();
    if (text == nullptr)
        return -1;
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetSessions, sessionId);
        if (!session)
            return -1;
        *text = calllogic::TalkTimeText(session->GetDuration());
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        text->clear();
        return -1;
    }
}

// Only sessions whose state passes IsLiveCallState are counted, and they are added to the caller's
// number: 2 on entry and three live calls give 5. For a plain count the caller must pass in 0. No
// collection counts as no calls and answers 0.
int CUIPCallComp::GetCurCallCount(int* count)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule || count == nullptr)
        return -1;
    try {
        IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
        if (!sessions)
            return 0;
        // The caller's count goes on from where it stands.
        for (LONG index = 0; index < sessions->GetCount(); ++index) {
            if (calllogic::IsLiveCallState(sessions->GetItem(index)->GetState()))
                ++*count;
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Returns the number of sessions in the collection whatever their state, unlike GetCurCallCount,
// which leaves out those not live. Because -1 stands for failure, a caller must test for greater
// than 0 and not merely for non-zero.
int CUIPCallComp::IsInActiveCall()
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return -1;
    try {
        IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
        if (!sessions)
            return -1;
        return sessions->GetCount();
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// The conference logic's own answer is passed on unchanged; -1 also stands for a missing
// conference logic or a null number.
int CUIPCallComp::FindinCurConf(const std::string* number)
{
    if (m_pUIPConf == nullptr || number == nullptr)
        return -1;
    return m_pUIPConf->FindinCurConfSession(*number);
}

// Failure shows only as an empty name: whatever the conference logic wrote before failing is
// dropped.
std::string CUIPCallComp::GetConfRecordName(int key)
{
    std::string name;
    if (m_pUIPConf == nullptr || m_pUIPConf->GetConfRecordName(key, &name) != 0)
        return {};
    return name;
}
