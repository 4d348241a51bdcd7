// The video of a call over the plug-in's one video channel: what each
// negotiation does to it, the negotiated parameters and the pictures'
// windows and areas handed to the channel, video added and removed during
// a call, the two pictures shown, hidden and swapped, and the engine's
// video events told to the call window. Partner of UIPCallComp.cpp (the
// channel is made in CallMedia.cpp).
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/MediaRules.h"

#include <utility>

using calllogic::ErrorDescription;

namespace {

// A session's "videoState" when its video could not be set up.
constexpr LONG kVideoNotSetUp = 2;

// The values of nVideoState set in this file. RunVideoPlan also takes over whatever state the plan
// gives.
constexpr int kNoVideo = 0;
constexpr int kVideo = 1;

// The channel takes a position and a size, while the records keep RECT edges, so AreaOf has to
// come in between. Local goes first, as in the records, where number 1 is the user's own picture.
void PutAreas(IZophVideo* video, const RECT& local, const RECT& remote)
{
    const calllogic::VideoArea ownArea = calllogic::AreaOf(local);
    const calllogic::VideoArea otherArea = calllogic::AreaOf(remote);
    video->LocalArea(ownArea.x, ownArea.y, ownArea.width, ownArea.height);
    video->RemoteArea(otherArea.x, otherArea.y, otherArea.width, otherArea.height);
}

}  // namespace

// Number 1 is the local picture and number 2 the remote one, until ChangeVideoRect swaps them. The
// areas are kept by value, so the caller's RECTs need not outlive the call, and null is accepted
// for either.
void CUIPCallComp::StoreVideoWindows(SessionBasicInfo& record, intptr_t videoWnd1, intptr_t videoWnd2,
                                     const RECT* area1, const RECT* area2)
{
    record.nVideoWnd1 = videoWnd1;
    record.nVideoWnd2 = videoWnd2;
    record.rcVideo1 = calllogic::RectOrZero(area1);
    record.rcVideo2 = calllogic::RectOrZero(area2);
}

// Fills the channel from two sources: windows and areas from the record, addresses, ports and
// codec from the negotiated data. A missing channel is raised as E_POINTER, so it takes the same
// path to the trace and to false as a value that cannot be converted.
bool CUIPCallComp::SetVideoParams(IZophVideo* video, SessionBasicInfo& record, const IZophDataSetPtr& negotiated)
{
    try {
        if (video == nullptr)
            _com_issue_error(E_POINTER);
        video->PutLocalWindow(record.nVideoWnd1);
        video->PutRemoteWindow(record.nVideoWnd2);
        PutAreas(video, record.rcVideo1, record.rcVideo2);
        video->PutLocalAddr(static_cast<_bstr_t>(negotiated->GetValue(L"LocalAddr")));
        video->PutLocalPort(static_cast<long>(negotiated->GetValue(L"VideoPort")));
        video->PutRemoteAddr(static_cast<_bstr_t>(negotiated->GetValue(L"RemoteVideoAddr")));
        video->PutRemotePort(static_cast<long>(negotiated->GetValue(L"RemoteVideoPort")));
        // One codec is negotiated, and the channel's A and B both get it.
        const _bstr_t codec = static_cast<_bstr_t>(negotiated->GetValue(L"VideoCodec"));
        video->PutCodecA(codec);
        video->PutCodecB(codec);
        // Each negotiation turns the remote picture on again, so StopOtherVideoDisplay does not
        // last beyond the next one. The local picture's switch is left as it was.
        video->PutShowRemote(VARIANT_TRUE);
        return true;
    } catch (const _com_error& error) {
        // The steps before the failure have taken effect.
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return false;
    }
}

// The session's parameters are applied even when setting up the channel failed; the failure is
// noted in the record and in the session's "videoState". Nothing is caught here: an error raised
// by the session or the channel passes through RunVideoPlan to its caller.
void CUIPCallComp::ApplyVideo(SessionBasicInfo& record, const IZophCallSessionPtr& session,
                              const IZophDataSetPtr& negotiated)
{
    record.bVideoParamsOk = SetVideoParams(m_spVideo, record, negotiated);
    if (!record.bVideoParamsOk)
        session->GetParams()->PutValue(L"videoState", _variant_t(kVideoNotSetUp, VT_I4));
    m_spVideo->ApplySessionParams(record.lSessionID, negotiated->ToXml(L"root"));
}

// VideoPlanFor decides from the call type and the record's present video state; this method only
// carries out the actions, in the order the plan gives them.
void CUIPCallComp::RunVideoPlan(long callType, SessionBasicInfo& record, const IZophCallSessionPtr& session,
                                const IZophDataSetPtr& negotiated)
{
    const calllogic::VideoPlan plan = calllogic::VideoPlanFor(callType, record.nVideoState);
    const LONG id = record.lSessionID;
    for (const calllogic::VideoAction action : plan.actions) {
        switch (action) {
        case calllogic::VideoAction::SendRemoved:
            // The last value is 1 here and 0 in OnRemoveVideo, which lets the receiver tell a
            // removal found by negotiation from one the engine reported.
            SendUICMessage(CALL_EVT_VIDEO_REMOVED, id, 1);
            break;
        case calllogic::VideoAction::SendAdded:
            SendUICMessage(CALL_EVT_VIDEO_ADDED, id, 0);
            break;
        case calllogic::VideoAction::Apply:
            ApplyVideo(record, session, negotiated);
            break;
        case calllogic::VideoAction::Release:
            // The same call as in StopVideo: a session is released by applying empty parameters
            // for its id.
            m_spVideo->ApplySessionParams(id, L"");
            break;
        case calllogic::VideoAction::TraceMismatch:
            CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCall::OnMediaChange", "来电类型与媒体协商类型不一致.");
            break;
        }
    }
    // Written after the actions have run, so an error raised by one of them leaves the old state
    // standing.
    record.nVideoState = plan.videoState;
}

// Marks the record as having video before any is negotiated, and RunVideoPlan takes that state
// into account. The result is 0 even when the session has no record and nothing was kept.
int CUIPCallComp::SetVideoWindows(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                                  const RECT* area2)
{
    TALVIK_FUNC_TRACE();
    // Kept for the negotiation to come; nothing goes to the channel yet.
    if (SessionBasicInfo* record = RecordOf(sessionId)) {
        StoreVideoWindows(*record, videoWnd1, videoWnd2, area1, area2);
        record->nVideoState = kVideo;
    }
    return 0;
}

// Asks for video in a running call. The result -2 means that the call is in the wrong state, -1
// that there is no module or active session or that an error was raised.
int CUIPCallComp::StartVideo(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                             const RECT* area2)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCallModule)
        return -1;
    try {
        IZophCallSessionPtr session = FindSession(&IZophCallModule::GetActiveSessions, sessionId);
        if (!session)
            return -1;
        // Refuses every state but talking, so a held call gets -2 as well, not only one whose
        // video is being changed.
        if (session->GetState() != ZOPH_CALL_STATE_TALKING) {
            CALL_TRACE(TRACE_LEVEL_ERRO, "当前正处于请求视频或者删除视频中，不能再对其请求视频操作!");
            return -2;
        }
        // Without a record there is nothing to show the video in.
        if (SessionBasicInfo* record = RecordOf(sessionId)) {
            // Windows, areas and state are in the record before the request goes out, because the
            // negotiation that follows reads them from there in SetVideoParams.
            StoreVideoWindows(*record, videoWnd1, videoWnd2, area1, area2);
            record->nVideoState = kVideo;
            session->ApplyVideo();
        }
        return 0;
    } catch (...) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "exception occour!");
        return -1;
    }
}

// Searches all call sessions, where StartVideo looks only among the active ones. The results -1
// and -2 mean the same as there.
int CUIPCallComp::StopVideo(int sessionId)
{
    TALVIK_FUNC_TRACE();
    if (!m_spVideo)
        return -1;
    try {
        IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
        if (!sessions)
            return -1;
        IZophCallSessionPtr session = sessions->Find(_variant_t(static_cast<LONG>(sessionId)));
        if (!session)
            return -1;
        if (session->GetState() != ZOPH_CALL_STATE_TALKING) {
            CALL_TRACE(TRACE_LEVEL_ERRO, "当前正处于请求视频或者删除视频中，不能再对其删除视频操作!");
            return -2;
        }
        SessionBasicInfo* record = RecordOf(sessionId);
        // Only a record marked kVideo has something to remove, so a second call does nothing and
        // still returns 0.
        if (record != nullptr && record->nVideoState == kVideo) {
            // The record is cleared last. If removing the video or releasing the channel raises an
            // error, windows and state are still there and the call can be repeated.
            session->RemoveVideo();
            m_spVideo->ApplySessionParams(sessionId, L"");
            StoreVideoWindows(*record, 0, 0, nullptr, nullptr);
            record->nVideoState = kNoVideo;
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

int CUIPCallComp::AccpetVideoRequest(int, int, int, int, int)
{
    TALVIK_FUNC_TRACE();
    return 0;
}

int CUIPCallComp::RefuseVideoRequest(int)
{
    TALVIK_FUNC_TRACE();
    return 0;
}

int CUIPCallComp::TakePicture()
{
    TALVIK_FUNC_TRACE();
    return 0;
}

// The four numbers go to the channel as x, y, width and height, unlike the RECT edges the other
// methods take. They are not kept in a record, so the next negotiation or ChangeVideoRect puts the
// record's areas back.
int CUIPCallComp::ShowVideoArea(int /*reserved*/, const int (*area1)[4], const int (*area2)[4])
{
    TALVIK_FUNC_TRACE();
    if (!m_spVideo)
        return -1;
    // The values go as they came; a missing area is all zero.
    static constexpr int kNone[4] = {};
    const int(&local)[4] = area1 != nullptr ? *area1 : kNone;
    const int(&remote)[4] = area2 != nullptr ? *area2 : kNone;
    try {
        m_spVideo->LocalArea(local[0], local[1], local[2], local[3]);
        m_spVideo->RemoteArea(remote[0], remote[1], remote[2], remote[3]);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Shows or hides one of the two pictures. The plug-in has a single channel, so the session id only
// decides whether the switch is allowed: without a record marked kVideo nothing changes and the
// result is still 0. The choice is not stored in the record.
int CUIPCallComp::SwitchVideoDisplay(int sessionId, bool remote, bool show)
{
    if (!m_spVideo)
        return -1;
    try {
        SessionBasicInfo* record = RecordOf(sessionId);
        if (record != nullptr && record->nVideoState == kVideo) {
            const VARIANT_BOOL value = show ? VARIANT_TRUE : VARIANT_FALSE;
            if (remote)
                m_spVideo->PutShowRemote(value);
            else
                m_spVideo->PutShowLocal(value);
            // The switch is set first, so that the refresh already draws with the new value.
            m_spVideo->Refresh();
        }
        return 0;
    } catch (...) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::SwitchVideoDisplay", "exception occour!");
        return -1;
    }
}

int CUIPCallComp::StopOtherVideoDisplay(int sessionId)
{
    TALVIK_FUNC_TRACE();
    return SwitchVideoDisplay(sessionId, true, false);
}

int CUIPCallComp::ResumeOtherVideoDisplay(int sessionId)
{
    TALVIK_FUNC_TRACE();
    return SwitchVideoDisplay(sessionId, true, true);
}

int CUIPCallComp::StopMyVideoDisplay(int sessionId)
{
    TALVIK_FUNC_TRACE();
    return SwitchVideoDisplay(sessionId, false, false);
}

int CUIPCallComp::ResumeMyVideoDisplay(int sessionId)
{
    TALVIK_FUNC_TRACE();
    return SwitchVideoDisplay(sessionId, false, true);
}

// Swaps windows and areas together, so each picture takes over the other's place and size, and a
// second call restores the first layout. The record is changed before the channel, and a later
// negotiation therefore keeps the swap.
int CUIPCallComp::ChangeVideoRect(int sessionId)
{
    TALVIK_FUNC_TRACE();
    if (!m_spVideo)
        return -1;
    try {
        SessionBasicInfo* record = RecordOf(sessionId);
        if (record != nullptr && record->nVideoState == kVideo) {
            std::swap(record->rcVideo1, record->rcVideo2);
            std::swap(record->nVideoWnd1, record->nVideoWnd2);
            m_spVideo->PutLocalWindow(record->nVideoWnd1);
            m_spVideo->PutRemoteWindow(record->nVideoWnd2);
            PutAreas(m_spVideo, record->rcVideo1, record->rcVideo2);
        }
        return 0;
    } catch (...) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "exception occour!");
        return -1;
    }
}

// Answers 0 for yes and -1 for no, and -1 also when there is no channel or record. With widths of
// 640 and 160 the answer is 0; after ChangeVideoRect they are 160 and 640 and it is -1. Equal
// widths count as yes, so two empty areas do too.
int CUIPCallComp::IsMyVideoShowMainSide(int sessionId)
{
    TALVIK_FUNC_TRACE();
    const SessionBasicInfo* record = RecordOf(sessionId);
    if (!m_spVideo || record == nullptr)
        return -1;
    // Only the widths count.
    const LONG ownWidth = record->rcVideo1.right - record->rcVideo1.left;
    const LONG otherWidth = record->rcVideo2.right - record->rcVideo2.left;
    return ownWidth >= otherWidth ? 0 : -1;
}

// Only passes the news on: neither the record's video state nor the channel changes here. An
// object that is no call session ends in the trace, and the engine gets S_OK in each case.
HRESULT CUIPCallComp::OnAddVideo(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        SendUICMessage(CALL_EVT_VIDEO_ADDED, IZophCallSessionPtr(session)->GetID(), 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}

HRESULT CUIPCallComp::OnRemoveVideo(IDispatch* session)
{
    TALVIK_FUNC_TRACE();
    try {
        SendUICMessage(CALL_EVT_VIDEO_REMOVED, IZophCallSessionPtr(session)->GetID(), 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
    return S_OK;
}
