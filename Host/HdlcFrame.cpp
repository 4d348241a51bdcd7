/*
 * Turns a payload into a stuffed, flag-terminated frame and received bytes back into one. Encoding
 * appends the CRC after the payload and stuffs both alike. Decoding keeps its state between Feed
 * calls, so a frame may arrive in pieces; it leaves the CRC to HDLCFrameIsGood, which takes the
 * finished frame with its check bytes still on.
 */
#include "HdlcFrame.h"

#include "Crc.h"

namespace {

// Appends one byte, stuffed; false when it does not fit.
bool PutStuffed(uint8_t byte, uint8_t* out, uint32_t capacity, uint32_t* used)
{
    if (byte == HDLC_FLAG || byte == HDLC_ESCAPE) {
        // Both bytes must fit before either is written: with 9 of 10 bytes used, a 0x7E is refused
        // though a plain byte would fit.
        if (capacity - *used < 2)
            return false;
        out[(*used)++] = HDLC_ESCAPE;
        out[(*used)++] = byte == HDLC_FLAG ? HDLC_ESCAPED_FLAG : HDLC_ESCAPED_ESCAPE;
        return true;
    }
    if (capacity - *used < 1)
        return false;
    out[(*used)++] = byte;
    return true;
}

}  // namespace

uint32_t HDLCEncode(const uint8_t* payload, uint32_t length, bool leadingFlag, uint8_t* out, uint32_t capacity)
{
    uint32_t used = 0;
    if (leadingFlag) {
        if (capacity < 1)
            return 0;
        out[used++] = HDLC_FLAG;
    }
    for (uint32_t i = 0; i < length; ++i) {
        if (!PutStuffed(payload[i], out, capacity, &used))
            return 0;
    }
    // The CRC covers the payload before stuffing; its own two bytes are stuffed too, since either
    // may equal a flag or an escape.
    const uint16_t crc = Crc16Calc(payload, length);
    if (!PutStuffed(static_cast<uint8_t>(crc & 0xFF), out, capacity, &used) ||
        !PutStuffed(static_cast<uint8_t>(crc >> 8), out, capacity, &used) || capacity - used < 1)
        return 0;
    out[used++] = HDLC_FLAG;
    return used;
}

bool HDLCFrameIsGood(const uint8_t* frame, uint32_t length)
{
    // Running the CRC on over its check bytes leaves a fixed residue, so they need not be split
    // off and compared.
    return length >= 3 && Crc16Calc(frame, length) == CRC16_GOOD_RESIDUE;
}

CHdlcDeframer::CHdlcDeframer(uint8_t* buffer, uint32_t limit) : m_pBuffer(buffer), m_nLimit(limit) {}

void CHdlcDeframer::Reset()
{
    m_nLength = 0;
    m_state = Normal;
    m_bEnded = false;
}

bool CHdlcDeframer::Store(uint8_t byte)
{
    if (m_nLength >= m_nLimit)
        return false;
    m_pBuffer[m_nLength++] = byte;
    return true;
}

CHdlcDeframer::Result CHdlcDeframer::Feed(uint8_t byte)
{
    // The buffer holds the last frame until the next byte starts a new one.
    if (m_bEnded) {
        m_nLength = 0;
        m_bEnded = false;
    }
    if (byte == HDLC_FLAG) {
        // An escape cut short by the flag stays in the frame as it came.
        const bool stored = m_state != Escaped || Store(HDLC_ESCAPE);
        const bool skipped = m_state == Skipping;
        // Set ahead of the returns below, so that the byte after a flag starts afresh even when
        // this frame was too long.
        m_state = Normal;
        if (!stored) {
            m_nLength = 0;
            return TooLong;
        }
        // Leading flags and empty frames between flags are no frames.
        if (skipped || m_nLength == 0) {
            // A skipped frame was reported as TooLong when it passed the limit, so its closing
            // flag reports nothing more.
            m_nLength = 0;
            return NeedMore;
        }
        m_bEnded = true;
        return FrameEnd;
    }

    bool stored = true;
    switch (m_state) {
    case Skipping:
        return NeedMore;
    case Normal:
        if (byte == HDLC_ESCAPE)
            m_state = Escaped;
        else
            stored = Store(byte);
        break;
    case Escaped:
        m_state = Normal;
        if (byte == HDLC_ESCAPED_FLAG)
            stored = Store(HDLC_FLAG);
        else if (byte == HDLC_ESCAPED_ESCAPE)
            stored = Store(HDLC_ESCAPE);
        else
            stored = Store(HDLC_ESCAPE) && Store(byte);
        break;
    }
    if (!stored) {
        m_nLength = 0;
        m_state = Skipping;
        return TooLong;
    }
    return NeedMore;
}
