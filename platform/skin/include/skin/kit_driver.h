// The UI driver's side for the skin kit: what the kit was asked per window,
// the panels' units and pressed unit, the notify windows' Show values, the
// captions each message box was shown with; a user's press of a unit; and
// the switches tests use to make the kit fail.
#pragma once

#include "skin/control_panel.h"
#include "skin/kit.h"
#include "win32/ui_driver.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skin::driver {

// What the kit keeps of one window.
struct WindowRecord {
    bool skinned = false;        // SkinWindow
    std::wstring entry;          // SetWindowSkin, "" when none or dropped
    int drops = 0;               // RemoveWindowSkin calls that dropped one
    std::wstring buttonCaption;  // SetSkinButtonCaption
    std::map<std::wstring, std::wstring> captionTips;  // SetCaptionButtonTip
    std::vector<std::wstring> captionButtons;  // those the window's skin entry has
    std::wstring face;  // a key the kit made: its painted picture, "" for a captioned one
};
WindowRecord Window(HWND hwnd);

struct PanelState {
    std::vector<CSkinControlUnit> units;  // in the order added
    std::vector<RECT> unitRects;          // where each stands, client coordinates
    int pressedCommand = 0;               // 0: none
    bool active = false;
    COLORREF focusTextColor = 0;
    COLORREF pressedTextColor = 0;
};
PanelState Panel(HWND panel);

struct NotifyState {
    int showCount = 0;
    int values[6] = {0, 0, 0, 0, 0, 0};  // of the last Show
    bool hideTimerRunning = false;
};
NotifyState Notify(HWND notifyWindow);

// An animated picture alive: its file, frames, and where it was last drawn.
struct AniPictureState {
    const void* picture = nullptr;  // which one, for as long as it lives
    std::string path;               // native path; empty when nothing is loaded
    int frameCount = 0;
    int frame = 0;  // of the last drawing
    bool drawn = false;
    HWND window = nullptr;
    POINT point{};  // in the window's client area
};
std::vector<AniPictureState> AniPictures();

// The captions a message box was shown with; none for a box shown before
// InitMessageBoxLanguage was first called.
std::optional<_tagMSGBOXTEXT> BoxTexts(HWND box);

// The image tables of the image pop-up menus, in order.
std::vector<std::vector<SkinMenuImage>> ImageMenus();

// A user's click on the unit with this command; false when there is none
// or it cannot be clicked.
bool ClickUnit(win32::UiDriver& driver, HWND panel, int command);

// Switches for tests. Each counts down the calls it makes fail.
void FailPanelCreate(int count);
void FailNotifyCreate(int count);
void FailShowTooltipPoint(int count);
// Takes a named image list out of the kit, or puts them all back.
void RemoveImageList(const std::wstring& name);
void RestoreImageLists();

}  // namespace skin::driver
