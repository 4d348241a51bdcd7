// The call monitor's controls (template 20007 and those its window makes),
// its timers, and the keys of its optional bottom-row controls.
#pragma once

namespace callui {

inline constexpr int kMonitorPrompt = 19044;      // "enter a number"
inline constexpr int kMonitorDelete = 19048;      // the number's delete button
inline constexpr int kMonitorSpeaker = 19051;     // speaker volume slider
inline constexpr int kMonitorMike = 19052;        // microphone volume slider
inline constexpr int kMonitorConference = 19053;
inline constexpr int kMonitorHold = 19054;        // hold and line switch
inline constexpr int kMonitorSms = 19055;
inline constexpr int kMonitorIm = 19056;
inline constexpr int kMonitorVideo = 19057;
inline constexpr int kMonitorTalkTime = 19058;
inline constexpr int kMonitorName = 19059;
inline constexpr int kMonitorNumber = 19060;
inline constexpr int kMonitorPrevious = 19061;
inline constexpr int kMonitorNext = 19062;
inline constexpr int kMonitorHistoryPos = 19063;
inline constexpr int kMonitorMeasure = 19065;     // never shown: its font measures the number
inline constexpr int kMonitorCallState = 19068;   // "Calling...", "Ringing...", held by the far end
inline constexpr int kMonitorHeld = 19069;        // the call that waits on hold on the other line
inline constexpr int kMonitorPersonal = 19088;    // links of the bottom row
inline constexpr int kMonitorContacts = 19089;    // opens the address-book picker
inline constexpr int kMonitorRecent = 19090;
inline constexpr int kMonitorField = 19100;       // the number field (rich edit)
inline constexpr int kMonitorSeparator = 19101;
inline constexpr int kMonitorLine1 = 20305;       // line markers, made by the window
inline constexpr int kMonitorLine2 = 20306;

// The context menu of the number field.
inline constexpr int kMonitorMenuCut = 19113;
inline constexpr int kMonitorMenuCopy = 19114;
inline constexpr int kMonitorMenuPaste = 19115;
inline constexpr int kMonitorMenuDeleteAll = 19116;

// The animation's frames (20 ms) and the talk time's tick (1 s).
inline constexpr int kMonitorAnimationTimer = 3001;
inline constexpr int kMonitorTalkTimer = 3002;

// Keys of the optional controls of the bottom row.
inline constexpr int kModulePersonal = 0;
inline constexpr int kModuleContacts = 1;
inline constexpr int kModuleRecent = 2;
inline constexpr int kModuleSms = 5;
inline constexpr int kModuleVideo = 6;

}  // namespace callui
