// Named semaphores and mutexes as exclusive flock()s on one file per name.
// A lock dies with its process, so a crashed copy never blocks the next one.
#include "win32/handle.h"
#include "win32/win32.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

class NamedObject : public KernelObject {
public:
    explicit NamedObject(int fd) : m_fd(fd) {}
    ~NamedObject() override
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing the descriptor drops the lock
    }

private:
    int m_fd;
};

std::string LockDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = (runtime != nullptr && *runtime != '\0')
                          ? std::string(runtime) + "/win32-named"
                          : "/tmp/win32-named-" + std::to_string(::getuid());
    return dir;
}

std::string LockFileName(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    return safe + ".lock";
}

// Creates (or opens) the object called `name`; sets ERROR_ALREADY_EXISTS
// when another holder has it. Returns null only when the lock file cannot
// be made at all.
HANDLE CreateNamed(const std::string& name)
{
    const std::string dir = LockDirectory();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string path = dir + "/" + LockFileName(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Someone holds it: hand out a handle that owns nothing, as Windows
        // hands out the existing object.
        ::close(fd);
        SetLastError(ERROR_ALREADY_EXISTS);
        return ToHandle(new NamedObject(-1));
    }
    SetLastError(ERROR_SUCCESS);
    return ToHandle(new NamedObject(fd));
}

// Names become file names in UTF-8.
std::string Narrow(LPCWSTR wide)
{
    std::string out;
    for (; *wide != L'\0'; ++wide) {
        const auto c = static_cast<uint32_t>(*wide);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace
}  // namespace win32

HANDLE CreateSemaphoreW(void* /*lpSemaphoreAttributes*/, LONG lInitialCount, LONG lMaximumCount,
                        LPCWSTR lpName)
{
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (lpName == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return win32::ToHandle(new win32::KernelObject());
    }
    return win32::CreateNamed(win32::Narrow(lpName));
}

HANDLE CreateMutexA(void* /*lpMutexAttributes*/, BOOL /*bInitialOwner*/, LPCSTR lpName)
{
    if (lpName == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return win32::ToHandle(new win32::KernelObject());
    }
    return win32::CreateNamed(lpName);
}

BOOL CloseHandle(HANDLE hObject)
{
    auto* object = win32::FromHandle<win32::KernelObject>(hObject);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}
