// Login and logout: the login request, the engine's answer and the events
// the login window gets for them. Partner of UIPLoginBasicComp.cpp; the
// registration an accepted login starts is in SipRegistration.cpp.
#include "UIPLoginBasicComp.h"

#include "LoginPluginPrivate.h"

#include "login_rules/LoginDocuments.h"
#include "login_rules/LoginTexts.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/codepage.h"

#include <optional>

using loginlogic::ErrorDescription;
using loginlogic::Narrow;
using loginlogic::Wide;

namespace {

// GetErrMsg's category of login failures.
constexpr LONG kLoginErrorCategory = 802;
// The engine's error code that is told with its own code.
constexpr LONG kErrorCodeTold = 55;
// The first number of the code line.
constexpr long kCodeLineFirst = 120;

}  // namespace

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

        const std::optional<logindoc::AdvanceInfo> server = logindoc::ReadAdvanceInfo(m_pAdvanceInfo->GetDoc());
        if (!server || !server->serverIP || !server->serverPort)
            return -1;
        const std::string& serverIP = *server->serverIP;
        const std::string& serverPort = *server->serverPort;
        const std::optional<long> port = logindoc::PortNumber(serverPort);
        if (!port)
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "the server port is beyond 65535: read as none");
        if (serverIP.empty() || serverPort.empty() || !port) {
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "strServerIP或strServerPort为空");
            return 2;
        }
        m_strServerIP = serverIP;
        m_strServerPort = serverPort;

        m_spLogin->SetServer(serverIP.c_str(), static_cast<LONG>(*port));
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

HRESULT CUIPLoginBasicComp::OnSuccess(IDispatch* result)
{
    TALVIK_FUNC_TRACE();
    SendEvent(LOGIN_EVENT_REPLY, 0, 0);
    if (m_bCancelLogin != 0) {
        m_bCancelLogin = 0;
        return S_OK;
    }
    try {
        SaveHistoryNumber();
        IZophDataSetPtr data(result);
        if (!data)
            _com_issue_error(E_NOINTERFACE);
        m_bstrLoginReply = data->ToXml(LoginReplyDoc::kRoot);
        // Neither the reply nor the SIP password is ever traced.
        const std::string reply = Narrow(m_bstrLoginReply);
        const loginreply::LoginReply values = loginreply::ReadLoginReply(reply);
        KeepReplyValues(values);
        if (values.flag == "1") {
            SendEvent(LOGIN_EVENT_REPLY_FLAG, 0, 0);
            return S_OK;
        }
        m_xmlLoginReply.SetDoc(reply);
        // A failure of the store's file was told as that; any other one
        // ends the login as a failed registration.
        const int storeFaultsTold = m_nStoreFaultsTold;
        if (SaveAdvanceInfo(m_pAdvanceInfo) == -1) {
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "保存高级设置信息失败！");
            if (m_nStoreFaultsTold == storeFaultsTold)
                SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
            return S_OK;
        }
        if (static_cast<IUIPLoginBasic*>(this)->SaveLoginInfo(m_pLoginInfo) == -1) {
            if (m_nStoreFaultsTold == storeFaultsTold)
                SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
            return S_OK;
        }
        RegisterSipAccount();
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnSuccess", ErrorDescription(error).c_str());
        SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
        if (m_spSipStack) {
            try {
                DelSipRegistration();
            } catch (const _com_error&) {
                // The registration may never have been made.
            }
        }
    } catch (...) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::OnSuccess", "initialize call com error!");
        SendEvent(LOGIN_EVENT_REG_FAIL, -1, 0);
    }
    return S_OK;
}

void CUIPLoginBasicComp::KeepReplyValues(const loginreply::LoginReply& values)
{
    // Taken only when present: a later reply without them keeps these.
    if (values.staffId)
        m_strStaffID = *values.staffId;
    if (values.corpAccount)
        m_strCorpAccount = *values.corpAccount;
    if (values.comNo)
        m_strComNo = *values.comNo;
    if (values.firstPage)
        m_strFirstPageURL = *values.firstPage;
    m_strLanguage = "en";
    m_strMaxPerPBook = values.maxPerPBook;
    m_strMaxPerTeam = values.maxPerTeam;
    m_strSipUser = values.sipUser;
    m_strSipPassword = values.sipPassword;
    m_strSipServerAddr = values.sipServerAddr;
    m_strSipServerPort = values.sipServerPort;
    LOGIN_TRACE_AS(TRACE_LEVEL_INFO, "####ServerIP", m_strSipServerAddr.c_str());
    LOGIN_TRACE_AS(TRACE_LEVEL_INFO, "####ServerPort", m_strSipServerPort.c_str());
    m_strVideoServerIP = values.videoServerIP;
    m_strVideoServerPort = values.videoServerPort;
    m_strImageServerIP = values.imageServerIP;
    m_strImageServerPort = values.imageServerPort;
    m_nFaxFileLimit = values.faxFileLimit;
    if (values.faxFileLimitRefused)
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "the reply's faxFileLimit is out of range (0 to 2147483647): 0 taken");
}

HRESULT CUIPLoginBasicComp::OnFail(LONG statusCode, LONG errorCode)
{
    TALVIK_FUNC_TRACE();
    const intptr_t told = errorCode == kErrorCodeTold ? kErrorCodeTold : statusCode;
    std::wstring text;
    try {
        SaveHistoryNumber();
        // The user is told of the failure all the same.
        if (SaveAdvanceInfo(m_pAdvanceInfo) == -1)
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "保存高级设置信息失败！");
        if (m_bCancelLogin != 0) {
            m_strNumber.clear();
            m_strPassword.clear();
            m_bCancelLogin = 0;
            return S_OK;
        }
        EnginePtr<IZophErrMsg> errorTexts;
        if (FAILED(errorTexts.CreateInstance(CLSID_ZophErrMsg, nullptr, loginlogic::kEngineContext)))
            LOGIN_TRACE(TRACE_LEVEL_ERRO, "启动错误码对象失败");
        if (statusCode != 0 && errorCode != 0 && errorTexts)
            text = Wide(errorTexts->GetErrMsg(kLoginErrorCategory, errorCode));
        TipsUserByErroCode(errorCode, text);
        SendEvent(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(text.c_str()), told);
    } catch (...) {
        LOGIN_TRACE(TRACE_LEVEL_INFO, "异常啦");
        SendEvent(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(text.c_str()), told);
    }
    return S_OK;
}

int CUIPLoginBasicComp::TipsUserByErroCode(int errorCode, std::wstring& text)
{
    const logintexts::ErrorTip* tip = logintexts::FindErrorTip(errorCode);
    if (tip == nullptr)
        return 0;
    using loginlogic::kTextSection;
    const std::wstring format = CPublicFunction::GetLocaleString(L"IDS_LOGIN_ERRO_INFO2", kTextSection, g_pHost, 0);
    std::wstring line = CPublicFunction::GetLocaleString(tip->key, kTextSection, g_pHost, 0);
    if (tip->lineBreak)
        line += L"\r\n";
    line += logintexts::FormatCodeLine(format, kCodeLineFirst, errorCode);
    // Wide all the way to the window: the ANSI code page would lose a
    // Hebrew or Arabic text.
    text = line;
    return 0;
}

int CUIPLoginBasicComp::CancelLogin()
{
    TALVIK_FUNC_TRACE();
    try {
        if (!m_spLogin)
            _com_issue_error(E_POINTER);
        // Once the server has answered there is no request to abort: the
        // registration under way is withdrawn all the same, and its late
        // report signs nobody in.
        const bool registering = m_bRegChangeSubscribed;
        if (FAILED(m_spLogin->raw_Abort()) && !registering)
            return -1;
        m_bCancelLogin = 1;
        if (m_spSipStack) {
            UnsubscribeRegChange();
            DelSipRegistration();
        }
        return 0;
    } catch (const _com_error&) {
        return -1;
    }
}

int CUIPLoginBasicComp::Logout()
{
    if (m_spSipStack) {
        try {
            DelSipRegistration();
        } catch (const _com_error&) {
            // Logged out all the same.
        }
    }
    m_nLoginState = LOGIN_STATE_OFFLINE;
    SendEvent(LOGIN_EVENT_LOGOUT, 0, 0);
    // The account's calls and stores go with it: nothing of it may reach
    // the next account.
    NotifyLogout();
    return 0;
}

void CUIPLoginBasicComp::NotifyLogout()
{
    auto* notify = QueryService<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID, g_pHost);
    if (notify == nullptr)
        return;
    ServiceRelease release(notify);
    try {
        for (const PluginIdentity* plugin : {&TALVIK_CALL_PLUGIN, &TALVIK_CONF_PLUGIN})
            notify->NotifyPlugin(plugin->guid, NOTIFY_LOGOUT, 0, 0);
    } catch (...) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "NotifyPlugin failure.");
    }
}
