/*
 * Formats bytes as spaced upper-case hex, cut at a limit.
 */
#include "devsim/Bytes.h"

#include <cstdio>

namespace devsim {

std::string ToHex(const uint8_t* data, size_t length, size_t limit)
{
    const size_t shown = (limit != 0 && length > limit) ? limit : length;
    std::string text;
    // Three characters a byte at most, plus four for the " ..." of a cut text.
    text.reserve(shown * 3 + 4);
    char digits[4];
    for (size_t i = 0; i < shown; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", data[i]);
        text += digits;
    }
    if (shown < length)
        text += " ...";
    return text;
}

}  // namespace devsim
