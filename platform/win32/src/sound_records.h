// The record of sound calls, and what the sound calls share.
#pragma once

#include "win32/sound.h"

namespace win32::sound {

void Record(const SoundCall& call);

// The file and format of a wave path; false when it is missing or no wave.
bool LoadWave(LPCWSTR path, std::string& bytes, WaveInfo& wave, bool& missing);

}  // namespace win32::sound
