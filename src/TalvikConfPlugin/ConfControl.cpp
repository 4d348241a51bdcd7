// Conferences created and joined, the answer to an invitation, recording
// started, and what the conference window and the call logic ask of the
// current conference. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRequests.h"

namespace {

// A conference's type from CreateConf's argument: 0 audio, any other
// video. A join always asks for a video conference's.
ZOPH_CTC_CONF_TYPE ConfTypeOf(int type)
{
    return type != 0 ? ZOPH_CTC_CONF_TYPE_VIDEO : ZOPH_CTC_CONF_TYPE_COMMON;
}

}  // namespace

int CUIPConfComp::CreateConf(CMarkupSTL* confInfo, int type)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::CreateConf";
    return Guarded(origin, [&] {
        if (!ReadAccount(origin, m_strAccount, m_strPassword) || !m_spCTCModule)
            return -1;
        // The module works with the password of now.
        m_spCTCModule->GetParams()->PutValue(L"AccountPassword", m_strPassword.c_str());
        m_spCTCModule->UpdateParams();
        conflogic::CreateRequest request;
        if (confInfo == nullptr || !conflogic::ReadCreateRequest(*confInfo, request))
            return -1;
        if (!DeleteSessions(origin))
            return -1;
        // Without a size of the reply's the conference has no limit of its
        // own.
        int capacity = 0;
        if (GetConfCapacity(&capacity) == -1) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "GetConfCapacity failed");
            capacity = 0;
        }
        m_spSess = m_spCTCModule->CreateSession(request.subject.c_str(), request.password.c_str(), capacity,
                                                ConfTypeOf(type));
        if (!m_spSess)
            return -1;
        const std::string& chairman = request.chairman.empty() ? m_strAccount : request.chairman;
        if (m_spSess->SetChairman(chairman.c_str(), L"") == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "SetChairman Com Method failed");
            return -1;
        }
        if (m_spSess->StartConf(L"", VARIANT_FALSE) == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "StartConf Com Method failed");
            return -1;
        }
        // A number the engine refuses does not keep the others out.
        for (const std::string& number : request.members) {
            if (!m_spSess->AddMember(number.c_str(), L"", L"", VARIANT_TRUE))
                CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "AddMember Com Method failed");
        }
        return 0;
    });
}

int CUIPConfComp::JoinConf(CMarkupSTL* confInfo)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::JoinConf";
    return Guarded(origin, [&] {
        conflogic::JoinRequest request;
        if (confInfo == nullptr || !conflogic::ReadJoinRequest(*confInfo, request) || !m_spCTCModule)
            return -1;
        if (!DeleteSessions(origin))
            return -1;
        m_spSess = m_spCTCModule->JoinSession(request.confId.c_str(), request.password.c_str(),
                                              ZOPH_CTC_CONF_TYPE_VIDEO);
        if (!m_spSess)
            return -1;
        if (m_spSess->JoinConf() == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "JoinConf Com Method failed");
            return -1;
        }
        return 0;
    });
}

bool CUIPConfComp::DeleteSessions(const char* origin)
{
    IZophSessionListPtr sessions = m_spCTCModule->GetSessions();
    if (!sessions)
        return false;
    const LONG count = sessions->GetCount();
    for (LONG index = 0; index < count; ++index) {
        // An item that is no conference cannot be ended: nothing is made
        // beside it.
        IZophCTCSessionPtr session = sessions->GetItem(index);
        if (!session || session->Delete() == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "Delete Com Session failed");
            return false;
        }
    }
    return true;
}

int CUIPConfComp::InviteResponse(int agree)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::InviteResponse";
    return Guarded(origin, [&] {
        // The invited conference is the current one.
        if (!m_spSess)
            return 0;
        if (m_spSess->IsAgreeJoin(static_cast<VARIANT_BOOL>(agree)) == S_FALSE) {
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "IsAgreeJoin Com Method failed");
            return -1;
        }
        return 0;
    });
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

int CUIPConfComp::StartConfTape(std::string* recordName, int record)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::StartConfTape";
    return Guarded(origin, [&] {
        if (!m_spSess)
            return -1;
        const int id = static_cast<int>(m_spSess->GetID());
        m_mapConfTapeName[id] = recordName != nullptr ? *recordName : std::string();
        m_mapConfIsRecord[id] = record;
        if (record == 0)
            return 0;
        if (m_spSess->StartRecord() == S_FALSE) {
            // A recording that never started is not reported as one.
            CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "StartRecord com method failed");
            m_mapConfIsRecord[id] = 0;
            return -1;
        }
        return 0;
    });
}
