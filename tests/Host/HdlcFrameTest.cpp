/*
 * Checks HDLC framing in both directions, against fixed wire bytes and by round trips. Encode
 * turns a payload into stuffed wire bytes with check bytes and a closing flag, and Decode feeds
 * wire bytes one at a time to a deframer and collects the frames it reports. The deframer does not
 * judge the check bytes but hands them on with the payload, so a caller has to run HDLCFrameIsGood
 * and then cut off the last two bytes itself.
 */
#include "Host/Crc.h"
#include "Host/HdlcFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& payload, bool leading)
{
    Bytes out(HDLC_BUFFER_SIZE);
    // The encoder returns the length it wrote, and 0 when it refuses, so a refused payload comes
    // back as an empty vector.
    out.resize(HDLCEncode(payload.data(), static_cast<uint32_t>(payload.size()), leading, out.data(),
                          static_cast<uint32_t>(out.size())));
    return out;
}

// Every frame the wire bytes carry, as decoded (check bytes included).
std::vector<Bytes> Decode(const Bytes& wire, int* tooLong = nullptr)
{
    Bytes buffer(HDLC_BUFFER_SIZE);
    // The deframer unstuffs into this buffer, which must outlive it and is reused from frame to
    // frame.
    CHdlcDeframer deframer(buffer.data(), HDLC_MAX_FRAME);
    std::vector<Bytes> frames;
    for (uint8_t byte : wire) {
        switch (deframer.Feed(byte)) {
        case CHdlcDeframer::FrameEnd:
            // Copied out now, because the next frame overwrites the buffer from its start.
            frames.emplace_back(buffer.begin(), buffer.begin() + deframer.Length());
            break;
        case CHdlcDeframer::TooLong:
            if (tooLong != nullptr)
                ++*tooLong;
            break;
        case CHdlcDeframer::NeedMore:
            break;
        }
    }
    return frames;
}

}  // namespace

TEST(HdlcEncode, FramesOnTheWire)
{
    struct Row {
        Bytes payload;
        bool leading;
        Bytes wire;
    };
    const Row rows[] = {
        {{0x7E, 0x7D, 0x01}, false, {0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x3A, 0x07, 0x7E}},
        {{0x7E, 0x7D, 0x01}, true, {0x7E, 0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x3A, 0x07, 0x7E}},
        {{0x4B, 0x0F, 0x00, 0x00}, false, {0x4B, 0x0F, 0x00, 0x00, 0xBB, 0x60, 0x7E}},
        {{0x7E, 0x7E, 0x7E, 0x7E, 0x7D, 0x7D, 0x7D, 0x7D},
         false,
         {0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5E, 0x7D, 0x5D, 0x7D, 0x5D, 0x7D, 0x5D, 0x7D, 0x5D, 0x31, 0x62,
          0x7E}},
        {{0x7D, 0x5D}, false, {0x7D, 0x5D, 0x5D, 0x9B, 0xC6, 0x7E}},
        // Check bytes are stuffed too: CRC 0x7E7E, and 0x7D38 (low byte 0x38 first).
        {{0x1B, 0x00}, false, {0x1B, 0x00, 0x7D, 0x5E, 0x7D, 0x5E, 0x7E}},
        {{0x19}, true, {0x7E, 0x19, 0x38, 0x7D, 0x5D, 0x7E}},
        // Control characters go out as they are.
        {{0x11, 0x13, 0x0D, 0x0A}, false, {0x11, 0x13, 0x0D, 0x0A, 0x17, 0x56, 0x7E}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.wire, Encode(row.payload, row.leading));
}

TEST(HdlcEncode, RefusesAFrameThatDoesNotFit)
{
    Bytes out(HDLC_BUFFER_SIZE);
    const Bytes plain(HDLC_MAX_FRAME, 0x41);
    // Nothing is stuffed here: the payload, two check bytes and the closing flag make the 3 extra.
    EXPECT_EQ(HDLC_MAX_FRAME + 3, HDLCEncode(plain.data(), HDLC_MAX_FRAME, false, out.data(), HDLC_BUFFER_SIZE));
    const Bytes flags(HDLC_MAX_FRAME, 0x7E);  // twice as long once stuffed
    EXPECT_EQ(0u, HDLCEncode(flags.data(), HDLC_MAX_FRAME, false, out.data(), HDLC_BUFFER_SIZE));
    // Leading flag 1, payload 2, check 2 and closing flag 1 make 6, so a room of 5 is refused and
    // 6 is just enough.
    const Bytes small{0x01, 0x02};
    EXPECT_EQ(0u, HDLCEncode(small.data(), 2, true, out.data(), 5));  // needs 6
    EXPECT_EQ(6u, HDLCEncode(small.data(), 2, true, out.data(), 6));
}

TEST(HdlcDeframer, Unstuffing)
{
    struct Row {
        Bytes wire;
        std::vector<Bytes> frames;
    };
    // These rows carry no check bytes, since the deframer reports whatever stands between flags.
    // Flags in a row yield no empty frames.
    const Row rows[] = {
        {{0x7D, 0x5E, 0x7D, 0x5D, 0x01, 0x7E}, {{0x7E, 0x7D, 0x01}}},
        {{0x41, 0x7D, 0x5E, 0x7E}, {{0x41, 0x7E}}},            // ends in an escaped flag
        {{0x41, 0x7D, 0x41, 0x7E}, {{0x41, 0x7D, 0x41}}},      // 7D 41 stays 7D 41
        {{0x7D, 0x5D, 0x5D, 0x7E}, {{0x7D, 0x5D}}},            // an un-escaped 7D never pairs again
        {{0x7D, 0x5D, 0x5E, 0x7E}, {{0x7D, 0x5E}}},
        {{0x7D, 0x7D, 0x5E, 0x7E}, {{0x7D, 0x7D, 0x5E}}},      // 7D then anything else: both kept
        {{0x41, 0x7D, 0x7E}, {{0x41, 0x7D}}},                  // an escape cut short by the flag
        {{0x7E, 0x7E, 0x7E, 0x41, 0x7E, 0x7E, 0x42, 0x43, 0x7E}, {{0x41}, {0x42, 0x43}}},
        {{0x41, 0x42}, {}},                                     // no closing flag yet
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.frames, Decode(row.wire));
}

TEST(HdlcDeframer, RoundTripsPayloadsFullOfFlagsAndEscapes)
{
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 5);
    // Besides the flag and the escape, the alphabet holds the bytes that follow an escape on the
    // wire, so payloads often contain pairs that look stuffed already.
    const uint8_t alphabet[] = {0x7E, 0x7D, 0x5E, 0x5D, 0x00, 0xFF};
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 1 to 40 and start over: round 39 gives 40 bytes, round 40 gives 1
        // again.
        Bytes payload(1 + round % 40);
        for (uint8_t& byte : payload)
            byte = alphabet[pick(random)];
        const std::vector<Bytes> frames = Decode(Encode(payload, round % 2 == 0));
        ASSERT_EQ(1u, frames.size());
        ASSERT_TRUE(HDLCFrameIsGood(frames[0].data(), static_cast<uint32_t>(frames[0].size())));
        EXPECT_EQ(payload, Bytes(frames[0].begin(), frames[0].end() - 2));
    }
}

TEST(HdlcDeframer, AnOverlongFrameIsDroppedAndTheNextFlagResynchronises)
{
    // One byte past the limit is enough to lose the frame.
    Bytes wire(HDLC_MAX_FRAME + 1, 0x41);
    wire.push_back(0x7D);  // still skipped
    wire.push_back(0x5E);
    // The leading flag matters: it ends the skipping. Without it the closing flag would do so, and
    // this frame would be lost with the overlong one.
    const Bytes next = Encode({0x4B, 0x01}, true);
    wire.insert(wire.end(), next.begin(), next.end());
    int tooLong = 0;
    const std::vector<Bytes> frames = Decode(wire, &tooLong);
    EXPECT_EQ(1, tooLong);
    ASSERT_EQ(1u, frames.size());
    // Two payload bytes and their two check bytes.
    EXPECT_EQ(4u, frames[0].size());
    EXPECT_EQ(0x4B, frames[0][0]);

    // Exactly at the limit is still a frame.
    Bytes full(HDLC_MAX_FRAME, 0x41);
    full.push_back(0x7E);
    tooLong = 0;
    EXPECT_EQ(1u, Decode(full, &tooLong).size());
    EXPECT_EQ(0, tooLong);
}

TEST(HdlcFrame, GoodFramesNeedThreeBytesAndTheResidue)
{
    const Bytes good{0x4B, 0x0F, 0x00, 0x00, 0xBB, 0x60};
    EXPECT_TRUE(HDLCFrameIsGood(good.data(), 6));
    Bytes bad = good;
    bad[1] ^= 0x01;
    EXPECT_FALSE(HDLCFrameIsGood(bad.data(), 6));
    // The shortest good frame: one payload byte and two check bytes.
    const Bytes ack{0x02, 0x6A, 0xD3};
    EXPECT_TRUE(HDLCFrameIsGood(ack.data(), 3));
    EXPECT_FALSE(HDLCFrameIsGood(ack.data(), 2));
}
