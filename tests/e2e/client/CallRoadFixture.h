// The fixture of the call roads through the six real plug-ins over the
// engine stand-in: the engine's script lines, the clock, the call window's
// state (from its trace), keys, calls, tips and pop-ups, and what reached
// the engine.
#pragma once

#include "ClientFixture.h"

#include "CallPopUps.h"
#include "CallUIResource.h"
#include "FakeConfWindowState.h"
#include "MediaFiles.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUICCallMonitor.h"
#include "talvik/public/IUIPCall.h"

#include "mfc/control_driver.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/sound.h"

namespace e2e {

inline constexpr char kCaller[] = "13800000002";

class CallRoad : public ClientTest
{
protected:
    void SetUp() override { FakeConfWindowState::Get().Reset(); }

    // One line of the engine's script, applied now, then what it set off.
    void Engine(const std::string& line)
    {
        std::string problem;
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
        Settle();
    }

    // The clock on by `ms` in steps, everything handled at each.
    void Settle(int64_t ms = 500)
    {
        for (int64_t done = 0; done < ms; done += 50)
            Driver().Advance(50);
        Driver().Pump();
    }

    int State() { return e2e::TracedCallState(); }

    void Key(int key)
    {
        EXPECT_EQ(0, CallWindow()->ReceiveKey(key, ""));
        Settle();
    }

    int Dial(const std::string& number)
    {
        const int result = CallWindow()->OnCommandFunction(CALL_CMD_AUDIO_CALL, reinterpret_cast<intptr_t>(&number), 0);
        Driver().Pump();
        return result;
    }

    // An audio call to `number`, answered: TALKING.
    void Talk(const std::string& number = "1001")
    {
        Engine("peer " + number + " ring answer");
        ASSERT_EQ(0, Dial(number));
        Settle();
        ASSERT_EQ(CALLUI_STATE_TALKING, State());
    }

    std::vector<std::wstring> TipsShown()
    {
        std::vector<std::wstring> texts;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Tip)
                texts.push_back(record.text);
        }
        return texts;
    }

    std::wstring LastTip()
    {
        const std::vector<std::wstring> tips = TipsShown();
        return tips.empty() ? std::wstring() : tips.back();
    }

    std::wstring Text(const std::string& key) { return clienttest::LocaleText("en", L"TalvikCallUIPlugin", key); }

    std::vector<HWND> PopUps(bool visibleOnly = true) { return CallPopUps(Driver(), visibleOnly); }

    // The call monitor's window, one of its controls, whether that shows
    // (with its ancestors) and its text.
    HWND MonitorHwnd()
    {
        auto* monitor = Host().Lookup<IUICCallMonitor>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_MONITOR_ID);
        return monitor != nullptr ? monitor->GetComponentHWnd() : nullptr;
    }
    HWND MonitorItem(int id) { return ::GetDlgItem(MonitorHwnd(), id); }
    bool Showing(int id) { return Driver().State(MonitorItem(id)).visible; }
    std::wstring MonitorText(int id) { return Driver().State(MonitorItem(id)).text; }

    size_t Calls(const wchar_t* objectClass, const wchar_t* method) { return EngineCalls(objectClass, method).size(); }

    // The ring file where the call logic looks for it, three seconds long,
    // so that a call that rings for a second opens it once.
    void PutRingFile() { Write("plugins/CallUIPlugin/callvoice.wav", clienttest::PcmWave(3000)); }

    // A row of a table afresh: the host started again over the folder, the
    // engine's script forgotten, the ring file in place, logged in.
    void RestartLoggedIn()
    {
        Unload();
        zoph::script::Reset();
        PutRingFile();
        StartLoggedIn();
    }

    // How often the ring file has been opened.
    size_t RingFileOpenings()
    {
        size_t opened = 0;
        for (const win32::SoundCall& sound : Driver().Sounds()) {
            if (sound.function == "mciSendCommandW" && sound.command == MCI_OPEN &&
                sound.sound.ends_with(L"callvoice.wav"))
                ++opened;
        }
        return opened;
    }

    // A call from `caller` arrives and is let ring for a second: how often
    // it opened the ring file.
    size_t RingsOf(const std::string& caller)
    {
        const size_t before = RingFileOpenings();
        Engine("incoming " + caller + " audio");
        Settle(1000);
        return RingFileOpenings() - before;
    }

    // The call logic's session id of the call to `number`, 0 for none.
    int SessionTo(const std::string& number)
    {
        auto* logic = Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID);
        for (int id = 1; logic != nullptr && id < 100; ++id) {
            std::string caller;
            std::string callee;
            if (logic->GetCallerAndCallee(id, &caller, &callee) == 0 && callee == number)
                return id;
        }
        return 0;
    }
};


}  // namespace e2e
