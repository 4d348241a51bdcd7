#include "Host/HdlcAdapter.h"
#include "Host/LogFile.h"
#include "PtyPeer.h"
#include "TestEnv.h"

#include "win32/clock.h"
#include "win32/comm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using Bytes = PtyPeer::Bytes;

namespace {

constexpr int kCom = 12;
// Long enough never to end a passing test (5 s at the tests' time scale).
constexpr int32_t kLong = 500000;

std::string Log() { return testenv::ReadFile(CLogFile::LogPath().toStdString()); }

bool LogShows(const std::string& text)
{
    for (int i = 0; i < 500; ++i) {
        if (Log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class HdlcAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Ok());
        win32::MapComPort(kCom, m_device.SlavePath());
        ASSERT_TRUE(m_link.Init(kCom));
    }
    void TearDown() override
    {
        m_link.Close();
        win32::UnmapComPort(kCom);
    }

    bool Send(const Bytes& payload, bool raw = false)
    {
        return m_link.WriteNetPortPkt(raw, payload.data(), static_cast<uint32_t>(payload.size()));
    }

    // The reply for `cmd`, or nothing.
    Bytes Reply(uint8_t cmd, int32_t timeout = kLong)
    {
        Bytes buffer(256);
        uint32_t length = 0;
        if (!m_link.WaitNetPortPkt(buffer.data(), static_cast<uint32_t>(buffer.size()), &length, cmd, timeout))
            return {};
        buffer.resize(length);
        return buffer;
    }

    PtyPeer m_device;
    CHdlcAdapter m_link;
};

}  // namespace

TEST_F(HdlcAdapterTest, FramesGoOutByteForByteWithAndWithoutTheLeadingFlag)
{
    struct Row {
        Bytes payload;
        bool leading;
        Bytes wire;
    };
    const Row rows[] = {
        {{0x7E, 0x7D, 0x01}, false, {0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x3A, 0x07, 0x7E}},
        {{0x7E, 0x7D, 0x01}, true, {0x7E, 0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x3A, 0x07, 0x7E}},
        {{0x7E, 0x7E, 0x7E, 0x7E, 0x7D, 0x7D, 0x7D, 0x7D},
         true,
         {0x7E, 0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5D, 0x7D, 0x5D, 0x7D, 0x5D, 0x7D, 0x5D, 0x31,
          0x62, 0x7E}},
        {{0x1B, 0x00}, false, {0x1B, 0x00, 0x7D, 0x5E, 0x7D, 0x5E, 0x7E}},
        {{0x4B, 0x0F, 0x00, 0x00}, false, {0x4B, 0x0F, 0x00, 0x00, 0xBB, 0x60, 0x7E}},
    };
    for (const Row& row : rows) {
        m_link.SetLeadingFlag(row.leading);
        ASSERT_TRUE(Send(row.payload));
        EXPECT_EQ(row.wire, m_device.Receive(row.wire.size()));
    }
    EXPECT_TRUE(m_device.Silent());

    // Raw text goes out untouched, flags and all.
    const Bytes at{'A', 'T', 0x7E, 0x7D, '\r'};
    ASSERT_TRUE(Send(at, true));
    EXPECT_EQ(at, m_device.Receive(at.size()));
}

TEST_F(HdlcAdapterTest, RepliesAreDeframedWhetherSplitOrBunched)
{
    // One frame, a byte at a time, with its payload full of flags and escapes.
    const Bytes reply{0x7E, 0x4B, 0x7D, 0x5E, 0x7D, 0x5D, 0x00, 0x03, 0xFA, 0x7E};
    auto waiter = std::async(std::launch::async, [this] { return Reply(0x4B); });
    for (uint8_t byte : reply) {
        ASSERT_TRUE(m_device.Send({byte}));
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ((Bytes{0x4B, 0x7E, 0x7D, 0x00}), waiter.get());

    // Several frames in one write: empty frames, a one-byte and a two-byte
    // frame, a damaged one, 7D 41 left as it came, and the reply last.
    const Bytes bunch{0x7E, 0x7E, 0x10, 0x01, 0x5F, 0x8B, 0x7E,           // 10 01
                      0x7E, 0x55, 0x7E, 0x66, 0x77, 0x7E,                 // too short
                      0x20, 0x7D, 0x5E, 0x8D, 0xB6, 0x7E,                 // 20 7E
                      0x4B, 0x02, 0x03, 0x37, 0xE9, 0x7E,                 // bad check
                      0x45, 0x11, 0x7D, 0x41, 0x46, 0x48, 0x7E,           // 45 11 7D 41
                      0x4B, 0x01, 0x00, 0xBC, 0x7E};                      // 4B 01
    ASSERT_TRUE(m_device.Send(bunch));
    EXPECT_EQ((Bytes{0x4B, 0x01}), Reply(0x4B));
    const std::string log = Log();
    for (const char* seen : {"is 10 and", "is 20 and", "is 45 and"})
        EXPECT_NE(std::string::npos, log.find(seen)) << seen;
    EXPECT_EQ(std::string::npos, log.find("is 55 and"));
}

TEST_F(HdlcAdapterTest, AReplyWithABadCheckIsDroppedAndTheWaitEndsIn103)
{
    ASSERT_TRUE(m_device.Send({0x4B, 0x02, 0x03, 0x37, 0xE9, 0x7E}));
    EXPECT_TRUE(Reply(0x4B, 20000).empty());
    EXPECT_EQ(HDLC_ERR_NO_RESPONSE, m_link.GetLastError());
}

TEST_F(HdlcAdapterTest, ANakWakesTheWaiterAtOnce)
{
    ASSERT_TRUE(Send({0x27, 0x01}));
    ASSERT_FALSE(m_device.ReceiveFrame().empty());
    const auto start = std::chrono::steady_clock::now();
    auto waiter = std::async(std::launch::async, [this] { return Reply(0x02); });
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(m_device.Send({0x03, 0x00, 0x06, 0x9E, 0x4C, 0x7E}));
    EXPECT_TRUE(waiter.get().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(HDLC_ERR_NO_RESPONSE, m_link.GetLastError());
}

TEST_F(HdlcAdapterTest, OversizeSendsAreRefusedWith102AndNothingIsWritten)
{
    EXPECT_FALSE(Send(Bytes(HDLC_MAX_FRAME + 1, 0x41)));
    EXPECT_EQ(HDLC_ERR_TX_TOO_LONG, m_link.GetLastError());
    EXPECT_FALSE(Send(Bytes(HDLC_MAX_FRAME, 0x7E)));  // fits only before stuffing
    EXPECT_FALSE(Send(Bytes(HDLC_BUFFER_SIZE + 1, 'A'), true));
    EXPECT_EQ(HDLC_ERR_TX_TOO_LONG, m_link.GetLastError());
    EXPECT_TRUE(m_device.Silent());

    // The largest packet goes, while the device reads it. The write may
    // take 5 s before it gives up; at the tests' time scale that would be
    // 50 ms, less than a loaded machine may take to read 66 KB off the line.
    win32::SetTimeScale(1.0);
    auto sender = std::async(std::launch::async, [this] { return Send(Bytes(HDLC_MAX_FRAME, 0x41)); });
    EXPECT_EQ(HDLC_MAX_FRAME + 3, m_device.Receive(HDLC_MAX_FRAME + 3).size());
    EXPECT_TRUE(sender.get());
    win32::SetTimeScale(0);
}

TEST_F(HdlcAdapterTest, AWriteNobodyReadsFailsWithThePortsNineAndTracesNoRequestBytes)
{
    // A request with a service code in it, too long for the line's buffer.
    Bytes request(60000, 0x30);
    request[0] = 0x41;
    request[1] = 0x39;
    request[2] = 0x38;
    EXPECT_FALSE(Send(request, true));
    EXPECT_EQ(NETPORT_ERR_IO_TIMEOUT, m_link.GetLastError());
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("Host\\HOST_HDLC: WriteNetPortPkt: Write:65 60000---ErrorCode:9\n"));
    EXPECT_EQ(std::string::npos, log.find("57 56"));
}

TEST_F(HdlcAdapterTest, AnOverlongFrameCosts100ButNotTheLink)
{
    Bytes wire(HDLC_MAX_FRAME + 10, 0x41);
    const Bytes good{0x7E, 0x4B, 0x01, 0x00, 0xBC, 0x7E};
    wire.insert(wire.end(), good.begin(), good.end());
    auto waiter = std::async(std::launch::async, [this] { return Reply(0x4B); });
    ASSERT_TRUE(m_device.Send(wire));
    EXPECT_EQ((Bytes{0x4B, 0x01}), waiter.get());
    EXPECT_EQ(HDLC_ERR_RX_TOO_LONG, m_link.GetLastError());
}

TEST_F(HdlcAdapterTest, ThePeerHangingUpEndsTheReaderCleanly)
{
    m_device.Hangup();
    EXPECT_TRUE(LogShows("Host\\HOST_HDLC: ReadSerialThreadFunc: exit"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_link.Close());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(0, m_link.GetLastError());
    const Bytes ping{0x02};
    EXPECT_FALSE(Send(ping));  // closed: nothing is touched
}

TEST_F(HdlcAdapterTest, InitReopensAndFailsCleanlyOnAnUnknownPort)
{
    ASSERT_TRUE(m_link.Init(kCom));  // closes the open link first
    ASSERT_TRUE(Send({0x4B, 0x0F, 0x00, 0x00}));
    EXPECT_EQ((Bytes{0x4B, 0x0F, 0x00, 0x00, 0xBB, 0x60, 0x7E}), m_device.Receive(7));
    ASSERT_TRUE(m_device.Send({0x4B, 0x01, 0x00, 0xBC, 0x7E}));
    EXPECT_EQ((Bytes{0x4B, 0x01}), Reply(0x4B));

    EXPECT_FALSE(m_link.Init(kCom + 1));
    EXPECT_EQ(0, m_link.GetLastError());
    EXPECT_FALSE(Send({0x02}));
    EXPECT_TRUE(m_link.Close());
}
