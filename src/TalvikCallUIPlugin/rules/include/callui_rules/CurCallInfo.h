// The call window's current calls: at most two lines, line 1 and line 2,
// each a CurCallInfo; a single call always stands on line 1. The window,
// its states and the call monitor read and write them.
#pragma once

#include <map>
#include <string>

struct CurCallInfo {
    int nCallKind = 0;  // 0 click-to-dial, 1 outgoing, 2 incoming
    std::string strTypedNumber;
    std::string strName;
    std::string strNumber;
    std::string strReserved;
    int nCallType = 0;  // 0 audio, 1 video
    int nSessionID = 0;
    int nKeepRequested = 0;  // the user asked to hold it
    int nKeepedByOther = 0;  // the call logic reports it held
};

// By line id, 1 or 2.
using CurCallMap = std::map<int, CurCallInfo>;

namespace callui {

// `info` stored as line `line` (1 or 2) of `lines`: line 2 of no calls
// stores nothing; line 2 of one call adds it; otherwise the line's record
// is replaced. 0, or -1 with the failure's trace text in *failure.
int UpdateLine(CurCallMap& lines, int line, const CurCallInfo& info, const char** failure);

// Line `line`'s record removed; when line 1 of two goes, line 2's record
// becomes line 1. The current line is the caller's and does not change.
int DeleteLine(CurCallMap& lines, int line, const char** failure);

}  // namespace callui
