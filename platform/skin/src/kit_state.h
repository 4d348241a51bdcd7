// What the kit keeps: per-window records, the panels' and notify windows'
// records, the captions of message boxes, and the tests' switches.
#pragma once

#include "skin/kit.h"
#include "skin/ani_picture.h"
#include "skin/kit_driver.h"

#include <functional>
#include <mutex>
#include <set>

namespace skin::state {

// Runs `use` on the kit's records under their lock.
struct Records {
    std::map<HWND, driver::WindowRecord> windows;
    std::map<HWND, driver::NotifyState> notifies;
    std::map<HWND, _tagMSGBOXTEXT> boxTexts;
    std::optional<_tagMSGBOXTEXT> currentTexts;
    std::vector<std::vector<SkinMenuImage>> imageMenus;
    std::vector<std::wstring> removedImageLists;
    std::set<const CSkinAniPicture*> pictures;  // alive
    int failPanelCreate = 0;
    int failNotifyCreate = 0;
    int failShowTooltipPoint = 0;
};

void With(const std::function<void(Records&)>& use);

// The animated pictures alive, for the view.
void AddPicture(const CSkinAniPicture* picture);
void RemovePicture(const CSkinAniPicture* picture);

// Takes one from a failure counter; true when this call is to fail.
bool TakeFailure(int Records::*counter);

}  // namespace skin::state
