// The records the call logic and the call window hand each other: an
// incoming call, an answer, a row of the call lists and a running
// click-to-dial call. Both plug-ins compile these same layouts; texts are
// 8-bit strings in the ANSI code page.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

// An incoming call, passed by pointer with CALL_EVT_NEW_CALL. It stays the
// sender's: the receiver copies it during the call.
struct NewCallInfo
{
    int32_t m_lSessionID = 0;
    int32_t m_nCallType = 0;        // 0 audio, 1 video
    int32_t m_nAutoAnswerSecs = 0;  // answered by itself after this; the call logic sends 0
    std::string m_strNumber;        // the caller
    std::string m_strReserved1;
    bool m_bOwnNumber = false;  // the caller is one of the user's own numbers
    std::string m_strDisplayName;  // empty when none is known
    std::string m_strReserved2;
    std::string m_strReserved3;
    char m_szReserved[32] = {};
};

// IUIPCall::AcceptCall's call: its session and the two video pictures
// (own, then the other party's) with their areas.
struct AcceptCallInfo
{
    int32_t lSessionID = 0;
    intptr_t nVideoWnd1 = 0;
    intptr_t nVideoWnd2 = 0;
    RECT rcVideo1 = {};
    RECT rcVideo2 = {};
};

// One row of the dialled, received or missed list, appended to a vector
// the caller owns. A row from the recent numbers has id 0, no times and
// counts as read.
struct CallLogInfo
{
    int32_t nLogID = 0;  // the record's id in the call-record store
    std::string strNumber;
    std::string strName;       // empty when none is known
    std::string strStartTime;  // "%Y-%m-%d %H:%M:%S"
    std::string strDuration;   // "%H:%M:%S"
    bool bReaded = true;
    bool bReserved = true;
    unsigned char byReserved[32] = {};
};

// A click-to-dial call that runs, appended to a vector the caller owns.
struct CTDSessionInfo
{
    int32_t lSessionID = 0;
    std::string strCaller;
    std::string strCallee;
    std::string strCallerName;
    std::string strCalleeName;
};

// The call settings IUIPCall::LoadCallSettingInfo fills and
// SaveCallSettingInfo takes (through their untyped pointer): the numbers
// the user's calls may go through, one of them checked, and a flag whose
// non-zero value leaves every number unchecked.
struct CallSettingEntry
{
    std::string strNumber;
    bool bChecked = false;
};

struct CallSettingInfo
{
    unsigned char byFlag = 0;
    std::vector<CallSettingEntry> entries;
};
