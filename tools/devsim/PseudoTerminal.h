// One serial port of the card: the master side of a pseudo-terminal, whose
// slave path the host opens. The card also keeps the slave open itself, so
// that the host may close and reopen the port without the master seeing a
// hang-up, and so that it can tell when the host has read everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace devsim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal() { Close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // A new pseudo-terminal, raw, non-blocking master; false with a reason.
    bool Open(std::string& error);
    // Closes both sides: the host's open port sees the line drop.
    void Close();

    bool IsOpen() const { return m_master >= 0; }
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Bytes written to the host that it has not read yet.
    size_t PendingForHost() const;
    // Writes everything, waiting up to `realTimeoutMs` for room; false if not.
    bool WriteAll(const uint8_t* data, size_t length, int realTimeoutMs);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

}  // namespace devsim
