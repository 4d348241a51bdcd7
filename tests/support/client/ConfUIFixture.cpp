/*
 * Gives conference window tests short ways to reach components, windows and recorded effects.
 * Components are looked up through the host by plug-in guid and id, and most window getters start
 * from a component's window and go down to a control by its id. The rest reads what the drivers
 * and the engine script recorded, or moves the clock and sizes windows. ShownOf and UserMessages
 * consume what they report, so a second look gives only what is new.
 */
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "win32/text.h"
#include "zoph/script.h"

#include <algorithm>

namespace confuitest {

namespace {

// For components of the conference window plug-in only; ConfLogic belongs to another plug-in and
// so does its own lookup.
template <class T>
T* OwnComponent(host::DashboardHost& host, int id)
{
    return host.Lookup<T>(TALVIK_CONF_UI_PLUGIN.guid, id);
}

// A lookup that found no component gives a null window instead of a crash.
template <class T>
HWND WindowOf(T* component)
{
    return component != nullptr ? component->GetComponentHWnd() : nullptr;
}

}  // namespace

IUICConfBasic* ConfUITest::Basic()
{
    return OwnComponent<IUICConfBasic>(Host(), UIC_CONF_BASIC_ID);
}

IUICCreateConf* ConfUITest::CreatePage()
{
    return OwnComponent<IUICCreateConf>(Host(), UIC_CREATE_CONF_ID);
}

IUICConfLog* ConfUITest::History()
{
    return OwnComponent<IUICConfLog>(Host(), UIC_CONF_LOG_ID);
}

IUICJoinConf* ConfUITest::Join()
{
    return OwnComponent<IUICJoinConf>(Host(), UIC_JOIN_CONF_ID);
}

IUIPConf* ConfUITest::ConfLogic()
{
    return Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID);
}

HWND ConfUITest::ConfHwnd()
{
    return WindowOf(Basic());
}

HWND ConfUITest::CreateHwnd()
{
    return WindowOf(CreatePage());
}

HWND ConfUITest::HistoryHwnd()
{
    return WindowOf(History());
}

HWND ConfUITest::JoinHwnd()
{
    return WindowOf(Join());
}

HWND ConfUITest::HistoryList()
{
    return ::GetDlgItem(HistoryHwnd(), IDC_LIST_CONFLOG_HISTORYLIST);
}

HWND ConfUITest::PageItem(int id)
{
    return ::GetDlgItem(CreateHwnd(), id);
}

HWND ConfUITest::MemberList()
{
    return PageItem(IDC_LIST_CREATECONF_MEMBER);
}

HWND ConfUITest::OptionFrame()
{
    // The frame is found by its dialog template, not through a component as the pages are.
    win32::WindowQuery query;
    query.templateId = IDD_CONFOPTIONBASIC_DIALOG;
    return Driver().Find(query);
}

HWND ConfUITest::OptionItem(int id)
{
    win32::WindowQuery query;
    query.templateId = IDD_CONFOPTION_DIALOG;
    return ::GetDlgItem(Driver().Find(query), id);
}

// A copy of the list at the time of the call; later changes need a new call.
std::vector<std::vector<std::wstring>> ConfUITest::Rows()
{
    std::vector<std::vector<std::wstring>> rows;
    for (const mfc::driver::RowState& row : mfc::driver::List(MemberList()).rows) {
        std::vector<std::wstring> cells;
        for (const mfc::driver::CellState& cell : row.cells)
            cells.push_back(cell.text);
        rows.push_back(cells);
    }
    return rows;
}

HWND ConfUITest::PanelHwnd()
{
    return ::GetDlgItem(ConfHwnd(), IDC_CONFBASIC_PANNEL);
}

skin::driver::PanelState ConfUITest::Panel()
{
    return skin::driver::Panel(PanelHwnd());
}

void ConfUITest::Seed(const std::string& lines)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    // A failed assertion leaves only this function: nothing is applied, but the calling test goes
    // on unless it checks for the failure itself.
    ASSERT_TRUE(zoph::script::ParseScript(lines, script, problems)) << problems.front();
    zoph::script::Apply(script);
}

std::wstring ConfUITest::Text(const std::string& key)
{
    return clienttest::LocaleText("en", L"TalvikConfUIPlugin", key);
}

std::vector<win32::ShownRecord> ConfUITest::ShownOf(win32::ShownKind kind)
{
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    std::vector<win32::ShownRecord> found;
    // Each kind has its own position, starting at 0, so looking at one kind does not use up the
    // records of another.
    size_t& seen = m_shownSeen[kind];
    for (size_t i = seen; i < shown.size(); ++i) {
        if (shown[i].kind == kind)
            found.push_back(shown[i]);
    }
    // The position counts records of all kinds: after a look at 5 records the next one starts at
    // index 5, whatever kinds those were.
    seen = shown.size();
    return found;
}

std::vector<win32::LoggedMessage> ConfUITest::UserMessages(HWND window)
{
    std::vector<win32::LoggedMessage> messages;
    for (const win32::LoggedMessage& message : Driver().Messages(window)) {
        if (message.message >= WM_USER)
            messages.push_back(message);
    }
    // Clears the whole log of this window, including the messages below WM_USER that were left out
    // above.
    Driver().ClearMessages(window);
    return messages;
}

bool ConfUITest::WaitFor(const std::function<bool()>& condition)
{
    // At most 600 steps of 100, so 60000 on the driver's clock. The condition is tested before
    // each step, so one that already holds moves no time.
    for (int step = 0; step < 600 && !condition(); ++step)
        Driver().Advance(100);
    // Asked once more after the loop, even on success, so the condition must give the same answer
    // when repeated.
    return condition();
}

std::vector<std::string> ConfUITest::ConfCalls(const std::vector<std::wstring>& methods)
{
    std::vector<std::string> calls;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        // The class is checked as well as the name, because a method of another engine object
        // could share it.
        const bool conference = call.objectClass == L"ZophCTCModule" || call.objectClass == L"ZophCTCSession" ||
                                call.objectClass == L"ZophCTCMember";
        if (!conference || std::find(methods.begin(), methods.end(), call.method) == methods.end())
            continue;
        std::wstring text = call.method + L"(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i == 0 ? L"" : L", ") + call.args[i];
        calls.push_back(win32::Utf8FromWide(text + L")"));
    }
    return calls;
}

void ConfUITest::ResizeClient(HWND window, int width, int height)
{
    // The frame's size is taken from the window as it is now: 816 wide with a client area of 800
    // means 16 of frame, so a request for 500 sets 516.
    const win32::WindowState state = Driver().State(window);
    const int frameWidth = (state.rect.right - state.rect.left) - (state.client.right - state.client.left);
    const int frameHeight = (state.rect.bottom - state.rect.top) - (state.client.bottom - state.client.top);
    ::SetWindowPos(window, nullptr, 0, 0, width + frameWidth, height + frameHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets the messages of the resize be handled before the test looks at the window.
    Driver().Pump();
}

Place PlaceOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // Only the corner is converted, as width and height do not depend on the origin: a window at
    // screen (130, 90) whose parent's client area starts at (100, 50) is at (30, 40).
    POINT origin{rect.left, rect.top};
    ::ScreenToClient(::GetParent(window), &origin);
    return {origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace confuitest
