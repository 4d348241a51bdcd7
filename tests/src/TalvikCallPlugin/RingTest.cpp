// The ring of incoming calls through the call logic, on the ring timer's
// ticks: which calls ring (a conference under way, a call already there, a
// click-to-dial call running, no click-to-dial at all keep it quiet), the
// file it plays, and how it stops however the ringing call goes.
#include "CallFixture.h"

#include "MediaFiles.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/sound.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace calltest;

namespace {

// Brings calls in from the scripted far end, moves the virtual clock by ring ticks and reads the
// recorded media commands to learn whether a ring file was opened or the device closed. A ring
// starts on a tick and not with the call's arrival, so a test has to advance the clock before it
// looks. The two table tests unload the plug-ins and reset the engine script and the fake partners
// for each row, since a call or conference left from one row would keep the next one quiet.
constexpr int64_t kTick = 500;

class Ringing : public CallTest
{
protected:
    // Three seconds of sound last six ticks, so the ring does not run out within the tick or two a
    // test waits.
    Ringing() { Write("plugins/CallUIPlugin/callvoice.wav", clienttest::PcmWave(3000)); }

    // The ring files opened since the sounds were last cleared.
    static std::vector<std::wstring> Opened()
    {
        std::vector<std::wstring> files;
        for (const win32::SoundCall& sound : win32::SoundCalls()) {
            if (sound.function == "mciSendCommandW" && sound.command == MCI_OPEN)
                files.push_back(sound.sound);
        }
        return files;
    }
    // Whether the last media command closed the device.
    static bool Closed()
    {
        // Looks at the last command alone, so an open after a close counts as not closed. With no
        // command at all the answer is false.
        const std::vector<win32::SoundCall> sounds = win32::SoundCalls();
        return !sounds.empty() && sounds.back().command == MCI_CLOSE;
    }
    // A call arrives and the timer ticks once: whether a ring file opened.
    bool RingsWhenACallArrives(const std::wstring& number)
    {
        // Files opened for an earlier call must not count for this one.
        win32::ClearSoundCalls();
        Incoming(number);
        Driver().Advance(kTick);
        return !Opened().empty();
    }
};

}  // namespace

TEST_F(Ringing, ACallRingsOnlyWhenNothingElseIsUnderWay)
{
    struct Row
    {
        const char* name;
        std::function<void()> before;  // before the start-up
        std::function<void()> after;   // after it, before the call
        bool rings;
    };
    // Returns a function that sets the state only when the row runs it. Set while the table is
    // built, the state would be wiped by the reset at the start of each row.
    auto conference = [this](int state) { return [this, state] { Fake().confState = state; }; };
    const auto nothing = [] {};
    // Of the conference states only 4 and 5 let a call ring. The two click-to-dial rows act before
    // the start-up, the conferences and the talking call after it.
    const Row rows[] = {
        {"nothing else", nothing, nothing, true},
        {"a conference being made", nothing, conference(1), false},
        {"a conference waiting for its chair", nothing, conference(2), false},
        {"a conference meeting", nothing, conference(3), false},
        {"a conference ending", nothing, conference(4), true},
        {"a conference ended", nothing, conference(5), true},
        {"a conference asked about", nothing, conference(6), false},
        {"a conference changing its music", nothing, conference(7), false},
        {"a conference changing its recording", nothing, conference(8), false},
        {"a conference in error", nothing, conference(9), false},
        {"a conference state that cannot be read",
         nothing,
         [this] {
             // State 3 would keep the ring quiet, as the meeting row shows. The call rings here
             // because the failed reading counts and not the state that came with it.
             Fake().confState = 3;
             Fake().confStateResult = -1;
         },
         true},
        {"a call already talking", nothing, [this] { Talking(L"1009"); }, false},
        {"a click-to-dial call running",
         [] { zoph::script::AddRunningCtd(win32::WideFromUtf8(kNumber), L"2003"); }, nothing, false},
        {"no click-to-dial", [] { zoph::script::FailCreation(CLSID_ZophCTDModule, E_FAIL); }, nothing,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The order matters: the old logic goes first, then the script and the fakes are emptied,
        // and only then does the row set its scene, which a later reset would undo.
        Unload();
        zoph::script::Reset();
        Fake().Reset();
        row.before();
        StartCallLogic();
        row.after();
        EXPECT_EQ(RingsWhenACallArrives(L"1002"), row.rings);
        // Announced in every case.
        EXPECT_EQ(std::get<0>(CallHeard(false).back()), CALL_EVT_NEW_CALL);
    }
}

TEST_F(Ringing, TheRingPlaysTheHostsFileOrTheCallWindowsOwnAndTriesEachTickWhenItCannot)
{
    StartCallLogic();
    ASSERT_TRUE(RingsWhenACallArrives(L"1002"));
    ASSERT_EQ(Opened().size(), 1u);
    // Only the end is compared, as the path begins with the test's own folder.
    EXPECT_TRUE(Opened()[0].ends_with(L"plugins\\CallUIPlugin\\callvoice.wav")) << win32::Utf8FromWide(Opened()[0]);
    // The second part of what was heard is the call's id. The call has to go, or the next one
    // would stay quiet because of it.
    Call()->RefuseCall(std::get<1>(CallHeard(false).back()));
    Settle();

    Write("tones/mine.wav", clienttest::PcmWave(3000));
    // Set while the logic runs: the ring file is looked up anew for each call, with no restart.
    Host().Config().SetValue(L"callui", L"ring", win32::WideFromUtf8(Path("tones/mine.wav")));
    ASSERT_TRUE(RingsWhenACallArrives(L"1003"));
    EXPECT_EQ(Opened(), std::vector<std::wstring>{win32::WideFromUtf8(Path("tones/mine.wav"))});
    Call()->RefuseCall(std::get<1>(CallHeard(false).back()));
    Settle();

    // A file that is not there: tried again at each tick.
    Host().Config().SetValue(L"callui", L"ring", win32::WideFromUtf8(Path("tones/gone.wav")));
    win32::ClearSoundCalls();
    Incoming(L"1004");
    // Three ticks, three attempts to open: a failed open does not end the ringing.
    Driver().Advance(3 * kTick);
    EXPECT_EQ(Opened().size(), 3u);
}

TEST_F(Ringing, AnsweringStopsTheRingAndASecondCallIsAnnouncedWithoutRinging)
{
    StartCallLogic();
    ASSERT_TRUE(RingsWhenACallArrives(L"1002"));
    const int id = std::get<1>(CallHeard(false).back());
    AcceptCallInfo info;
    info.lSessionID = id;
    EXPECT_EQ(Call()->AcceptCall(info), 0);
    // The close is looked for one tick after the answer.
    Driver().Advance(kTick);
    EXPECT_TRUE(Closed());
    Settle();

    // The first call is still there, so the second is announced without a ring.
    EXPECT_FALSE(RingsWhenACallArrives(L"1003"));
    const std::vector<Heard> heard = CallHeard(false);
    EXPECT_EQ(std::get<0>(heard.back()), CALL_EVT_NEW_CALL);
}

TEST_F(Ringing, ARingingCallThatGoesStopsTheRingAndTheNextCallRings)
{
    struct Row
    {
        const char* name;
        std::function<void(int)> end;
        // The id is known only once the call has arrived, so the rows write -7 and the loop puts
        // the real id in its place.
        std::vector<Heard> heard;  // after the announcement; -7 the call's id
    };
    // The events are compared in full and in order. A cancelled call is first added to the missed
    // ones and then closed with 202; refusing a call or moving it into a conference sends nothing;
    // a lost network closes the call twice, with 500 and then 200.
    const Row rows[] = {
        {"cancelled by the far end",
         [](int) { EXPECT_TRUE(zoph::script::Remote(L"1002", zoph::script::RemoteAct::Cancel)); },
         {{CALL_EVT_MISSED_RECORD_ADD, 0, 0}, {CALL_EVT_CALL_CLOSED, -7, 202}}},
        {"refused", [this](int id) { EXPECT_EQ(Call()->RefuseCall(id), 0); }, {}},
        {"hung up", [this](int id) { EXPECT_EQ(Call()->HangupCall(id), 0); },
         {{CALL_EVT_CALL_CLOSED, -7, 200}}},
        {"moved into a conference", [this](int id) { EXPECT_EQ(Call()->AddNewCallToConference(id, 3), 0); },
         {}},
        {"lost with the network", [](int) { zoph::script::ReportNetState(true); },
         {{CALL_EVT_CALL_CLOSED, -7, 500}, {CALL_EVT_CALL_CLOSED, -7, 200}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Unload();
        zoph::script::Reset();
        Fake().Reset();
        StartCallLogic();
        ASSERT_TRUE(RingsWhenACallArrives(L"1002"));
        const int id = std::get<1>(CallHeard(false).back());
        // Drops the announcement, so that only what the ending brings is compared.
        Fake().events.clear();
        row.end(id);
        Settle();
        Driver().Advance(kTick);
        EXPECT_TRUE(Closed());
        std::vector<Heard> heard = row.heard;
        for (Heard& each : heard) {
            if (std::get<1>(each) == -7)
                std::get<1>(each) = id;
        }
        EXPECT_EQ(CallHeard(false), heard);
        // A new call rings again, so nothing of the first is left to keep it quiet.
        EXPECT_TRUE(RingsWhenACallArrives(L"1003"));
    }
}

TEST_F(Ringing, ACancelledCallIsListedAsMissed)
{
    StartCallLogic();
    ASSERT_TRUE(RingsWhenACallArrives(L"1002"));
    EXPECT_TRUE(zoph::script::Remote(L"1002", zoph::script::RemoteAct::Cancel));
    Settle();
    // The list is asked for after Settle, when the cancelling has been worked through; the entry
    // carries the caller's number and starts as unread.
    std::vector<CallLogInfo> missed;
    EXPECT_EQ(Call()->GetMissedInfo(&missed), 0);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].strNumber, "1002");
    EXPECT_FALSE(missed[0].bReaded);
}
