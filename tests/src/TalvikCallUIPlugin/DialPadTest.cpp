// The dial pad and the call monitor's keys among the real plug-ins: the
// pad component's answers, its keyboard, its call type and caption tips,
// and what each key does to the monitor in each of its views.
#include "CallUIFixture.h"

#include "CallUIResource.h"

#include "talvik/public/IUICCallDail.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/control_driver.h"
#include "mfc/wnd.h"
#include "skin/kit_driver.h"
#include "win32/messages.h"

using namespace calluitest;

namespace {

class DialPadTest : public CallUITest
{
protected:
    IUICCallDail* Pad() { return Host().Lookup<IUICCallDail>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_DAIL_ID); }
    HWND PadHwnd() { return Pad() != nullptr ? Pad()->GetComponentHWnd() : nullptr; }

    // Advances the clock by 500 in ten steps of 50 instead of one jump, so that what one step sets
    // going can run on in the next, then handles what is still queued.
    void Settle()
    {
        for (int step = 0; step < 10; ++step)
            Driver().Advance(50);
        Driver().Pump();
    }

    std::wstring Field() { return Driver().State(MonitorItem(IDC_MONITOR_FIELD)).text; }

    // The text the monitor's field holds for a number: 26 cells in two rows of 13, filled from the
    // right. "45" becomes 13 spaces, a line break, 11 spaces and 45. The number must not be longer
    // than 26 characters, as the padding is an unsigned difference.
    static std::wstring Cells(const std::wstring& number)
    {
        std::wstring cells = std::wstring(26 - number.size(), L' ') + number;
        return cells.insert(13, L"\r\n");
    }
};

}  // namespace

TEST_F(DialPadTest, ThePadComponentAnswersWithoutAPadAndIsMadeOnce)
{
    Start();
    IUICCallDail* pad = Pad();
    ASSERT_NE(nullptr, pad);
    const RECT place{0, 0, 10, 10};
    // A value that must survive the refused key below, showing that a pad without a window leaves
    // the caller's text alone.
    std::string text = "kept";
    EXPECT_EQ(-1, pad->ShowCallDail());
    EXPECT_EQ(-1, pad->HideCallDail());
    EXPECT_EQ(-1, pad->ChangeCallDailRect(&place));
    EXPECT_EQ(-1, pad->SetCallTypeAudio());
    EXPECT_EQ(-1, pad->SetCallTypeVideo());
    EXPECT_EQ(-1, pad->TransactKeyDown('5', &text));
    EXPECT_EQ("kept", text);
    EXPECT_EQ(0, pad->SetComponentLanguage());
    // The language change and the handset event answer 0 even without a pad, unlike the calls
    // above, which need its window and answer -1.
    EXPECT_EQ(0, pad->OnEventHandle(CALL_EVT_USB_PHONE_KEY, 5, 1));
    EXPECT_EQ(nullptr, pad->GetComponentHWnd());
    Stop();

    StartLoggedIn();
    // Looked up again, because the client was stopped and started since the first lookup.
    pad = Pad();
    const HWND window = pad->GetComponentHWnd();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(CallHwnd(), ::GetParent(window));
    // The pad's tab, registered by the pad, first.
    const skin::driver::PanelState panel = skin::driver::Panel(CallItem(IDC_CONTROL_PANNEL));
    ASSERT_EQ(4u, panel.units.size());
    EXPECT_EQ(19, panel.units[0].nUnitId);
    EXPECT_EQ(1001, panel.units[0].nCommand);
    EXPECT_EQ(Text("IDS_DIAL_CTRLPANEL_DIALPANEL"), std::wstring(panel.units[0].strCaption.GetString()));
    // A second one is refused and leaves the first.
    CWnd parent;
    parent.Attach(CallHwnd());
    EXPECT_EQ(-1, pad->CreateComponent(&parent));
    // Detached before the wrapper goes out of scope, since the destructor of an MFC CWnd destroys
    // a window that is still attached, here the call window itself.
    parent.Detach();
    EXPECT_EQ(window, pad->GetComponentHWnd());
    // Events other than the handset's are ignored.
    Driver().LogMessages(window);
    EXPECT_EQ(0, pad->OnEventHandle(12157, 5, 1));
    Driver().Pump();
    EXPECT_TRUE(Driver().Messages(window).empty());
    // The audio choice: the pad's skin and the caption buttons' tips.
    EXPECT_EQ(L"DailPageAudio", skin::driver::Window(window).entry);
    const skin::driver::WindowRecord record = skin::driver::Window(window);
    EXPECT_EQ(Text("IDS_DIAL_DIALPANEL_TIPS_DIAL"), record.captionTips.at(L"CaptionButtonDail01"));
    EXPECT_EQ(Text("IDS_DIAL_DIALPANEL_TIPS_HANGUP"), record.captionTips.at(L"CaptionButtonHangUP"));
    EXPECT_EQ(Text("IDS_DIAL_DIALPANEL_TIPS_CLEAR"), record.captionTips.at(L"CaptionButtonClear"));
    EXPECT_EQ(Text("IDS_DIAL_DIALPANEL_TIPS_SEL"), record.captionTips.at(L"CaptionButtonDail03"));
    // Video keeps the skin and the type goes to the call window.
    EXPECT_EQ(0, pad->SetCallTypeVideo());
    // Starts at a value that is not expected, so the 1 must have been written by
    // GetDefaultCallType.
    int type = -1;
    EXPECT_EQ(0, CallWindow()->GetDefaultCallType(&type));
    EXPECT_EQ(1, type);
    EXPECT_EQ(L"DailPageAudio", skin::driver::Window(window).entry);
    // The pad never moves or sizes by its frame.
    EXPECT_EQ(HTCLIENT, ::SendMessageW(window, WM_NCHITTEST, 0, 0));
}

TEST_F(DialPadTest, ThePadsKeyboardSendsCharactersEnterAndNoEscape)
{
    StartLoggedIn();
    ASSERT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0));
    Driver().Pump();
    const HWND window = PadHwnd();
    ::SetFocus(window);
    // A dialog closes on Escape by default; the pad has to stay visible.
    Driver().KeyDown(VK_ESCAPE);
    EXPECT_TRUE(Driver().State(window).visible);
    // Letters are not taken with the setting at its default, so the state stays at the start. The
    // digit that follows is the first input to count.
    Driver().Type(L"a");
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    Driver().Type(L"4");
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    // Written while the client is running: the next letter is accepted without a restart, so the
    // setting takes effect at once.
    WriteUICConfig("[UICCall]\r\nCALL_MONITOR_CANINPUT_EN=1\r\n");
    ::SetFocus(window);
    Driver().Type(L"A");
    EXPECT_EQ(Cells(L"4A"), Field());
    ::SetFocus(window);
    Driver().KeyDown(VK_BACK);
    EXPECT_EQ(Cells(L"4"), Field());
    // A double-clicked key counts once more after a pause.
    ::SendMessageW(window, WM_DOUBLE_CLICK_BTN, 19022, 0);
    // 19022 is the pad's 5, so the 4 becomes 45. The 4242 sent next belongs to no pad key and
    // leaves the field as it is.
    EXPECT_EQ(Cells(L"45"), Field());
    ::SendMessageW(window, WM_DOUBLE_CLICK_BTN, 4242, 0);
    EXPECT_EQ(Cells(L"45"), Field());
    ::SetFocus(window);
    Driver().KeyDown(VK_RETURN);
    const std::vector<zoph::script::Call> made = clienttest::EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(1u, made.size());
    // Enter on the pad dials what the field shows, without the blanks that pad it: exactly one
    // call, to 45.
    EXPECT_EQ(L"45", made[0].args.at(0));
}

TEST_F(DialPadTest, TheMonitorsKeysActAsItsViewAllows)
{
    enum class View { Start, Input, Connecting, Talking };
    struct Row {
        const char* name;
        View view;
        UINT key;
        UINT modifiers;
        int state;          // after
        std::wstring field; // after, in an input view; "" not looked at
        const char* tip;    // the last tip, nullptr: none new
        size_t calls;       // MakeCall and SendDtmf at the engine, new
    };
    // The same key means different things by view: Enter opens the history at the start, dials in
    // the input view, does nothing while connecting and only brings a tip while talking. A digit
    // goes to the engine as a tone only while talking. Ctrl+H deletes like Backspace, and Delete
    // finds nothing to the right of the caret.
    const Row rows[] = {
        {"Enter at the start opens the history", View::Start, VK_RETURN, 0, CALLUI_STATE_INIT, L"",
         "IDS_DIAL_ERRMSG_NO_CALLRECORD", 0},
        {"Escape at the start", View::Start, VK_ESCAPE, 0, CALLUI_STATE_INIT, L"", nullptr, 0},
        {"Delete at the end of the number", View::Input, VK_DELETE, 0, CALLUI_STATE_INPUT, Cells(L"12"), nullptr, 0},
        {"Backspace", View::Input, VK_BACK, 0, CALLUI_STATE_INPUT, Cells(L"1"), nullptr, 0},
        {"Ctrl+H", View::Input, 'H', MOD_CONTROL, CALLUI_STATE_INPUT, Cells(L"1"), nullptr, 0},
        {"Ctrl+A selects nothing", View::Input, 'A', MOD_CONTROL, CALLUI_STATE_INPUT, Cells(L"12"), nullptr, 0},
        {"Tab stays", View::Input, VK_TAB, 0, CALLUI_STATE_INPUT, Cells(L"12"), nullptr, 0},
        {"Enter calls the number", View::Input, VK_RETURN, 0, CALLUI_STATE_CONNECT, L"", nullptr, 1},
        {"Enter while connecting", View::Connecting, VK_RETURN, 0, CALLUI_STATE_CONNECT, L"", nullptr, 0},
        {"Enter while talking asks for a second call", View::Talking, VK_RETURN, 0, CALLUI_STATE_TALKING, L"",
         "IDS_DIAL_ERRMSG_MAXCALLERCOUNT", 0},
        {"a digit while talking is a tone", View::Talking, '7', 0, CALLUI_STATE_TALKING, L"", nullptr, 1},
        {"a digit while connecting", View::Connecting, '7', 0, CALLUI_STATE_CONNECT, L"", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartLoggedIn();
        ASSERT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0));
        const HWND field = MonitorItem(IDC_MONITOR_FIELD);
        // Enters the digits one by one, since each ReceiveKey stands for a single key of the pad.
        const auto number = [&](const std::string& digits) {
            for (char digit : digits)
                Key(CALL_KEY_CHAR, std::string(1, digit));
        };
        std::string problem;
        switch (row.view) {
        case View::Start:
            break;
        case View::Input:
            number("12");
            break;
        case View::Connecting:
            // The peer rings only after 60000, far beyond the 500 that Settle() advances, so the
            // call is still connecting when the row's key is pressed.
            ASSERT_TRUE(zoph::script::ApplyLine("peer 1001 after 60000 ring", problem)) << problem;
            number("1001");
            Key(CALL_KEY_GREEN);
            Settle();
            break;
        case View::Talking:
            ASSERT_TRUE(zoph::script::ApplyLine("peer 1001 ring answer", problem)) << problem;
            number("1001");
            Key(CALL_KEY_GREEN);
            Settle();
            break;
        }
        ::SetFocus(field);
        // Taken after the view is set up, because getting to the connecting and talking views
        // already makes a call. The tips are never cleared, so only the difference counts.
        const size_t tips = Tips().size();
        const size_t calls = clienttest::EngineCalls(L"ZophCallModule", L"MakeCall").size() +
                             clienttest::EngineCalls(L"ZophAudio", L"SendDtmf").size();
        Driver().KeyDown(row.key, row.modifiers);
        Settle();
        EXPECT_EQ(row.state, State());
        // An empty text means that the row does not check the field, not that the field is blank;
        // a blank one would hold its 26 spaces.
        if (!row.field.empty()) {
            EXPECT_EQ(row.field, Field());
        }
        if (row.tip == nullptr) {
            EXPECT_EQ(tips, Tips().size());
        } else {
            EXPECT_EQ(Text(row.tip), LastTip());
        }
        EXPECT_EQ(calls + row.calls, clienttest::EngineCalls(L"ZophCallModule", L"MakeCall").size() +
                                         clienttest::EngineCalls(L"ZophAudio", L"SendDtmf").size());
        // Whatever the key, Escape included, the monitor stays visible.
        EXPECT_TRUE(Driver().State(MonitorHwnd()).visible);
        // Ends the client so that the next row logs in afresh, with no number or call left over
        // from this one.
        Stop();
    }
}
