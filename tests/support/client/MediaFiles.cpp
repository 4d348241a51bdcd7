/*
 * Builds small media files as byte strings in memory, their multi-byte numbers written low byte
 * first.
 */
#include "MediaFiles.h"

namespace clienttest {

namespace {

std::string Le16(uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Le32(uint32_t value)
{
    return Le16(static_cast<uint16_t>(value)) + Le16(static_cast<uint16_t>(value >> 16));
}

}  // namespace

std::string PcmWave(uint32_t ms)
{
    constexpr uint32_t kRate = 1000;
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header and the samples, so 500 ms gives 536.
    std::string wave = "RIFF" + Le32(36 + ms) + "WAVE";
    wave += "fmt " + Le32(16) + Le16(1) + Le16(1) + Le32(kRate) + Le32(kRate) + Le16(1) + Le16(8);
    wave += "data" + Le32(ms) + std::string(ms, '\x80');
    return wave;
}

std::string TwoImageGif()
{
    // Header and screen, then two image blocks and the end.
    std::string gif = "GIF89a";
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    gif += std::string("\x01\x00\x01\x00\x00\x00\x00", 7);
    const std::string image("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    return gif + image + image + ";";
}

}  // namespace clienttest
