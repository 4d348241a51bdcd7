// Login and logout: the login request, the engine's answer and the events
// the login window gets for them.
#include "UIPLoginBasicComp.h"

#include "ComponentTrace.h"
#include "LoginDocuments.h"

int CUIPLoginBasicComp::Login(const std::string& number, const std::string& password, int /*mode*/, int isKicker,
                              intptr_t /*extra*/)
{
    TALVIK_FUNC_TRACE();
    if (!m_spLogin) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "m_spLogin指针实例为空");
        return -1;
    }
    try {
        // Set on every login, so that one login that takes the account from
        // another terminal does not make every later one do so.
        IZophAttrListPtr params = m_spLogin->GetParams();
        params->PutValue(L"isKicker", _variant_t(isKicker != 0 ? 1 : 0, VT_INT));
        if (isKicker == 0)
            params->PutValue(L"IsKicker", _variant_t(0, VT_INT));
        m_bRegFailReported = 0;

        m_pAdvanceInfo->ResetPos();
        if (!m_pAdvanceInfo->FindElem("AdvanceInfo"))
            return -1;
        if (!m_pAdvanceInfo->IntoElem()) {
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "执行IntoElem失败");
            return -1;
        }
        if (!m_pAdvanceInfo->FindElem("ServerIP"))
            return -1;
        const std::string serverIP = m_pAdvanceInfo->GetData();
        if (!m_pAdvanceInfo->FindElem("ServerPort"))
            return -1;
        const std::string serverPort = m_pAdvanceInfo->GetData();
        if (serverIP.empty() || serverPort.empty()) {
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "strServerIP或strServerPort为空");
            return 2;
        }
        m_pAdvanceInfo->ResetPos();
        m_strServerIP = serverIP;
        m_strServerPort = serverPort;

        m_spLogin->SetServer(serverIP.c_str(), static_cast<LONG>(logindoc::LeadingDigits(serverPort)));
        // An answer raised inside LoginAsync finds the login as it is meant.
        m_bCancelLogin = 0;
        m_strNumber = number;
        m_strPassword = password;
        m_spLogin->LoginAsync(number.c_str(), password.c_str());
        if (SaveAdvanceInfo(m_pAdvanceInfo) == -1) {
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "执行SaveAdvanceInfo");
            // The caller is told the login failed: its late answer must not
            // make the user online.
            if (SUCCEEDED(m_spLogin->raw_Abort()))
                m_bCancelLogin = 1;
            return -1;
        }
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "捕捉到COM异常！");
        return -1;
    }
}

int CUIPLoginBasicComp::Logout()
{
    return -1;
}

int CUIPLoginBasicComp::CancelLogin()
{
    return -1;
}

HRESULT CUIPLoginBasicComp::OnSuccess(IDispatch* /*result*/)
{
    return S_OK;
}

HRESULT CUIPLoginBasicComp::OnFail(LONG /*statusCode*/, LONG /*errorCode*/)
{
    return S_OK;
}
