// The card's side of the framed link, written apart from the engine's so
// that each checks the other: frames are payload, CRC-16/X.25 low byte
// first, 0x7E closing flag, 0x7E/0x7D escaped as 0x7D 0x5E / 0x7D 0x5D.
#pragma once

#include "PtyPeer.h"

#include <cstdint>
#include <vector>

namespace cardframing {

using Bytes = std::vector<uint8_t>;

inline uint16_t Crc(const Bytes& data)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}

inline Bytes Frame(const Bytes& payload)
{
    Bytes body = payload;
    const uint16_t crc = Crc(payload);
    body.push_back(static_cast<uint8_t>(crc & 0xFF));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    Bytes wire;
    for (uint8_t byte : body) {
        if (byte == 0x7E || byte == 0x7D) {
            wire.push_back(0x7D);
            wire.push_back(static_cast<uint8_t>(byte ^ 0x20));
        } else {
            wire.push_back(byte);
        }
    }
    wire.push_back(0x7E);
    return wire;
}

// Reads frames off the line and hands back their payloads.
class Reader {
public:
    explicit Reader(PtyPeer& line) : m_line(line) {}

    // The next good payload, or empty when nothing complete arrives within
    // `quietMs` real milliseconds.
    Bytes Next(int quietMs)
    {
        for (;;) {
            if (m_pending.empty()) {
                m_pending = m_line.ReceiveAvailable(quietMs);
                m_next = 0;
                if (m_pending.empty())
                    return {};
            }
            while (m_next < m_pending.size()) {
                const uint8_t byte = m_pending[m_next++];
                if (byte != 0x7E) {
                    if (m_escape) {
                        m_frame.push_back(static_cast<uint8_t>(byte ^ 0x20));
                        m_escape = false;
                    } else if (byte == 0x7D) {
                        m_escape = true;
                    } else {
                        m_frame.push_back(byte);
                    }
                    continue;
                }
                Bytes frame;
                frame.swap(m_frame);
                m_escape = false;
                if (frame.size() < 3)
                    continue;  // a leading flag or an empty frame
                Bytes payload(frame.begin(), frame.end() - 2);
                const uint16_t sent = static_cast<uint16_t>(frame[frame.size() - 2] | (frame.back() << 8));
                if (Crc(payload) == sent)
                    return payload;
            }
            m_pending.clear();
        }
    }

private:
    PtyPeer& m_line;
    Bytes m_pending;  // read from the line, not yet decoded
    size_t m_next = 0;
    Bytes m_frame;
    bool m_escape = false;
};

}  // namespace cardframing
