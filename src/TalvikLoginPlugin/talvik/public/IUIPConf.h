// IUIPConf: the conference logic's component (UIP_CONF_ID under the
// conference logic's GUID), through which the conference window creates,
// joins, runs and looks back on conferences, and the call logic asks
// about the conference in progress (GetConfState, FindinCurConfSession,
// GetConfRecordName, GetConfIsRecord).
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure unless stated. Documents, vectors and records are
// the caller's; texts are 8-bit strings in the ANSI code page.
#pragma once

#include "talvik/public/ConfRecords.h"
#include "talvik/public/IBaseInterface.h"

#include <string>
#include <vector>

class CMarkupSTL;

// The requests CreateConf and JoinConf read: documents of the XML kit,
// read in place from their start. The children of the root are searched
// forward from the one found before, so they read only in the order
// given here; attributes are not read. Element texts are in the ANSI code
// page.
struct ConfInfoDoc {
    static constexpr char kRoot[] = "confinfo";
    // The create request: subject, memberlist (member elements, each with
    // its num; an empty num is passed over), password, chairman (empty:
    // the user's own account), then BGMusic, which is not read. It begins
    // with the declaration line and CR LF.
    static constexpr char kSubject[] = "subject";
    static constexpr char kMemberList[] = "memberlist";
    static constexpr char kMember[] = "member";
    static constexpr char kNum[] = "num";
    static constexpr char kPassword[] = "password";
    static constexpr char kChairman[] = "chairman";
    static constexpr char kBGMusic[] = "BGMusic";
    // The join request: confid (not empty), then confpsw.
    static constexpr char kConfId[] = "confid";
    static constexpr char kConfPsw[] = "confpsw";
};

class TALVIK_INTERFACE IUIPConf : public IBaseInterface
{
public:
    // 3-5: a conference from a confinfo document (type 0 audio, 1 video),
    // joining one, the answer to an invitation (agree 1 or 0).
    virtual int CreateConf(CMarkupSTL* confInfo, int type) = 0;
    virtual int JoinConf(CMarkupSTL* confInfo) = 0;
    virtual int InviteResponse(int agree) = 0;
    // 6-8: the members of the running conference.
    virtual int ModifySpeakRight(const std::string& number, int allow) = 0;
    virtual int GetMemSpeakRight(const std::string& number, int* speakRight) = 0;
    virtual int KickOut(std::vector<std::string>* numbers) = 0;
    // 9-15: the conference and chairman history. sortColumn: 0 caller, 1
    // time, 2 subject.
    virtual int GetConfHistory(int sortColumn, std::vector<ConfLogItem>* records, bool ascending) = 0;
    virtual int GetChairManHistoryList(std::vector<std::string>* numbers) = 0;
    virtual int SetChairManHistoryList(const std::string& number) = 0;
    virtual int GetConfHistoryByID(int recordId, ConfLogItem* record) = 0;
    virtual int DeleteConfHistory(std::vector<int>* recordIds) = 0;
    virtual int DeleteAllConfHistory() = 0;
    virtual int GetConfHistoryMemInfoByID(int recordId, std::vector<ConfMemberLogItem>* members) = 0;
    // 16-20: running the conference.
    virtual int InviteMembertoConf(std::vector<ConfMemberInfo>* members) = 0;
    virtual int TerminateConf(int* confId) = 0;
    virtual int GetConfID(int* confId) = 0;
    virtual int StartConfTape(std::string* recordName, int record) = 0;
    virtual int StopConfTape() = 0;
    // 21: the members' names filled in; always 0.
    virtual int GetUserInfoByNum(std::vector<ConfMemberInfo>* members) = 0;
    // 22: the current session's ZOPH_CTC_STATE, 0 without one.
    virtual int GetConfState(int* state) = 0;
    // 23: the engine's side started for the logged-in user.
    virtual int InitializeConfUIP() = 0;
    virtual int GetCurrentUserNum(std::string* number) = 0;  // 24
    virtual int GetConfCapacity(int* capacity) = 0;          // 25
    virtual int IsExistConf(int* inConference) = 0;          // 26: always 0
    // 27: always -1, the name untouched.
    virtual int GetConfRecordName(int confKey, std::string* name) = 0;
    // 28: -1 when the key has no entry, the flag then untouched.
    virtual int GetConfIsRecord(int confKey, int* isRecord) = 0;
    // 29: a key of the running conference when the number is a connected
    // member of it; -1 otherwise.
    virtual int FindinCurConfSession(const std::string& number) = 0;
    virtual int UpdateCompPwd(const std::string& password) = 0;  // 30
    virtual int GetBGMusicList() = 0;                            // 31

    ~IUIPConf() override;
};
