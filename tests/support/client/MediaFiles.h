// Media files as the client's tests write them into a host folder: a PCM
// wave of a given length, for ring tones, end sounds and key tones, and a
// GIF of two images, for the windows' animations.
#pragma once

#include <cstdint>
#include <string>

namespace clienttest {

// 8-bit mono samples at 1000 a second: `ms` samples, `ms` milliseconds.
std::string PcmWave(uint32_t ms);

// A 1 x 1 GIF of two images.
std::string TwoImageGif();

}  // namespace clienttest
