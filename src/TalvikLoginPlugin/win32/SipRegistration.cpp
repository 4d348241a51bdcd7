// The SIP registration of the logged-in account: its start, its outcome
// from the stack's reports, its withdrawal and renewal, and the kick-out.
// Partner of UIPLoginBasicComp.cpp; LoginRoad.cpp starts it.
#include "UIPLoginBasicComp.h"

#include "LoginPluginPrivate.h"

#include "talvik/public/HostFiles.h"
#include "talvik/public/PublicFunction.h"

using loginlogic::ErrorDescription;
using loginlogic::kServType;

namespace {

// Seconds a registration lasts when "config.ini" does not say.
constexpr int kDefaultExpires = 300;

}  // namespace

// Gets the SIP stack, starts it if it stands idle, and asks for the registration; the outcome
// comes later, through OnSipStackRegChange. Failing to get a stack is told to the window at once,
// as LOGIN_EVENT_REG_FAIL with code -1. There is no try here, so a _com_error from the stack goes
// on to the caller.
void CUIPLoginBasicComp::RegisterSipAccount()
{
    // A second attempt at what CreateEngineObjects may have failed to do. An m_spSMS that is
    // already there is kept and only asked for its stack below.
    if (!m_spSMS && !m_spSipStack) {
        if (FAILED(m_spSMS.CreateInstance(CLSID_ZophSMS, nullptr, loginlogic::kEngineContext))) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnSuccess", "创建短信ZophSMS失败！");
            SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
            return;
        }
    }
    if (!m_spSipStack && m_spSMS)
        m_spSipStack = m_spSMS->GetSipStack();
    if (!m_spSipStack) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::InitializeCallCOM", "获取sipstack对象指针失败!");
        SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
        return;
    }
    // Subscribed before AddReg, so that a report following quickly on the request is not missed.
    SubscribeRegChange();
    IZophAttrListPtr params = m_spSipStack->GetParams();
    params->PutValue(L"ForceDeregister", _variant_t(1, VT_INT));
    const SIP_STACK_STATE state = m_spSipStack->GetState();
    // Expires goes in before Start. A stack in another state, a running one for instance, is
    // neither started again nor given a new Expires here.
    if (state == ZOPH_STACK_STATE_READY || state == ZOPH_STACK_STATE_SHUTDOWN) {
        params->PutValue(L"Expires", _variant_t(SipExpires(), VT_INT));
        m_spSipStack->Start();
    }
    LOGIN_TRACE_AS(TRACE_LEVEL_INFO, "####Addr", m_strSipServerAddr.c_str());
    LOGIN_TRACE_AS(TRACE_LEVEL_INFO, "####Port", m_strSipServerPort.c_str());
    AddSipRegistration();
}

void CUIPLoginBasicComp::AddSipRegistration()
{
    // Only traced: the registration is still asked for, with the port SipPort makes of it, 0.
    if (!logindoc::PortNumber(m_strSipServerPort))
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "the SIP server's port is beyond 65535: read as none");
    m_spSipStack->AddReg(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType,
                         m_strSipPassword.c_str());
}

// User, address, port and service type name the registration to the stack, here and in the two
// queries below, and must match what AddSipRegistration passed. They are read from the members at
// the time of the call, so changing one of these while a registration stands makes the calls ask
// for a different one.
void CUIPLoginBasicComp::DelSipRegistration()
{
    m_spSipStack->DelReg(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
}

ZOPH_SIP_REG_STATE CUIPLoginBasicComp::SipRegState()
{
    return m_spSipStack->GetRegState(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
}

LONG CUIPLoginBasicComp::SipRegErrorCode()
{
    return m_spSipStack->GetRegErrorCode(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
}

LONG CUIPLoginBasicComp::SipPort() const
{
    // Out of range reads as none (AddSipRegistration says so).
    return static_cast<LONG>(logindoc::PortNumber(m_strSipServerPort).value_or(0));
}

int CUIPLoginBasicComp::SipExpires()
{
    const std::wstring config = CPublicFunction::GetExeDirectory() + L"config.ini";
    // A registration for no time, or less, is none.
    return ReadProfileInt(L"SIPSTACK", L"Expires", kDefaultExpires, config, 1);
}

void CUIPLoginBasicComp::SubscribeRegChange()
{
    // One registration attempt at a time has its one subscription.
    if (m_bRegChangeSubscribed)
        return;
    // The flag follows Hook's result: after a failed hook it stays false, and the next attempt
    // subscribes again.
    m_bRegChangeSubscribed =
        Hook(m_spSipStack, &IZophStackEvents::OnRegChange, this, &CUIPLoginBasicComp::OnSipStackRegChange) == S_OK;
}

void CUIPLoginBasicComp::UnsubscribeRegChange()
{
    // A repeated call does nothing, so the outcome, the kick and the withdrawal can each call this
    // without knowing which came first.
    if (!m_bRegChangeSubscribed || !m_spSipStack)
        return;
    Unhook(m_spSipStack, &IZophStackEvents::OnRegChange, this, &CUIPLoginBasicComp::OnSipStackRegChange);
    m_bRegChangeSubscribed = false;
}

// Sorts the state three ways: still registering waits for the next report, registered or renewed
// is success, and whatever else the stack answers is a failure that ends the attempt.
HRESULT CUIPLoginBasicComp::OnSipStackRegChange(BSTR /*from*/, BSTR /*proxy*/, LONG /*servType*/,
                                                ZOPH_SIP_REG_STATE /*regState*/)
{
    if (!m_spSipStack)
        return S_OK;
    try {
        // The stack's own answer decides, not the report's.
        const ZOPH_SIP_REG_STATE state = SipRegState();
        if (state == ZOPH_REG_STATE_REGISTERING)
            return S_OK;
        // A renewed registration is a working one.
        if (state == ZOPH_REG_STATE_REGISTERED || state == ZOPH_REG_STATE_RE_REGISTERED) {
            // Once a failure has been reported, a late success neither turns the state online nor
            // reaches the window.
            if (m_bRegFailReported == 0) {
                // Dropped at the first success, so that later renewals do not send
                // LOGIN_EVENT_SUCCESS again. The state is set before the event because the
                // window's handler runs inside SendEvent and may ask GetLoginState.
                UnsubscribeRegChange();
                m_nLoginState = LOGIN_STATE_ONLINE;
                SendEvent(LOGIN_EVENT_SUCCESS, 0, 0);
            }
            return S_OK;
        }
        // Read first, while the registration is still in the stack; below, the engine is stopped
        // and the registration deleted.
        const LONG code = SipRegErrorCode();
        if (m_spSMS)
            m_spSMS->Stop();
        if (m_pUICLoginBasic != nullptr) {
            m_bRegFailReported = 1;
            SendEvent(LOGIN_EVENT_REG_FAIL, code, 0);
        }
        // Unsubscribed before the deletion, so that the state change it causes does not come back
        // here as a second failure.
        UnsubscribeRegChange();
        DelSipRegistration();
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnSipStackRegChange", ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPLoginBasicComp::OnKick()
{
    if (m_spSipStack) {
        // Done before the stop, or the registration lost with the stack could be heard as a failed
        // login.
        UnsubscribeRegChange();
        try {
            if (m_spSipStack->GetState() == ZOPH_STACK_STATE_RUNNING) {
                CFuncTrace scope("CUIPLoginBasicComp::OnKick m_spSipStack->Stop", TraceLevel[TRACE_LEVEL_INFO - 1],
                                 __FILE__, __LINE__, TRACE_LEVEL_INFO);
                // With the pause after the stop, the calling thread is held for 250 ms plus the
                // time Stop takes, even when Stop throws.
                Sleep(100);
                // A failed Stop is caught here and only traced, so the window still hears of the
                // kick. A failed GetState goes to the outer catch instead and returns without the
                // event.
                try {
                    m_spSipStack->Stop();
                } catch (const _com_error&) {
                    LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnKick", "调用COM停止协议栈发生异常");
                }
                Sleep(150);
            }
        } catch (const _com_error& error) {
            // Without the stack's state nothing is stopped and nothing told.
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnKick", ErrorDescription(error).c_str());
            return S_OK;
        }
    }
    SendEvent(LOGIN_EVENT_KICK, 0, 0);
    return S_OK;
}

// Returns 0 when the withdrawal was asked for and also when there was nothing to withdraw, with no
// stack or one that is not running; -1 means a COM error.
int CUIPLoginBasicComp::UnRegister()
{
    TALVIK_FUNC_TRACE();
    if (!m_spSipStack)
        return 0;
    try {
        if (m_spSipStack->GetState() != ZOPH_STACK_STATE_RUNNING)
            return 0;
    } catch (const _com_error&) {
        return -1;
    }
    try {
        DelSipRegistration();
        LOGIN_TRACE(TRACE_LEVEL_INFO, "----------");
        UnsubscribeRegChange();
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "调用COM停止协议栈发生异常");
        return -1;
    }
}

// 0 says only that the request was handed to the stack. No subscription is made here, so after a
// login that succeeded, and so unsubscribed, OnSipStackRegChange does not hear how the renewal
// went.
int CUIPLoginBasicComp::ReRegister()
{
    TALVIK_FUNC_TRACE();
    if (!m_spSipStack)
        return 0;
    try {
        // A stopped stack starts again; a ready one is not started here.
        if (m_spSipStack->GetState() == ZOPH_STACK_STATE_SHUTDOWN) {
            m_spSipStack->GetParams()->PutValue(L"Expires", _variant_t(SipExpires(), VT_INT));
            m_spSipStack->Start();
        }
        m_spSipStack->GetParams()->PutValue(L"ForceDeregister", _variant_t(1, VT_INT));
        AddSipRegistration();
        return 0;
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnTimer", ErrorDescription(error).c_str());
        return -1;
    }
}
