/*
 * Appends a byte as one or two, for example 0x7E as 0x7D 0x5E.
 */
#include "devsim/Stuffing.h"

namespace devsim {

void AppendStuffed(Bytes& out, uint8_t b)
{
    if (NeedsStuffing(b)) {
        out.push_back(kEscape);
        out.push_back(static_cast<uint8_t>(b ^ kEscapeXor));
    } else {
        out.push_back(b);
    }
}

}  // namespace devsim
