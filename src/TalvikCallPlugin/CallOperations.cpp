// The operations of IUIPCall that place, answer and end calls, read the
// call lists, the call times and the names, drive video, recording,
// volumes, click-to-dial and the USB handset: each answers -1, doing
// nothing, until the call logic carries it out. Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

int CUIPCallComp::StartCall(const std::string&, const std::string&, int, int*, int, intptr_t, intptr_t, const RECT*,
                            const RECT*)
{
    return -1;
}

int CUIPCallComp::StartCallEx(const std::string&, const std::string&, int, int*, const std::string*, int, intptr_t,
                              intptr_t, const RECT*, const RECT*)
{
    return -1;
}

int CUIPCallComp::HangupCall(int)
{
    return -1;
}

int CUIPCallComp::AcceptCall(AcceptCallInfo)
{
    return -1;
}

int CUIPCallComp::RefuseCall(int)
{
    return -1;
}

int CUIPCallComp::JoinCall2Conf(int)
{
    return -1;
}

int CUIPCallComp::GetCallStartTime(int, std::string*)
{
    return -1;
}

int CUIPCallComp::GetCallDuration(int, std::string*)
{
    return -1;
}

int CUIPCallComp::GetCurCallCount(int*)
{
    return -1;
}

int CUIPCallComp::HoldCall(int)
{
    return -1;
}

int CUIPCallComp::ResumeCall(int)
{
    return -1;
}

int CUIPCallComp::TransforCall(int, std::string)
{
    return -1;
}

int CUIPCallComp::GetCallerAndCallee(int, std::string*, std::string*)
{
    return -1;
}

int CUIPCallComp::GetCalleeName(const std::string*, std::string*)
{
    return -1;
}

int CUIPCallComp::GetDailledInfo(std::vector<CallLogInfo>*, int)
{
    return -1;
}

int CUIPCallComp::RemoveDailledInfo(std::vector<int>*)
{
    return -1;
}

int CUIPCallComp::ClearDailledInfo()
{
    return -1;
}

int CUIPCallComp::GetReceivedInfo(std::vector<CallLogInfo>*)
{
    return -1;
}

int CUIPCallComp::RemoveReceivedInfo(std::vector<int>*)
{
    return -1;
}

int CUIPCallComp::ClearReceivedInfo()
{
    return -1;
}

int CUIPCallComp::GetMissedInfo(std::vector<CallLogInfo>*)
{
    return -1;
}

int CUIPCallComp::RemoveMissedInfo(std::vector<int>*)
{
    return -1;
}

int CUIPCallComp::ClearMissedInfo()
{
    return -1;
}

int CUIPCallComp::GetMissedCallCount(int*)
{
    return -1;
}

int CUIPCallComp::SetMissedCallReaded(int)
{
    return -1;
}

int CUIPCallComp::TwiceDial(int, int)
{
    return -1;
}

int CUIPCallComp::TransforCall(int, const std::string&, const std::string&, bool)
{
    return -1;
}

int CUIPCallComp::SetVideoWindows(int, intptr_t, intptr_t, const RECT*, const RECT*)
{
    return -1;
}

int CUIPCallComp::StartVideo(int, intptr_t, intptr_t, const RECT*, const RECT*)
{
    return -1;
}

int CUIPCallComp::StopVideo(int)
{
    return -1;
}

int CUIPCallComp::AccpetVideoRequest(int, int, int, int, int)
{
    return -1;
}

int CUIPCallComp::RefuseVideoRequest(int)
{
    return -1;
}

int CUIPCallComp::ConferenceTape(const std::string&, int)
{
    return -1;
}

int CUIPCallComp::ShowVideoArea(int, const int (*)[4], const int (*)[4])
{
    return -1;
}

int CUIPCallComp::StopOtherVideoDisplay(int)
{
    return -1;
}

int CUIPCallComp::ResumeOtherVideoDisplay(int)
{
    return -1;
}

int CUIPCallComp::StopMyVideoDisplay(int)
{
    return -1;
}

int CUIPCallComp::ResumeMyVideoDisplay(int)
{
    return -1;
}

int CUIPCallComp::ChangeVideoRect(int)
{
    return -1;
}

int CUIPCallComp::TakePicture()
{
    return -1;
}

int CUIPCallComp::GetMyNickName(int, std::string&)
{
    return -1;
}

int CUIPCallComp::GetOtherNickName(int, std::string&)
{
    return -1;
}

int CUIPCallComp::QueryActiveCTDSessions(std::vector<CTDSessionInfo>*)
{
    return -1;
}

int CUIPCallComp::StartCTDCall(const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&, int*)
{
    return -1;
}

int CUIPCallComp::HangupCTDCall(int)
{
    return -1;
}

int CUIPCallComp::GetCTDStartTime(int, std::string&, std::string&)
{
    return -1;
}

int CUIPCallComp::GetCTDDuration(int, std::string&, std::string&)
{
    return -1;
}

int CUIPCallComp::GetCTDCallerAndCallee(int, std::string&, std::string&)
{
    return -1;
}

int CUIPCallComp::GetLoadSpeakerVolume(int, int*)
{
    return -1;
}

int CUIPCallComp::SetLoadSpeakerVolume(int, int)
{
    return -1;
}

int CUIPCallComp::GetMicrophoneVolume(int, int*)
{
    return -1;
}

int CUIPCallComp::SetMicrophoneVolume(int, int)
{
    return -1;
}

int CUIPCallComp::IsMyVideoShowMainSide(int)
{
    return -1;
}

int CUIPCallComp::AddNewCallToConference(int, int)
{
    return -1;
}

int CUIPCallComp::TransCallBetweenPhoneAndClient()
{
    return -1;
}

int CUIPCallComp::TransCallToOther(int, const std::string&)
{
    return -1;
}

int CUIPCallComp::DisposeAudioSend(int, bool)
{
    return -1;
}

int CUIPCallComp::IsInActiveCall()
{
    return -1;
}

int CUIPCallComp::IsNumberMyself(const std::string*, bool*)
{
    return -1;
}

int CUIPCallComp::SetUSBPhoneNumber(const std::string&)
{
    return -1;
}

int CUIPCallComp::GetDisplayNameByNumber(std::string, std::string&)
{
    return -1;
}

int CUIPCallComp::SetUSBPhoneCalleeName(const std::string&)
{
    return -1;
}
