// Every reach across a plug-in boundary: the host's LookupComponent with a
// GUID string and a component id, then a cast to the interface expected.
#pragma once

#include "talvik/public/IBaseInterface.h"
#include "talvik/public/IPluginHost.h"

// The host that SetHost gave the plug-in object; every lookup of the module
// passes it. One per module.
extern IPluginHost* g_pHost;

// The component or service as T; NULL for a NULL GUID or host (nothing is
// asked), for nothing found, for an object of another type and for any
// exception. A host service comes with a reference to Release after use;
// another plug-in's component needs none.
template <class T>
T* QueryService(const char* guid, int componentId, IPluginHost* host)
{
    if (guid == nullptr || host == nullptr)
        return nullptr;
    try {
        IBaseInterface* found = nullptr;
        // Only the out pointer counts: a host may answer false and still
        // hand the object out.
        host->LookupComponent(guid, componentId, &found);
        return found != nullptr ? dynamic_cast<T*>(found) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Releases a host service when the scope ends, however it ends.
class ServiceRelease
{
public:
    explicit ServiceRelease(IBaseInterface* service) : m_pService(service) {}
    ~ServiceRelease()
    {
        if (m_pService == nullptr)
            return;
        try {
            m_pService->Release();
        } catch (...) {
            // A service that throws from Release is the host's fault; the
            // exception stays here.
        }
    }
    ServiceRelease(const ServiceRelease&) = delete;
    ServiceRelease& operator=(const ServiceRelease&) = delete;

private:
    IBaseInterface* m_pService;
};
