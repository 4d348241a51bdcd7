// The trace library: one trace object per file, shared by every module of the
// process. Each Traceout call appends one whole line:
//   yyyy-mm-dd hh:mm:ss.mmm <TAB> LEVEL <TAB> origin <TAB> file(line) <TAB> text
// The strings are written as the caller's bytes (the client's are UTF-8);
// only CR, LF and TAB inside a field are written as \r, \n and \t so that a
// line stays one line, and a byte that is not UTF-8 as \xNN so that the
// file stays UTF-8 text.
#pragma once

#define TRACE_API __attribute__((visibility("default")))

class TRACE_API CiKUROTrace
{
public:
    // The trace object of `path` (as spelled, but for leading "./"; NULL
    // counts as ""), created on the first call. Never NULL: a file that
    // cannot be opened gives an object that drops its lines. A file of
    // another user is never written: the lines go to the file beside it
    // named for the user ("name.<user>.log"), and stderr says so once.
    static CiKUROTrace* instance(const char* path);

    // Thread-safe; never throws. Levels 1-4 are written CRIT, ERRO, WARN,
    // INFO, any other as its number. NULL strings are empty fields.
    void Traceout(int level, const char* origin, const char* file, int line, const char* text);

    CiKUROTrace(const CiKUROTrace&) = delete;
    CiKUROTrace& operator=(const CiKUROTrace&) = delete;

private:
    struct Impl;
    explicit CiKUROTrace(Impl* impl);
    ~CiKUROTrace();

    Impl* m_pImpl;
};
