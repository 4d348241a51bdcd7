#include "Host/Crc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Crc16, CheckValueOfTheNineDigits)
{
    const std::string digits = "123456789";
    EXPECT_EQ(0x906E, Crc16Calc(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()));
}

TEST(Crc16, DataFollowedByItsCrcLowByteFirstGivesTheResidue)
{
    const std::vector<std::vector<uint8_t>> payloads = {
        {0x7E, 0x7D, 0x01},
        {0x4B, 0xC9, 0x03, 0xFF},
        {0x00},
        std::vector<uint8_t>(4096, 0xA5),
    };
    for (auto frame : payloads) {
        const uint16_t crc = Crc16Calc(frame.data(), frame.size());
        frame.push_back(static_cast<uint8_t>(crc & 0xFF));
        frame.push_back(static_cast<uint8_t>(crc >> 8));
        EXPECT_EQ(CRC16_GOOD_RESIDUE, Crc16Calc(frame.data(), frame.size()));
    }
}

TEST(Crc16, RunningFormEqualsOneShot)
{
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    uint16_t running = CRC16_INIT;
    running = Crc16Update(running, data.data(), 1234);
    running = Crc16Update(running, data.data() + 1234, data.size() - 1234);
    EXPECT_EQ(Crc16Calc(data.data(), data.size()), Crc16Finish(running));
}

TEST(Crc16, EmptyInputIsZero)
{
    EXPECT_EQ(0x0000, Crc16Calc(nullptr, 0));
}
