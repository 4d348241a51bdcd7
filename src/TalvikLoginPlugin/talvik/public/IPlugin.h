// The plug-in object as the host sees it. Every plug-in module exports
// CreatePlugin (C linkage), which hands out the module's one plug-in object;
// the host ends it with Release, which deletes it after ending its
// components. Every operation runs on the host's UI thread; the texts it
// hands out are the plug-in's and live as long as its module.
//
// GetComponent answers true for the ids of the plug-in's components (with
// the component in *out, or NULL when it could not be made; the next
// request tries again) and for NOTIFY_SINK_ID (IPluginSinks.h), false for
// any other id. A component stays the plug-in's: its Release does nothing,
// and it lives until the plug-in's teardown (NOTIFY_TEARDOWN) or release.
#pragma once

#include "talvik/public/IBaseInterface.h"

class IPluginHost;

class TALVIK_INTERFACE IBasePlugin : public IBaseInterface
{
public:
    virtual void SetHost(IPluginHost* host) = 0;                             // 2
    virtual bool Initialize() = 0;                                           // 3
    virtual bool GetComponent(int componentId, IBaseInterface** out) = 0;    // 4
    virtual int GetPluginKind() = 0;                                         // 5: PLUGIN_KIND_*
    virtual const char* GetGUID() = 0;                                       // 6: no braces
    virtual int GetVersion() = 0;                                            // 7: PLUGIN_VERSION
    virtual const char* GetName() = 0;                                       // 8
    virtual bool Reserved9() = 0;                                            // 9
    ~IBasePlugin() override;
};

// The window plug-ins' object.
class TALVIK_INTERFACE IUIPlugin : public IBasePlugin
{
public:
    virtual bool Reserved10(int, int, int, int, int) = 0;  // 10
    virtual int Activate() = 0;                            // 11
    virtual void Reserved12() = 0;                         // 12
    virtual void Reserved13(int, int, int, int) = 0;       // 13
    virtual bool IsInitialized() = 0;                      // 14
    ~IUIPlugin() override;
};

class TALVIK_INTERFACE IDestroyEvent
{
public:
    virtual void OnDestroy() = 0;  // 0
    virtual ~IDestroyEvent();
};

// The type of the CreatePlugin export.
using CreatePluginFunction = IBasePlugin* (*)();
inline constexpr const char* CREATE_PLUGIN_EXPORT = "CreatePlugin";
