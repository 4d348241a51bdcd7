// The login road against the stand-in login logic: what starts a login,
// what is handed over, the progress display and each outcome.
#include "LoginUIFixture.h"

#include "loginui_rules/LoginLayout.h"

#include <functional>

using namespace loginuitest;

class LoginFlowTest : public LoginUITest
{
public:
    // An event from the login logic, then its message handled.
    void Event(int code, intptr_t w = 0, intptr_t l = 0)
    {
        EXPECT_EQ(0, Basic()->OnEventHandle(code, w, l));
        // The window reacts through a message of its own, so without this pump the checks after an
        // event would still see the state before it.
        Driver().Pump();
    }

protected:
    void SetUp() override
    {
        // The form opens with 1001 as the current number, auto login off and the remember box
        // ticked, so no login starts until a test asks for one.
        Logic().historyDoc = HistoryDoc({"1001", "Alice"}, "1001");
        Logic().loginInfoDoc = LoginInfoDoc(0, 1, "1001", "stored");
        Logic().advanceDoc = kServers;
    }
    HWND Start()
    {
        // Load has to come first, because OpenShown looks the window component up through the
        // host.
        Load();
        return OpenShown();
    }
    void TypePassword(const std::wstring& password)
    {
        // The click gives the box the focus that the keys need. Ctrl+A and Delete then remove
        // whatever it holds, such as a stored password, so the box ends with exactly the given
        // text. An empty argument leaves it empty.
        ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
        Driver().KeyDown('A', MOD_CONTROL);
        Driver().KeyDown(VK_DELETE);
        Driver().Type(password);
    }
    // Checks both sides of the switch: the progress controls are there and the form's are gone. A
    // half-done change of display therefore fails as well.
    bool InProgress()
    {
        return StateOf(IDC_BUTTON_CANCEL).visible && StateOf(IDC_STATIC_DETAIL).visible &&
               !StateOf(IDC_BUTTON_LOGIN).visible && !StateOf(IDC_EDIT_PASSWORD).visible &&
               TextOf(IDC_STATIC_TIP) == English("IDS_LOGIN_BTN_TIPPRORESS");
    }
    // The counterpart of InProgress. It leaves the error line out, so it holds after a cancel as
    // well as after a refusal, and tests check that line on their own.
    bool FormShown()
    {
        return !StateOf(IDC_BUTTON_CANCEL).visible && StateOf(IDC_BUTTON_LOGIN).visible &&
               StateOf(IDC_EDIT_PASSWORD).visible && StateOf(IDC_COMBO_CALLNUM).visible &&
               !StateOf(IDC_BUTTON_SOFTKEY).visible && TextOf(IDC_STATIC_TIP) == English("IDS_LOGIN_BTN_TIP");
    }
    // Both rectangles are in screen coordinates, so the difference does not depend on where the
    // window stands. The result is the gap plus 20: a value of 122 means that the control starts
    // 102 pixels below the tip.
    int TopBelowTip(int id)
    {
        RECT tip{}, rect{};
        ::GetWindowRect(Item(IDC_STATIC_TIP), &tip);
        ::GetWindowRect(Item(id), &rect);
        return rect.top - tip.bottom + 20;
    }
};

TEST_F(LoginFlowTest, AClickHandsTheFormOverAndShowsTheProgress)
{
    // Written before Start so that the file is there when the window loads. The next test leaves
    // it out and gets no timer.
    WriteLoadingAnimation();
    const HWND dialog = Start();
    TypePassword(L"pw");
    Driver().LogMessages(dialog);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    // Compares only the last four calls, as loading may have made others before. Login has to be
    // the last, after the number and both documents. Its line holds the number, the password, the
    // login mode and the flag for taking the account over.
    EXPECT_EQ((std::vector<std::string>{"SetHistoryNumber 1001", "SetLoginInfo", "SetAdvanceInfo", "Login 1001|pw|0|0"}),
              std::vector<std::string>(Logic().calls.end() - 4, Logic().calls.end()));
    EXPECT_TRUE(InProgress());
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).focused);
    EXPECT_FALSE(StateOf(ID_PTOP_ADVANCE).visible);
    // The documents: the password only when it is to be remembered.
    EXPECT_NE(std::string::npos, Logic().loginInfoGiven.find("<PassWord>pw</PassWord>"));
    EXPECT_NE(std::string::npos, Logic().loginInfoGiven.find("<CurrentNumber>1001</CurrentNumber>"));
    // The address comes from the default server in kServers, which the user never touched.
    EXPECT_NE(std::string::npos, Logic().advanceInfoGiven.find("<ServerIP>10.0.0.1</ServerIP>"));
    EXPECT_NE(std::string::npos, Logic().advanceInfoGiven.find("<SetBySelf>0</SetBySelf>"));
    // The animation ticks every 10 ms.
    EXPECT_EQ(3, TimerTicks(dialog, TIMER_ANIMATION, 30));
    // The document holds the password in clear, the trace must not. Searching with the closing tag
    // avoids a chance match on two letters.
    EXPECT_FALSE(TraceHolds("pw</PassWord>"));
}

TEST_F(LoginFlowTest, WithoutTheAnimationFileNoTimerRuns)
{
    const HWND dialog = Start();
    TypePassword(L"pw");
    Driver().LogMessages(dialog);
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    // At one tick every 10 ms, 50 ms would have logged five ticks had the timer been running.
    Driver().Advance(50);
    for (const win32::LoggedMessage& message : Driver().Messages(dialog))
        EXPECT_FALSE(message.message == WM_TIMER && message.wParam == TIMER_ANIMATION);
}

TEST_F(LoginFlowTest, OutcomesShowTheirTextsOnTheErrorLine)
{
    struct Row {
        const char* name;
        // Takes the fixture as an argument, so the table can be built first and each outcome
        // played later, once its row's login is running.
        std::function<void(LoginFlowTest&)> outcome;
        std::wstring errorLine;  // empty: the window ends as noted
        int boxAnswer = 0;       // a box's scripted answer, 0: none
    };
    // A registration can fail only after the logic's reply, hence the two events in the last rows.
    // Code 500 goes straight to the error line, while 403 first asks in a box whether to take the
    // account over.
    const Row rows[] = {
        {"refused with a text", [](LoginFlowTest& t) { t.Event(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"Account locked"), 5); },
         L"Account locked"},
        {"refused with a Hebrew text", [](LoginFlowTest& t) { t.Event(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"\u05d4\u05e1\u05d9\u05e1\u05de\u05d4 \u05e9\u05d2\u05d5\u05d9\u05d4."), 5); },
         L"\u05d4\u05e1\u05d9\u05e1\u05de\u05d4 \u05e9\u05d2\u05d5\u05d9\u05d4."},
        {"refused without a text", [](LoginFlowTest& t) { t.Event(LOGIN_EVENT_FAIL, 0, 5); },
         English("IDS_LOGIN_STATIC_FAIL")},
        {"registration failed", [](LoginFlowTest& t) { t.Event(LOGIN_EVENT_REPLY); t.Event(LOGIN_EVENT_REG_FAIL, 500); },
         English("IDS_LOGIN_LOGIN_REG_ERR")},
        {"taken elsewhere, not taken over", [](LoginFlowTest& t) { t.Event(LOGIN_EVENT_REPLY); t.Event(LOGIN_EVENT_REG_FAIL, 403); },
         English("IDS_LOGIN_LOGIN_TERMINAL_LOGINED"), IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset also wipes the documents, so SetUp has to fill them again before Start. With
        // Host().End() at the bottom of the loop, each row gets a freshly loaded window.
        Logic().Reset();
        SetUp();
        Start();
        TypePassword(L"pw");
        // The answer must be in place before the outcome is played, since the box opens while the
        // event is being handled.
        if (row.boxAnswer != 0)
            Driver().Answer(win32::ModalKind::Box, row.boxAnswer);
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
        row.outcome(*this);
        EXPECT_TRUE(FormShown());
        EXPECT_TRUE(StateOf(IDC_STATIC_ERROR).visible);
        EXPECT_EQ(row.errorLine, TextOf(IDC_STATIC_ERROR));
        // With the error line shown, the check box starts 102 pixels below the tip and the login
        // button 129, which is 27 further down.
        EXPECT_EQ(122, TopBelowTip(IDC_CHECK_PASSWORD)) << "the error layout";
        EXPECT_EQ(149, TopBelowTip(IDC_BUTTON_LOGIN));
        Host().End();
    }
}

TEST_F(LoginFlowTest, TakingTheAccountOverLogsInAgainWithTheTypedPassword)
{
    Start();
    TypePassword(L"pw");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    Event(LOGIN_EVENT_REPLY);
    // The wait for the registration can be cancelled too.
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    // IDOK agrees to take the account over. It is scripted ahead of the event that raises the box.
    Driver().Answer(win32::ModalKind::Box, IDOK);
    Event(LOGIN_EVENT_REG_FAIL, 403);
    // The second login carries the flag 1 and the same password, though nobody typed it again: the
    // window has to keep it until the registration is settled.
    EXPECT_EQ((std::vector<std::string>{"Login 1001|pw|0|0", "Login 1001|pw|0|1"}), Logic().CallsOf("Login"));
    EXPECT_TRUE(InProgress());
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(English("IDS_LOGIN_LOGIN_IS_KICKOTHER"), shown.back().text);
    EXPECT_EQ(English("IDS_GLOBAL_INFO_CONFIRM"), shown.back().caption);
    // A registration failure while nothing runs is ignored.
    Event(LOGIN_EVENT_CANCEL);
    ASSERT_TRUE(FormShown());
    // Counting the boxes before and after shows that the same 403 which asked a moment ago now
    // asks nothing, because the cancel ended the login.
    const size_t boxes = Driver().Shown().size();
    Event(LOGIN_EVENT_REG_FAIL, 403);
    EXPECT_EQ(boxes, Driver().Shown().size());
    EXPECT_FALSE(StateOf(IDC_STATIC_ERROR).visible);
}

TEST_F(LoginFlowTest, SuccessHidesTheWindowAndTellsTheSixPluginsInOrder)
{
    const HWND dialog = Start();
    TypePassword(L"pw");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    Event(LOGIN_EVENT_REPLY);
    Event(LOGIN_EVENT_SUCCESS);
    EXPECT_FALSE(Driver().State(dialog).visible);
    EXPECT_FALSE(Driver().State(Advance()->GetComponentHWnd()).visible);
    // Keeps the order of delivery, so the comparison below fails on a missing plug-in, a repeated
    // one or a changed order.
    std::vector<std::string> told;
    for (const host::Delivery& delivery : Host().Notifications().Deliveries()) {
        if (delivery.code == NOTIFY_LOGIN_SUCCESS)
            told.push_back(delivery.plugin);
    }
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                        "TalvikConfPlugin", "TalvikConfUIPlugin", "TalvikCallUIPlugin"}),
              told);
    // Shown again, it shows the form, and Enter starts a new login rather
    // than cancelling.
    ::ShowWindow(dialog, SW_RESTORE);
    Driver().Pump();
    EXPECT_TRUE(FormShown());
    ::SetForegroundWindow(dialog);
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().KeyDown(VK_RETURN);
    // One login from the click and one from Enter. Had the window still taken the first login for
    // a running one, Enter would have called CancelLogin instead.
    EXPECT_EQ(2u, Logic().CallsOf("Login").size());
    EXPECT_TRUE(Logic().CallsOf("CancelLogin").empty());
}

TEST_F(LoginFlowTest, CancelBringsTheFormBackAndTheNextLoginCanBeCancelledAgain)
{
    Start();
    TypePassword(L"pw");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    Event(LOGIN_EVENT_REPLY);
    // A refusal ends the first login, so the second starts with an error line on display and has
    // to clear it.
    Event(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"no"), 2);
    ASSERT_TRUE(FormShown());
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    EXPECT_TRUE(StateOf(IDC_BUTTON_CANCEL).enabled);
    EXPECT_FALSE(StateOf(IDC_STATIC_ERROR).visible);
    // The gap from the tip is 131 pixels here. The start of a login must also undo the layout that
    // the error had set.
    EXPECT_EQ(151, TopBelowTip(IDC_STATIC_FOLDED_IN)) << "the login-start layout";
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    EXPECT_EQ(1u, Logic().CallsOf("CancelLogin").size());
    EXPECT_TRUE(FormShown());
    // Escape and Enter cancel only a running login.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    Driver().KeyDown(VK_ESCAPE);
    EXPECT_EQ(2u, Logic().CallsOf("CancelLogin").size());
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().KeyDown(VK_RETURN);
    // Three clicks and this Enter make four logins. The Enter that follows meets a running login
    // and so becomes the third cancel, after the button and Escape.
    EXPECT_EQ(4u, Logic().CallsOf("Login").size());
    Driver().KeyDown(VK_RETURN);
    EXPECT_EQ(3u, Logic().CallsOf("CancelLogin").size());
}

TEST_F(LoginFlowTest, AnEmptyFieldOrAddressHandsNothingOver)
{
    struct Row {
        const char* name;
        const char* advance;
        const wchar_t* number;
        const wchar_t* password;
        std::string key;
    };
    // A missing number and a missing password share one text. The last row names a default server
    // but lists none, so there is no address to log in to.
    const Row rows[] = {
        {"no number", kServers, L"", L"pw", "IDS_LOGIN_NUMBER_ISNULL"},
        {"no password", kServers, L"1001", L"", "IDS_LOGIN_NUMBER_ISNULL"},
        {"no address", "<AdvanceInfo><DefaultLoginServer>None</DefaultLoginServer></AdvanceInfo>", L"1001", L"pw",
         "IDS_LOGIN_IPPORT_ISNULL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Logic().Reset();
        SetUp();
        // Set after SetUp, which would otherwise put kServers back, and before Start, which loads
        // the window.
        Logic().advanceDoc = row.advance;
        Start();
        ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), row.number);
        TypePassword(row.password);
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
        EXPECT_TRUE(FormShown());
        EXPECT_EQ(English(row.key), TextOf(IDC_STATIC_ERROR));
        // The fields are checked before anything is handed over, so not even the history number
        // may reach the logic.
        for (const char* call : {"SetHistoryNumber", "SetLoginInfo", "SetAdvanceInfo", "Login"})
            EXPECT_TRUE(Logic().CallsOf(call).empty()) << call;
        Host().End();
    }
}

TEST_F(LoginFlowTest, LoginResultsBelowZeroShowTheirTexts)
{
    struct Row {
        int rc;
        const char* key;
    };
    Start();
    // Typed once for all four rows. If a failed login emptied the box, the next click would show
    // the text for an empty field instead of the row's.
    TypePassword(L"pw");
    for (const Row& row : {Row{-1, "IDS_LOGIN_STATIC_FAIL"}, Row{-2, "IDS_LOGIN_LOGIN_OFFLINE_PWDERR"},
                           Row{-3, "IDS_LOGIN_LOGIN_OFFLINE_NOUSER"}, Row{-7, "IDS_LOGIN_LOGIN_OFFLIEN_FAIL"}}) {
        SCOPED_TRACE(row.rc);
        // Queues the result of the next Login call, so each row adds its own just before the
        // click.
        Logic().loginResults.push_back(row.rc);
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
        EXPECT_TRUE(FormShown());
        EXPECT_EQ(English(row.key), TextOf(IDC_STATIC_ERROR));
    }
}

TEST_F(LoginFlowTest, TheNumberGoesToTheTopOfTheHistoryOnceAndThePasswordIsKeptOnlyWhenRemembered)
{
    Start();
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), L"2002");
    TypePassword(L"pw");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    // The new number goes in front and the older ones keep their order.
    EXPECT_EQ((std::vector<std::wstring>{L"2002", L"1001", L"Alice"}), mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).items);
    Event(LOGIN_EVENT_CANCEL);
    // A number of the history in other letter case is picked, not added.
    ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), L"alice");
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_CHECK_PASSWORD)));  // remember off
    ASSERT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    const mfc::driver::ComboState combo = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM));
    EXPECT_EQ(3u, combo.items.size());
    // The list is 2002, 1001, Alice, and the selection counts from 0, so 2 is Alice.
    EXPECT_EQ(2, combo.selection);
    EXPECT_NE(std::string::npos, Logic().loginInfoGiven.find("<RememberPassWord>0</RememberPassWord>"));
    EXPECT_EQ(std::string::npos, Logic().loginInfoGiven.find("pw")) << "not to be kept";
    // The logic gets the number as typed, in small letters, and the password too: not remembering
    // it only keeps it out of the document.
    EXPECT_EQ("Login alice|pw|0|0", Logic().CallsOf("Login").back());
}

TEST_F(LoginFlowTest, LineModesChooseThePasswordAndTheLoginMode)
{
    struct Row {
        int mode;
        std::string login;  // empty: none
        bool cancelEnabled;
    };
    // Modes 1 and 3 log in with login mode 1 and leave the cancel button disabled, while mode 2
    // uses login mode 0 and can be cancelled. Modes 1 and 2 take the stored password, mode 3 the
    // typed one. Modes 0 and 7 start no login.
    const Row rows[] = {
        {0, "", true},
        {1, "Login 1001|stored|1|0", false},
        {2, "Login 1001|stored|0|0", true},
        {3, "Login 1001|typed|1|0", false},
        {7, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        Logic().Reset();
        SetUp();
        // Replaces the document from SetUp: auto login is on here and remember off, so a login
        // would start by itself unless the line mode stops it.
        Logic().loginInfoDoc = LoginInfoDoc(1, 0, "1001", "stored");
        Start();
        // For the other modes the box is emptied, so the word stored in the login line can only
        // come from the document.
        TypePassword(row.mode == 3 || row.mode == 7 ? L"typed" : L"");
        Event(LOGIN_EVENT_LINE, row.mode);
        // A copy taken before the clock moves on. The check after 1000 ms compares with its size
        // to see that no login was added.
        const std::vector<std::string> logins = Logic().CallsOf("Login");
        if (row.login.empty()) {
            EXPECT_TRUE(logins.empty());
        } else {
            ASSERT_EQ(1u, logins.size());
            EXPECT_EQ(row.login, logins[0]);
            EXPECT_EQ(row.cancelEnabled, StateOf(IDC_BUTTON_CANCEL).enabled);
        }
        // Modes 0 to 3 stop the stored auto login; others leave it.
        Driver().Advance(1000);
        if (row.mode == 7) {
            // The auto login was left alone, so it comes within the 1000 ms and uses what is in
            // the box by then.
            EXPECT_EQ((std::vector<std::string>{"Login 1001|typed|0|0"}), Logic().CallsOf("Login"));
        } else {
            EXPECT_EQ(logins.size(), Logic().CallsOf("Login").size());
        }
        Host().End();
    }
}

TEST_F(LoginFlowTest, TheHotKeyLogsInOnlyWhileNothingRuns)
{
    const HWND dialog = Start();
    TypePassword(L"pw");
    ::PostMessageW(dialog, WM_HOTKEY, 1, 0);
    Driver().Pump();
    EXPECT_EQ(1u, Logic().CallsOf("Login").size());
    ::PostMessageW(dialog, WM_HOTKEY, 1, 0);
    Driver().Pump();
    // Still one: the second hot key met a running login and was dropped.
    EXPECT_EQ(1u, Logic().CallsOf("Login").size());
    // So do the login command and a failure that keeps the progress.
    Event(LOGIN_EVENT_FAIL, reinterpret_cast<intptr_t>(L"ignored"), 0);
    EXPECT_TRUE(InProgress()) << "code 0 keeps the progress display";
    EXPECT_EQ(0, Basic()->OnCommandFunction(LOGIN_CMD_LOGIN, 0, 0));
    Driver().Pump();
    // This login starts although the progress is still displayed, so the display alone does not
    // hold a login back.
    EXPECT_EQ(2u, Logic().CallsOf("Login").size());
}

TEST_F(LoginFlowTest, AKickOutIsToldOnTheDesktop)
{
    Start();
    // No login was started here, and the user is told all the same.
    Event(LOGIN_EVENT_KICK);
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(win32::ShownKind::Box, shown.back().kind);
    EXPECT_EQ(English("IDS_LOGIN_LOGIN_IS_KICKED"), shown.back().text);
    EXPECT_EQ(English("IDS_GLOBAL_INFO_INFORMATION"), shown.back().caption);
    // The style also holds bits for the buttons and more, so the mask leaves only the icon to
    // compare.
    EXPECT_EQ(MB_ICONINFORMATION, shown.back().style & MB_ICONMASK);
}
