// The "enter" and "exit" lines every engine function writes.
#pragma once

#include "LogFile.h"

class FunctionTrace {
public:
    FunctionTrace(const char* source, const char* function) : m_source(source), m_function(function)
    {
        Trace(m_source, m_function, "enter");
    }
    ~FunctionTrace()
    {
        if (!m_done)
            Trace(m_source, m_function, "exit");
    }

    // Writes "exit", or "exit(FALSE)" for a failure, and passes the result on.
    bool Result(bool ok)
    {
        m_done = true;
        Trace(m_source, m_function, ok ? "exit" : "exit(FALSE)");
        return ok;
    }

    // The function's own exit line was already written: only passes the
    // result on.
    bool Ended(bool ok)
    {
        m_done = true;
        return ok;
    }

    // Writes a failure's own exit text and returns false.
    bool Fail(const char* exitText)
    {
        m_done = true;
        Trace(m_source, m_function, exitText);
        return false;
    }

    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

private:
    const char* m_source;
    const char* m_function;
    bool m_done = false;
};
