// The call window plug-in among the six real plug-ins over the engine
// stand-in, the account logged in as a person logs in; a callback that
// records what the pop-ups answer; and the call window as a test sees it.
#pragma once

#include "ClientFixture.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallMonitor.h"

#include "win32/ui_driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calluitest {

// One Execute of a pop-up's callback.
struct Answer {
    int command;
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Answer&) const = default;
};

// A pop-up's callback that writes down each answer into a list the test
// keeps (the pop-up deletes the callback).
class RecordingCommand : public ICommandFunc
{
public:
    explicit RecordingCommand(std::vector<Answer>* answers) : m_answers(answers) {}
    int Execute(int command, intptr_t wParam, intptr_t lParam) override
    {
        m_answers->push_back({command, wParam, lParam});
        return 0;
    }

private:
    std::vector<Answer>* m_answers;
};

class CallUITest : public e2e::ClientTest
{
protected:
    // The call window's handle, NULL without one.
    HWND CallHwnd();
    // A child of the call window.
    HWND CallItem(int id);
    // The call monitor's component; its window (a child of the call
    // window), NULL without one; and one of its controls.
    IUICCallMonitor* Monitor();
    HWND MonitorHwnd();
    HWND MonitorItem(int id);
    // The messages the call window got since the last look, its own
    // window-management ones left out.
    std::vector<win32::LoggedMessage> CallMessages();
    // The tips shown, in order.
    std::vector<win32::ShownRecord> Tips();
    // The English text of a key of the call window's section.
    std::wstring Text(const std::string& key);

    // The call window's state as it last traced it (INIT before any).
    int State();
    // An event from the call logic, handled.
    void Raise(int code, intptr_t wParam, intptr_t lParam);
    // A key from the dial pad, handled.
    void Key(int key, const std::string& text = "");
    // The text of the last tip, empty without one.
    std::wstring LastTip();
    // The stand-in conference window in the conference window's place.
    void UseFakeConfWindow();
    // UICConfig.ini of the host folder.
    void WriteUICConfig(const std::string& text) { Write("UICConfig.ini", text); }
};

}  // namespace calluitest
