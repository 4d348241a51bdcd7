/*
 * Ties six call components to their ids and answers activation and the host's notifications. Each
 * row of Components() couples an id with a member pointer and a class, and the other methods reach
 * the components through those members, testing for null first. Activate opens the login window
 * while the login state is not online, and otherwise gives the main component the audio-call
 * command. OnNotify passes a language change on and has the call window made after a login; other
 * codes go to the base class.
 */
#include "TalvikCallUIPluginImpl.h"

#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"

#include "mfc/wnd.h"

TALVIK_PLUGIN_ENTRY(CTalvikCallUIPluginImpl)

CTalvikCallUIPluginImpl::~CTalvikCallUIPluginImpl()
{
    // Done in this destructor because the component pointers are members of this class and are
    // gone by the time the base destructor runs.
    Uninitialize();
}

std::span<const CTalvikCallUIPluginImpl::Slot> CTalvikCallUIPluginImpl::Components()
{
    using Self = CTalvikCallUIPluginImpl;
    // The video component (0x9026) is declined: it has no row.
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pMainComp, CUICCallBasicComp>(UIC_CALL_BASIC_ID),
        ComponentSlot<Self, &Self::m_pDialPadComp, CUICCallDailComp>(UIC_CALL_DAIL_ID),
        ComponentSlot<Self, &Self::m_pMissedComp, CUICCallMissedComp>(UIC_CALL_MISSED_ID),
        ComponentSlot<Self, &Self::m_pMonitorComp, CUICCallMonitorComp>(UIC_CALL_MONITOR_ID),
        ComponentSlot<Self, &Self::m_pReceivedComp, CUICCallReceivedComp>(UIC_CALL_RECEIVED_ID),
        ComponentSlot<Self, &Self::m_pDialledComp, CUICCallDailledComp>(UIC_CAL_DAILLED_ID),
    };
    return slots;
}

std::span<const int> CTalvikCallUIPluginImpl::TeardownOrder()
{
    // The same six ids as in the slots, in another order: the main component, first there, comes
    // last here.
    static const int order[] = {UIC_CALL_DAIL_ID, UIC_CAL_DAILLED_ID, UIC_CALL_MISSED_ID, UIC_CALL_MONITOR_ID, UIC_CALL_RECEIVED_ID, UIC_CALL_BASIC_ID};
    return order;
}

int CTalvikCallUIPluginImpl::Activate()
{
    CUIPluginObject::Activate();
    auto* login = QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, g_pHost);
    // A login component that is not found counts as logged in, so the call window is used.
    if (login != nullptr && login->GetLoginState() != LOGIN_STATE_ONLINE) {
        auto* window = QueryService<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID, g_pHost);
        if (window == nullptr)
            return m_nStatus;
        CWnd* desktop = CWnd::GetDesktopWindow();
        window->CreateComponent(desktop);
        window->ShowLoginDlg(0, 0, 320, 548, desktop);
        const HWND dialog = window->GetComponentHWnd();
        ::ShowWindow(dialog, SW_SHOW);
        ::SetForegroundWindow(dialog);
        return m_nStatus;
    }
    // OnCommandFunction brings the window up before it runs the command.
    if (m_pMainComp != nullptr)
        m_pMainComp->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0);
    return m_nStatus;
}

int CTalvikCallUIPluginImpl::OnNotify(int code, intptr_t param, int mode)
{
    switch (code) {
    case NOTIFY_LANGUAGE_CHANGED:
        // The dial pad and the monitor follow once they are more than
        // stubs; the video component never exists.
        if (m_pDialPadComp != nullptr)
            m_pDialPadComp->SetComponentLanguage();
        if (m_pMonitorComp != nullptr)
            m_pMonitorComp->SetComponentLanguage();
        if (m_pMainComp != nullptr)
            m_pMainComp->SetComponentLanguage();
        return 0;
    case NOTIFY_LOGIN_SUCCESS:
        if (auto* window = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost)) {
            // At a later login CreateComponent keeps the window it has, which is then hidden just
            // like a new one.
            window->CreateComponent(CWnd::GetDesktopWindow());
            ::ShowWindow(window->GetComponentHWnd(), SW_HIDE);
        }
        return 0;
    default:
        return CUIPluginObject::OnNotify(code, param, mode);
    }
}
