// How big text is, headless and the same everywhere: each character is
// ceil(|lfHeight| / 2) pixels wide (6 in the dialog font), East Asian wide
// characters twice that; a line is |lfHeight| + 2 pixels high. A font of
// height 0 counts as the dialog font's 11.
#pragma once

#include "win32/types.h"

#include <string_view>

namespace mfc {

constexpr LONG kDialogFontHeight = 11;

bool IsWideCharacter(wchar_t c);
int CharacterWidth(wchar_t c, LONG fontHeight);
int LineHeight(LONG fontHeight);
// One line: the widths added up; a line's height.
SIZE TextExtent(std::wstring_view text, LONG fontHeight);

}  // namespace mfc
