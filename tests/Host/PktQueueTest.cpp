#include "Host/LogFile.h"
#include "Host/PktQueue.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

void Push(CPktQueue& queue, const Bytes& pkt) { ASSERT_TRUE(queue.PushPkt(pkt.data(), static_cast<uint32_t>(pkt.size()))); }

// Long enough never to end a passing test (500 s at the tests' time scale
// is 5 s), so that a wait that ends early shows what woke it.
constexpr int32_t kLong = 500000;

struct Reply {
    bool ok = false;
    Bytes bytes;
};

Reply Wait(CPktQueue& queue, int32_t cmd, int32_t timeout, uint32_t size = 64)
{
    Reply reply;
    reply.bytes.assign(size, 0xEE);
    uint32_t length = 0xFFFF;
    reply.ok = queue.WaitPkt(reply.bytes.data(), size, &length, cmd, timeout);
    reply.bytes.resize(reply.ok ? length : 0);
    return reply;
}

}  // namespace

TEST(CPktQueue, AQueuedReplyIsTakenAtOnceAndNeverOverfillsTheBuffer)
{
    CPktQueue queue;
    Push(queue, {0x02});
    Push(queue, {0x4B, 0x01, 0x02, 0x03, 0x04, 0x05});
    const Reply reply = Wait(queue, 0x4B, 0, 4);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ((Bytes{0x4B, 0x01, 0x02, 0x03}), reply.bytes);  // length reported: 4, not 6
    // The wait took everything that was queued.
    EXPECT_FALSE(Wait(queue, 0x02, 0).ok);
    EXPECT_NE(std::string::npos, testenv::ReadFile(CLogFile::LogPath().toStdString())
                                     .find("Host\\HOST_HDLC: FindPkt: The data which obtained from the device "
                                           "is 4b and btyeCmd = 4b"));
}

TEST(CPktQueue, AReplyWakesTheWaiter)
{
    CPktQueue queue;
    std::thread device([&] {
        std::this_thread::sleep_for(30ms);
        Push(queue, {0x10, 0x99});  // not the reply: the waiter sleeps on
        std::this_thread::sleep_for(30ms);
        Push(queue, {0x4B, 0x07});
    });
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = Wait(queue, 0x4B, kLong);
    device.join();
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ((Bytes{0x4B, 0x07}), reply.bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST(CPktQueue, ANakEndsTheWaitAsAFailureButIsTheBoardClassReply)
{
    CPktQueue queue;
    std::thread device([&] {
        std::this_thread::sleep_for(30ms);
        Push(queue, {0x03, 0x00, 0x05});
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Wait(queue, 0x02, kLong).ok);
    device.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    Push(queue, {0x03, 0x00, 0x05});
    const Reply reply = Wait(queue, 0x45, 0);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ((Bytes{0x03, 0x00, 0x05}), reply.bytes);
}

TEST(CPktQueue, AStaleWakeUpDoesNotEndTheNextWait)
{
    CPktQueue queue;
    // A NAK and a 0xFF packet while nobody waits leave wake-ups behind.
    Push(queue, {0x03});
    Push(queue, {0xFF, 0x01});
    std::thread device([&] {
        std::this_thread::sleep_for(50ms);
        Push(queue, {0x4B, 0x02});
    });
    const Reply reply = Wait(queue, 0x4B, kLong);
    device.join();
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ((Bytes{0x4B, 0x02}), reply.bytes);
}

TEST(CPktQueue, AfterATimeOutTheNextReplyStillWakesItsWaiter)
{
    CPktQueue queue;
    EXPECT_FALSE(Wait(queue, 0x4B, 100).ok);
    EXPECT_FALSE(Wait(queue, 0x4B, 100).ok);
    std::thread device([&] {
        std::this_thread::sleep_for(30ms);
        Push(queue, {0x4B});
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Wait(queue, 0x4B, kLong).ok);
    device.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // A late reply stays for the next wait on its command.
    Push(queue, {0x4B, 0x09});
    EXPECT_EQ((Bytes{0x4B, 0x09}), Wait(queue, 0x4B, 0).bytes);
}

TEST(CPktQueue, TenUnclaimedPacketsAtMostTheEleventhIsDroppedEvenWhenAwaited)
{
    CPktQueue queue;
    std::thread device([&] {
        std::this_thread::sleep_for(30ms);
        for (uint8_t i = 0; i < 10; ++i)
            Push(queue, {0x20, i});
        Push(queue, {0x4B});
    });
    EXPECT_FALSE(Wait(queue, 0x4B, 20000).ok);
    device.join();
}

TEST(CPktQueue, PurgeEndsTheWait)
{
    CPktQueue queue;
    std::thread closer([&] {
        std::this_thread::sleep_for(30ms);
        queue.Purge();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Wait(queue, 0x4B, kLong).ok);
    closer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}
