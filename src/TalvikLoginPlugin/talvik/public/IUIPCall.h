// IUIPCall: the call logic's component (UIP_CALL_ID under the call logic's
// GUID), through which the call window, its dial pad and its monitor place,
// answer and end calls and read the call lists and settings. Every
// operation runs on the host's UI thread and throws nothing; 0 is success,
// -1 failure unless stated. What happens to a call afterwards comes back
// as events to the call window (IUICCallBasic::OnEventHandle, CallUIEvent).
//
// Calls are named by the engine's session id. Texts are 8-bit strings in
// the ANSI code page; output strings and vectors are the caller's, and
// list operations append to them. Video windows are window values.
#pragma once

#include "talvik/public/CallRecords.h"
#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

class TALVIK_INTERFACE IUIPCall : public IBaseInterface
{
public:
    // 3, 4: -1, nothing read.
    virtual int LoadCallSettingInfo(void* unused) = 0;
    virtual int SaveCallSettingInfo(void* unused) = 0;
    // 5: an outgoing call (0 audio, 1 video); -2 for one of the user's own
    // numbers. A null area counts as an empty one.
    virtual int StartCall(const std::string& number, const std::string& name, int callType, int* sessionId,
                          int reserved, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                          const RECT* area2) = 0;
    // 6: the same without refusing the user's own numbers up front.
    virtual int StartCallEx(const std::string& number, const std::string& name, int callType, int* sessionId,
                            const std::string* extra, int reserved, intptr_t videoWnd1, intptr_t videoWnd2,
                            const RECT* area1, const RECT* area2) = 0;
    virtual int HangupCall(int sessionId) = 0;            // 7
    virtual int AcceptCall(AcceptCallInfo info) = 0;     // 8
    virtual int RefuseCall(int sessionId) = 0;            // 9
    virtual int JoinCall2Conf(int sessionId) = 0;         // 10: always 0
    // 11, 12: "%Y-%m-%d %H:%M:%S" and "%02d:%02d:%02d".
    virtual int GetCallStartTime(int sessionId, std::string* text) = 0;
    virtual int GetCallDuration(int sessionId, std::string* text) = 0;
    // 13: adds the live calls to *count.
    virtual int GetCurCallCount(int* count) = 0;
    virtual int HoldCall(int sessionId) = 0;    // 14
    virtual int ResumeCall(int sessionId) = 0;  // 15
    virtual int TransforCall(int sessionId, std::string number) = 0;  // 16
    virtual int GetCallerAndCallee(int sessionId, std::string* caller, std::string* callee) = 0;  // 17
    virtual int GetCalleeName(const std::string* number, std::string* name) = 0;                  // 18
    // 19-29: the call lists. GetDailledInfo puts the recent numbers, newest
    // first, before the dialled records when withRecent is not 0; the
    // Remove operations take record ids (CallLogInfo::nLogID).
    virtual int GetDailledInfo(std::vector<CallLogInfo>* out, int withRecent) = 0;
    virtual int RemoveDailledInfo(std::vector<int>* ids) = 0;
    virtual int ClearDailledInfo() = 0;
    virtual int GetReceivedInfo(std::vector<CallLogInfo>* out) = 0;
    virtual int RemoveReceivedInfo(std::vector<int>* ids) = 0;
    virtual int ClearReceivedInfo() = 0;
    virtual int GetMissedInfo(std::vector<CallLogInfo>* out) = 0;
    virtual int RemoveMissedInfo(std::vector<int>* ids) = 0;
    virtual int ClearMissedInfo() = 0;
    virtual int GetMissedCallCount(int* count) = 0;  // the unread missed records
    virtual int SetMissedCallReaded(int recordId) = 0;
    // 30: a key tone into a running call: 0-9, 10 "*", 11 "#".
    virtual int TwiceDial(int sessionId, int key) = 0;
    // 31-34: 0, nothing done.
    virtual int Reserved31(int, int, int) = 0;
    virtual int Reserved32(int, int) = 0;
    virtual int Reserved33(int, int, int) = 0;
    virtual int Reserved34(int) = 0;
    // 35: the call into a new conference (engineCall: a call of the call
    // module, else a click-to-dial call).
    virtual int TransforCall(int sessionId, const std::string& subject, const std::string& password,
                             bool engineCall) = 0;
    // 36-48: video. StartVideo and StopVideo answer -2 outside the talking
    // state; AccpetVideoRequest, RefuseVideoRequest and TakePicture do
    // nothing.
    virtual int SetVideoWindows(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                                const RECT* area2) = 0;
    virtual int StartVideo(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                           const RECT* area2) = 0;
    virtual int StopVideo(int sessionId) = 0;
    virtual int AccpetVideoRequest(int, int, int, int, int) = 0;
    virtual int RefuseVideoRequest(int) = 0;
    // 41: records the talking call (on != 0) to `path`, or stops.
    virtual int ConferenceTape(const std::string& path, int on) = 0;
    // 42: areas as (x, y, width, height).
    virtual int ShowVideoArea(int reserved, const int (*area1)[4], const int (*area2)[4]) = 0;
    virtual int StopOtherVideoDisplay(int sessionId) = 0;
    virtual int ResumeOtherVideoDisplay(int sessionId) = 0;
    virtual int StopMyVideoDisplay(int sessionId) = 0;
    virtual int ResumeMyVideoDisplay(int sessionId) = 0;
    virtual int ChangeVideoRect(int sessionId) = 0;
    virtual int TakePicture() = 0;
    // 49, 50: the user's own name, the other party's.
    virtual int GetMyNickName(int unused, std::string& name) = 0;
    virtual int GetOtherNickName(int sessionId, std::string& name) = 0;
    virtual int Reserved51(int) = 0;  // 51: 0
    // 52-57: click-to-dial. StartCTDCall answers -3 for the same number
    // on both legs.
    virtual int QueryActiveCTDSessions(std::vector<CTDSessionInfo>* out) = 0;
    virtual int StartCTDCall(const std::string& caller, const std::string& callee, const std::string& name,
                             const std::string& callerPassword, const std::string& calleePassword,
                             int* sessionId) = 0;
    virtual int HangupCTDCall(int sessionId) = 0;
    virtual int GetCTDStartTime(int sessionId, std::string& callerStart, std::string& calleeStart) = 0;
    virtual int GetCTDDuration(int sessionId, std::string& callerTime, std::string& calleeTime) = 0;
    virtual int GetCTDCallerAndCallee(int sessionId, std::string& caller, std::string& callee) = 0;
    // 58: the engine's side started for the logged-in user.
    virtual int InitializeCallCOM() = 0;
    virtual int IsLoadCallEquipment() = 0;  // 59: 1
    // 60-63: the user's call settings. Without the settings store
    // LoadDefaultCallType answers 0 and IsConnectOnOpenVideo -1.
    virtual int LoadDefaultCallType() = 0;  // 0 audio, 1 video
    virtual int SetDefaultCallType(int type) = 0;
    virtual int IsConnectOnOpenVideo() = 0;
    virtual int SetConnectOnOpenVideo(int on) = 0;
    // 64-67: volumes 0 to 100.
    virtual int GetLoadSpeakerVolume(int unused, int* volume) = 0;
    virtual int SetLoadSpeakerVolume(int sessionId, int volume) = 0;
    virtual int GetMicrophoneVolume(int unused, int* volume) = 0;
    virtual int SetMicrophoneVolume(int sessionId, int volume) = 0;
    // 68: 0 when the own picture is at least as wide as the other's.
    virtual int IsMyVideoShowMainSide(int sessionId) = 0;
    virtual int AddNewCallToConference(int sessionId, int confId) = 0;  // 69
    virtual int TransCallBetweenPhoneAndClient() = 0;                    // 70: 0
    // 71: the account's new password, for the engine's modules.
    virtual int UpdateCompPwd(const std::string& password) = 0;
    virtual int GetLoginAccount(std::string& account) = 0;                     // 72
    virtual int TransCallToOther(int sessionId, const std::string& number) = 0;  // 73
    virtual int DisposeAudioSend(int sessionId, bool send) = 0;  // 74: the call's microphone on or off
    virtual int IsInActiveCall() = 0;                             // 75: how many calls are not closed
    virtual int IsNumberMyself(const std::string* number, bool* mine) = 0;  // 76: always 0
    virtual int SetUSBPhoneNumber(const std::string& number) = 0;            // 77
    // 78: the number's name from the address book; -1 when it has none.
    virtual int GetDisplayNameByNumber(std::string number, std::string& name) = 0;

    ~IUIPCall() override;
};
