/*
 * Keeps a process-wide list of sound calls behind a mutex, and loads wave files. Record appends,
 * SoundCalls returns a copy and ClearSoundCalls empties the list. LoadWave turns a wide path into
 * a native one, reads the file within a size limit and parses its format, without touching the
 * list.
 */
#include "sound_records.h"

#include "win32/path.h"
#include "win32/regular_file.h"

#include <mutex>

namespace win32 {
namespace {

struct Calls {
    std::mutex mutex;
    std::vector<SoundCall> calls;
};

Calls& TheCalls()
{
    static Calls* calls = new Calls();
    return *calls;
}

}  // namespace

std::vector<SoundCall> SoundCalls()
{
    Calls& calls = TheCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.calls;
}

void ClearSoundCalls()
{
    Calls& calls = TheCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.calls.clear();
}

namespace sound {

void Record(const SoundCall& call)
{
    Calls& calls = TheCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.calls.push_back(call);
}

bool LoadWave(LPCWSTR path, std::string& bytes, WaveInfo& wave, bool& missing)
{
    missing = true;
    if (path == nullptr)
        return false;
    const std::string file = NativePath(std::wstring_view(path));
    if (file.empty())
        return false;
    // Never a FIFO or a device in place of a sound, nor one beyond reason.
    constexpr size_t kMaxWaveBytes = 64 * 1024 * 1024;
    const FileKind kind = ReadRegularFile(file, kMaxWaveBytes, bytes);
    // Tells a path with no file to read from one whose file is there but fails: a file over 64
    // MiB, or one ParseWave rejects, returns false with missing also false.
    missing = kind != FileKind::Regular && kind != FileKind::TooLarge && kind != FileKind::Unreadable;
    return kind == FileKind::Regular && ParseWave(bytes, wave);
}

}  // namespace sound
}  // namespace win32
