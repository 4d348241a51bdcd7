#include "host/StepPlayer.h"

#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/commctrl.h"
#include "mfc/control_driver.h"
#include "skin/control_panel.h"
#include "skin/kit_driver.h"
#include "win32/crt.h"
#include "win32/menu.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"
#include "win32/messages.h"
#include "win32/modal.h"
#include "win32/text.h"
#include "win32/window.h"

#include <dlfcn.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace host {

namespace {

// The engine's entry that applies one line of its script now (ZophUC.so's
// ZophScriptLine); the engine writes why a line fails to standard error.
using ScriptLineFunction = bool (*)(const char* line);

bool ApplyEngineLine(const std::string& folder, const std::string& line)
{
    void* module = ::dlopen((folder + "/ZophUC.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return false;
    const auto apply = reinterpret_cast<ScriptLineFunction>(::dlsym(module, "ZophScriptLine"));
    const bool applied = apply != nullptr && apply(line.c_str());
    ::dlclose(module);
    return applied;
}

// A text key shown where its text should be.
bool ShowsTextKey(const std::wstring& text)
{
    return text.find(L"IDS_") != std::wstring::npos;
}

// Letters lost on the way to the screen: a replacement character, or the
// run of question marks a code page without them leaves.
bool ShowsLostLetters(const std::wstring& text)
{
    return text.find(L'\uFFFD') != std::wstring::npos || text.find(L"??") != std::wstring::npos;
}

// Every text a window shows: its own, and a list's headers and cells and
// a button panel's unit captions.
std::vector<std::wstring> ShownTexts(win32::UiDriver& driver, HWND hwnd)
{
    const win32::WindowState state = driver.State(hwnd);
    std::vector<std::wstring> texts{state.text};
    if (_wcsicmp(state.className.c_str(), WC_LISTVIEWW) == 0) {
        const mfc::driver::ListState list = mfc::driver::List(hwnd);
        for (const mfc::driver::ColumnState& column : list.columns)
            texts.push_back(column.text);
        for (const mfc::driver::RowState& row : list.rows) {
            for (const mfc::driver::CellState& cell : row.cells)
                texts.push_back(cell.text);
        }
    }
    for (const CSkinControlUnit& unit : skin::driver::Panel(hwnd).units) {
        texts.emplace_back(unit.strCaption.GetString());
        texts.emplace_back(unit.strTooltip.GetString());
    }
    return texts;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// How a step is printed: what is typed into a password box only as its
// length, so that no password reaches the output.
std::string Printed(const Step& step)
{
    if (step.kind != Step::Kind::Type)
        return step.line;
    HWND target = GetFocus();
    if (target == nullptr)
        target = GetActiveWindow();
    if (target == nullptr || SendMessageW(target, EM_GETPASSWORDCHAR, 0, 0) == 0)
        return step.line;
    return "type " + std::to_string(win32::WideFromUtf8(step.text).size()) + " characters into a password box";
}

}  // namespace

StepPlayer::StepPlayer(DashboardHost& host, win32::UiDriver& driver, std::vector<Step> steps, SaveFunction save,
                       std::FILE* out, int64_t boundMs)
    : m_host(host), m_driver(driver), m_steps(std::move(steps)), m_save(std::move(save)), m_out(out), m_boundMs(boundMs)
{
}

StepPlayer::Progress StepPlayer::Play(int64_t nowMs)
{
    if (!m_failure.empty())
        return Progress::Failed;
    if (m_playing)
        return Progress::Playing;
    m_playing = true;
    ReportDeliveries();
    if (m_next < m_steps.size())
        TakeNext(nowMs);
    m_playing = false;
    if (!m_failure.empty())
        return Progress::Failed;
    return m_next < m_steps.size() ? Progress::Playing : Progress::Done;
}

void StepPlayer::TakeNext(int64_t nowMs)
{
    const Step& step = m_steps[m_next];
    if (m_waitingSince < 0)
        m_waitingSince = nowMs;
    // Judged before the step: typing may move the focus.
    const std::string printed = Printed(step);
    const Outcome outcome = Take(step);
    if (outcome == Outcome::NotYet && nowMs - m_waitingSince > m_boundMs)
        Fail(step, "not reached in " + std::to_string(m_boundMs / 1000) + " s");
    if (outcome == Outcome::Taken)
        Count(printed);
}

void StepPlayer::Count(const std::string& printed)
{
    std::fprintf(m_out, "dashboard-host: step %zu/%zu: %s\n", m_next + 1, m_steps.size(), printed.c_str());
    ++m_next;
    m_waitingSince = -1;
    // What the step set going is told before the next step looks, and the
    // next step waits for the runtime to go idle again (and the screen to
    // show what this one did).
    ReportDeliveries();
}

StepPlayer::Outcome StepPlayer::Take(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::OpenLogin:
    case Kind::OpenJoin:
    case Kind::Activate:
    case Kind::Engine:
    case Kind::Logout:
    case Kind::Language:
    case Kind::Exit:
        return TakeHostStep(step);
    case Kind::Window:
    case Kind::Page:
        return TakeWindowStep(step);
    case Kind::Click:
    case Kind::RightClick:
    case Kind::RightClickRow:
    case Kind::Close:
    case Kind::Press:
        return TakeOpeningStep(step);
    case Kind::DoubleClick:
    case Kind::Type:
    case Kind::Unit:
    case Kind::Menu:
        return TakeInputStep(step);
    case Kind::WaitShown:
    case Kind::WaitHidden:
    case Kind::WaitRows:
    case Kind::WaitCell:
    case Kind::WaitText:
    case Kind::WaitNotified:
    case Kind::WaitModal:
        return TakeWaitStep(step);
    case Kind::Shot:
        return TakeShot(step);
    case Kind::Box:
        return TakeBox(step);
    }
    return Outcome::NotYet;
}

// A request to the host: a window opened, a plug-in activated, an engine line,
// a logout, a language or the exit.
StepPlayer::Outcome StepPlayer::TakeHostStep(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::OpenLogin:
        if (!m_host.OpenLoginWindow()) {
            Fail(step, "there is no login window to open, or the user is logged in");
            return Outcome::Failed;
        }
        return Outcome::Taken;
    case Kind::OpenJoin:
        if (!m_host.OpenJoinWindow()) {
            Fail(step, "there is no join dialog to open");
            return Outcome::Failed;
        }
        return Outcome::Taken;
    case Kind::Activate:
        if (!m_host.Activate(step.text).activated) {
            Fail(step, "there is no window plug-in " + step.text);
            return Outcome::Failed;
        }
        return Outcome::Taken;
    case Kind::Engine:
        if (!ApplyEngineLine(m_host.Options().folder, step.text)) {
            Fail(step, "the engine did not apply the line");
            return Outcome::Failed;
        }
        return Outcome::Taken;
    case Kind::Logout: {
        if (!m_host.Logout()) {
            Fail(step, "there is no login logic, or it did not log out");
            return Outcome::Failed;
        }
        return Outcome::Taken;
    }
    case Kind::Language:
        if (!m_host.SetLanguage(step.text)) {
            Fail(step, "there is no locale table " + step.text);
            return Outcome::Failed;
        }
        return Outcome::Taken;
    case Kind::Exit:
        // Posted: the exit request may ask the person first, in a loop of
        // its own, which the next steps answer.
        if (!m_host.PostExitRequest()) {
            Fail(step, "the exit request could not be posted");
            return Outcome::Failed;
        }
        return Outcome::Taken;
    default:
        break;
    }
    return Outcome::NotYet;
}

// The window or page the next steps work in.
StepPlayer::Outcome StepPlayer::TakeWindowStep(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::Window: {
        win32::WindowQuery query;
        query.parent = nullptr;
        query.templateId = step.number;
        query.visibleOnly = true;
        m_window = m_driver.Find(query);
        return m_window != nullptr ? Outcome::Taken : Outcome::NotYet;
    }
    case Kind::Page: {
        win32::WindowQuery query;
        query.templateId = step.number;
        query.visibleOnly = true;
        for (HWND page : m_driver.FindAll(query)) {
            if (GetParent(page) != nullptr) {
                m_window = page;
                return Outcome::Taken;
            }
        }
        return Outcome::NotYet;
    }
    default:
        break;
    }
    return Outcome::NotYet;
}

// An act that may open a modal loop (a dialog, a box, a menu), which plays
// on from the next step until it ends and the act returns: counted as
// taken before it acts.
StepPlayer::Outcome StepPlayer::TakeOpeningStep(const Step& step)
{
    using Kind = Step::Kind;
    const HWND control = step.kind == Kind::Close ? m_window : Control(step.number);
    const bool ready = step.kind == Kind::Press ? control != nullptr && m_driver.State(control).enabled
                                                : Clickable(control);
    if (!ready)
        return Outcome::NotYet;
    Count(step.line);
    m_playing = false;
    bool acted = true;
    switch (step.kind) {
    case Kind::Click:
        acted = m_driver.Click(control);
        break;
    case Kind::RightClick:
        acted = m_driver.RightClick(control);
        break;
    case Kind::RightClickRow:
        acted = mfc::driver::RightClickRow(m_driver, control, step.count);
        break;
    case Kind::Close:
        m_driver.Close(control);
        break;
    default:
        // To the control's own dialog, which may be a panel of the window;
        // for a button the window keeps hidden too.
        PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(step.number, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
        m_driver.Pump();
        break;
    }
    m_playing = true;
    if (!acted) {
        --m_next;
        Fail(step, "the click did not reach the control");
        return Outcome::Failed;
    }
    return Outcome::Counted;
}

// What a person does with the mouse and keys that opens no loop.
StepPlayer::Outcome StepPlayer::TakeInputStep(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::DoubleClick: {
        const HWND list = Control(step.number);
        return Clickable(list) && mfc::driver::DoubleClickRow(m_driver, list, step.count) ? Outcome::Taken
                                                                                        : Outcome::NotYet;
    }
    case Kind::Type:
        m_driver.Type(win32::WideFromUtf8(step.text));
        return Outcome::Taken;
    case Kind::Unit: {
        const HWND panel = Control(step.number);
        if (panel == nullptr || !m_driver.State(panel).effectivelyVisible)
            return Outcome::NotYet;
        return skin::driver::ClickUnit(m_driver, panel, step.count) ? Outcome::Taken : Outcome::NotYet;
    }
    case Kind::Menu:
        return TakeMenu(step);
    default:
        break;
    }
    return Outcome::NotYet;
}

// An item of the pop-up menu shown, once one shows.
StepPlayer::Outcome StepPlayer::TakeMenu(const Step& step)
{
    const win32::ModalFrame* frame = win32::CurrentModalFrame();
    if (frame == nullptr || frame->kind != win32::ModalKind::Menu)
        return Outcome::NotYet;
    std::vector<win32::ShownMenuItem> items;
    for (const win32::ShownMenuItem& item : win32::DescribeMenu(win32::TrackedMenu(frame->window))) {
        if (item.level == 0)
            items.push_back(item);
    }
    if (step.number >= static_cast<int>(items.size()) || items[static_cast<size_t>(step.number)].separator ||
        items[static_cast<size_t>(step.number)].grey) {
        Fail(step, "the menu has no item there to choose");
        return Outcome::Failed;
    }
    win32::ChooseMenuCommand(items[static_cast<size_t>(step.number)].id);
    return Outcome::Taken;
}

// A wait for what the window or the host shows.
StepPlayer::Outcome StepPlayer::TakeWaitStep(const Step& step)
{
    using Kind = Step::Kind;
    switch (step.kind) {
    case Kind::WaitShown: {
        const HWND control = Control(step.number);
        return control != nullptr && m_driver.State(control).effectivelyVisible ? Outcome::Taken : Outcome::NotYet;
    }
    case Kind::WaitHidden:
        return m_window == nullptr || !IsWindow(m_window) || !m_driver.State(m_window).visible ? Outcome::Taken
                                                                                              : Outcome::NotYet;
    case Kind::WaitRows: {
        const HWND list = Control(step.number);
        return list != nullptr && static_cast<int>(mfc::driver::List(list).rows.size()) == step.count
                   ? Outcome::Taken
                   : Outcome::NotYet;
    }
    case Kind::WaitCell: {
        const HWND list = Control(step.number);
        if (list == nullptr)
            return Outcome::NotYet;
        const mfc::driver::ListState state = mfc::driver::List(list);
        if (step.count >= static_cast<int>(state.rows.size()) ||
            step.column >= static_cast<int>(state.rows[static_cast<size_t>(step.count)].cells.size()))
            return Outcome::NotYet;
        const std::wstring& shown = state.rows[static_cast<size_t>(step.count)].cells[static_cast<size_t>(step.column)].text;
        return ShowsKeyText(step, shown) ? Outcome::Taken : Outcome::NotYet;
    }
    case Kind::WaitText: {
        const HWND control = Control(step.number);
        return control != nullptr && m_driver.State(control).effectivelyVisible &&
                       ShowsKeyText(step, m_driver.State(control).text)
                   ? Outcome::Taken
                   : Outcome::NotYet;
    }
    case Kind::WaitNotified: {
        int delivered = 0;
        for (const Delivery& delivery : m_host.Notifications().Deliveries())
            delivered += delivery.code == step.number ? 1 : 0;
        return delivered >= step.count ? Outcome::Taken : Outcome::NotYet;
    }
    case Kind::WaitModal:
        return win32::CurrentModalFrame() != nullptr ? Outcome::Taken : Outcome::NotYet;
    default:
        break;
    }
    return Outcome::NotYet;
}

// A message box's button pressed, once a box with that button shows; of
// two boxes, the one on top, shown last.
StepPlayer::Outcome StepPlayer::TakeBox(const Step& step)
{
    const std::vector<win32::ShownRecord> shown = m_driver.Shown();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const win32::ShownRecord& record = *it;
        win32::MessageBoxState box;
        if (record.kind != win32::ShownKind::Box || record.ended || record.window == nullptr ||
            !win32::DescribeMessageBox(record.window, box) || !m_driver.State(record.window).effectivelyVisible)
            continue;
        if (std::find(box.buttons.begin(), box.buttons.end(), step.number) == box.buttons.end())
            continue;
        if (box.text.empty() || box.caption.empty()) {
            Fail(step, "the message box has no caption or no text");
            return Outcome::Failed;
        }
        // The box's buttons are drawn by whoever shows it; a press is
        // the command they send.
        PostMessageW(record.window, WM_COMMAND, MAKEWPARAM(step.number, BN_CLICKED), 0);
        return Outcome::Taken;
    }
    return Outcome::NotYet;
}

StepPlayer::Outcome StepPlayer::TakeShot(const Step& step)
{
    if (m_window == nullptr || !m_driver.State(m_window).effectivelyVisible)
        return Outcome::NotYet;
    // A page's picture is its window's.
    const HWND top = GetAncestor(m_window, GA_ROOT);
    std::vector<HWND> shown{top};
    std::vector<HWND> children;
    EnumChildWindows(top, &CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        if (m_driver.State(child).effectivelyVisible)
            shown.push_back(child);
    }
    for (HWND hwnd : shown) {
        for (const std::wstring& text : ShownTexts(m_driver, hwnd)) {
            if (ShowsTextKey(text)) {
                Fail(step, "the window shows a text key: " + win32::Utf8FromWide(text));
                return Outcome::Failed;
            }
            if (ShowsLostLetters(text)) {
                Fail(step, "the window shows lost letters: " + win32::Utf8FromWide(text));
                return Outcome::Failed;
            }
        }
    }
    for (int id : step.controls) {
        const HWND control = Control(id);
        if (control == nullptr || !m_driver.State(control).effectivelyVisible || m_driver.State(control).text.empty()) {
            Fail(step, "control " + std::to_string(id) + " shows no text");
            return Outcome::Failed;
        }
    }
    const std::string wrong = m_save ? m_save(top, step.text) : "the picture could not be saved";
    if (!wrong.empty()) {
        Fail(step, wrong);
        return Outcome::Failed;
    }
    return Outcome::Taken;
}

bool StepPlayer::ShowsKeyText(const Step& step, const std::wstring& shown)
{
    const std::wstring key = win32::WideFromUtf8(step.text);
    const std::wstring section = win32::WideFromUtf8(step.section);
    const wchar_t* expected = m_host.Locale().GetString(key.c_str(), section.c_str(), 0);
    return expected != nullptr && *expected != L'\0' && shown == expected;
}

HWND StepPlayer::Control(int id) const
{
    if (m_window == nullptr)
        return nullptr;
    if (const HWND child = GetDlgItem(m_window, id))
        return child;
    // A control of a child dialog (a panel of the window) is found too.
    std::vector<HWND> descendants;
    EnumChildWindows(m_window, &CollectChild, reinterpret_cast<LPARAM>(&descendants));
    for (HWND descendant : descendants) {
        if (GetDlgCtrlID(descendant) == id)
            return descendant;
    }
    return nullptr;
}

bool StepPlayer::Clickable(HWND control) const
{
    // Its parents too: a window disabled under a modal loop takes no click.
    return control != nullptr && m_driver.State(control).effectivelyVisible && m_driver.CanClick(control);
}

void StepPlayer::ReportDeliveries()
{
    const std::vector<Delivery> deliveries = m_host.Notifications().Deliveries();
    for (; m_deliveriesReported < deliveries.size(); ++m_deliveriesReported) {
        const Delivery& delivery = deliveries[m_deliveriesReported];
        std::fprintf(m_out, "dashboard-host: notification %d to %s\n", delivery.code, delivery.plugin.c_str());
    }
    std::fflush(m_out);
}

void StepPlayer::Fail(const Step& step, const std::string& why)
{
    m_failure = "line " + std::to_string(step.lineNumber) + " (" + step.line + "): " + why;
    std::fprintf(m_out, "dashboard-host: step %zu/%zu failed: %s\n", m_next + 1, m_steps.size(), m_failure.c_str());
    std::fflush(m_out);
}

}  // namespace host
