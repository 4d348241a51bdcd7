// The client under load, on the virtual clock: a thousand incoming calls in
// a row, answered and hung up, refused and missed in turn, through the call
// window's pop-ups; and a conference of a hundred members started from the
// conference window, the members joining, muted and put out one by one
// through the member menu. After each step the UI queue has drained;
// nothing is handled twice or lost; the windows and the host's references
// are back where they were; memory stays flat; and from the point where the
// host program would be the engine keeps no record of its calls, as the
// program never asks for one.
#include "ClientFixture.h"
#include "ConfUIFixture.h"

#include "CallPopUps.h"
#include "CallUIResource.h"
#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "win32/message_box.h"

#include "talvik/public/IUIPCall.h"
#include "win32/text.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace e2e;

namespace {

// The pop-up's answer buttons.
constexpr int kAcceptButton = 3020;
constexpr int kRefuseButton = 3120;

constexpr int kCalls = 1000;

// Under a sanitizer the process's memory is the sanitizer's as much as the
// client's: its shadow and its history of every access grow with the run.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsTheClients = false;
#else
constexpr bool kMemoryIsTheClients = true;
#endif

enum class Fate { Answered, Refused, Missed };

// The resident size of this process, in bytes.
long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * ::sysconf(_SC_PAGESIZE);
}

// How many top-level windows there are.
size_t TopWindows(win32::UiDriver& driver)
{
    win32::WindowQuery query;
    query.parent = nullptr;
    return driver.FindAll(query).size();
}

class Load : public ClientTest
{
protected:
    // One line of the engine's script acting at once; whether it found
    // something to act on. Then the clock on, everything handled.
    bool Engine(const std::string& line)
    {
        std::string problem;
        const bool acted = zoph::script::ApplyLine(line, problem);
        Driver().Advance(500);
        return acted;
    }

    std::vector<HWND> PopUps() { return CallPopUps(Driver()); }

    size_t Windows() { return TopWindows(Driver()); }

    // One call from `caller`, met as its fate says; false, with the
    // failure recorded, when the call went otherwise.
    bool OneCall(const std::string& caller, Fate fate)
    {
        EXPECT_TRUE(Engine("incoming " + caller + " audio"));
        const std::vector<HWND> shown = PopUps();
        EXPECT_EQ(1u, shown.size()) << "pop-ups for " << caller;
        if (shown.size() != 1)
            return false;
        switch (fate) {
        case Fate::Answered:
            EXPECT_TRUE(Driver().Click(::GetDlgItem(shown[0], kAcceptButton)));
            Driver().Advance(500);
            // Answered: the far end finds a call to hang up.
            EXPECT_TRUE(Engine("remote " + caller + " hangup")) << caller << " was not answered";
            break;
        case Fate::Refused:
            EXPECT_TRUE(Driver().Click(::GetDlgItem(shown[0], kRefuseButton)));
            Driver().Advance(500);
            // Refused: nothing is left ringing for the caller to give up.
            EXPECT_FALSE(Engine("remote " + caller + " cancel")) << caller << " was not refused";
            break;
        case Fate::Missed:
            EXPECT_TRUE(Engine("remote " + caller + " cancel")) << caller << " did not ring";
            break;
        }
        EXPECT_TRUE(PopUps().empty()) << "a pop-up stays after " << caller;
        // The queue has drained: nothing is left to handle.
        EXPECT_EQ(0, Driver().Pump());
        return !::testing::Test::HasFailure();
    }

    // The engine's record of one method of the call sessions.
    size_t Recorded(const wchar_t* method) { return EngineCalls(L"ZophCallSession", method).size(); }
};

}  // namespace

TEST_F(Load, AThousandIncomingCallsInARowAreEachMetOnceAndLeaveNothingBehind)
{
    StartLoggedIn();
    Driver().Advance(1000);
    ASSERT_EQ(0, Driver().Pump());
    const size_t windows = Windows();
    const int references = Host().OutstandingReferences();
    zoph::script::ClearCalls();

    int answered = 0;
    int refused = 0;
    long residentAfter100 = 0;
    for (int call = 1; call <= kCalls; ++call) {
        const Fate fate = static_cast<Fate>(call % 3);
        const std::string caller = "1380000" + std::to_string(1000 + call);
        ASSERT_TRUE(OneCall(caller, fate)) << "call " << call;
        answered += fate == Fate::Answered ? 1 : 0;
        refused += fate == Fate::Refused ? 1 : 0;
        ASSERT_EQ(windows, Windows()) << "after call " << call;
        ASSERT_EQ(references, Host().OutstandingReferences()) << "after call " << call;
        if (call == 100) {
            // Each answer and refusal reached the engine once.
            EXPECT_EQ(static_cast<size_t>(answered), Recorded(L"Answer"));
            EXPECT_EQ(static_cast<size_t>(refused), Recorded(L"Reject"));
            // From here on the engine keeps no record, as in the host
            // program, which never asks for one.
            zoph::script::RecordCalls(false);
            zoph::script::ClearCalls();
            residentAfter100 = ResidentBytes();
        }
    }
    EXPECT_TRUE(zoph::script::Calls().empty()) << "the engine kept a record nobody asked for";
    const long residentAfter1000 = ResidentBytes();
    // The call records hold each call once, in its list: a refused call
    // is one the user missed.
    Stop();
    const std::string records = Path(std::string("userdata/") + kAccount + "-CallRecord.db");
    EXPECT_EQ(static_cast<size_t>(answered),
              clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_RECEIVED).size());
    EXPECT_EQ(static_cast<size_t>(kCalls - answered),
              clienttest::CallRecordNumbers(records, kAccount, ZOPH_CALL_LOG_MISSED).size());
    ASSERT_GT(residentAfter100, 0);
    if (kMemoryIsTheClients) {
        EXPECT_LE(residentAfter1000 - residentAfter100, 2L * 1024 * 1024)
            << "memory grew from " << residentAfter100 << " to " << residentAfter1000 << " bytes";
    }
}

namespace {

constexpr int kMembers = 100;

class ConferenceLoad : public confuitest::ConfUITest
{
protected:
    static std::string Member(int index) { return std::to_string(8000 + index); }

    // The member menu's command on one row, chosen as the user chooses it.
    void Choose(int row, int command)
    {
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        LVITEMW item{};
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
        ::SendMessageW(MemberList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        ::SendMessageW(MemberList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        Driver().Answer(win32::ModalKind::Menu, command);
        ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), row));
        Driver().Advance(100);
        ASSERT_EQ(0u, Driver().AnswersLeft()) << "no menu over row " << row;
    }

    // How many member rows show this state.
    size_t RowsIn(const std::string& state)
    {
        const std::wstring text = Text("IDS_CONF_CREATE_LISTCONTROL_" + state);
        const auto rows = Rows();
        return static_cast<size_t>(
            std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row[2] == text; }));
    }

    size_t Recorded(const wchar_t* method) { return ConfCalls({method}).size(); }
};

}  // namespace

TEST_F(ConferenceLoad, AHundredMembersJoinChangeStateAndLeaveEachOnce)
{
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn();
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    Driver().Advance(1000);
    ASSERT_EQ(0, Driver().Pump());
    const size_t windows = TopWindows(Driver());
    const int references = Host().OutstandingReferences();

    // The members answer one after another, 50 ms apart.
    std::string script;
    for (int index = 1; index <= kMembers; ++index)
        script += "conf-member " + Member(index) + " answer after " + std::to_string(50 * index) + "\n";
    Seed(script);
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_TOPIC), L"Load"));
    // Typed five at a time, as many as the field takes.
    for (int first = 1; first <= kMembers; first += 5) {
        std::wstring numbers;
        for (int index = first; index < first + 5; ++index)
            numbers += (numbers.empty() ? L"" : L",") + win32::WideFromUtf8(Member(index));
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), numbers));
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
        ASSERT_EQ(0, Driver().Pump());
    }
    ASSERT_EQ(static_cast<size_t>(kMembers), RowsIn("READY"));

    // Started: each member invited once, and each meets once.
    zoph::script::ClearCalls();
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START)));
    ASSERT_TRUE(WaitFor([&] { return RowsIn("ADD_MEETING") == static_cast<size_t>(kMembers) + 1; }))
        << RowsIn("ADD_MEETING") << " of " << kMembers + 1 << " met";
    ASSERT_EQ(0, Driver().Pump());
    EXPECT_EQ(static_cast<size_t>(kMembers) + 1, Rows().size());
    EXPECT_EQ(1u, Recorded(L"CreateSession"));
    EXPECT_EQ(static_cast<size_t>(kMembers) + 1, Recorded(L"AddMember"));  // the chairman last

    // Each member muted through its menu, once.
    for (int row = 1; row <= kMembers; ++row) {
        Choose(row, ID_MENU_CREATECONF_FORBIDSPEAK);
        ASSERT_EQ(0, Driver().Pump()) << "row " << row;
    }
    EXPECT_EQ(std::vector<std::string>(kMembers, "put_CanSpeak(0)"), ConfCalls({L"put_CanSpeak"}));

    // From here on the engine keeps no record, as in the host program,
    // which never asks for one: each member put out, its row following.
    zoph::script::RecordCalls(false);
    zoph::script::ClearCalls();
    for (int row = 1; row <= kMembers; ++row) {
        Choose(row, ID_MENU_CREATECONF_KICKOUT);
        ASSERT_EQ(0, Driver().Pump()) << "row " << row;
    }
    ASSERT_TRUE(WaitFor([&] { return RowsIn("ADD_LEAVED") == static_cast<size_t>(kMembers); }))
        << RowsIn("ADD_LEAVED") << " of " << kMembers << " left";
    EXPECT_EQ(1u, RowsIn("ADD_MEETING"));  // the chairman

    // Stopped: the page is empty again and nothing is left behind.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_STOP)));
    ASSERT_TRUE(WaitFor([&] { return Rows().empty(); }));
    Driver().Advance(1000);
    EXPECT_EQ(0, Driver().Pump());
    EXPECT_TRUE(Driver().State(PageItem(IDC_BUTTON_CREATECONF_START)).visible);
    EXPECT_EQ(windows, TopWindows(Driver()));
    EXPECT_EQ(references, Host().OutstandingReferences());
    EXPECT_TRUE(zoph::script::Calls().empty()) << "the engine kept a record nobody asked for";
    Stop();
    // The conference is kept once.
    EXPECT_EQ((std::vector<std::string>{"Load"}),
              clienttest::ConfRecordSubjects(Path(std::string("userdata/") + kAccount + "-ConfLog.db"), kAccount));
}
