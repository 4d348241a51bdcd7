// The kit's functions and its notify window.
#include "MfcFixture.h"

#include "skin/kit_driver.h"
#include "skin/skin.h"

namespace {

// Logs the timers with ids below 30000 and passes every timer on to the base class, whose hiding
// after a time is tested here as well.
class NoticeWindow : public CSkinNotifyDialog {
public:
    NoticeWindow() : CSkinNotifyDialog(IDD_NOTICE) {}
    std::vector<UINT_PTR> ownTimers;

    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent < 30000)
            ownTimers.push_back(nIDEvent);
        // The call is made for logged ids too, so the base class sees timer 7 and must leave it
        // alone.
        CSkinNotifyDialog::OnTimer(nIDEvent);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NoticeWindow, CSkinNotifyDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class KitTest : public MfcTest {};

}  // namespace

TEST_F(KitTest, NotifyWindowShowsAtOnceAndHidesAfterItsTimes)
{
    NoticeWindow notice;
    ASSERT_TRUE(notice.Create(IDD_NOTICE));
    // The first three values are times in milliseconds that add up: 500 + 3000 + 500 = 4000. The
    // window is therefore still up after 3999 and hidden one millisecond later.
    notice.Show(500, 3000, 500, 3, 0, 0);
    EXPECT_TRUE(notice.IsWindowVisible());
    const skin::driver::NotifyState state = skin::driver::Notify(notice.m_hWnd);
    EXPECT_EQ(1, state.showCount);
    // The driver keeps the six arguments in the order of the call.
    EXPECT_EQ((std::vector<int>{500, 3000, 500, 3, 0, 0}), std::vector<int>(state.values, state.values + 6));
    Driver().Advance(3999);
    EXPECT_TRUE(notice.IsWindowVisible());
    Driver().Advance(1);
    EXPECT_FALSE(notice.IsWindowVisible());
    EXPECT_TRUE(notice.IsWindow());  // hidden, not gone

    // The same window is shown a second time, which works because the first run only hid it. With
    // 0 as the second value the other two times do not hide it either, even after a minute.
    notice.Show(500, 0, 500, 3, 0, 0);  // no stay: up until hidden
    Driver().Advance(60000);
    EXPECT_TRUE(notice.IsWindowVisible());
    notice.Hide();
    EXPECT_FALSE(notice.IsWindowVisible());
}

TEST_F(KitTest, NotifyWindowLeavesItsOwnTimersToItsClass)
{
    NoticeWindow notice;
    ASSERT_TRUE(notice.Create(IDD_NOTICE));
    notice.SetTimer(7, 100);
    // The window hides at 150 ms, while timer 7 fires at 100 and at 200. Two entries in the log
    // show that the timer outlives the hiding and that no timer of the kit's below 30000 reaches
    // the log.
    notice.Show(0, 150, 0, 3, 0, 0);
    Driver().Advance(200);
    EXPECT_EQ((std::vector<UINT_PTR>{7, 7}), notice.ownTimers);
    EXPECT_FALSE(notice.IsWindowVisible());
}

TEST_F(KitTest, NotifyWindowCreationCanBeMadeToFail)
{
    // The argument is the number of creations to refuse, so the order of the two Create calls
    // below decides which window fails.
    skin::driver::FailNotifyCreate(1);
    NoticeWindow refused, made;
    EXPECT_FALSE(refused.Create(IDD_NOTICE));
    EXPECT_TRUE(made.Create(IDD_NOTICE));
}

TEST_F(KitTest, WindowRecordsOfSkinsCaptionsAndTips)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    EXPECT_TRUE(SkinWindow(dialog.m_hWnd));
    EXPECT_TRUE(SetWindowSkin(dialog.m_hWnd, L"DlgResize"));
    EXPECT_TRUE(SetCaptionButtonTip(dialog.m_hWnd, L"close", L"Close the window"));
    EXPECT_TRUE(SetSkinButtonCaption(Item(dialog, IDOK), L"Log in"));
    // The record is a copy taken at this moment; it has to be fetched again after the skin changes
    // below.
    skin::driver::WindowRecord record = skin::driver::Window(dialog.m_hWnd);
    EXPECT_TRUE(record.skinned);
    EXPECT_EQ(L"DlgResize", record.entry);
    EXPECT_EQ(L"Close the window", record.captionTips[L"close"]);
    EXPECT_EQ(L"Log in", skin::driver::Window(Item(dialog, IDOK)).buttonCaption);
    // The caption is checked twice, in the kit's record and as the button's real window text,
    // since the call has to set both.
    EXPECT_EQ(L"Log in", TextOf(Item(dialog, IDOK)));

    EXPECT_TRUE(RemoveWindowSkin(dialog.m_hWnd));
    // The second removal finds no skin and says so. It is not counted either: the record shows one
    // drop after two calls.
    EXPECT_FALSE(RemoveWindowSkin(dialog.m_hWnd));
    EXPECT_TRUE(SetWindowSkin(dialog.m_hWnd, L"DailPageAudio"));
    record = skin::driver::Window(dialog.m_hWnd);
    EXPECT_EQ(1, record.drops);
    EXPECT_EQ(L"DailPageAudio", record.entry);
    EXPECT_FALSE(SetWindowSkin(nullptr, L"DlgResize"));
}

// The entry makes 15 buttons on a dialog that had none of them: three with a face and no caption,
// twelve with a caption and no face.
TEST_F(KitTest, TheDialPadsEntryLaysOneKeypadWithItsCommandIds)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    struct Key {
        int id;
        const wchar_t* caption;
        const wchar_t* face;
    };
    // The ids do not run with the digits: 4 is 19023 and 5 is 19022, while 0 and # come before 1
    // as 19018 and 19017. Each caption has to be checked against its own id.
    const Key keys[] = {
        {18560, L"", L"key_call"}, {18561, L"", L"key_clear"}, {18562, L"", L"key_hangup"}, {19019, L"1", L""},
        {19020, L"2", L""},        {19021, L"3", L""},         {19023, L"4", L""},          {19022, L"5", L""},
        {19024, L"6", L""},        {19025, L"7", L""},         {19026, L"8", L""},          {19027, L"9", L""},
        {19033, L"*", L""},        {19018, L"0", L""},         {19017, L"#", L""},
    };
    // Counts child windows, not distinct ids, so a key laid twice counts twice. Together with the
    // loop below, which finds every id, a count of 15 means one button for each key.
    const auto keypad = [&] {
        int count = 0;
        for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            for (const Key& key : keys)
                count += key.id == id ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(0, keypad());
    ASSERT_TRUE(SetWindowSkin(dialog.m_hWnd, L"DailPageAudio"));
    EXPECT_EQ(15, keypad());
    for (const Key& key : keys) {
        SCOPED_TRACE(key.id);
        const HWND button = Item(dialog, key.id);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(key.caption, TextOf(button));
        EXPECT_EQ(key.face, skin::driver::Window(button).face);
        EXPECT_TRUE(Driver().State(button).visible);
        // A press is the pad's command.
        dialog.notices.clear();
        // The notices were cleared just before, so the comparison also rules out a second command
        // from the same press.
        ASSERT_TRUE(Driver().Click(button));
        EXPECT_EQ(std::vector<Notice>{Command(key.id, BN_CLICKED)}, dialog.notices);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"CaptionButtonDail01", L"CaptionButtonHangUP", L"CaptionButtonClear",
                                         L"CaptionButtonDail03"}),
              skin::driver::Window(dialog.m_hWnd).captionButtons);
    // Dropped and given again: still one keypad.
    EXPECT_TRUE(RemoveWindowSkin(dialog.m_hWnd));
    ASSERT_TRUE(SetWindowSkin(dialog.m_hWnd, L"DailPageAudio"));
    // A second keypad laid over a first one would give 30 here.
    EXPECT_EQ(15, keypad());
    // Another entry lays none.
    RecordingDialog& other = Open(IDD_SAMPLE);
    ASSERT_TRUE(SetWindowSkin(other.m_hWnd, L"DlgResize"));
    EXPECT_EQ(nullptr, Item(other, 18560));
}

TEST_F(KitTest, NamedImageListsAreNewEachTime)
{
    const HIMAGELIST menu = GetSkinImageList(L"MenuImageListNormal");
    const HIMAGELIST members = GetSkinImageList(L"CPImageListDisa25090");
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, members);
    // The same name gives another handle while the first is still alive, so destroying one list,
    // as below, does not take it from another caller.
    EXPECT_NE(menu, GetSkinImageList(L"MenuImageListNormal"));
    EXPECT_GT(ImageList_GetImageCount(menu), 3);
    EXPECT_TRUE(ImageList_Destroy(menu));
    EXPECT_EQ(nullptr, GetSkinImageList(L"NoSuchList"));
    // Only the named list is taken away: the other name still answers until RestoreImageLists
    // brings the first one back.
    skin::driver::RemoveImageList(L"MenuImageListNormal");
    EXPECT_EQ(nullptr, GetSkinImageList(L"MenuImageListNormal"));
    EXPECT_NE(nullptr, GetSkinImageList(L"CPImageListDisa25090"));
    skin::driver::RestoreImageLists();
    EXPECT_NE(nullptr, GetSkinImageList(L"MenuImageListNormal"));
}

TEST_F(KitTest, TipsAreRecordedAndThePointTipCanFail)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    EXPECT_TRUE(ShowTooltip(dialog.m_hWnd, L"Call failed", POINT{20, 20}));
    EXPECT_TRUE(ShowTooltipPoint(dialog.m_hWnd, L"Full", RECT{5, 6, 50, 60}));
    // One call is made to fail. It returns false and leaves no record, which is why three point
    // and window tips after the first would still count as two shown.
    skin::driver::FailShowTooltipPoint(1);
    EXPECT_FALSE(ShowTooltipPoint(dialog.m_hWnd, L"lost", RECT{0, 0, 1, 1}));
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(win32::ShownKind::Tip, shown[0].kind);
    EXPECT_EQ(L"Call failed", shown[0].text);
    EXPECT_EQ(dialog.m_hWnd, shown[0].owner);
    EXPECT_EQ(20, shown[0].position.x);
    EXPECT_EQ(L"Full", shown[1].text);
    // The point tip is placed from the rectangle's top left corner: top is 6, so y is 6.
    EXPECT_EQ(6, shown[1].position.y);
}

TEST_F(KitTest, PopupMenusRunTheRuntimesMenuLoop)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_SAMPLE));
    // The answer is queued before the menu opens, because the tracking call runs a modal loop and
    // returns only once a choice has been made.
    Driver().Answer(win32::ModalKind::Menu, ID_FILE_OPEN);
    EXPECT_TRUE(SkinTrackPopupMenu(menu.GetSubMenu(0)->m_hMenu, TPM_RIGHTBUTTON, 10, 10, dialog.m_hWnd));
    // Each entry pairs a command id with an image index. The driver keeps the table that was
    // passed, and the second entry's 3 is read back below.
    const SkinMenuImage images[] = {{ID_FILE_OPEN, 2}, {ID_FILE_CLOSE, 3}};
    Driver().Answer(win32::ModalKind::Menu, ID_RECENT_ONE);
    EXPECT_TRUE(SkinTrackImagePopupMenu(menu.GetSubMenu(0)->m_hMenu, TPM_RIGHTBUTTON, POINT{5, 5}, dialog.m_hWnd,
                                        images, 2, nullptr, nullptr, nullptr));
    // Commands still waiting in the queue are delivered here, so the check for no notices is not
    // passed merely by looking too early.
    Driver().Pump();
    EXPECT_EQ((std::vector<Notice>{}), dialog.notices);  // commands from menus come with no control
    const auto tables = skin::driver::ImageMenus();
    // Two menus were shown but one table was kept: the plain popup leaves none.
    ASSERT_EQ(1u, tables.size());
    ASSERT_EQ(2u, tables[0].size());
    EXPECT_EQ(3, tables[0][1].nImage);
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(static_cast<intptr_t>(ID_FILE_OPEN), shown[0].result);
    EXPECT_EQ(static_cast<intptr_t>(ID_RECENT_ONE), shown[1].result);
}

TEST_F(KitTest, BoxesCarryTheCaptionsInForceWhenShown)
{
    // Shown before any captions are installed, this box has no texts on record, which differs from
    // having the default ones.
    MessageBoxW(nullptr, L"before", L"c", MB_OKCANCEL);
    _tagMSGBOXTEXT texts;
    EXPECT_STREQ(L"OK", texts.strOK.GetString());
    EXPECT_STREQ(L"No", texts.strNo.GetString());
    texts.strOK = L"\x786E\x5B9A";
    texts.strCancel = L"\x53D6\x6D88";
    // Only OK and Cancel were changed. The other members go in with the defaults they were built
    // with, so Yes is still in English in the record of the next box.
    InitMessageBoxLanguage(&texts);
    MessageBoxExW(nullptr, L"clear?", L"confirm", MB_OKCANCEL | MB_ICONQUESTION, 0);
    // The same structure is changed and installed again. The second box must keep the texts it was
    // shown with, and only the third gets the new one.
    texts.strOK = L"Sure";
    InitMessageBoxLanguage(&texts);
    MessageBoxW(nullptr, L"again", L"confirm", MB_OKCANCEL);

    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_FALSE(skin::driver::BoxTexts(shown[0].window).has_value());
    const auto first = skin::driver::BoxTexts(shown[1].window);
    ASSERT_TRUE(first.has_value());
    EXPECT_STREQ(L"\x786E\x5B9A", first->strOK.GetString());
    EXPECT_STREQ(L"\x53D6\x6D88", first->strCancel.GetString());
    EXPECT_STREQ(L"Yes", first->strYes.GetString());
    EXPECT_STREQ(L"Sure", skin::driver::BoxTexts(shown[2].window)->strOK.GetString());
}
