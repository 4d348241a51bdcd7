// The conference options among the real plug-ins: the frame the Options
// link opens beside the conference window, the error line and the rows it
// moves, a valid OK's document reaching the create page and the chairman
// list, the choices kept for the next opening, the fields' masks and
// limits, the recording path, and the frame's keys and close box.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace confuitest;

namespace {

// Each test starts with the conference window shown and the options frame open beside it. The
// helpers work on the page's controls through OptionItem(), while the OK and Cancel buttons belong
// to the frame itself and are looked up there.
class Options : public ConfUITest
{
protected:
    void SetUp() override
    {
        Driver().SetScreenSize(1280, 800);
        StartLoggedIn();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        Driver().Pump();
        Open();
    }

    // Also used in the middle of tests to open the frame again. A failed ASSERT leaves only this
    // helper, so the calling test goes on and its later checks fail as well.
    void Open()
    {
        ASSERT_TRUE(Driver().Click(PageItem(IDC_STATIC_CREATECONF_OPTION)));
        ASSERT_NE(nullptr, OptionFrame());
        ASSERT_TRUE(Driver().State(OptionFrame()).visible);
    }

    // A real click, so it toggles: a second Tick of the same box takes the tick away.
    void Tick(int id)
    {
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), OptionItem(id)));
    }

    void OK()
    {
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(OptionFrame(), IDC_BUTTON_CONFOPTION_BASIC_OK)));
    }

    // The top of a control's row, used to see whether the error line has pushed the row down.
    int RowY(int id) { return PlaceOf(OptionItem(id)).y; }

    bool ErrorShown() { return Driver().State(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)).visible; }

    // Whether the create page got the options' document since the last
    // look.
    bool OptionsSent()
    {
        // Needs LogMessages() on the create page's window beforehand, since it reads only what was
        // logged.
        bool sent = false;
        for (const win32::LoggedMessage& message : Driver().Messages(CreateHwnd()))
            sent = sent || message.message == DEFMSG_GET_CONF_OPTION_INFO;
        // Clearing makes each call answer for the time since the one before. Without it, a Cancel
        // after a valid OK would still find the OK's message.
        Driver().ClearMessages(CreateHwnd());
        return sent;
    }
};

}  // namespace

TEST_F(Options, TheFrameStandsBesideTheWindowOrInsideTheScreen)
{
    RECT window{};
    ::GetWindowRect(ConfHwnd(), &window);
    RECT frame{};
    ::GetWindowRect(OptionFrame(), &frame);
    EXPECT_EQ(window.right, frame.left);
    EXPECT_EQ(window.top + 55, frame.top);
    EXPECT_EQ(Text("IDS_CONFOPTION_WINDOWTEXT"), Driver().State(OptionFrame()).text);
    EXPECT_EQ(::GetDlgItem(OptionFrame(), IDC_BUTTON_CONFOPTION_BASIC_OK), ::GetFocus());
    // Closed with its close box, the page forgets it and it goes.
    const HWND first = OptionFrame();
    // The handle is kept in a local because the check after the close asks whether this very
    // window is gone.
    Driver().Close(first);
    Driver().Pump();
    EXPECT_FALSE(::IsWindow(first));
    // Near the screen's right edge it stands inside the screen.
    ::SetWindowPos(ConfHwnd(), nullptr, 1000, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Open();
    ::GetWindowRect(ConfHwnd(), &window);
    ::GetWindowRect(OptionFrame(), &frame);
    // Here the frame no longer stands to the right of the window but overlaps it, its right edge 5
    // pixels inside the window's own.
    EXPECT_EQ(window.right - (frame.right - frame.left) - 5, frame.left);
    EXPECT_EQ(window.top + 55, frame.top);
}

TEST_F(Options, AnEmptyPasswordShowsItsErrorLineUntilADigitIsTyped)
{
    Driver().LogMessages(CreateHwnd());
    // The row's place without an error line, compared again after the error has come and gone.
    EXPECT_EQ(73, RowY(IDC_COMBO_CONFOPTION_CHAIRMAN));
    Tick(IDC_CHECK_CONFOPTION_PASSWORD);
    OK();
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(Text("IDS_ERRORINFO_CONFOPTION_CONFPWD_ISNULL"),
              Driver().State(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)).text);
    // The line starts at 63 and is 20 high, so it ends at 83, exactly where the chairman row now
    // starts; that row has moved down by 10 from 73.
    EXPECT_EQ((Place{25, 63, 240, 20}), PlaceOf(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)));
    EXPECT_EQ(83, RowY(IDC_CHECK_CONFOPTION_CHAIRMAN));
    EXPECT_EQ(83, RowY(IDC_COMBO_CONFOPTION_CHAIRMAN));
    EXPECT_EQ(OptionItem(IDC_EDIT_CONFOPTION_PASSWORD), ::GetFocus());
    EXPECT_TRUE(Driver().State(OptionFrame()).visible);
    EXPECT_FALSE(OptionsSent());
    // Type() names no control: the digit reaches the password field only because the refused OK
    // put the focus there.
    Driver().Type(L"5");
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(73, RowY(IDC_COMBO_CONFOPTION_CHAIRMAN));
}

TEST_F(Options, AChairmanMustBeTypedAndBeSomeoneElse)
{
    Driver().LogMessages(CreateHwnd());
    Tick(IDC_CHECK_CONFOPTION_CHAIRMAN);
    // Choosing a chairman and recording exclude each other; the recording test checks the opposite
    // direction.
    EXPECT_FALSE(Driver().State(OptionItem(IDC_CHECK_CONFOPTION_CONFTTAPE)).enabled);
    OK();
    EXPECT_EQ(Text("IDS_ERRORINFO_CONFOPTION_CHAIRMAN_ISNULL"),
              Driver().State(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)).text);
    // This error stands at 103, below the chairman row, so that row stays at 73 instead of moving
    // as it does for the password error.
    EXPECT_EQ((Place{25, 103, 240, 20}), PlaceOf(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)));
    EXPECT_EQ(73, RowY(IDC_COMBO_CONFOPTION_CHAIRMAN));
    // The logged-in user's own number. Typing it clears the first error, and only the next OK
    // compares it with the user.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), OptionItem(IDC_COMBO_CONFOPTION_CHAIRMAN), L"13800000000"));
    EXPECT_FALSE(ErrorShown());
    OK();
    EXPECT_EQ(Text("IDS_ERRORINFO_CONFOPTION_CHAIRMAN_ISSELF"),
              Driver().State(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)).text);
    // The same place as the error before, but 200 wide instead of 240.
    EXPECT_EQ((Place{25, 103, 200, 20}), PlaceOf(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)));
    EXPECT_FALSE(OptionsSent());
    // Unticked, the recording may be chosen again.
    Tick(IDC_CHECK_CONFOPTION_CHAIRMAN);
    EXPECT_TRUE(Driver().State(OptionItem(IDC_CHECK_CONFOPTION_CONFTTAPE)).enabled);
    EXPECT_FALSE(ErrorShown());
}

TEST_F(Options, AValidOKHandsTheChoicesOverKeepsTheChairmanAndHidesTheFrame)
{
    Driver().LogMessages(CreateHwnd());
    Tick(IDC_CHECK_CONFOPTION_PASSWORD);
    // No control is named here either: ticking a box moves the focus to its field, so the text
    // lands there.
    Driver().Type(L"1234");
    Tick(IDC_CHECK_CONFOPTION_CHAIRMAN);
    Driver().Type(L"8001");
    OK();
    EXPECT_TRUE(OptionsSent());
    EXPECT_FALSE(Driver().State(OptionFrame()).visible);
    // The chairman fills the page's first row.
    ASSERT_EQ(1u, Rows().size());
    // The cells are the role, the number and the state.
    EXPECT_EQ((std::vector<std::wstring>{Text("IDS_CONF_MEMPWD_LISTCONTROL_CHAIRMAN"), L"8001",
                                         Text("IDS_CONF_CREATE_LISTCONTROL_READY")}),
              Rows()[0]);
    // Neither the document nor the password is traced.
    EXPECT_EQ(std::string::npos, clienttest::TraceBytes().find("1234"));
    // The document's own tag must not be in the trace, which would show that it had been written
    // there in some other form.
    EXPECT_EQ(std::string::npos, clienttest::TraceBytes().find("ConfOption>"));
    std::vector<std::string> chairmen;
    ASSERT_EQ(0, ConfLogic()->GetChairManHistoryList(&chairmen));
    EXPECT_EQ((std::vector<std::string>{"8001"}), chairmen);

    // Reopened: the choices accepted, the chairman among those before.
    Open();
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(OptionItem(IDC_CHECK_CONFOPTION_PASSWORD)));
    EXPECT_EQ(L"1234", mfc::driver::Edit(OptionItem(IDC_EDIT_CONFOPTION_PASSWORD)).text);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(OptionItem(IDC_CHECK_CONFOPTION_CHAIRMAN)));
    const mfc::driver::ComboState combo = mfc::driver::Combo(OptionItem(IDC_COMBO_CONFOPTION_CHAIRMAN));
    EXPECT_EQ(L"8001", combo.text);
    // One entry only: the accepted chairman is listed once although it is also the combo's current
    // text.
    EXPECT_EQ(std::vector<std::wstring>{L"8001"}, combo.items);

    // A change cancelled is not kept.
    Tick(IDC_CHECK_CONFOPTION_PASSWORD);
    // The box was unticked just before; after Cancel the next opening must show it ticked again.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(OptionFrame(), IDC_BUTTON_CONFOPTION_BASIC_CANCEL)));
    EXPECT_FALSE(Driver().State(OptionFrame()).visible);
    Open();
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(OptionItem(IDC_CHECK_CONFOPTION_PASSWORD)));

    // Deleting the chairman's row drops the chairman choice.
    LVITEMW item{};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    ::SendMessageW(MemberList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    // The answer is set before the right click, because the menu is modal and opens during that
    // click. The row is selected beforehand for the delete command to act on.
    Driver().Answer(win32::ModalKind::Menu, ID_MENU_CREATECONF_DELETE);
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), MemberList(), 0));
    EXPECT_TRUE(Rows().empty());
    // The frame is still open from the last Open(), so its controls must follow the deletion
    // without being opened again.
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(OptionItem(IDC_CHECK_CONFOPTION_CHAIRMAN)));
    EXPECT_EQ(L"", mfc::driver::Combo(OptionItem(IDC_COMBO_CONFOPTION_CHAIRMAN)).text);
    EXPECT_FALSE(Driver().State(OptionItem(IDC_COMBO_CONFOPTION_CHAIRMAN)).enabled);
}

TEST_F(Options, ThePasswordAndTheChairmanTakeDigitsTypedOrPastedUpToTheirLimits)
{
    Tick(IDC_CHECK_CONFOPTION_PASSWORD);
    Tick(IDC_CHECK_CONFOPTION_CHAIRMAN);
    const struct {
        int id;
        size_t limit;
    } fields[] = {{IDC_EDIT_CONFOPTION_PASSWORD, 8}, {IDC_COMBO_CONFOPTION_CHAIRMAN, 30}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.id);
        const HWND control = OptionItem(field.id);
        // The combo's text is read through its own driver call, as the control is not a plain
        // edit.
        const auto text = [&] {
            return field.id == IDC_EDIT_CONFOPTION_PASSWORD ? mfc::driver::Edit(control).text
                                                           : mfc::driver::Combo(control).text;
        };
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), control, L"1a2b" + std::wstring(40, L'3')));
        // The letters are dropped and the digits kept: "1a2b" and forty 3s leave 42 digits, cut to
        // the limit. The password ends as 12 and six 3s, the chairman as 12 and twenty-eight 3s.
        EXPECT_EQ(L"12" + std::wstring(field.limit - 2, L'3'), text());
        ::SetWindowTextW(field.id == IDC_EDIT_CONFOPTION_PASSWORD ? control : ::GetWindow(control, GW_CHILD), L"");
        // The field was emptied first, for the combo through its child edit. The paste mixes in a
        // letter and a dash, so it must be filtered like typing and not refused as a whole.
        Driver().SetClipboardText(L"9x8-" + std::wstring(40, L'7'));
        ASSERT_TRUE(mfc::driver::TypeInto(Driver(), control, L""));
        Driver().KeyDown('V', MOD_CONTROL);
        EXPECT_EQ(L"98" + std::wstring(field.limit - 2, L'7'), text());
    }
}

TEST_F(Options, EnterOnThePageIsOKAndOnTheCancelButtonCancel)
{
    Driver().LogMessages(CreateHwnd());
    ::SetFocus(OptionItem(IDC_CHECK_CONFOPTION_PASSWORD));
    // Nothing is ticked, so the OK has no field to complain about. Enter with the focus on a check
    // box accepts the frame.
    Driver().KeyDown(VK_RETURN);
    EXPECT_TRUE(OptionsSent());
    EXPECT_FALSE(Driver().State(OptionFrame()).visible);
    Open();
    ::SetFocus(::GetDlgItem(OptionFrame(), IDC_BUTTON_CONFOPTION_BASIC_CANCEL));
    Driver().KeyDown(VK_RETURN);
    // The look after the first Enter cleared the log, so this covers the cancelled opening alone.
    EXPECT_FALSE(OptionsSent());
    EXPECT_FALSE(Driver().State(OptionFrame()).visible);
}

TEST_F(Options, ARecordingPathWithAForbiddenCharacterIsRefusedAndAGoodOneGetsItsFolder)
{
    // The recording row, once something shows it.
    for (int id : {IDC_CHECK_CONFOPTION_CONFTTAPE, IDC_EDIT_CONFOPTION_TAPEPATH}) {
        ::ShowWindow(OptionItem(id), SW_SHOW);
        ::EnableWindow(OptionItem(id), TRUE);
    }
    // The account's own folder keeps the path in its config.ini.
    Write("13800000000/config.ini", "");
    Driver().LogMessages(CreateHwnd());
    Tick(IDC_CHECK_CONFOPTION_CONFTTAPE);
    // The other half of the exclusion: with recording ticked, a chairman cannot be chosen.
    EXPECT_FALSE(Driver().State(OptionItem(IDC_CHECK_CONFOPTION_CHAIRMAN)).enabled);
    const HWND path = OptionItem(IDC_EDIT_CONFOPTION_TAPEPATH);
    EXPECT_EQ(256, mfc::driver::Edit(path).limit);
    ::SetWindowTextW(path, L"C:\\rec|ords\\talk");
    // The path contains a "|", so this OK must be refused and nothing handed over.
    OK();
    EXPECT_EQ(Text("IDS_ERRORINFO_CONFOPTION_TAPEPATH_ISERROR"),
              Driver().State(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)).text);
    EXPECT_EQ((Place{25, 165, 208, 20}), PlaceOf(OptionItem(IDC_STATIC_CONFOPTION_ERRORINFO)));
    EXPECT_FALSE(OptionsSent());
    ::SetWindowTextW(path, L"C:\\\\records\\talk.mp3");
    OK();
    EXPECT_TRUE(OptionsSent());
    struct stat info{};
    const std::string data = std::string(::getenv("XDG_DATA_HOME"));
    // Drive C: is a folder under the data directory. Only the path's folder part is expected
    // there; talk.mp3 is the file name. The doubled backslash in the typed path still leads to the
    // plain records folder.
    EXPECT_EQ(0, ::stat((data + "/talvik/drives/c/records").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The file keeps the path as typed, doubled backslash included, under its section and with
    // CRLF line ends.
    EXPECT_NE(std::string::npos,
              Read("13800000000/config.ini").find("[Conference]\r\nTapePath=C:\\\\records\\talk.mp3\r\n"))
        << Read("13800000000/config.ini");
}

TEST_F(Options, WhileAConferenceRunsEveryOptionIsDisabled)
{
    ConfSessionInfo session;
    session.strSessionId = "4711";
    session.nState = 3;
    // The session travels as a pointer cast to an integer and lives on this test's stack, so it
    // must outlast the call.
    ASSERT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&session), 0));
    Driver().Pump();
    // The link still opens the frame during a conference; only the controls in it are disabled.
    Open();
    for (int id : {IDC_CHECK_CONFOPTION_PASSWORD, IDC_EDIT_CONFOPTION_PASSWORD, IDC_CHECK_CONFOPTION_CHAIRMAN,
                   IDC_COMBO_CONFOPTION_CHAIRMAN})
        EXPECT_FALSE(Driver().State(OptionItem(id)).enabled) << id;
    // Once it ended they are there again, the choices forgotten.
    ASSERT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_TERMINATE, 4711, 0));
    Driver().Pump();
    // The frame was not opened again: the end of the conference must reach the one already
    // showing. The end event names the session as the number 4711, the update as text.
    EXPECT_TRUE(Driver().State(OptionItem(IDC_CHECK_CONFOPTION_PASSWORD)).enabled);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(OptionItem(IDC_CHECK_CONFOPTION_PASSWORD)));
}

TEST_F(Options, TheMusicListSentToThePageIsShownAsSentWhateverItsSenderDoesWithItAfterwards)
{
    using MusicList = std::vector<std::pair<std::string, std::string>>;
    // Held by pointer so that the test can free it before the messages are pumped.
    auto list = std::make_unique<MusicList>(MusicList{{"morning.wav", "Morning"}, {"evening.wav", "Evening"}});
    ASSERT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_BGMUSIC_LIST, reinterpret_cast<intptr_t>(list.get()), 0));
    // The sender's list lives for its call only: changed, then freed.
    list->assign(40, {"gone.wav", "Gone"});
    list.reset();
    // Pumped only after the list is gone. A page that had kept the sender's pointer would now read
    // the forty "Gone" entries or freed memory instead of the two names.
    Driver().Pump();
    // The box sorts its names.
    EXPECT_EQ((std::vector<std::wstring>{L"Evening", L"Morning"}),
              mfc::driver::Combo(OptionItem(IDC_COMBO_CONFOPTION_BGMUSIC)).items);
}
