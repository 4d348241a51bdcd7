// Sound out of the speakers, only when WIN32_SOUND_DEVICE names an ALSA
// device (e.g. "default"); tests and headless runs hear nothing.
#pragma once

#include "win32/sound.h"

#include <memory>
#include <string>

namespace win32::audio {

class Output {
public:
    virtual ~Output() = default;  // stops the sound
};

// Plays the samples from fromMs to toMs (again and again with `loop`) in
// the background; NULL when no device is named or it cannot be used.
std::unique_ptr<Output> Start(std::shared_ptr<const std::string> bytes, const WaveInfo& wave, uint32_t fromMs,
                              uint32_t toMs, bool loop);

}  // namespace win32::audio
