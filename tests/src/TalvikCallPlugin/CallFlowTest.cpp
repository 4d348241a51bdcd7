// Calls through the call logic, the far end played by the engine's script:
// what the call window hears and what the engine is asked in each flow,
// the end sound, the user's own numbers, the recent numbers a call leaves,
// the handset's display, holding and resuming with the tones, and a lost
// registration during two calls.
#include "CallFixture.h"

#include "MediaFiles.h"
#include "StoreFile.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/sound.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace calltest;
using zoph::script::PeerAct;
using zoph::script::PeerStep;

namespace {

const std::string kSettingsStore = "userdata/13800000001-ZophCall.db";

// Stands for the flow's session id in the expected events.
constexpr intptr_t kId = -7;

// The helpers read what a flow leaves outside the call window: the requests in the engine's record
// and the recent numbers in the settings store.
class CallFlows : public CallTest
{
protected:
    void SetUp() override
    {
        StartCallLogic();
        // A fatal failure here keeps the test body from running, so the tests use Call() without a
        // null check of their own.
        ASSERT_NE(Call(), nullptr);
    }

    // What the engine was asked to do to calls, in order.
    static std::vector<std::string> CallActions()
    {
        // Picked by method name whatever the class, so a tone sent on ZophAudio counts beside
        // requests to the module and the session. Property settings and channel set-up are left
        // out.
        static const std::set<std::wstring> actions = {L"MakeCall", L"Answer",   L"Reject",         L"Hangup",
                                                       L"Hold",     L"Resume",   L"Transfer",       L"TransferToConf",
                                                       L"AddToConf", L"SendDtmf", L"ApplyVideo",   L"RemoveVideo"};
        std::vector<std::string> texts;
        for (const std::string& text : logintest::CallTexts()) {
            const size_t dot = text.find('.');
            // Cuts the method from between the first dot and the first bracket. In
            // "ZophCallModule.MakeCall(1002, 0)" the dot is at 14 and the bracket at 23, so 8
            // characters from 15 give "MakeCall".
            const std::string method = text.substr(dot + 1, text.find('(') - dot - 1);
            if (actions.count(win32::WideFromUtf8(method)) != 0)
                texts.push_back(text);
        }
        return texts;
    }

    // Puts the real session id where an expected event has kId as its first value. With id 5,
    // {CALL_EVT_CALL_CLOSED, -7, 200} becomes {CALL_EVT_CALL_CLOSED, 5, 200}; an event whose first
    // value is 0 stays as written.
    static std::vector<Heard> WithId(std::vector<Heard> heard, int id)
    {
        for (Heard& each : heard) {
            if (std::get<1>(each) == kId)
                std::get<1>(each) = id;
        }
        return heard;
    }

    std::vector<std::string> RecentNumbers()
    {
        // The password is the user's number followed directly by the host's default store
        // password. The store is opened anew for each reading.
        clienttest::StoreFile store(Path(kSettingsStore), (std::string(kNumber) + kDefaultStorePassword).c_str());
        EXPECT_TRUE(store.IsOpen());
        return store.List("RecentNumber");
    }
    // Writes the list past the call logic, so the rows that use it pass only if the call logic
    // takes the stored list afresh for each call.
    void SetRecentNumbers(const std::vector<std::string>& numbers)
    {
        clienttest::StoreFile store(Path(kSettingsStore), (std::string(kNumber) + kDefaultStorePassword).c_str());
        store.SetList("RecentNumber", numbers);
    }
};

PeerStep Peer(PeerAct act, LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO)
{
    PeerStep step;
    step.act = act;
    step.callType = callType;
    return step;
}

}  // namespace

// All flows run in one host, so a call left open by one is still there for the next. Both records
// are emptied before each play, and the events are matched on the session id the play returns.
TEST_F(CallFlows, EachFlowTellsTheCallWindowItsEventsAndAsksTheEngineItsSteps)
{
    struct Flow
    {
        const char* name;
        std::function<int()> play;
        // The session id is known only once play has run, so these are written with kId and filled
        // in afterwards.
        std::vector<Heard> heard;
        std::vector<std::string> actions;
    };
    const std::string made = "ZophCallModule.MakeCall(1002, 0)";
    const Flow flows[] = {
        {"outgoing, hung up by the far end",
         [this] {
             return Outgoing(L"1002", {Peer(PeerAct::RingBack), Peer(PeerAct::Answer), Peer(PeerAct::HangUp)});
         },
         {{CALL_EVT_RING_BACK, kId, 0}, {CALL_EVT_BEGIN_TALK, kId, 0}, {CALL_EVT_CALL_CLOSED, kId, 200}},
         {made}},
        {"outgoing, hung up here",
         [this] {
             // The script stops at the answer, which leaves the call talking for HangupCall to
             // end. The window hears the same as in the flow above; the Hangup in the engine's
             // record tells the two apart.
             const int id = Outgoing(L"1002", {Peer(PeerAct::RingBack), Peer(PeerAct::Answer)});
             EXPECT_EQ(Call()->HangupCall(id), 0);
             Settle();
             return id;
         },
         {{CALL_EVT_RING_BACK, kId, 0}, {CALL_EVT_BEGIN_TALK, kId, 0}, {CALL_EVT_CALL_CLOSED, kId, 200}},
         {made, "ZophCallSession.Hangup()"}},
        {"incoming, accepted and hung up here",
         [this] {
             const int id = Talking(L"1003");
             EXPECT_EQ(Call()->HangupCall(id), 0);
             Settle();
             return id;
         },
         {{CALL_EVT_NEW_CALL, kId, 0}, {CALL_EVT_BEGIN_TALK, kId, 0}, {CALL_EVT_CALL_CLOSED, kId, 200}},
         {"ZophCallSession.Answer()", "ZophCallSession.Hangup()"}},
        {"incoming, refused",
         [this] {
             // A refused call gets no closing event: the window hears of the new call and nothing
             // more, though the engine is asked to reject it.
             const int id = Incoming(L"1003");
             EXPECT_EQ(Call()->RefuseCall(id), 0);
             Settle();
             return id;
         },
         {{CALL_EVT_NEW_CALL, kId, 0}},
         {"ZophCallSession.Reject()"}},
        {"incoming, cancelled by the far end",
         [this] {
             // Left ringing so the far end can cancel it. The missed record is announced before
             // the closing, with 0 and not the session id as its first value, and the closing
             // carries 202.
             const int id = Incoming(L"1003");
             EXPECT_TRUE(zoph::script::Remote(L"1003", zoph::script::RemoteAct::Cancel));
             Settle();
             return id;
         },
         {{CALL_EVT_NEW_CALL, kId, 0}, {CALL_EVT_MISSED_RECORD_ADD, 0, 0}, {CALL_EVT_CALL_CLOSED, kId, 202}},
         {}},
        {"outgoing, not answered",
         [this] { return Outgoing(L"1002", {Peer(PeerAct::NoAnswer)}); },
         {{CALL_EVT_CALL_CLOSED, kId, 401}},
         {made}},
        {"outgoing, failed", [this] { return Outgoing(L"1002", {Peer(PeerAct::Fail)}); },
         {{CALL_EVT_CALL_CLOSED, kId, 200}}, {made}},
        {"outgoing, transferred",
         [this] {
             const int id = Outgoing(L"1002", {Peer(PeerAct::Answer)});
             // The target is scripted before the transfer is asked for. Success brings two events:
             // the transfer's own, with its type as second value, then the closing of the call
             // that was handed over.
             zoph::script::SetPeer(L"1009", {Peer(PeerAct::Answer)});
             EXPECT_EQ(Call()->TransforCall(id, "1009"), 0);
             Settle();
             return id;
         },
         {{CALL_EVT_BEGIN_TALK, kId, 0},
          {CALL_EVT_TRANSFER_SUCCESS, kId, ZOPH_CALL_TRANSFER_TYPE_BLIND},
          {CALL_EVT_CALL_CLOSED, kId, 200}},
         {made, "ZophCallSession.Transfer(1009)"}},
        {"outgoing, transfer refused",
         [this] {
             const int id = Outgoing(L"1002", {Peer(PeerAct::Answer)});
             // When the target refuses, the failure event has no session id: its values are the
             // transfer type and 603. No closing event follows.
             zoph::script::SetPeer(L"1010", {Peer(PeerAct::Refuse)});
             EXPECT_EQ(Call()->TransCallToOther(id, "1010"), 0);
             Settle();
             return id;
         },
         {{CALL_EVT_BEGIN_TALK, kId, 0}, {CALL_EVT_TRANSFER_FAIL, ZOPH_CALL_TRANSFER_TYPE_BLIND, 603}},
         {made, "ZophCallSession.Transfer(1010)"}},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        Fake().events.clear();
        zoph::script::ClearCalls();
        const int id = flow.play();
        EXPECT_EQ(CallHeard(false), WithId(flow.heard, id));
        EXPECT_EQ(CallActions(), flow.actions);
    }
}

TEST_F(CallFlows, TheEndSoundPlaysWhenTheFarEndHangsUpAndTheEndedCallIsListed)
{
    // The sound needs its file in the host folder; the next test shows what happens without it.
    Write("sound/ring_end.wav", clienttest::PcmWave(300));
    struct Row
    {
        const char* name;
        bool farEnd;
        size_t sounds;
    };
    const Row rows[] = {{"the far end hangs up", true, 1}, {"hung up here", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fake().events.clear();
        win32::ClearSoundCalls();
        std::vector<PeerStep> steps = {Peer(PeerAct::Answer)};
        if (row.farEnd)
            steps.push_back(Peer(PeerAct::HangUp));
        const int id = Outgoing(L"1002", steps);
        if (!row.farEnd) {
            // Counted before the hang-up and compared before Settle: the closing event is not sent
            // from inside HangupCall, so the caller has its result before the window hears of the
            // end.
            const size_t heard = CallEvents().size();
            EXPECT_EQ(Call()->HangupCall(id), 0);
            EXPECT_EQ(CallEvents().size(), heard);  // nothing from the hang-up itself
            Settle();
        }
        std::vector<win32::SoundCall> sounds;
        for (const win32::SoundCall& sound : win32::SoundCalls()) {
            if (sound.function == "PlaySoundW")
                sounds.push_back(sound);
        }
        ASSERT_EQ(sounds.size(), row.sounds);
        if (!sounds.empty()) {
            EXPECT_TRUE(sounds[0].sound.ends_with(L"\\sound\\ring_end.wav"));
            // Played asynchronously, so the closing does not wait for the sound to finish; with
            // SND_NODEFAULT Windows plays no default sound if the file is missing.
            EXPECT_EQ(sounds[0].flags, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
            EXPECT_EQ(sounds[0].result, static_cast<DWORD>(TRUE));
        }
        std::vector<CallLogInfo> dialled;
        EXPECT_EQ(Call()->GetDailledInfo(&dialled, 0), 0);
        ASSERT_FALSE(dialled.empty());
        EXPECT_EQ(dialled[0].strNumber, "1002");
    }
    // Two calls to the same number leave one entry.
    EXPECT_EQ(RecentNumbers(), std::vector<std::string>{"1002"});
}

TEST_F(CallFlows, AnEndSoundThatCannotPlayIsTracedAndTheCallClosedAllTheSame)
{
    // Emptied first, so the count of 1 below belongs to this call alone. No ring_end.wav is
    // written in this test, which is what makes the sound fail.
    clienttest::EmptyTrace();
    const int id = Outgoing(L"1002", {Peer(PeerAct::Answer), Peer(PeerAct::HangUp)});
    EXPECT_EQ(CallHeard(false).back(), Heard(CALL_EVT_CALL_CLOSED, id, 200));
    EXPECT_EQ(clienttest::CountText("播放结束玲音失败"), 1u);
}

TEST_F(CallFlows, TheUsersOwnNumberIsNotCalledAndAnUnknownCallTypeIsRefusedAfterTheRecentNumber)
{
    zoph::script::ClearCalls();
    int id = -1;
    EXPECT_EQ(Call()->StartCall(kNumber, "", 0, &id, 0, 0, 0, nullptr, nullptr), -2);
    EXPECT_EQ(Call()->StartCallEx(kNumber, "", 0, &id, nullptr, 0, 0, 0, nullptr, nullptr), -2);
    EXPECT_EQ(id, -1);
    // The own number is turned away with -2 before the recent numbers are written, through either
    // method.
    EXPECT_TRUE(RecentNumbers().empty());
    // Call type 2 is refused at a later point than the own number: -1 comes back when 1002 is
    // already in the recent numbers, but before the engine is asked to place anything.
    EXPECT_EQ(Call()->StartCall("1002", "", 2, &id, 0, 0, 0, nullptr, nullptr), -1);
    EXPECT_EQ(RecentNumbers(), std::vector<std::string>{"1002"});
    EXPECT_TRUE(EngineCalls(L"ZophCallModule", L"MakeCall").empty());
    Settle();
    EXPECT_TRUE(CallEvents().empty());
}

TEST_F(CallFlows, TheRecentNumbersKeepTwentyOneTheNewestLast)
{
    std::vector<std::string> twenty;
    // Gives 9010 to 9029; the 9030 added below makes the full list of twenty-one.
    for (int i = 0; i < 20; ++i)
        twenty.push_back("90" + std::to_string(10 + i));
    std::vector<std::string> twentyOne = twenty;
    twentyOne.push_back("9030");
    struct Row
    {
        const char* name;
        std::vector<std::string> before;
        std::string dialled;
        std::vector<std::string> after;
    };
    // A new number on a full list pushes out the oldest: 9010 goes, and 9011 to 9030 followed by
    // 1002 make twenty-one again.
    std::vector<std::string> newOnFull(twentyOne.begin() + 1, twentyOne.end());
    newOnFull.push_back("1002");
    std::vector<std::string> listedOnFull = twentyOne;
    // A number already listed moves to the end: index 5 is 9015, taken out and put last. The count
    // stays at twenty-one, so 9010 at the front is kept.
    listedOnFull.erase(listedOnFull.begin() + 5);
    listedOnFull.push_back(twentyOne[5]);
    std::vector<std::string> twentyAndNew = twenty;
    twentyAndNew.push_back("1002");
    // The last two rows fix how numbers are matched: "1002" moves to the end, while "1002 " with
    // its trailing blank counts as a new number and both are kept.
    const Row rows[] = {
        {"twenty and a new one", twenty, "1002", twentyAndNew},
        {"twenty-one and a new one", twentyOne, "1002", newOnFull},
        {"twenty-one and a listed one", twentyOne, twentyOne[5], listedOnFull},
        {"one listed, byte for byte", {"1002", "1003"}, "1002", {"1003", "1002"}},
        {"one almost listed", {"1002", "1003"}, "1002 ", {"1002", "1003", "1002 "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetRecentNumbers(row.before);
        int id = -1;
        // A call type of no call: the number is kept, nothing is placed.
        EXPECT_EQ(Call()->StartCall(row.dialled, "", 2, &id, 0, 0, 0, nullptr, nullptr), -1);
        EXPECT_EQ(RecentNumbers(), row.after);
    }
}

TEST_F(CallFlows, TheHandsetShowsTheStateOfTheCallThatChangedLast)
{
    struct Row
    {
        const char* name;
        std::function<void()> play;
        std::vector<std::string> shown;
    };
    // In the first row placing gives the first state 1 and the ring-back the second; the last row,
    // whose far end does nothing, has just the one. The answer gives 2, and the end gives 6 and
    // clears the name.
    const Row rows[] = {
        {"outgoing, answered and hung up by the far end",
         [this] {
             Outgoing(L"1002", {Peer(PeerAct::RingBack), Peer(PeerAct::Answer), Peer(PeerAct::HangUp)});
         },
         {"ZophUSBHandset.put_State(1)", "ZophUSBHandset.put_State(1)", "ZophUSBHandset.put_State(2)",
          "ZophUSBHandset.put_State(6)", "ZophUSBHandset.put_CallName()"}},
        {"incoming, its number shown and its state not",
         [this] { Incoming(L"1003"); }, {"ZophUSBHandset.put_CallName(1003)"}},
        {"held here", [this] {
             const int id = Talking(L"1004");
             zoph::script::ClearCalls();
             EXPECT_EQ(Call()->HoldCall(id), 0);
             Settle();
         },
         {"ZophUSBHandset.put_State(4)"}},
        {"placed from the handset's pad",
         [this] {
             // With no steps the far end stays silent, so the handset shows just what placing
             // does. The name given to StartCallEx is shown in place of the number.
             zoph::script::SetPeer(L"1005", {});
             int id = -1;
             EXPECT_EQ(Call()->StartCallEx("1005", "Eve", 0, &id, nullptr, 0, 0, 0, nullptr, nullptr), 0);
             Settle();
         },
         {"ZophUSBHandset.put_CallName(Eve)", "ZophUSBHandset.put_State(1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::ClearCalls();
        row.play();
        EXPECT_EQ(logintest::CallTexts(L"ZophUSBHandset"), row.shown);
    }
}

TEST_F(CallFlows, HoldingAllowsTheTonesAndTheEnginesHoldSilencesThemAfterTellingTheWindow)
{
    const int id = Talking(L"1002");
    EXPECT_FALSE(TonesAllowed());
    std::vector<bool> allowedAtEvent;
    // Reads the switch while the window is being told, which the checks after Settle could not do.
    // It refers to this test's locals, so it is taken off before the test ends.
    Fake().onEvent = [&](const RecordedCallEvent&) { allowedAtEvent.push_back(TonesAllowed()); };
    Fake().events.clear();

    EXPECT_EQ(Call()->HoldCall(id), 0);
    EXPECT_TRUE(TonesAllowed());
    Settle();
    EXPECT_EQ(CallHeard(false), std::vector<Heard>{Heard(CALL_EVT_HOLD, id, 0)});
    // HoldCall itself lets the tones sound; the engine's report then tells the window first and
    // shuts them off after it. So the switch is true inside the event and false once settled.
    EXPECT_EQ(allowedAtEvent, std::vector<bool>{true});
    EXPECT_FALSE(TonesAllowed());
    // Held twice over, the channel is heard once.
    EXPECT_EQ(SinkTotal(L"ZophAudio"), 1u);

    Fake().events.clear();
    EXPECT_EQ(Call()->ResumeCall(id), 0);
    Settle();
    EXPECT_EQ(CallHeard(false), std::vector<Heard>{Heard(CALL_EVT_RESUME, id, 0)});
    EXPECT_FALSE(TonesAllowed());

    // A call that talks is not resumed.
    zoph::script::ClearCalls();
    Fake().events.clear();
    // Still 0, though nothing is asked of the engine and nothing told to the window.
    EXPECT_EQ(Call()->ResumeCall(id), 0);
    Settle();
    EXPECT_TRUE(CallActions().empty());
    EXPECT_TRUE(CallEvents().empty());
    Fake().onEvent = nullptr;
}

TEST_F(CallFlows, KeyTonesGoIntoTheCallsAudioAndUnknownCallsAreRefused)
{
    const int id = Talking(L"1002");
    zoph::script::ClearCalls();
    // Both ends of the key range with their neighbours: 0 and 11 are taken, while 12 and -1 give
    // -1 and send no tone.
    const std::pair<int, int> keys[] = {{0, 0}, {11, 0}, {12, -1}, {-1, -1}};
    for (const auto& [key, result] : keys)
        EXPECT_EQ(Call()->TwiceDial(id, key), result) << key;
    EXPECT_EQ(CallActions(), (std::vector<std::string>{"ZophAudio.SendDtmf(0)", "ZophAudio.SendDtmf(11)"}));

    const int unknown = 4711;
    AcceptCallInfo info;
    info.lSessionID = unknown;
    for (int result : {Call()->HangupCall(unknown), Call()->RefuseCall(unknown), Call()->HoldCall(unknown),
                       Call()->ResumeCall(unknown), Call()->TwiceDial(unknown, 1), Call()->AcceptCall(info),
                       Call()->TransforCall(unknown, "1009"), Call()->TransCallToOther(unknown, "1009"),
                       Call()->AddNewCallToConference(unknown, 3)})
        EXPECT_EQ(result, -1);
    // The exception among the requests on an unknown id: it reports 0 where the others give -1.
    EXPECT_EQ(Call()->JoinCall2Conf(unknown), 0);
}

TEST_F(CallFlows, CallsMoveIntoConferences)
{
    const int first = Talking(L"1002");
    const int second = Incoming(L"1003");
    zoph::script::ClearCalls();
    Fake().events.clear();
    EXPECT_EQ(Call()->TransforCall(first, "Weekly", "conf-Pw-9", true), 0);
    EXPECT_EQ(Call()->AddNewCallToConference(second, 3), 0);
    Settle();
    EXPECT_EQ(CallActions(), (std::vector<std::string>{
                                 "ZophCallSession.TransferToConf(Weekly, conf-Pw-9, 20, , 0)",
                                 "ZophCallSession.AddToConf(3)",
                             }));
    // The engine's result, then the end of the call that moved.
    EXPECT_EQ(CallHeard(false), (std::vector<Heard>{{CALL_EVT_TO_CONF_RESULT, 0, 0},
                                                     {CALL_EVT_CALL_CLOSED, first, 200}}));
    // The engine must be given the password, as its TransferToConf above shows, but the trace must
    // not hold it.
    EXPECT_EQ(clienttest::TraceBytes().find("conf-Pw-9"), std::string::npos);
    // A click-to-dial call the module does not know.
    EXPECT_EQ(Call()->TransforCall(4711, "Weekly", "", false), -1);
}

TEST_F(CallFlows, ALostRegistrationClosesBothCallsAndTheNextCallRingsAgain)
{
    Write("plugins/CallUIPlugin/callvoice.wav", clienttest::PcmWave(3000));
    const int first = Incoming(L"1002");
    const int second = Incoming(L"1003");
    Driver().Advance(500);
    Fake().events.clear();
    ASSERT_TRUE(zoph::script::ReportRegistration(win32::WideFromUtf8(kSipUser), ZOPH_REG_STATE_ERROR));
    Settle();
    // Closed for the window at once, then ended by the engine.
    EXPECT_EQ(CallHeard(false), (std::vector<Heard>{{CALL_EVT_CALL_CLOSED, first, 500},
                                                     {CALL_EVT_CALL_CLOSED, second, 500},
                                                     {CALL_EVT_CALL_CLOSED, first, 200},
                                                     {CALL_EVT_CALL_CLOSED, second, 200}}));
    // Nothing is left ringing, and the next call rings.
    Driver().Advance(500);
    // Cleared after time has moved on, so sounds from the two lost calls are not counted; the
    // single open below is then the ring for 1004.
    win32::ClearSoundCalls();
    Incoming(L"1004");
    Driver().Advance(500);
    size_t opened = 0;
    for (const win32::SoundCall& sound : win32::SoundCalls())
        opened += sound.command == MCI_OPEN ? 1 : 0;
    EXPECT_EQ(opened, 1u);
}

TEST_F(CallFlows, AnIncomingCallIsAnnouncedWithItsTypeNameAndWhetherItIsTheUsersOwn)
{
    Host().AddressBook().AddEntry(L"1002", L"Alice");
    struct Row
    {
        std::wstring number;
        LONG engineType;
        int callType;
        std::string name;
        bool own;
    };
    // The engine's four types come down to two for the window: unknown and audio alone give 0,
    // audio with video and added video give 1.
    const Row rows[] = {
        {L"1002", ZOPH_CALL_TYPE_UNKNOWN, 0, "Alice", false},
        {L"1003", ZOPH_CALL_TYPE_ONLY_AUDIO, 0, "", false},
        {L"1004", ZOPH_CALL_TYPE_AUDIO_VIDEO, 1, "", false},
        {L"1005", ZOPH_CALL_TYPE_ADD_VIDEO, 1, "", false},
        {win32::WideFromUtf8(kNumber), ZOPH_CALL_TYPE_ONLY_AUDIO, 0, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(win32::Utf8FromWide(row.number));
        const int id = Incoming(row.number, row.engineType);
        // A copy, since CallEvents() returns a temporary and a reference into it would dangle
        // after this line.
        const RecordedCallEvent announced = CallEvents().back();
        ASSERT_EQ(announced.code, CALL_EVT_NEW_CALL);
        ASSERT_TRUE(announced.newCall);
        const NewCallInfo& info = *announced.newCall;
        EXPECT_EQ(info.m_lSessionID, id);
        EXPECT_EQ(info.m_nCallType, row.callType);
        EXPECT_EQ(info.m_nAutoAnswerSecs, 0);
        EXPECT_EQ(info.m_strNumber, win32::Utf8FromWide(row.number));
        EXPECT_EQ(info.m_strDisplayName, row.name);
        EXPECT_EQ(info.m_bOwnNumber, row.own);
        EXPECT_EQ(info.m_strReserved1 + info.m_strReserved2 + info.m_strReserved3, "");
        EXPECT_EQ(announced.lParam, 0);
    }
}

TEST_F(CallFlows, TheSecondLegOfACallBetweenTwoOfTheUsersOwnNumbersBeginsSilently)
{
    const std::wstring own = win32::WideFromUtf8(kNumber);
    Incoming(own);
    // The first leg is left ringing and only this one is answered, hence the single Answer at the
    // engine. With both ends the user's own number the window gets no CALL_EVT_BEGIN_TALK, yet the
    // call can still be hung up.
    const int second = Talking(own);
    for (const Heard& heard : CallHeard(false))
        EXPECT_NE(std::get<0>(heard), CALL_EVT_BEGIN_TALK);
    EXPECT_EQ(EngineCalls(L"ZophCallSession", L"Answer").size(), 1u);
    EXPECT_EQ(Call()->HangupCall(second), 0);
}
