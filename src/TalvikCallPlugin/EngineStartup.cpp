// The engine's call side brought up for the logged-in user: the engine
// objects made, the SIP stack and the call module started with the login's
// account and servers, their events hooked, the call-record store opened,
// click-to-dial started and the ring timer set. Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/StorePaths.h"

#include "talvik/public/HostFiles.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"
#include "talvik/public/StorePassword.h"

#include "markup/MarkupSTL.h"
#include "win32/profile.h"
#include "win32/text.h"
#include "win32/timer.h"

using calllogic::ErrorDescription;
using calllogic::kEngineContext;

namespace {

// The login state in which the component takes its figures from the login
// reply no more.
constexpr int kLoginStateWithoutReply = 1;

// Two states count as logged in. State 1, kLoginStateWithoutReply, is not one of them, so in that
// state CatchUpCallLog does nothing.
bool LoggedIn(int loginState)
{
    return loginState == 4 || loginState == 5;
}

// Half a second between ticks, so the timer procedure runs about twice a second.
constexpr UINT kRingTimerMs = 500;

}  // namespace

// Returns 0 when the whole start-up went through and -1 otherwise; whatever StartEngine throws is
// logged and becomes -1 too. After a failure the objects made so far remain in their members, and
// the EndAccount of the next call deals with them.
int CUIPCallComp::InitializeCallCOM()
{
    TALVIK_FUNC_TRACE();
    // A component made before the login holds the state of then; a second
    // start-up makes new objects, so whatever the first one left (hooks,
    // calls, open stores) goes first.
    RefreshLoginState();
    EndAccount();
    try {
        if (StartEngine())
            return 0;
        CALL_TRACE(TRACE_LEVEL_ERRO, "initialize call com error!");
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    } catch (...) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "initialize call com error!");
    }
    // What was made so far stays.
    return -1;
}

// The order matters. The SIP stack comes out of the call module, so the objects are made first;
// the login's data must be read before the parameters are filled, and these must be in place
// before the modules start. Click-to-dial reuses the attribute list and the stack, so it follows
// the call module. The ring timer is set only when all else has succeeded.
bool CUIPCallComp::StartEngine()
{
    if (!CreateEngineObjects())
        return false;
    OpenUSBHandset();
    if (!TakeSipStack())
        return false;
    StartSipStack();
    std::string account;
    std::string password;
    calllogic::LoginAdvInfo servers;
    if (!ReadLoginReply() || !ReadAccountAndServers(account, password, servers))
        return false;
    FillCallModuleParams(account, password, servers);
    FillCallLogParams(account, password, servers);
    if (!StartCallModule() || !OpenCallLog(account))
        return false;
    CatchUpCallLog();
    if (InitializeCTDCOM() != 0)
        return false;
    StartRingTimer();
    return true;
}

// Without the login component the state stays as it was.
void CUIPCallComp::RefreshLoginState()
{
    if (m_pUIPLoginBasic != nullptr)
        m_nLoginState = m_pUIPLoginBasic->GetLoginState();
}

// The chain stops at the first object that cannot be made, which leaves the pointers after it
// without a new object. The caller then gives up before any of them is used.
bool CUIPCallComp::CreateEngineObjects()
{
    return m_spUserCfg.CreateInstance(CLSID_ZophUserCfg, nullptr, kEngineContext) == S_OK &&
           m_spCallModule.CreateInstance(CLSID_ZophCallModule, nullptr, kEngineContext) == S_OK &&
           m_spVideo.CreateInstance(CLSID_ZophVideo, nullptr, kEngineContext) == S_OK &&
           m_spCallLog.CreateInstance(CLSID_ZophCallLog, nullptr, kEngineContext) == S_OK &&
           m_spAttrList.CreateInstance(CLSID_ZophAttrList, nullptr, kEngineContext) == S_OK &&
           m_spUSBPhone.CreateInstance(CLSID_ZophUSBHandset, nullptr, kEngineContext) == S_OK;
}

void CUIPCallComp::OpenUSBHandset()
{
    // The handset is optional; its events are hooked either way, so that
    // one plugged in later is heard.
    VARIANT_BOOL present = VARIANT_FALSE;
    // A failed check is logged and does not stop the start-up. The flag starts as false, so unless
    // the call sets it the handset is not opened.
    if (FAILED(m_spUSBPhone->IsPresent(&present)))
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::InitializeCallCOM", "判断是否为空失败");
    if (present != VARIANT_FALSE)
        m_spUSBPhone->Open();
    HookUSBEvent(m_spUSBPhone);
}

// The stack is the call module's own and is not created here. An empty pointer ends the start-up,
// because the steps that follow call through it unchecked.
bool CUIPCallComp::TakeSipStack()
{
    m_spSipStack = m_spCallModule->GetSipStack();
    return static_cast<bool>(m_spSipStack);
}

void CUIPCallComp::StartSipStack()
{
    // A running stack is the login's, with its parameters.
    if (m_spSipStack->GetState() == ZOPH_STACK_STATE_RUNNING)
        return;
    // Set before Start, so that the stack comes up with this value. A stack that already runs does
    // not get here and keeps the value it has.
    m_spSipStack->GetParams()->PutValue(L"Expires", _variant_t(SipExpires(), VT_INT));
    m_spSipStack->Start();
}

// Reads the entry from config.ini in the program's directory, with 300 as the default and 1 as the
// lower bound.
int CUIPCallComp::SipExpires()
{
    const std::wstring config = CPublicFunction::GetExeDirectory() + L"config.ini";
    // A registration for no time, or less, is none.
    return ReadProfileInt(L"SIPSTACK", L"Expires", 300, config, 1);
}

// In the state without a reply this succeeds at once and m_LoginResultInfo keeps what it held. In
// other states a missing login component, a refused request or a reply that does not parse ends
// the start-up.
bool CUIPCallComp::ReadLoginReply()
{
    if (m_nLoginState == kLoginStateWithoutReply)
        return true;
    if (m_pUIPLoginBasic == nullptr)
        return false;
    CMarkupSTL reply;
    if (m_pUIPLoginBasic->GetLoginXMLInfo(&reply) != 0)
        return false;
    calllogic::LoginResultInfo parsed;
    if (!calllogic::ParseLoginResult(reply, parsed))
        return false;
    // Copied only after a full parse: ParseLoginResult may fail with some fields already written,
    // and those stay in the local object.
    m_LoginResultInfo = parsed;
    return true;
}

// Account, password and the advanced settings must be obtainable in every login state, but the
// settings are parsed only when there is a login reply. In state 1 the servers therefore stay as
// the caller made them.
bool CUIPCallComp::ReadAccountAndServers(std::string& account, std::string& password,
                                         calllogic::LoginAdvInfo& servers)
{
    if (m_pUIPLoginBasic == nullptr)
        return false;
    CMarkupSTL advance;
    if (m_pUIPLoginBasic->GetUserAndPassWord(account, password) != 0 ||
        m_pUIPLoginBasic->GetCurrentAdvanceInfo(&advance) != 0)
        return false;
    return m_nLoginState == kLoginStateWithoutReply || calllogic::ParseLoginAdvInfo(advance, servers);
}

// Merges two sources into the one list. User and password for the call server come from the login
// reply, while the account and password typed for the login go in under names of their own.
// InitializeCTDCOM hands the same list to click-to-dial, so it must be filled before that.
void CUIPCallComp::FillCallModuleParams(const std::string& account, const std::string& password,
                                        const calllogic::LoginAdvInfo& servers)
{
    const calllogic::LoginResultInfo& reply = m_LoginResultInfo;
    // Servers set by hand win over the reply's: their port is a number,
    // the reply's a text.
    const bool bySelf = !servers.strSoftServerAddr.empty();
    // With SetBySelf "0" ParseLoginAdvInfo leaves the soft server address empty, so address and
    // port both come from the reply. The two are chosen by the same flag and so cannot be mixed
    // from different sources.
    const _variant_t port =
        bySelf ? _variant_t(servers.nSoftServerPort, VT_I4) : _variant_t(reply.strServerPort.c_str());
    m_spAttrList->PutValue(L"user", reply.strUser.c_str());
    m_spAttrList->PutValue(L"pswd", reply.strPassword.c_str());
    m_spAttrList->PutValue(L"addr", bySelf ? servers.strSoftServerAddr.c_str() : reply.strServerAddr.c_str());
    m_spAttrList->PutValue(L"port", port);
    m_spAttrList->PutValue(L"serviceType", reply.strServiceType.c_str());
    m_spAttrList->PutValue(L"accessNumber", reply.strAccessNumber.c_str());
    m_spAttrList->PutValue(L"AccountNumber", account.c_str());
    m_spAttrList->PutValue(L"AccountPassword", password.c_str());
    m_spAttrList->PutValue(L"LoginServerAddr", servers.strLoginServerAddr.c_str());
    m_spAttrList->PutValue(L"LoginServerPort", _variant_t(servers.nLoginServerPort, VT_I4));
    m_spCallModule->PutParams(m_spAttrList);
    m_spCallModule->PutSipStack(m_spSipStack);
}

// Records are synchronised with the login server, not with the call server. The store's own
// password is added later, in OpenCallLog.
void CUIPCallComp::FillCallLogParams(const std::string& account, const std::string& password,
                                     const calllogic::LoginAdvInfo& servers)
{
    IZophAttrListPtr params = m_spCallLog->GetParams();
    params->PutValue(L"SyncServer", servers.strLoginServerAddr.c_str());
    params->PutValue(L"SyncPort", _variant_t(servers.nLoginServerPort, VT_I4));
    params->PutValue(L"AccountNumber", account.c_str());
    params->PutValue(L"AccountPassword", password.c_str());
}

// In the state without a reply nothing is started or hooked, yet the answer is true, so the
// start-up goes on to the record store. Otherwise the hooks are set before the state is judged: a
// module that is not running ends the start-up with its hooks in place, for EndAccount to remove.
bool CUIPCallComp::StartCallModule()
{
    if (m_nLoginState == kLoginStateWithoutReply)
        return true;
    m_spCallModule->Start();
    HookEvent(m_spCallModule);
    HookLogEvent(m_spCallLog);
    HookSipStackEvent(m_spSipStack);
    return m_spCallModule->GetState() == ZOPH_MODULE_STATE_RUNNING;
}

// The store's password is the account followed by the host's store password, so it differs from
// account to account. An empty path means there is no place for the store, and the start-up ends
// before anything is opened.
bool CUIPCallComp::OpenCallLog(const std::string& account)
{
    m_strStorePassword = account + win32::AnsiFromWide(GetStorePassword(g_pHost));
    const std::wstring path = UserStorePath(account, calllogic::kCallRecordStoreSuffix);
    if (path.empty())
        return false;
    // Must come before Open, which needs the password to be among the parameters already.
    m_spCallLog->GetParams()->PutValue(L"Password", m_strStorePassword.c_str());
    m_spCallLog->Open(path.c_str());
    return true;
}

// Runs only in a logged-in state, and after OpenCallLog, since it works on the open store. A
// failure to load the volumes is only logged; the start-up does not depend on it.
void CUIPCallComp::CatchUpCallLog()
{
    if (!LoggedIn(m_nLoginState))
        return;
    m_spCallLog->Update(0);
    m_spCallLog->Commit(0);
    if (LoadAudioDevVol() == -1)
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::InitializeCallCOM", "从本地数据库获得扬声器和麦克风的音量值失败!");
    else
        CALL_TRACE_AS(TRACE_LEVEL_INFO, "CUIPCallComp::InitializeCallCOM", "从本地数据库获得扬声器和麦克风的音量值成功!");
}

// Turns its COM errors into -1 itself, so StartEngine needs only the result. It relies on
// m_spAttrList as FillCallModuleParams left it and on the call module's stack. The events are
// hooked last, so a module that fails to start is left without hooks.
int CUIPCallComp::InitializeCTDCOM()
{
    TALVIK_FUNC_TRACE();
    if (m_spCTDModule.CreateInstance(CLSID_ZophCTDModule, nullptr, kEngineContext) != S_OK) {
        const std::string text = "COM错误" + std::to_string(GetStatus());
        CALL_TRACE(TRACE_LEVEL_ERRO, text.c_str());
        return -1;
    }
    try {
        m_spCTDModule->PutParams(m_spAttrList);
        m_spCTDModule->PutSipStack(m_spCallModule->GetSipStack());
        m_spCTDModule->Start();
        HookEvent(m_spCTDModule);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// A timer that already runs is kept, so a second start-up does not add another. With no window
// given, SetTimer ignores the id passed and returns a new one, which is stored for stopping it.
// The ticks arrive through this thread's message queue, so the thread must dispatch messages. A
// failure returns 0, and the next start-up tries again.
void CUIPCallComp::StartRingTimer()
{
    if (m_nRingTimerId == 0)
        m_nRingTimerId = SetTimer(nullptr, 0, kRingTimerMs, RingTimerProc);
}
