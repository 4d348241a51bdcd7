// The host's end of the simulated card's ports, written for the tests alone:
// its own framing and CRC (so that the card's are checked against something
// that is not themselves), a raw pseudo-terminal port, and a reader of the
// device table.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace hostside {

using Bytes = std::vector<uint8_t>;

uint16_t Crc(const uint8_t* data, size_t length);

// payload, CRC low byte first, 7E; 7E and 7D escaped; optionally a leading 7E.
Bytes Frame(const Bytes& payload, bool leadingFlag = false);

Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Text(const std::string& text, size_t width);  // zero-padded field
Bytes Zeros(size_t n);

class HostPort {
public:
    HostPort() = default;
    ~HostPort() { Close(); }
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;
    HostPort(HostPort&& other) noexcept;

    bool Open(const std::string& device);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    bool SendText(const std::string& text);
    bool Send(const Bytes& payload, bool leadingFlag = false);
    bool SendBytes(const Bytes& bytes);

    // The next frame with a good CRC within `realMs`; false on time-out or
    // when the line dropped.
    bool Receive(Bytes& payload, int realMs = 2000);
    // Nothing arrives within `realMs`.
    bool Quiet(int realMs = 150);

    int BadFrames() const { return m_badFrames; }
    bool HungUp() const { return m_hungUp; }

private:
    bool Pump(int realMs);

    int m_fd = -1;
    Bytes m_frame;
    bool m_escaped = false;
    std::deque<Bytes> m_frames;
    int m_badFrames = 0;
    bool m_hungUp = false;
};

// Sections of a device table file: name -> key -> value.
using Table = std::map<std::string, std::map<std::string, std::string>>;
Table ReadTable(const std::string& path);

// What the host's device list does on a removal: the section taken out,
// the file rewritten through a temporary file renamed over it.
void RemoveSection(const std::string& path, const std::string& section);

std::string Hex(const Bytes& b);

}  // namespace hostside
