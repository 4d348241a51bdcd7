/*
 * Connects the login component to the host: it lists the component, answers the host's notices and
 * device events, and settles whether the client may exit. An exit request asks the user first
 * unless the login is known not to be online, then withdraws the SIP registration and broadcasts
 * NOTIFY_TEARDOWN in the order of TALVIK_TEARDOWN_ORDER. Device removal goes straight to that
 * broadcast, without a question. While the question is open, m_bAskingExit and m_strExitCaption
 * carry its state to requests that arrive meanwhile.
 */
#include "TalvikLoginPluginImpl.h"

#include "ExitConfirmation.h"
#include "LoginPluginPrivate.h"

#include "talvik/public/PublicFunction.h"

#include "com/runtime.h"
#include "win32/message_box.h"

#include <cstdint>

namespace {

// Looked up through the host at each use, and possibly null, so callers test the result.
IUIPLoginBasic* OwnLoginComponent(IPluginHost* host)
{
    return QueryService<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID, host);
}

}  // namespace

TALVIK_PLUGIN_ENTRY(CTalvikLoginPluginImpl)

CTalvikLoginPluginImpl::~CTalvikLoginPluginImpl()
{
    // NOTIFY_TEARDOWN may have run this already, so Uninitialize has to bear a second call.
    Uninitialize();
}

std::span<const CTalvikLoginPluginImpl::Slot> CTalvikLoginPluginImpl::Components()
{
    using Self = CTalvikLoginPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pLoginComp, CUIPLoginBasicComp>(UIP_LOGIN_BASIC_ID),
    };
    return slots;
}

std::span<const int> CTalvikLoginPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_LOGIN_BASIC_ID};
    return order;
}

bool CTalvikLoginPluginImpl::Initialize()
{
    CPluginObject::Initialize();
    // Counted, and never undone by the plug-in; its result is not needed.
    CoInitialize(nullptr);
    return true;
}

int CTalvikLoginPluginImpl::OnNotify(int code, intptr_t /*param*/, int /*mode*/)
{
    switch (code) {
    case NOTIFY_TEARDOWN:
        Uninitialize();
        return 0;
    case NOTIFY_EXIT_REQUEST:
        return OnExitRequest();
    case NOTIFY_UNREGISTER:
        if (IUIPLoginBasic* login = OwnLoginComponent(m_pHost))
            login->UnRegister();
        return 0;
    default:
        return 0;
    }
}

// Returns 0 without asking when the component is there but not online. After the question it
// returns 1 when the user declines or the broadcast went through, and 0 when the broadcast failed.
int CTalvikLoginPluginImpl::OnExitRequest()
{
    // A request while the question is open (a second close, a signal) makes
    // no second box: the open one comes forward, and its answer decides.
    if (m_bAskingExit) {
        BringExitConfirmationForward(m_strExitCaption);
        return 1;
    }
    IUIPLoginBasic* login = OwnLoginComponent(m_pHost);
    // A missing component does not skip the question; only a known state other than online does.
    if (login != nullptr && login->GetLoginState() != LOGIN_STATE_ONLINE)
        return 0;
    using loginlogic::kTextSection;
    const std::wstring message = CPublicFunction::GetLocaleString(L"IDS_LOGIN_QARV_EXIT", kTextSection, m_pHost, 0);
    const std::wstring caption =
        CPublicFunction::GetLocaleString(L"IDS_LOGIN_QARV_EXIT_TITLE", kTextSection, m_pHost, 0);
    // Both are set before the box opens, because a request delivered by its loop reads them at
    // once.
    m_bAskingExit = true;
    m_strExitCaption = caption;
    const int answer = ShowExitConfirmation(m_pHost, message, caption, MB_OKCANCEL | MB_ICONQUESTION);
    m_bAskingExit = false;
    if (answer != IDOK)
        return 1;
    // Looked up afresh: messages ran while the box was open, and the earlier pointer may no longer
    // hold.
    if (IUIPLoginBasic* again = OwnLoginComponent(m_pHost))
        again->UnRegister();
    return BroadcastTeardown() ? 1 : 0;
}

bool CTalvikLoginPluginImpl::OnDeviceEvent(int id, intptr_t param)
{
    switch (id) {
    case DEVICE_EVENT_REMOVED:
        return BroadcastTeardown();
    case DEVICE_EVENT_STATUS:
        // The status the event points to, read now; no status, nothing.
        if (param == 0)
            return true;
        // 0 and 255 end the client just as a removal does; a status of 1, say, changes nothing and
        // returns true.
        if (const int32_t status = *reinterpret_cast<const int32_t*>(param); status == 0 || status == 255)
            return BroadcastTeardown();
        return true;
    case DEVICE_EVENT_A:
    case DEVICE_EVENT_B:
        return true;
    default:
        return false;
    }
}

bool CTalvikLoginPluginImpl::BroadcastTeardown()
{
    INotifyService* notify = QueryService<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID, g_pHost);
    // With no service there is nobody to tell, which counts as success.
    if (notify == nullptr)
        return true;
    ServiceRelease release(notify);
    try {
        // The first exception ends the loop: plug-ins later in the order are not told, and the
        // result is false.
        for (const PluginIdentity* plugin : TALVIK_TEARDOWN_ORDER)
            notify->NotifyPlugin(plugin->guid, NOTIFY_TEARDOWN, 0, 0);
        return true;
    } catch (...) {
        return false;
    }
}
