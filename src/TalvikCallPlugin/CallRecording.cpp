// Recording of the user's own conference leg through its audio channel:
// started when the call talks, stopped when it is held or ends, switched
// and given a file at run time. Outcomes go to the trace only. Partner of
// UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/CallRules.h"

using calllogic::ErrorDescription;

namespace {

// How the channel records a call.
constexpr LONG kRecordMode = 3;

}  // namespace

// Reads the session's state from the call module at the moment of the call, not from the event
// that led here, so a state that has moved on since is judged as it now stands. Talking starts the
// recording and both hold states stop it; any other state leaves the recording as it is. A session
// the module does not find is passed over without a trace.
void CUIPCallComp::JudgeRecordState(int32_t sessionId)
{
    try {
        IZophCallSessionsPtr sessions = m_spCallModule->GetCallSessions();
        if (!sessions)
            return;
        IZophCallSessionPtr session = sessions->Find(_variant_t(static_cast<LONG>(sessionId)));
        if (!session)
            return;
        switch (session->GetState()) {
        case ZOPH_CALL_STATE_TALKING:
            StartRecord(sessionId);
            break;
        case ZOPH_CALL_STATE_HOLD:
        case ZOPH_CALL_STATE_HOLDED:
            StopRecord(sessionId);
            break;
        default:
            break;
        }
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
}

// Records a session only if it has an entry in m_mapConfTapeInfo, a session record with an active
// audio channel, and a file name. The result 0 means either started or not wanted, so a caller
// cannot tell from it that a recording runs.
int CUIPCallComp::StartRecord(int32_t sessionId)
{
    const auto tape = m_mapConfTapeInfo.find(sessionId);
    if (tape == m_mapConfTapeInfo.end())
        return -1;
    // Recording switched off for this session is a normal answer, not an error.
    if (tape->second.nIsRecord == 0)
        return 0;
    const SessionBasicInfo* record = RecordOf(sessionId);
    if (record == nullptr) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "未找到当前会话登记信息");
        return -1;
    }
    if (!record->spAudio)
        return -1;
    try {
        if (record->spAudio->IsActive() == VARIANT_FALSE)
            return -1;
        // A recording needs a file to go to.
        if (tape->second.strRecordName.empty()) {
            CALL_TRACE(TRACE_LEVEL_ERRO, "no record file name");
            return -1;
        }
        // Anything but S_OK counts as a failure here, S_FALSE included.
        if (record->spAudio->StartRecording(tape->second.strRecordName.c_str(), kRecordMode) != S_OK) {
            CALL_TRACE(TRACE_LEVEL_ERRO, "启动录音失败");
            return -1;
        }
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Does not look at nIsRecord: ConferenceTape clears that flag before it calls here, and a test for
// it would leave the running recording on.
void CUIPCallComp::StopRecord(int32_t sessionId)
{
    if (m_mapConfTapeInfo.find(sessionId) == m_mapConfTapeInfo.end())
        return;
    const SessionBasicInfo* record = RecordOf(sessionId);
    if (record == nullptr) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "未找到当前会话登记信息");
        return;
    }
    if (!record->spAudio)
        return;
    try {
        if (record->spAudio->IsActive() == VARIANT_FALSE)
            return;
        if (record->spAudio->StopRecording(kRecordMode) != S_OK)
            CALL_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPCallComp::StartRecord", "停止录音失败");
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
    }
}

// Works on the session in m_lTalkingSessionID. It fails only when that session has no tape entry;
// the result of StartRecord is dropped, so 0 does not prove that a recording began.
int CUIPCallComp::ConferenceTape(const std::string& path, int on)
{
    TALVIK_FUNC_TRACE();
    const int32_t sessionId = m_lTalkingSessionID;
    const auto tape = m_mapConfTapeInfo.find(sessionId);
    if (tape == m_mapConfTapeInfo.end())
        return -1;
    // Stored before StartRecord is called below, which reads the flag and does nothing while it is
    // 0.
    tape->second.nIsRecord = on;
    if (on == 0) {
        StopRecord(sessionId);
        return 0;
    }
    // The conference is asked for a name only while the entry has none. If the account cannot be
    // read or the conference is not found, the name stays empty and the path has to serve.
    std::string conferenceName;
    if (tape->second.strRecordName.empty()) {
        std::string account;
        if (ReadAccount(account)) {
            const int key = FindinCurConf(&account);
            if (key != -1)
                conferenceName = GetConfRecordName(key);
        }
    }
    // The result is kept in the entry, so a recording that JudgeRecordState starts later, after a
    // hold for example, goes to the same file name.
    tape->second.strRecordName = calllogic::TapeRecordName(tape->second.strRecordName, path, conferenceName);
    StartRecord(sessionId);
    return 0;
}
