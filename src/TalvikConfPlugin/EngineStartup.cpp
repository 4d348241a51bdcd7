// The engine's conference side brought up for the logged-in user: the
// engine objects made and hooked, the account read, the conference module
// configured from the login reply and started (the SIP stack too while the
// login has not started it), and the account's two stores opened; and the
// conference size the reply allows. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRules.h"
#include "conf_logic/LoginDocuments.h"

#include "talvik/public/HostFiles.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"
#include "talvik/public/StorePassword.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"

using conflogic::kEngineContext;
using conflogic::kUnknownError;

namespace {

// Seconds a registration lasts when "config.ini" does not say.
constexpr int kDefaultExpires = 300;
// How long the record store may take to get ready, and the stores their
// writes.
constexpr LONG kStoreTimeoutMs = 1500;

// The member's object made when it has none; false when it cannot be.
template <class Ptr>
bool MadeWhenEmpty(Ptr& member, REFCLSID clsid)
{
    return member || SUCCEEDED(member.CreateInstance(clsid, nullptr, kEngineContext));
}

}  // namespace

int CUIPConfComp::InitializeConfUIP()
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::InitializeConfUIP";
    // What an earlier start-up opened was another login's, maybe another
    // account's.
    EndAccount();
    return Guarded(origin, [&] {
        // What was made before a failure stays for the next start-up.
        if (!CreateEngineObjects()) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, kUnknownError);
            return -1;
        }
        if (!ReadAccount(origin, m_strAccount, m_strPassword))
            return -1;
        if (StartConf() == -1)
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "StartConf failed");
        if (OpenDataBase() == -1)
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "OpenDataBase failed");
        RefreshHistoryPage();
        return 0;
    });
}

bool CUIPConfComp::CreateEngineObjects()
{
    if (!MadeWhenEmpty(m_spAttrList, CLSID_ZophAttrList) || !MadeWhenEmpty(m_spRowSet, CLSID_ZophRowSet) ||
        !MadeWhenEmpty(m_spCTCModule, CLSID_ZophCTCModule))
        return false;
    HookConfEvents(m_spCTCModule);
    if (IZophSipStackPtr stack = m_spCTCModule->GetSipStack())
        HookSipStackEvent(stack);
    if (!MadeWhenEmpty(m_spConfLog, CLSID_ZophConfLog))
        return false;
    HookConfLogEvents(m_spConfLog);
    return MadeWhenEmpty(m_spUserCfg, CLSID_ZophUserCfg) && MadeWhenEmpty(m_spErrMsg, CLSID_ZophErrMsg);
}

IUIPLoginBasic* CUIPConfComp::LoginLogic()
{
    return QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
}

bool CUIPConfComp::ReadAccount(const char* origin, std::string& account, std::string& password)
{
    IUIPLoginBasic* login = LoginLogic();
    if (login == nullptr || login->GetUserAndPassWord(account, password) != 0) {
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "GetUserAndPassWord failed");
        return false;
    }
    return true;
}

int CUIPConfComp::StartConf()
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::StartConf";
    return Guarded(origin, [&] {
        IUIPLoginBasic* login = LoginLogic();
        if (login == nullptr)
            return -1;
        CMarkupSTL advance;
        if (login->GetCurrentAdvanceInfo(&advance) == -1) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "pUIPMainWindow is NULL or GetAdvanceInfo failed");
            return -1;
        }
        CMarkupSTL reply;
        if (login->GetLoginXMLInfo(&reply) == -1) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "GetLoginResult method failed");
            return -1;
        }
        conflogic::ConfServers servers;
        if (!conflogic::ReadConfServers(advance, reply.GetDoc(), servers) || !m_spCTCModule)
            return -1;
        ConfigureConfModule(conflogic::ConfModuleParams(servers, m_strAccount, m_strPassword));
        return 0;
    });
}

void CUIPConfComp::ConfigureConfModule(const std::vector<std::pair<std::string, std::string>>& values)
{
    IZophAttrListPtr params = m_spCTCModule->GetParams();
    for (const auto& [name, value] : values)
        params->PutValue(name.c_str(), value.c_str());
    // A stack that runs is the login's, with its own parameters.
    IZophSipStackPtr stack = m_spCTCModule->GetSipStack();
    if (stack && stack->GetState() == ZOPH_STACK_STATE_READY) {
        stack->GetParams()->PutValue(L"Expires", _variant_t(SipExpires(), VT_INT));
        stack->Start();
    }
    m_spCTCModule->PutParams(params);
    if (m_spCTCModule->GetState() == ZOPH_MODULE_STATE_READY)
        m_spCTCModule->Start();
}

int CUIPConfComp::SipExpires()
{
    const std::wstring config = CPublicFunction::GetExeDirectory() + L"config.ini";
    return ReadProfileInt(L"SIPSTACK", L"Expires", kDefaultExpires, config);
}

int CUIPConfComp::GetServerIPandPort(std::string* address, std::string* port)
{
    TALVIK_FUNC_TRACE();
    IUIPLoginBasic* login = LoginLogic();
    CMarkupSTL advance;
    if (login == nullptr || login->GetCurrentAdvanceInfo(&advance) == -1) {
        CONF_TRACE(TRACE_LEVEL_ERRO, "pUIPLogin is NULL or GetAdvanceInfo failed");
        return -1;
    }
    return conflogic::ReadLoginServer(advance, *address, *port) ? 0 : -1;
}

int CUIPConfComp::OpenDataBase()
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OpenDataBase";
    return Guarded(origin, [&] {
        // Without the login server the store opens all the same.
        std::string address;
        std::string port;
        if (GetServerIPandPort(&address, &port) == -1)
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "GetServerIPandPort Error");
        const std::string hostFolder = win32::AnsiFromWide(CPublicFunction::GetExeDirectory());
        const std::string confLogPath = conflogic::ConfStorePath(hostFolder, m_strAccount, conflogic::kConfLogSuffix);
        const std::string userCfgPath = conflogic::ConfStorePath(hostFolder, m_strAccount, conflogic::kUserCfgSuffix);
        // No account may name a file outside the user-data folder.
        if (confLogPath.empty() || userCfgPath.empty())
            return -1;
        if (!m_spConfLog || !m_spUserCfg)
            return 0;
        const std::string storePassword = m_strAccount + win32::AnsiFromWide(GetStorePassword(g_pHost));
        IZophAttrListPtr params = m_spConfLog->GetParams();
        params->PutValue(L"LoginServerAddr", address.c_str());
        params->PutValue(L"LoginServerPort", port.c_str());
        params->PutValue(L"AccountNumber", m_strAccount.c_str());
        params->PutValue(L"AccountPassword", m_strPassword.c_str());
        params->PutValue(L"Password", storePassword.c_str());
        m_spConfLog->Open(confLogPath.c_str());
        m_spConfLog->Prepare(kStoreTimeoutMs);
        m_spUserCfg->GetParams()->PutValue(L"Password", storePassword.c_str());
        m_spUserCfg->Open(userCfgPath.c_str());
        return 0;
    });
}

int CUIPConfComp::GetConfCapacity(int* capacity)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::GetConfCapacity";
    return Guarded(origin, [&] {
        IUIPLoginBasic* login = LoginLogic();
        CMarkupSTL reply;
        if (login == nullptr || login->GetLoginXMLInfo(&reply) == -1) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "GetLoginResult method failed");
            return -1;
        }
        int value = 0;
        switch (conflogic::ReadConfCapacity(reply.GetDoc(), value)) {
        case conflogic::CapacityRead::Missing:
            return -1;
        case conflogic::CapacityRead::Overflow:
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "strCapacity overflowed");
            return -1;
        case conflogic::CapacityRead::Negative:
            if (capacity != nullptr)
                *capacity = value;
            return -1;
        case conflogic::CapacityRead::Taken:
            break;
        }
        if (capacity == nullptr)
            return -1;
        *capacity = value;
        return 0;
    });
}
