#include "com_names.h"

#include "comm_state.h"
#include "win32/comm.h"
#include "win32/comm_resolver.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace win32 {
namespace {

std::mutex g_mutex;
std::map<int, std::string> g_mapped;

// Only terminals under /dev: the path comes from a device list that others
// write, so it must not lead anywhere else.
bool IsTerminalPath(const std::string& path)
{
    if (path.rfind("/dev/", 0) != 0 || path.find("/../") != std::string::npos ||
        path.find("/./") != std::string::npos)
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Where sysfs knows the device, it must be of the tty class; pseudo-
    // terminals have no entry there and are checked with isatty once open.
    char link[PATH_MAX];
    const std::string sys = "/sys/dev/char/" + std::to_string(major(st.st_rdev)) + ":" +
                            std::to_string(minor(st.st_rdev)) + "/subsystem";
    const ssize_t n = ::readlink(sys.c_str(), link, sizeof(link) - 1);
    if (n > 0) {
        link[n] = '\0';
        const char* base = std::strrchr(link, '/');
        if (std::strcmp(base != nullptr ? base + 1 : link, "tty") != 0)
            return false;
    }
    return true;
}

// A card's port is a serial port or a pseudo-terminal (the simulated
// card's). Never /dev/tty, the console or a virtual console, and never the
// terminal this process is run from: its user's screen and keyboard.
bool IsPortTerminal(int fd)
{
    constexpr unsigned kTtyAuxMajor = 5;          // /dev/tty, /dev/console, /dev/ptmx
    constexpr unsigned kVirtualConsoleMajor = 4;  // tty0..tty63 (ttyS* share the major, from minor 64)
    constexpr unsigned kFirstVirtualSerialMinor = 64;
    constexpr unsigned kPtySlaveMajors[2] = {136, 143};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned maj = major(st.st_rdev);
    if (maj == kTtyAuxMajor || (maj == kVirtualConsoleMajor && minor(st.st_rdev) < kFirstVirtualSerialMinor))
        return false;
    // Answered only for the caller's own controlling terminal.
    pid_t session = 0;
    if (::ioctl(fd, TIOCGSID, &session) == 0)
        return false;
    if (maj >= kPtySlaveMajors[0] && maj <= kPtySlaveMajors[1])
        return true;
    // Serial drivers (8250, USB serial, CDC ACM) describe their port.
    serial_struct serial {};
    return ::ioctl(fd, TIOCGSERIAL, &serial) == 0;
}

DWORD OpenError(int err)
{
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

}  // namespace

void MapComPort(int number, const std::string& ttyPath)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mapped[number] = ttyPath;
}

void UnmapComPort(int number)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mapped.erase(number);
}

bool ParseComName(const char* name, int* number)
{
    if (name == nullptr || std::strncmp(name, "\\\\.\\", 4) != 0 || strncasecmp(name + 4, "COM", 3) != 0)
        return false;
    const char* digits = name + 7;
    int value = 0;
    if (*digits < '1' || *digits > '9')
        return false;
    for (; *digits >= '0' && *digits <= '9'; ++digits) {
        value = value * 10 + (*digits - '0');
        if (value > 255)
            return false;
    }
    if (*digits != '\0')
        return false;
    *number = value;
    return true;
}

std::string FindComPortDevice(int number)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_mapped.find(number);
        if (it != g_mapped.end())
            return it->second;
    }
    return ResolveComPort(number);
}

int OpenComTerminal(const std::string& path, termios* saved, DWORD* error)
{
    if (!IsTerminalPath(path)) {
        *error = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = OpenError(errno);
        return -1;
    }
    if (!::isatty(fd) || !IsPortTerminal(fd)) {
        ::close(fd);
        *error = ERROR_FILE_NOT_FOUND;
        return -1;
    }
    // No sharing: a second opener, in this process or another, is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        *error = ERROR_ACCESS_DENIED;
        return -1;
    }
    // Put back when the port is closed: the line may be something else's
    // afterwards.
    if (::tcgetattr(fd, saved) != 0 || !ApplyLineSettings(fd, DefaultLineSettings(), error)) {
        if (*error == ERROR_SUCCESS)
            *error = ERROR_GEN_FAILURE;
        ::close(fd);
        return -1;
    }
    *error = ERROR_SUCCESS;
    return fd;
}

}  // namespace win32
