// The client's trace file as a test reads it: the file the plug-ins and
// the view write in the current directory (the test's private one).
#pragma once

#include "TraceLog.h"

#include <string>
#include <vector>

namespace clienttest {

inline const std::string kTraceFile = "ikuromts_trace_0.log";

// Empties the trace file. The trace library keeps the file open for the
// whole process and appends, so a case that reads the file starts it empty
// rather than in a folder of its own.
void EmptyTrace();

// Every line of the trace file (none yet: empty).
std::vector<testenv::TraceRecord> Trace();
// The texts of the lines with this origin, in order.
std::vector<std::string> TextsOf(const std::string& origin);
// How many lines have this text.
size_t CountText(const std::string& text);
// Whether a line's text holds `part`.
bool TraceHolds(const std::string& part);
// The trace file's bytes.
std::string TraceBytes();

}  // namespace clienttest
