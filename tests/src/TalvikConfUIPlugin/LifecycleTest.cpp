// A conference from the create-and-run page through the real conference
// logic and the engine's conference server: members typed and added,
// Start with its request, the members' states as the engine reports them,
// Stop, the end that follows and the history; the capacity, an error, the
// window closed mid-conference, and the member actions that reach the
// engine.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "talvik/public/ConfRecords.h"
#include "skin/kit.h"
#include "win32/message_box.h"
#include "win32/modal.h"

using namespace confuitest;

namespace {

class Conference : public ConfUITest
{
protected:
    void Begin(const std::string& moreReply = "")
    {
        Driver().SetScreenSize(1280, 800);
        StartLoggedIn("en", moreReply);
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        Driver().Pump();
    }

    void AddNumbers(const std::wstring& numbers)
    {
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), numbers));
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
    }

    void PressStart() { ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START))); }

    // The member rows' numbers and state texts.
    std::vector<std::pair<std::wstring, std::wstring>> States()
    {
        std::vector<std::pair<std::wstring, std::wstring>> states;
        for (const std::vector<std::wstring>& row : Rows())
            states.emplace_back(row[1], row[2]);
        return states;
    }

    bool Running() { return Driver().State(PageItem(IDC_BUTTON_CREATECONF_STOP)).visible; }

    std::wstring StateText(const std::string& name) { return Text("IDS_CONF_CREATE_LISTCONTROL_" + name); }

    // Started with these typed members; until each meets.
    void RunWith(const std::wstring& numbers, size_t members)
    {
        AddNumbers(numbers);
        PressStart();
        ASSERT_TRUE(WaitFor([&] {
            const auto states = States();
            return states.size() == members &&
                   std::all_of(states.begin(), states.end(),
                               [&](const auto& state) { return state.second == StateText("ADD_MEETING"); });
        })) << "the members did not meet";
    }

    std::vector<win32::ShownRecord> Tips() { return ShownOf(win32::ShownKind::Tip); }
};

}  // namespace

TEST_F(Conference, TypedMembersStartFollowTheEngineAndStopIntoTheHistory)
{
    Begin();
    AddNumbers(L"123, 456,123");
    EXPECT_EQ((std::vector<std::pair<std::wstring, std::wstring>>{{L"123", StateText("READY")},
                                                                  {L"456", StateText("READY")}}),
              States());
    EXPECT_EQ(L"", mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_MEMBERS)).text);
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_TOPIC), L"Weekly"));
    ::ShowWindow(ConfHwnd(), SW_HIDE);
    zoph::script::ClearCalls();
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    PressStart();
    // The request: the members in the order added, the user's own number
    // last and as chairman.
    EXPECT_EQ((std::vector<std::string>{"CreateSession(Weekly, , 0, 0)", "SetChairman(13800000000, )",
                                        "AddMember(123, , , -1)", "AddMember(456, , , -1)",
                                        "AddMember(13800000000, , , -1)"}),
              ConfCalls({L"CreateSession", L"SetChairman", L"AddMember"}));
    EXPECT_TRUE(Running());
    EXPECT_EQ(std::string::npos, clienttest::TraceBytes().find("confinfo>"));
    EXPECT_FALSE(Driver().State(PageItem(IDC_BUTTON_CREATECONF_START)).visible);
    EXPECT_EQ(PageItem(IDC_EDIT_CRETECONF_MEMBERS), ::GetFocus());
    // The engine's states follow.
    ASSERT_TRUE(WaitFor([&] {
        const auto states = States();
        return states.size() == 3 && states[1].second == StateText("ADD_MEETING") &&
               states[2].second == StateText("ADD_MEETING");
    }));
    EXPECT_EQ(L"13800000000", States()[0].first);
    EXPECT_FALSE(Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text.empty());
    int inConference = 0;
    int id = 0;
    ASSERT_EQ(0, CreatePage()->IsInConference(&inConference, &id));
    EXPECT_EQ(1, inConference);
    EXPECT_EQ(std::to_wstring(id), Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text);
    // A member added while it runs is invited after its row; the meeting's
    // update once it answers raises the window.
    Seed("conf-member 789 answer after 2000\n");
    zoph::script::ClearCalls();
    AddNumbers(L"789");
    ::ShowWindow(ConfHwnd(), SW_HIDE);
    EXPECT_EQ((std::vector<std::string>{"AddMember(789, , , -1)"}), ConfCalls({L"AddMember"}));
    ASSERT_TRUE(WaitFor([&] {
        const auto states = States();
        return states.size() == 4 && states[3].second == StateText("ADD_MEETING") &&
               Driver().State(ConfHwnd()).visible;
    }));

    // Stop, confirmed: ended and the page reset at once.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_STOP)));
    const std::vector<win32::ShownRecord> boxes = ShownOf(win32::ShownKind::Box);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(Text("IDS_CONF_CREATECONF_MESSAGEBOX_CONTENT"), boxes[0].text);
    EXPECT_EQ(Text("IDS_CONF_CREATECONF_MESSAGEBOX_CAPTION"), boxes[0].caption);
    EXPECT_EQ(0x121u, boxes[0].style);
    EXPECT_EQ(1u, ConfCalls({L"Terminate"}).size());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Driver().State(PageItem(IDC_BUTTON_CREATECONF_START)).visible);
    // What the user types now outlives the end the engine reports later.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_TOPIC), L"Next"));
    ASSERT_TRUE(WaitFor([&] { return mfc::driver::List(HistoryList()).rows.size() == 1; }));
    EXPECT_EQ(L"Next", mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).text);
    EXPECT_EQ(L"Weekly", mfc::driver::List(HistoryList()).rows[0].cells[2].text);
}

TEST_F(Conference, OverTheCapacityStartShowsTheTipAndCreatesNothingUntilOneGoes)
{
    Begin("reply maxConfCapacity 3\n");
    AddNumbers(L"8001,8002,8003");
    Tips();
    zoph::script::ClearCalls();
    PressStart();
    const std::vector<win32::ShownRecord> tips = Tips();
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(Text("IDS_CONF_CREATE_MAXMEMBER_TIPS") + L"3", tips[0].text);
    RECT start{};
    ::GetWindowRect(PageItem(IDC_BUTTON_CREATECONF_START), &start);
    EXPECT_EQ(start.left, tips[0].position.x);
    EXPECT_EQ(start.top, tips[0].position.y);
    EXPECT_TRUE(ConfCalls({L"CreateSession"}).empty());
    // The page stays idle and writable; the chairman's row stays.
    EXPECT_FALSE(Running());
    EXPECT_FALSE(mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).readOnly);
    ASSERT_EQ(4u, Rows().size());
    EXPECT_EQ(L"13800000000", Rows()[0][1]);

    LVITEMW item{};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    ::SendMessageW(MemberList(), LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item));
    Driver().Answer(win32::ModalKind::Menu, ID_MENU_CREATECONF_DELETE);
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), 3));
    ASSERT_EQ(3u, Rows().size());
    PressStart();
    EXPECT_EQ(1u, ConfCalls({L"CreateSession"}).size());
    EXPECT_TRUE(Tips().empty());
}

TEST_F(Conference, AnErrorOfTheEngineShowsItsCodeAndResetsThePage)
{
    Begin();
    RunWith(L"8001", 2);
    Tips();
    ASSERT_TRUE(zoph::script::ConfError(-43));
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
    const std::vector<win32::ShownRecord> tips = Tips();
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(L"-43", tips[0].text);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(Conference, ClosingTheWindowMidConferenceAsksTheStopQuestion)
{
    Begin();
    RunWith(L"8001", 2);
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    Driver().Close(ConfHwnd());
    Driver().Pump();
    EXPECT_EQ(1u, ShownOf(win32::ShownKind::Box).size());
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
    EXPECT_TRUE(Running());
    EXPECT_TRUE(ConfCalls({L"Terminate"}).empty());
    int running = 0;
    // Asked through the component as the window asks it.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Driver().Close(ConfHwnd());
    Driver().Pump();
    EXPECT_EQ(1u, ShownOf(win32::ShownKind::Box).size());
    EXPECT_FALSE(Driver().State(ConfHwnd()).visible);
    EXPECT_FALSE(Running());
    EXPECT_EQ(1u, ConfCalls({L"Terminate"}).size());
    EXPECT_EQ(-1, CreatePage()->StopConference(&running));
}

TEST_F(Conference, MemberActionsReachTheEngine)
{
    Begin();
    RunWith(L"8001", 2);
    zoph::script::ClearCalls();
    const auto choose = [&](int command) {
        LVITEMW item{};
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(MemberList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        ::SendMessageW(MemberList(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
        Driver().Answer(win32::ModalKind::Menu, command);
        ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), 1));
        Driver().Pump();
    };
    choose(ID_MENU_CREATECONF_FORBIDSPEAK);
    choose(ID_MENU_CREATECONF_ALLOWSPEAK);
    EXPECT_EQ((std::vector<std::string>{"put_CanSpeak(0)", "put_CanSpeak(-1)"}), ConfCalls({L"put_CanSpeak"}));
    choose(ID_MENU_CREATECONF_KICKOUT);
    EXPECT_EQ(1u, ConfCalls({L"KickOut"}).size());
    ASSERT_TRUE(WaitFor([&] {
        return Rows().size() == 2 && (Rows()[1][2] == StateText("ADD_LEAVED"));
    })) << win32::Utf8FromWide(Rows()[1][2]);
    // The member out: called again into the meeting.
    zoph::script::ClearCalls();
    choose(ID_MENU_CREATECONF_RECALL);
    EXPECT_EQ((std::vector<std::string>{"AddMember(8001, , , -1)"}), ConfCalls({L"AddMember"}));
}

// What Start asks of the engine by the conference's type and the options:
// the user chairs unless the options chose another, and a video
// conference is always the user's own, with the password of its page; an
// options frame left open is taken as if OK had been pressed, then goes.
TEST_F(Conference, StartAsksTheEngineByTheTypeAndTheOptions)
{
    const struct {
        const char* name;
        bool chairmanChosen;  // 8009 chosen in the options frame, which stays open
        bool video;
        std::vector<std::string> request;
        const wchar_t* firstRow;
    } rows[] = {
        {"audio, the options left open",
         true,
         false,
         {"CreateSession(Weekly, 1234, 0, 0)", "SetChairman(8009, )", "AddMember(8001, , , -1)",
          "AddMember(8009, , , -1)"},
         L"8009"},
        {"video, another chairman chosen before",
         true,
         true,
         {"CreateSession(Weekly, 5678, 0, 2)", "SetChairman(13800000000, )", "AddMember(8001, , , -1)",
          "AddMember(8009, , , -1)", "AddMember(13800000000, , , -1)"},
         L"13800000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Stop();
        Begin();
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_TOPIC), L"Weekly"));
        AddNumbers(L"8001");
        if (row.chairmanChosen) {
            ASSERT_TRUE(Driver().Click(PageItem(IDC_STATIC_CREATECONF_OPTION)));
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), OptionItem(IDC_CHECK_CONFOPTION_PASSWORD)));
            Driver().Type(L"1234");
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), OptionItem(IDC_CHECK_CONFOPTION_CHAIRMAN)));
            Driver().Type(L"8009");
        }
        if (row.video) {
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(OptionFrame(), IDC_BUTTON_CONFOPTION_BASIC_OK)));
            ::SendMessageW(CreateHwnd(), WM_COMMAND, ID_MENU_CREATECONF_SELVIDEOCONF, 0);
            Driver().Pump();
            ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_PWD), L"5678"));
        }
        zoph::script::ClearCalls();
        PressStart();
        EXPECT_EQ(row.request, ConfCalls({L"CreateSession", L"SetChairman", L"AddMember"}));
        EXPECT_EQ(nullptr, OptionFrame());
        ASSERT_FALSE(Rows().empty());
        EXPECT_EQ(row.firstRow, Rows()[0][1]);
        EXPECT_EQ(Text("IDS_CONF_MEMPWD_LISTCONTROL_CHAIRMAN"), Rows()[0][0]);
        EXPECT_EQ(std::string::npos, clienttest::TraceBytes().find(row.video ? "5678" : "1234"));
    }
}

namespace {

struct CapacityRow {
    const char* name;
    const char* reply;
    const wchar_t* limit;  // the capacity the tips and the box tell; none: no limit
};

const CapacityRow kCapacityRows[] = {
    {"NoCapacity", "", nullptr},
    {"NegativeCapacity", "reply maxConfCapacity -2\n", nullptr},
    {"CapacityTwo", "reply maxConfCapacity 2\n", L"2"},
    {"CapacityZero", "reply maxConfCapacity 0\n", L"0"},
};

void PrintTo(const CapacityRow& row, std::ostream* os)
{
    *os << row.name;
}

class Capacity : public Conference, public ::testing::WithParamInterface<CapacityRow>
{
};

}  // namespace

// The page's capacity limits Start, the picker while a conference runs and
// the tip of a member the server refused only when the login reply gives
// one of zero or more; the server keeps its own limit (one member besides
// the chairman here), which refuses the member typed while it runs.
TEST_P(Capacity, LimitsThePageOnlyWhenKnown)
{
    const CapacityRow& row = GetParam();
    Begin(std::string(row.reply) + "conf-capacity 1\nconf-member 8002 answer\n");
    const std::wstring limit = row.limit != nullptr ? row.limit : L"";
    const std::wstring tip = Text("IDS_CONF_CREATE_MAXMEMBER_TIPS") + limit;
    AddNumbers(L"8001");
    const auto enabled = [&](int id) { return Driver().State(PageItem(id)).enabled; };
    const bool audio = enabled(IDC_RADIO_CONF_TYPE_AUDIO);
    const bool video = enabled(IDC_RADIO_CONF_TYPE_VIDEO);
    Tips();
    zoph::script::ClearCalls();
    PressStart();
    if (limit == L"0") {
        // Refused at Start: of what Start did only the chairman's row stays.
        const std::vector<win32::ShownRecord> tips = Tips();
        ASSERT_EQ(1u, tips.size());
        EXPECT_EQ(tip, tips[0].text);
        EXPECT_TRUE(ConfCalls({L"CreateSession"}).empty());
        EXPECT_FALSE(Running());
        EXPECT_FALSE(mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).readOnly);
        EXPECT_FALSE(mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_MEMBERS)).readOnly);
        EXPECT_EQ(audio, enabled(IDC_RADIO_CONF_TYPE_AUDIO));
        EXPECT_EQ(video, enabled(IDC_RADIO_CONF_TYPE_VIDEO));
        EXPECT_EQ(2u, Rows().size());
        return;
    }
    EXPECT_EQ(1u, ConfCalls({L"CreateSession"}).size());
    EXPECT_TRUE(Tips().empty());
    ASSERT_TRUE(WaitFor([&] {
        const auto states = States();
        return states.size() == 2 && states[1].second == StateText("ADD_MEETING");
    }));
    // A picked member over the limit: the box, nobody added.
    PickNext({{L"8003", L""}});
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_CHOOSEMEM)));
    const std::vector<win32::ShownRecord> boxes = ShownOf(win32::ShownKind::Box);
    if (row.limit != nullptr) {
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(tip, boxes[0].text);
        EXPECT_EQ(Text("IDS_SMS_MESSAGEBOX_TITLE"), boxes[0].caption);
        EXPECT_EQ(0x30u, boxes[0].style);
        EXPECT_EQ(2u, Rows().size());
    } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(3u, Rows().size());
    }
    // A typed member the server refuses as one too many: the tip only over
    // the page's limit.
    const size_t before = Rows().size();
    Tips();
    AddNumbers(L"8002");
    ASSERT_TRUE(WaitFor([&] {
        const auto states = States();
        return states.size() == before + 1 && states.back().second == StateText("ADD_JOIN_FAIL");
    })) << "the server did not refuse the member";
    const std::vector<win32::ShownRecord> tips = Tips();
    if (row.limit != nullptr) {
        ASSERT_EQ(1u, tips.size());
        EXPECT_EQ(tip, tips[0].text);
    } else {
        EXPECT_TRUE(tips.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Capacity, ::testing::ValuesIn(kCapacityRows),
                         [](const ::testing::TestParamInfo<CapacityRow>& info) { return info.param.name; });

// In Hebrew a question's buttons are Hebrew too, whatever another box set
// before it.
TEST_F(Conference, TheQuestionsButtonsSpeakTheUsersLanguage)
{
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn("he");
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    Driver().Pump();
    AddNumbers(L"8001");
    PressStart();
    ASSERT_TRUE(WaitFor([&] { return Running(); }));
    const struct {
        const char* name;
        std::function<void()> ask;
    } rows[] = {
        {"End conference", [&] { ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_STOP))); }},
        {"clear the history",
         [&] { ::SendMessageW(HistoryHwnd(), WM_COMMAND, MAKEWPARAM(ID_MENU_CONFLOG_CLEARALL, 0), 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Another box's own captions stand in force before it.
        _tagMSGBOXTEXT other;
        other.strOK = L"Delete";
        other.strCancel = L"Keep";
        InitMessageBoxLanguage(&other);
        std::optional<_tagMSGBOXTEXT> shown;
        Driver().Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
            shown = skin::driver::BoxTexts(frame.window);
            frame.end(IDCANCEL);
        });
        row.ask();
        Driver().Pump();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(clienttest::LocaleText("he", L"XFramePlugin", "IDS_OK"), std::wstring(shown->strOK.GetString()));
        EXPECT_EQ(clienttest::LocaleText("he", L"XFramePlugin", "IDS_CANCEL"),
                  std::wstring(shown->strCancel.GetString()));
    }
}
