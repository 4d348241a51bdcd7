#include "LogFile.h"

#include "Singleton.h"

#include <QDebug>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <ctime>
#include <unistd.h>

namespace {

// Roll over only above this size, not at it.
constexpr off_t kRollOverSize = 10 * 1024 * 1024;
constexpr int kMaxBackups = 2048;

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates the folders above a default log path (mode 0700).
void MakeParents(const QString& path)
{
    QByteArray bytes = path.toLocal8Bit();
    for (int i = 1; i < bytes.size(); ++i) {
        if (bytes[i] != '/')
            continue;
        bytes[i] = '\0';
        ::mkdir(bytes.constData(), 0700);
        bytes[i] = '/';
    }
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF): such bytes read back as they are, anything else Qt would
// replace, so only those take the formatting shortcut below.
bool IsUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    while (p < end) {
        const unsigned char c = *p;
        size_t extra = 0;
        unsigned lowest = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) <= extra)
            return false;
        unsigned value = c & (0x3F >> extra);
        for (size_t i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// printf formatting, as QString::vasprintf would give it in UTF-8. Most
// lines take the C library's formatting into a stack buffer: Qt's goes
// through UTF-16 and back, which cost a good part of a traced block write.
QByteArray FormatText(const char* format, va_list args)
{
    char text[1024];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(text, sizeof(text), format, copy);
    va_end(copy);
    if (length >= 0 && static_cast<size_t>(length) < sizeof(text) && IsUtf8(text, static_cast<size_t>(length)))
        return QByteArray(text, length);
    return QString::vasprintf(format, args).toUtf8();
}

}  // namespace

QString CLogFile::LogPath()
{
    const char* explicitPath = std::getenv("FLASHMATE_LOG");
    if (explicitPath != nullptr && *explicitPath != '\0')
        return QString::fromLocal8Bit(explicitPath);
    return DefaultLogPath();
}

QString CLogFile::DefaultLogPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    QString dir;
    if (state != nullptr && *state == '/') {
        dir = QString::fromLocal8Bit(state);
    } else {
        const char* home = std::getenv("HOME");
        dir = QString::fromLocal8Bit(home != nullptr ? home : "/tmp") + "/.local/state";
    }
    const QString path = dir + "/flashmate.log";
    MakeParents(path);
    return path;
}

CLogFile::CLogFile()
{
    std::memset(m_szFileName, 0, sizeof(m_szFileName));
    const QByteArray path = LogPath().toLocal8Bit();
    std::strncpy(m_szFileName, path.constData(), sizeof(m_szFileName) - 1);
    RollOver(m_szFileName);
}

void CLogFile::RollOver(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (st.st_size <= kRollOverSize)
        return;
    std::string backup;
    for (int n = 0; n < kMaxBackups; ++n) {
        backup = std::string(path) + ".backup" + std::to_string(n);
        if (!Exists(backup))
            break;
    }
    // All names taken: the rename fails and the log keeps growing.
    if (!Exists(backup))
        std::rename(path, backup.c_str());
}

CLogFile* CLogFile::GetInstance() { return Singleton<CLogFile>::Get(); }

void CLogFile::ReleaseInstance() { Singleton<CLogFile>::Release(); }

CLogFile::~CLogFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CLogFile::OpenLog(const char* path, std::string& reason)
{
    // Never through a symbolic link, never waiting for a reader (a FIFO),
    // and readable by the user alone.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            reason = "is a symbolic link";
        else if (errno == ENXIO)
            reason = "is not a regular file";
        else
            reason = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return -1;
    }
    // A regular file, or the null device for no log at all: nothing else
    // (a FIFO, a terminal, a device) takes the program's lines.
    struct stat st {};
    const bool isNull = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    if (!S_ISREG(st.st_mode) && !isNull) {
        ::close(fd);
        reason = "is not a regular file";
        return -1;
    }
    return fd;
}

bool CLogFile::OpenFile()
{
    if (m_bGaveUp)
        return false;
    std::string reason;
    m_fd = OpenLog(m_szFileName, reason);
    if (m_fd >= 0)
        return true;
    // The log goes to its usual place instead, and the user is told once.
    const QByteArray fallback = DefaultLogPath().toLocal8Bit();
    if (fallback != m_szFileName) {
        std::string fallbackReason;
        RollOver(fallback.constData());
        m_fd = OpenLog(fallback.constData(), fallbackReason);
        if (m_fd >= 0) {
            std::fprintf(stderr, "Flashmate: the trace log %s %s; it goes to %s\n", m_szFileName, reason.c_str(),
                         fallback.constData());
            std::strncpy(m_szFileName, fallback.constData(), sizeof(m_szFileName) - 1);
            return true;
        }
    }
    std::fprintf(stderr, "Flashmate: the trace log %s %s; no trace is written\n", m_szFileName, reason.c_str());
    m_bGaveUp = true;
    return false;
}

const char* CLogFile::Stamp()
{
    // The local time is formatted once per second: the C library's local
    // time looks at the zone file on every call.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != m_stampSecond || m_szStamp[0] == '\0') {
        tm local {};
        ::localtime_r(&now.tv_sec, &local);
        if (std::strftime(m_szStamp, sizeof(m_szStamp), "%Y-%m-%d %H:%M:%S", &local) == 0)
            m_szStamp[0] = '\0';
        m_stampSecond = now.tv_sec;
    }
    return m_szStamp;
}

bool CLogFile::AppendLine(const QByteArray& line)
{
    if (m_fd < 0 && !OpenFile())
        return false;
    // One write per line and no buffer of our own, so that every line is
    // in the file when the call returns, whatever happens next.
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        left -= n;
    }
    return true;
}

bool CLogFile::PrintMessage(const char* format, ...)
{
    QMutexLocker locker(&m_lock);
    va_list args;
    va_start(args, format);
    const QByteArray text = FormatText(format, args);
    va_end(args);

    QByteArray line;
    line.reserve(text.size() + 26);
    line.append(Stamp()).append(" --- ").append(text).append('\n');
    if (!AppendLine(line)) {
        // Said once: a log that cannot be had would otherwise say it per line.
        if (!m_bFailureShown)
            qDebug("Open log file FAILED!");
        m_bFailureShown = true;
        return false;
    }
    return true;
}

void Trace(const char* source, const char* function, const char* text)
{
    CLogFile::GetInstance()->PrintMessage("%s: %s: %s", source, function, text);
}

void TraceFormat(const char* source, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QByteArray text = FormatText(format, args);
    va_end(args);
    CLogFile::GetInstance()->PrintMessage("%s: %s: %s", source, function, text.constData());
}
