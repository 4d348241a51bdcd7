// The call module and its sessions: what the far end (the script) and the
// user's steps make of a call, event by event, each raised after the call
// that caused it returned; the collections that the call logic walks; the
// steps a call's state refuses.
#include "EngineHost.h"

#include "win32/text.h"
#include "win32/virtual_clock.h"
#include "zoph/module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

namespace {

using zoph::script::PeerAct;
using zoph::script::PeerStep;
using zoph::script::RemoteAct;

// One list of names drives both hooking and unhooking, so the two cannot cover different events. A
// name added here also needs a method of that name in CallEvents, with the parameters that the
// member of IZophCallEvents has.
#define ZOPH_CALL_EVENTS(X)                                                                                           \
    X(OnInitMedia)                                                                                                    \
    X(OnStateChange) X(OnMediaChange) X(OnBegin) X(OnEnd) X(OnClose) X(OnHold) X(OnResume) X(OnProcessing)           \
        X(OnRingBack) X(OnAnswer) X(OnNoAnswer) X(OnFail) X(OnNew) X(OnCancel) X(OnAddVideo) X(OnRemoveVideo)         \
            X(OnTransferDND) X(OnTransferSuccess) X(OnTransferFail) X(OnToConfResult)

// Receives a module's call events as the call logic does, and writes each
// as "<session> <event> <state the session is in>[ <more>]".
class CallEvents : public com::EventReceiver {
public:
    // The module is kept as a plain pointer without a reference of its own. Whoever makes a
    // receiver keeps the module alive until Unhook has run.
    explicit CallEvents(IZophCallModule* module) : m_module(module)
    {
#define ZOPH_HOOK(name) EXPECT_EQ(Hook(module, &IZophCallEvents::name, this, &CallEvents::name), S_OK);
        ZOPH_CALL_EVENTS(ZOPH_HOOK)
#undef ZOPH_HOOK
    }
    // The class has no destructor that unhooks, so the owner must call this while the module still
    // lives, as the destructor of Calls does.
    void Unhook()
    {
// The base class is named in full because this class's own Unhook, which takes no arguments, hides
// the inherited one.
#define ZOPH_UNHOOK(name) com::EventReceiver::Unhook(m_module, &IZophCallEvents::name, this, &CallEvents::name);
        ZOPH_CALL_EVENTS(ZOPH_UNHOOK)
#undef ZOPH_UNHOOK
    }

    HRESULT OnInitMedia(IDispatch* session, IDispatch* params) { return Note("InitMedia", session, TypeOf(params)); }
    HRESULT OnStateChange(IDispatch* session) { return Note("StateChange", session); }
    HRESULT OnMediaChange(IDispatch* session, IDispatch* params)
    {
        return Note("MediaChange", session, TypeOf(params));
    }
    HRESULT OnBegin(IDispatch* session) { return Note("Begin", session); }
    // A VARIANT_BOOL holds -1 for true, so the flag is compared with VARIANT_FALSE and not with 1.
    // A hang-up by the user gives "1 End 14 here", one by the far end "1 End 17 remote".
    HRESULT OnEnd(IDispatch* session, VARIANT_BOOL byRemote)
    {
        return Note("End", session, byRemote != VARIANT_FALSE ? "remote" : "here");
    }
    HRESULT OnClose(IDispatch* session) { return Note("Close", session); }
    HRESULT OnHold(IDispatch* session) { return Note("Hold", session); }
    HRESULT OnResume(IDispatch* session) { return Note("Resume", session); }
    HRESULT OnProcessing(IDispatch* session) { return Note("Processing", session); }
    HRESULT OnRingBack(IDispatch* session) { return Note("RingBack", session); }
    HRESULT OnAnswer(IDispatch* session) { return Note("Answer", session); }
    HRESULT OnNoAnswer(IDispatch* session) { return Note("NoAnswer", session); }
    HRESULT OnFail(IDispatch* session) { return Note("Fail", session); }
    HRESULT OnNew(IDispatch* session, IDispatch* params) { return Note("New", session, TypeOf(params)); }
    HRESULT OnCancel(IDispatch* session) { return Note("Cancel", session); }
    HRESULT OnAddVideo(IDispatch* session) { return Note("AddVideo", session); }
    HRESULT OnRemoveVideo(IDispatch* session) { return Note("RemoveVideo", session); }
    HRESULT OnTransferDND(IDispatch* session) { return Note("TransferDND", session); }
    // The event has no parameter for the kind of transfer, so it is asked of the session while the
    // event is handled. OnTransferFail does the same with the error.
    HRESULT OnTransferSuccess(IDispatch* session)
    {
        IZophCallSessionPtr call(session);
        return Note("TransferSuccess", session, "type=" + std::to_string(call->GetTransferType()));
    }
    HRESULT OnTransferFail(IDispatch* session)
    {
        IZophCallSessionPtr call(session);
        return Note("TransferFail", session, "error=" + std::to_string(call->GetTransferError()));
    }
    // This event brings a call id and a code but no session, so it cannot go through Note and
    // repeats its checks here. The last number on its line is the code and not a state: "1
    // ToConfResult 0".
    HRESULT OnToConfResult(LONG callId, LONG stateCode)
    {
        EXPECT_FALSE(insideCall);
        seen.push_back(std::to_string(callId) + " ToConfResult " + std::to_string(stateCode));
        threads.push_back(std::this_thread::get_id());
        return S_OK;
    }

    // Note and OnToConfResult add to both vectors together, one entry per event. Calls::Seen
    // empties this one alone, so the thread ids pile up over a whole test and can be checked once
    // at its end.
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    bool insideCall = false;  // set by the test around the calls it makes

private:
    // Parameters that are not a data set fail the test and still give a text, "no set", so the
    // list of events shows where it happened.
    static std::string TypeOf(IDispatch* params)
    {
        IZophDataSetPtr set(params);
        EXPECT_TRUE(set);
        return set ? "type=" + std::to_string(static_cast<LONG>(set->GetValue("CallType"))) : "no set";
    }
    // The state is read when the event is delivered, not when its cause ran. A line can therefore
    // show a state whose own StateChange comes later, as "1 TransferSuccess 14 type=1" does before
    // "1 StateChange 14".
    HRESULT Note(const char* event, IDispatch* session, const std::string& more = "")
    {
        // An event that comes while the causing call is still on the stack fails here, under the
        // name of the event.
        EXPECT_FALSE(insideCall) << event;
        IZophCallSessionPtr call(session);
        EXPECT_TRUE(call) << event;
        if (!call)
            return E_NOINTERFACE;
        std::string line = std::to_string(call->GetID()) + " " + event + " " + std::to_string(call->GetState());
        seen.push_back(more.empty() ? line : line + " " + more);
        threads.push_back(std::this_thread::get_id());
        return S_OK;
    }

    IZophCallModule* m_module;
};

// A started call module with a receiver of its events.
class Calls {
public:
    // `script`: lines of the engine's script in force from the start.
    explicit Calls(const std::string& script = "")
        : module(host.Make<IZophCallModule>(CLSID_ZophCallModule)), events(module)
    {
        // The line is applied when the events are already hooked but the module has not started. A
        // line such as "ring 1009 after 2000 video" is thus in place when Start runs.
        std::string problem;
        if (!script.empty())
            EXPECT_TRUE(zoph::script::ApplyLine(script, problem)) << problem;
        IZophAttrListPtr params = host.Make<IZophAttrList>(CLSID_ZophAttrList);
        params->PutValue("AccountNumber", "13800000001");
        module->PutParams(params);
        // The module gets back the stack it hands out itself.
        // TheModuleRunsOnceStartedUnlessTheScriptSaysOtherwise starts a module without this step
        // and without parameters, so Start depends on neither.
        module->PutSipStack(module->GetSipStack());
        module->Start();
    }
    // The body of a destructor runs before the members are destroyed, so the receiver is unhooked
    // while both it and the module are alive.
    ~Calls() { events.Unhook(); }

    // A step of the user, its events counted only once it returned.
    template <typename Step>
    void Cause(Step&& step)
    {
        // While the flag is up, an arriving event fails the test. Steps that are expected to fail
        // go through Raised instead, because an exception thrown here would skip the line that
        // lowers the flag.
        events.insideCall = true;
        step();
        events.insideCall = false;
    }
    // The session comes back with the events of the call still waiting. They arrive when the test
    // pumps, through PumpAll or Seen.
    IZophCallSessionPtr Dial(const char* number, LONG type = ZOPH_MAKE_CALL_AUDIO)
    {
        IZophCallSessionPtr session;
        Cause([&] { session = module->MakeCall(number, type); });
        return session;
    }
    IZophCallSessionPtr Arrive(const char* number, const char* type = "audio")
    {
        std::string problem;
        Cause([&] { EXPECT_TRUE(zoph::script::ApplyLine(std::string("incoming ") + number + " " + type, problem)) << problem; });
        IZophCallSessionsPtr all = module->GetSessions();
        // The newest call is the last item of GetSessions, which keeps ended calls too: after one
        // earlier call the count is 2 and the new call sits at index 1. GetCallSessions would not
        // do, since ended calls leave it.
        return all->GetItem(all->GetCount() - 1);
    }
    void Remote(const char* number, RemoteAct act)
    {
        // The call is picked by its number, and the test fails when the script finds no call to
        // act on, so the call has to be placed or to arrive first.
        Cause([&] { EXPECT_TRUE(zoph::script::Remote(win32::WideFromUtf8(number), act)); });
    }
    // The events that come, from here on.
    std::vector<std::string> Seen()
    {
        // Events wait until the thread pumps, so without this the list would miss those of the
        // last step. The swap leaves the receiver's list empty, and the next Seen returns just
        // what came since.
        PumpAll();
        std::vector<std::string> seen;
        seen.swap(events.seen);
        return seen;
    }

    // The order of these three members matters. The module is made by the host and the receiver
    // hooks the module, so they are built in this order and destroyed in the reverse one.
    EngineHost host;
    IZophCallModulePtr module;
    CallEvents events;
};

// The parameter type turns nested braces into steps: {PeerAct::Answer, 1, 3000} becomes a PeerStep
// with an act, a call type and a delay in milliseconds.
std::vector<PeerStep> Peer(std::initializer_list<PeerStep> steps)
{
    return steps;
}

// The failure a step raises: its result and its description.
std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& step)
{
    // The smart pointers' methods turn a failed HRESULT into a _com_error. A step that throws
    // nothing gives S_OK and an empty text; an exception of another type passes through to the
    // test framework.
    try {
        step();
    } catch (const _com_error& error) {
        return {error.Error(), std::wstring(error.Description())};
    }
    return {S_OK, std::wstring()};
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(Call, APlacedCallRungAnsweredAndHungUpRaisesItsEventsInOrderEachAfterItsCause)
{
    Calls calls;
    zoph::script::SetPeer(L"1002", Peer({{PeerAct::RingBack}, {PeerAct::Answer, ZOPH_CALL_TYPE_ONLY_AUDIO}}));
    IZophCallSessionPtr call = calls.Dial("1002");
    // The id and the state are there as soon as MakeCall returns, before StateChange has been
    // delivered. The next check reads the receiver's list directly, because Seen would pump and
    // bring the events in.
    EXPECT_EQ(call->GetID(), 1);
    EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_CALLING);
    EXPECT_TRUE(calls.events.seen.empty());
    // The far end's steps run one after another within a single pump, as they have no delay.
    // MediaChange already shows state 4 although StateChange 4 follows it: the state moves first,
    // then the events are delivered.
    EXPECT_EQ(calls.Seen(), (Lines{"1 StateChange 1", "1 InitMedia 1 type=1", "1 StateChange 3", "1 RingBack 3",
                                   "1 MediaChange 4 type=1", "1 StateChange 4", "1 Begin 4"}));
    calls.Cause([&] { call->Hangup(); });
    EXPECT_TRUE(calls.events.seen.empty());
    EXPECT_EQ(calls.Seen(), (Lines{"1 StateChange 14", "1 End 14 here", "1 Close 14"}));
    // The thread list was not emptied by the two Seen calls above, so this covers the events of
    // the whole call.
    for (const std::thread::id thread : calls.events.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(Call, EachStoryOfACallIsItsEvents)
{
    // A row's `play` may leave its last events undelivered, since the loop below collects them
    // with Seen. Rows that clear the receiver's list midway expect just the events after that
    // point.
    const struct {
        const char* name;
        std::function<void(Calls&)> play;
        Lines seen;
    } rows[] = {
        {"the far end answers with video and hangs up",
         [](Calls& c) {
             // Without a RingBack step the call goes from state 1 straight to 4, and no RingBack
             // event comes. The video asked for when dialling shows in InitMedia, the video the
             // far end answers with in MediaChange.
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer, ZOPH_CALL_TYPE_AUDIO_VIDEO}, {PeerAct::HangUp}}));
             c.Dial("1002", ZOPH_MAKE_CALL_VIDEO);
         },
         {"1 StateChange 1", "1 InitMedia 1 type=2", "1 MediaChange 4 type=2", "1 StateChange 4", "1 Begin 4",
          "1 StateChange 17", "1 End 17 remote", "1 Close 17"}},
        {"the far end refuses",
         [](Calls& c) {
             // A call that never came to talk ends with Fail and Close. It raises neither End nor
             // a StateChange for its last state, 16.
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::RingBack}, {PeerAct::Refuse}}));
             c.Dial("1002");
         },
         {"1 StateChange 1", "1 InitMedia 1 type=1", "1 StateChange 3", "1 RingBack 3", "1 Fail 16", "1 Close 16"}},
        {"the far end is busy",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Busy}}));
             c.Dial("1002");
         },
         {"1 StateChange 1", "1 InitMedia 1 type=1", "1 Fail 19", "1 Close 19"}},
        {"the call fails",
         [](Calls& c) {
             // The expected lines match those of the busy far end, state 19 included, so a
             // listener cannot tell the two apart from these events.
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Fail}}));
             c.Dial("1002");
         },
         {"1 StateChange 1", "1 InitMedia 1 type=1", "1 Fail 19", "1 Close 19"}},
        {"nobody answers",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::RingBack}, {PeerAct::NoAnswer}}));
             c.Dial("1002");
         },
         {"1 StateChange 1", "1 InitMedia 1 type=1", "1 StateChange 3", "1 RingBack 3", "1 NoAnswer 18",
          "1 Close 18"}},
        {"a number without a far end of its own stays calling until hung up",
         [](Calls& c) {
             IZophCallSessionPtr call = c.Dial("1009");
             // This pump is what lets StateChange 1 and InitMedia come. Without it the hang-up
             // would drop them, as the next row shows.
             PumpAll();
             c.Cause([&] { call->Hangup(); });
         },
         {"1 StateChange 1", "1 InitMedia 1 type=1", "1 StateChange 14", "1 End 14 here", "1 Close 14"}},
        {"a hang-up drops the far end's steps still to come",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::RingBack}, {PeerAct::Answer}}));
             IZophCallSessionPtr call = c.Dial("1002");
             // No pump stands between dialling and hanging up, so not just RingBack and Answer are
             // dropped but also the call's own StateChange 1 and InitMedia.
             c.Cause([&] { call->Hangup(); });
         },
         {"1 StateChange 14", "1 End 14 here", "1 Close 14"}},
        {"an incoming call answered and hung up by the far end",
         [](Calls& c) {
             IZophCallSessionPtr call = c.Arrive("1003", "video");
             PumpAll();
             // InitMedia and MediaChange still show state 5 here, and StateChange 4 comes after
             // them. In a placed call the MediaChange of the answer already shows 4.
             c.Cause([&] { call->Answer(); });
             PumpAll();
             c.Remote("1003", RemoteAct::HangUp);
         },
         {"1 New 5 type=2", "1 StateChange 5", "1 InitMedia 5 type=2", "1 MediaChange 5 type=2", "1 StateChange 4",
          "1 Begin 4", "1 StateChange 17", "1 End 17 remote", "1 Close 17"}},
        {"an incoming call rejected",
         [](Calls& c) {
             IZophCallSessionPtr call = c.Arrive("1003");
             PumpAll();
             // A rejected call closes after StateChange 16, with neither End nor Fail. The same
             // state reached by a far end's refusal comes with Fail and no StateChange.
             c.Cause([&] { call->Reject(); });
         },
         {"1 New 5 type=1", "1 StateChange 5", "1 StateChange 16", "1 Close 16"}},
        {"an incoming call cancelled by the far end",
         [](Calls& c) {
             c.Arrive("1003");
             PumpAll();
             // The cancelled call is in state 7 when Cancel arrives, and no StateChange announces
             // it.
             c.Remote("1003", RemoteAct::Cancel);
         },
         {"1 New 5 type=1", "1 StateChange 5", "1 Cancel 7", "1 Close 7"}},
        {"held and resumed here",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             IZophCallSessionPtr call = c.Dial("1002");
             PumpAll();
             // The pump has delivered the events of dialling and answering. Clearing them leaves
             // the row with the lines of hold and resume alone.
             c.events.seen.clear();
             c.Cause([&] { call->Hold(); });
             PumpAll();
             c.Cause([&] { call->Resume(); });
         },
         {"1 StateChange 13", "1 Hold 13", "1 MediaChange 13 type=0", "1 StateChange 4", "1 Resume 4",
          "1 MediaChange 4 type=1"}},
        {"held and resumed by the far end",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             // A hold by the far end has a state of its own, 24 instead of 13, and raises neither
             // Hold nor Resume. The media still goes to type 0 and back to 1.
             c.Remote("1002", RemoteAct::Hold);
             PumpAll();
             c.Remote("1002", RemoteAct::Resume);
         },
         {"1 StateChange 24", "1 MediaChange 24 type=0", "1 StateChange 4", "1 MediaChange 4 type=1"}},
        {"transferred to a number that takes it",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             IZophCallSessionPtr call = c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             // The number 1005 has no far end in the script, and the transfer to it succeeds all
             // the same. The call then ends as if hung up here.
             c.Cause([&] { call->Transfer("1005"); });
         },
         {"1 StateChange 8", "1 TransferSuccess 14 type=1", "1 StateChange 14", "1 End 14 here", "1 Close 14"}},
        {"transferred to a number that is busy",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             // The transfer's outcome comes from the far end scripted for its target. Busy turns
             // into error 486, the SIP status for a busy user.
             zoph::script::SetPeer(L"1006", Peer({{PeerAct::Busy}}));
             IZophCallSessionPtr call = c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             c.Cause([&] { call->Transfer("1006"); });
             // The call is talking again only after the failure has been delivered. TransferFail
             // itself still shows state 8, and no StateChange reports the way back.
             PumpAll();
             EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_TALKING);
         },
         {"1 StateChange 8", "1 TransferFail 8 error=486"}},
        {"moved into a conference",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             IZophCallSessionPtr call = c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             // The conference's result comes first, and then the call ends with the same three
             // lines as a hang-up here.
             c.Cause([&] { call->TransferToConf("subject", "", 20, "", 0); });
         },
         {"1 ToConfResult 0", "1 StateChange 14", "1 End 14 here", "1 Close 14"}},
        {"video added and removed here",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             IZophCallSessionPtr call = c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             c.Cause([&] { call->ApplyVideo(); });
             // The state changes inside ApplyVideo, before an event is delivered. After the pump
             // the call is talking again, and no StateChange marks either move.
             EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_VIDEO_ADDING);
             PumpAll();
             EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_TALKING);
             c.Cause([&] { call->RemoveVideo(); });
         },
         {"1 MediaChange 23 type=3", "1 AddVideo 23", "1 MediaChange 22 type=4", "1 RemoveVideo 22"}},
        {"video added and removed by the far end",
         [](Calls& c) {
             zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
             c.Dial("1002");
             PumpAll();
             c.events.seen.clear();
             // The far end's change of video gives exactly the lines of the row above, so these
             // events do not tell which side asked for it.
             c.Remote("1002", RemoteAct::AddVideo);
             PumpAll();
             c.Remote("1002", RemoteAct::RemoveVideo);
         },
         {"1 MediaChange 23 type=3", "1 AddVideo 23", "1 MediaChange 22 type=4", "1 RemoveVideo 22"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The script is reset before the row's own module is made. Each row thus has a fresh
        // module whose first call gets id 1, which the expected lines rely on.
        zoph::script::Reset();
        Calls calls;
        row.play(calls);
        EXPECT_EQ(calls.Seen(), row.seen);
    }
}

TEST(Call, TheFarEndsStepsComeAfterTheirDelaysOnTheClock)
{
    // The clock is switched before the module exists, so the calls' delays and talk time are
    // measured on it from the beginning.
    win32::UseVirtualClock();
    Calls calls;
    // A delay counts from the step before it. The far end rings 500 ms after dialling and answers
    // 3000 ms after that, at 3500 ms.
    zoph::script::SetPeer(L"1002", Peer({{PeerAct::RingBack, 0, 500}, {PeerAct::Answer, 1, 3000}}));
    IZophCallSessionPtr call = calls.Dial("1002");
    EXPECT_EQ(calls.Seen(), (Lines{"1 StateChange 1", "1 InitMedia 1 type=1"}));
    // One millisecond short of the delay nothing may come; the next single millisecond completes
    // the 500.
    win32::AdvanceClock(499);
    EXPECT_EQ(calls.Seen(), Lines{});
    win32::AdvanceClock(1);
    EXPECT_EQ(calls.Seen(), (Lines{"1 StateChange 3", "1 RingBack 3"}));
    win32::AdvanceClock(3000);
    EXPECT_EQ(calls.Seen(), (Lines{"1 MediaChange 4 type=1", "1 StateChange 4", "1 Begin 4"}));

    // Talk time follows the clock from the answer; a script may set it.
    EXPECT_EQ(call->GetDuration(), 0.0);
    // A DATE counts days, with the time of day as the fraction. Differences are multiplied by
    // 86400 to compare seconds, so 65000 ms on the clock reads as 65.0.
    const DATE start = call->GetStartTime();
    EXPECT_GT(start, 0.0);
    win32::AdvanceClock(65000);
    EXPECT_NEAR(call->GetDuration() * 86400.0, 65.0, 1e-6);
    EXPECT_EQ(call->GetStartTime(), start);
    std::string problem;
    // The line sets the start and the talk time separately. 1 May 2024 is day 45413 of a DATE, and
    // 09:30 adds 9.5 / 24. A talk time of 26:03:04 is 93784 seconds, which shows that it may pass
    // a full day.
    ASSERT_TRUE(zoph::script::ApplyLine("remote 1002 times 2024-05-01T09:30:00 26:03:04", problem)) << problem;
    EXPECT_NEAR(call->GetStartTime(), 45413.0 + 9.5 / 24, 1e-9);
    EXPECT_NEAR(call->GetDuration() * 86400.0, 26 * 3600 + 3 * 60 + 4, 1e-6);
    // Talk time runs on from the value the script set, here to 93785 seconds. The hang-up then
    // freezes it: another second on the clock changes nothing.
    win32::AdvanceClock(1000);
    EXPECT_NEAR(call->GetDuration() * 86400.0, 26 * 3600 + 3 * 60 + 5, 1e-6);
    call->Hangup();
    win32::AdvanceClock(1000);
    EXPECT_NEAR(call->GetDuration() * 86400.0, 26 * 3600 + 3 * 60 + 5, 1e-6);
}

TEST(Call, AScriptedCallerRingsAfterTheStartAndAgainAfterEachOfItsCallsEnded)
{
    win32::UseVirtualClock();
    Calls calls("ring 1009 after 2000 video");
    win32::AdvanceClock(1999);
    EXPECT_EQ(calls.Seen(), Lines{});
    win32::AdvanceClock(1);
    // The delay of 2000 ms is counted from Start. The call's id is 1, although no step of the user
    // made it.
    EXPECT_EQ(calls.Seen(), (Lines{"1 New 5 type=2", "1 StateChange 5"}));
    IZophCallSessionsPtr all = calls.module->GetSessions();
    IZophCallSessionPtr first = all->GetItem(0);
    EXPECT_EQ(std::wstring(first->GetRemoteNumber()), L"1009");
    // Refused: the caller tries again, as long after.
    calls.Cause([&] { first->Reject(); });
    // The events of the rejection are delivered and thrown away, so that the empty list after 1999
    // ms speaks of the next ring alone.
    calls.Seen();
    win32::AdvanceClock(1999);
    EXPECT_EQ(calls.Seen(), Lines{});
    win32::AdvanceClock(1);
    EXPECT_EQ(calls.Seen(), (Lines{"2 New 5 type=2", "2 StateChange 5"}));
    // Answered and hung up by the far end: again.
    IZophCallSessionPtr second = calls.module->GetSessions()->GetItem(1);
    // The rejected first call is still in GetSessions, which puts the second one at index 1. The
    // last check counts 3 for the same reason.
    calls.Cause([&] { second->Answer(); });
    calls.Remote("1009", RemoteAct::HangUp);
    calls.Seen();
    win32::AdvanceClock(2000);
    EXPECT_EQ(calls.module->GetSessions()->GetCount(), 3);
}

TEST(Call, ACallStaysInItsCollectionsUntilItsCloseIsDeliveredSoAWalkByIndexEndsThemAll)
{
    Calls calls;
    zoph::script::SetPeer(L"1002", Peer({{PeerAct::Answer}}));
    calls.Dial("1002");
    calls.Arrive("1003");
    calls.Dial("1009");
    // The three calls are now in three conditions: 1 is answered, 2 is incoming and unanswered, 3
    // is still calling. That gives three open sessions and a single active one.
    calls.Seen();
    // The collections are fetched once and used to the end of the test. They follow the module:
    // `open` goes from 3 to 0 without being fetched again.
    IZophCallSessionsPtr open = calls.module->GetCallSessions();
    IZophCallSessionsPtr active = calls.module->GetActiveSessions();
    EXPECT_EQ(open->GetCount(), 3);
    EXPECT_EQ(active->GetCount(), 1);
    EXPECT_EQ(active->GetItem(0)->GetID(), 1);

    // The teardown's walk: the count read again before each step.
    calls.Cause([&] {
        // If a call left the collection inside Hangup, the walk would skip some. After ending call
        // 1, index 1 would be call 3, and with one item left the loop would stop with call 2 still
        // open.
        for (LONG i = 0; i < open->GetCount(); ++i)
            open->GetItem(i)->Hangup();
    });
    EXPECT_EQ(open->GetCount(), 3);
    // The active collection loses its call at once, as it goes by the state, while the open one
    // waits for Close.
    EXPECT_EQ(active->GetCount(), 0);
    EXPECT_EQ(calls.Seen(), (Lines{"1 StateChange 14", "1 End 14 here", "1 Close 14", "2 StateChange 14",
                                   "2 End 14 here", "2 Close 14", "3 StateChange 14", "3 End 14 here",
                                   "3 Close 14"}));
    EXPECT_EQ(open->GetCount(), 0);
    IZophCallSessionsPtr all = calls.module->GetSessions();
    EXPECT_EQ(all->GetCount(), 3);
    // Find takes an id and GetItem an index: id 2 is the item at index 1. An id that is not in the
    // collection gives an empty pointer and no error, as the last two checks show.
    EXPECT_EQ(all->Find(_variant_t(2L))->GetRemoteNumber(), _bstr_t("1003"));
    EXPECT_EQ(all->Find(_variant_t(2L))->GetIsIncoming(), VARIANT_TRUE);
    EXPECT_FALSE(all->Find(_variant_t(4L)));
    EXPECT_FALSE(open->Find(_variant_t(1L)));
}

TEST(Call, AStepTheStateDoesNotAllowIsRefusedWithoutAnEvent)
{
    Calls calls;
    IZophCallSessionPtr outgoing = calls.Dial("1009");
    calls.Seen();
    // The steps share one outgoing call that stays in state calling. A step that went through by
    // mistake would also upset the rows after it, so the state is checked after each.
    const struct {
        const char* name;
        std::function<void()> step;
    } rows[] = {
        {"answering an outgoing call", [&] { outgoing->Answer(); }},
        {"rejecting an outgoing call", [&] { outgoing->Reject(); }},
        {"holding a call that does not talk", [&] { outgoing->Hold(); }},
        {"resuming a call not held", [&] { outgoing->Resume(); }},
        {"transferring a call that does not talk", [&] { outgoing->Transfer("1005"); }},
        {"adding video to a call that does not talk", [&] { outgoing->ApplyVideo(); }},
        {"moving a call that does not talk into a conference",
         [&] { outgoing->TransferToConf("s", "", 20, "", 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Description and result are checked separately, because the text is matched by a part of
        // it and not as a whole.
        const auto [hr, description] = Raised(row.step);
        EXPECT_EQ(hr, E_UNEXPECTED);
        EXPECT_NE(description.find(L"not possible in the call's state"), std::wstring::npos);
        EXPECT_EQ(outgoing->GetState(), ZOPH_CALL_STATE_CALLING);
        EXPECT_EQ(calls.Seen(), Lines{});
    }
    outgoing->Hangup();
    calls.Seen();
    // An ended call refuses a second hang-up, though its session object can still be used.
    EXPECT_EQ(Raised([&] { outgoing->Hangup(); }).first, E_UNEXPECTED);
    IZophCallSessionPtr incoming = calls.Arrive("1003");
    incoming->Answer();
    // The second answer is refused even though the events of the first have not been delivered
    // yet.
    EXPECT_EQ(Raised([&] { incoming->Answer(); }).first, E_UNEXPECTED);
    calls.Seen();
    // The call talks but carries audio alone, so there is no video to remove.
    EXPECT_EQ(Raised([&] { incoming->RemoveVideo(); }).first, E_UNEXPECTED);
    EXPECT_EQ(calls.Seen(), Lines{});
}

TEST(Call, BadArgumentsAreRefusedAndChangeNothing)
{
    Calls calls;
    // The collection is fetched while it is empty, so index 0 is already past the end. The final
    // count of 0 also proves that the refused MakeCall steps left no session behind.
    IZophCallSessionsPtr all = calls.module->GetSessions();
    const struct {
        const char* name;
        std::function<void()> step;
        std::wstring description;
    } rows[] = {
        {"no number", [&] { calls.module->MakeCall("", ZOPH_MAKE_CALL_AUDIO); }, L"a call needs a number"},
        {"a kind of call that is neither", [&] { calls.module->MakeCall("1002", 1); },
         L"a call is audio (0) or video (-1)"},
        {"an id that is text", [&] { all->Find(_variant_t(L"1")); }, L"a session is found by an integer id"},
        {"an index past the end", [&] { all->GetItem(0); }, L"no session at this index"},
        {"an index before the start", [&] { all->GetItem(-1); }, L"no session at this index"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised(row.step), std::make_pair(E_INVALIDARG, row.description));
    }
    EXPECT_EQ(all->GetCount(), 0);
    EXPECT_EQ(calls.Seen(), Lines{});
}

TEST(Call, AScriptedFailureReachesTheCallerWithItsDescriptionAndChangesNothing)
{
    Calls calls;
    IZophCallSessionPtr call = calls.Dial("1009");
    calls.Seen();
    zoph::script::FailCall(L"ZophCallSession", L"Hangup", E_FAIL, L"the line is gone");
    // The scripted failure is used up by one call. The state stays as it was, and the same Hangup
    // further down succeeds with its three events: StateChange, End and Close.
    EXPECT_EQ(Raised([&] { call->Hangup(); }), std::make_pair(E_FAIL, std::wstring(L"the line is gone")));
    EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_CALLING);
    EXPECT_EQ(calls.Seen(), Lines{});
    call->Hangup();
    EXPECT_EQ(calls.Seen().size(), 3u);
}

TEST(Call, TheModuleRunsOnceStartedUnlessTheScriptSaysOtherwise)
{
    // The host is used without Calls, because Calls would start the module and the test needs to
    // see it before that.
    EngineHost host;
    IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
    EXPECT_EQ(module->GetState(), ZOPH_MODULE_STATE_READY);
    EXPECT_EQ(Raised([&] { module->MakeCall("1002", ZOPH_MAKE_CALL_AUDIO); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the call module is not running")));
    // An incoming call is turned away as well while the module is not running, here by a false
    // result instead of an error.
    EXPECT_FALSE(zoph::script::Incoming(L"1003", ZOPH_CALL_TYPE_ONLY_AUDIO));

    // Its SIP stack is the process's one, whoever asks.
    IZophSMSPtr sms = host.Make<IZophSMS>(CLSID_ZophSMS);
    // The raw interface pointers are compared, so this asks for the very same object and not for
    // an equal one.
    EXPECT_EQ(module->GetSipStack().GetInterfacePtr(), sms->GetSipStack().GetInterfacePtr());

    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("module-state ready", problem)) << problem;
    // Start succeeds but leaves the module ready, as the script says. It may therefore be started
    // again, and once it runs a further Start is refused.
    module->Start();
    EXPECT_EQ(module->GetState(), ZOPH_MODULE_STATE_READY);
    zoph::script::SetModuleStartState(ZOPH_MODULE_STATE_RUNNING);
    module->Start();
    EXPECT_EQ(module->GetState(), ZOPH_MODULE_STATE_RUNNING);
    EXPECT_EQ(Raised([&] { module->Start(); }).first, E_UNEXPECTED);
}

TEST(Call, NoSinkIsLeftAfterTheLastUnhook)
{
    EngineHost host;
    IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
    // The number that the script gives the module is taken from the record of its creation. It is
    // needed to compare whole SinkCount entries below.
    unsigned object = 0;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.objectClass == L"ZophCallModule" && call.method == L"Create")
            object = call.object;
    }
    using zoph::script::SinkCount;
    {
        // Two receivers hook the same module, so the count has to go down one receiver at a time
        // and an Unhook must not take the other's hooks along.
        CallEvents events(module);
        CallEvents more(module);
        EXPECT_EQ(zoph::script::Sinks(L"ZophCallModule"),
                  (std::vector<SinkCount>{SinkCount{object, L"IZophCallEvents", 2}}));
        events.Unhook();
        EXPECT_EQ(zoph::script::Sinks(L"ZophCallModule"),
                  (std::vector<SinkCount>{SinkCount{object, L"IZophCallEvents", 1}}));
        more.Unhook();
    }
    EXPECT_EQ(zoph::script::Sinks(L"ZophCallModule"),
              (std::vector<SinkCount>{SinkCount{object, L"IZophCallEvents", 0}}));
    // An entry with count 0 stays as long as the module lives. It goes when the last reference is
    // released, which tells "no sinks" from "no object".
    module = nullptr;
    EXPECT_TRUE(zoph::script::Sinks(L"ZophCallModule").empty());
}

TEST(Call, TheModulesScriptLineRaisesANewCallOnTheThreadThatMadeTheModule)
{
    Calls calls;
    // Opening a library that is already loaded from the same file gives that same instance, so the
    // line reaches the script state that the host's module uses.
    void* module = ::dlopen((calls.host.Folder() + "ZophUC.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const auto line = reinterpret_cast<ZophScriptLineFn>(::dlsym(module, "ZophScriptLine"));
    ASSERT_NE(line, nullptr);
    std::thread other([&] { EXPECT_TRUE(line("incoming 1002 audio")); });
    // The other thread has finished before the events are looked at. They wait for this thread's
    // pump, and the thread ids below prove that they were delivered here.
    other.join();
    EXPECT_EQ(calls.Seen(), (Lines{"1 New 5 type=1", "1 StateChange 5"}));
    for (const std::thread::id thread : calls.events.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());

    EXPECT_FALSE(line("remote 1009 hangup"));  // no such call
    EXPECT_FALSE(line("incoming"));
    EXPECT_EQ(calls.Seen(), Lines{});
    ::dlclose(module);
}
