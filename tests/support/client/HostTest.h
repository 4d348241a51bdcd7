// The base of a client test case: a host folder of the case's own, the
// trace file emptied, user folders of the case's own (settings, data,
// state: the data protection's key among them), the folder standing as the
// program's own folder, and a host over it on this thread (the UI thread,
// run by the UI driver). A case would otherwise start from what the ones
// before it left in the process: the trace file, the user's key, the
// engine's script and the program's path are its own here, so that a test
// program passes run whole, in any order, as well as one case at a time.
#pragma once

#include "HostFolder.h"
#include "TraceLines.h"

#include "host/DashboardHost.h"
#include "win32/ui_driver.h"
#include "zoph/script.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clienttest {

class HostTest : public ::testing::Test, public HostFolder
{
protected:
    // Live: a person's modal loops, on real time (the view's tests).
    explicit HostTest(win32::UiDriver::Mode mode = win32::UiDriver::Mode::Scripted);
    // Ends the host, then handles what its ending left on the UI thread.
    ~HostTest() override;

    // The engine's module in the folder, COM started on this thread and
    // the engine's script and record of calls emptied.
    void AddEngine() const;

    // A host over the folder, loading these plug-ins in order, speaking
    // the language of that locale table.
    host::DashboardHost& Load(const std::vector<std::string>& plugins = host::DefaultPlugins(),
                              const std::string& language = "en");
    // Ends the host: its plug-ins are released and their modules closed.
    void Unload();
    host::DashboardHost& Host() { return *m_host; }
    win32::UiDriver& Driver() { return m_driver; }

    // How often a window's timer fires while the clock moves `ms` forward
    // (the window's messages being logged).
    int TimerTicks(HWND window, UINT_PTR timer, int64_t ms);

    // The next address-book picker the host shows, as a person uses it:
    // these contacts are in the address book, and the person clicks each of
    // them (Ctrl held from the second on) and presses OK.
    void PickNext(const std::vector<host::Contact>& contacts);

private:
    // The user folders' variables as they were before the case.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_processUserFolders;
    win32::UiDriver m_driver;
    std::unique_ptr<host::DashboardHost> m_host;
};

// A script's text taken as the engine's script now; a line that does not
// read fails the test.
void ApplyScript(const std::string& text);

// The engine's calls of one class (and of one method of it), as recorded.
std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method = L"");

}  // namespace clienttest
