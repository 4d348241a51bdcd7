// The dashboard host's steps reader (--play) over the input's text.
#include "FuzzSupport.h"
#include "host/Steps.h"

#include <string>
#include <vector>

// Feeds the raw bytes to the parser once and keeps its result, steps and problems, with no abort
// check of its own on them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<host::Step> steps;
    std::vector<std::string> problems;
    fuzz::Keep(host::ParseSteps(std::string_view(reinterpret_cast<const char*>(data), size), steps, problems));
    for (const host::Step& step : steps) {
        // Each field is widened before adding, so extreme values wrap as unsigned instead of
        // overflowing.
        fuzz::Keep(static_cast<uint64_t>(step.kind) + static_cast<uint64_t>(step.number) +
                   static_cast<uint64_t>(step.count));
        fuzz::Keep(step.text);
    }
    for (const std::string& problem : problems)
        fuzz::Keep(problem);
    return 0;
}
