// The tabbed conference window: its layout, its tabs' presses and the
// notices it ignores, page selection, keys, closing and raising.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "skin/control_panel.h"

using namespace confuitest;

// Drives the conference window by tab presses, hand-made panel notices, keys and calls on its
// component, and checks which page shows and whether the window is up. Command 70022 belongs to
// the create page and 70023 to the history page; SetCurSel chooses by page id instead. Most tests
// need StartLoggedIn() first, since Start() alone gives the component without its window. Before
// an action the tests put the window into the opposite state, so that the result can only come
// from that action.
TEST_F(ConfUITest, AClientOf400By500PlacesThePagesInTheFrameAndBelowTheTabs)
{
    StartLoggedIn();
    ResizeClient(ConfHwnd(), 400, 500);
    // In a 400 by 500 client the create page ends at 9 + 382 = 391 and 70 + 423 = 493, inside the
    // frame that starts at 8, 63. The history page takes the full width and ends at 62 + 438 =
    // 500, the bottom edge. The panel ends at 61, just above it.
    EXPECT_EQ((Place{9, 70, 382, 423}), PlaceOf(CreateHwnd()));
    EXPECT_EQ((Place{0, 62, 400, 438}), PlaceOf(HistoryHwnd()));
    EXPECT_EQ((Place{2, 0, 396, 61}), PlaceOf(PanelHwnd()));
    const Place frame = PlaceOf(::GetDlgItem(ConfHwnd(), IDC_STATIC_CONFBASIC_FRAME));
    EXPECT_EQ(8, frame.x);
    EXPECT_EQ(63, frame.y);
}

TEST_F(ConfUITest, PressingATabShowsItsPageAndHidesTheOther)
{
    StartLoggedIn();
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    // The create page shows at first, so beginning with 70023 makes each of the three presses a
    // real change of page.
    const struct {
        int command;
        bool create;
    } presses[] = {{70023, false}, {70022, true}, {70023, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.command);
        ASSERT_TRUE(skin::driver::ClickUnit(Driver(), PanelHwnd(), press.command));
        EXPECT_EQ(press.create, Driver().State(CreateHwnd()).visible);
        EXPECT_EQ(!press.create, Driver().State(HistoryHwnd()).visible);
        EXPECT_EQ(press.command, Panel().pressedCommand);
    }
}

TEST_F(ConfUITest, TabNoticesWithoutAUnitOfAnotherCodeOrForNoPageAreIgnored)
{
    StartLoggedIn();
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    // The history page is put up first. A notice obeyed by mistake would bring the create page,
    // which the checks in the loop would catch.
    ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    CSkinControlUnit create;
    create.nCommand = 70022;
    CSkinControlUnit nowhere;
    // 70030 is a unit without a page behind it, unlike 70022 and 70023.
    nowhere.nCommand = 70030;
    const struct {
        const char* name;
        int code;
        CSkinControlUnit* unit;
        bool noCode;
    } rows[] = {
        {"no unit", VARNIX_CODE_PRESSED, nullptr, false},
        {"another code", VARNIX_CODE_SLIDER_MOVED, &create, false},
        {"no page at the position", VARNIX_CODE_PRESSED, &nowhere, false},
        {"no code", VARNIX_CODE_PRESSED, &create, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The code is passed by address in wParam, so it needs a variable of its own. The send is
        // synchronous, so both locals outlive their use.
        int code = row.code;
        VarnixNotify notice{PanelHwnd(), IDC_CONFBASIC_PANNEL, VARNIX_KIND_PANEL, row.unit};
        EXPECT_EQ(0, ::SendMessageW(ConfHwnd(), WM_VARNIX_NOTIFY, row.noCode ? 0 : reinterpret_cast<WPARAM>(&code),
                                    reinterpret_cast<LPARAM>(&notice)));
        EXPECT_TRUE(Driver().State(HistoryHwnd()).visible);
        EXPECT_FALSE(Driver().State(CreateHwnd()).visible);
    }
    // With neither a code nor a notice the window must answer 0 without reading through the null
    // pointers.
    EXPECT_EQ(0, ::SendMessageW(ConfHwnd(), WM_VARNIX_NOTIFY, 0, 0));
}

TEST_F(ConfUITest, SetCurSelRaisesTheWindowForAnyIdAndRefusesOneOfNoPage)
{
    StartLoggedIn();
    // Another window goes to the front first, so that finding this one in the foreground proves
    // that SetCurSel raised it.
    const HWND other = Window()->GetComponentHWnd();
    ::SetForegroundWindow(other);
    clienttest::EmptyTrace();
    // The id has no child page, so the answer is -1 and the create page stays, yet the window is
    // raised all the same.
    EXPECT_EQ(-1, Basic()->SetCurSel(UIC_CONF_BASIC_ID));
    EXPECT_TRUE(Driver().State(ConfHwnd()).foreground);
    EXPECT_EQ(1u, clienttest::CountText("IID Is Not Conf's Child Page"));
    EXPECT_TRUE(Driver().State(CreateHwnd()).visible);
    EXPECT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    EXPECT_TRUE(Driver().State(HistoryHwnd()).visible);
    EXPECT_EQ(0, Basic()->SetDefaultPressedUnit(70023));
    EXPECT_EQ(70023, Panel().pressedCommand);
}

TEST_F(ConfUITest, BeforeItsWindowTheComponentRegistersNoTabAndPressesNone)
{
    Start();
    IUICConfBasic* basic = Basic();
    ASSERT_NE(nullptr, basic);
    EXPECT_EQ(nullptr, basic->GetComponentHWnd());
    EXPECT_EQ(0, basic->RegisterChildPage(UIC_CREATE_CONF_ID, 14, "Create", "Create"));
    // Pressing a unit fails without the window, while registering a page and choosing one answer
    // 0.
    EXPECT_EQ(-1, basic->SetDefaultPressedUnit(70022));
    EXPECT_EQ(0, basic->SetCurSel(UIC_CREATE_CONF_ID));
    EXPECT_EQ(-1, basic->CreateComponent(nullptr));
    EXPECT_EQ(0, basic->OnCommandFunction(1, 2, 3));
    EXPECT_EQ(0, basic->SetComponentLanguage());
}

TEST_F(ConfUITest, EnterAndEscapeNeverCloseTheWindowAndAClosedOneWithoutAConferenceHides)
{
    StartLoggedIn();
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    // A dialog by default turns Enter into IDOK and Escape into IDCANCEL, either of which would
    // close it, so both keys are tried with the focus in the panel, the page and the window
    // itself.
    for (HWND focus : {PanelHwnd(), CreateHwnd(), ConfHwnd()}) {
        ::SetFocus(focus);
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            Driver().KeyDown(key);
            EXPECT_TRUE(Driver().State(ConfHwnd()).visible) << key;
        }
    }
    Driver().Close(ConfHwnd());
    Driver().Pump();
    // Closing hides the window and keeps its handle good, so it can be shown again.
    EXPECT_TRUE(::IsWindow(ConfHwnd()));
    EXPECT_FALSE(Driver().State(ConfHwnd()).visible);
}

TEST_F(ConfUITest, TheSessionUpdateRaisesTheWindowCentredRestoredAndActive)
{
    // The screen size is fixed before the window is made: the centre of 1280 by 800 is 640, 400,
    // which the midpoints below must hit.
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn();
    const HWND window = ConfHwnd();
    // Hidden: centred and shown.
    EXPECT_EQ(0, Basic()->OnEventHandle(CONF_EVT_SESSION_UPDATE, 0, 0));
    win32::WindowState state = Driver().State(window);
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(state.active);
    EXPECT_EQ(640, (state.rect.left + state.rect.right) / 2);
    EXPECT_EQ(400, (state.rect.top + state.rect.bottom) / 2);
    // Minimised: restored.
    ::ShowWindow(window, SW_MINIMIZE);
    ::SetActiveWindow(Window()->GetComponentHWnd());
    EXPECT_EQ(0, Basic()->OnEventHandle(CONF_EVT_SESSION_UPDATE, 0, 0));
    state = Driver().State(window);
    EXPECT_FALSE(state.minimized);
    EXPECT_TRUE(state.active);
    // Any other code: nothing.
    ::ShowWindow(window, SW_HIDE);
    // The window is hidden beforehand, so a code handled by mistake would show up as a visible
    // window.
    EXPECT_EQ(0, Basic()->OnEventHandle(CONF_EVT_SESSION_STATE, 0, 0));
    EXPECT_FALSE(Driver().State(window).visible);
}
