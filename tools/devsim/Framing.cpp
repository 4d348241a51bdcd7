/*
 * Converts between payloads and the flag-terminated byte stream on the line. Encoding is a single
 * pass over the payload. Decoding keeps its state between calls of Feed, so a frame may arrive
 * split over several reads, or several frames in one.
 */
#include "devsim/Framing.h"

#include "devsim/Crc16.h"
#include "devsim/Stuffing.h"

namespace devsim {

Bytes EncodeFrame(const Bytes& payload, bool corruptCrc)
{
    Bytes out;
    out.reserve(payload.size() + payload.size() / 8 + 6);
    for (uint8_t b : payload)
        AppendStuffed(out, b);
    uint16_t crc = Crc16X25(payload.data(), payload.size());
    if (corruptCrc)
        crc = static_cast<uint16_t>(~crc);
    AppendStuffed(out, static_cast<uint8_t>(crc & 0xFF));
    AppendStuffed(out, static_cast<uint8_t>(crc >> 8));
    out.push_back(kFlag);
    return out;
}

void FrameDecoder::Reset()
{
    m_frame.clear();
    m_escaped = false;
    m_overlong = false;
}

void FrameDecoder::Feed(const uint8_t* data, size_t length, std::vector<DecodedFrame>& frames)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = data[i];
        if (b == kFlag) {
            if (!m_overlong && m_frame.size() >= 3) {
                DecodedFrame frame;
                // The CRC runs over payload and check bytes together; a matching pair leaves a
                // fixed residue, so the received value is never picked out.
                frame.crcOk = Crc16X25(m_frame.data(), m_frame.size()) == kCrcResidue;
                m_frame.resize(m_frame.size() - 2);
                frame.payload = std::move(m_frame);
                frames.push_back(std::move(frame));
            }
            // Also needed after the move above, which leaves m_frame in an unspecified state.
            Reset();
            continue;
        }
        if (m_overlong)
            continue;
        if (b == kEscape && !m_escaped) {
            m_escaped = true;
            continue;
        }
        // The 2 leaves room for the check bytes, which are stored like payload until the flag
        // arrives.
        if (m_frame.size() >= kMaxFramePayload + 2) {
            m_overlong = true;
            m_frame.clear();
            continue;
        }
        m_frame.push_back(m_escaped ? Unstuff(b) : b);
        m_escaped = false;
    }
}

}  // namespace devsim
