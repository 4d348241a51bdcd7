#include "TalvikConfPluginImpl.h"

#include "com/runtime.h"

TALVIK_PLUGIN_ENTRY(CTalvikConfPluginImpl)

CTalvikConfPluginImpl::~CTalvikConfPluginImpl()
{
    Uninitialize();
}

std::span<const CTalvikConfPluginImpl::Slot> CTalvikConfPluginImpl::Components()
{
    using Self = CTalvikConfPluginImpl;
    static const Slot slots[] = {
        ComponentSlot<Self, &Self::m_pConfComp, CUIPConfComp>(UIP_CONF_ID),
    };
    return slots;
}

std::span<const int> CTalvikConfPluginImpl::TeardownOrder()
{
    static const int order[] = {UIP_CONF_ID};
    return order;
}

void CTalvikConfPluginImpl::SetHost(IPluginHost* host)
{
    if (host != nullptr)
        CPluginObject::SetHost(host);
}

bool CTalvikConfPluginImpl::Initialize()
{
    CPluginObject::Initialize();
    // Counted, and never undone by the plug-in; its result is not needed.
    CoInitialize(nullptr);
    return true;
}

int CTalvikConfPluginImpl::OnNotify(int code, intptr_t /*param*/, int /*mode*/)
{
    switch (code) {
    case NOTIFY_LOGIN_SUCCESS:
        // Through the host, as any plug-in reaches the component; its
        // result is the start-up's own business.
        if (IUIPConf* conf = QueryService<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID, m_pHost))
            conf->InitializeConfUIP();
        return 0;
    case NOTIFY_LOGOUT:
        // Only a component that exists holds an account's stores.
        if (CUIPConfComp* conf = CUIPConfComp::Instance())
            conf->EndAccount();
        return 0;
    case NOTIFY_TEARDOWN:
        Uninitialize();
        return 0;
    default:
        return 0;
    }
}
