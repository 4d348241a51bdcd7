#include "callui_rules/CurCallInfo.h"

namespace callui {

namespace {

int Fail(const char** failure, const char* text)
{
    if (failure != nullptr)
        *failure = text;
    return -1;
}

}  // namespace

// Replacing is an erase followed by an emplace, since emplace leaves an existing entry as it is.
// With two entries only a line already present can be updated, so the map does not grow past two
// here.
int UpdateLine(CurCallMap& lines, int line, const CurCallInfo& info, const char** failure)
{
    switch (lines.size()) {
    case 0:
        // A second line needs a first.
        if (line == 1)
            lines.emplace(1, info);
        return 0;
    case 1:
        if (line == 1 && lines.erase(1) == 0)
            return Fail(failure, "Delete Call Info Is Failed!");
        break;
    default:
        if (lines.erase(line) == 0)
            return Fail(failure, "Delete Call Info Is Failed!");
        break;
    }
    if (!lines.emplace(line, info).second)
        return Fail(failure, "Insert Element to CallInfo Map Is Failed!");
    return 0;
}

int DeleteLine(CurCallMap& lines, int line, const char** failure)
{
    if (lines.size() == 1)
        return lines.erase(line) == 1 ? 0 : Fail(failure, "Delete One CallInfo Is Failed!");
    if (lines.size() != 2)
        return 0;
    if (lines.erase(line) == 0)
        return Fail(failure, "Delete One CallInfo Is Failed!");
    if (line != 1)
        return 0;
    const auto second = lines.find(2);
    if (second == lines.end())
        return Fail(failure, "Find Second CallInfo Is Failed!");
    const CurCallInfo moved = second->second;
    lines.erase(second);
    if (!lines.emplace(1, moved).second)
        return Fail(failure, "Insert Element to CallInfo Map Is Failed!");
    return 0;
}

}  // namespace callui
