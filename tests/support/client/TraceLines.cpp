/*
 * Reads the client's trace file back for a test's checks. TextsOf, CountText and TraceHolds go
 * through Trace, which parses the whole file anew on each call, so they see what has been written
 * up to then. A missing file counts as an empty trace; TraceBytes returns the content unparsed.
 */
#include "TraceLines.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace clienttest {

void EmptyTrace()
{
    if (testenv::FileExists(kTraceFile) && ::truncate(kTraceFile.c_str(), 0) != 0)
        ADD_FAILURE() << "cannot empty " << kTraceFile;
}

std::vector<testenv::TraceRecord> Trace()
{
    if (!testenv::FileExists(kTraceFile))
        return {};
    return testenv::ReadTraceLog(kTraceFile);
}

std::vector<std::string> TextsOf(const std::string& origin)
{
    std::vector<std::string> texts;
    for (const testenv::TraceRecord& record : Trace()) {
        if (record.origin == origin)
            texts.push_back(record.text);
    }
    return texts;
}

size_t CountText(const std::string& text)
{
    size_t count = 0;
    // The whole text must be equal here, while TraceHolds accepts a part of it.
    for (const testenv::TraceRecord& record : Trace())
        count += record.text == text ? 1 : 0;
    return count;
}

bool TraceHolds(const std::string& part)
{
    for (const testenv::TraceRecord& record : Trace()) {
        if (record.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string TraceBytes()
{
    return testenv::FileExists(kTraceFile) ? testenv::ReadFile(kTraceFile) : std::string();
}

}  // namespace clienttest
