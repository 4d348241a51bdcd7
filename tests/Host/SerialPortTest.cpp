/*
 * Drives CSerialPort against a PtyPeer whose slave path stands behind a COM number, so reads,
 * writes, purges, timeouts and hang-ups run without hardware. The fixture maps the path before it
 * sets the port, and closes the port before it removes the mapping. Blocking reads run in
 * std::async while the test thread plays the device or purges, and the future brings the outcome
 * back. Some outcomes are also checked by their log text.
 */
#include "Host/LogFile.h"
#include "PtyPeer.h"
#include "Host/Win/SerialPort.h"
#include "TestEnv.h"

#include "win32/comm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kCom = 11;

std::string Log() { return testenv::ReadFile(CLogFile::LogPath().toStdString()); }

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs against a port
        // that was never mapped.
        ASSERT_TRUE(m_device.Ok());
        win32::MapComPort(kCom, m_device.SlavePath());
        m_port.SetPort(kCom, 115200);
    }
    void TearDown() override
    {
        m_port.Close();
        win32::UnmapComPort(kCom);
    }

    PtyPeer m_device;
    CSerialPort m_port;
};

// The 256 values include control characters such as 0x03, 0x0D, 0x11 and 0x13, which a terminal
// line outside raw mode would interpret or translate instead of passing on.
PtyPeer::Bytes AllByteValues()
{
    PtyPeer::Bytes bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

}  // namespace

TEST_F(SerialPortTest, OpenFailsOnAnUnknownPortAndOnAnOpenOne)
{
    CSerialPort absent;
    absent.SetPort(99, 115200);
    EXPECT_FALSE(absent.Open());
    // A failed validity check sets no error number; the log line is what identifies it.
    EXPECT_EQ(0, absent.GetLastError());
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\HOST_NetPort: Open: exit(CheckValid failed)"));

    ASSERT_TRUE(m_port.Open());
    EXPECT_FALSE(m_port.Open());
    // The refused second Open must leave the first handle usable.
    EXPECT_TRUE(m_port.CheckValid());
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\HOST_NetPort: Open: exit(INVALID_HANDLE_VALUE)"));

    CSerialPort second;  // nobody shares a port
    second.SetPort(kCom, 115200);
    EXPECT_FALSE(second.Open());
}

TEST_F(SerialPortTest, EveryByteValueCrossesTheLineUnchangedBothWays)
{
    ASSERT_TRUE(m_port.Open());
    const PtyPeer::Bytes bytes = AllByteValues();
    ASSERT_TRUE(m_port.Write(bytes.data(), static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(bytes, m_device.Receive(bytes.size()));

    ASSERT_TRUE(m_device.Send(bytes));
    PtyPeer::Bytes got;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t byte = 0;
        uint32_t read = 0;
        ASSERT_TRUE(m_port.Read(&byte, 1, &read));
        ASSERT_EQ(1u, read);
        got.push_back(byte);
    }
    EXPECT_EQ(bytes, got);
}

TEST_F(SerialPortTest, ReadWaitsForTheByteThatHasNotArrivedYet)
{
    ASSERT_TRUE(m_port.Open());
    auto reader = std::async(std::launch::async, [this] {
        uint8_t byte[3] = {};
        uint32_t read = 0;
        // Success needs all three bytes from this one call; returning early with only the first
        // gives an empty vector and fails the comparison.
        const bool ok = m_port.Read(byte, 3, &read);
        return ok && read == 3 ? PtyPeer::Bytes(byte, byte + 3) : PtyPeer::Bytes();
    });
    EXPECT_EQ(std::future_status::timeout, reader.wait_for(50ms));
    ASSERT_TRUE(m_device.Send({0x31}));
    // The pause splits the data into arrivals of one and two bytes, which Read has to join.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(m_device.Send({0x32, 0x33}));
    EXPECT_EQ((PtyPeer::Bytes{0x31, 0x32, 0x33}), reader.get());
}

TEST_F(SerialPortTest, PurgeEndsAWaitingReadAtOnceWithNoBytes)
{
    ASSERT_TRUE(m_port.Open());
    auto reader = std::async(std::launch::async, [this] {
        uint8_t byte = 0;
        // Starts at 99, so the 0 compared below must have been written by Read.
        uint32_t read = 99;
        const bool ok = m_port.Read(&byte, 1, &read);
        return std::make_pair(ok, read);
    });
    EXPECT_EQ(std::future_status::timeout, reader.wait_for(50ms));
    // Writes go on while the reader waits.
    const uint8_t ping = 0x50;
    EXPECT_TRUE(m_port.Write(&ping, 1));
    EXPECT_TRUE(m_port.Purge());
    ASSERT_EQ(std::future_status::ready, reader.wait_for(10s));
    // A purged read reports success with zero bytes, so a caller has to look at the count as well
    // as the result.
    EXPECT_EQ(std::make_pair(true, 0u), reader.get());
    EXPECT_NE(std::string::npos, Log().find("Host\\Win\\HOST_NetPort: Purge: exit"));

    // The port still works after the purge.
    ASSERT_TRUE(m_device.Send({0x51}));
    uint8_t byte = 0;
    uint32_t read = 0;
    EXPECT_TRUE(m_port.Read(&byte, 1, &read));
    EXPECT_EQ(0x51, byte);
}

TEST_F(SerialPortTest, AWriteNobodyReadsFailsWithNineAfterTheLimitAndCloseClearsIt)
{
    ASSERT_TRUE(m_port.Open());
    // More than the line buffers; the device never reads.
    const PtyPeer::Bytes big(1024 * 1024, 0x55);
    const DWORD start = GetTickCount();
    EXPECT_FALSE(m_port.Write(big.data(), static_cast<int32_t>(big.size())));
    // Tick counts are unsigned, so the difference stays right even if the counter wraps between
    // the two calls.
    EXPECT_GT(GetTickCount() - start, 5000u);
    EXPECT_EQ(NETPORT_ERR_IO_TIMEOUT, m_port.GetLastError());
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("Host\\Win\\HOST_NetPort: Write: Cannot send out in 5s, need cancel IO "));
    EXPECT_NE(std::string::npos, log.find("Host\\Win\\HOST_NetPort: Write: Cancel IO succeeded. "));

    EXPECT_TRUE(m_port.Close());
    EXPECT_EQ(0, m_port.GetLastError());
    EXPECT_FALSE(m_port.CheckValid());
    EXPECT_TRUE(m_port.Close());  // closing a closed port is harmless

    // The same object opens again.
    m_port.SetPort(kCom, 115200);
    ASSERT_TRUE(m_port.Open());
    // Whatever part of the failed write reached the line would otherwise arrive ahead of 0x7E and
    // spoil the last comparison.
    m_device.Receive(big.size(), 50);  // drain what the first write left
    const uint8_t ping = 0x7E;
    EXPECT_TRUE(m_port.Write(&ping, 1));
    EXPECT_EQ(PtyPeer::Bytes{0x7E}, m_device.Receive(1));
}

TEST_F(SerialPortTest, ReadFailsInsteadOfSpinningOnceTheDeviceHangsUp)
{
    ASSERT_TRUE(m_port.Open());
    auto reader = std::async(std::launch::async, [this] {
        uint8_t byte = 0;
        uint32_t read = 0;
        return m_port.Read(&byte, 1, &read);
    });
    EXPECT_EQ(std::future_status::timeout, reader.wait_for(50ms));
    m_device.Hangup();
    ASSERT_EQ(std::future_status::ready, reader.wait_for(10s));
    // A hang-up gives false where a purge gives true with no bytes, which lets a reading loop tell
    // a lost device from a cancelled wait.
    EXPECT_FALSE(reader.get());

    uint8_t byte = 0;
    uint32_t read = 0;
    EXPECT_FALSE(m_port.Read(&byte, 1, &read));  // and at once the next time
    EXPECT_FALSE(m_port.Write(&byte, 1));
}

TEST(SerialPortDeviceList, OpensThePortThatTheDeviceTableNames)
{
    PtyPeer device;
    ASSERT_TRUE(device.Ok());
    // COM21 has no MapComPort entry here; the Port and Device lines of this table are what lead to
    // the pty, and the environment variable has to name the table before Open.
    const std::string table = testenv::PrivateDir() + "/devices.ini";
    testenv::WriteFile(table, "[node1]\nClass=Ports\nFriendlyName=Data card PC UI (COM21)\nPort=COM21\nDevice=" +
                                  device.SlavePath() + "\n");
    ::setenv("SETUPAPI_DEVICE_TABLE", table.c_str(), 1);
    CSerialPort port;
    port.SetPort(21, 115200);
    ASSERT_TRUE(port.Open());
    const uint8_t ping = 0x41;
    EXPECT_TRUE(port.Write(&ping, 1));
    EXPECT_EQ(PtyPeer::Bytes{0x41}, device.Receive(1));
    port.Close();
    ::unsetenv("SETUPAPI_DEVICE_TABLE");
}
