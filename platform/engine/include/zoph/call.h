// The call area: the call module and its call sessions, and click-to-dial,
// the two-leg calls the server sets up between two numbers.
//
// Events of a session are raised by its module, on the thread that made
// the module, never inside the call that caused them. A session stays in
// its module's collections until its OnClose has been raised, so that a
// walk by index that hangs up every session reaches each one.
#pragma once

#include "zoph/common.h"
#include "zoph/sip.h"

enum ZOPH_MODULE_STATE : LONG {
    ZOPH_MODULE_STATE_READY = 0,
    ZOPH_MODULE_STATE_RUNNING = 1,
    ZOPH_MODULE_STATE_STOPPED = 2,
};

// The states of a call session. A session ends in CANCELED, HUNGUP,
// REJECT, CLOSED, NOANSWER, FAIL, ERROR or TIMEOUT.
enum ZOPH_CALL_STATE : LONG {
    ZOPH_CALL_STATE_CALLING = 1,
    ZOPH_CALL_STATE_TRYING = 2,
    ZOPH_CALL_STATE_RING_BACK = 3,
    ZOPH_CALL_STATE_TALKING = 4,
    ZOPH_CALL_STATE_NEW = 5,
    ZOPH_CALL_STATE_CANCELED = 7,
    ZOPH_CALL_STATE_TRANSFERRING = 8,
    ZOPH_CALL_STATE_HOLD = 13,  // held here
    ZOPH_CALL_STATE_HUNGUP = 14,  // hung up here
    ZOPH_CALL_STATE_REJECT = 16,
    ZOPH_CALL_STATE_CLOSED = 17,  // hung up by the far end
    ZOPH_CALL_STATE_NOANSWER = 18,
    ZOPH_CALL_STATE_FAIL = 19,
    ZOPH_CALL_STATE_ERROR = 20,
    ZOPH_CALL_STATE_TIMEOUT = 21,
    ZOPH_CALL_STATE_VIDEO_REMOVING = 22,
    ZOPH_CALL_STATE_VIDEO_ADDING = 23,
    ZOPH_CALL_STATE_HOLDED = 24,  // held by the far end
};

// The "CallType" of a call's parameters: what was offered, then what was
// negotiated.
enum ZOPH_CALL_TYPE : LONG {
    ZOPH_CALL_TYPE_UNKNOWN = 0,
    ZOPH_CALL_TYPE_ONLY_AUDIO = 1,
    ZOPH_CALL_TYPE_AUDIO_VIDEO = 2,
    ZOPH_CALL_TYPE_ADD_VIDEO = 3,
    ZOPH_CALL_TYPE_REMOVE_VIDEO = 4,
};

enum ZOPH_CALL_TRANSFER_TYPE : LONG {
    ZOPH_CALL_TRANSFER_TYPE_NONE = 0,  // never transferred
    ZOPH_CALL_TRANSFER_TYPE_BLIND = 1,
};

// The kinds of MakeCall.
inline constexpr LONG ZOPH_MAKE_CALL_AUDIO = 0;
inline constexpr LONG ZOPH_MAKE_CALL_VIDEO = -1;

// One call. A step the call's state does not allow fails with
// E_UNEXPECTED and raises nothing.
COM_INTERFACE(IZophCallSession, "C39B98EC-928E-4BE9-8837-3D3F5AD70614") : public IDispatch
{
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_RemoteNumber(BSTR* number) = 0;
    virtual HRESULT get_IsIncoming(VARIANT_BOOL* incoming) = 0;
    // The call's own parameters ("audioState", "videoState").
    virtual HRESULT get_Params(IZophDataSet** params) = 0;
    // When the call began talking (0 before), and how long it has talked
    // since, both in days, on the layer's clock.
    virtual HRESULT get_StartTime(DATE* start) = 0;
    virtual HRESULT get_Duration(DATE* duration) = 0;
    virtual HRESULT raw_GetState(ZOPH_CALL_STATE* state) = 0;
    // An incoming call that has not been answered yet.
    virtual HRESULT raw_Answer() = 0;
    virtual HRESULT raw_Reject() = 0;
    // Any call that has not ended.
    virtual HRESULT raw_Hangup() = 0;
    // A talking call; Resume a call held here.
    virtual HRESULT raw_Hold() = 0;
    virtual HRESULT raw_Resume() = 0;
    virtual HRESULT raw_Transfer(BSTR number) = 0;
    virtual HRESULT raw_GetTransferType(ZOPH_CALL_TRANSFER_TYPE* type) = 0;
    // 0, or the far end's refusal of the last transfer.
    virtual HRESULT raw_GetTransferError(LONG* error) = 0;
    // An incoming or talking call joins a running conference and leaves
    // this module.
    virtual HRESULT raw_AddToConf(LONG confId) = 0;
    virtual HRESULT raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound,
                                       LONG reserved) = 0;
    // A talking call without video gets it; one with video loses it.
    virtual HRESULT raw_ApplyVideo() = 0;
    virtual HRESULT raw_RemoveVideo() = 0;

    LONG GetID()
    {
        LONG id = 0;
        zoph::detail::Check(this, get_ID(&id));
        return id;
    }
    _bstr_t GetRemoteNumber()
    {
        BSTR number = nullptr;
        zoph::detail::Check(this, get_RemoteNumber(&number));
        return _bstr_t(number, false);
    }
    VARIANT_BOOL GetIsIncoming()
    {
        VARIANT_BOOL incoming = VARIANT_FALSE;
        zoph::detail::Check(this, get_IsIncoming(&incoming));
        return incoming;
    }
    IZophDataSetPtr GetParams()
    {
        IZophDataSet* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophDataSetPtr>(params);
    }
    DATE GetStartTime()
    {
        DATE start = 0;
        zoph::detail::Check(this, get_StartTime(&start));
        return start;
    }
    DATE GetDuration()
    {
        DATE duration = 0;
        zoph::detail::Check(this, get_Duration(&duration));
        return duration;
    }
    ZOPH_CALL_STATE GetState()
    {
        ZOPH_CALL_STATE state = ZOPH_CALL_STATE_CALLING;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    HRESULT Answer() { return zoph::detail::Check(this, raw_Answer()); }
    HRESULT Reject() { return zoph::detail::Check(this, raw_Reject()); }
    HRESULT Hangup() { return zoph::detail::Check(this, raw_Hangup()); }
    HRESULT Hold() { return zoph::detail::Check(this, raw_Hold()); }
    HRESULT Resume() { return zoph::detail::Check(this, raw_Resume()); }
    HRESULT Transfer(const _bstr_t& number) { return zoph::detail::Check(this, raw_Transfer(number)); }
    ZOPH_CALL_TRANSFER_TYPE GetTransferType()
    {
        ZOPH_CALL_TRANSFER_TYPE type = ZOPH_CALL_TRANSFER_TYPE_NONE;
        zoph::detail::Check(this, raw_GetTransferType(&type));
        return type;
    }
    LONG GetTransferError()
    {
        LONG error = 0;
        zoph::detail::Check(this, raw_GetTransferError(&error));
        return error;
    }
    HRESULT AddToConf(LONG confId) { return zoph::detail::Check(this, raw_AddToConf(confId)); }
    HRESULT TransferToConf(const _bstr_t& subject, const _bstr_t& password, LONG size,
                           const _bstr_t& backgroundSound, LONG reserved)
    {
        return zoph::detail::Check(this, raw_TransferToConf(subject, password, size, backgroundSound, reserved));
    }
    HRESULT ApplyVideo() { return zoph::detail::Check(this, raw_ApplyVideo()); }
    HRESULT RemoveVideo() { return zoph::detail::Check(this, raw_RemoveVideo()); }
};
_COM_SMARTPTR_TYPEDEF(IZophCallSession, __uuidof(IZophCallSession));

// A live view of some of a module's sessions, in the order they were made.
COM_INTERFACE(IZophCallSessions, "4B245BAB-802B-4AA5-8BCC-7F75FCDEE35E") : public IDispatch
{
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IZophCallSession** session) = 0;
    // By ID, an integer VARIANT; NULL when none has it.
    virtual HRESULT raw_Find(VARIANT id, IZophCallSession** session) = 0;

    LONG GetCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_Count(&count));
        return count;
    }
    IZophCallSessionPtr GetItem(LONG index)
    {
        IZophCallSession* session = nullptr;
        zoph::detail::Check(this, get_Item(index, &session));
        return zoph::detail::Take<IZophCallSessionPtr>(session);
    }
    IZophCallSessionPtr Find(const _variant_t& id)
    {
        IZophCallSession* session = nullptr;
        zoph::detail::Check(this, raw_Find(id, &session));
        return zoph::detail::Take<IZophCallSessionPtr>(session);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCallSessions, __uuidof(IZophCallSessions));

// The call module: places calls and receives them once started.
COM_INTERFACE(IZophCallModule, "1DBA1288-B9D8-45BD-8B17-85BB82991C6C") : public IDispatch
{
    // The parameters ("AccountNumber" names the account whose call-record
    // store takes the module's ended calls), taken at Start and at
    // UpdateParams.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT put_Params(IZophAttrList* params) = 0;
    virtual HRESULT raw_UpdateParams() = 0;
    // The process's one SIP stack.
    virtual HRESULT get_SipStack(IZophSipStack** stack) = 0;
    virtual HRESULT put_SipStack(IZophSipStack* stack) = 0;
    virtual HRESULT get_State(ZOPH_MODULE_STATE* state) = 0;
    virtual HRESULT raw_Start() = 0;
    // Every session of the module's life; those not closed yet; those
    // talking, transferring, held or changing video.
    virtual HRESULT get_Sessions(IZophCallSessions** sessions) = 0;
    virtual HRESULT get_CallSessions(IZophCallSessions** sessions) = 0;
    virtual HRESULT get_ActiveSessions(IZophCallSessions** sessions) = 0;
    // type: ZOPH_MAKE_CALL_AUDIO or ZOPH_MAKE_CALL_VIDEO.
    virtual HRESULT raw_MakeCall(BSTR number, LONG type, IZophCallSession** session) = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    void PutParams(IZophAttrList* params) { zoph::detail::Check(this, put_Params(params)); }
    HRESULT UpdateParams() { return zoph::detail::Check(this, raw_UpdateParams()); }
    IZophSipStackPtr GetSipStack()
    {
        IZophSipStack* stack = nullptr;
        zoph::detail::Check(this, get_SipStack(&stack));
        return zoph::detail::Take<IZophSipStackPtr>(stack);
    }
    void PutSipStack(IZophSipStack* stack) { zoph::detail::Check(this, put_SipStack(stack)); }
    ZOPH_MODULE_STATE GetState()
    {
        ZOPH_MODULE_STATE state = ZOPH_MODULE_STATE_READY;
        zoph::detail::Check(this, get_State(&state));
        return state;
    }
    HRESULT Start() { return zoph::detail::Check(this, raw_Start()); }
    IZophCallSessionsPtr GetSessions()
    {
        IZophCallSessions* sessions = nullptr;
        zoph::detail::Check(this, get_Sessions(&sessions));
        return zoph::detail::Take<IZophCallSessionsPtr>(sessions);
    }
    IZophCallSessionsPtr GetCallSessions()
    {
        IZophCallSessions* sessions = nullptr;
        zoph::detail::Check(this, get_CallSessions(&sessions));
        return zoph::detail::Take<IZophCallSessionsPtr>(sessions);
    }
    IZophCallSessionsPtr GetActiveSessions()
    {
        IZophCallSessions* sessions = nullptr;
        zoph::detail::Check(this, get_ActiveSessions(&sessions));
        return zoph::detail::Take<IZophCallSessionsPtr>(sessions);
    }
    IZophCallSessionPtr MakeCall(const _bstr_t& number, LONG type)
    {
        IZophCallSession* session = nullptr;
        zoph::detail::Check(this, raw_MakeCall(number, type, &session));
        return zoph::detail::Take<IZophCallSessionPtr>(session);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCallModule, __uuidof(IZophCallModule));

// A session arrives as its IDispatch (it answers IZophCallSession), a
// parameter set as its IDispatch (it answers IZophDataSet): the offer a
// handler of OnInitMedia fills ("AudioPort", "VideoPort", "AudioCodec",
// "VideoCodec"; it holds the offered "CallType"), the negotiated set of
// OnMediaChange ("CallType", "LocalAddr", "VideoPort", "RemoteVideoAddr",
// "RemoteVideoPort", "VideoCodec"; a held call's carries only "CallType"
// UNKNOWN: no media), or the offer's type of OnNew ("CallType").
//
// What a call raises, a state in the list being where the call takes it:
//   MakeCall             CALLING, OnStateChange, OnInitMedia
//   far end rings        RING_BACK, OnStateChange, OnRingBack
//   far end answers      TALKING, OnMediaChange, OnStateChange, OnBegin
//   far end refuses, is busy or fails
//                        REJECT or FAIL, OnFail, OnClose
//   nobody answers       NOANSWER, OnNoAnswer, OnClose
//   a call arrives       NEW, OnNew, OnStateChange
//   Answer               OnInitMedia, OnMediaChange, TALKING, OnStateChange,
//                        OnBegin
//   Reject               REJECT, OnStateChange, OnClose
//   Hangup               HUNGUP, OnStateChange, OnEnd(false), OnClose
//   far end hangs up     CLOSED, OnStateChange, OnEnd(true), OnClose
//   far end cancels      CANCELED, OnCancel, OnClose
//   Hold, Resume         HOLD or TALKING, OnStateChange, OnHold or OnResume,
//                        OnMediaChange (the far end's: HOLDED or TALKING,
//                        without OnHold and OnResume)
//   Transfer             TRANSFERRING, OnStateChange, then OnTransferSuccess
//                        and the hang-up's events, or OnTransferFail and
//                        TALKING
//   TransferToConf       HUNGUP, OnToConfResult(id, 0), OnStateChange,
//                        OnEnd(false), OnClose
//   AddToConf            HUNGUP, OnClose
//   ApplyVideo, RemoveVideo (or the far end's)
//                        VIDEO_ADDING or VIDEO_REMOVING, OnMediaChange
//                        (ADD_VIDEO or REMOVE_VIDEO), OnAddVideo or
//                        OnRemoveVideo, TALKING
// A call that ends drops the events still queued from before.
COM_INTERFACE(IZophCallEvents, "55C903CD-8E9C-48AE-982C-F8C0B60C607D") : public IDispatch
{
    virtual HRESULT OnInitMedia(IDispatch * session, IDispatch * params) = 0;
    virtual HRESULT OnStateChange(IDispatch * session) = 0;
    virtual HRESULT OnMediaChange(IDispatch * session, IDispatch * params) = 0;
    virtual HRESULT OnBegin(IDispatch * session) = 0;
    virtual HRESULT OnEnd(IDispatch * session, VARIANT_BOOL byRemote) = 0;
    virtual HRESULT OnClose(IDispatch * session) = 0;
    virtual HRESULT OnHold(IDispatch * session) = 0;
    virtual HRESULT OnResume(IDispatch * session) = 0;
    virtual HRESULT OnProcessing(IDispatch * session) = 0;
    virtual HRESULT OnRingBack(IDispatch * session) = 0;
    virtual HRESULT OnAnswer(IDispatch * session) = 0;
    virtual HRESULT OnNoAnswer(IDispatch * session) = 0;
    virtual HRESULT OnFail(IDispatch * session) = 0;
    virtual HRESULT OnNew(IDispatch * session, IDispatch * params) = 0;
    virtual HRESULT OnCancel(IDispatch * session) = 0;
    virtual HRESULT OnAddVideo(IDispatch * session) = 0;
    virtual HRESULT OnRemoveVideo(IDispatch * session) = 0;
    virtual HRESULT OnTransferDND(IDispatch * session) = 0;
    virtual HRESULT OnTransferSuccess(IDispatch * session) = 0;
    virtual HRESULT OnTransferFail(IDispatch * session) = 0;
    virtual HRESULT OnToConfResult(LONG callId, LONG stateCode) = 0;
    // Raised by no part of this engine.
    virtual HRESULT OnRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState) = 0;
    virtual HRESULT OnActionStateChange(IDispatch * session, LONG action, LONG state) = 0;
    virtual HRESULT OnTransferInOutSuccess(IDispatch * session) = 0;
    virtual HRESULT OnTransferInOutFail(IDispatch * session, LONG error) = 0;
    virtual HRESULT OnToConfResult2(LONG callId, LONG stateCode, LONG confId) = 0;
    virtual HRESULT OnTransferResponse(IDispatch * session, LONG code) = 0;
};
COM_EVENT_ADAPTER(IZophCallEvents, (OnInitMedia, (IDispatch*, IDispatch*)), (OnStateChange, (IDispatch*)),
                  (OnMediaChange, (IDispatch*, IDispatch*)), (OnBegin, (IDispatch*)),
                  (OnEnd, (IDispatch*, VARIANT_BOOL)), (OnClose, (IDispatch*)), (OnHold, (IDispatch*)),
                  (OnResume, (IDispatch*)), (OnProcessing, (IDispatch*)), (OnRingBack, (IDispatch*)),
                  (OnAnswer, (IDispatch*)), (OnNoAnswer, (IDispatch*)), (OnFail, (IDispatch*)),
                  (OnNew, (IDispatch*, IDispatch*)), (OnCancel, (IDispatch*)), (OnAddVideo, (IDispatch*)),
                  (OnRemoveVideo, (IDispatch*)), (OnTransferDND, (IDispatch*)), (OnTransferSuccess, (IDispatch*)),
                  (OnTransferFail, (IDispatch*)), (OnToConfResult, (LONG, LONG)),
                  (OnRegChange, (BSTR, BSTR, LONG, ZOPH_SIP_REG_STATE)),
                  (OnActionStateChange, (IDispatch*, LONG, LONG)), (OnTransferInOutSuccess, (IDispatch*)),
                  (OnTransferInOutFail, (IDispatch*, LONG)), (OnToConfResult2, (LONG, LONG, LONG)),
                  (OnTransferResponse, (IDispatch*, LONG)));

// Click-to-dial: the server calls the caller, then the callee, and joins
// the two. Sessions are numbered from 1001.
enum ZOPH_CTD_STATE : LONG {
    ZOPH_CTD_STATE_READY = 0,
    ZOPH_CTD_STATE_CALLEE_FAIL = 12,
};

enum ZOPH_DND_STATE : LONG {
    ZOPH_DND_STATE_NORMAL = 0,
    ZOPH_DND_STATE_DND = 1,  // do not disturb
    ZOPH_DND_STATE_PWD = 2,  // only with a password
};

COM_INTERFACE(IZophCTDSession, "7ADEAA4C-5355-42F8-96AE-BD771B200854") : public IDispatch
{
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_Caller(BSTR* number) = 0;
    virtual HRESULT get_Callee(BSTR* number) = 0;
    // When each leg connected (0 before), and how long it has talked since,
    // in days.
    virtual HRESULT get_CallerStartTime(DATE* start) = 0;
    virtual HRESULT get_CalleeStartTime(DATE* start) = 0;
    virtual HRESULT get_CallerDuration(DATE* duration) = 0;
    virtual HRESULT get_CalleeDuration(DATE* duration) = 0;
    virtual HRESULT get_CallerDNDState(ZOPH_DND_STATE* state) = 0;
    virtual HRESULT get_CalleeDNDState(ZOPH_DND_STATE* state) = 0;
    // What the server reported with the last error or failure; 0 before.
    virtual HRESULT get_errorCode(LONG* code) = 0;
    // Ends a running call; OnTerminate follows.
    virtual HRESULT raw_Terminate() = 0;
    virtual HRESULT raw_TransferToConf(BSTR subject, BSTR password, LONG size, BSTR backgroundSound,
                                       LONG reserved) = 0;

    LONG GetID()
    {
        LONG id = 0;
        zoph::detail::Check(this, get_ID(&id));
        return id;
    }
    _bstr_t GetCaller()
    {
        BSTR number = nullptr;
        zoph::detail::Check(this, get_Caller(&number));
        return _bstr_t(number, false);
    }
    _bstr_t GetCallee()
    {
        BSTR number = nullptr;
        zoph::detail::Check(this, get_Callee(&number));
        return _bstr_t(number, false);
    }
    DATE GetCallerStartTime()
    {
        DATE start = 0;
        zoph::detail::Check(this, get_CallerStartTime(&start));
        return start;
    }
    DATE GetCalleeStartTime()
    {
        DATE start = 0;
        zoph::detail::Check(this, get_CalleeStartTime(&start));
        return start;
    }
    DATE GetCallerDuration()
    {
        DATE duration = 0;
        zoph::detail::Check(this, get_CallerDuration(&duration));
        return duration;
    }
    DATE GetCalleeDuration()
    {
        DATE duration = 0;
        zoph::detail::Check(this, get_CalleeDuration(&duration));
        return duration;
    }
    ZOPH_DND_STATE GetCallerDNDState()
    {
        ZOPH_DND_STATE state = ZOPH_DND_STATE_NORMAL;
        zoph::detail::Check(this, get_CallerDNDState(&state));
        return state;
    }
    ZOPH_DND_STATE GetCalleeDNDState()
    {
        ZOPH_DND_STATE state = ZOPH_DND_STATE_NORMAL;
        zoph::detail::Check(this, get_CalleeDNDState(&state));
        return state;
    }
    LONG GeterrorCode()
    {
        LONG code = 0;
        zoph::detail::Check(this, get_errorCode(&code));
        return code;
    }
    HRESULT Terminate() { return zoph::detail::Check(this, raw_Terminate()); }
    HRESULT TransferToConf(const _bstr_t& subject, const _bstr_t& password, LONG size,
                           const _bstr_t& backgroundSound, LONG reserved)
    {
        return zoph::detail::Check(this, raw_TransferToConf(subject, password, size, backgroundSound, reserved));
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCTDSession, __uuidof(IZophCTDSession));

// Every session of a click-to-dial module's life, in the order made.
COM_INTERFACE(IZophCTDSessions, "3891B2CB-0380-4F08-B425-D1750AD0F2CA") : public IDispatch
{
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IZophCTDSession** session) = 0;
    // By ID, an integer VARIANT; NULL when none has it.
    virtual HRESULT raw_Find(VARIANT id, IZophCTDSession** session) = 0;

    LONG GetCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_Count(&count));
        return count;
    }
    IZophCTDSessionPtr GetItem(LONG index)
    {
        IZophCTDSession* session = nullptr;
        zoph::detail::Check(this, get_Item(index, &session));
        return zoph::detail::Take<IZophCTDSessionPtr>(session);
    }
    IZophCTDSessionPtr Find(const _variant_t& id)
    {
        IZophCTDSession* session = nullptr;
        zoph::detail::Check(this, raw_Find(id, &session));
        return zoph::detail::Take<IZophCTDSessionPtr>(session);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCTDSessions, __uuidof(IZophCTDSessions));

// A module's sessions as they were when it was asked for; each item
// answers the session interface of that module (IZophCTDSession of the
// click-to-dial calls running, IZophCTCSession of the conferences held).
COM_INTERFACE(IZophSessionList, "EE1E1ED8-9E66-4861-BBA4-4F8A225D7969") : public IDispatch
{
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IDispatch** session) = 0;

    LONG GetCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_Count(&count));
        return count;
    }
    IDispatchPtr GetItem(LONG index)
    {
        IDispatch* session = nullptr;
        zoph::detail::Check(this, get_Item(index, &session));
        return zoph::detail::Take<IDispatchPtr>(session);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophSessionList, __uuidof(IZophSessionList));

COM_INTERFACE(IZophCTDModule, "FDF14566-97D0-49D8-9A15-E213008E33C2") : public IDispatch
{
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT put_Params(IZophAttrList* params) = 0;
    virtual HRESULT raw_UpdateParams() = 0;
    virtual HRESULT put_SipStack(IZophSipStack* stack) = 0;
    // Needs the SIP stack.
    virtual HRESULT raw_Start() = 0;
    virtual HRESULT get_Sessions(IZophCTDSessions** sessions) = 0;
    // Needs a started module; the passwords may be empty.
    virtual HRESULT raw_CreateSession(BSTR caller, BSTR callee, BSTR callerPassword, BSTR calleePassword,
                                      IZophCTDSession** session) = 0;
    // An IZophSessionList of the running calls; NULL while none runs.
    virtual HRESULT get_ActiveSessions(IDispatch** sessions) = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    void PutParams(IZophAttrList* params) { zoph::detail::Check(this, put_Params(params)); }
    HRESULT UpdateParams() { return zoph::detail::Check(this, raw_UpdateParams()); }
    void PutSipStack(IZophSipStack* stack) { zoph::detail::Check(this, put_SipStack(stack)); }
    HRESULT Start() { return zoph::detail::Check(this, raw_Start()); }
    IZophCTDSessionsPtr GetSessions()
    {
        IZophCTDSessions* sessions = nullptr;
        zoph::detail::Check(this, get_Sessions(&sessions));
        return zoph::detail::Take<IZophCTDSessionsPtr>(sessions);
    }
    IZophCTDSessionPtr CreateSession(const _bstr_t& caller, const _bstr_t& callee, const _bstr_t& callerPassword,
                                     const _bstr_t& calleePassword)
    {
        IZophCTDSession* session = nullptr;
        zoph::detail::Check(this, raw_CreateSession(caller, callee, callerPassword, calleePassword, &session));
        return zoph::detail::Take<IZophCTDSessionPtr>(session);
    }
    IDispatchPtr GetActiveSessions()
    {
        IDispatch* sessions = nullptr;
        zoph::detail::Check(this, get_ActiveSessions(&sessions));
        return zoph::detail::Take<IDispatchPtr>(sessions);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCTDModule, __uuidof(IZophCTDModule));

// `call` arrives as the session's IDispatch (it answers IZophCTDSession).
COM_INTERFACE(IZophCTDEvents, "A3FFF552-1C9E-4BAB-B51C-86F31A7BFD0C") : public IDispatch
{
    virtual HRESULT OnRegChange(ZOPH_SIP_REG_STATE regState) = 0;
    virtual HRESULT OnQuerySuccess() = 0;
    virtual HRESULT OnCreateSuccess(IDispatch * call) = 0;
    virtual HRESULT OnCallerConnect(IDispatch * call) = 0;
    virtual HRESULT OnCalleeConnect(IDispatch * call) = 0;
    virtual HRESULT OnTerminate(IDispatch * call) = 0;
    virtual HRESULT OnError(IDispatch * call, LONG errorCode) = 0;
    virtual HRESULT OnDND(IDispatch * call) = 0;
    virtual HRESULT OnFail(IDispatch * call) = 0;
    virtual HRESULT OnToConfResult(LONG callId, LONG stateCode) = 0;
    // Raised by no part of this engine.
    virtual HRESULT OnToConfResult2(LONG callId, LONG stateCode, LONG confId) = 0;
};
COM_EVENT_ADAPTER(IZophCTDEvents, (OnRegChange, (ZOPH_SIP_REG_STATE)), (OnQuerySuccess, ()),
                  (OnCreateSuccess, (IDispatch*)), (OnCallerConnect, (IDispatch*)), (OnCalleeConnect, (IDispatch*)),
                  (OnTerminate, (IDispatch*)), (OnError, (IDispatch*, LONG)), (OnDND, (IDispatch*)),
                  (OnFail, (IDispatch*)), (OnToConfResult, (LONG, LONG)), (OnToConfResult2, (LONG, LONG, LONG)));
