// Conferences created, joined and run: what the conference window asks of
// the current conference. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

int CUIPConfComp::CreateConf(CMarkupSTL* /*confInfo*/, int /*type*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::JoinConf(CMarkupSTL* /*confInfo*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::InviteResponse(int /*agree*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::ModifySpeakRight(const std::string& /*number*/, int /*allow*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::GetMemSpeakRight(const std::string& /*number*/, int* /*speakRight*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::KickOut(std::vector<std::string>* /*numbers*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::InviteMembertoConf(std::vector<ConfMemberInfo>* /*members*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::TerminateConf(int* /*confId*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::GetConfID(int* confId)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetConfID", [&] {
        if (!m_spSess || confId == nullptr)
            return -1;
        *confId = static_cast<int>(m_spSess->GetID());
        return 0;
    });
}

int CUIPConfComp::StartConfTape(std::string* /*recordName*/, int /*record*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::StopConfTape()
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPConfComp::GetConfState(int* state)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetConfState", [&] {
        if (state == nullptr)
            return -1;
        *state = m_spSess ? static_cast<int>(m_spSess->GetState()) : 0;
        return 0;
    });
}

int CUIPConfComp::GetBGMusicList()
{
    TALVIK_FUNC_TRACE();
    // The server-command object is never made.
    return -1;
}
