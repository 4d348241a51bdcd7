// The engine's events of the conference component: the three subscription
// lists with their hooks, each hooked once per source, and the SIP stack's
// reports, which the login logic handles. The conference module's handlers
// are in ConfEvents.cpp, the record store's in ConfHistory.cpp. Partner of
// UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include <algorithm>

namespace {

// The object's identity, as the engine compares objects; empty for none.
IUnknownPtr Identity(IUnknown* object)
{
    if (object == nullptr)
        return nullptr;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return nullptr;
    return IUnknownPtr(identity, false);
}

}  // namespace

template <auto Event, auto Handler>
constexpr CUIPConfComp::Subscription CUIPConfComp::On()
{
    return {[](CUIPConfComp& self, IUnknown* source) { return self.Hook(source, Event, &self, Handler); },
            [](CUIPConfComp& self, IUnknown* source) { return self.Unhook(source, Event, &self, Handler); }};
}

std::span<const CUIPConfComp::Subscription> CUIPConfComp::ConfModuleEvents()
{
    using Self = CUIPConfComp;
    using Events = IZophCTCEvents;
    // OnRegChange, OnQuerySuccess, OnMemberFail, OnMemberError and the
    // six after OnVideoLeaveResult are not heard.
    static constexpr Subscription list[] = {
        On<&Events::OnCreateSuccess, &Self::OnCreateSuccess>(),
        On<&Events::OnChairmanJoin, &Self::OnChairmanJoin>(),
        On<&Events::OnTerminate, &Self::OnTerminate>(),
        On<&Events::OnMemberJoin, &Self::OnMemberJoin>(),
        On<&Events::OnMemberLeave, &Self::OnMemberLeave>(),
        On<&Events::OnError, &Self::OnError>(),
        On<&Events::OnSessionStateChange, &Self::OnSessionStateChange>(),
        On<&Events::OnMemberStateChange, &Self::OnMemberStateChange>(),
        On<&Events::OnSessionUpdate, &Self::OnSessionUpdate>(),
        On<&Events::OnVideoCreateSuccess, &Self::OnVideoCreateSuccess>(),
        On<&Events::OnVideoCreateFail, &Self::OnVideoCreateFail>(),
        On<&Events::OnVideoEnd, &Self::OnTerminate>(),
        On<&Events::OnVideoInvite, &Self::OnVideoInvite>(),
        On<&Events::OnVideoJoinSuccess, &Self::OnVideoJoinSuccess>(),
        On<&Events::OnVideoJoinFail, &Self::OnVideoJoinFail>(),
        On<&Events::OnVideoLeaveResult, &Self::OnVideoLeaveResult>(),
    };
    return list;
}

std::span<const CUIPConfComp::Subscription> CUIPConfComp::ConfLogEvents()
{
    using Self = CUIPConfComp;
    using Events = IZophConfLogEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnDataChange, &Self::OnDataChange>(),
        On<&Events::OnStateChange, &Self::OnStateChange>(),
        On<&Events::OnError, &Self::OnConfLogError>(),
    };
    return list;
}

std::span<const CUIPConfComp::Subscription> CUIPConfComp::SipStackEvents()
{
    using Self = CUIPConfComp;
    using Events = IZophStackEvents;
    static constexpr Subscription list[] = {
        On<&Events::OnRegChange, &Self::OnSipStackRegChange>(),
        On<&Events::OnNetStateChange, &Self::OnSipStackNetStateChange>(),
    };
    return list;
}

// Each hook adds a subscription, so a start-up that runs again would hear
// every event twice: a list is hooked on a source only once. Results are
// not looked at: a subscription the source refuses is simply not there.
void CUIPConfComp::Subscribe(std::span<const Subscription> list, IUnknown* source)
{
    IUnknownPtr identity = Identity(source);
    if (!identity)
        return;
    const bool hooked = std::any_of(m_hooked.begin(), m_hooked.end(), [&](const Hooked& entry) {
        return entry.list == list.data() && entry.source == identity;
    });
    if (hooked)
        return;
    for (const Subscription& subscription : list)
        subscription.hook(*this, source);
    m_hooked.push_back({list.data(), identity});
}

void CUIPConfComp::Unsubscribe(std::span<const Subscription> list, IUnknown* source)
{
    IUnknownPtr identity = Identity(source);
    const auto entry = std::find_if(m_hooked.begin(), m_hooked.end(), [&](const Hooked& hooked) {
        return hooked.list == list.data() && hooked.source == identity;
    });
    if (!identity || entry == m_hooked.end())
        return;
    m_hooked.erase(entry);
    for (const Subscription& subscription : list)
        subscription.unhook(*this, source);
}

void CUIPConfComp::HookConfEvents(IZophCTCModule* module)
{
    Subscribe(ConfModuleEvents(), module);
}

void CUIPConfComp::UnHookConfEvents(IZophCTCModule* module)
{
    Unsubscribe(ConfModuleEvents(), module);
}

void CUIPConfComp::HookConfLogEvents(IZophConfLog* confLog)
{
    Subscribe(ConfLogEvents(), confLog);
}

void CUIPConfComp::UnHookConfLogEvents(IZophConfLog* confLog)
{
    Unsubscribe(ConfLogEvents(), confLog);
}

void CUIPConfComp::HookSipStackEvent(IZophSipStack* stack)
{
    Subscribe(SipStackEvents(), stack);
}

void CUIPConfComp::UnHookSipStackEvent(IZophSipStack* stack)
{
    Unsubscribe(SipStackEvents(), stack);
}

HRESULT CUIPConfComp::OnSipStackRegChange(BSTR /*from*/, BSTR /*proxy*/, LONG /*servType*/,
                                          ZOPH_SIP_REG_STATE /*regState*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnSipStackNetStateChange(VARIANT_BOOL /*isOk*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}
