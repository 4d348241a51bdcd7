// The twelve call states, each put together from the shared steps and
// forms of CUICCallState. The six single-call states (INIT, INPUT,
// CONNECT, SHAKE, TALKING, DIALED) act on one line; in the six two-call
// states a first call is held on one line while the user works on a
// second. MUTI_TALKING is a TALKING state and keeps its begin-talk.
#pragma once

#include "UICCallState.h"

#define CALL_STATE_OPERATIONS                                                                                        \
    int OperatePressKey(CUICCallBasicDlg* window, int key, const std::string& text, std::string reserved) override; \
    int ReceiveNewCall(CUICCallBasicDlg* window, NewCallInfo* call) override;                                         \
    int StartCall(CUICCallBasicDlg* window, int callType, const std::string& number, const std::string& name)        \
        override;                                                                                                     \
    int StartCTDCall(CUICCallBasicDlg* window, const std::string& callerNumber, const std::string& callerPassword,   \
                     const std::string& calleeNumber, const std::string& calleePassword, const std::string& name)    \
        override;                                                                                                     \
    int CallClose(CUICCallBasicDlg* window, int lineId) override;

// No call, nothing typed.
class CUICCallInitState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// A number is being typed in the monitor.
class CUICCallInputState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// An outgoing call is being set up.
class CUICCallConnectState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The outgoing call rings at the far end.
class CUICCallShakeState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// One call.
class CUICCallTalkingState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;

private:
    // GREEN and KEEP: the call held for a second one.
    int HoldForSecondCall(CUICCallBasicDlg* window, int key);
};

// The monitor shows the dialled numbers.
class CUICCallDialedState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The first call held on line 1, the second line idle.
class CUICCallMutiInitState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The first call held, a second number being typed.
class CUICCallMutiInputState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The first call held, the monitor shows the dialled numbers.
class CUICCallMutiDialedState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The first call held, the second one being set up.
class CUICCallMutiConnectState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// The first call held, the second one ringing at the far end.
class CUICCallMutiShakeState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

// Two calls, the current one up, the other held; keys swap them.
class CUICCallMutiTalkingState : public CUICCallTalkingState
{
public:
    CUICCallMutiTalkingState() { s_nCloseType = CALL_CLOSE_LOCAL; }
    CALL_STATE_OPERATIONS

private:
    // GREEN and KEEP: the current call held, the other resumed.
    int Swap(CUICCallBasicDlg* window);
};

#undef CALL_STATE_OPERATIONS
