// The conference module's events: the progress and the current conference
// kept in step with them, and each turned into a conference event for the
// create-and-run page, its payload built for the call in the ANSI code
// page and gone when the page returns. Sessions and members are taken by
// their interfaces; an argument without one counts as absent. An engine
// read that fails ends its handler there. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

#include "conf_logic/ConfRules.h"

#include "talvik/public/PublicFunction.h"

#include <string>

namespace {

// The record store takes an ended conference in within this long.
constexpr LONG kUpdateTimeoutMs = 1500;

// The error code the page is told of; it has a text of its own there.
constexpr LONG kErrorForThePage = -43;

// An event's argument as a session or member; empty for none or for an
// object that is neither.
template <class Ptr>
Ptr Taken(IDispatch* object)
{
    // The conversion asks the object for the interface. Handlers call this before they enter
    // Guarded, or with no Guarded at all as OnError does, so a throw must end here as an empty
    // pointer and not travel out to the engine.
    try {
        return Ptr(object);
    } catch (...) {
        return Ptr();
    }
}

// An argument the handler cannot go on without: its absence ends the
// handler as the engine's failure would.
template <class Ptr>
const Ptr& Required(const Ptr& object)
{
    // Raises the kind of error a failed engine read raises, so both leave a handler by the same
    // way. The reference handed back is the argument itself, which lets the check stand in front
    // of a call, as in Required(left)->Getnumber(); for a temporary it holds only to the end of
    // that expression.
    if (!object)
        _com_issue_error(E_POINTER);
    return object;
}

// An engine text in the ANSI code page.
std::string Ansi(const _bstr_t& text)
{
    // A _bstr_t without a string converts to a null pointer, from which no std::string may be
    // built; it becomes the empty text.
    const wchar_t* wide = text;
    return wide != nullptr ? CPublicFunction::WideToMultiByte(wide, 0) : std::string();
}

}  // namespace

// Hands one event to the page and waits for its answer, which is why handlers may pass the
// addresses of their own locals. Failure is only traced, under the handler's name, and never
// reported back, so a handler's later steps run whether or not the page took the event.
void CUIPConfComp::SendToPage(const char* handler, int code, intptr_t wParam, intptr_t lParam)
{
    if (m_pUICCreateConf == nullptr)
        return;
    int result = -1;
    try {
        result = m_pUICCreateConf->OnEventHandle(code, wParam, lParam);
    } catch (...) {
        // A throw from the page counts as its failure answer, -1. Let through, it would cut short
        // what handlers do after sending, such as moving the progress or updating the record
        // store.
        result = -1;
    }
    if (result == -1)
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, (std::string(handler) + " ").c_str(), "OnEventHandle failed");
}

// For a conference that is not video the page gets two events in order, the result and then the
// bare "done". A video one returns before either is sent and before the progress moves;
// OnVideoCreateSuccess does both for it.
HRESULT CUIPConfComp::OnCreateSuccess(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnCreateSuccess";
    const IZophCTCSessionPtr created = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (created && m_pUICCreateConf != nullptr) {
            ConfCreateResult result;
            result.strSessionId = Ansi(created->GetSessionId());
            result.strSubject = Ansi(created->GetSubject());
            result.strPassword = Ansi(created->GetPassword());
            // A video conference's creation is told by OnVideoCreateSuccess.
            if (created->GetConfType() == ZOPH_CTC_CONF_TYPE_VIDEO)
                return 0;
            SendToPage(origin, CONF_EVT_CREATE_SUCCESS, reinterpret_cast<intptr_t>(&result), 0);
            SendToPage(origin, CONF_EVT_CREATE_DONE, 0, 0);
        }
        // Reached also without a session or a page, but not when a read above has failed. The
        // progress runs 0 for no conference, 1 created, 2 chairman joined, 3 updated; IsExistConf
        // takes 1 to 3 as a running conference.
        m_nConfProgress = 1;
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoCreateSuccess(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnVideoCreateSuccess";
    // Set ahead of the reads, so the progress is 1 even when the session is absent or its id
    // cannot be read.
    m_nConfProgress = 1;
    const IZophCTCSessionPtr created = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (!created || m_pUICCreateConf == nullptr)
            return 0;
        // Only the session id is filled in for a video conference, and no CONF_EVT_CREATE_DONE
        // follows.
        ConfCreateResult result;
        result.strSessionId = Ansi(created->GetSessionId());
        SendToPage(origin, CONF_EVT_CREATE_SUCCESS, reinterpret_cast<intptr_t>(&result), 0);
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnChairmanJoin(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnChairmanJoin";
    const IZophCTCSessionPtr joined = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (!joined || m_pUICCreateConf == nullptr)
            return 0;
        const std::string chairman = Ansi(joined->GetChairman());
        SendToPage(origin, CONF_EVT_CHAIRMAN_JOIN, reinterpret_cast<intptr_t>(&chairman), 0);
        // Moves only once the page has been called; without a session or page, or when the
        // chairman cannot be read, the progress stays. The value is set and not merely raised: a
        // join that comes after OnSessionUpdate takes 3 back to 2, which IsExistConf treats alike.
        m_nConfProgress = 2;
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnMemberJoin(IDispatch* session, IDispatch* member)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnMemberJoin";
    const IZophCTCSessionPtr conference = Taken<IZophCTCSessionPtr>(session);
    const IZophCTCMemberPtr joined = Taken<IZophCTCMemberPtr>(member);
    Guarded(origin, [&] {
        // The session is needed as well as the member, since only its chairman's number tells
        // whether this joining is to be left out.
        if (!conference || !joined)
            return 0;
        // Kept in the engine's own form for the comparison with the chairman and converted to ANSI
        // only once it is to be sent.
        const _bstr_t number = joined->Getnumber();
        // The chairman's joining is OnChairmanJoin's.
        if (number == conference->GetChairman() || m_pUICCreateConf == nullptr)
            return 0;
        const std::string text = Ansi(number);
        SendToPage(origin, CONF_EVT_MEMBER_JOIN, reinterpret_cast<intptr_t>(&text), 0);
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnMemberLeave(IDispatch* /*session*/, IDispatch* member)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnMemberLeave";
    const IZophCTCMemberPtr left = Taken<IZophCTCMemberPtr>(member);
    Guarded(origin, [&] {
        // An absent member ends the handler as an error here, where OnMemberJoin returns quietly.
        // The session is not looked at, so the chairman's leaving is sent like that of other
        // members.
        const std::string number = Ansi(Required(left)->Getnumber());
        SendToPage(origin, CONF_EVT_MEMBER_LEAVE, reinterpret_cast<intptr_t>(&number), 0);
        return 0;
    });
    return S_OK;
}

// The page gets the member's number in wParam and the new state in lParam. The session matters for
// one state alone, no answer; the other states are passed on even when it is absent.
HRESULT CUIPConfComp::OnMemberStateChange(IDispatch* session, IDispatch* member)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnMemberStateChange";
    const IZophCTCSessionPtr conference = Taken<IZophCTCSessionPtr>(session);
    const IZophCTCMemberPtr changed = Taken<IZophCTCMemberPtr>(member);
    Guarded(origin, [&] {
        if (!changed)
            return 0;
        const ZOPH_CTC_MEMBER_STATE state = changed->GetState();
        const _bstr_t number = changed->Getnumber();
        const std::string text = Ansi(number);
        if (state == ZOPH_CTC_MEMBER_STATE_NO_ANSWER) {
            // The chairman not answering is told apart, and only so.
            if (Required(conference)->GetChairman() == number) {
                SendToPage(origin, CONF_EVT_CHAIRMAN_NO_ANSWER, reinterpret_cast<intptr_t>(&text), state);
                return 0;
            }
        }
        SendToPage(origin, CONF_EVT_MEMBER_STATE, reinterpret_cast<intptr_t>(&text), state);
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnSessionStateChange(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnSessionStateChange";
    const IZophCTCSessionPtr changed = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (!changed)
            return 0;
        const LONG id = changed->GetID();
        const ZOPH_CTC_STATE state = changed->GetState();
        // Both values travel as plain numbers, not as addresses. Neither the progress nor the
        // current conference changes with a state event; OnSessionUpdate and OnTerminate see to
        // those.
        SendToPage(origin, CONF_EVT_SESSION_STATE, id, state);
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnSessionUpdate(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnSessionUpdate";
    // The progress and the current conference are set before the state is looked at, so they
    // change even for a session that is not in a meeting, of which the page hears nothing.
    m_nConfProgress = 3;
    // Replaces the conference held so far, and an absent session leaves none held. OnTerminate
    // compares an ended conference with this one, and FindinCurConfSession searches it.
    m_spSess = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (!m_spSess || m_spSess->GetState() != ZOPH_CTC_STATE_MEETING)
            return 0;
        ConfSessionInfo info;
        info.nState = ZOPH_CTC_STATE_MEETING;
        info.nID = m_spSess->GetID();
        info.strChairman = Ansi(m_spSess->GetChairman());
        info.strSessionId = Ansi(m_spSess->GetSessionId());
        info.strPassword = Ansi(m_spSess->GetPassword());
        info.strBgSound = Ansi(m_spSess->GetBgSound());
        info.strSubject = Ansi(m_spSess->GetSubject());
        IZophCTCMembersPtr members = m_spSess->GetMembers();
        const LONG count = Required(members)->GetCount();
        // One missing or unreadable member raises and ends the handler, so the page gets the whole
        // member list or no update, never a part of it.
        for (LONG index = 0; index < count; ++index)
            info.vecMembers.push_back(ReadMember(Required(members->GetItem(index))));
        if (m_pUICCreateConf == nullptr)
            return 0;
        // The type's read is not checked: COMMON when it fails.
        ZOPH_CTC_CONF_TYPE type = ZOPH_CTC_CONF_TYPE_COMMON;
        m_spSess->get_ConfType(&type);
        SendToPage(origin, CONF_EVT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&info), type);
        return 0;
    });
    return S_OK;
}

// Called inside OnSessionUpdate's Guarded and relies on it: a failed read here passes through and
// gives up the whole update. The member must not be null, which the caller has checked.
ConfMemberInfo CUIPConfComp::ReadMember(IZophCTCMember* member)
{
    ConfMemberInfo info;
    info.nState = member->GetState();
    info.nID = member->GetID();
    info.strNumber = Ansi(member->Getnumber());
    info.strName = Ansi(member->GetName());
    // Without the engine's name the address book's, or none.
    if (info.strName.empty())
        GetDisplayNameByNumber(info.strNumber, info.strName);
    // VARIANT_TRUE is -1, so the engine's flags are turned into plain 1 and 0 for the page.
    info.bIsChairman = member->GetIsChairman() == VARIANT_TRUE ? 1 : 0;
    info.bCanSpeak = member->GetCanSpeak() == VARIANT_TRUE ? 1 : 0;
    return info;
}

// Sorts an end by the conference it belongs to. With 7 current and not video, an end of 5 deletes
// 5 and updates the record store, while 7, the progress and the page are left as they are. An end
// of 7, or any end while none is current, resets the progress, deletes the session and tells the
// page.
HRESULT CUIPConfComp::OnTerminate(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnTerminate";
    IZophCTCSessionPtr ended = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (m_spSess) {
            // While a conference is current an absent session raises here and nothing is reset.
            // With none current it passes this block, sets the progress to 0 and ends.
            const bool same = Required(ended)->GetID() == m_spSess->GetID();
            const bool bothVideo = m_spSess->GetConfType() == ZOPH_CTC_CONF_TYPE_VIDEO &&
                                   ended->GetConfType() == ZOPH_CTC_CONF_TYPE_VIDEO;
            if (!same) {
                // Another video conference's end leaves the current video
                // conference alone.
                if (bothVideo)
                    return 0;
                // A conference a new one replaced, whose end the engine
                // reports after the replacement: the new one stays current.
                ended->Delete();
                ended = nullptr;
                if (m_spConfLog)
                    m_spConfLog->Update(kUpdateTimeoutMs, 0);
                return 0;
            }
            if (bothVideo) {
                // The page is given the digits the session id starts with as a number: "1024-a" is
                // sent as 1024. This goes out ahead of the deletion, and CONF_EVT_TERMINATE still
                // follows for the same conference.
                const LONG number = conflogic::LeadingDecimal(Ansi(m_spSess->GetSessionId()));
                SendToPage("CUIPConfComp::OnVideoCancel", CONF_EVT_VIDEO_CANCEL, number, 0);
            }
        }
        m_nConfProgress = 0;
        if (!ended)
            return 0;
        // Read before Delete, because the page is told the id only after the session is deleted
        // and both references to it are dropped.
        const LONG id = ended->GetID();
        ended->Delete();
        ended = nullptr;
        // Cleared before the page is told, so a page that asks back during the event, through
        // FindinCurConfSession for one, finds no current conference.
        m_spSess = nullptr;
        // Without a page the handler ends here, ahead of the record store's update as well.
        if (m_pUICCreateConf == nullptr)
            return 0;
        SendToPage(origin, CONF_EVT_TERMINATE, id, 0);
        // The record store takes the ended conference in.
        if (m_spConfLog)
            m_spConfLog->Update(kUpdateTimeoutMs, 0);
        return 0;
    });
    return S_OK;
}

// Runs without Guarded: Taken and SendToPage keep exceptions to themselves. The session is looked
// at last and only for the trace, so its absence does not hold the event back. Neither the
// progress nor the current conference changes.
HRESULT CUIPConfComp::OnError(IDispatch* session, LONG errorCode)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnError";
    const std::string code = std::to_string(errorCode);
    CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, code.c_str());
    // The page receives the code as decimal text, "-43", by address; other codes are traced and go
    // no further.
    if (errorCode == kErrorForThePage)
        SendToPage(origin, CONF_EVT_ERROR, reinterpret_cast<intptr_t>(&code), 0);
    if (!Taken<IZophCTCSessionPtr>(session))
        CONF_TRACE_AS(TRACE_LEVEL_ERRO, origin, "NULL == session");
    return S_OK;
}

// Treated as a general engine error, so its trace line bears OnError's name and the page hears of
// it only for the one code passed on there.
HRESULT CUIPConfComp::OnVideoCreateFail(IDispatch* session, LONG errorCode)
{
    TALVIK_FUNC_TRACE();
    return OnError(session, errorCode);
}

HRESULT CUIPConfComp::OnVideoInvite(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnVideoInvite";
    const IZophCTCSessionPtr invited = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        // Raises when the engine module is missing, which ends the handler before the current
        // conference is replaced.
        if (InVideoMeeting()) {
            // A second video conference is declined at once: the page is not asked, and the
            // conference now held stays current.
            Required(invited)->IsAgreeJoin(VARIANT_FALSE);
            return 0;
        }
        // The invitation becomes the current conference before the user has answered it, and also
        // when there is no page to show it. An absent session leaves none current.
        m_spSess = invited;
        if (!m_spSess || m_pUICCreateConf == nullptr)
            return 0;
        const std::string subject = Ansi(m_spSess->GetSubject());
        const std::string chairman = Ansi(m_spSess->GetChairman());
        std::string name;
        // A chairman with a known name shows as "Reception(8001)", one without as "8001".
        const std::string chairmanText =
            GetDisplayNameByNumber(chairman, name) == 0 ? conflogic::Parenthesized(name, chairman) : chairman;
        const std::string sessionId = Ansi(m_spSess->GetSessionId());
        // Likewise "Budget(1024)" for a conference with a subject and "1024" for one without.
        const std::string title = subject.empty() ? sessionId : conflogic::Parenthesized(subject, sessionId);
        SendToPage(origin, CONF_EVT_VIDEO_INVITE, reinterpret_cast<intptr_t>(&chairmanText),
                   reinterpret_cast<intptr_t>(&title));
        return 0;
    });
    return S_OK;
}

// Asks the engine's own session list and not m_spSess, so a video meeting counts even when it is
// not the current conference. It raises when the module or the list is missing, and so must be
// called inside Guarded.
bool CUIPConfComp::InVideoMeeting()
{
    IZophSessionListPtr sessions = Required(m_spCTCModule)->GetSessions();
    const LONG count = Required(sessions)->GetCount();
    for (LONG index = 0; index < count; ++index) {
        // Taken and not Required: an entry that is no session is passed over, and the search goes
        // on.
        const IZophCTCSessionPtr held = Taken<IZophCTCSessionPtr>(sessions->GetItem(index));
        if (held && held->GetState() == ZOPH_CTC_STATE_MEETING && held->GetConfType() == ZOPH_CTC_CONF_TYPE_VIDEO)
            return true;
    }
    return false;
}

// Only traced; the page is not told and the progress stays.
HRESULT CUIPConfComp::OnVideoJoinSuccess(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoJoinFail(IDispatch* session, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    const char* origin = "CUIPConfComp::OnVideoJoinFail";
    const IZophCTCSessionPtr failed = Taken<IZophCTCSessionPtr>(session);
    Guarded(origin, [&] {
        if (!failed || m_pUICCreateConf == nullptr)
            return 0;
        const std::string sessionId = Ansi(failed->GetSessionId());
        // The session id is in lParam here, and wParam holds a fixed -1, not the engine's error
        // code.
        SendToPage(origin, CONF_EVT_VIDEO_JOIN_FAIL, -1, reinterpret_cast<intptr_t>(&sessionId));
        return 0;
    });
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoLeaveResult(IDispatch* /*session*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}
