// The operations of IUIPCall that place, answer and end calls and record
// them: each answers -1, doing nothing, until the call logic carries it
// out. Partner of UIPCallComp.cpp.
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

int CUIPCallComp::TwiceDial(int, int)
{
    return -1;
}

int CUIPCallComp::TransforCall(int, const std::string&, const std::string&, bool)
{
    return -1;
}

int CUIPCallComp::ConferenceTape(const std::string&, int)
{
    return -1;
}

int CUIPCallComp::AddNewCallToConference(int, int)
{
    return -1;
}

int CUIPCallComp::TransCallToOther(int, const std::string&)
{
    return -1;
}

