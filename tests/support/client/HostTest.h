// The base of a client test case: a host folder of the case's own, the
// trace file emptied, the folder standing as the program's own folder, and
// a host over it on this thread (the UI thread, run by the UI driver).
// Each case starts from what the ones before it left in the process: the
// trace file, the engine's script and the program's path are reset here, so
// that a test program passes run whole as well as one case at a time.
#pragma once

#include "HostFolder.h"
#include "TraceLines.h"

#include "host/DashboardHost.h"
#include "win32/ui_driver.h"
#include "zoph/script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clienttest {

class HostTest : public ::testing::Test, public HostFolder
{
protected:
    HostTest();
    // Ends the host, then handles what its ending left on the UI thread.
    ~HostTest() override;

    // The engine's module in the folder, COM started on this thread and
    // the engine's script and record of calls emptied.
    void AddEngine() const;

    // A host over the folder, loading these plug-ins in order.
    host::DashboardHost& Load(const std::vector<std::string>& plugins = host::DefaultPlugins());
    // Ends the host: its plug-ins are released and their modules closed.
    void Unload();
    host::DashboardHost& Host() { return *m_host; }
    win32::UiDriver& Driver() { return m_driver; }

private:
    win32::UiDriver m_driver;
    std::unique_ptr<host::DashboardHost> m_host;
};

// The engine's calls of one class (and of one method of it), as recorded.
std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method = L"");

}  // namespace clienttest
