// The call window's state machine: twelve state objects, one current,
// decide what a key or a call event means. CUICCallState holds the steps
// the states share: start, answer, hold, resume, end a call, send a tone,
// read its talk time; each state (UICCallStates.h) puts its own keys,
// starts, answers and ends together from them.
#pragma once

#include "callui_rules/CurCallInfo.h"

#include "mfc/sync.h"

#include <string>

class CUICCallBasicDlg;
class IUIPCall;
struct NewCallInfo;

// Who ended a call: the user (it must be hung up) or the engine.
enum CallCloseType : int {
    CALL_CLOSE_LOCAL = 0,
    CALL_CLOSE_REMOTE = 1,
};

class CUICCallState
{
public:
    CUICCallState() = default;
    // Also forgets the call logic, as DestroyCOMP does.
    virtual ~CUICCallState();
    CUICCallState(const CUICCallState&) = delete;
    CUICCallState& operator=(const CUICCallState&) = delete;

    virtual void DestroyCOMP(int unused);
    // The call logic the window and its states share; NULL before the
    // states found it and after DestroyCOMP.
    static IUIPCall* CallLogic() { return s_pUIPCall; }
    // The call logic found (once for all states) and the two-call setting
    // read; -1 without a call logic.
    virtual int GetUIPCallInstance();
    virtual int OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text, std::string reserved) = 0;

    // The shared steps.
    virtual int PretreStartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                                const std::string& name);
    virtual int PretreStartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                                   const std::string& calleeNumber, const std::string& callerPassword,
                                   const std::string& calleePassword, const std::string& name);
    virtual int PretreReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call);
    virtual int PretreOnBeginTalk(CUICCallBasicDlg* window);
    virtual int PretreOnCallClose(CUICCallBasicDlg* window, int alreadyEnded);
    virtual int PretreHoldCall(CUICCallBasicDlg* window);
    virtual int PretreResumeCall(CUICCallBasicDlg* window);
    virtual int PretreTwiceDial(CUICCallBasicDlg* window, int sessionId, const std::string& text);

    // Each state's own.
    virtual int ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call) = 0;
    virtual int StartCall(CUICCallBasicDlg* window, int callType, const std::string& number,
                          const std::string& name) = 0;
    virtual int StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber,
                             const std::string& callerPassword, const std::string& calleeNumber,
                             const std::string& calleePassword, const std::string& name) = 0;
    virtual int CallClose(CUICCallBasicDlg* window, int lineId) = 0;

    virtual int SetCallCloseType(int type);
    virtual int OnBeginTalk(CUICCallBasicDlg* window);
    // The current line's record into the state's own; its result.
    virtual int GetCurCallInfo(CUICCallBasicDlg* window);
    // The talk time of the state's call, as the monitor shows it.
    virtual int GetCallDurTime(CUICCallBasicDlg* window, std::string* text);
    // Video windows do not exist here: every command is answered 0.
    virtual int VideoControlCommand(CUICCallBasicDlg* window, int command, int flag);

protected:
    // The tone value of a key's text ("0"-"9", "*" 10, "#" 11), -1 for none.
    static int ToneOf(const std::string& text);

    // The forms several states share.
    // PretreStartCall, then CONNECT.
    int ForwardStart(CUICCallBasicDlg* window, int callType, const std::string& number, const std::string& name);
    // PretreStartCTDCall in its own order; the created event switches.
    int ForwardCTD(CUICCallBasicDlg* window, const std::string& callerNumber, const std::string& callerPassword,
                   const std::string& calleeNumber, const std::string& calleePassword, const std::string& name);
    // PretreReceiveNewCall; the begin-talk event switches.
    int ForwardAnswer(CUICCallBasicDlg* window, NewCallInfo* call);
    // PretreOnBeginTalk, then `next`.
    int BeginTalkTo(CUICCallBasicDlg* window, int next);
    // A call is up already: a tip, 0.
    int RefuseStart(CUICCallBasicDlg* window);
    // GREEN of the input and dialled states: the number typed or picked in
    // the monitor; *clickToDial tells whether it went as a click-to-dial
    // request (which answers 0 whatever became of it).
    int DialMonitorNumber(CUICCallBasicDlg* window, bool* clickToDial = nullptr);
    // The engine ended line 1's call: its record goes, INIT; -1 for another
    // line.
    int PeerEnded(CUICCallBasicDlg* window, int lineId);
    // The line's record dropped, INIT: RED (and DELETE) while dialling.
    int DropLine(CUICCallBasicDlg* window);

    // The two-call states' forms.
    // The first call's line current again, the call resumed, TALKING.
    int BackToFirstCall(CUICCallBasicDlg* window);
    // A second ordinary call: with the two-call setting, or beside a
    // click-to-dial first call; MUTI_CONNECT.
    int SecondCallStart(CUICCallBasicDlg* window, int callType, const std::string& number,
                        const std::string& name);
    // The held first call (line 1) ended: its record dropped, `next`; -1 for
    // another line.
    int HeldCallEnded(CUICCallBasicDlg* window, int lineId, int next);
    // MUTI_CONNECT and MUTI_SHAKE: RED hangs up the second call and goes
    // back to the first; the end of the held call leaves `single` (the
    // second call now on line 1), the end of the second goes back.
    int SecondSettingUpKey(CUICCallBasicDlg* window, int key);
    int SecondSettingUpClose(CUICCallBasicDlg* window, int lineId, int single);
    // VIDEO while talking: a click-to-dial call has no video.
    int VideoKey(CUICCallBasicDlg* window);
    // The line made current when it is not; the line current before.
    static int MakeLineCurrent(CUICCallBasicDlg* window, int lineId);

    CurCallInfo m_curCallInfo;
    CCriticalSection m_csLock;  // SetCallCloseType

    // Shared by every state of the window.
    inline static IUIPCall* s_pUIPCall = nullptr;
    inline static int s_nCalleeCountTwo = 0;
    inline static int s_nCloseType = CALL_CLOSE_LOCAL;
};
