// The wizard's one trace file. Every part of the program appends its
// "enter", "exit" and failure lines here, each written to the file before
// the call returns.
#pragma once

#include "Singleton.h"

#include <QMutex>
#include <QString>

#include <ctime>
#include <string>

class CLogFile {
public:
    static CLogFile* GetInstance();
    static void ReleaseInstance();

    // Formats with printf semantics and appends one line; false when the
    // file could not be opened (the line is lost).
    bool PrintMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the log lives: $FLASHMATE_LOG, else the default place, the
    // user's state folder. A $FLASHMATE_LOG that is not a regular file (a
    // link, a FIFO, a device other than /dev/null) or cannot be opened is
    // passed over for the default place, and stderr says so once.
    static QString LogPath();
    static QString DefaultLogPath();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

private:
    friend class Singleton<CLogFile>;
    CLogFile();
    ~CLogFile();

    void RollOver(const char* path);
    // The log file at `path` opened for appending; -1 with the reason when
    // it will not do.
    static int OpenLog(const char* path, std::string& reason);
    bool OpenFile();
    bool AppendLine(const QByteArray& line);
    // "yyyy-MM-dd hh:mm:ss" of now, local time.
    const char* Stamp();

    char m_szFileName[2048];
    QMutex m_lock;
    int m_fd = -1;
    bool m_bGaveUp = false;
    bool m_bFailureShown = false;
    time_t m_stampSecond = 0;
    char m_szStamp[32] = {};
};

// The convention every caller follows: "<source>: <function>: <text>".
// Texts from outside go in as the text argument, never as a format.
void Trace(const char* source, const char* function, const char* text);
void TraceFormat(const char* source, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
