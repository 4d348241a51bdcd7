// The conference component's life: creation with the conference window's
// components, the teardown, and the one way its operations meet the
// engine's errors. Its partners: EngineStartup.cpp (InitializeConfUIP,
// GetConfCapacity), EngineEvents.cpp, ConfControl.cpp, ConfEvents.cpp,
// RunningConf.cpp, ConfHistory.cpp and ConfLookups.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRules.h"

#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

using conflogic::kUnknownError;
using conflogic::Narrow;

namespace {

constexpr char kDestroyOrigin[] = "CUIPConfComp::DestroyCOMP";

}  // namespace

CUIPConfComp::CUIPConfComp() = default;

CUIPConfComp::~CUIPConfComp()
{
    CONF_TRACE_AS(TRACE_LEVEL_INFO, "CUIPConfComp::~CUIPConfComp", "UIPConfComp析构成功");
    m_mapConfTapeName.clear();
    m_mapConfIsRecord.clear();
    // The engine's objects go with their members, the current conference
    // among them: released, never ended here.
}

void CUIPConfComp::AfterCreate()
{
    BindWindowComponents();
}

void CUIPConfComp::BindWindowComponents()
{
    TALVIK_FUNC_TRACE();
    // Asking for them makes the conference window create them.
    const char* window = TALVIK_CONF_UI_PLUGIN.guid;
    m_pUICConfBasic = QueryService<IUICConfBasic>(window, UIC_CONF_BASIC_ID, g_pHost);
    m_pUICCreateConf = QueryService<IUICCreateConf>(window, UIC_CREATE_CONF_ID, g_pHost);
    m_pUICConfLog = QueryService<IUICConfLog>(window, UIC_CONF_LOG_ID, g_pHost);
    m_pUICJoinConf = QueryService<IUICJoinConf>(window, UIC_JOIN_CONF_ID, g_pHost);
}

void CUIPConfComp::BeforeDestroy()
{
    CloseConfLog();
    CloseUserCfg();
    LeaveConfModule();
    // The join dialog's goes with the component.
    m_pUICConfBasic = nullptr;
    m_pUICCreateConf = nullptr;
    m_pUICConfLog = nullptr;
}

void CUIPConfComp::EndAccount()
{
    TALVIK_FUNC_TRACE();
    // A store is open only while an account is signed in: one closed at a
    // logout is not closed again by the next start-up.
    const auto open = [](auto& store) {
        if (!store)
            return false;
        return Guarded("CUIPConfComp::EndAccount", [&] { return store->IsOpen() != VARIANT_FALSE ? 1 : 0; }) == 1;
    };
    const bool wasOpen = open(m_spConfLog);
    if (wasOpen)
        CloseConfLog();
    if (open(m_spUserCfg))
        CloseUserCfg();
    m_strAccount.clear();
    m_strPassword.clear();
    if (wasOpen)
        RefreshHistoryPage();
}

void CUIPConfComp::CloseConfLog()
{
    if (!m_spConfLog)
        return;
    Guarded(kDestroyOrigin, [&] {
        UnHookConfLogEvents(m_spConfLog);
        m_spConfLog->Flush();
        m_spConfLog->Close();
        return 0;
    });
}

void CUIPConfComp::CloseUserCfg()
{
    if (!m_spUserCfg)
        return;
    Guarded(kDestroyOrigin, [&] {
        m_spUserCfg->Flush();
        m_spUserCfg->Close();
        return 0;
    });
}

void CUIPConfComp::LeaveConfModule()
{
    if (!m_spCTCModule)
        return;
    Guarded(kDestroyOrigin, [&] {
        IZophSipStackPtr stack = m_spCTCModule->GetSipStack();
        UnHookConfEvents(m_spCTCModule);
        if (stack) {
            UnHookSipStackEvent(stack);
            // The login logic owns the stack: running, it stays running.
            stack->GetState();
        }
        return 0;
    });
}

int CUIPConfComp::Guarded(const char* origin, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const _com_error& error) {
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, TranComErrorExCodetoString(error).c_str());
    } catch (...) {
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, kUnknownError);
    }
    return -1;
}

std::string CUIPConfComp::TranComErrorExCodetoString(const _com_error& error)
{
    return conflogic::EngineErrorText(error.Error(), Narrow(error.Description()));
}
