// The device link's framing: byte stuffing, the CRC-16/X.25 frame check
// (low byte first) and the closing flag, and the deframer that undoes the
// stuffing one received byte at a time.
#pragma once

#include <cstdint>

constexpr uint8_t HDLC_FLAG = 0x7E;
constexpr uint8_t HDLC_ESCAPE = 0x7D;
// What follows the escape byte for a 0x7E and for a 0x7D in the payload.
constexpr uint8_t HDLC_ESCAPED_FLAG = 0x5E;
constexpr uint8_t HDLC_ESCAPED_ESCAPE = 0x5D;

// Both link buffers, and the longest frame (payload plus check bytes as
// decoded) and the longest packet that the link takes.
constexpr uint32_t HDLC_BUFFER_SIZE = 66560;
constexpr uint32_t HDLC_MAX_FRAME = 66550;

// Writes the frame of `payload` into `out` (optionally opened by a flag).
// Returns the frame's length, or 0 when it would not fit `capacity`.
uint32_t HDLCEncode(const uint8_t* payload, uint32_t length, bool leadingFlag, uint8_t* out,
                    uint32_t capacity);

// True for a decoded frame of at least 3 bytes whose check bytes match.
bool HDLCFrameIsGood(const uint8_t* frame, uint32_t length);

// Un-stuffs received bytes into a caller's buffer. Escape handling is a
// two-state machine: 0x7D then 0x5E gives 0x7E, 0x7D then 0x5D gives 0x7D,
// and 0x7D then any other byte keeps both bytes. A frame that outgrows the
// limit is dropped whole: the deframer skips to the next flag.
class CHdlcDeframer {
public:
    enum Result {
        NeedMore,  // byte taken, frame not complete
        FrameEnd,  // a closing flag ended a frame of Length() bytes
        TooLong,   // the frame passed the limit and is being skipped
    };

    // `buffer` holds at least `limit` bytes.
    CHdlcDeframer(uint8_t* buffer, uint32_t limit);

    Result Feed(uint8_t byte);
    // After FrameEnd: the frame's length (its bytes are at the buffer's
    // start until the next Feed).
    uint32_t Length() const { return m_nLength; }
    // Forgets any partial frame.
    void Reset();

private:
    enum State { Normal, Escaped, Skipping };

    bool Store(uint8_t byte);

    uint8_t* m_pBuffer;
    uint32_t m_nLimit;
    uint32_t m_nLength = 0;
    State m_state = Normal;
    bool m_bEnded = false;
};
