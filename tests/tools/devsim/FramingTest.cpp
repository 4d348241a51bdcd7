// The card's own CRC, framing and IMEI packing, against fixed byte vectors.
#include "devsim/Crc16.h"
#include "devsim/DiagCommands.h"
#include "devsim/Framing.h"

#include <gtest/gtest.h>

using devsim::Bytes;

TEST(DevsimCrc, CheckValueAndResidue)
{
    const std::string digits = "123456789";
    // 0x906E is the published check value of CRC-16/X-25 for these nine digits.
    EXPECT_EQ(devsim::Crc16X25(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x906E);
    // The last two bytes are the payload's CRC, 0x99E8, low byte first. Running the CRC over a
    // payload and its own check value gives the same constant for every intact frame.
    Bytes framed = {0x4B, 0xC9, 0x03, 0xFF, 0xE8, 0x99};
    EXPECT_EQ(devsim::Crc16X25(framed.data(), framed.size()), devsim::kCrcResidue);
}

TEST(DevsimFraming, EncodesWholeFrames)
{
    struct Row {
        Bytes payload;
        Bytes frame;
    };
    // In the first row 7E becomes 7D 5E and 7D becomes 7D 5D, each being the byte XOR 0x20 after a
    // 7D. The check bytes 3A 07 need no escape.
    const Row rows[] = {
        {{0x7E, 0x7D, 0x01}, {0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x3A, 0x07, 0x7E}},
        {{0x4B, 0xC9, 0x03, 0xFF}, {0x4B, 0xC9, 0x03, 0xFF, 0xE8, 0x99, 0x7E}},
        {{0x02}, {0x02, 0x6A, 0xD3, 0x7E}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(devsim::EncodeFrame(row.payload), row.frame);
    // The bad-CRC fault complements the check value, nothing else.
    EXPECT_EQ(devsim::EncodeFrame({0x02}, true), (Bytes{0x02, 0x95, 0x2C, 0x7E}));
}

TEST(DevsimFraming, DecodesWhatTheHostSends)
{
    // Back-to-back flags, a leading flag, a two-byte frame, a frame with a
    // wrong check value, a stuffed frame split across two reads.
    const Bytes first = {0x7E, 0x7E, 0x7E, 0x0C, 0x14, 0x3A, 0x7E, 0x01, 0x02, 0x7E,
                         0x4B, 0xC9, 0x03, 0xFF, 0xE8, 0x98, 0x7E, 0x7D, 0x5E, 0x7D};
    const Bytes second = {0x5D, 0x01, 0x3A, 0x07, 0x7E};
    devsim::FrameDecoder decoder;
    std::vector<devsim::DecodedFrame> frames;
    decoder.Feed(first.data(), first.size(), frames);
    // The first read ended on a lone 7D, so the decoder has to remember the escape between calls
    // for 5D to become 7D.
    decoder.Feed(second.data(), second.size(), frames);
    // Repeated flags and the two-byte 01 02 give no frame. The one with the wrong check value is
    // handed on with crcOk false, which makes three.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].payload, Bytes{0x0C});
    EXPECT_TRUE(frames[0].crcOk);
    EXPECT_EQ(frames[1].payload, (Bytes{0x4B, 0xC9, 0x03, 0xFF}));
    EXPECT_FALSE(frames[1].crcOk);
    EXPECT_EQ(frames[2].payload, (Bytes{0x7E, 0x7D, 0x01}));
    EXPECT_TRUE(frames[2].crcOk);
}

TEST(DevsimFraming, DropsOverlongInputUpToTheNextFlag)
{
    devsim::FrameDecoder decoder;
    std::vector<devsim::DecodedFrame> frames;
    const Bytes noise(devsim::kMaxFramePayload + 10, 0x55);
    decoder.Feed(noise.data(), noise.size(), frames);
    // The leading flag ends the overlong run without reporting it, and decoding starts afresh with
    // 0C.
    const Bytes good = {0x7E, 0x0C, 0x14, 0x3A, 0x7E};
    decoder.Feed(good.data(), good.size(), frames);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, Bytes{0x0C});
}

TEST(DevsimImei, PacksFifteenDigits)
{
    // The first digit, 3, shares its byte with the nibble A; the other fourteen go in pairs with
    // the later digit in the high nibble, so "12" becomes 0x21.
    EXPECT_EQ(devsim::PackImei("312345678901234"), (Bytes{0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43}));
    EXPECT_TRUE(devsim::PackImei("31234567890123").empty());
    EXPECT_TRUE(devsim::PackImei("31234567890123x").empty());
}
