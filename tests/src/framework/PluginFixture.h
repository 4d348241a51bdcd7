// A fresh host folder holding the six built plug-ins and the two test
// plug-ins under their file names, a host over it on this thread (the UI
// thread, run by the UI driver), and ways into what the host loaded.
#pragma once

#include "TraceLog.h"
#include "host/DashboardHost.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PluginIdentity.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fwtest {

inline const std::vector<std::string> kSix = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                              "TalvikCallUIPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"};
inline const char* const kTestPluginA = "TestFrameworkPluginA";
inline const char* const kTestPluginB = "TestFrameworkPluginB";
inline const char* const kTestGuidA = "00000000-0000-0000-0000-00000000000A";
inline const char* const kTestGuidB = "00000000-0000-0000-0000-00000000000B";
inline constexpr int kTestMainId = 0x7101;
inline constexpr int kTestOtherId = 0x7102;

inline const std::string kTraceFile = "ikuromts_trace_0.log";

// The identity row of one of the six.
const PluginIdentity& IdentityOf(const std::string& name);

class PluginTest : public ::testing::Test
{
protected:
    PluginTest();
    ~PluginTest() override;

    // The host over the folder, loading these plug-ins in order.
    host::DashboardHost& Load(const std::vector<std::string>& plugins = kSix);
    host::DashboardHost& Host() { return *m_host; }
    win32::UiDriver& Driver() { return m_driver; }

    const std::string& Folder() const { return m_folder; }
    std::string Module(const std::string& name) const { return m_folder + "/" + name + ".so"; }
    // Writes a file under the folder (before Load, for what the host reads
    // when it starts).
    void Write(const std::string& relative, const std::string& content) const;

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

private:
    win32::UiDriver m_driver;
    std::string m_folder;
    std::unique_ptr<host::DashboardHost> m_host;
};

// Every line of the trace file (none yet: empty).
std::vector<testenv::TraceRecord> Trace();
// The texts of the lines with this origin, in order.
std::vector<std::string> TextsOf(const std::string& origin);
// How many lines have this text.
size_t CountText(const std::string& text);

}  // namespace fwtest
