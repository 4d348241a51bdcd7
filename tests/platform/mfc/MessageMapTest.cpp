// Message maps and CWnd: the first matching entry wins, base maps come
// next, then default processing; commands, notifications and reflection;
// binding and the pre-translate walk.
#include "MfcFixture.h"

namespace {

// Mapped twice in MapWnd and once more in BaseWnd, so the recorded call shows which of three
// entries was chosen.
constexpr UINT WM_FIRST_ONLY = WM_APP + 1;
constexpr UINT WM_BASE_ONLY = WM_APP + 2;
// Has no entry in either map and therefore falls through to default processing.
constexpr UINT WM_NOBODY = WM_APP + 3;

// One log shared by the handlers of both window classes, so that a single comparison shows who ran
// and in what order. It outlives a test, which is why SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class BaseWnd : public CWnd {
    DECLARE_DYNAMIC(BaseWnd)
public:
    // Shadowed by MapWnd's entries for the same message; the answer 10 would give away a lookup
    // that started at the base map.
    afx_msg LRESULT OnBaseFirst(WPARAM, LPARAM)
    {
        Calls().push_back("base first");
        return 10;
    }
    afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM)
    {
        Calls().push_back("base only");
        // Answers with a value derived from wParam, so the caller can tell that the argument
        // arrived: 4 comes back as 5.
        return static_cast<LRESULT>(wParam) + 1;
    }
    DECLARE_MESSAGE_MAP()
};

// Pairs with DECLARE_DYNAMIC and links the class to its base, which is what IsKindOf and
// DYNAMIC_DOWNCAST walk.
IMPLEMENT_DYNAMIC(BaseWnd, CWnd)

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_MESSAGE(WM_FIRST_ONLY, &BaseWnd::OnBaseFirst)
    ON_MESSAGE(WM_BASE_ONLY, &BaseWnd::OnBaseOnly)
END_MESSAGE_MAP()

class MapWnd : public BaseWnd {
    DECLARE_DYNAMIC(MapWnd)
public:
    // Returned from OnCreate when the base succeeds; -1 refuses the window.
    int createAnswer = 0;
    bool postNcDestroyed = false;
    std::vector<UINT> order;

    afx_msg LRESULT OnFirst(WPARAM, LPARAM)
    {
        Calls().push_back("first");
        return 1;
    }
    // Second in the map for WM_FIRST_ONLY, so running it at all would leave "second" in the log.
    afx_msg LRESULT OnSecond(WPARAM, LPARAM)
    {
        Calls().push_back("second");
        return 2;
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        order.push_back(WM_CREATE);
        if (CWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        return createAnswer;
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        order.push_back(WM_SIZE);
        // Keeps the latest client size reported, for comparison with GetClientRect.
        size = CSize(cx, cy);
    }
    // One handler serves the whole range and needs the id to tell the commands apart.
    afx_msg void OnCommandRange(UINT id) { commands.push_back(static_cast<int>(id)); }
    // The marker -1 cannot be mistaken for an id from the range 100 to 110, so both handlers can
    // share one list.
    afx_msg void OnClicked() { commands.push_back(-1); }
    // The last call a window object gets, after its window is gone. Heap-allocated windows often
    // delete themselves here; these live on the stack, so a flag is all that is set.
    void PostNcDestroy() override { postNcDestroyed = true; }

    CSize size;
    std::vector<int> commands;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(MapWnd, BaseWnd)

BEGIN_MESSAGE_MAP(MapWnd, BaseWnd)
    ON_MESSAGE(WM_FIRST_ONLY, &MapWnd::OnFirst)
    ON_MESSAGE(WM_FIRST_ONLY, &MapWnd::OnSecond)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_BN_CLICKED(7, &MapWnd::OnClicked)
    ON_COMMAND_RANGE(100, 110, &MapWnd::OnCommandRange)
END_MESSAGE_MAP()

// A rich edit that handles its own selection notice, reflected by its
// parent.
class ReflectingRichEdit : public CRichEditCtrl {
public:
    int selectionChanges = 0;
    // Takes the notice in the control's own class, through a reflect entry that names no control
    // id.
    afx_msg void OnSelChange(NMHDR*, LRESULT* result)
    {
        ++selectionChanges;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingRichEdit, CRichEditCtrl)
    ON_NOTIFY_REFLECT(EN_SELCHANGE, &ReflectingRichEdit::OnSelChange)
END_MESSAGE_MAP()

class ConsumingEdit : public CEdit {
public:
    int seen = 0;
    // Counts the key-downs that pass through and consumes F2 alone. TRUE ends the walk and keeps
    // the message from being translated and dispatched.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        ++seen;
        return pMsg->wParam == VK_F2;
    }
};

// Sees the keys that the focused child let through. It returns FALSE throughout, so watching does
// not stop a key from reaching the child.
class WatchingFrame : public CFrameWnd {
public:
    std::vector<WPARAM> keys;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            keys.push_back(pMsg->wParam);
        return FALSE;
    }
};

class MessageMapTest : public MfcTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first; the tests reach the driver through it.
        MfcTest::SetUp();
        Calls().clear();
    }

    // Creates a hidden top-level window with the default window class. It returns void because
    // ASSERT_TRUE leaves the enclosing function with a plain return.
    void Make(MapWnd& wnd)
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"map", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr));
    }
};

}  // namespace

TEST_F(MessageMapTest, OfTwoEntriesForOneMessageOnlyTheFirstRuns)
{
    MapWnd wnd;
    Make(wnd);
    // The answer 1 rules out OnSecond (2) and the base handler (10).
    EXPECT_EQ(1, wnd.SendMessage(WM_FIRST_ONLY));
    EXPECT_EQ((std::vector<std::string>{"first"}), Calls());
}

TEST_F(MessageMapTest, BaseMapThenDefaultProcessing)
{
    MapWnd wnd;
    Make(wnd);
    // MapWnd has no entry for this message, so the lookup moves on to BaseWnd's map: 4 + 1 = 5.
    EXPECT_EQ(5, wnd.SendMessage(WM_BASE_ONLY, 4));
    EXPECT_EQ(0, wnd.SendMessage(WM_NOBODY));
    // Setting and reading the text are messages too; neither map mentions them, so the default
    // procedure stores and returns the string.
    wnd.SetWindowText(L"by default");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(L"by default", text.GetString());
    EXPECT_EQ((std::vector<std::string>{"base only"}), Calls());
}

TEST_F(MessageMapTest, BoundFromTheFirstMessageOn)
{
    MapWnd wnd;
    Make(wnd);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
    // Both messages arrive while CreateEx is still running. Had the handle been bound to the
    // object only afterwards, the list would be empty.
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_SIZE}), wnd.order);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.Size(), wnd.size);
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(&wnd, DYNAMIC_DOWNCAST(MapWnd, &wnd));
    // A class outside the inheritance chain gives null instead of an unchecked cast.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CDialog, &wnd));
}

TEST_F(MessageMapTest, MinusOneFromOnCreateFailsCreation)
{
    MapWnd wnd;
    wnd.createAnswer = -1;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, L"map", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // The window existed long enough to receive WM_CREATE, so its removal runs the usual end of
    // life even though CreateEx reports failure.
    EXPECT_TRUE(wnd.postNcDestroyed);
}

TEST_F(MessageMapTest, DestroyingTheWindowLetsGoOfIt)
{
    MapWnd wnd;
    Make(wnd);
    // Copied first, because destruction clears m_hWnd and the old handle is needed for the lookups
    // below.
    const HWND hwnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_TRUE(wnd.postNcDestroyed);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    // FromHandle normally makes a temporary object for an unknown window, but not for a handle
    // whose window no longer exists.
    EXPECT_EQ(nullptr, CWnd::FromHandle(hwnd));
}

TEST_F(MessageMapTest, UnboundWindowsGetTemporaryObjects)
{
    // Made with the plain API, so no CWnd object is bound to it.
    const HWND raw = CreateWindowExW(0, AfxWndClassName(), L"raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd* temporary = CWnd::FromHandle(raw);
    ASSERT_NE(nullptr, temporary);
    EXPECT_EQ(raw, temporary->m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
    // Asking again returns the same temporary object instead of making a second one.
    EXPECT_EQ(temporary, CWnd::FromHandle(raw));
    DestroyWindow(raw);
}

// UBSan is told to let this member call on a null pointer through: MFC code
// relies on it.
__attribute__((no_sanitize("undefined"), noinline)) HWND SafeHandleOf(CWnd* wnd) { return wnd->GetSafeHwnd(); }

TEST_F(MessageMapTest, GetSafeHwndOfNullIsNull)
{
    EXPECT_EQ(nullptr, SafeHandleOf(nullptr));
    MapWnd wnd;
    Make(wnd);
    EXPECT_EQ(wnd.m_hWnd, SafeHandleOf(&wnd));
}

TEST_F(MessageMapTest, CommandsFromControlsMenusAndRanges)
{
    MapWnd wnd;
    Make(wnd);
    CButton button;
    ASSERT_TRUE(button.Create(L"go", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &wnd, 7));
    // The button turns the click into a BN_CLICKED command for id 7 to its parent, which records
    // -1.
    button.SendMessage(BM_CLICK);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0);
    // One past the upper bound of 110, so no entry matches and nothing is recorded.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);
    // A high word of 1 marks an accelerator, which is routed like a menu choice; 100 also shows
    // that the lower bound is included.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 1), 0);  // an accelerator
    EXPECT_EQ((std::vector<int>{-1, 105, 100}), wnd.commands);
}

TEST_F(MessageMapTest, NotificationsReflectToTheControlFirst)
{
    MapWnd wnd;
    Make(wnd);
    ReflectingRichEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 100, 40), &wnd, 9));
    // Without this mask the control stays silent about selection changes.
    edit.SetEventMask(ENM_SELCHANGE);
    edit.SetWindowText(L"abc");
    edit.SetSel(1, 2);
    edit.SetSel(1, 2);  // no change, no notice
    edit.SetSel(0, 0);
    // Selecting 1 to 2 counts once, repeating it adds nothing, and moving to 0 counts again, which
    // makes 2. The notices go to the parent, which hands them back to the control.
    EXPECT_EQ(2, edit.selectionChanges);
}

TEST_F(MessageMapTest, PreTranslateWalksFromTheWindowUpToItsTopLevel)
{
    WatchingFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    ConsumingEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &frame, 5));
    // Keys go to the focus window, and the pre-translate walk starts there before it reaches the
    // frame.
    edit.SetFocus();
    Driver().KeyDown(VK_F1);
    Driver().KeyDown(VK_F2);
    Driver().Type(L"x");
    // The edit consumes F2, so the frame sees just F1 and the key-down of the typed letter, whose
    // code is the capital 'X'.
    EXPECT_EQ((std::vector<WPARAM>{VK_F1, 'X'}), frame.keys);
    // F1, F2 and the letter each pass the edit first, including the one it consumes.
    EXPECT_EQ(3, edit.seen);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(L"x", text.GetString());
    frame.DestroyWindow();
}

TEST_F(MessageMapTest, FrameWindowsStayObjectsOfTheirOwners)
{
    auto frame = std::make_unique<CFrameWnd>();
    ASSERT_TRUE(frame->Create(nullptr, L"Notify Sink", 0x00CF0000, CRect(0, 0, 0, 0)));
    wchar_t className[32] = {0};
    GetClassNameW(frame->m_hWnd, className, 32);
    EXPECT_STREQ(AfxFrameWndClassName(), className);
    EXPECT_FALSE(frame->IsWindowVisible());
    // With no handler for it, WM_CLOSE destroys the window. The unique_ptr still owns the object;
    // if the frame deleted itself as well, the memory would be freed twice.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, frame->m_hWnd);  // the window is gone, the object is not
}

namespace {

// One handler of every shape, each keeping what its message said.
class EveryShape : public CWnd {
public:
    std::vector<std::string> seen;

    afx_msg void OnShowWindow(BOOL bShow, UINT) { seen.push_back("show " + std::to_string(bShow)); }
    // Does not call the base, so WM_CLOSE leaves the window alive and the test can destroy it
    // explicitly afterwards.
    afx_msg void OnClose() { seen.push_back("close"); }
    afx_msg void OnDestroy() { seen.push_back("destroy"); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { seen.push_back("timer " + std::to_string(nIDEvent)); }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        // Comparing with this shows that the handle in wParam was turned back into the bound
        // object and not into a temporary one.
        seen.push_back("cursor " + std::to_string(pWnd == this) + " " + std::to_string(nHitTest) + " " + std::to_string(message));
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        // The coordinates are signed words; treating them as unsigned would turn -5 into 65531.
        seen.push_back("hit " + std::to_string(point.x) + "," + std::to_string(point.y));
        return HTCAPTION;
    }
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos) { seen.push_back("changing " + std::to_string(pos->cx)); }
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos) { seen.push_back("changed " + std::to_string(pos->cx)); }
    afx_msg void OnPaint()
    {
        // Constructing the context begins painting and its destructor ends it, which validates the
        // window; otherwise WM_PAINT would keep coming.
        CPaintDC dc(this);
        seen.push_back("paint");
    }
    // The id comes from wParam, while lParam carries the modifiers in its low word and the key in
    // its high word.
    afx_msg void OnHotKey(UINT id, UINT modifiers, UINT key)
    {
        seen.push_back("hotkey " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(key));
    }
    // Both values share wParam: the state is the low word and the minimised flag the high word.
    afx_msg void OnActivate(UINT nState, CWnd*, BOOL bMinimized)
    {
        seen.push_back("activate " + std::to_string(nState) + " " + std::to_string(bMinimized));
    }
    afx_msg void OnLButtonDown(UINT, CPoint point) { seen.push_back("down " + std::to_string(point.x)); }
    afx_msg void OnLButtonUp(UINT, CPoint point) { seen.push_back("up " + std::to_string(point.y)); }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint) { seen.push_back("double " + std::to_string(nFlags)); }
    afx_msg void OnSetFocus(CWnd*) { seen.push_back("focus"); }
    afx_msg void OnKillFocus(CWnd*) { seen.push_back("unfocus"); }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { seen.push_back("char " + std::to_string(nChar)); }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { seen.push_back("key " + std::to_string(nChar)); }
    afx_msg void OnStaticClicked() { seen.push_back("stn"); }
    afx_msg void OnEditChange() { seen.push_back("en"); }
    afx_msg void OnSelChange() { seen.push_back("cbn sel"); }
    afx_msg void OnEditChangeCombo() { seen.push_back("cbn edit"); }
    DECLARE_MESSAGE_MAP()
};

// The combo box entries share id 3 and differ in notification code alone, so a lookup must match
// both.
BEGIN_MESSAGE_MAP(EveryShape, CWnd)
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_PAINT()
    ON_WM_HOTKEY()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_STN_CLICKED(1, &EveryShape::OnStaticClicked)
    ON_EN_CHANGE(2, &EveryShape::OnEditChange)
    ON_CBN_SELCHANGE(3, &EveryShape::OnSelChange)
    ON_CBN_EDITCHANGE(3, &EveryShape::OnEditChangeCombo)
END_MESSAGE_MAP()

}  // namespace

TEST_F(MessageMapTest, EveryHandlerShapeGetsItsMessagesValues)
{
    EveryShape wnd;
    // The popup is created hidden, so activation and paint messages do not mix with those the test
    // sends itself.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"shapes", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    const HWND hwnd = wnd.m_hWnd;
    const HWND self = hwnd;
    struct Row {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
    };
    // Two rows hold the address of this structure, so it has to live until the loop has finished.
    WINDOWPOS pos{};
    pos.cx = 42;
    // Expected strings hold the constants' numeric values. WM_SETCURSOR gives 1 for HTCLIENT and
    // 512 for WM_MOUSEMOVE, and the hot key gives 2 for MOD_CONTROL and 76 for 'L'.
    const Row rows[] = {
        {WM_SHOWWINDOW, TRUE, 0, "show 1"},
        {WM_TIMER, 9, 0, "timer 9"},
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(self), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "cursor 1 1 512"},
        {WM_NCHITTEST, 0, MAKELPARAM(-5, 7), "hit -5,7"},
        {WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), "changing 42"},
        {WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos), "changed 42"},
        {WM_PAINT, 0, 0, "paint"},
        {WM_HOTKEY, 3, MAKELPARAM(MOD_CONTROL, 'L'), "hotkey 3 2 76"},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "activate 2 1"},
        {WM_LBUTTONDOWN, 0, MAKELPARAM(11, 12), "down 11"},
        {WM_LBUTTONUP, 0, MAKELPARAM(11, 12), "up 12"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 0, "double 1"},
        {WM_SETFOCUS, 0, 0, "focus"},
        {WM_KILLFOCUS, 0, 0, "unfocus"},
        {WM_CHAR, 'q', 1, "char 113"},
        {WM_KEYDOWN, VK_F5, 1, "key 116"},
        {WM_COMMAND, MAKEWPARAM(1, STN_CLICKED), 1, "stn"},
        {WM_COMMAND, MAKEWPARAM(2, EN_CHANGE), 1, "en"},
        {WM_COMMAND, MAKEWPARAM(3, CBN_SELCHANGE), 1, "cbn sel"},
        {WM_COMMAND, MAKEWPARAM(3, CBN_EDITCHANGE), 1, "cbn edit"},
        {WM_CLOSE, 0, 0, "close"},
    };
    for (const Row& row : rows) {
        // Drops what creation or the previous row left behind. The comparison below wants exactly
        // one entry, so an extra message fails the row too.
        wnd.seen.clear();
        // A control's notice carries its window; any value stands in here.
        const LPARAM lParam = row.message == WM_COMMAND ? reinterpret_cast<LPARAM>(hwnd) : row.lParam;
        // Sending is synchronous, so the handler has finished by the time seen is compared.
        SendMessageW(hwnd, row.message, row.wParam, lParam);
        EXPECT_EQ((std::vector<std::string>{row.expected}), wnd.seen) << row.message;
    }
    wnd.seen.clear();
    wnd.DestroyWindow();
    // The earlier WM_CLOSE did not destroy the window, so this is the first and sole "destroy".
    EXPECT_EQ((std::vector<std::string>{"destroy"}), wnd.seen);
}
