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

// A reply that repeats another request (a late answer to an earlier query
// of the same command) is dropped, named in the trace, and the wait goes
// on for its own; the board class takes its reply or a NAK, nothing else.
TEST(CPktQueue, OnlyTheReplyThatRepeatsTheRequestAnswersIt)
{
    struct Row {
        const char* what;
        Bytes head;        // what the waiter expects the reply to start with
        Bytes other;       // arrives first
        Bytes own;         // then this
        const char* named; // the trace's name of the dropped one
    };
    const Row rows[] = {
        {"another 4B query", {0x4B, 0xC9, 0x8C, 0xFF}, {0x4B, 0xC9, 0x24, 0xFF, 0x00, 0x31}, {0x4B, 0xC9, 0x8C, 0xFF, 0x02},
         "4B C9 24 FF"},
        {"a cut echo", {0x4B, 0xC9, 0x8C, 0xFF}, {0x4B, 0xC9}, {0x4B, 0xC9, 0x8C, 0xFF, 0x01}, "4B C9"},
        {"another NV item", {0x26, 0x26, 0x02}, {0x26, 0x27, 0x02, 0x00}, {0x26, 0x26, 0x02, 0x08}, "26 27 02 00"},
        {"another command", {0x45}, {0x3A}, {0x45, 'T'}, "3A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPktQueue queue;
        std::thread device([&] {
            std::this_thread::sleep_for(30ms);
            Push(queue, row.other);
            std::this_thread::sleep_for(30ms);
            Push(queue, row.own);
        });
        Reply reply;
        reply.bytes.assign(64, 0xEE);
        uint32_t length = 0;
        const ExpectedReply expected = ExpectedReply::Head(row.head.data(), static_cast<uint32_t>(row.head.size()));
        reply.ok = queue.WaitPkt(reply.bytes.data(), 64, &length, expected, kLong);
        device.join();
        EXPECT_TRUE(reply.ok);
        reply.bytes.resize(length);
        EXPECT_EQ(row.own, reply.bytes);
        EXPECT_NE(std::string::npos, testenv::ReadFile(CLogFile::LogPath().toStdString())
                                         .find(std::string("Host\\HOST_HDLC: WaitPkt: Reply ") + row.named +
                                               " dropped: it does not answer "));
    }
}

// Before a request is sent again, a late reply to its earlier sending stays
// and answers it; whatever else was queued goes, named.
TEST(CPktQueue, AResentRequestKeepsTheLateReplyToItsEarlierSending)
{
    CPktQueue queue;
    Push(queue, {0x4B, 0xC9, 0x24, 0xFF, 0x01});
    Push(queue, {0x4B, 0xC9, 0x8C, 0xFF, 0x02});
    const Bytes head{0x4B, 0xC9, 0x8C, 0xFF};
    queue.DropPktsExcept(ExpectedReply::Head(head.data(), static_cast<uint32_t>(head.size())));
    EXPECT_EQ((Bytes{0x4B, 0xC9, 0x8C, 0xFF, 0x02}), Wait(queue, 0x4B, 0).bytes);
    EXPECT_NE(std::string::npos, testenv::ReadFile(CLogFile::LogPath().toStdString())
                                     .find("Host\\HOST_HDLC: DropPkts: Reply 4B C9 24 FF dropped: it came after its "
                                           "wait had ended."));
    // A request sent afresh keeps nothing.
    Push(queue, {0x4B, 0xC9, 0x8C, 0xFF, 0x03});
    queue.DropPkts();
    EXPECT_FALSE(Wait(queue, 0x4B, 0).ok);
}

// A wait begun after the waits were ended fails at once, until they are
// allowed again.
TEST(CPktQueue, EndedWaitsFailAtOnceUntilAllowed)
{
    CPktQueue queue;
    queue.EndWaits();
    Push(queue, {0x4B});
    EXPECT_FALSE(Wait(queue, 0x4B, kLong).ok);
    queue.AllowWaits();
    EXPECT_TRUE(Wait(queue, 0x4B, 0).ok);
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
