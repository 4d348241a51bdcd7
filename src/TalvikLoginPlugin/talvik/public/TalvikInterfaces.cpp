// The key functions of the framework's and the host's interfaces: defined
// here once, so that each interface's type information exists in this
// library alone. Each plug-in subsystem keeps its own interfaces' key
// functions in its <Subsystem>Interfaces.cpp beside this file.
#include "talvik/public/IBaseInterface.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginHost.h"
#include "talvik/public/IPluginSinks.h"

// Defaulting a destructor in its header would make it inline, and an inline function cannot be a
// key function. The type information tied to these definitions is what the dynamic_cast in
// QueryService relies on.
IBaseInterface::~IBaseInterface() = default;
IBasePlugin::~IBasePlugin() = default;
IUIPlugin::~IUIPlugin() = default;
IDestroyEvent::~IDestroyEvent() = default;
INotifySink::~INotifySink() = default;
IDeviceMgrEvent::~IDeviceMgrEvent() = default;

IPluginHost::~IPluginHost() = default;
// Bodies that do nothing: a derived class that leaves one as it is gets a call without effect. The
// order of definitions here has no influence on the table of virtual functions, which follows the
// declarations in the class.
void IPluginHost::Reserved2() {}
void IPluginHost::Reserved3() {}
void IPluginHost::Reserved4() {}
void IPluginHost::Reserved5() {}
void IPluginHost::Reserved6() {}
void IPluginHost::Reserved7() {}
void IPluginHost::Reserved8() {}
void IPluginHost::Reserved9() {}
void IPluginHost::Reserved10() {}
void IPluginHost::Reserved11() {}
void IPluginHost::Reserved12() {}
void IPluginHost::Reserved13() {}

// The empty bodies run to 14 here, one further than for IPluginHost.
IDeviceMgr::~IDeviceMgr() = default;
void IDeviceMgr::Reserved2() {}
void IDeviceMgr::Reserved3() {}
void IDeviceMgr::Reserved4() {}
void IDeviceMgr::Reserved5() {}
void IDeviceMgr::Reserved6() {}
void IDeviceMgr::Reserved7() {}
void IDeviceMgr::Reserved8() {}
void IDeviceMgr::Reserved9() {}
void IDeviceMgr::Reserved10() {}
void IDeviceMgr::Reserved11() {}
void IDeviceMgr::Reserved12() {}
void IDeviceMgr::Reserved13() {}
void IDeviceMgr::Reserved14() {}

INotifyService::~INotifyService() = default;
void INotifyService::Reserved2() {}
void INotifyService::Reserved3() {}
void INotifyService::Reserved4() {}

// GetLocaleString and FillCaptions both cast the host's locale object to this type.
ILocaleMgrService::~ILocaleMgrService() = default;
void ILocaleMgrService::Reserved2() {}
void ILocaleMgrService::Reserved3() {}
void ILocaleMgrService::Reserved4() {}
void ILocaleMgrService::Reserved5() {}

// GetStorePassword casts to this type; from here on only destructors need a definition.
IConfigFileService::~IConfigFileService() = default;
IAddrBookService::~IAddrBookService() = default;
AddrBookContext::~AddrBookContext() = default;
AddrBookCursor::~AddrBookCursor() = default;
IAddrBookUIService::~IAddrBookUIService() = default;
