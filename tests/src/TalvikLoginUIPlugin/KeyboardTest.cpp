// The soft keyboard beside the login window: where it opens, what its keys
// type into the password box, and its end with the window.
#include "LoginUIFixture.h"

using namespace loginuitest;

// Works the soft keyboard against a shown login window on a 1366 by 768 screen with one stored
// number. SetUp() fills the login logic before loading the plug-in and opening the window.
// Toggle() then sends the keyboard button's command and returns the keyboard window, and Key()
// clicks one of its buttons. The password box shows only zeros, so the tests count characters
// there and learn the real text from the login call that the logic recorded.
class KeyboardTest : public LoginUITest
{
protected:
    void SetUp() override
    {
        Logic().historyDoc = HistoryDoc({"1001"}, "1001");
        Logic().advanceDoc = kServers;
        Load();
        Driver().SetScreenSize(1366, 768);
        OpenShown();
    }
    // The button 20447 stays hidden: its command reaches the dialog
    // straight.
    HWND Toggle()
    {
        ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_BUTTON_SOFTKEY, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(IDC_BUTTON_SOFTKEY)));
        Driver().Pump();
        // The search goes by template and also finds a hidden keyboard, so a Toggle() that closes
        // it still returns its handle.
        win32::WindowQuery query;
        query.templateId = IDD_KEYBOARD_DIALOG;
        return Driver().Find(query);
    }
    // ASSERT_TRUE needs a void function and leaves only Key(), so the calling test carries on
    // after a failed click.
    void Key(HWND keyboard, int id) { ASSERT_TRUE(mfc::driver::ClickButton(Driver(), ::GetDlgItem(keyboard, id))); }
};

TEST_F(KeyboardTest, ItOpensBesideTheWindowAtThePasswordBoxAndClosesAgain)
{
    struct Row {
        const char* name;
        int left;  // the login window's left edge
        bool maximized;
    };
    // The three rows cover the three placements: right of the window, left of it, and inside it
    // when there is no room on either side.
    for (const Row& row : {Row{"room on the right", 100, false}, Row{"at the right edge", 1366 - 320, false},
                           Row{"maximised", 0, true}}) {
        SCOPED_TRACE(row.name);
        if (row.maximized)
            ::ShowWindow(Dialog(), SW_MAXIMIZE);
        else
            ::MoveWindow(Dialog(), row.left, 50, 320, 548, TRUE);
        Driver().Pump();
        const HWND keyboard = Toggle();
        ASSERT_NE(nullptr, keyboard);
        const win32::WindowState board = Driver().State(keyboard);
        const win32::WindowState login = Driver().State(Dialog());
        EXPECT_TRUE(board.visible);
        EXPECT_EQ(Dialog(), board.owner);
        const int width = board.rect.right - board.rect.left;
        // The keyboard goes 3 pixels to the right of the window if the space there is wider than
        // the keyboard; an exact fit counts as no room. With the left edge at 100 the window ends
        // at 420, so the keyboard starts at 423. At the right edge the space is 0, so it ends 3
        // pixels left of 1046. Maximised, it sits 5 pixels inside the right edge.
        int x = login.rect.right + 3;
        if (1366 - login.rect.right <= width)
            x = row.maximized ? login.rect.right - width - 5 : login.rect.left - width - 3;
        EXPECT_EQ(x, board.rect.left);
        EXPECT_EQ(StateOf(IDC_EDIT_PASSWORD).rect.top, board.rect.top);
        // The second toggle hides the keyboard and keeps its window. The next row shows the same
        // one again, so its position has to be worked out on each showing.
        EXPECT_EQ(keyboard, Toggle()) << "the same keyboard";
        EXPECT_FALSE(Driver().State(keyboard).visible);
        if (row.maximized)
            ::ShowWindow(Dialog(), SW_RESTORE);
    }
}

TEST_F(KeyboardTest, ItsKeysTypeIntoThePasswordBoxWithAStickyShift)
{
    const HWND keyboard = Toggle();
    ASSERT_NE(nullptr, keyboard);
    // The keys carry no window text, and the loop relies on their ids running without a gap from
    // the first key to backspace.
    for (int id = IDC_KEY_FIRST; id <= IDC_KEY_BACK; ++id)
        EXPECT_EQ(L"", Driver().State(::GetDlgItem(keyboard, id)).text) << id;
    // Shift stays on until it is pressed again: a and b come out as A and B, then 1 and the
    // apostrophe are typed unshifted. Backspace removes the apostrophe, which leaves AB1 and three
    // zeros in the box.
    Key(keyboard, IDC_KEY_SHIFT);
    Key(keyboard, 20412);  // a
    Key(keyboard, 20427);  // b
    EXPECT_EQ(L"00", TextOf(IDC_EDIT_PASSWORD));
    Key(keyboard, IDC_KEY_SHIFT);
    Key(keyboard, 20387);  // 1
    Key(keyboard, 20422);  // '
    Key(keyboard, IDC_KEY_BACK);
    EXPECT_EQ(L"000", TextOf(IDC_EDIT_PASSWORD));
    // The client area drags the keyboard.
    RECT rect{};
    ::GetWindowRect(keyboard, &rect);
    // WM_NCHITTEST takes screen coordinates, hence the window rectangle and not the client one.
    EXPECT_EQ(HTCAPTION, ::SendMessageW(keyboard, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 5, rect.top + 5)));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
    // Only here does the letter case show, since the box displays a zero for any character.
    EXPECT_EQ("Login 1001|AB1|0|0", Logic().CallsOf("Login").back());
    EXPECT_FALSE(Driver().State(keyboard).visible) << "hidden while logging in";
}

TEST_F(KeyboardTest, SoftKeysKeepTheLimitAndABackspaceAtTheStartChangesNothing)
{
    const HWND keyboard = Toggle();
    Key(keyboard, IDC_KEY_BACK);
    EXPECT_EQ(L"", TextOf(IDC_EDIT_PASSWORD));
    // One key more than the limit of 30; the last press must be dropped.
    for (int i = 0; i < 31; ++i)
        Key(keyboard, 20399);  // q
    EXPECT_EQ(std::wstring(30, L'0'), TextOf(IDC_EDIT_PASSWORD));
    ::SendMessageW(Item(IDC_EDIT_PASSWORD), EM_SETSEL, 0, 0);
    // The caret now stands before the first character, so there is nothing to its left to delete
    // and all 30 remain.
    Key(keyboard, IDC_KEY_BACK);
    EXPECT_EQ(30u, TextOf(IDC_EDIT_PASSWORD).size());
}

TEST_F(KeyboardTest, PlacingAgainPutsItInsideTheRightEdge)
{
    EXPECT_EQ(0, ::SendMessageW(Dialog(), WM_PLACE_KEYBOARD, 0, 0)) << "no keyboard: nothing";
    const HWND keyboard = Toggle();
    ::SendMessageW(Dialog(), WM_PLACE_KEYBOARD, 0, 0);
    // This message uses its own rule: the keyboard starts 10 pixels inside the window's right
    // edge, where a toggle would put it beside the window.
    EXPECT_EQ(Driver().State(Dialog()).rect.right - 10, Driver().State(keyboard).rect.left);
}

TEST_F(KeyboardTest, ItGoesWithTheLoginWindowOnce)
{
    const HWND keyboard = Toggle();
    ASSERT_NE(nullptr, keyboard);
    // Kept because the old window is asked about after the teardown.
    const HWND dialog = Dialog();
    // Follows the window's own hiding and showing while meant to be shown.
    ::ShowWindow(dialog, SW_HIDE);
    EXPECT_FALSE(Driver().State(keyboard).visible);
    ::ShowWindow(dialog, SW_SHOW);
    // The keyboard returns without another Toggle(), so hiding the login window did not switch it
    // off.
    EXPECT_TRUE(Driver().State(keyboard).visible);
    Host().Notifications().NotifyPlugin(TALVIK_LOGIN_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    EXPECT_FALSE(::IsWindow(keyboard));
    EXPECT_FALSE(::IsWindow(dialog));
}
