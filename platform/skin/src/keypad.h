// The keypad the kit lays on a window given the dial pad's skin entry
// ("DailPageAudio"): push buttons with the dial pad's command ids, digits,
// star and hash captioned, call, hang-up and clear with painted faces, and
// the entry's caption buttons. A window that has its keypad keeps it when
// the skin is dropped and given again.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

namespace skin::keypad {

inline constexpr wchar_t kEntry[] = L"DailPageAudio";

// The keypad laid on `hwnd` unless it has one.
void Lay(HWND hwnd);

// The entry's caption buttons, by name.
const std::vector<std::wstring>& CaptionButtons();

}  // namespace skin::keypad
