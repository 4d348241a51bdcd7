// The card's side of a port: what it has written and the host not yet read.
#include "devsim/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

// A card about to reboot waits until the host has read its last reply. The
// kernel hands what the card writes to the host's side later, on a worker
// of its own; the reply counts as unread from the moment it is written all
// the same, every time, and as read once the host has it.
TEST(PseudoTerminal, AReplyCountsAsUnreadFromItsWritingToItsReading)
{
    devsim::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.Open(error)) << error;
    const int host = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(host, 0);
    const uint8_t reply[] = {0x7E, 0x02, 0x6A, 0xD3, 0x7E};
    for (int round = 0; round < 2000; ++round) {
        ASSERT_TRUE(pty.WriteAll(reply, sizeof reply, 10000));
        ASSERT_EQ(sizeof reply, pty.PendingForHost()) << "round " << round;
        size_t read = 0;
        while (read < sizeof reply) {
            pollfd look{host, POLLIN, 0};
            ASSERT_EQ(1, ::poll(&look, 1, 10000)) << "round " << round;
            uint8_t buffer[16];
            const ssize_t n = ::read(host, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            read += static_cast<size_t>(n);
        }
        ASSERT_EQ(0u, pty.PendingForHost()) << "round " << round;
    }
    ::close(host);
}
