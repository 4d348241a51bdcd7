/*
 * Estimates text sizes from the font height alone, without asking a font: a narrow character is
 * half the height wide, and a wide one takes two narrow cells.
 */
#include "mfc/text_metrics.h"

#include <cstdlib>

namespace mfc {
namespace {

// Font heights may be negative, as in LOGFONT; zero selects the default.
LONG Height(LONG fontHeight) { return fontHeight == 0 ? kDialogFontHeight : std::labs(fontHeight); }

}  // namespace

bool IsWideCharacter(wchar_t c)
{
    const auto u = static_cast<unsigned long>(c);
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

int CharacterWidth(wchar_t c, LONG fontHeight)
{
    // Rounds up: height 11 gives 6 pixels, and 12 for a wide character.
    const int narrow = static_cast<int>((Height(fontHeight) + 1) / 2);
    return IsWideCharacter(c) ? 2 * narrow : narrow;
}

// Two pixels of spacing, so height 11 gives lines of 13.
int LineHeight(LONG fontHeight) { return static_cast<int>(Height(fontHeight)) + 2; }

SIZE TextExtent(std::wstring_view text, LONG fontHeight)
{
    LONG width = 0;
    for (wchar_t c : text)
        width += CharacterWidth(c, fontHeight);
    return SIZE{width, LineHeight(fontHeight)};
}

}  // namespace mfc
