// Plays a person's steps (host/Steps.h) at the client through the UI
// driver: each step waits until the client is where it can be taken (a
// window shown, a control clickable, notifications delivered), then acts as
// a person does, through the runtime's queue. It writes each step taken
// (a text typed into a password box only as its number of characters) and
// each notification the host delivered, in order, to `out`.
//
// On the UI thread, called each time the runtime has gone idle.
#pragma once

#include "host/DashboardHost.h"
#include "host/Steps.h"

#include "win32/ui_driver.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace host {

class StepPlayer
{
public:
    // Saves a top-level window's picture now as <name>.png; what is wrong
    // with it (not saved, a text that does not fit), empty when nothing.
    using SaveFunction = std::function<std::string(HWND window, const std::string& name)>;

    // A step that cannot be taken within `boundMs` fails the play.
    StepPlayer(DashboardHost& host, win32::UiDriver& driver, std::vector<Step> steps, SaveFunction save,
               std::FILE* out, int64_t boundMs = 30000);

    enum class Progress { Playing, Done, Failed };

    // Takes the next step when its moment has come, one step a call (the
    // runtime goes idle between steps); `nowMs` is a steady clock's. A call
    // made while a step is being taken (a loop inside it) does nothing.
    Progress Play(int64_t nowMs);

    // Writes the notifications delivered since it last did (the play
    // does at each step; the host's last ones come after the last step).
    void ReportDeliveries();

    // Why the play failed; empty while it has not.
    const std::string& Failure() const { return m_failure; }

private:
    // Counted: a click counts itself as taken before it acts, since the
    // loop it may open (a dialog, a box, a menu) plays the steps after it.
    enum class Outcome { Taken, Counted, NotYet, Failed };

    void TakeNext(int64_t nowMs);
    // Writes the step (as printed) as taken and goes on to the next.
    void Count(const std::string& printed);
    Outcome Take(const Step& step);
    Outcome TakeHostStep(const Step& step);
    Outcome TakeWindowStep(const Step& step);
    Outcome TakeOpeningStep(const Step& step);
    Outcome TakeInputStep(const Step& step);
    Outcome TakeMenu(const Step& step);
    Outcome TakeWaitStep(const Step& step);
    Outcome TakeShot(const Step& step);
    Outcome TakeBox(const Step& step);
    HWND Control(int id) const;
    // Whether `shown` is the text of the step's key in its section.
    bool ShowsKeyText(const Step& step, const std::wstring& shown);
    bool Clickable(HWND control) const;
    void Fail(const Step& step, const std::string& why);

    DashboardHost& m_host;
    win32::UiDriver& m_driver;
    std::vector<Step> m_steps;
    SaveFunction m_save;
    std::FILE* m_out;
    int64_t m_boundMs;

    size_t m_next = 0;
    int64_t m_waitingSince = -1;
    HWND m_window = nullptr;
    size_t m_deliveriesReported = 0;
    bool m_playing = false;
    std::string m_failure;
};

}  // namespace host
