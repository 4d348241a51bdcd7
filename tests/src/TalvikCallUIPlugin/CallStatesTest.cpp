// The call window's single-call states among the real plug-ins over the
// engine: each row starts in a state (with a real call to 1001 where it
// needs one), lets the engine answer as its script says, gives a key, a
// start or an event, and reads the state the window then traces, the tip
// it shows and what reached the engine.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"

#include "win32/message_queue.h"
#include "win32/sound.h"

using namespace calluitest;

namespace {

// Connect has a call to 1001 that does not ring yet, Talking one that 1001 has answered.
enum class From { Init, Connect, Talking };
// Start dials through the window's command, Event raises an event code at the window, MonitorKey
// sends the monitor's message, and Engine lets something happen on the far side.
enum class Act { Key, Start, Event, MonitorKey, Engine };

// One row is one run of the test with a login of its own, so rows do not depend on each other's
// order.
struct StateRow {
    const char* name;
    From from;
    int twoCalls;        // CALL_CALLEE_COUNT_TWO
    std::string script;  // the engine's answer, applied before the act
    Act act;
    int value;           // key, event code
    std::string text;    // key text, number to call, engine line
    intptr_t wParam, lParam;  // of an event
    int state;           // after
    // With nullptr the count of tips must not grow. With a key only the last tip is compared.
    const char* tip;     // nullptr: none
    // This is compared as a whole, so an empty list states that none of the watched engine calls
    // was made.
    std::vector<std::wstring> engine;  // "Class.Method" that reached the engine, in order
};

// A peer that rings after 60000 keeps its call in CONNECT, since a settle lasts only 500. Begin
// talk carries the session in wParam: 6 is taken, 0 is ignored. Where a call is refused, as with
// the own number or a second call without the setting, the engine list is empty, so the refusal
// comes before the engine is asked. With the setting on, a second call puts the first on hold
// before MakeCall.
const StateRow kRows[] = {
    {"INIT: a call", From::Init, 0, "peer 1009 after 60000 ring", Act::Start, 0, "1009", 0, 0, CALLUI_STATE_CONNECT,
     nullptr, {L"ZophCallModule.MakeCall"}},
    {"INIT: a call the engine fails", From::Init, 0, "fail-call ZophCallModule MakeCall 0x80004005", Act::Start, 0,
     "1009", 0, 0, CALLUI_STATE_INIT, "IDS_DIAL_ERRMSG_CREATECALL_FAIL", {L"ZophCallModule.MakeCall"}},
    {"INIT: a call to the own number", From::Init, 0, "", Act::Start, 0, "13800000000", 0, 0, CALLUI_STATE_INIT,
     "IDS_DIAL_ERRMSG_CALLER_CANNOT_ME", {}},
    {"INIT: a character starts the number", From::Init, 0, "", Act::Key, CALL_KEY_CHAR, "7", 0, 0,
     CALLUI_STATE_INPUT, nullptr, {}},
    {"INIT: a backspace does nothing", From::Init, 0, "", Act::Key, CALL_KEY_CHAR, "bks", 0, 0, CALLUI_STATE_INIT,
     nullptr, {}},
    {"INIT: begin talk", From::Init, 0, "", Act::Event, CALL_EVT_BEGIN_TALK, "", 6, 0, CALLUI_STATE_TALKING, nullptr,
     {}},
    {"INIT: begin talk of no session", From::Init, 0, "", Act::Event, CALL_EVT_BEGIN_TALK, "", 0, 0,
     CALLUI_STATE_INIT, nullptr, {}},
    {"CONNECT: RED", From::Connect, 0, "", Act::Key, CALL_KEY_RED, "", 0, 0, CALLUI_STATE_INIT, nullptr,
     {L"ZophCallSession.Hangup"}},
    {"CONNECT: another call", From::Connect, 1, "", Act::Start, 0, "1002", 0, 0, CALLUI_STATE_CONNECT,
     "IDS_DIAL_ERRMSG_ONETALKING", {}},
    {"CONNECT: the far end rings", From::Connect, 0, "", Act::Engine, 0, "remote-ring", 0, 0, CALLUI_STATE_SHAKE,
     nullptr, {}},
    {"TALKING: GREEN without the two-call setting", From::Talking, 0, "", Act::Key, CALL_KEY_GREEN, "", 0, 0,
     CALLUI_STATE_TALKING, "IDS_DIAL_ERRMSG_MAXCALLERCOUNT", {}},
    {"TALKING: GREEN with the two-call setting", From::Talking, 1, "", Act::Key, CALL_KEY_GREEN, "", 0, 0,
     CALLUI_STATE_MUTI_INIT, "IDS_DIAL_ERRMSG_KEEP_TIP", {L"ZophCallSession.Hold"}},
    {"TALKING: KEEP whatever the setting", From::Talking, 0, "", Act::Key, CALL_KEY_KEEP, "", 0, 0,
     CALLUI_STATE_MUTI_INIT, "IDS_DIAL_ERRMSG_KEEP_TIP", {L"ZophCallSession.Hold"}},
    {"TALKING: KEEP the engine fails", From::Talking, 0, "fail-call ZophCallSession Hold 0x80004005", Act::Key,
     CALL_KEY_KEEP, "", 0, 0, CALLUI_STATE_TALKING, "IDS_DIAL_ERRMSG_KEEP_FAIL", {L"ZophCallSession.Hold"}},
    {"TALKING: RED", From::Talking, 0, "", Act::Key, CALL_KEY_RED, "", 0, 0, CALLUI_STATE_INIT, nullptr,
     {L"ZophCallSession.Hangup"}},
    {"TALKING: a tone from its first character", From::Talking, 0, "", Act::Key, CALL_KEY_CHAR, "5", 0, 0,
     CALLUI_STATE_TALKING, nullptr, {L"ZophAudio.SendDtmf"}},
    {"TALKING: the monitor's blank", From::Talking, 0, "", Act::MonitorKey, 0, "", 0, 0, CALLUI_STATE_TALKING,
     nullptr, {}},
    {"TALKING: a second call with the two-call setting", From::Talking, 1, "peer 1002 after 60000 ring", Act::Start,
     0, "1002", 0, 0, CALLUI_STATE_MUTI_CONNECT, "IDS_DIAL_ERRMSG_KEEP_TIP",
     {L"ZophCallSession.Hold", L"ZophCallModule.MakeCall"}},
    {"TALKING: a second call without it", From::Talking, 0, "", Act::Start, 0, "1002", 0, 0, CALLUI_STATE_TALKING,
     "IDS_DIAL_ERRMSG_MAXCALLERCOUNT", {}},
    {"TALKING: a second begin talk", From::Talking, 0, "", Act::Event, CALL_EVT_BEGIN_TALK, "", 6, 0,
     CALLUI_STATE_MUTI_TALKING, nullptr, {}},
    {"TALKING: a click-to-dial error", From::Talking, 0, "", Act::Event, CALL_EVT_CTD_ERROR, "", 0, -18,
     CALLUI_STATE_INIT, "IDS_ZOPH_CTDEVENT_CALLEE_BUSY", {}},
    {"TALKING: the far end hangs up", From::Talking, 0, "", Act::Engine, 0, "remote 1001 hangup", 0, 0,
     CALLUI_STATE_INIT, "IDS_DIAL_ERRMSG_EXPECT", {}},
};

class CallStateRow : public CallUITest, public ::testing::WithParamInterface<StateRow>
{
protected:
    // Ten steps of 50 move the clock by 500 and let timers and messages take turns; the last pump
    // takes what the final step left. It has to stay far below the 60000 of the slow peers.
    void Settle()
    {
        for (int step = 0; step < 10; ++step)
            Driver().Advance(50);
        Driver().Pump();
    }

    // The command takes the number as a pointer to a std::string in its first parameter. The
    // caller's string outlives the settle, and the result is the command's own, taken before
    // anything else runs.
    int Dial(const std::string& number)
    {
        const int result =
            CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0);
        Settle();
        return result;
    }

    // A line the script does not understand fails here with its problem text. The ASSERT leaves
    // this helper only, so the caller goes on.
    void Engine(const std::string& line)
    {
        std::string problem;
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
        Settle();
    }

    // The engine's calls of the classes that carry calls, from `from` on.
    std::vector<std::wstring> EngineSince(size_t from)
    {
        std::vector<std::wstring> calls;
        const std::vector<zoph::script::Call> all = zoph::script::Calls();
        for (size_t i = from; i < all.size(); ++i) {
            const std::wstring& cls = all[i].objectClass;
            const std::wstring& method = all[i].method;
            // Other engine traffic, such as that of the login, is left out so that the rows need
            // to list only call control. Resume is not in this list; the two-call test has a
            // filter of its own that takes it in.
            const bool callControl = (cls == L"ZophCallModule" && method == L"MakeCall") ||
                                     (cls == L"ZophCallSession" &&
                                      (method == L"Hangup" || method == L"Hold" || method == L"Answer")) ||
                                     (cls == L"ZophAudio" && method == L"SendDtmf");
            if (callControl)
                calls.push_back(cls + L"." + method);
        }
        return calls;
    }
};

}  // namespace

TEST_P(CallStateRow, MovesTheMachineTellsTheUserAndTheEngine)
{
    const StateRow& row = GetParam();
    // The setting is written before the start, so it is in place when the plug-ins come up.
    WriteUICConfig("[UICCall]\r\nCALL_CALLEE_COUNT_TWO=" + std::to_string(row.twoCalls) + "\r\n");
    StartLoggedIn();
    clienttest::EmptyTrace();
    if (row.from == From::Connect) {
        // The peer's behaviour has to be scripted before the number is dialled, here and in the
        // branch below.
        Engine("peer 1001 after 60000 ring");
        ASSERT_EQ(0, Dial("1001"));
        ASSERT_EQ(CALLUI_STATE_CONNECT, State());
    } else if (row.from == From::Talking) {
        Engine("peer 1001 ring answer");
        ASSERT_EQ(0, Dial("1001"));
        ASSERT_EQ(CALLUI_STATE_TALKING, State());
    }
    // The row's script comes after the start state, so a scripted failure meets the act and not
    // the set-up call.
    if (!row.script.empty())
        Engine(row.script);
    // Both counts are taken after the set-up, so its own MakeCall and tips do not count as results
    // of the act.
    const size_t tips = Tips().size();
    const size_t engineBefore = zoph::script::Calls().size();
    switch (row.act) {
    case Act::Key:
        Key(row.value, row.text);
        Settle();
        break;
    case Act::Start:
        Dial(row.text);
        break;
    case Act::Event:
        // There is no settle after an event: the state is read at once, so the window has to move
        // while the event is being raised.
        Raise(row.value, row.wParam, row.lParam);
        break;
    case Act::MonitorKey:
        // SendMessageW returns only when the window has handled the message, so this needs no
        // settle either.
        EXPECT_EQ(0, ::SendMessageW(CallHwnd(), WM_MONITOR_KEY, 0, 0));
        break;
    case Act::Engine:
        // The far end's ring of the call being set up is the peer's own.
        if (row.text == "remote-ring") {
            // "remote-ring" is a word of this test and not a script line. The peer was set to ring
            // 60000 after the call, so moving the clock by that much more is sure to pass the
            // moment, and the ring brings SHAKE.
            Settle();
            Driver().Advance(60000);
            Driver().Pump();
        } else {
            Engine(row.text);
        }
        break;
    }
    EXPECT_EQ(row.state, State());
    if (row.tip == nullptr) {
        EXPECT_EQ(tips, Tips().size());
    } else {
        EXPECT_EQ(Text(row.tip), LastTip());
    }
    // Order and repeats count: a hold that came after MakeCall, or a second hang-up, would fail
    // the row.
    EXPECT_EQ(row.engine, EngineSince(engineBefore));
}

INSTANTIATE_TEST_SUITE_P(Rows, CallStateRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StateRow>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so the row's own name cannot serve. The index counts from zero:
                             // Row0 is "INIT: a call".
                             return "Row" + std::to_string(info.index);
                         });

TEST_F(CallUITest, EachKeyPlaysItsToneFromItsFirstCharacterAlone)
{
    StartLoggedIn();
    struct Row {
        int key;
        std::string text;
        const wchar_t* file;
    };
    // A digit picks its own file by the first character, so "12345" plays 1.wav. All other
    // characters fall back to 0.wav, and so does DELETE with no text. Key text therefore never
    // becomes part of the path, as "../x" shows.
    const Row rows[] = {
        {CALL_KEY_GREEN, "", L"GreenKey.wav"}, {CALL_KEY_RED, "", L"RedKey.wav"}, {CALL_KEY_CHAR, "5", L"5.wav"},
        {CALL_KEY_CHAR, "12345", L"1.wav"},    {CALL_KEY_CHAR, "*", L"0.wav"},    {CALL_KEY_CHAR, "#", L"0.wav"},
        {CALL_KEY_CHAR, "bks", L"0.wav"},      {CALL_KEY_CHAR, "../x", L"0.wav"}, {CALL_KEY_DELETE, "", L"0.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Cleared for each key, so that the count of one below means this key alone.
        win32::ClearSoundCalls();
        Key(row.key, row.text);
        const std::vector<win32::SoundCall> sounds = win32::SoundCalls();
        ASSERT_EQ(1u, sounds.size());
        EXPECT_EQ("sndPlaySoundW", sounds[0].function);
        // The flags must be SND_ASYNC and nothing more, so the call returns at once and the window
        // does not wait for the tone to end.
        EXPECT_EQ(static_cast<DWORD>(SND_ASYNC), sounds[0].flags);
        const std::wstring expected = std::wstring(L"sound\\Key\\") + row.file;
        // Only the end of the path is compared, as its front depends on where the program lies.
        // The size check keeps the subtraction below from wrapping round.
        ASSERT_GE(sounds[0].sound.size(), expected.size());
        EXPECT_EQ(expected, sounds[0].sound.substr(sounds[0].sound.size() - expected.size()));
    }
}

TEST_F(CallUITest, TheCallTypeIsKeptAndHandedToTheCallLogic)
{
    StartLoggedIn();
    EXPECT_EQ(0, CallWindow()->SetDefaultCallType(1));
    // Neither type is -1, so a getter that returns 0 without writing the value would be noticed.
    int type = -1;
    EXPECT_EQ(0, CallWindow()->GetDefaultCallType(&type));
    EXPECT_EQ(1, type);
    EXPECT_EQ(0, CallWindow()->SetDefaultCallType(0));
    EXPECT_EQ(0, CallWindow()->GetDefaultCallType(&type));
    EXPECT_EQ(0, type);
}

namespace {

// Where a two-call row starts: 1001 talks on line 1 and is held for a
// second call, which then goes as far as the row needs.
enum class Second { Idle, Typed, Connecting, Ringing, Talking };

// Unlike in the single-call rows, a tip of nullptr does not claim that no tip came. There is no
// script field, as the peer's behaviour follows from where the row starts.
struct TwoCallRow {
    const char* name;
    Second from;
    Act act;
    int value;         // key
    std::string text;  // key text, number to call, engine line
    int state;         // after
    const char* line;  // the current line's number the monitor shows; nullptr: not looked at
    const char* tip;   // the last tip; nullptr: not looked at
    std::vector<std::wstring> engine;
};

// The rows and the test's filter share these names, so a call cannot be expected under one
// spelling and collected under another.
const std::wstring kHold = L"ZophCallSession.Hold";
const std::wstring kResume = L"ZophCallSession.Resume";
const std::wstring kHangup = L"ZophCallSession.Hangup";
const std::wstring kMake = L"ZophCallModule.MakeCall";

// The order in the engine lists matters: the current call is held or hung up before the other is
// resumed, so two calls never talk at once. When the held call ends, nothing is resumed and the
// second call drops to the single-call state, MUTI_CONNECT to CONNECT. When the current one ends,
// the held one is resumed. A tone is added to the number shown, giving "1002#".
const TwoCallRow kTwoCallRows[] = {
    {"MUTI_INIT: RED resumes the first", Second::Idle, Act::Key, CALL_KEY_RED, "", CALLUI_STATE_TALKING, "1001",
     nullptr, {kResume}},
    {"MUTI_INIT: DELETE does nothing", Second::Idle, Act::Key, CALL_KEY_DELETE, "", CALLUI_STATE_MUTI_INIT, nullptr,
     nullptr, {}},
    {"MUTI_INIT: a character starts the second number", Second::Idle, Act::Key, CALL_KEY_CHAR, "5",
     CALLUI_STATE_MUTI_INPUT, nullptr, nullptr, {}},
    {"MUTI_INIT: a backspace does nothing", Second::Idle, Act::Key, CALL_KEY_CHAR, "bks", CALLUI_STATE_MUTI_INIT,
     nullptr, nullptr, {}},
    {"MUTI_INIT: a second call", Second::Idle, Act::Start, 0, "1002", CALLUI_STATE_MUTI_CONNECT, "1002", nullptr,
     {kMake}},
    {"MUTI_INIT: the held call ends", Second::Idle, Act::Engine, 0, "remote 1001 hangup", CALLUI_STATE_INIT,
     nullptr, "IDS_DIAL_ERRMSG_EXPECT", {}},
    {"MUTI_INPUT: DELETE drops the number", Second::Typed, Act::Key, CALL_KEY_DELETE, "", CALLUI_STATE_MUTI_INIT,
     nullptr, nullptr, {}},
    {"MUTI_INPUT: RED drops it and resumes the first", Second::Typed, Act::Key, CALL_KEY_RED, "",
     CALLUI_STATE_TALKING, "1001", nullptr, {kResume}},
    {"MUTI_INPUT: GREEN calls the number typed", Second::Typed, Act::Key, CALL_KEY_GREEN, "",
     CALLUI_STATE_MUTI_CONNECT, "1002", nullptr, {kMake}},
    {"MUTI_INPUT: the held call ends", Second::Typed, Act::Engine, 0, "remote 1001 hangup", CALLUI_STATE_INPUT,
     nullptr, nullptr, {}},
    {"MUTI_CONNECT: RED hangs up the second and resumes the first", Second::Connecting, Act::Key, CALL_KEY_RED, "",
     CALLUI_STATE_TALKING, "1001", nullptr, {kHangup, kResume}},
    {"MUTI_CONNECT: another call", Second::Connecting, Act::Start, 0, "1003", CALLUI_STATE_MUTI_CONNECT, nullptr,
     "IDS_DIAL_ERRMSG_ONETALKING", {}},
    {"MUTI_CONNECT: the held call ends", Second::Connecting, Act::Engine, 0, "remote 1001 hangup",
     CALLUI_STATE_CONNECT, "1002", nullptr, {}},
    {"MUTI_SHAKE: the held call ends, nothing resumed", Second::Ringing, Act::Engine, 0, "remote 1001 hangup",
     CALLUI_STATE_SHAKE, "1002", nullptr, {}},
    {"MUTI_SHAKE: RED hangs up the second", Second::Ringing, Act::Key, CALL_KEY_RED, "", CALLUI_STATE_TALKING,
     "1001", nullptr, {kHangup, kResume}},
    {"MUTI_TALKING: KEEP swaps", Second::Talking, Act::Key, CALL_KEY_KEEP, "", CALLUI_STATE_MUTI_TALKING, "1001",
     nullptr, {kHold, kResume}},
    {"MUTI_TALKING: GREEN swaps", Second::Talking, Act::Key, CALL_KEY_GREEN, "", CALLUI_STATE_MUTI_TALKING, "1001",
     nullptr, {kHold, kResume}},
    {"MUTI_TALKING: RED ends the current call", Second::Talking, Act::Key, CALL_KEY_RED, "", CALLUI_STATE_TALKING,
     "1001", nullptr, {kHangup, kResume}},
    {"MUTI_TALKING: a tone", Second::Talking, Act::Key, CALL_KEY_CHAR, "#", CALLUI_STATE_MUTI_TALKING, "1002#",
     nullptr, {L"ZophAudio.SendDtmf"}},
    {"MUTI_TALKING: a third call", Second::Talking, Act::Start, 0, "1003", CALLUI_STATE_MUTI_TALKING, nullptr,
     "IDS_DIAL_ERRMSG_ONETALKING", {}},
    {"MUTI_TALKING: the engine ends the held call", Second::Talking, Act::Engine, 0, "remote 1001 hangup",
     CALLUI_STATE_TALKING, "1002", nullptr, {}},
    {"MUTI_TALKING: the engine ends the current call", Second::Talking, Act::Engine, 0, "remote 1002 hangup",
     CALLUI_STATE_TALKING, "1001", nullptr, {kResume}},
};

class TwoCallRowTest : public CallUITest, public ::testing::WithParamInterface<TwoCallRow>
{
};

}  // namespace

TEST_P(TwoCallRowTest, MovesTheMachineAndItsLinesAndTellsTheEngine)
{
    const TwoCallRow& row = GetParam();
    // The setting has to be on: with 0 a second call is refused with the tip for too many callers
    // and these states are not reached.
    WriteUICConfig("[UICCall]\r\nCALL_CALLEE_COUNT_TWO=1\r\n");
    StartLoggedIn();
    // As above, 500 in all, so a peer set to ring after 60000 stays silent through many settles.
    const auto settle = [this] {
        for (int step = 0; step < 10; ++step)
            Driver().Advance(50);
        Driver().Pump();
    };
    // The ASSERT ends only this lambda, which is why it returns nothing. The state checks after
    // the set-up calls catch a line that did not take.
    const auto engine = [&](const std::string& line) {
        std::string problem;
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
        settle();
    };
    // The command's result is not looked at, since some rows dial a number that is to be refused;
    // the state tells the outcome.
    const auto dial = [&](const std::string& number) {
        CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0);
        settle();
    };
    engine("peer 1001 ring answer");
    dial("1001");
    ASSERT_EQ(CALLUI_STATE_TALKING, State());
    // KEEP puts 1001 on hold and so leads to MUTI_INIT, from which all five starting points go on.
    Key(CALL_KEY_KEEP);
    ASSERT_EQ(CALLUI_STATE_MUTI_INIT, State());
    switch (row.from) {
    case Second::Idle:
        break;
    case Second::Typed:
        // The digits go in one at a time, as a user types them, and add up to 1002.
        for (const char* digit : {"1", "0", "0", "2"})
            Key(CALL_KEY_CHAR, digit);
        ASSERT_EQ(CALLUI_STATE_MUTI_INPUT, State());
        // Only the GREEN row dials 1002. Its peer rings late, so that row ends in MUTI_CONNECT and
        // not further on.
        engine("peer 1002 after 60000 ring");
        break;
    case Second::Connecting:
        engine("peer 1002 after 60000 ring");
        dial("1002");
        ASSERT_EQ(CALLUI_STATE_MUTI_CONNECT, State());
        break;
    case Second::Ringing:
        // Ringing without an answer holds the second call in MUTI_SHAKE; the "ring answer" of the
        // next case takes it on to talking.
        engine("peer 1002 ring");
        dial("1002");
        ASSERT_EQ(CALLUI_STATE_MUTI_SHAKE, State());
        break;
    case Second::Talking:
        engine("peer 1002 ring answer");
        dial("1002");
        ASSERT_EQ(CALLUI_STATE_MUTI_TALKING, State());
        break;
    }
    // Taken after the start state is reached, so the hold of 1001 and the set-up's calls and tips
    // stay out of the comparison.
    const size_t tips = Tips().size();
    const size_t engineBefore = zoph::script::Calls().size();
    switch (row.act) {
    case Act::Key:
        Key(row.value, row.text);
        settle();
        break;
    case Act::Start:
        dial(row.text);
        break;
    case Act::Engine:
        engine(row.text);
        break;
    // No row of this table raises an event or sends the monitor key, so these acts have no case
    // here.
    default:
        break;
    }
    EXPECT_EQ(row.state, State());
    if (row.line != nullptr) {
        const std::string line = row.line;
        // The numbers are plain ASCII, so widening them character by character is enough.
        EXPECT_EQ(std::wstring(line.begin(), line.end()), Driver().State(MonitorItem(IDC_MONITOR_NUMBER)).text);
    }
    if (row.tip != nullptr) {
        // A new tip has to have come. Without this check a tip left from the set-up, such as the
        // one for KEEP, could pass for the act's own.
        ASSERT_LT(tips, Tips().size());
        EXPECT_EQ(Text(row.tip), LastTip());
    }
    std::vector<std::wstring> calls;
    const std::vector<zoph::script::Call> all = zoph::script::Calls();
    for (size_t i = engineBefore; i < all.size(); ++i) {
        const std::wstring name = all[i].objectClass + L"." + all[i].method;
        // Resume is among the names taken here, as most rows turn on which call is picked up
        // again. The engine's order is kept for the comparison.
        if (name == kHold || name == kResume || name == kHangup || name == kMake || name == L"ZophAudio.SendDtmf")
            calls.push_back(name);
    }
    EXPECT_EQ(row.engine, calls);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoCallRowTest, ::testing::ValuesIn(kTwoCallRows),
                         [](const ::testing::TestParamInfo<TwoCallRow>& info) {
                             // Named by index for the same reason as the single-call rows.
                             return "Row" + std::to_string(info.index);
                         });
