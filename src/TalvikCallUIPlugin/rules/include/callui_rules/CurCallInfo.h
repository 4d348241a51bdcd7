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
