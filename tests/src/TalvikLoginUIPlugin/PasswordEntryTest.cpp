// The password box: what a user types, pastes and erases reaches the
// login as the password, while the control shows only placeholders.
#include "LoginUIFixture.h"

#include <functional>

using namespace loginuitest;

namespace {

using Keys = std::function<void(win32::UiDriver&)>;

// Returns a step that runs only when Play calls it with the driver. The text is captured by value,
// as the caller's string is gone by then.
Keys TypeText(const std::wstring& text)
{
    return [text](win32::UiDriver& driver) { driver.Type(text); };
}
Keys Press(UINT key, int times = 1, UINT modifiers = 0)
{
    return [=](win32::UiDriver& driver) {
        for (int i = 0; i < times; ++i)
            driver.KeyDown(key, modifiers);
    };
}
// Fills the clipboard when the step is played and not when the table is built; otherwise the rows
// would overwrite each other's text.
Keys PasteText(const std::wstring& text)
{
    return [text](win32::UiDriver& driver) {
        driver.SetClipboardText(text);
        driver.KeyDown('V', MOD_CONTROL);
    };
}

// The caret is counted in characters from the start, as it should stand after the last key.
struct Row {
    const char* name;
    std::vector<Keys> keys;
    std::string password;  // what the login is given
    int caret;
};

}  // namespace

// Plays rows of keys into one open window. Each row empties the box, types, checks the control and
// then logs in, because only the login call reveals the real password behind the placeholders.
class PasswordEntryTest : public LoginUITest
{
protected:
    void SetUp() override
    {
        Logic().historyDoc = HistoryDoc({"1001"}, "1001");
        Logic().advanceDoc = kServers;
        Load();
        OpenShown();
    }

    // Clicks into the password box, plays the keys, then logs in.
    void Play(const Row& row)
    {
        SCOPED_TRACE(row.name);
        // Empty again as a user empties it: all of it selected and deleted.
        ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
        Driver().KeyDown('A', MOD_CONTROL);
        Driver().KeyDown(VK_DELETE);
        ASSERT_EQ(L"", TextOf(IDC_EDIT_PASSWORD));
        for (const Keys& keys : row.keys)
            keys(Driver());
        const mfc::driver::EditState edit = mfc::driver::Edit(Item(IDC_EDIT_PASSWORD));
        // The control holds one 0 for each character, so abc shows as 000. The length is taken in
        // bytes, so the rows keep to ASCII passwords.
        EXPECT_EQ(std::wstring(row.password.size(), L'0'), edit.text) << "placeholders only";
        // Start and end are equal when no selection is left over.
        EXPECT_EQ(row.caret, edit.selStart);
        EXPECT_EQ(row.caret, edit.selEnd);
        // Drops the calls of earlier rows, so the single login found below belongs to this one.
        Logic().calls.clear();
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
        const std::vector<std::string> logins = Logic().CallsOf("Login");
        ASSERT_EQ(1u, logins.size());
        EXPECT_EQ("Login 1001|" + row.password + "|0|0", logins[0]);
        // Back to the form for the next row.
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_CANCEL)));
    }
};

TEST_F(PasswordEntryTest, KeystrokesReachThePasswordAndTheControlShowsPlaceholders)
{
    // The longest password the box takes. One more character is dropped, and a longer paste is cut
    // to 30.
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // In the selection rows, Home and Right put the caret after a, Shift with three Rights selects
    // bcd, and Backspace leaves aef with the caret at 1. A typed X then gives aXef with the caret
    // at 2. A paste behaves differently: XY over ab gives XYcdef with the caret at the end, 6, and
    // not after the pasted text.
    const Row rows[] = {
        {"typed", {TypeText(L"abc")}, "abc", 3},
        {"typed in the middle", {TypeText(L"abd"), Press(VK_LEFT), TypeText(L"c")}, "abcd", 3},
        {"backspace", {TypeText(L"abcdef"), Press(VK_LEFT, 2), Press(VK_BACK)}, "abcef", 3},
        {"backspace at the start", {TypeText(L"abc"), Press(VK_HOME), Press(VK_BACK)}, "abc", 0},
        {"delete", {TypeText(L"abcdef"), Press(VK_HOME), Press(VK_DELETE)}, "bcdef", 0},
        {"delete at the end", {TypeText(L"abc"), Press(VK_DELETE)}, "abc", 3},
        {"selection then backspace",
         {TypeText(L"abcdef"), Press(VK_HOME), Press(VK_RIGHT), Press(VK_RIGHT, 3, MOD_SHIFT), Press(VK_BACK)},
         "aef",
         1},
        {"selection, backspace, then a character",
         {TypeText(L"abcdef"), Press(VK_HOME), Press(VK_RIGHT), Press(VK_RIGHT, 3, MOD_SHIFT), Press(VK_BACK),
          TypeText(L"X")},
         "aXef",
         2},
        {"three of six selected",
         {TypeText(L"abcdef"), Press(VK_LEFT, 3, MOD_SHIFT), Press(VK_BACK)},
         "abc",
         3},
        {"selection replaced by a character",
         {TypeText(L"abcdef"), Press(VK_HOME), Press(VK_RIGHT, 2, MOD_SHIFT), TypeText(L"Z")},
         "Zcdef",
         1},
        {"selection deleted", {TypeText(L"abcdef"), Press(VK_LEFT, 2, MOD_SHIFT), Press(VK_DELETE)}, "abcd", 4},
        {"the 31st character", {TypeText(std::wstring(thirty.begin(), thirty.end()) + L"Q")}, thirty, 30},
        {"backspace at the limit",
         {TypeText(std::wstring(thirty.begin(), thirty.end())), Press(VK_BACK)},
         thirty.substr(0, 29),
         29},
        {"paste", {PasteText(L"pasted")}, "pasted", 6},
        {"paste of forty keeps thirty", {PasteText(std::wstring(40, L'p'))}, std::string(30, 'p'), 30},
        {"paste into a selection",
         {TypeText(L"abcdef"), Press(VK_HOME), Press(VK_RIGHT, 2, MOD_SHIFT), PasteText(L"XY")},
         "XYcdef",
         6},
        {"paste over everything at the limit",
         {TypeText(std::wstring(thirty.begin(), thirty.end())), Press(VK_HOME), Press(VK_END, 1, MOD_SHIFT),
          PasteText(L"new")},
         "new",
         3},
        {"copy and cut take nothing",
         {TypeText(L"abc"), Press('A', 1, MOD_CONTROL), Press('C', 1, MOD_CONTROL), Press('X', 1, MOD_CONTROL),
          Press(VK_END)},
         "abc",
         3},
    };
    for (const Row& row : rows)
        Play(row);
}

TEST_F(PasswordEntryTest, NothingOfThePasswordReachesTheClipboardOrAMenu)
{
    ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
    Driver().Type(L"secret");
    Driver().SetClipboardText(L"before");
    Driver().KeyDown('A', MOD_CONTROL);
    Driver().KeyDown('C', MOD_CONTROL);
    Driver().KeyDown('X', MOD_CONTROL);
    // Neither copy nor cut replaced the text put there before.
    EXPECT_EQ(L"before", win32::ClipboardText());
    // Six placeholders remain, so the cut did not delete the selection either.
    EXPECT_EQ(L"000000", TextOf(IDC_EDIT_PASSWORD));
    ASSERT_TRUE(Driver().RightClick(Item(IDC_EDIT_PASSWORD)));
    // The right click must not have opened a menu, which would offer another way to copy.
    for (const win32::ShownRecord& record : Driver().Shown())
        EXPECT_NE(win32::ShownKind::Menu, record.kind);
    // A paste with no text on the clipboard changes nothing.
    Driver().ClearClipboard();
    Driver().KeyDown('V', MOD_CONTROL);
    EXPECT_EQ(L"000000", TextOf(IDC_EDIT_PASSWORD));
    // The typed password must not turn up in the trace either.
    EXPECT_FALSE(TraceHolds("secret"));
}
