// The host object that SetHost hands to every plug-in; it outlives every
// plug-in object. Called on the host's UI thread.
#pragma once

#include "talvik/public/IBaseInterface.h"

class TALVIK_INTERFACE IPluginHost : public IBaseInterface
{
public:
    virtual void Reserved2();
    virtual void Reserved3();
    virtual void Reserved4();
    virtual void Reserved5();
    virtual void Reserved6();
    virtual void Reserved7();
    virtual void Reserved8();
    virtual void Reserved9();
    virtual void Reserved10();
    virtual void Reserved11();
    virtual void Reserved12();
    virtual void Reserved13();
    // 14: a plug-in's component (the plug-in's GUID) or a host service (the
    // service's GUID and id); GUIDs are matched without braces or case. The
    // caller clears *out first. A service is released after each use; a
    // component is not (IPlugin.h).
    virtual bool LookupComponent(const char* guid, int componentId, IBaseInterface** out) = 0;
    ~IPluginHost() override;
};
