// The records the conference logic and the conference window hand each
// other: a member of the running conference, a stored conference and one of
// its member rows, the running conference as a whole and a conference just
// created. Both plug-ins compile these same layouts. Texts are 8-bit
// strings in the ANSI code page; integers are 32-bit, booleans 32-bit 0 or
// 1; a copy copies every field, the reserved ones included, which nobody
// reads.
//
// A record sent with a conference event is the sender's and lives for the
// synchronous OnEventHandle only: the receiver copies what it keeps. A
// record or vector passed to IUIPConf is the caller's, and an operation
// that fills a vector appends to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A member of the running conference (ConfSessionInfo::vecMembers,
// IUIPConf::InviteMembertoConf and GetUserInfoByNum).
struct ConfMemberInfo
{
    int32_t nID = 0;  // the engine's member id
    std::string strName;      // empty when none is known
    std::string strNumber;
    std::string strPassword;  // handed to the engine with an invitation
    int32_t nReserved = 0;
    int32_t bCanSpeak = 1;
    int32_t bIsChairman = 0;
    int32_t nState = 0;  // the engine's ZOPH_CTC_MEMBER_STATE, unchanged
};

// A stored conference (IUIPConf::GetConfHistory, GetConfHistoryByID).
struct ConfLogItem
{
    int32_t nID = 0;  // the store's record id
    std::string strCallerNumber;  // who held it
    std::string strCallerName;    // empty when none is known
    std::string strStartTime;     // "%Y-%m-%d %H:%M:%S"
    std::string strDuration;      // "%H:%M:%S"
    std::string strSubject;
    std::string strReserved;
    unsigned char byReserved[32] = {};
};

// One member row of a stored conference (IUIPConf::GetConfHistoryMemInfoByID).
struct ConfMemberLogItem
{
    int32_t nID = 0;
    std::string strCalleeNumber;
    std::string strCalleeName;  // the number itself when no name is known
    std::string strJoinTime;    // "%Y-%m-%d %H:%M:%S"
    std::string strDepartTime;  // "%Y-%m-%d %H:%M:%S"
    // Why the member left, in decimal: 0 left, 1 kicked out, 2 the
    // conference ended, 3 an error.
    std::string strCause;
    unsigned char byReserved[32] = {};
};

// The running conference, sent with CONF_EVT_SESSION_UPDATE.
struct ConfSessionInfo
{
    int32_t nID = 0;  // the engine's conference id
    std::string strSessionId;
    std::string strChairman;
    std::string strPassword;
    std::string strBgSound;
    std::string strSubject;
    int32_t nState = 0;  // the engine's ZOPH_CTC_STATE: 3, meeting, when sent
    std::vector<ConfMemberInfo> vecMembers;  // in the engine's order
    unsigned char byReserved[32] = {};
};

// A conference just created, sent with CONF_EVT_CREATE_SUCCESS; a video
// conference's holds its session id alone.
struct ConfCreateResult
{
    std::string strSessionId;
    std::string strPassword;
    std::string strSubject;
};
