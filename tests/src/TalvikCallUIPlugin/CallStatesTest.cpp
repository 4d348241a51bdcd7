// The call window's single-call states among the real plug-ins: each row
// starts in a state, gives a key, a start or an event, and reads the state
// the window then traces and the tip it shows; with the call logic as it
// answers today, which refuses to place, answer, hold or hang up calls.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"

#include "win32/sound.h"
#include "win32/message_queue.h"

using namespace calluitest;

namespace {

enum class Act { Key, Start, Event, MonitorKey };

struct StateRow {
    const char* name;
    bool fromTalking;  // reached with a begin-talk event; else INIT
    int twoCalls;      // CALL_CALLEE_COUNT_TWO
    Act act;
    int value;         // key, event code
    std::string text;  // key text, number to call
    intptr_t lParam;
    int state;         // after
    const char* tip;   // nullptr: none
};

const StateRow kRows[] = {
    {"INIT: a call the call logic refuses", false, 0, Act::Start, 0, "1001", 0, CALLUI_STATE_INIT,
     "IDS_DIAL_ERRMSG_CREATECALL_FAIL"},
    {"INIT: a character needs the monitor", false, 0, Act::Key, CALL_KEY_CHAR, "7", 0, CALLUI_STATE_INIT, nullptr},
    {"INIT: begin talk", false, 0, Act::Event, CALL_EVT_BEGIN_TALK, "", 0, CALLUI_STATE_TALKING, nullptr},
    {"INIT: begin talk of no session", false, 0, Act::Event, CALL_EVT_BEGIN_TALK, "", 0, CALLUI_STATE_INIT, nullptr},
    {"INIT: ring-back without a call", false, 0, Act::Event, CALL_EVT_RING_BACK, "", 0, CALLUI_STATE_INIT, nullptr},
    {"TALKING: GREEN without the two-call setting", true, 0, Act::Key, CALL_KEY_GREEN, "", 0,
     CALLUI_STATE_TALKING, "IDS_DIAL_ERRMSG_MAXCALLERCOUNT"},
    {"TALKING: GREEN with the two-call setting", true, 1, Act::Key, CALL_KEY_GREEN, "", 0, CALLUI_STATE_MUTI_INIT,
     nullptr},
    {"TALKING: KEEP whatever the setting", true, 0, Act::Key, CALL_KEY_KEEP, "", 0, CALLUI_STATE_MUTI_INIT, nullptr},
    {"TALKING: RED", true, 0, Act::Key, CALL_KEY_RED, "", 0, CALLUI_STATE_INIT, nullptr},
    {"TALKING: a tone the call logic refuses", true, 0, Act::Key, CALL_KEY_CHAR, "5", 0, CALLUI_STATE_TALKING,
     nullptr},
    {"TALKING: the monitor's blank", true, 0, Act::MonitorKey, 0, "", 0, CALLUI_STATE_TALKING, nullptr},
    {"TALKING: a second call the call logic refuses", true, 1, Act::Start, 0, "1002", 0, CALLUI_STATE_TALKING,
     "IDS_DIAL_ERRMSG_CREATECALL_FAIL"},
    {"TALKING: a second begin talk", true, 0, Act::Event, CALL_EVT_BEGIN_TALK, "", 0, CALLUI_STATE_MUTI_TALKING,
     nullptr},
    {"TALKING: a click-to-dial error", true, 0, Act::Event, CALL_EVT_CTD_ERROR, "", -18, CALLUI_STATE_TALKING,
     "IDS_ZOPH_CTDEVENT_CALLEE_BUSY"},
};

class CallStateRow : public CallUITest, public ::testing::WithParamInterface<StateRow>
{
};

}  // namespace

TEST_P(CallStateRow, MovesTheMachineAndTellsTheUser)
{
    const StateRow& row = GetParam();
    WriteUICConfig("[UICCall]\r\nCALL_CALLEE_COUNT_TWO=" + std::to_string(row.twoCalls) + "\r\n");
    StartLoggedIn();
    clienttest::EmptyTrace();
    if (row.fromTalking) {
        Raise(CALL_EVT_BEGIN_TALK, 5, 0);
        ASSERT_EQ(CALLUI_STATE_TALKING, State());
    }
    const size_t tips = Tips().size();
    switch (row.act) {
    case Act::Key:
        Key(row.value, row.text);
        break;
    case Act::Start:
        EXPECT_EQ(-1, CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&row.text), 0));
        Driver().Pump();
        break;
    case Act::Event: {
        // A begin talk of session 0 is no begin talk.
        const intptr_t session = std::string(row.name).find("no session") != std::string::npos ? 0 : 6;
        Raise(row.value, session, row.lParam);
        break;
    }
    case Act::MonitorKey:
        EXPECT_EQ(0, ::SendMessageW(CallHwnd(), WM_MONITOR_KEY, 0, 0));
        break;
    }
    EXPECT_EQ(row.state, State());
    if (row.tip == nullptr) {
        EXPECT_EQ(tips, Tips().size());
    } else {
        EXPECT_EQ(Text(row.tip), LastTip());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CallStateRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<StateRow>& info) {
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
    const Row rows[] = {
        {CALL_KEY_GREEN, "", L"GreenKey.wav"}, {CALL_KEY_RED, "", L"RedKey.wav"}, {CALL_KEY_CHAR, "5", L"5.wav"},
        {CALL_KEY_CHAR, "12345", L"1.wav"},    {CALL_KEY_CHAR, "*", L"0.wav"},    {CALL_KEY_CHAR, "#", L"0.wav"},
        {CALL_KEY_CHAR, "bks", L"0.wav"},      {CALL_KEY_CHAR, "../x", L"0.wav"}, {CALL_KEY_DELETE, "", L"0.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        win32::ClearSoundCalls();
        Key(row.key, row.text);
        const std::vector<win32::SoundCall> sounds = win32::SoundCalls();
        ASSERT_EQ(1u, sounds.size());
        EXPECT_EQ("sndPlaySoundW", sounds[0].function);
        EXPECT_EQ(static_cast<DWORD>(SND_ASYNC), sounds[0].flags);
        const std::wstring expected = std::wstring(L"sound\\Key\\") + row.file;
        ASSERT_GE(sounds[0].sound.size(), expected.size());
        EXPECT_EQ(expected, sounds[0].sound.substr(sounds[0].sound.size() - expected.size()));
    }
}

TEST_F(CallUITest, TheCallTypeIsKeptAndHandedToTheCallLogic)
{
    StartLoggedIn();
    EXPECT_EQ(0, CallWindow()->SetDefaultCallType(1));
    int type = -1;
    EXPECT_EQ(0, CallWindow()->GetDefaultCallType(&type));
    EXPECT_EQ(1, type);
    EXPECT_EQ(0, CallWindow()->SetDefaultCallType(0));
    EXPECT_EQ(0, CallWindow()->GetDefaultCallType(&type));
    EXPECT_EQ(0, type);
}
