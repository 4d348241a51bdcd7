// The call monitor's twelve views, one per call state: which of its
// controls each shows, hides or leaves as they are, and what else a view
// does (timers, animation, the party's lines, the history).
#pragma once

#include <vector>

namespace callui {

enum class Visibility { Hidden, Shown, Unchanged };

struct ViewControl {
    int id;
    Visibility visibility;
};

// What a view does besides showing its controls.
struct ViewSteps {
    bool stopAnimation = false;  // timer 3001 killed, the picture unloaded
    bool stopTalkTime = false;   // timer 3002 killed
    bool startTalkTime = false;  // the talk time emptied, timer 3002 armed
    const char* animation = nullptr;  // the picture loaded (host folder), NULL: none
    bool fillLines = false;      // the party's name and number lines
    bool startView = false;      // the number emptied, the contacts link placed
    bool talking = false;        // sliders refreshed; hold button and state line by the far end's hold
    bool history = false;        // the dialled history built and its first entry shown
    bool hideContactsLink = false;  // the contacts link moved to an empty rectangle
    const wchar_t* stateKey = nullptr;  // the state line's text key; NULL: none set here
    const wchar_t* holdKey = nullptr;   // the hold button's caption key; NULL: not shown
    bool holdResumes = false;  // the hold button goes back to the held call (the red key)
    bool heldLine = false;     // the call waiting on the other line named
};

// The controls a view sets, in the monitor's order; none for a state
// outside 0-11. `currentLine` (1 or 2, 0 when unknown) decides the line
// markers of the two-call talking view.
std::vector<ViewControl> MonitorViewControls(int state, int currentLine);
ViewSteps MonitorViewSteps(int state);

// The number of states that have a view.
inline constexpr int kMonitorViewCount = 12;

}  // namespace callui
