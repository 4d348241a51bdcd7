// A fresh host folder holding the six built plug-ins and the two test
// plug-ins under their file names, a host over it on this thread (the UI
// thread, run by the UI driver), and ways into what the host loaded.
#pragma once

#include "HostTest.h"

#include "host/DashboardHost.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PluginIdentity.h"

#include <string>
#include <vector>

namespace fwtest {

inline const std::vector<std::string> kSix = host::DefaultPlugins();
inline const char* const kTestPluginA = "TestFrameworkPluginA";
inline const char* const kTestPluginB = "TestFrameworkPluginB";
inline const char* const kTestGuidA = "00000000-0000-0000-0000-00000000000A";
inline const char* const kTestGuidB = "00000000-0000-0000-0000-00000000000B";
inline constexpr int kTestMainId = 0x7101;
inline constexpr int kTestOtherId = 0x7102;

// The identity row of one of the six.
const PluginIdentity& IdentityOf(const std::string& name);

class PluginTest : public clienttest::HostTest
{
protected:
    PluginTest();

    std::string Module(const std::string& name) const { return Path(name + ".so"); }

    // The plug-in module's export, the module staying as loaded as it is.
    void* Export(const std::string& name, const char* symbol) const;
    // What the module's CreatePlugin gives now.
    IBasePlugin* CreatePlugin(const std::string& name) const;

    // The component the host finds under a GUID, and whether it said so.
    IBaseInterface* Lookup(const char* guid, int id, bool* answer = nullptr);
    INotifySink* Sink(const char* guid);
    // The hidden window of a sink.
    static HWND WindowOf(INotifySink* sink);
    static HWND WindowOf(IDeviceMgrEvent* sink);
};

using clienttest::CountText;
using clienttest::TextsOf;
using clienttest::Trace;

}  // namespace fwtest
