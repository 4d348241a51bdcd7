// Modal loops, message boxes and menus, answered through the idle handler
// that the UI driver also uses.
#include "WindowFixture.h"

#include "win32/menu.h"
#include "win32/message_box.h"
#include "win32/modal.h"

#include <deque>

namespace {

// Plays scripted steps when a modal loop idles; with none left the loop
// ends with its default, as the UI driver does.
class ModalTest : public WindowTest {
protected:
    using Step = std::function<void(win32::ModalFrame&)>;

    void SetUp() override
    {
        WindowTest::SetUp();
        // Records are kept outside the fixture, so they are cleared to let each case count from
        // index 0.
        win32::ClearShownRecords();
        win32::SetModalIdleHandler([this](win32::ModalFrame& frame) {
            if (!m_steps.empty()) {
                // The step is moved out and popped before it runs. If it makes a loop idle again,
                // that loop finds the next step and not the same one.
                Step step = std::move(m_steps.front());
                m_steps.pop_front();
                step(frame);
                return;
            }
            // With no steps left, the end is marked as a default before the loop is ended. A frame
            // without an end function, such as the bare one passed to RunModalLoop below, cannot
            // take a result and is marked abandoned instead.
            frame.endedByDefault = true;
            if (frame.end)
                frame.end(frame.defaultResult);
            else
                frame.abandoned = true;
        });
    }

    void TearDown() override
    {
        // The handler captures this, so it has to be removed before the fixture is gone.
        win32::SetModalIdleHandler(nullptr);
        WindowTest::TearDown();
    }

    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // Queues a step that ends whichever loop idles when its turn comes. With nested loops, the
    // place in the queue decides which box gets the answer.
    void Answer(intptr_t result)
    {
        Then([result](win32::ModalFrame& frame) { frame.end(result); });
    }

    std::deque<Step> m_steps;
};

}  // namespace

TEST_F(ModalTest, ABoxAnsweredOkReturnsItAndIsRecorded)
{
    const HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool ownerDisabled = false;
    // The disabled owner and the live box can only be observed while the loop runs, so these
    // checks sit inside the step.
    Then([&](win32::ModalFrame& frame) {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(win32::ModalKind::Box, frame.kind);
        win32::MessageBoxState state;
        ASSERT_TRUE(win32::DescribeMessageBox(frame.window, state));
        EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), state.buttons);
        // MB_DEFBUTTON2 picks the second of the buttons, here IDCANCEL.
        EXPECT_EQ(IDCANCEL, state.defaultButton);
        frame.end(IDOK);
    });
    EXPECT_EQ(IDOK, MessageBoxW(owner, L"Delete all?", L"Confirm", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(ownerDisabled);
    // The box gives the owner back its input and its activation on the way out.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(owner, GetActiveWindow());

    const std::vector<win32::ShownRecord> shown = win32::ShownRecords();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(win32::ShownKind::Box, shown[0].kind);
    EXPECT_EQ(L"Delete all?", shown[0].text);
    EXPECT_EQ(L"Confirm", shown[0].caption);
    EXPECT_EQ(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, shown[0].style);
    EXPECT_EQ(IDOK, shown[0].result);
    EXPECT_FALSE(shown[0].byDefault);
    // The record outlives the box: it keeps the handle, but the window behind it is destroyed.
    EXPECT_FALSE(IsWindow(shown[0].window));
}

TEST_F(ModalTest, AnUnansweredBoxEndsWithCancelMarkedAsDefault)
{
    // No step is queued, so the handler ends the box with its default. That is IDCANCEL even for a
    // box with only an OK button, which tells an unanswered box from one answered OK. A null
    // caption becomes "Error".
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"Text", nullptr, MB_OK));
    const std::vector<win32::ShownRecord> shown = win32::ShownRecords();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"Error", shown[0].caption);
    EXPECT_TRUE(shown[0].byDefault);
    EXPECT_EQ(IDCANCEL, shown[0].result);

    // The narrow text is read as UTF-8 and recorded as wide text without loss. The default is
    // IDCANCEL here too, although a yes/no box has no such button.
    EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "会议 שלום", "t", MB_YESNO));
    EXPECT_EQ(L"会议 שלום", win32::ShownRecords().back().text);
}

TEST_F(ModalTest, ButtonsAndClosingFollowTheStyle)
{
    struct Row {
        UINT style;
        std::vector<int> buttons;
        int defaultButton;
        int onClose;  // 0: closing does nothing
    };
    // A default button past the last one falls back to the first, as in the row with MB_DEFBUTTON4
    // and two buttons. Closing means Cancel where there is a Cancel button and OK for a lone OK;
    // boxes that offer neither ignore it.
    const Row rows[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_RETRYCANCEL | MB_DEFBUTTON4, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.buttons, win32::MessageBoxButtons(row.style));
        EXPECT_EQ(row.defaultButton, win32::MessageBoxDefaultButton(row.style));
        // The first idle posts WM_CLOSE. If that ends the box, the second step stays unused; if
        // the box ignores it, the loop idles again and gets IDRETRY, a value that no row expects
        // from closing.
        Then([](win32::ModalFrame& frame) { PostMessageW(frame.window, WM_CLOSE, 0, 0); });
        Answer(IDRETRY);  // only reached when closing did nothing
        const int result = MessageBoxW(nullptr, L"x", L"y", row.style);
        EXPECT_EQ(row.onClose != 0 ? row.onClose : IDRETRY, result) << row.style;
        // Drops the IDRETRY step when closing ended the box, or the next row would use it too
        // early.
        m_steps.clear();
    }
}

TEST_F(ModalTest, AHandlerInsideABoxSeesWhatIsPostedMeanwhileOnce)
{
    const HWND hwnd = Make();
    HWND box = nullptr;
    std::vector<WPARAM> seenInBox;
    Windows().SetHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // True only while the box is up: the handle is null before it opens and no window after it
        // closes.
        if (message == WM_APP && IsWindow(box))
            seenInBox.push_back(wParam);
        return std::nullopt;
    });
    // The first idle posts both messages. The loop handles them before it idles again, and only
    // then does the second step answer the box.
    Then([&](win32::ModalFrame& frame) {
        box = frame.window;
        PostMessageW(hwnd, WM_APP, 1, 0);
        PostMessageW(hwnd, WM_APP, 2, 0);
    });
    Answer(IDOK);
    MessageBoxW(hwnd, L"Wait", L"", MB_OK);
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), seenInBox);
    // Pumping once more would deliver anything left in the queue, so a count still at 2 shows that
    // the box's loop neither held back nor repeated a post.
    win32::PumpPendingMessages();
    EXPECT_EQ(2u, Windows().Of(hwnd, WM_APP).size());
}

TEST_F(ModalTest, ModalLoopsNest)
{
    const HWND hwnd = Make();
    int inner = 0;
    Windows().SetHandler([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP)
            inner = MessageBoxW(self, L"inner", L"", MB_YESNO);
        return std::nullopt;
    });
    // The outer box idles and posts WM_APP; its loop dispatches that, and the handler opens the
    // inner box. The inner loop then takes IDNO, and once it has returned the outer one takes
    // IDOK.
    Then([&](win32::ModalFrame&) { PostMessageW(hwnd, WM_APP, 0, 0); });
    Answer(IDNO);  // the inner box idles next
    Answer(IDOK);
    EXPECT_EQ(IDOK, MessageBoxW(hwnd, L"outer", L"", MB_OK));
    EXPECT_EQ(IDNO, inner);
    const std::vector<win32::ShownRecord> shown = win32::ShownRecords();
    ASSERT_EQ(2u, shown.size());
    // Records stand in the order the boxes opened, although the inner one was answered first.
    EXPECT_EQ(L"outer", shown[0].text);
    EXPECT_EQ(L"inner", shown[1].text);
    EXPECT_EQ(IDNO, shown[1].result);
}

TEST_F(ModalTest, EndingTheLoopsEndsEachAsIfCancelledAndOnceOutLoopsRunAsBefore)
{
    const HWND hwnd = Make();
    std::vector<int> answers;
    Windows().SetHandler([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_APP)
            return std::nullopt;
        // This handler runs inside the outer box's loop. The steps end both loops while this box
        // idles, so the next box opens when the inner has returned but the outer has not.
        answers.push_back(MessageBoxW(self, L"inner", L"", MB_OKCANCEL));
        // Opened while the loops are being ended: it ends at once.
        answers.push_back(MessageBoxW(self, L"after the inner", L"", MB_YESNO));
        return 0;
    });
    Then([&](win32::ModalFrame&) { PostMessageW(hwnd, WM_APP, 0, 0); });
    Then([](win32::ModalFrame&) { win32::EndModalLoops(); });
    Answer(IDYES);  // left for the box after the loops
    answers.push_back(MessageBoxW(hwnd, L"outer", L"", MB_OKCANCEL));
    // Answers arrive from the inside out: the inner box, the one opened after it, then the outer.
    // The yes/no box gets IDCANCEL too, as all are ended as if cancelled.
    EXPECT_EQ((std::vector<int>{IDCANCEL, IDCANCEL, IDCANCEL}), answers);
    // The ended loops must not use up the queued IDYES, so it is still there for this box. The
    // empty queue afterwards confirms that it was taken now.
    EXPECT_EQ(IDYES, MessageBoxW(hwnd, L"later", L"", MB_YESNO));
    EXPECT_TRUE(m_steps.empty());

    const std::vector<win32::ShownRecord> shown = win32::ShownRecords();
    ASSERT_EQ(4u, shown.size());
    // Index 0 is the outer box, 1 the inner and 2 the one opened while ending. The fourth, opened
    // after the outer returned, is an ordinary answered box.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown[i].ended);
        EXPECT_TRUE(shown[i].byDefault);
        EXPECT_EQ(IDCANCEL, shown[i].result);
    }
    EXPECT_FALSE(shown[3].byDefault);
    // Outside any loop there is nothing to end.
    win32::EndModalLoops();
    // If the call above had left a request pending, this box would be cancelled instead of
    // answered OK.
    Answer(IDOK);
    EXPECT_EQ(IDOK, MessageBoxW(hwnd, L"last", L"", MB_OK));
}

TEST_F(ModalTest, QuitEndsAModalLoopAndReachesTheLoopOutside)
{
    bool done = false;
    Then([](win32::ModalFrame&) { PostQuitMessage(4); });
    // The frame has no end function and done never becomes true, so the quit message is all that
    // can end this loop. RunModalLoop reports that with false.
    win32::ModalFrame frame;
    EXPECT_FALSE(win32::RunModalLoop([&] { return done; }, frame));
    MSG msg;
    // The modal loop consumed the quit to end itself, yet it can be retrieved again here with its
    // code 4, so an outer message loop ends too.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(4u, msg.wParam);
}

TEST(Menus, ItemsByPositionAndByCommand)
{
    const HMENU menu = CreatePopupMenu();
    const HMENU sub = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 100, L"&Open");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, L"Copy");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    AppendMenuW(sub, MF_STRING, 200, L"Deep");
    // By command, the new item goes in front of the one named, so Cut lands before Copy. A
    // position past the end appends. The menu is now Open, separator, Cut, Copy, More, Last, at
    // positions 0 to 5.
    InsertMenuW(menu, 101, MF_BYCOMMAND | MF_STRING, 102, L"Cut");
    InsertMenuW(menu, 99, MF_BYPOSITION | MF_STRING, 103, L"Last");

    EXPECT_EQ(6, GetMenuItemCount(menu));
    struct Row {
        int position;
        UINT id;
    };
    // A separator has the id 0. An item with a sub-menu gives -1, and so does a position past the
    // end, so -1 alone does not mean that the item is absent.
    const Row ids[] = {{0, 100}, {1, 0}, {2, 102}, {3, 101}, {4, static_cast<UINT>(-1)}, {5, 103}, {6, static_cast<UINT>(-1)}};
    for (const Row& row : ids)
        EXPECT_EQ(row.id, GetMenuItemID(menu, row.position)) << row.position;
    EXPECT_EQ(sub, GetSubMenu(menu, 4));

    // The return value is the state before the call: Copy was grey and Cut was enabled. An unknown
    // command gives -1 and changes nothing.
    EXPECT_EQ(static_cast<BOOL>(MF_GRAYED), EnableMenuItem(menu, 101, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_EQ(static_cast<BOOL>(MF_ENABLED), EnableMenuItem(menu, 2, MF_BYPOSITION | MF_DISABLED));
    EXPECT_EQ(-1, EnableMenuItem(menu, 999, MF_BYCOMMAND | MF_GRAYED));
    EXPECT_EQ(static_cast<DWORD>(MF_UNCHECKED), CheckMenuItem(menu, 200, MF_BYCOMMAND | MF_CHECKED)) << "found in the sub-menu";
    EXPECT_EQ(static_cast<DWORD>(MF_CHECKED), CheckMenuItem(sub, 0, MF_BYPOSITION | MF_UNCHECKED));
    EXPECT_EQ(MF_DISABLED, GetMenuState(menu, 102, MF_BYCOMMAND));
    // For an item with a sub-menu, the state carries the number of its items in the next byte: one
    // item gives 1 shifted by 8, plus MF_POPUP.
    EXPECT_EQ((1u << 8) | MF_POPUP, GetMenuState(menu, 4, MF_BYPOSITION));
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, 999, MF_BYCOMMAND));

    wchar_t text[8];
    // The size counts the terminator: 8 holds all five characters, 4 leaves room for three. A null
    // buffer asks for the full length.
    EXPECT_EQ(5, GetMenuStringW(menu, 100, text, 8, MF_BYCOMMAND));
    EXPECT_STREQ(L"&Open", text);
    EXPECT_EQ(3, GetMenuStringW(menu, 100, text, 4, MF_BYCOMMAND));
    EXPECT_EQ(5, GetMenuStringW(menu, 100, nullptr, 0, MF_BYCOMMAND));

    // Modifying replaces the id along with the text and flags, so the item is found as 104 from
    // here on.
    ModifyMenuW(menu, 103, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 104, L"Changed");
    EXPECT_EQ(MF_CHECKED, GetMenuState(menu, 104, MF_BYCOMMAND));
    // Five items remain, at positions 0 to 4, so the sub-menu appended again sits at 5. There
    // DeleteMenu destroys it, while RemoveMenu only detached it.
    EXPECT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "removed, not destroyed";
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Again");
    EXPECT_TRUE(DeleteMenu(menu, 5, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "deleted with its item";
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(-1, GetMenuItemCount(menu));
}

TEST_F(ModalTest, AnAnsweredMenuPostsItsCommandAndIsRecorded)
{
    const HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 20233, L"Call");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 20234, L"Delete");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 20235, L"Mute");
    Windows().SetHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITMENUPOPUP)
            CheckMenuItem(reinterpret_cast<HMENU>(wParam), 20233, MF_BYCOMMAND | MF_CHECKED);
        return std::nullopt;
    });
    Then([&](win32::ModalFrame& frame) {
        EXPECT_EQ(win32::ModalKind::Menu, frame.kind);
        EXPECT_EQ(menu, win32::TrackedMenu(frame.window));
        // Choosing ends the tracking loop, so this step needs no call to frame.end.
        EXPECT_TRUE(win32::ChooseMenuCommand(20233));
    });
    // Without TPM_RETURNCMD the result only says that the menu was shown, and the choice reaches
    // the owner as a posted WM_COMMAND.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 40, 50, 0, owner, nullptr));
    EXPECT_TRUE(Windows().Of(owner, WM_COMMAND).empty()) << "posted, not sent";
    win32::PumpPendingMessages();
    ASSERT_EQ(1u, Windows().Of(owner, WM_COMMAND).size());
    EXPECT_EQ(MAKEWPARAM(20233, 0), Windows().Of(owner, WM_COMMAND)[0].wParam);

    const win32::ShownRecord record = win32::ShownRecords().back();
    EXPECT_EQ(win32::ShownKind::Menu, record.kind);
    EXPECT_EQ(20233, record.result);
    EXPECT_EQ(40, record.position.x);
    ASSERT_EQ(4u, record.items.size());
    EXPECT_EQ(20233u, record.items[0].id);
    EXPECT_EQ(L"Call", record.items[0].text);
    EXPECT_TRUE(record.items[0].checked) << "recorded after WM_INITMENUPOPUP";
    EXPECT_TRUE(record.items[1].separator);
    EXPECT_TRUE(record.items[2].grey);
    EXPECT_TRUE(record.items[3].checked);

    struct Row {
        intptr_t answer;  // -1: no answer
        UINT flags;
        BOOL returned;
    };
    // With TPM_RETURNCMD the command itself is returned, and 0 stands for no valid choice, be it a
    // grey item, an unknown id or no answer. Without the flag an unanswered menu still returns
    // TRUE.
    const Row rows[] = {
        {20235, TPM_RETURNCMD, 20235},
        {20234, TPM_RETURNCMD, 0},  // grey: cannot be chosen
        {777, TPM_RETURNCMD, 0},
        {-1, TPM_RETURNCMD, 0},
        {-1, 0, TRUE},
    };
    for (const Row& row : rows) {
        Windows().Clear();
        if (row.answer >= 0)
            Answer(row.answer);
        EXPECT_EQ(row.returned, TrackPopupMenuEx(menu, row.flags, 0, 0, owner, nullptr)) << row.answer;
        win32::PumpPendingMessages();
        EXPECT_TRUE(Windows().Of(owner, WM_COMMAND).empty()) << row.answer;
        // A refused choice such as 20234 or 777 was still an answer, so only the rows without one
        // are recorded as ended by default.
        EXPECT_EQ(row.answer < 0, win32::ShownRecords().back().byDefault);
    }
    DestroyMenu(menu);
}
