// Reading the format of a RIFF WAVE file: one reader per chunk, each
// checking the chunk's size before it looks inside.
#include "win32/sound.h"

#include <algorithm>
#include <cstring>

namespace win32 {
namespace {

// Little-endian, whatever the host's byte order: 44 AC 00 00 gives 44100. The caller must have
// checked that four bytes exist at this offset.
uint32_t Read32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

const uint16_t kPcm = 1;
const uint16_t kExtensible = 0xFFFE;

// Needs the whole chunk to lie within the bytes, which ParseWave checks first. The fields are
// filled in even when the result is false.
bool ReadFormat(const std::string& bytes, size_t at, uint32_t size, WaveInfo& wave)
{
    if (size < 16)
        return false;
    const uint16_t format = Read16(bytes, at);
    wave.channels = Read16(bytes, at + 2);
    wave.samplesPerSecond = static_cast<int>(Read32(bytes, at + 4));
    wave.bytesPerSecond = Read32(bytes, at + 8);
    wave.bitsPerSample = Read16(bytes, at + 14);
    const bool bits = wave.bitsPerSample == 8 || wave.bitsPerSample == 16 || wave.bitsPerSample == 24 ||
                      wave.bitsPerSample == 32;
    // ParseWave divides by bytesPerSecond, so a zero must be refused here.
    return (format == kPcm || format == kExtensible) && bits && wave.channels > 0 && wave.samplesPerSecond > 0 &&
           wave.bytesPerSecond > 0;
}

}  // namespace

// Walks the chunks up to the first data chunk; what follows it is not read. On failure wave may be
// partly filled.
bool ParseWave(const std::string& bytes, WaveInfo& wave)
{
    wave = WaveInfo{};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t available = bytes.size() - body;
        // Unlike the data chunk, a format chunk must be complete.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size > available || !ReadFormat(bytes, body, size, wave))
                return false;
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The length cannot be worked out without the byte rate, so the format has to come
            // first.
            if (!haveFormat)
                return false;
            wave.dataOffset = body;
            wave.dataBytes = static_cast<uint32_t>(std::min<size_t>(size, available));  // a cut-off file plays what it has
            // Multiplied in 64 bits, as 5,000,000 bytes times 1000 would already overflow 32. For
            // example, 88200 bytes at 176400 per second last 500 ms.
            wave.lengthMs = static_cast<uint32_t>(static_cast<uint64_t>(wave.dataBytes) * 1000 / wave.bytesPerSecond);
            return true;
        }
        if (size > available)
            return false;
        // Chunks are padded to an even length: a body at 20 with size 5 puts the next header at
        // 26.
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace win32
