#include "LogFile.h"

#include <QDate>
#include <QDebug>
#include <QTime>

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
#include <unistd.h>

namespace {

// Tracing threads may meet at the first trace, so the instance is made
// under a lock and published atomically.
std::atomic<CLogFile*> g_pLogFile{nullptr};
std::mutex g_instanceLock;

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

}  // namespace

QString CLogFile::LogPath()
{
    const char* explicitPath = std::getenv("FLASHMATE_LOG");
    if (explicitPath != nullptr && *explicitPath != '\0')
        return QString::fromLocal8Bit(explicitPath);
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
    RollOver();
}

void CLogFile::RollOver()
{
    struct stat st {};
    if (::lstat(m_szFileName, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (st.st_size <= kRollOverSize)
        return;
    std::string backup;
    for (int n = 0; n < kMaxBackups; ++n) {
        backup = std::string(m_szFileName) + ".backup" + std::to_string(n);
        if (!Exists(backup))
            break;
    }
    // All names taken: the rename fails and the log keeps growing.
    if (!Exists(backup))
        std::rename(m_szFileName, backup.c_str());
}

CLogFile* CLogFile::GetInstance()
{
    CLogFile* log = g_pLogFile.load(std::memory_order_acquire);
    if (log != nullptr)
        return log;
    std::lock_guard<std::mutex> lock(g_instanceLock);
    log = g_pLogFile.load(std::memory_order_relaxed);
    if (log == nullptr) {
        log = new CLogFile();
        g_pLogFile.store(log, std::memory_order_release);
    }
    return log;
}

void CLogFile::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_pLogFile.exchange(nullptr);
}

bool CLogFile::AppendLine(const QByteArray& line)
{
    // Never through a symbolic link, and readable by the user alone.
    const int fd = ::open(m_szFileName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        left -= n;
    }
    ::close(fd);
    return true;
}

bool CLogFile::PrintMessage(const char* format, ...)
{
    QMutexLocker locker(&m_lock);
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);

    const QString line = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ' ' +
                         QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
                         QStringLiteral(" --- ") + text + '\n';
    if (!AppendLine(line.toUtf8())) {
        qDebug("Open log file FAILED!");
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
    const QByteArray text = QString::vasprintf(format, args).toUtf8();
    va_end(args);
    CLogFile::GetInstance()->PrintMessage("%s: %s: %s", source, function, text.constData());
}
