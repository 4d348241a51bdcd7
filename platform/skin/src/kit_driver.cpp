/*
 * Hands out copies of the kit's inner state and sets switches that change how the kit behaves. The
 * readers look a window up under the records' lock, or in the panel's own state, and return
 * values, so a result is a snapshot that later changes don't reach. ClickUnit turns such a
 * snapshot into a click through the UI driver. The remaining functions only write to the records.
 */
#include "skin/kit_driver.h"

#include "kit_state.h"
#include "panel_state.h"

#include <algorithm>

namespace skin::driver {

using state::Records;

WindowRecord Window(HWND hwnd)
{
    WindowRecord record;
    state::With([&](Records& records) {
        auto it = records.windows.find(hwnd);
        // A window without a record yields a default one; find is used because operator[] would
        // insert an entry just by looking.
        if (it != records.windows.end())
            record = it->second;
    });
    return record;
}

PanelState Panel(HWND panel)
{
    PanelState out;
    const panel::State* state = panel::Of(panel);
    if (state == nullptr)
        return out;
    out.units = state->units;
    out.unitRects = panel::UnitRects(panel, *state);
    out.pressedCommand = state->pressedCommand;
    out.active = state->active;
    out.focusTextColor = state->focusTextColor;
    out.pressedTextColor = state->pressedTextColor;
    return out;
}

NotifyState Notify(HWND notifyWindow)
{
    NotifyState out;
    state::With([&](Records& records) {
        auto it = records.notifies.find(notifyWindow);
        if (it != records.notifies.end())
            out = it->second;
    });
    return out;
}

std::vector<AniPictureState> AniPictures()
{
    std::vector<AniPictureState> pictures;
    state::With([&](state::Records& records) {
        // The lock is held for the whole loop, so RemovePicture has to wait and no picture leaves
        // the set while it is being read.
        for (const CSkinAniPicture* picture : records.pictures) {
            AniPictureState state;
            state.picture = picture;
            state.path = picture->LoadedPath();
            state.frameCount = picture->GetFrameCount();
            if (const std::optional<CSkinAniPicture::Drawing>& drawn = picture->LastDrawing()) {
                const CSkinAniPicture::Drawing& last = *drawn;
                state.drawn = true;
                state.window = last.window;
                state.point = last.point;
                state.frame = last.frame;
            }
            pictures.push_back(state);
        }
    });
    return pictures;
}

std::optional<_tagMSGBOXTEXT> BoxTexts(HWND box)
{
    // Empty means no texts are recorded for the box, which differs from a record whose texts are
    // blank.
    std::optional<_tagMSGBOXTEXT> out;
    state::With([&](Records& records) {
        auto it = records.boxTexts.find(box);
        if (it != records.boxTexts.end())
            out = it->second;
    });
    return out;
}

std::vector<std::vector<SkinMenuImage>> ImageMenus()
{
    std::vector<std::vector<SkinMenuImage>> out;
    state::With([&](Records& records) { out = records.imageMenus; });
    return out;
}

bool ClickUnit(win32::UiDriver& driver, HWND panel, int command)
{
    const PanelState state = Panel(panel);
    for (size_t i = 0; i < state.units.size(); ++i) {
        // Units and rectangles are paired by index, and the first unit with the command wins. A
        // rectangle from (10, 20) to (50, 40) is clicked at (30, 30).
        if (state.units[i].nCommand == command) {
            const RECT& rect = state.unitRects[i];
            return driver.Click(panel, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        }
    }
    return false;
}

void FailPanelCreate(int count)
{
    state::With([&](Records& records) { records.failPanelCreate = count; });
}

void FailNotifyCreate(int count)
{
    // Replaces what is left of an earlier count; CSkinNotifyDialog::OnCreate uses up one per
    // attempt.
    state::With([&](Records& records) { records.failNotifyCreate = count; });
}

void FailShowTooltipPoint(int count)
{
    state::With([&](Records& records) { records.failShowTooltipPoint = count; });
}

void RemoveImageList(const std::wstring& name)
{
    // Names add up until RestoreImageLists clears them all at once.
    state::With([&](Records& records) { records.removedImageLists.push_back(name); });
}

void RestoreImageLists()
{
    state::With([&](Records& records) { records.removedImageLists.clear(); });
}

}  // namespace skin::driver
