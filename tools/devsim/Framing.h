// Frames of the card's diagnostic and download protocols: stuffed payload,
// CRC-16/X.25 low byte first (stuffed too), closing flag 0x7E. The host may
// put a flag before a frame as well; empty frames between flags are nothing.
#pragma once

#include "devsim/Bytes.h"

namespace devsim {

// The largest payload the card accepts; longer input is dropped up to the
// next flag.
constexpr size_t kMaxFramePayload = 66560;

// `corruptCrc` sends the complement of the right check value (a fault).
Bytes EncodeFrame(const Bytes& payload, bool corruptCrc = false);

struct DecodedFrame {
    Bytes payload;  // without the check bytes
    bool crcOk = false;
};

// Turns the byte stream from the host into frames. Frames shorter than the
// two check bytes plus one are ignored, as is anything longer than the limit.
class FrameDecoder {
public:
    void Feed(const uint8_t* data, size_t length, std::vector<DecodedFrame>& frames);
    void Reset();

private:
    Bytes m_frame;
    bool m_escaped = false;
    bool m_overlong = false;
};

}  // namespace devsim
