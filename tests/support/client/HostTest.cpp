/*
 * Gives a test case its own copy of the process-wide state and runs a host within it. The
 * constructor redirects the user folders and the program's path. AddEngine and Load, called by the
 * test, then bring up the engine and the host, and the destructor ends the host before it restores
 * the variables. PickNext and Host use the host, so Load has to come first.
 */
#include "HostTest.h"

#include "TestEnv.h"

#include "host/PickerDialog.h"

#include "com/runtime.h"
#include "mfc/control_driver.h"
#include "win32/message_box.h"
#include "win32/module.h"

#include <cstdlib>

namespace clienttest {

namespace {
constexpr const char* kUserFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
}

HostTest::HostTest(win32::UiDriver::Mode mode) : m_driver(mode)
{
    EmptyTrace();
    const std::string user = testenv::MakeFreshDir("user");
    for (const char* name : kUserFolderVariables) {
        const char* value = std::getenv(name);
        // An unset variable is kept as nullopt, apart from one set to "", so that the destructor
        // unsets it instead of leaving it empty.
        m_processUserFolders.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::setenv(name, user.c_str(), 1);
    }
    win32::SetExecutablePath(Path("dashboard-host"));
}

HostTest::~HostTest()
{
    // The host ends while the user folders and the program's path are still the case's own.
    Unload();
    win32::SetExecutablePath("");
    for (const auto& [name, value] : m_processUserFolders) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void HostTest::AddEngine() const
{
    LinkEngine();
    CoInitialize(nullptr);
    zoph::script::Reset();
    zoph::script::RecordCalls(true);  // the tests read what the plug-ins called the engine with
}

host::DashboardHost& HostTest::Load(const std::vector<std::string>& plugins, const std::string& language)
{
    host::HostOptions options;
    options.folder = Folder();
    options.plugins = plugins;
    options.language = language;
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void HostTest::Unload()
{
    // The host goes before the pump, so that messages its ending posts are handled here and not in
    // a later step.
    m_host.reset();
    m_driver.Pump();
}

int HostTest::TimerTicks(HWND window, UINT_PTR timer, int64_t ms)
{
    // Earlier ticks are dropped from the log, so only those of this advance are counted.
    m_driver.ClearMessages(window);
    m_driver.Advance(ms);
    int ticks = 0;
    for (const win32::LoggedMessage& message : m_driver.Messages(window))
        ticks += message.message == WM_TIMER && message.wParam == timer ? 1 : 0;
    return ticks;
}

void HostTest::PickNext(const std::vector<host::Contact>& contacts)
{
    std::vector<std::wstring> numbers;
    for (const host::Contact& contact : contacts) {
        m_host->AddressBook().AddEntry(contact.number, contact.name);
        numbers.push_back(contact.number);
    }
    // The answer runs later, when the dialog is shown, so it holds its own copy of the numbers
    // rather than a reference to the caller's contacts.
    m_driver.Answer(
        win32::ModalKind::Dialog,
        [this, numbers](win32::ModalFrame& frame) {
            const HWND list = GetDlgItem(frame.window, host::kPickerList);
            const mfc::driver::ListState shown = mfc::driver::List(list);
            bool first = true;
            for (const std::wstring& number : numbers) {
                for (size_t row = 0; row < shown.rows.size(); ++row) {
                    if (shown.rows[row].cells.size() < 2 || shown.rows[row].cells[1].text != number)
                        continue;
                    // Only the first click goes without Ctrl: for numbers A and B, A is clicked
                    // plain and B with Ctrl. A number with no row leaves `first` true, so it does
                    // not use up the plain click.
                    m_driver.SetKeyState(VK_CONTROL, !first);
                    mfc::driver::ClickRow(m_driver, list, static_cast<int>(row));
                    first = false;
                }
            }
            m_driver.SetKeyState(VK_CONTROL, false);
            mfc::driver::ClickButton(m_driver, GetDlgItem(frame.window, IDOK));
        },
        host::kPickerTemplate);
}

void ApplyScript(const std::string& text)
{
    zoph::script::Script parsed;
    std::vector<std::string> problems;
    // A failed ASSERT leaves only this function: nothing is applied, but the calling test runs on.
    ASSERT_TRUE(zoph::script::ParseScript(text, parsed, problems)) << problems.front();
    zoph::script::Apply(parsed);
}

std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method)
{
    std::vector<zoph::script::Call> calls;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.objectClass == objectClass && (method.empty() || call.method == method))
            calls.push_back(call);
    }
    return calls;
}

}  // namespace clienttest
