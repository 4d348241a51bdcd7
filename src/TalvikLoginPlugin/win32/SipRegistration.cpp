// The SIP registration of the logged-in account: its outcome from the
// stack's reports, its withdrawal and renewal, and the kick-out.
#include "UIPLoginBasicComp.h"

#include "ComponentTrace.h"

namespace {

constexpr LONG kServType = 3000;

}  // namespace

void CUIPLoginBasicComp::SubscribeRegChange()
{
    // One registration attempt at a time has its one subscription.
    if (m_bRegChangeSubscribed)
        return;
    m_bRegChangeSubscribed =
        Hook(m_spSipStack, &IZophStackEvents::OnRegChange, this, &CUIPLoginBasicComp::OnSipStackRegChange) == S_OK;
}

void CUIPLoginBasicComp::UnsubscribeRegChange()
{
    if (!m_bRegChangeSubscribed || !m_spSipStack)
        return;
    Unhook(m_spSipStack, &IZophStackEvents::OnRegChange, this, &CUIPLoginBasicComp::OnSipStackRegChange);
    m_bRegChangeSubscribed = false;
}

HRESULT CUIPLoginBasicComp::OnSipStackRegChange(BSTR /*from*/, BSTR /*proxy*/, LONG /*servType*/,
                                                ZOPH_SIP_REG_STATE /*regState*/)
{
    if (!m_spSipStack)
        return S_OK;
    try {
        // The stack's own answer decides, not the report's.
        const ZOPH_SIP_REG_STATE state =
            m_spSipStack->GetRegState(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
        if (state == ZOPH_REG_STATE_REGISTERING)
            return S_OK;
        // A renewed registration is a working one.
        if (state == ZOPH_REG_STATE_REGISTERED || state == ZOPH_REG_STATE_RE_REGISTERED) {
            if (m_bRegFailReported == 0) {
                UnsubscribeRegChange();
                m_nLoginState = LOGIN_STATE_ONLINE;
                SendEvent(LOGIN_EVENT_SUCCESS, 0, 0);
            }
            return S_OK;
        }
        const LONG code =
            m_spSipStack->GetRegErrorCode(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
        if (m_spSMS)
            m_spSMS->Stop();
        if (m_pUICLoginBasic != nullptr) {
            m_bRegFailReported = 1;
            SendEvent(LOGIN_EVENT_REG_FAIL, code, 0);
        }
        UnsubscribeRegChange();
        m_spSipStack->DelReg(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnSipStackRegChange", ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPLoginBasicComp::OnKick()
{
    if (m_spSipStack) {
        UnsubscribeRegChange();
        try {
            if (m_spSipStack->GetState() == ZOPH_STACK_STATE_RUNNING) {
                CFuncTrace scope("CUIPLoginBasicComp::OnKick m_spSipStack->Stop", TraceLevel[TRACE_LEVEL_INFO - 1],
                                 __FILE__, __LINE__, TRACE_LEVEL_INFO);
                Sleep(100);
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
        m_spSipStack->DelReg(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType);
        LOGIN_TRACE(TRACE_LEVEL_INFO, "----------");
        UnsubscribeRegChange();
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "调用COM停止协议栈发生异常");
        return -1;
    }
}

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
        m_spSipStack->AddReg(m_strSipUser.c_str(), m_strSipServerAddr.c_str(), SipPort(), kServType,
                             m_strSipPassword.c_str());
        return 0;
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnTimer", ErrorDescription(error).c_str());
        return -1;
    }
}
