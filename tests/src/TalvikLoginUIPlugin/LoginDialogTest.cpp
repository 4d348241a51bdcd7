// The login dialog: its controls and texts, the form filled from what the
// login logic stored, the layouts and the small actions of the form.
#include "LoginUIFixture.h"

#include "host/IniText.h"

#include <unistd.h>

#include "loginui_rules/LoginLayout.h"
#include "talvik/public/IPluginSinks.h"

using namespace loginuitest;

namespace {

// Opens the login dialog on prepared documents and checks its controls, their places and the calls
// that reach the login logic. Stored documents go into Logic() before Load(); Open() then gives a
// hidden window, and tests that click use OpenShown(). Box and ClientRectOf() express places in
// the dialog's client coordinates, so layout checks do not depend on where the window stands. The
// password box holds only zeros, so tests compare its length on screen and read the real password
// from the recorded login call.
struct Box {
    LONG left, top, right, bottom;
    bool operator==(const Box&) const = default;
};
// GoogleTest prints a Box through this operator when a comparison fails. It is found by
// argument-dependent lookup, so it has to stay in the same namespace as Box.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// GetWindowRect answers in screen coordinates. Mapping from a null window means from the screen,
// and the count of 2 treats the rectangle as its two corner points.
Box ClientRectOf(HWND parent, HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return Box{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

TEST_F(LoginUITest, TheWindowStartsFromTheStoredHistoryAndLoginWithTheTemplatesStates)
{
    // The current number is the middle one, so the test can tell the selected number from both the
    // first and the last of the list.
    Logic().historyDoc = HistoryDoc({"1001", "1002", "1003"}, "1002");
    // The first flag is auto login and the second remember password, as the two check boxes below
    // show.
    Logic().loginInfoDoc = LoginInfoDoc(0, 1, "1002", "secret12");
    Load();
    const HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);

    const mfc::driver::ComboState number = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM));
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"1002", L"1003"}), number.items) << "oldest first";
    EXPECT_EQ(L"1002", number.text);
    // This is the limit without the LimitCombobox setting; with it the box takes 32.
    EXPECT_EQ(100, number.editLimit);

    const mfc::driver::EditState password = mfc::driver::Edit(Item(IDC_EDIT_PASSWORD));
    // The eight zeros match the eight characters of secret12, so the length is visible but the
    // text is not.
    EXPECT_EQ(L"00000000", password.text) << "never the password";
    EXPECT_TRUE(password.password);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_AUTOLOGIN)));

    struct Row {
        int id;
        bool visible;
        bool enabled;
        const char* key;  // nullptr: no text of its own
    };
    const Row rows[] = {
        {IDC_STATIC_TOP, true, true, nullptr},
        {IDC_STATIC_TIP, true, true, "IDS_LOGIN_BTN_TIP"},
        {IDC_STATIC_URI, true, true, "IDS_LOGIN_STATIC_URI"},
        {IDC_COMBO_CALLNUM, true, true, nullptr},
        {IDC_BUTTON_DEL, true, true, nullptr},
        {IDC_STATIC_PASSWORD, true, true, "IDS_LOGIN_STATIC_PASSWORD"},
        {IDC_EDIT_PASSWORD, true, true, nullptr},
        {IDC_BUTTON_SOFTKEY, false, true, nullptr},
        {IDC_STATIC_ERROR, false, true, "IDS_LOGIN_ERROR"},
        {IDC_CHECK_PASSWORD, true, true, "IDS_LOGIN_CHK_PASSWORD"},
        {IDC_CHECK_AUTOLOGIN, false, false, "IDS_LOGIN_CHK_AUTOLOGIN"},
        {IDC_BUTTON_REG, true, true, "IDS_LOGIN_BTN_REG"},
        {IDC_BUTTON_LOGIN, true, true, "IDS_LOGIN_BTN_LOGIN"},
        {IDC_BUTTON_CANCEL, false, true, "IDS_LOGIN_BTN_CANCEL"},
        {IDC_STATIC_DETAIL, false, true, "IDS_LOGIN_TITLE_DETAIL"},
        {IDC_STATIC_FOLDED_IN, true, true, nullptr},
        {IDC_STATIC_FOLDED_OUT, false, true, nullptr},
        {ID_PTOP_ADVANCE, true, true, nullptr},
        {IDC_EXPLORER_AD, true, true, nullptr},
        {IDC_PICTURE_LOADING, true, true, nullptr},
        {IDC_STATIC_BOTTOM, false, true, nullptr},
        {IDC_STATIC_SPARE, false, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const win32::WindowState state = StateOf(row.id);
        ASSERT_NE(nullptr, state.hwnd);
        // The dialog itself is still hidden here, so this is the control's own show state and not
        // whether it can be seen on screen.
        EXPECT_EQ(row.visible, state.visible);
        EXPECT_EQ(row.enabled, state.enabled);
        if (row.key != nullptr) {
            EXPECT_EQ(English(row.key), state.text);
        }
    }

    // The kit's window set-up, the banner page and the toggle unit.
    EXPECT_TRUE(skin::driver::Window(dialog).skinned);
    EXPECT_EQ(L"DlgResize", skin::driver::Window(dialog).entry);
    EXPECT_EQ(L"list_clear", skin::driver::Window(Item(IDC_BUTTON_DEL)).face);
    EXPECT_EQ(English("IDS_LOGIN_TITLE"), Driver().State(dialog).text);
    const mfc::driver::BrowserState browser = mfc::driver::Browser(Item(IDC_EXPLORER_AD));
    ASSERT_FALSE(browser.navigations.empty());
    // The page path is the folder with a Windows-style tail appended as it stands, which is why
    // both kinds of separator occur.
    EXPECT_EQ(std::wstring(Folder().begin(), Folder().end()) + L"/AdPath\\Ad.htm", browser.navigations.front());
    const skin::driver::PanelState panel = skin::driver::Panel(Item(ID_PTOP_ADVANCE));
    ASSERT_EQ(1u, panel.units.size());
    EXPECT_EQ(0, panel.units[0].nIndex);
    EXPECT_EQ(160, panel.units[0].nWidth);
    EXPECT_EQ(IDC_UNIT_ADVANCE, panel.units[0].nCommand);
    EXPECT_EQ(2, panel.units[0].nStyle);
    EXPECT_EQ(6, panel.units[0].nStyleEx);
    EXPECT_EQ(static_cast<COLORREF>(0x00990205), panel.units[0].crColor);
    EXPECT_EQ(English("IDS_LOGIN_STATIC_ADVANCE"), panel.units[0].strCaption.GetString());
    EXPECT_TRUE(panel.active);

    // The panel was folded out once, which made it, and is hidden again.
    ASSERT_NE(nullptr, Advance()->GetComponentHWnd());
    // The panel's window already exists while folded in, so other tests can take its handle before
    // any click on the toggle.
    EXPECT_FALSE(Driver().State(Advance()->GetComponentHWnd()).visible);

    // Both tips, and no auto login armed.
    win32::WindowQuery tipQuery;
    tipQuery.className = TOOLTIPS_CLASSW;
    const HWND tips = Driver().Find(tipQuery);
    ASSERT_NE(nullptr, tips);
    const mfc::driver::ToolTipState tipState = mfc::driver::ToolTip(tips);
    EXPECT_TRUE(tipState.active);
    ASSERT_EQ(2u, tipState.tools.size());
    for (const mfc::driver::ToolState& tool : tipState.tools)
        EXPECT_EQ(English("IDS_LOGIN_BTN_CLEAR"), tool.text);
    // Five seconds is well past the one second after which a stored auto login starts, so a timer
    // armed by mistake would have fired.
    Driver().Advance(5000);
    EXPECT_TRUE(Logic().CallsOf("Login").empty());
}

// The tip line is the anchor: the tops of the other controls are worked out from its bottom edge.
// Its own place is therefore checked first, in plain numbers.
TEST_F(LoginUITest, TheFormLaysOutBelowTheTipLine)
{
    Load();
    const HWND dialog = Open();
    const Box tip = ClientRectOf(dialog, Item(IDC_STATIC_TIP));
    EXPECT_EQ(124, tip.top);
    EXPECT_EQ(142, tip.bottom);
    // The expected places come from the layout table itself. A changed offset there needs no
    // change here; the test shows that the table was applied.
    for (const loginui::LayoutRow& row : loginui::LoginLayout()) {
        // The resize places the panel toggle by the login button instead.
        if (row.id == ID_PTOP_ADVANCE)
            continue;
        SCOPED_TRACE(row.id);
        EXPECT_EQ(loginui::TopBelowTip(tip.bottom, row.offset[loginui::kLayoutNormal]),
                  ClientRectOf(dialog, Item(row.id)).top);
    }
    // Cancel and the detail line are hidden at this point but already placed, by the same rule as
    // the visible controls.
    EXPECT_EQ(loginui::TopBelowTip(tip.bottom, 119), ClientRectOf(dialog, Item(IDC_BUTTON_CANCEL)).top);
    EXPECT_EQ(loginui::TopBelowTip(tip.bottom, 95), ClientRectOf(dialog, Item(IDC_STATIC_DETAIL)).top);
    const Box login = ClientRectOf(dialog, Item(IDC_BUTTON_LOGIN));
    const Box toggle = ClientRectOf(dialog, Item(ID_PTOP_ADVANCE));
    // Below the login button, where the error layout puts it: the button
    // stays in sight.
    const int toggleTop = login.top + loginui::LayoutOffset(ID_PTOP_ADVANCE, loginui::kLayoutError) -
                          loginui::LayoutOffset(IDC_BUTTON_LOGIN, loginui::kLayoutError);
    EXPECT_EQ((Box{login.left - 3, toggleTop, login.left - 3 + 85, toggleTop + 25}), toggle);
    // Touching is allowed, because a rectangle's bottom edge lies just outside it.
    EXPECT_GE(toggle.top, login.bottom);
    // Both share the corner at 53, 300 and the height of 70, and differ only in width: 217 against
    // 214.
    EXPECT_EQ((Box{53, 300, 53 + 217, 370}), ClientRectOf(dialog, Item(IDC_EXPLORER_AD)));
    EXPECT_EQ((Box{53, 300, 53 + 214, 370}), ClientRectOf(dialog, Item(IDC_STATIC_BOTTOM)));
}

// The delay is pinned from both sides: nothing after 999 milliseconds, and the login one
// millisecond later.
TEST_F(LoginUITest, AStoredAutoLoginStartsASecondAfterTheStart)
{
    Logic().historyDoc = HistoryDoc({"1001"}, "1001");
    Logic().loginInfoDoc = LoginInfoDoc(1, 1, "1001", "pw");
    Logic().advanceDoc = kServers;
    Load();
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_AUTOLOGIN)));
    Driver().Advance(999);
    EXPECT_TRUE(Logic().CallsOf("Login").empty());
    Driver().Advance(1);
    // The stored password itself goes to the logic, although the box shows only zeros for it.
    EXPECT_EQ((std::vector<std::string>{"Login 1001|pw|0|0"}), Logic().CallsOf("Login"));
    Driver().Advance(5000);
    // The timer must end after firing once; a repeating one would have logged in again during
    // these five seconds.
    EXPECT_EQ(1u, Logic().CallsOf("Login").size()) << "once";
}

TEST_F(LoginUITest, PickingAHistoryNumberRestoresOrEmptiesItsPassword)
{
    Logic().historyDoc = HistoryDoc({"1001", "1002", "1003"}, "1003");
    // The second argument says whether the password is remembered. With 0 the record still holds a
    // text, but picking that number has to leave the box empty.
    Logic().passwordRecords["1001"] = PasswordRecord("forgotten", 0);
    Logic().passwordRecords["1002"] = PasswordRecord("kept", 1);
    // The older form of the record, with Contact as its root.
    Logic().passwordRecords["1003"] =
        "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Contact><Pwd>old</Pwd><Remeber>1</Remeber></Contact>";
    Load();
    OpenShown();
    struct Row {
        int index;
        UINT remember;
        const wchar_t* placeholder;
    };
    // The order matters. The first pick moves away from the current number at index 2 and gives
    // four zeros for kept. The second has to clear them again, and the third fills in three for
    // old.
    for (const Row& row : {Row{1, BST_CHECKED, L"0000"}, Row{0, BST_UNCHECKED, L""}, Row{2, BST_CHECKED, L"000"}}) {
        SCOPED_TRACE(row.index);
        ASSERT_TRUE(mfc::driver::PickComboItem(Driver(), Item(IDC_COMBO_CALLNUM), row.index));
        EXPECT_EQ(row.remember, mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
        EXPECT_EQ(row.placeholder, TextOf(IDC_EDIT_PASSWORD));
    }
    // One lookup for each pick, in the order of the picks. Opening the window with 1003 as its
    // number asked for none.
    EXPECT_EQ((std::vector<std::string>{"GetPassWordInfo 1002", "GetPassWordInfo 1001", "GetPassWordInfo 1003"}),
              Logic().CallsOf("GetPassWordInfo"));
}

TEST_F(LoginUITest, AnUnreadablePasswordRecordLeavesRememberUntickedAndThePasswordEmpty)
{
    Logic().historyDoc = HistoryDoc({"1001"}, "");
    Logic().loginInfoDoc = LoginInfoDoc(0, 1, "", "typed");
    // The root element is never closed, so the record cannot be parsed as a whole even though a
    // password can be seen in it.
    Logic().passwordRecords["1001"] = "<PassWord><Contact><Pwd>x</Pwd>";
    Load();
    OpenShown();
    // The box has to start out filled and remember ticked, or the emptying below would prove
    // nothing.
    EXPECT_EQ(L"00000", TextOf(IDC_EDIT_PASSWORD));
    ASSERT_TRUE(mfc::driver::PickComboItem(Driver(), Item(IDC_COMBO_CALLNUM), 0));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    EXPECT_EQ(L"", TextOf(IDC_EDIT_PASSWORD));
}

TEST_F(LoginUITest, ClearingTheHistoryAsksFirstAndOnOkEmptiesListFieldsAndStore)
{
    Logic().historyDoc = HistoryDoc({"1001", "1002"}, "1002");
    Logic().loginInfoDoc = LoginInfoDoc(0, 1, "1002", "pw");
    Load();
    OpenShown();
    // Cancel: nothing.
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    // The answer is set before the click, because the question box is modal and the click does not
    // return until it is closed.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_DEL)));
    EXPECT_EQ(2u, mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).items.size());
    EXPECT_EQ(L"00", TextOf(IDC_EDIT_PASSWORD));
    EXPECT_TRUE(Logic().CallsOf("ClearHistoryNumber").empty());

    Driver().Answer(win32::ModalKind::Box, IDOK);
    // The same click again, now answered with OK: the list, both fields and the store are all
    // emptied, and the store is asked to clear just once.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_DEL)));
    const mfc::driver::ComboState number = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM));
    EXPECT_TRUE(number.items.empty());
    EXPECT_EQ(L"", number.text);
    EXPECT_EQ(L"", TextOf(IDC_EDIT_PASSWORD));
    EXPECT_EQ(1u, Logic().CallsOf("ClearHistoryNumber").size());

    std::vector<win32::ShownRecord> boxes;
    for (const win32::ShownRecord& record : Driver().Shown()) {
        if (record.kind == win32::ShownKind::Box)
            boxes.push_back(record);
    }
    ASSERT_EQ(2u, boxes.size());
    // The boxes are kept in the order shown, so index 1 is the one answered with OK.
    EXPECT_EQ(English("IDS_LOGIN_CLEARHISTORY"), boxes[1].text);
    EXPECT_EQ(English("IDS_GLOBAL_INFO_CONFIRM"), boxes[1].caption);
    // Only the button and icon bits are compared; other style flags may be set without failing the
    // test.
    EXPECT_EQ(MB_OKCANCEL | MB_ICONQUESTION, boxes[1].style & (MB_TYPEMASK | MB_ICONMASK));
    const std::optional<_tagMSGBOXTEXT> captions = skin::driver::BoxTexts(boxes[1].window);
    // Checked before the captions are read, because dereferencing an empty optional is undefined.
    ASSERT_TRUE(captions.has_value());
    EXPECT_EQ(English("IDS_GLOBAL_BUTTON_OK"), captions->strOK.GetString());
    EXPECT_EQ(English("IDS_GLOBAL_BUTTON_CANCEL"), captions->strCancel.GetString());
}

TEST_F(LoginUITest, TheRegisterPageOpensOnlyWebAddressesInTheUsersBrowser)
{
    struct Row {
        const char* name;
        const char* configured;    // Config.ini FindPswURL; nullptr: no file
        const char* hostDefault;   // dashboard.ini [Login] RegisterURL; nullptr: none
        const wchar_t* opened;     // nullptr: nothing
    };
    // An address that is not http or https opens nothing and does not fall back to the default, as
    // the file row shows. Only an empty or missing setting takes the default. An address that is
    // accepted gets the language appended as a query.
    const Row rows[] = {
        {"configured", "https://x.test/reg", "https://default.test/r", L"https://x.test/reg?lang=en_US"},
        {"plain http", "http://x.test/r", nullptr, L"http://x.test/r?lang=en_US"},
        {"a file", "file:///etc/passwd", "https://default.test/r", nullptr},
        {"a program", "calc.exe", nullptr, nullptr},
        {"empty takes the default", "", "https://default.test/r", L"https://default.test/r?lang=en_US"},
        {"no file takes the default", nullptr, "https://default.test/r", L"https://default.test/r?lang=en_US"},
        {"no address at all", nullptr, nullptr, nullptr},
    };
    Load();
    OpenShown();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without recorded calls and without either file, so nothing is left over
        // from the row before. The files are written after Load(), so the address has to be read
        // at the click.
        win32::ClearShellCalls();
        ::unlink((Folder() + "/Config.ini").c_str());
        ::unlink((Folder() + "/dashboard.ini").c_str());
        if (row.configured != nullptr)
            Write("Config.ini", std::string("[FINDPSWURL]\r\nFindPswURL=") + row.configured + "\r\n");
        if (row.hostDefault != nullptr)
            Write("dashboard.ini", std::string("[Login]\nRegisterURL=") + row.hostDefault + "\n");
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_REG)));
        const std::vector<win32::ShellCall> calls = Driver().ShellOpens();
        if (row.opened == nullptr) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(row.opened, calls[0].url);
        EXPECT_EQ(L"open", calls[0].operation);
    }
    // Checked once after all the rows, so it shows that a refusal was traced but not which row
    // caused it.
    EXPECT_TRUE(TraceHolds("register page address refused"));
}

TEST_F(LoginUITest, TheCheckBoxesFollowEachOther)
{
    Load();
    const HWND dialog = OpenShown();
    // The auto login box is hidden and disabled, so its command is sent straight to the dialog.
    // That does not change the tick, which is why the test sets it first with BM_SETCHECK.
    auto click = [&](int id) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    };
    // Ticking auto login ticks remember password.
    ::SendMessageW(Item(IDC_CHECK_AUTOLOGIN), BM_SETCHECK, BST_CHECKED, 0);
    click(IDC_CHECK_AUTOLOGIN);
    // Auto login needs a stored password, so ticking it has to turn on remember password as well.
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
    // Any click on remember password clears auto login.
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_CHECK_PASSWORD)));
    // Remember password was ticked, so this click unticks it, and auto login goes with it. Both
    // boxes end up clear.
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_AUTOLOGIN)));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
}

TEST_F(LoginUITest, TheToggleFoldsThePanelOutBelowTheFormAndInAgain)
{
    Logic().advanceDoc = kServers;
    Load();
    const HWND dialog = OpenShown();
    const HWND panel = Advance()->GetComponentHWnd();
    ASSERT_NE(nullptr, panel);
    // Works from the window's rectangle at the moment of the call, turned into client coordinates
    // and moved down by 100. The two arguments are the further shift and the extra height, which
    // differ between the form with and without its error line.
    auto expectedPlace = [&](int dy, int dh) {
        RECT window{};
        ::GetWindowRect(dialog, &window);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&window), 2);
        ::OffsetRect(&window, 0, 100);
        return Box{window.left, window.top + dy, window.left + window.right, window.top + dy + window.bottom + dh};
    };

    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    EXPECT_TRUE(Driver().State(panel).visible);
    // The two marks swap to show the panel's state, and the banner makes way for the panel.
    // Folding in reverses all three.
    EXPECT_FALSE(StateOf(IDC_STATIC_FOLDED_IN).visible);
    EXPECT_TRUE(StateOf(IDC_STATIC_FOLDED_OUT).visible);
    EXPECT_FALSE(StateOf(IDC_EXPLORER_AD).visible);
    EXPECT_EQ(expectedPlace(225, 250), ClientRectOf(dialog, panel));

    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    EXPECT_FALSE(Driver().State(panel).visible);
    EXPECT_TRUE(StateOf(IDC_STATIC_FOLDED_IN).visible);
    EXPECT_FALSE(StateOf(IDC_STATIC_FOLDED_OUT).visible);
    EXPECT_TRUE(StateOf(IDC_EXPLORER_AD).visible);

    // With the error line up the panel lies lower and the error goes.
    ::SendMessageW(dialog, WM_LOGIN_FAIL, 0, 1);
    // The message came with a null text and still brought up the error line. The rest of the test
    // depends on that line being visible.
    ASSERT_TRUE(StateOf(IDC_STATIC_ERROR).visible);
    // Worked out before the click, while the error line is still up, because the helper measures
    // the window as it stands.
    const Box lowered = expectedPlace(215, 275);
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    EXPECT_EQ(lowered, ClientRectOf(dialog, panel));
    EXPECT_FALSE(StateOf(IDC_STATIC_ERROR).visible);
}

// Closing only hides the window, so its handle stays valid and it can be shown again.
TEST_F(LoginUITest, ClosingHidesTheWindowAndEscapeDoesNothing)
{
    Load();
    const HWND dialog = OpenShown();
    // Windows dialogs normally treat Escape as Cancel, which would end this window; here the key
    // must have no effect.
    Driver().KeyDown(VK_ESCAPE);
    EXPECT_TRUE(Driver().State(dialog).visible);
    Driver().Close(dialog);
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_FALSE(Driver().State(dialog).visible);
}

TEST_F(LoginUITest, WithLimitComboboxTheNumberTakesThirtyTwoDigitsAndThePasswordThirty)
{
    // Written before Load(), so the setting is in place when the plug-in starts and the window is
    // made.
    Write("UICConfig.ini", "[UICLogin]\r\nLimitCombobox=1\r\n");
    Load();
    OpenShown();
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Item(IDC_COMBO_CALLNUM), L"12ab-34"));
    // Letters and the hyphen are dropped one by one and the digits around them stay, so 12ab-34
    // becomes 1234.
    EXPECT_EQ(L"1234", mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).text);
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Item(IDC_COMBO_CALLNUM), std::wstring(40, L'5')));
    // Forty digits are typed and 32 are kept.
    EXPECT_EQ(32u, mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).text.size());
    EXPECT_EQ(32, mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).editLimit);
    // The password limit does not come from this setting; the soft keyboard meets the same 30
    // without it.
    EXPECT_EQ(30, mfc::driver::Edit(Item(IDC_EDIT_PASSWORD)).limit);
}

TEST_F(LoginUITest, ANonNumericLimitCountsAsNone)
{
    Write("UICConfig.ini", "[UICLogin]\r\nLimitCombobox=yes\r\n");
    Load();
    OpenShown();
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), Item(IDC_COMBO_CALLNUM), L"ab12"));
    // The value yes does not switch the limit on, so letters stay in the number.
    EXPECT_EQ(L"ab12", mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).text);
}

TEST_F(LoginUITest, ALanguageChangeRereadsTheTexts)
{
    Load();
    OpenShown();
    // Changed after the window is open, so the texts have to be replaced in controls that already
    // exist.
    ASSERT_TRUE(Host().SetLanguage("he"));
    Driver().Pump();
    const host::IniTable hebrew = host::IniTable::Load(clienttest::LocaleTable("he"));
    for (auto [id, key] : {std::pair{IDC_BUTTON_LOGIN, L"IDS_LOGIN_BTN_LOGIN"}, std::pair{IDC_STATIC_URI, L"IDS_LOGIN_STATIC_URI"}}) {
        const std::wstring* text = hebrew.Find(L"TalvikLoginUIPlugin", key);
        // Find() gives a pointer that is dereferenced next, so a missing key must stop the test
        // here.
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(*text, TextOf(id));
    }
    const std::wstring* server = hebrew.Find(L"TalvikLoginUIPlugin", L"IDS_LOGIN_STATIC_SERVER");
    ASSERT_NE(nullptr, server);
    // The panel follows the change too, although it is folded in and hidden at this point.
    EXPECT_EQ(*server, Driver().State(PanelItem(IDC_STATIC_SERVER)).text);
}
