// The running conference: members' speak rights, members removed or kicked
// out, members invited, the conference ended and its recording stopped.
// Its end is known from the engine's OnTerminate alone (ConfEvents.cpp).
// Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

IZophCTCMemberPtr CUIPConfComp::FindMember(const std::string& number)
{
    if (!m_spSess)
        return nullptr;
    IZophCTCMembersPtr members = m_spSess->GetMembers();
    if (!members)
        return nullptr;
    return members->Find(_variant_t(number.c_str()));
}

int CUIPConfComp::ModifySpeakRight(const std::string& number, int allow)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::ModifySpeakRight", [&] {
        IZophCTCMemberPtr member = FindMember(number);
        if (!member)
            return -1;
        member->PutCanSpeak(allow == 1 ? VARIANT_TRUE : VARIANT_FALSE);
        return 0;
    });
}

int CUIPConfComp::GetMemSpeakRight(const std::string& number, int* speakRight)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::GetMemSpeakRight", [&] {
        IZophCTCMemberPtr member = FindMember(number);
        if (!member || speakRight == nullptr)
            return -1;
        *speakRight = member->GetCanSpeak() == VARIANT_TRUE ? 1 : 0;
        return 0;
    });
}

int CUIPConfComp::KickOut(std::vector<std::string>* numbers)
{
    TALVIK_FUNC_TRACE();
    return Guarded("CUIPConfComp::KickOut", [&] {
        if (m_nConfProgress == 0)
            return 0;
        if (!m_spSess || numbers == nullptr)
            return -1;
        IZophCTCMembersPtr members = m_spSess->GetMembers();
        if (!members)
            return -1;
        for (const std::string& number : *numbers) {
            IZophCTCMemberPtr member = members->Find(_variant_t(number.c_str()));
            // A number not in the conference is the engine's failure: the
            // numbers after it stay.
            if (!member)
                _com_issue_error(E_POINTER);
            // Before the chairman is in, a member is only taken off the
            // list; after, the server puts it out.
            if (m_nConfProgress == 1)
                member->Delete();
            else if (m_nConfProgress == 2 || m_nConfProgress == 3)
                member->KickOut();
        }
        return 0;
    });
}

int CUIPConfComp::InviteMembertoConf(std::vector<ConfMemberInfo>* members)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::InviteMembertoConf";
    return Guarded(origin, [&] {
        if (!m_spSess) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "m_spSess is NULL");
            return -1;
        }
        if (members == nullptr)
            return -1;
        // A number the engine refuses is no failure.
        for (const ConfMemberInfo& member : *members)
            m_spSess->AddMember(member.strNumber.c_str(), L"", member.strPassword.c_str(), VARIANT_TRUE);
        return 0;
    });
}

int CUIPConfComp::TerminateConf(int* confId)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::TerminateConf";
    return Guarded(origin, [&] {
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "m_spSess->GetID()");
        if (!m_spSess || !m_spCTCModule)
            return 0;
        // Another conference than the caller's: it goes on.
        if (confId == nullptr || m_spSess->GetID() != *confId)
            return 0;
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "m_spSess->Terminate()");
        if (m_spSess->Terminate() == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Terminate com method failed");
            return -1;
        }
        return 0;
    });
}

int CUIPConfComp::StopConfTape()
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::StopConfTape";
    return Guarded(origin, [&] {
        if (!m_spSess)
            return -1;
        // The record flags stay as StartConfTape left them.
        if (m_spSess->StopRecord() == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "StopRecord com method failed");
            return -1;
        }
        return 0;
    });
}

int CUIPConfComp::GetBGMusicList()
{
    TALVIK_FUNC_TRACE();
    // The server-command object the question would go through is never
    // made.
    return -1;
}
