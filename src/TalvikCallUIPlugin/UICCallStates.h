// The twelve call states. The six single-call states (INIT, INPUT,
// CONNECT, SHAKE, TALKING, DIALED) act on one line from the shared steps
// and forms of CUICCallState. The two-call states keep their place in the
// machine and stay put on every input until their behaviour comes with
// the call monitor; they share that in CUICCallMutiState. MUTI_TALKING is a
// TALKING state.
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

// What the two-call states do for now: nothing, and they stay.
class CUICCallMutiState : public CUICCallState
{
public:
    CALL_STATE_OPERATIONS
    int OnBeginTalk(CUICCallBasicDlg* window) override;
};

class CUICCallMutiInitState : public CUICCallMutiState
{
};
class CUICCallMutiInputState : public CUICCallMutiState
{
};
class CUICCallMutiConnectState : public CUICCallMutiState
{
};
class CUICCallMutiShakeState : public CUICCallMutiState
{
};
class CUICCallMutiDialedState : public CUICCallMutiState
{
};

// Two calls, the current one up, the other held.
class CUICCallMutiTalkingState : public CUICCallTalkingState
{
public:
    CUICCallMutiTalkingState() { s_nCloseType = CALL_CLOSE_LOCAL; }
    CALL_STATE_OPERATIONS
};

#undef CALL_STATE_OPERATIONS
