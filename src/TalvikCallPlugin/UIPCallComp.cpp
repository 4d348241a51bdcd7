// The call component's life: creation with the other plug-ins' components,
// the teardown, the bridge to the call window, and the slots that do
// nothing. Its partners: EngineStartup.cpp (InitializeCallCOM),
// EngineEvents.cpp, CallControl.cpp, CallEvents.cpp, CallMedia.cpp,
// CallVideo.cpp, CallRecording.cpp, CallQueries.cpp, CallRecordLists.cpp,
// CallSettings.cpp, ClickToDial.cpp, USBHandset.cpp and RingTimer.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "win32/timer.h"

using calllogic::ErrorDescription;

namespace {

// The call window's reason for a call that ended.
constexpr int kCallEnded = 200;

}  // namespace

CUIPCallComp::CUIPCallComp() = default;

CUIPCallComp::~CUIPCallComp()
{
    CALL_TRACE_AS(TRACE_LEVEL_INFO, "CUIPCallComp::~CUIPCallComp", "UIPCallComp析构成功");
}

void CUIPCallComp::AfterCreate()
{
    InitInterface();
}

int CUIPCallComp::InitInterface()
{
    TALVIK_FUNC_TRACE();
    m_pUIPCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    m_pUIPConf = QueryService<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID, g_pHost);
    m_pUIPLoginBasic = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    if (m_pUIPLoginBasic != nullptr)
        m_nLoginState = m_pUIPLoginBasic->GetLoginState();
    m_pUICCallDail = QueryService<IUICCallDail>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_DAIL_ID, g_pHost);
    return 0;
}

void CUIPCallComp::BeforeDestroy()
{
    if (m_nRingTimerId != 0) {
        KillTimer(nullptr, m_nRingTimerId);
        m_nRingTimerId = 0;
    }
    UnhookEngineEvents();
    HangUpEveryCall();
    StopRinging();
    CloseStores();
    m_pUIPCallBasic = nullptr;
    m_pUIPConf = nullptr;
    m_pUICCallDail = nullptr;
    m_pUIPLoginBasic = nullptr;
}

void CUIPCallComp::EndAccount()
{
    TALVIK_FUNC_TRACE();
    // What the account's objects still report concerns nobody now: the
    // window hears of each call's end from here.
    UnhookEngineEvents();
    CloseEveryCall(kCallEnded);
    while (!m_hookedAudio.empty())
        UnHookEvent(m_hookedAudio.back());
    // Session ids start again with the next call module: nothing of these
    // calls may be taken for a later one.
    m_mapConfTapeInfo.clear();
    m_spCurSession = nullptr;
    m_lTalkingSessionID = -1;
    m_bRegLost = false;
    StopRinging();
    m_RingTone.SetPlaySwitch(PLAY_SWITCH_NO_CALL_AUDIO, true);
    CloseStores();
}

void CUIPCallComp::HangUpEveryCall()
{
    try {
        // The SIP stack is the login's: it is left running.
        if (m_spSipStack && m_spSipStack->GetState() == ZOPH_STACK_STATE_RUNNING && m_spCallModule) {
            IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
            for (LONG index = 0; index < sessions->GetCount(); ++index) {
                try {
                    sessions->GetItem(index)->Hangup();
                } catch (const _com_error&) {
                    CALL_TRACE(TRACE_LEVEL_ERRO, "调用COMHangup函数异常");
                }
            }
        }
    } catch (const _com_error&) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "调用COM停止协议栈发生异常");
    }
    ClearSessions();
    // Channels no record holds any more are let go all the same.
    while (!m_hookedAudio.empty())
        UnHookEvent(m_hookedAudio.back());
}

void CUIPCallComp::StopRinging()
{
    CSingleLock lock(&m_csRingLock, TRUE);
    m_nRingCount = 0;
    if (m_RingTone.IsPlaying())
        m_RingTone.StopTone();
}

void CUIPCallComp::CloseStores()
{
    // A store that never opened has nothing to write; one that fails to
    // close does not keep the other open.
    auto close = [](auto& store) {
        if (!store)
            return;
        try {
            if (store->IsOpen() == VARIANT_FALSE)
                return;
        } catch (const _com_error& error) {
            CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::DestroyCOMP", ErrorDescription(error).c_str());
            return;
        }
        try {
            store->Flush();
        } catch (const _com_error& error) {
            CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::DestroyCOMP", ErrorDescription(error).c_str());
        }
        try {
            store->Close();
        } catch (const _com_error& error) {
            CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::DestroyCOMP", ErrorDescription(error).c_str());
        }
    };
    close(m_spCallLog);
    close(m_spUserCfg);
}

void CUIPCallComp::SendUICMessage(int code, intptr_t first, int second)
{
    int result = -1;
    if (m_pUIPCallBasic != nullptr) {
        try {
            result = m_pUIPCallBasic->OnEventHandle(code, first, second);
        } catch (...) {
            result = -1;
        }
    }
    if (result != 0)
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_pUIPCallBasic is NULL, or call OnEventHandle failure.");
}

int CUIPCallComp::Reserved31(int, int, int)
{
    return 0;
}

int CUIPCallComp::Reserved32(int, int)
{
    return 0;
}

int CUIPCallComp::Reserved33(int, int, int)
{
    return 0;
}

int CUIPCallComp::Reserved34(int)
{
    return 0;
}

int CUIPCallComp::Reserved51(int)
{
    return 0;
}
