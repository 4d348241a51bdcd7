// The device end of a pseudo-terminal pair: the code under test opens the
// terminal (the slave side) as its COM port, the test reads and writes the
// master side as the device would.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

class PtyPeer {
public:
    using Bytes = std::vector<uint8_t>;

    PtyPeer()
    {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd >= 0 && ::grantpt(m_fd) == 0 && ::unlockpt(m_fd) == 0) {
            char name[128];
            if (::ptsname_r(m_fd, name, sizeof(name)) == 0)
                m_slave = name;
            ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPeer() { Hangup(); }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool Ok() const { return m_fd >= 0 && !m_slave.empty(); }
    const std::string& SlavePath() const { return m_slave; }

    // Everything, in order, however small the line's buffer.
    bool Send(const Bytes& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 1000);
            } else if (!(n < 0 && errno == EINTR)) {
                return false;
            }
        }
        return true;
    }

    // Up to `count` bytes, or fewer when nothing more comes within
    // `quietMs` real milliseconds.
    Bytes Receive(size_t count, int quietMs = 2000)
    {
        Bytes out;
        while (out.size() < count) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0 || !(p.revents & POLLIN))
                break;
            uint8_t chunk[4096];
            const size_t want = std::min(sizeof(chunk), count - out.size());
            const ssize_t n = ::read(m_fd, chunk, want);
            if (n <= 0)
                break;
            out.insert(out.end(), chunk, chunk + n);
        }
        return out;
    }

    // Whatever has arrived (at most 4096 bytes), waiting up to `quietMs`
    // real milliseconds for the first byte.
    Bytes ReceiveAvailable(int quietMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0 || !(p.revents & POLLIN))
            return {};
        uint8_t chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof(chunk));
        return n > 0 ? Bytes(chunk, chunk + n) : Bytes();
    }

    // Bytes up to and including the flag that closes a frame (a leading
    // flag, if any, is kept but does not close it).
    Bytes ReceiveFrame(int quietMs = 2000)
    {
        Bytes out;
        for (;;) {
            const Bytes one = Receive(1, quietMs);
            if (one.empty())
                return out;
            out.push_back(one[0]);
            if (one[0] == 0x7E && out.size() > 1)
                return out;
        }
    }

    // True when nothing arrives within `quietMs` real milliseconds.
    bool Silent(int quietMs = 100)
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, quietMs) == 0;
    }

    // The device goes away: its side of the line closes.
    void Hangup()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    std::string m_slave;
};
