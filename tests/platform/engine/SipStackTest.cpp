// The SIP stack: its state, registrations that follow the scripted reports
// one event at a time, the log without passwords, and the stack's owner.
#include "EngineHost.h"

#include "TestEnv.h"

#include "win32/clock.h"
#include "win32/text.h"
#include "win32/virtual_clock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zoph::script::Registration;
using zoph::script::RegReport;

// Drives the SIP stack through scripted reports and checks what a caller sees from outside:
// events, queried state, recorded calls and the log file. A test scripts what the account will
// report, calls AddReg and then pumps, because events are queued and reach a StackEvents receiver
// only later. The receiver questions the stack from inside its handler, so an entry pairs an event
// with the state at that very moment. The script is process-wide rather than tied to one stack
// object, so it is set before the call it governs. The last test follows the same queue-then-pump
// path for kick-outs.
constexpr LONG kServType = 3000;

// What each OnRegChange carried, and what the stack answered for the
// account while the event was being handled.
struct Seen {
    // Kept apart from stackState because a report can give the two different values:
    // RegReport{REGISTERING, REGISTERED} leaves the stack at REGISTERING while its event says
    // REGISTERED.
    ZOPH_SIP_REG_STATE eventState;
    ZOPH_SIP_REG_STATE stackState;
    LONG errorCode;

    // Memberwise equality lets a whole vector of entries be compared at once, which checks the
    // number and order of events as well as their content.
    bool operator==(const Seen&) const = default;
};

// Has to stay in the namespace of Seen: gtest finds it by argument-dependent lookup and would
// otherwise print raw bytes on a mismatch.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{event " << seen.eventState << ", stack " << seen.stackState << ", code " << seen.errorCode << "}";
}

class StackEvents : public com::EventReceiver {
public:
    // Hooks both events at once, so a receiver must exist before the pump that delivers them.
    // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used in
    // a constructor.
    explicit StackEvents(IZophSipStack* stack) : m_stack(stack)
    {
        EXPECT_EQ(Hook(stack, &IZophStackEvents::OnRegChange, this, &StackEvents::OnRegChange), S_OK);
        EXPECT_EQ(Hook(stack, &IZophStackEvents::OnNetStateChange, this, &StackEvents::OnNetStateChange), S_OK);
    }

    HRESULT OnRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState)
    {
        EXPECT_EQ(std::wstring(from), L"sip1001");
        EXPECT_EQ(std::wstring(proxy), L"10.0.0.5:5060");
        EXPECT_EQ(servType, kServType);
        // Asked here and not after the pump, when only the last state would be left: for
        // "registering, then refused" both entries would then read ERROR with 403.
        seen.push_back(Seen{regState, m_stack->GetRegState("sip1001", "10.0.0.5", 5060, kServType),
                            m_stack->GetRegErrorCode("sip1001", "10.0.0.5", 5060, kServType)});
        return S_OK;
    }
    HRESULT OnNetStateChange(VARIANT_BOOL isOk)
    {
        netStates.push_back(isOk);
        return S_OK;
    }

    std::vector<Seen> seen;
    std::vector<VARIANT_BOOL> netStates;

private:
    // A plain pointer that holds no reference. The fixture's own smart pointer keeps the stack
    // alive, and receivers are locals of a test body, gone before the fixture's members.
    IZophSipStack* m_stack;
};

class SipStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use sms and stack
        // without checking them for null.
        sms = host.Make<IZophSMS>(CLSID_ZophSMS);
        ASSERT_TRUE(sms);
        stack = sms->GetSipStack();
        ASSERT_TRUE(stack);
    }

    // User, address, port and service type must match those in RegState and in the handler, since
    // the four together name the registration. The password is the text the log test searches for.
    void AddReg() { stack->AddReg("sip1001", "10.0.0.5", 5060, kServType, "sip-secret"); }
    ZOPH_SIP_REG_STATE RegState() { return stack->GetRegState("sip1001", "10.0.0.5", 5060, kServType); }

    // Declared first so that it is destroyed last, after the smart pointers below have released
    // their objects.
    EngineHost host;
    IZophSMSPtr sms;
    IZophSipStackPtr stack;
};

}  // namespace

TEST_F(SipStack, ReportsMoveTheRegistrationOneEventAtATime)
{
    // A registration is its reports in order plus an error code. The code shows only with the
    // ERROR state: in the refused row it is 0 while registering and 403 afterwards.
    const struct {
        const char* name;
        Registration registration;
        std::vector<Seen> seen;
    } rows[] = {
        {"registering, then registered",
         {{RegReport{ZOPH_REG_STATE_REGISTERING}, RegReport{ZOPH_REG_STATE_REGISTERED}}, 0},
         {{ZOPH_REG_STATE_REGISTERING, ZOPH_REG_STATE_REGISTERING, 0},
          {ZOPH_REG_STATE_REGISTERED, ZOPH_REG_STATE_REGISTERED, 0}}},
        {"registering, then refused",
         {{RegReport{ZOPH_REG_STATE_REGISTERING}, RegReport{ZOPH_REG_STATE_ERROR}}, 403},
         {{ZOPH_REG_STATE_REGISTERING, ZOPH_REG_STATE_REGISTERING, 0},
          {ZOPH_REG_STATE_ERROR, ZOPH_REG_STATE_ERROR, 403}}},
        {"re-registered at once",
         {{RegReport{ZOPH_REG_STATE_RE_REGISTERED}}, 0},
         {{ZOPH_REG_STATE_RE_REGISTERED, ZOPH_REG_STATE_RE_REGISTERED, 0}}},
        {"the event says registered, the stack does not",
         {{RegReport{ZOPH_REG_STATE_REGISTERING, ZOPH_REG_STATE_REGISTERED}}, 0},
         {{ZOPH_REG_STATE_REGISTERED, ZOPH_REG_STATE_REGISTERING, 0}}},
        {"no reports", {{}, 0}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::SetRegistration(L"sip1001", row.registration);
        StackEvents events(stack);
        AddReg();
        // AddReg alone moves the account to REGISTERING, even in the row without reports and in
        // the one whose first report is RE_REGISTERED.
        EXPECT_EQ(RegState(), ZOPH_REG_STATE_REGISTERING);
        EXPECT_TRUE(events.seen.empty());  // nothing inside AddReg
        PumpAll();
        EXPECT_EQ(events.seen, row.seen);
        // Withdrawn so that the next row's AddReg starts from an account without a registration.
        stack->DelReg("sip1001", "10.0.0.5", 5060, kServType);
    }
}

TEST_F(SipStack, AnAccountWithoutRegistrationIsUnregisteredAndMayBeDeleted)
{
    // An unknown account is answered with a state and code 0, not with an error, so callers may
    // ask before they register and delete without asking first.
    EXPECT_EQ(RegState(), ZOPH_REG_STATE_UNREGISTERED);
    EXPECT_EQ(stack->GetRegErrorCode("sip1001", "10.0.0.5", 5060, kServType), 0);
    EXPECT_EQ(stack->DelReg("nobody", "10.0.0.5", 5060, kServType), S_OK);
}

TEST_F(SipStack, ReportsOfAWithdrawnRegistrationAreDropped)
{
    zoph::script::SetRegistration(L"sip1001", {{RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    StackEvents events(stack);
    AddReg();
    // The report is already scheduled but not yet delivered, so this checks that DelReg also
    // cancels what is waiting.
    stack->DelReg("sip1001", "10.0.0.5", 5060, kServType);
    PumpAll();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(RegState(), ZOPH_REG_STATE_UNREGISTERED);

    // A later AddReg of the same account does not take the earlier one's reports.
    AddReg();
    // The script holds one report, so two live registrations would raise two events. Exactly one
    // arrives, because the second call replaces the first.
    AddReg();
    PumpAll();
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(SipStack, ADelayedReportComesWhenTheClockHasPassedItsDelay)
{
    // Chosen before AddReg so that the delay is measured on the virtual clock and the test spends
    // no real second waiting.
    win32::UseVirtualClock();
    RegReport registered{ZOPH_REG_STATE_REGISTERED};
    registered.delayMs = 1000;
    zoph::script::SetRegistration(L"sip1001", {{RegReport{ZOPH_REG_STATE_REGISTERING}, registered}, 0});
    StackEvents events(stack);
    AddReg();
    // Delivers the report without a delay; the other stays behind although the queue has been
    // emptied.
    PumpAll();
    ASSERT_EQ(events.seen.size(), 1u);
    // No pump follows, as AdvanceClock itself delivers what falls due. At 999 ms nothing has come;
    // one more makes 1000 and the event is there.
    win32::AdvanceClock(999);
    EXPECT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(RegState(), ZOPH_REG_STATE_REGISTERING);
    win32::AdvanceClock(1);
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[1], (Seen{ZOPH_REG_STATE_REGISTERED, ZOPH_REG_STATE_REGISTERED, 0}));
    win32::AdvanceClock(5000);
    EXPECT_EQ(events.seen.size(), 2u);  // once

    // Withdrawn before it is due: never raised.
    AddReg();
    PumpAll();
    stack->DelReg("sip1001", "10.0.0.5", 5060, kServType);
    win32::AdvanceClock(2000);
    // Two events from the first registration and the undelayed one of the second make 3. The
    // delayed report is missing although 2000 ms is past its 1000.
    EXPECT_EQ(events.seen.size(), 3u);
}

TEST_F(SipStack, TheStackRunsStopsAndItsOwnerShutsItDown)
{
    EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_READY);
    stack->GetParams()->PutValue("Expires", _variant_t(300, VT_INT));
    stack->Start();
    EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_RUNNING);
    // Stop is not final: the same object goes from SHUTDOWN back to RUNNING on the next Start.
    stack->Stop();
    EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_SHUTDOWN);
    stack->Start();
    EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_RUNNING);

    zoph::script::SetRegistration(L"sip1001", {{RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    StackEvents events(stack);
    AddReg();
    // Called while a report is still waiting. Stopping the owner stops the stack, removes the
    // registration and drops the report, so the later pump brings nothing.
    sms->Stop();
    EXPECT_EQ(stack->GetState(), ZOPH_STACK_STATE_SHUTDOWN);
    EXPECT_EQ(RegState(), ZOPH_REG_STATE_UNREGISTERED);
    PumpAll();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(SipStack, ThereIsOneStackAndTheScriptMayGiveNone)
{
    IZophSMSPtr other = host.Make<IZophSMS>(CLSID_ZophSMS);
    // The interface pointers themselves are compared, so two owners must share one object, not
    // merely two equal stacks.
    EXPECT_EQ(other->GetSipStack(), stack);
    zoph::script::SetNoSipStack(true);
    // The switch also applies to an owner that has already handed out a stack, and the answer is a
    // null pointer instead of an exception.
    EXPECT_FALSE(other->GetSipStack());
}

TEST_F(SipStack, AScriptedAddRegErrorRaisesWithItsText)
{
    // The failure is chosen by class and method name. Its text travels with the exception, where
    // callers read it through Description.
    zoph::script::FailCall(L"ZophSipStack", L"AddReg", E_FAIL, L"no route to the SIP server");
    try {
        AddReg();
        ADD_FAILURE() << "AddReg did not raise";
    } catch (const _com_error& error) {
        EXPECT_EQ(std::wstring(error.Description()), L"no route to the SIP server");
    }
    // A raising AddReg leaves no half-made registration: the state is UNREGISTERED, not
    // REGISTERING.
    EXPECT_EQ(RegState(), ZOPH_REG_STATE_UNREGISTERED);
}

TEST_F(SipStack, TheLogHasTheStacksLinesAndNeverThePassword)
{
    const std::string log = host.Folder() + "sipstack_log.txt";
    // Started before Start and AddReg so that their lines are in the log.
    stack->StartLog(win32::WideFromUtf8(log).c_str());
    zoph::script::SetRegistration(L"sip1001", {{RegReport{ZOPH_REG_STATE_REGISTERED}}, 0});
    stack->Start();
    AddReg();
    PumpAll();
    stack->DelReg("sip1001", "10.0.0.5", 5060, kServType);

    // Read while the log is still in use, so the lines must have reached the file without the log
    // being ended.
    const std::string text = testenv::ReadFile(log);
    EXPECT_NE(text.find("AddReg user=sip1001 addr=10.0.0.5 port=5060 servType=3000"), std::string::npos) << text;
    EXPECT_NE(text.find("state=2"), std::string::npos) << text;
    EXPECT_NE(text.find("DelReg user=sip1001"), std::string::npos) << text;
    EXPECT_EQ(text.find("sip-secret"), std::string::npos) << text;
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_THROW(stack->StartLog((host.Folder() + "missing/folder/log.txt").c_str()), _com_error);
}

TEST_F(SipStack, TheLogIsOnlyEverAPlainFileOfItsOwnName)
{
    const std::string folder = host.Folder();
    // An ordinary open of a FIFO for writing waits for a reader, so the refusal has to come
    // without such an open or the test would hang.
    ASSERT_EQ(0, ::mkfifo((folder + "fifo.txt").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir((folder + "folder.txt").c_str(), 0700));
    ASSERT_EQ(0, ::symlink("/dev/null", (folder + "link.txt").c_str()));
    const std::pair<const char*, const wchar_t*> rows[] = {
        {"fifo.txt", L"(a FIFO)"}, {"folder.txt", L"(a folder)"}, {"link.txt", L"(a symbolic link)"}};
    for (const auto& [name, said] : rows) {
        SCOPED_TRACE(name);
        try {
            stack->StartLog(win32::WideFromUtf8(folder + name).c_str());
            ADD_FAILURE() << "a log was started";
        } catch (const _com_error& error) {
            // Only the part naming the kind of file is looked for, which leaves the rest of the
            // message free to change.
            const std::wstring description = static_cast<const wchar_t*>(error.Description());
            EXPECT_NE(std::wstring::npos, description.find(said)) << win32::Utf8FromWide(description);
        }
    }
}

TEST_F(SipStack, TheNetworksStateIsReported)
{
    StackEvents events(stack);
    zoph::script::ReportNetState(false);
    zoph::script::ReportNetState(true);
    // Both reports wait in the queue; the pump then delivers them in the order they were made.
    EXPECT_TRUE(events.netStates.empty());
    PumpAll();
    EXPECT_EQ(events.netStates, (std::vector<VARIANT_BOOL>{VARIANT_FALSE, VARIANT_TRUE}));
}

TEST_F(SipStack, TheStacksCallsAreRecordedWithItsParameters)
{
    stack->GetParams()->PutValue("ForceDeregister", _variant_t(1, VT_INT));
    // Clears the record after the parameter is put, so that AddReg is its single entry.
    zoph::script::ClearCalls();
    AddReg();
    const std::vector<zoph::script::Call> calls = zoph::script::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].objectClass, L"ZophSipStack");
    // Numbers are recorded as decimal text. Unlike the log, this record does hold the password.
    EXPECT_EQ(calls[0].args,
              (std::vector<std::wstring>{L"sip1001", L"10.0.0.5", L"5060", L"3000", L"sip-secret"}));
    // A parameter is recorded with its type before its value: VT_INT 1 becomes "int:1".
    EXPECT_EQ(calls[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{{L"ForceDeregister", L"int:1"}}));
}

TEST_F(SipStack, CallsCarryTheTimeOfTheLayersClock)
{
    win32::UseVirtualClock();
    zoph::script::ClearCalls();
    const int64_t start = win32::NowMs();
    stack->Start();
    // Under the virtual clock Sleep moves the time by exactly 100, which is why the check below
    // can ask for equality and not a range.
    Sleep(100);
    stack->Stop();
    const std::vector<zoph::script::Call> calls = zoph::script::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].atMs, start);
    EXPECT_EQ(calls[1].method, L"Stop");
    EXPECT_EQ(calls[1].atMs, start + 100);
}

TEST(Kick, EveryKickOutSourceRaisesOnKickOnItsThread)
{
    EngineHost host;
    class KickEvents : public com::EventReceiver {
    public:
        HRESULT OnKick()
        {
            ++kicks;
            return S_OK;
        }
        int kicks = 0;
    } first, second;
    IZophVCHPtr one = host.Make<IZophVCH>(CLSID_ZophVCH);
    IZophVCHPtr two = host.Make<IZophVCH>(CLSID_ZophVCH);
    first.Hook(one, &IZophVCHEvents::OnKick, &first, &KickEvents::OnKick);
    second.Hook(two, &IZophVCHEvents::OnKick, &second, &KickEvents::OnKick);
    // One call reaches both objects, but only through the queue: the counts are still 0 until the
    // pump.
    zoph::script::Kick();
    EXPECT_EQ(first.kicks + second.kicks, 0);
    PumpAll();
    EXPECT_EQ(first.kicks, 1);
    EXPECT_EQ(second.kicks, 1);

    // Disconnected before the object is released; the second kick then raises first to 2 and
    // leaves second at 1.
    second.UnhookAll(two);
    two = nullptr;  // gone: no longer a source
    zoph::script::Kick();
    PumpAll();
    EXPECT_EQ(first.kicks, 2);
    EXPECT_EQ(second.kicks, 1);
}
