/*
 * Plays the host towards the simulated card: payloads are framed and written to a raw,
 * non-blocking terminal, and replies are unpacked with a CRC of its own. Send passes through Frame
 * to SendBytes. On the way back Pump reads whatever has come, undoes the escapes and queues good
 * payloads, which Receive hands out oldest first. A frame may arrive in pieces, since its bytes
 * and a pending escape stay in the port between reads. The table helpers work on files by path and
 * share nothing with the port.
 */
#include "HostSide.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace hostside {

uint16_t Crc(const uint8_t* data, size_t length)
{
    // The register starts with all ones, takes bits lowest first and is complemented at the end,
    // so no data at all gives 0.
    uint16_t reg = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        reg ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? static_cast<uint16_t>((reg >> 1) ^ 0x8408) : static_cast<uint16_t>(reg >> 1);
    }
    return static_cast<uint16_t>(~reg);
}

Bytes Frame(const Bytes& payload, bool leadingFlag)
{
    Bytes out;
    if (leadingFlag)
        out.push_back(0x7E);
    Bytes body = payload;
    // The CRC covers the payload before escaping, and its two bytes join the body so that they are
    // escaped too if they happen to be 7E or 7D.
    const uint16_t crc = Crc(payload.data(), payload.size());
    body.push_back(static_cast<uint8_t>(crc));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    for (uint8_t b : body) {
        if (b == 0x7E || b == 0x7D) {
            out.push_back(0x7D);
            out.push_back(static_cast<uint8_t>(b ^ 0x20));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0x7E);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Text(const std::string& text, size_t width)
{
    // Text longer than the field is cut with no closing zero; "TARNEX XW10" in 20 bytes is 11
    // characters and 9 zeros.
    Bytes out(width, 0);
    for (size_t i = 0; i < width && i < text.size(); ++i)
        out[i] = static_cast<uint8_t>(text[i]);
    return out;
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

HostPort::HostPort(HostPort&& other) noexcept
    : m_fd(other.m_fd), m_frame(std::move(other.m_frame)), m_escaped(other.m_escaped),
      m_frames(std::move(other.m_frames)), m_badFrames(other.m_badFrames), m_hungUp(other.m_hungUp)
{
    // Without this the destructor of the emptied port would close the descriptor the new one now
    // owns.
    other.m_fd = -1;
}

bool HostPort::Open(const std::string& device)
{
    Close();
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // Frames may hold any byte value, so the terminal must be raw; otherwise it could echo,
    // translate or act on bytes such as 0x03 and 0x0D.
    termios tio{};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B115200);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    m_hungUp = false;
    return true;
}

void HostPort::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A half-received frame and queued replies go with the descriptor, but the hang-up flag and
    // the bad-frame count can still be read after closing.
    m_fd = -1;
    m_frame.clear();
    m_frames.clear();
    m_escaped = false;
}

bool HostPort::SendBytes(const Bytes& bytes)
{
    size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal's buffer is full, so wait up to 2000 ms for room. The limit applies to
            // each wait and not to the whole message.
            pollfd pfd{m_fd, POLLOUT, 0};
            if (::poll(&pfd, 1, 2000) <= 0)
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    // A closed port skips the loop and fails here, even for an empty message.
    return m_fd >= 0;
}

bool HostPort::SendText(const std::string& text) { return SendBytes(Bytes(text.begin(), text.end())); }

bool HostPort::Send(const Bytes& payload, bool leadingFlag) { return SendBytes(Frame(payload, leadingFlag)); }

bool HostPort::Pump(int realMs)
{
    // One wait and one read. True means that bytes came, not that a frame is complete.
    pollfd pfd{m_fd, POLLIN, 0};
    if (m_fd < 0 || ::poll(&pfd, 1, realMs) <= 0)
        return false;
    uint8_t buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of file or a lasting error means the line dropped; EAGAIN and EINTR are only passing
        // conditions.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            m_hungUp = true;
        return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const uint8_t b = buffer[i];
        if (b == 0x7E) {
            // Two bytes are a frame too here (an empty payload, the card's
            // shortest "reply"); the engine itself drops such frames.
            if (m_frame.size() >= 2) {
                // The check runs over the payload and its CRC together, which gives 0x0F47 for an
                // intact frame.
                if (Crc(m_frame.data(), m_frame.size()) == 0x0F47) {
                    m_frame.resize(m_frame.size() - 2);
                    m_frames.push_back(m_frame);
                } else {
                    ++m_badFrames;
                }
            }
            m_frame.clear();
            m_escaped = false;
        } else if (b == 0x7D && !m_escaped) {
            m_escaped = true;
        } else {
            m_frame.push_back(m_escaped ? static_cast<uint8_t>(b ^ 0x20) : b);
            m_escaped = false;
        }
    }
    return true;
}

bool HostPort::Receive(Bytes& payload, int realMs)
{
    // One deadline spans all reads, so bytes that trickle in do not extend the wait. Frames
    // already queued are returned even after the line has dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (m_frames.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_hungUp)
            return false;
        if (!Pump(static_cast<int>(left.count())) && m_hungUp)
            return false;
    }
    payload = m_frames.front();
    m_frames.pop_front();
    return true;
}

bool HostPort::Quiet(int realMs)
{
    Bytes ignored;
    // Receive does not report damaged frames, so the count is compared to make them break the
    // silence too.
    const int bad = m_badFrames;
    return !Receive(ignored, realMs) && m_badFrames == bad;
}

Table ReadTable(const std::string& path)
{
    Table table;
    std::ifstream in(path);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Naming the section creates its entry, so one without keys is still listed.
            table[section];
            continue;
        }
        // The split is at the first '=', so a value may contain more of them. Keys before any
        // section header are dropped.
        const size_t eq = line.find('=');
        if (!section.empty() && eq != std::string::npos)
            table[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return table;
}

void RemoveSection(const std::string& path, const std::string& section)
{
    std::ifstream in(path);
    std::ostringstream out;
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
        // Each header decides anew, so everything from the matching one up to the next header
        // goes, comments included; other lines keep their order.
        if (!line.empty() && line.front() == '[')
            skipping = line == "[" + section + "]";
        if (!skipping)
            out << line << '\n';
    }
    const std::string temp = path + ".host-tmp";
    {
        // The inner scope closes the file, and so flushes it, before the rename puts it in place.
        // A reader then finds the old table or the new one, not half of it.
        std::ofstream file(temp, std::ios::trunc);
        file << out.str();
    }
    std::rename(temp.c_str(), path.c_str());
}

std::string Hex(const Bytes& b)
{
    std::string text;
    char digits[4];
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", b[i]);
        text += digits;
    }
    return text;
}

}  // namespace hostside
