#include "sound_records.h"

#include "win32/path.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>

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
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    missing = false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return ParseWave(bytes, wave);
}

}  // namespace sound
}  // namespace win32
