// The link's receive side as its reader thread runs it: the device's bytes
// one at a time through the deframer, every complete frame checked, good
// packets queued without their check bytes, and a sender taking its reply.
//
// Input: one control byte, then the bytes off the wire. The control byte's
// top bit keeps the link's own frame limit; otherwise its low bits give a
// small one, so that over-long frames are common. The buffer is allocated
// once and the frame ends exactly at its end, so a byte stored past the
// limit is an ASan report.
#include "FuzzSupport.h"
#include "Host/HdlcFrame.h"
#include "Host/PktQueue.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kCheckBytes = 2;

// A good frame's payload, framed again and deframed, is the frame again.
void CheckRoundTrip(const uint8_t* frame, uint32_t length)
{
    // Room for every byte stuffed, check bytes and flag included.
    static std::vector<uint8_t> wire;
    wire.resize(2 * length + 1);
    const uint32_t wireLength =
        HDLCEncode(frame, length - kCheckBytes, false, wire.data(), static_cast<uint32_t>(wire.size()));
    if (wireLength == 0)
        std::abort();
    static std::vector<uint8_t> buffer;
    buffer.resize(length);
    CHdlcDeframer deframer(buffer.data(), length);
    for (uint32_t i = 0; i + 1 < wireLength; ++i) {
        if (deframer.Feed(wire[i]) != CHdlcDeframer::NeedMore)
            std::abort();
    }
    if (deframer.Feed(wire[wireLength - 1]) != CHdlcDeframer::FrameEnd || deframer.Length() != length ||
        std::memcmp(buffer.data(), frame, length) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t limit = (data[0] & 0x80) != 0 ? HDLC_MAX_FRAME : (data[0] & 0x3F) + 1u;
    const uint8_t replyCode = data[size - 1];
    static std::vector<uint8_t> storage(HDLC_MAX_FRAME);
    uint8_t* const buffer = storage.data() + (HDLC_MAX_FRAME - limit);
    CHdlcDeframer deframer(buffer, limit);
    CPktQueue queue;

    for (size_t i = 1; i < size; ++i) {
        const CHdlcDeframer::Result result = deframer.Feed(data[i]);
        fuzz::Keep(result);
        if (result != CHdlcDeframer::FrameEnd)
            continue;
        const uint32_t length = deframer.Length();
        if (length == 0 || length > limit)
            std::abort();
        if (!HDLCFrameIsGood(buffer, length))
            continue;
        CheckRoundTrip(buffer, length);
        if (!queue.PushPkt(buffer, length - kCheckBytes))
            std::abort();
        // A sender that asked for the last byte's command takes its reply
        // whenever the control byte says so, as a real one would between
        // frames.
        if ((data[0] & 0x40) != 0) {
            uint8_t reply[16];
            uint32_t replyLength = 0;
            if (queue.WaitPkt(reply, sizeof(reply), &replyLength, replyCode, 0)) {
                if (replyLength > sizeof(reply))
                    std::abort();
                fuzz::Keep(replyLength + reply[0]);
            }
        }
    }

    // No packet is longer than the input.
    std::vector<uint8_t> reply(size);
    uint32_t replyLength = 0;
    if (queue.WaitPkt(reply.data(), static_cast<uint32_t>(size), &replyLength, replyCode, 0))
        fuzz::Keep(replyLength + reply[0]);
    queue.Purge();
    return 0;
}
