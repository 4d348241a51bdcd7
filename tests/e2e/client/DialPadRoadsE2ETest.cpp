// The dial pad and the call monitor's number field on the roads of calls
// through the six real plug-ins over the engine stand-in, input through
// the UI driver: the pad's buttons, typing and pasting into the number,
// digits during a call, the USB handset, the address-book picker, the
// volume sliders and the number field's context menu.
#include "CallRoadFixture.h"

#include "callui_rules/DialKeys.h"
#include "talvik/public/IUICCallDail.h"
#include "callui_rules/MonitorControls.h"

#include "win32/clipboard.h"
#include "win32/menu.h"
#include "win32/message_queue.h"

using namespace e2e;

namespace {

class DialPadRoad : public CallRoad
{
protected:
    // Logged in, the call window up on its dial pad page.
    void StartAtThePad()
    {
        StartLoggedIn();
        ASSERT_EQ(0, CallWindow()->OnCommandFunction(CALL_CMD_SEL_AUDIO_TYPE, 0, 0));
        Driver().Pump();
    }

    HWND Pad()
    {
        auto* pad = Host().Lookup<IUICCallDail>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_DAIL_ID);
        return pad != nullptr ? pad->GetComponentHWnd() : nullptr;
    }

    void PressPad(int id)
    {
        ASSERT_TRUE(Driver().Click(::GetDlgItem(Pad(), id))) << id;
        Driver().Pump();
    }

    std::wstring Field() { return MonitorText(callui::kMonitorField); }

    // The number as the field shows it: the last `cells` of 26, the line
    // break after 13.
    static std::wstring Cells(const std::wstring& number)
    {
        std::wstring cells = std::wstring(26 - std::min<size_t>(26, number.size()), L' ') + number.substr(0, 26);
        return cells.insert(13, L"\r\n");
    }

    // The field takes the keyboard, as a click into the number area gives.
    void FocusField() { ::SetFocus(MonitorItem(callui::kMonitorField)); }

    std::vector<win32::ShownRecord> Menus()
    {
        std::vector<win32::ShownRecord> menus;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Menu)
                menus.push_back(record);
        }
        return menus;
    }
};

}  // namespace

TEST_F(DialPadRoad, PadButtonsTypeTheNumberWhichGreenCalls)
{
    StartAtThePad();
    PressPad(19022);  // 5
    PressPad(19024);  // 6
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    EXPECT_TRUE(Showing(callui::kMonitorField));
    EXPECT_EQ(Cells(L"56"), Field());
    const mfc::driver::RichEditState field = mfc::driver::RichEdit(MonitorItem(callui::kMonitorField));
    EXPECT_EQ(27, field.selStart);
    EXPECT_EQ(27, field.selEnd);
    Engine("peer 56 after 60000 ring");
    PressPad(callui::kPadCall);
    const std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(L"56", made[0].args.at(0));
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
}

TEST_F(DialPadRoad, TypedCharactersFollowTheSettingsAndTheLastBackspaceGoesBackToTheStart)
{
    StartAtThePad();
    FocusField();
    Driver().Type(L"a");
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    Driver().Type(L"12");
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    EXPECT_EQ(Cells(L"12"), Field());
    // Any printable character once the setting allows it.
    Write("UICConfig.ini", "[UICCall]\r\nCALL_MONITOR_CANINPUT_EN=1\r\n");
    Driver().Type(L"a");
    EXPECT_EQ(Cells(L"12a"), Field());
    // Thirty characters at most while the limit is set: Enter calls them.
    Write("UICConfig.ini", "[UICCall]\r\nCALL_MONITOR_CANINPUT_MAX=1\r\n");
    Driver().Type(std::wstring(40, L'7'));
    EXPECT_EQ(Cells(L"12a" + std::wstring(23, L'7')), Field());
    Driver().KeyDown(VK_RETURN);
    std::vector<zoph::script::Call> made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(L"12a" + std::wstring(27, L'7'), made[0].args.at(0));
    Key(CALL_KEY_RED);
    // Without it forty are kept, the field showing the first 26.
    Write("UICConfig.ini", "[UICCall]\r\nCALL_MONITOR_CANINPUT_MAX=0\r\n");
    FocusField();
    Driver().Type(L"1" + std::wstring(39, L'8'));
    EXPECT_EQ(Cells(L"1" + std::wstring(25, L'8')), Field());
    Driver().KeyDown(VK_RETURN);
    made = EngineCalls(L"ZophCallModule", L"MakeCall");
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(L"1" + std::wstring(39, L'8'), made[1].args.at(0));
    Key(CALL_KEY_RED);
    // Backspacing the last digit: DELETE and the start view.
    FocusField();
    Driver().Type(L"12");
    Driver().KeyDown(VK_BACK);
    EXPECT_EQ(Cells(L"1"), Field());
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    Driver().KeyDown(VK_BACK);
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    EXPECT_TRUE(Showing(callui::kMonitorPrompt));
    EXPECT_FALSE(Showing(callui::kMonitorField));
}

TEST_F(DialPadRoad, PastingTakesDigitsAndLineBreaksOnlyAndFillsUpToThirty)
{
    StartAtThePad();
    FocusField();
    Driver().Type(L"9");
    struct Row {
        const char* name;
        std::wstring clipboard;
        bool bitmap;
        std::wstring after;
    };
    const Row rows[] = {
        {"digits across a line break", L"123\r\n456", false, L"9123456"},
        {"a hyphen among them", L"12-34", false, L"9123456"},
        {"digits beside a picture", L"77", true, L"9123456"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Driver().SetClipboardText(row.clipboard);
        if (row.bitmap)
            Driver().SetClipboardBitmap();
        Driver().KeyDown('V', MOD_CONTROL);
        Driver().Pump();
        EXPECT_EQ(Cells(row.after), Field());
    }
    // Ten digits into 25: five fit.
    Driver().ClearClipboard();
    Driver().Type(std::wstring(18, L'5'));
    ASSERT_EQ(Cells(L"9123456" + std::wstring(18, L'5')), Field());
    Driver().SetClipboardText(L"0123456789");
    Driver().KeyDown('V', MOD_CONTROL);
    Driver().Pump();
    EXPECT_EQ(Cells(L"9123456" + std::wstring(18, L'5') + L"0"), Field());
    // Enter calls it; a paste outside the input views does nothing.
    Driver().KeyDown(VK_RETURN);
    ASSERT_EQ(CALLUI_STATE_CONNECT, State());
    const std::wstring line = MonitorText(callui::kMonitorNumber);
    const std::wstring field = Field();
    Driver().KeyDown('V', MOD_CONTROL);
    Driver().Pump();
    EXPECT_EQ(line, MonitorText(callui::kMonitorNumber));
    EXPECT_EQ(field, Field());
    EXPECT_EQ(CALLUI_STATE_CONNECT, State());
}

TEST_F(DialPadRoad, DigitsDuringACallAreTonesAndFollowTheNumberLine)
{
    StartAtThePad();
    Talk("13800001001999");
    EXPECT_EQ(L"13800001001999", MonitorText(callui::kMonitorNumber));
    FocusField();
    Driver().Type(L"123");
    const std::vector<zoph::script::Call> tones = EngineCalls(L"ZophAudio", L"SendDtmf");
    ASSERT_EQ(3u, tones.size());
    EXPECT_EQ(L"1", tones[0].args.at(0));
    EXPECT_EQ(L"3", tones[2].args.at(0));
    // Seventeen characters: the last sixteen.
    EXPECT_EQ(L"3800001001999123", MonitorText(callui::kMonitorNumber));
}

TEST_F(DialPadRoad, HandsetKeysTypeHangUpAndOpenTheHistory)
{
    Engine(std::string("call-record ") + kAccount + " dialled 1002 2024-03-01T10:00:00 00:01:00");
    // Plugged in before the call logic starts, which opens it.
    ASSERT_TRUE(zoph::script::SetHandsetPresent(true));
    StartLoggedIn();
    for (const char* key : {"handset key 1", "handset key 10", "handset key 12"})
        Engine(key);
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    EXPECT_EQ(Cells(L"10#"), Field());
    EXPECT_TRUE(Driver().State(CallWindow()->GetComponentHWnd()).visible);
    // BACKSPACE clears the last one.
    Engine("handset key 13");
    EXPECT_EQ(Cells(L"10"), Field());
    // HANGUP is the red key: the number goes.
    Engine("handset char 2");
    EXPECT_EQ(CALLUI_STATE_INIT, State());
    // PAGEUP opens the dialled history.
    Engine("handset char 6");
    EXPECT_EQ(CALLUI_STATE_DIALED, State());
    EXPECT_EQ(L"1002", MonitorText(callui::kMonitorNumber));
}

TEST_F(DialPadRoad, APickedContactsNumberIsTyped)
{
    StartAtThePad();
    Host().AddressBook().AddEntry(L"13800006666", L"Eli");
    PickNext({{L"13800005555", L"Dana"}});
    ASSERT_TRUE(Driver().Click(MonitorItem(callui::kMonitorContacts)));
    Settle();
    EXPECT_EQ(CALLUI_STATE_INPUT, State());
    EXPECT_EQ(Cells(L"13800005555"), Field());
    EXPECT_EQ(0, Host().Picker().LiveObjects());
}

TEST_F(DialPadRoad, TheSpeakerSliderSetsTheCallsVolumeAndAVolumeEventOnlyMovesIt)
{
    StartAtThePad();
    Talk();
    const HWND speaker = MonitorItem(callui::kMonitorSpeaker);
    ASSERT_TRUE(mfc::driver::MoveSlider(Driver(), speaker, 30));
    Settle();
    std::vector<zoph::script::Call> set = EngineCalls(L"ZophAudio", L"put_OutVolume");
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(L"30", set.back().args.at(0));
    auto* logic = Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
    int kept = 0;
    ASSERT_EQ(0, logic->GetLoadSpeakerVolume(0, &kept));
    EXPECT_EQ(30, kept);
    // The engine's event moves the slider; the slider tells nobody back.
    const size_t before = EngineCalls(L"ZophAudio", L"put_OutVolume").size();
    Engine("volume out 80");
    EXPECT_EQ(80, mfc::driver::Slider(speaker).position);
    set = EngineCalls(L"ZophAudio", L"put_OutVolume");
    EXPECT_LE(set.size(), before + 1);
    ASSERT_EQ(0, logic->GetLoadSpeakerVolume(0, &kept));
    EXPECT_EQ(80, kept);
}

TEST_F(DialPadRoad, TheNumberFieldsMenuFollowsTheSelectionAndTheClipboard)
{
    StartAtThePad();
    FocusField();
    Driver().Type(L"123");
    const HWND field = MonitorItem(callui::kMonitorField);
    struct Row {
        const char* name;
        bool select;
        std::wstring clipboard;
        bool cutCopy, paste;
    };
    const Row rows[] = {
        {"no selection, digits on the clipboard", false, L"456", false, true},
        {"a selection, letters on the clipboard", true, L"45a", true, false},
        {"a selection, nothing on the clipboard", true, L"", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.clipboard.empty())
            Driver().ClearClipboard();
        else
            Driver().SetClipboardText(row.clipboard);
        ::SendMessageW(field, EM_SETSEL, row.select ? 25 : 27, 27);
        const size_t shown = Menus().size();
        ASSERT_TRUE(Driver().RightClick(field));
        Settle();
        const std::vector<win32::ShownRecord> menus = Menus();
        ASSERT_EQ(shown + 1, menus.size());
        const std::vector<win32::ShownMenuItem>& items = menus.back().items;
        ASSERT_EQ(4u, items.size());
        EXPECT_EQ(static_cast<UINT>(callui::kMonitorMenuCut), items[0].id);
        EXPECT_EQ(Text("IDS_GLOBAL_CUT"), items[0].text);
        EXPECT_EQ(!row.cutCopy, items[0].grey);
        EXPECT_EQ(!row.cutCopy, items[1].grey);
        EXPECT_EQ(!row.paste, items[2].grey);
        EXPECT_FALSE(items[3].grey);
        EXPECT_EQ(static_cast<UINT>(TPM_RIGHTBUTTON), menus.back().style & TPM_RIGHTBUTTON);
    }
}
