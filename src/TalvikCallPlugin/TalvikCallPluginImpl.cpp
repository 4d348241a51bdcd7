#include "TalvikCallPluginImpl.h"

#include "com/runtime.h"

TALVIK_PLUGIN_ENTRY(CTalvikCallPluginImpl)

CTalvikCallPluginImpl::~CTalvikCallPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikCallPluginImpl::Slot> CTalvikCallPluginImpl::Components()
{
    using Self = CTalvikCallPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pCallComp, CUIPCallComp>(UIP_CALL_ID),
    };
    return slots;
}

std::span<const int> CTalvikCallPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_CALL_ID};
    return order;
}

bool CTalvikCallPluginImpl::Initialize()
{
    CPluginObject::Initialize();
    // Counted, and never undone by the plug-in; its result is not needed.
    CoInitialize(nullptr);
    return true;
}

int CTalvikCallPluginImpl::OnNotify(int code, intptr_t /*param*/, int /*mode*/)
{
    switch (code) {
    case NOTIFY_LOGIN_SUCCESS:
        // Through the host, as any plug-in reaches the component; its
        // result is the start-up's own business.
        if (IUIPCall* call = QueryService<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID, m_pHost))
            call->InitializeCallCOM();
        return 0;
    case NOTIFY_LOGOUT:
        // Only a component that exists holds an account's calls.
        if (CUIPCallComp* call = CUIPCallComp::Instance())
            call->EndAccount();
        return 0;
    case NOTIFY_TEARDOWN:
        Uninitialize();
        return 0;
    default:
        return 0;
    }
}
