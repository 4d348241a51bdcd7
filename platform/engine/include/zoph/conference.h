// The conference area: the conference module, its sessions (conferences)
// and their members, as the conference server behind the module reports
// them.
//
// A step that the state of the session or member does not allow answers
// S_FALSE, the engine's refusal, and changes nothing; a bad argument fails
// with E_INVALIDARG. Events are raised by the module, one message each, on
// the thread that made it, never inside the call that caused them.
#pragma once

#include "zoph/call.h"
#include "zoph/common.h"
#include "zoph/sip.h"

enum ZOPH_CTC_CONF_TYPE : LONG {
    ZOPH_CTC_CONF_TYPE_COMMON = 0,
    ZOPH_CTC_CONF_TYPE_VIDEO = 2,
};

enum ZOPH_CTC_STATE : LONG {
    ZOPH_CTC_STATE_READY = 0,
    ZOPH_CTC_STATE_CREATING = 1,
    ZOPH_CTC_STATE_WAITING_CHAIRMAN = 2,
    ZOPH_CTC_STATE_MEETING = 3,
    ZOPH_CTC_STATE_TERMINATING = 4,
    ZOPH_CTC_STATE_TERMINATED = 5,
    ZOPH_CTC_STATE_QUERYING = 6,
    ZOPH_CTC_STATE_CHANGE_BG_SOUND = 7,
    ZOPH_CTC_STATE_CHANGE_RECORD = 8,
    ZOPH_CTC_STATE_ERROR = 9,
    ZOPH_CTC_STATE_TIMEOUT = 10,
};

// A member's states. One that is added goes ADD_MEMBER, INVITING, then
// MEETING, or ends in BUSY, NO_ANSWER, JOIN_FAIL, REJECT or, when the
// conference is full, ERROR; one kicked out goes REMOVING, REMOVED; one
// still in when the conference ends is LEAVED.
enum ZOPH_CTC_MEMBER_STATE : LONG {
    ZOPH_CTC_MEMBER_STATE_READY = 0,
    ZOPH_CTC_MEMBER_STATE_ADD_MEMBER = 1,
    ZOPH_CTC_MEMBER_STATE_ADD_NEW_CALL = 2,
    ZOPH_CTC_MEMBER_STATE_NEED_PASSWORD = 3,
    ZOPH_CTC_MEMBER_STATE_INVITING = 4,
    ZOPH_CTC_MEMBER_STATE_MEETING = 5,
    ZOPH_CTC_MEMBER_STATE_HOLD = 6,
    ZOPH_CTC_MEMBER_STATE_LEAVED = 7,
    ZOPH_CTC_MEMBER_STATE_HOLD_THE_CONF = 8,
    ZOPH_CTC_MEMBER_STATE_SET_RIGHT = 9,
    ZOPH_CTC_MEMBER_STATE_REMOVING = 10,
    ZOPH_CTC_MEMBER_STATE_REMOVED = 11,
    ZOPH_CTC_MEMBER_STATE_BUSY = 12,
    ZOPH_CTC_MEMBER_STATE_NO_ANSWER = 13,
    ZOPH_CTC_MEMBER_STATE_JOIN_FAIL = 14,
    ZOPH_CTC_MEMBER_STATE_REJECT = 15,
    ZOPH_CTC_MEMBER_STATE_ERROR = 16,
};

// Why a member left, as a conference record's member rows give it
// ("cause", as text).
enum ZOPH_CTC_DEPART_CAUSE : LONG {
    ZOPH_CTC_DEPART_DELETED = 0,  // the conference was deleted while it ran
    ZOPH_CTC_DEPART_KICKED_OUT = 1,
    ZOPH_CTC_DEPART_TERMINATED = 2,  // Terminate
    ZOPH_CTC_DEPART_ENDED_FAR = 3,  // the server ended the conference
};

// One member of a conference; the chairman is one too.
COM_INTERFACE(IZophCTCMember, "63DF52B7-99D5-439D-B3EC-6FED28095FA6") : public IDispatch
{
    // From 1 in each conference, the chairman's first.
    virtual HRESULT get_ID(LONG* id) = 0;
    virtual HRESULT get_number(BSTR* number) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_CanSpeak(VARIANT_BOOL* canSpeak) = 0;
    virtual HRESULT put_CanSpeak(VARIANT_BOOL canSpeak) = 0;
    virtual HRESULT get_IsChairman(VARIANT_BOOL* isChairman) = 0;
    virtual HRESULT raw_GetState(ZOPH_CTC_MEMBER_STATE* state) = 0;
    // An inviting or meeting member: REMOVING, REMOVED, OnMemberLeave.
    virtual HRESULT raw_KickOut() = 0;
    // The member leaves the conference's members at once, without events.
    virtual HRESULT raw_Delete() = 0;

    LONG GetID()
    {
        LONG id = 0;
        zoph::detail::Check(this, get_ID(&id));
        return id;
    }
    _bstr_t Getnumber()
    {
        BSTR number = nullptr;
        zoph::detail::Check(this, get_number(&number));
        return _bstr_t(number, false);
    }
    _bstr_t GetName()
    {
        BSTR name = nullptr;
        zoph::detail::Check(this, get_Name(&name));
        return _bstr_t(name, false);
    }
    VARIANT_BOOL GetCanSpeak()
    {
        VARIANT_BOOL canSpeak = VARIANT_FALSE;
        zoph::detail::Check(this, get_CanSpeak(&canSpeak));
        return canSpeak;
    }
    void PutCanSpeak(VARIANT_BOOL canSpeak) { zoph::detail::Check(this, put_CanSpeak(canSpeak)); }
    VARIANT_BOOL GetIsChairman()
    {
        VARIANT_BOOL isChairman = VARIANT_FALSE;
        zoph::detail::Check(this, get_IsChairman(&isChairman));
        return isChairman;
    }
    ZOPH_CTC_MEMBER_STATE GetState()
    {
        ZOPH_CTC_MEMBER_STATE state = ZOPH_CTC_MEMBER_STATE_READY;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    HRESULT KickOut() { return zoph::detail::Check(this, raw_KickOut()); }
    HRESULT Delete() { return zoph::detail::Check(this, raw_Delete()); }
};
_COM_SMARTPTR_TYPEDEF(IZophCTCMember, __uuidof(IZophCTCMember));

// A live view of a conference's members, in the order they were added.
COM_INTERFACE(IZophCTCMembers, "BAE24F3D-A3DD-4886-A7C4-AE22CAD7AA69") : public IDispatch
{
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IZophCTCMember** member) = 0;
    // By number, a VT_BSTR; NULL when no member has it.
    virtual HRESULT raw_Find(VARIANT number, IZophCTCMember** member) = 0;

    LONG GetCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_Count(&count));
        return count;
    }
    IZophCTCMemberPtr GetItem(LONG index)
    {
        IZophCTCMember* member = nullptr;
        zoph::detail::Check(this, get_Item(index, &member));
        return zoph::detail::Take<IZophCTCMemberPtr>(member);
    }
    IZophCTCMemberPtr Find(const _variant_t& number)
    {
        IZophCTCMember* member = nullptr;
        zoph::detail::Check(this, raw_Find(number, &member));
        return zoph::detail::Take<IZophCTCMemberPtr>(member);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCTCMembers, __uuidof(IZophCTCMembers));

// One conference: made by CreateSession, entered by JoinSession, or
// offered by an invitation.
COM_INTERFACE(IZophCTCSession, "F105E66A-DA46-465E-B3A5-3AA34B47D42F") : public IDispatch
{
    // The module's number for it, from 1.
    virtual HRESULT get_ID(LONG* id) = 0;
    // The server's number for it, a decimal text.
    virtual HRESULT get_SessionId(BSTR* sessionId) = 0;
    virtual HRESULT get_Subject(BSTR* subject) = 0;
    virtual HRESULT get_Password(BSTR* password) = 0;
    virtual HRESULT get_BgSound(BSTR* file) = 0;
    virtual HRESULT get_Chairman(BSTR* number) = 0;
    virtual HRESULT get_ConfType(ZOPH_CTC_CONF_TYPE* type) = 0;
    virtual HRESULT raw_GetState(ZOPH_CTC_STATE* state) = 0;
    virtual HRESULT get_Members(IZophCTCMembers** members) = 0;
    // Before StartConf.
    virtual HRESULT raw_SetChairman(BSTR number, BSTR pwd) = 0;
    // A conference with its chairman, not started yet.
    virtual HRESULT raw_StartConf(BSTR bgSound, VARIANT_BOOL record) = 0;
    // A started conference that has not ended; NULL when the number is a
    // member already.
    virtual HRESULT raw_AddMember(BSTR number, BSTR name, BSTR pwd, VARIANT_BOOL canSpeak,
                                  IZophCTCMember** member) = 0;
    // A session of JoinSession, with its conference's password.
    virtual HRESULT raw_JoinConf() = 0;
    // A session offered by OnVideoInvite: TRUE joins it, FALSE ends it.
    virtual HRESULT raw_IsAgreeJoin(VARIANT_BOOL agree) = 0;
    // A meeting conference.
    virtual HRESULT raw_StartRecord() = 0;
    virtual HRESULT raw_StopRecord() = 0;
    // A started conference: TERMINATING, then the server's TERMINATED and
    // OnTerminate.
    virtual HRESULT raw_Terminate() = 0;
    // A running conference ends at once (TERMINATED; OnTerminate follows
    // while the server is on); one that ended or never started leaves its
    // module.
    virtual HRESULT raw_Delete() = 0;

    LONG GetID()
    {
        LONG id = 0;
        zoph::detail::Check(this, get_ID(&id));
        return id;
    }
    _bstr_t GetSessionId()
    {
        BSTR sessionId = nullptr;
        zoph::detail::Check(this, get_SessionId(&sessionId));
        return _bstr_t(sessionId, false);
    }
    _bstr_t GetSubject()
    {
        BSTR subject = nullptr;
        zoph::detail::Check(this, get_Subject(&subject));
        return _bstr_t(subject, false);
    }
    _bstr_t GetPassword()
    {
        BSTR password = nullptr;
        zoph::detail::Check(this, get_Password(&password));
        return _bstr_t(password, false);
    }
    _bstr_t GetBgSound()
    {
        BSTR file = nullptr;
        zoph::detail::Check(this, get_BgSound(&file));
        return _bstr_t(file, false);
    }
    _bstr_t GetChairman()
    {
        BSTR number = nullptr;
        zoph::detail::Check(this, get_Chairman(&number));
        return _bstr_t(number, false);
    }
    ZOPH_CTC_CONF_TYPE GetConfType()
    {
        ZOPH_CTC_CONF_TYPE type = ZOPH_CTC_CONF_TYPE_COMMON;
        zoph::detail::Check(this, get_ConfType(&type));
        return type;
    }
    ZOPH_CTC_STATE GetState()
    {
        ZOPH_CTC_STATE state = ZOPH_CTC_STATE_READY;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    IZophCTCMembersPtr GetMembers()
    {
        IZophCTCMembers* members = nullptr;
        zoph::detail::Check(this, get_Members(&members));
        return zoph::detail::Take<IZophCTCMembersPtr>(members);
    }
    HRESULT SetChairman(const _bstr_t& number, const _bstr_t& pwd)
    {
        return zoph::detail::Check(this, raw_SetChairman(number, pwd));
    }
    HRESULT StartConf(const _bstr_t& bgSound, VARIANT_BOOL record)
    {
        return zoph::detail::Check(this, raw_StartConf(bgSound, record));
    }
    IZophCTCMemberPtr AddMember(const _bstr_t& number, const _bstr_t& name, const _bstr_t& pwd, VARIANT_BOOL canSpeak)
    {
        IZophCTCMember* member = nullptr;
        zoph::detail::Check(this, raw_AddMember(number, name, pwd, canSpeak, &member));
        return zoph::detail::Take<IZophCTCMemberPtr>(member);
    }
    HRESULT JoinConf() { return zoph::detail::Check(this, raw_JoinConf()); }
    HRESULT IsAgreeJoin(VARIANT_BOOL agree) { return zoph::detail::Check(this, raw_IsAgreeJoin(agree)); }
    HRESULT StartRecord() { return zoph::detail::Check(this, raw_StartRecord()); }
    HRESULT StopRecord() { return zoph::detail::Check(this, raw_StopRecord()); }
    HRESULT Terminate() { return zoph::detail::Check(this, raw_Terminate()); }
    HRESULT Delete() { return zoph::detail::Check(this, raw_Delete()); }
};
_COM_SMARTPTR_TYPEDEF(IZophCTCSession, __uuidof(IZophCTCSession));

// The conference module. Its Sessions are an IZophSessionList (zoph/call.h)
// of the sessions it holds when asked, whose items answer IZophCTCSession.
COM_INTERFACE(IZophCTCModule, "30082418-A47A-4814-A4C3-6AB87B7527E2") : public IDispatch
{
    // The parameters ("AccountNumber" names the account whose ended
    // conferences the server keeps for its conference-record store), taken
    // at Start and at UpdateParams.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT put_Params(IZophAttrList* params) = 0;
    virtual HRESULT raw_UpdateParams() = 0;
    // The process's one SIP stack.
    virtual HRESULT get_SipStack(IZophSipStack** stack) = 0;
    virtual HRESULT raw_GetState(ZOPH_MODULE_STATE* state) = 0;
    virtual HRESULT raw_Start() = 0;
    virtual HRESULT get_Sessions(IZophSessionList** sessions) = 0;
    // Needs a running module. A capacity of 0 or less sets no limit of the
    // conference's own.
    virtual HRESULT raw_CreateSession(BSTR subject, BSTR password, LONG capacity, ZOPH_CTC_CONF_TYPE type,
                                      IZophCTCSession** session) = 0;
    // Needs a running module; NULL when the server has no conference of
    // that id.
    virtual HRESULT raw_JoinSession(BSTR sessionId, BSTR password, ZOPH_CTC_CONF_TYPE type,
                                    IZophCTCSession** session) = 0;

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
    ZOPH_MODULE_STATE GetState()
    {
        ZOPH_MODULE_STATE state = ZOPH_MODULE_STATE_READY;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    HRESULT Start() { return zoph::detail::Check(this, raw_Start()); }
    IZophSessionListPtr GetSessions()
    {
        IZophSessionList* sessions = nullptr;
        zoph::detail::Check(this, get_Sessions(&sessions));
        return zoph::detail::Take<IZophSessionListPtr>(sessions);
    }
    IZophCTCSessionPtr CreateSession(const _bstr_t& subject, const _bstr_t& password, LONG capacity,
                                     ZOPH_CTC_CONF_TYPE type)
    {
        IZophCTCSession* session = nullptr;
        zoph::detail::Check(this, raw_CreateSession(subject, password, capacity, type, &session));
        return zoph::detail::Take<IZophCTCSessionPtr>(session);
    }
    IZophCTCSessionPtr JoinSession(const _bstr_t& sessionId, const _bstr_t& password, ZOPH_CTC_CONF_TYPE type)
    {
        IZophCTCSession* session = nullptr;
        zoph::detail::Check(this, raw_JoinSession(sessionId, password, type, &session));
        return zoph::detail::Take<IZophCTCSessionPtr>(session);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCTCModule, __uuidof(IZophCTCModule));

// Sessions and members arrive as their IDispatch (they answer
// IZophCTCSession and IZophCTCMember).
//
// What a conference raises while the server is on (with it off, the server
// answers nothing):
//   StartConf            OnCreateSuccess (COMMON) or OnVideoCreateSuccess
//                        (VIDEO): WAITING_CHAIRMAN; the chairman joins:
//                        OnChairmanJoin, MEETING, then OnSessionUpdate; the
//                        members added so far are invited
//   a member is invited  OnMemberStateChange for ADD_MEMBER, INVITING, then
//                        MEETING (OnMemberJoin and OnSessionUpdate follow)
//                        or the state it ends in
//   KickOut              OnMemberStateChange for REMOVING and REMOVED,
//                        OnMemberLeave
//   Terminate            TERMINATING at once, then TERMINATED and
//                        OnTerminate
//   JoinConf, IsAgreeJoin(TRUE)
//                        OnVideoJoinSuccess (VIDEO), MEETING and
//                        OnSessionUpdate
//   Delete while running TERMINATED at once, then OnTerminate
// Each step is posted as the one before it is raised, so
// members invited together take their steps in turn. A conference that
// ends drops its steps still to come; a member kicked out or deleted drops
// its own. The script raises OnVideoInvite, OnError and the server's end of
// a conference (OnTerminate), and any event at all; OnRegChange,
// OnSessionStateChange, OnQuerySuccess, OnMemberFail, OnMemberError,
// OnVideoCreateFail, OnVideoEnd, OnVideoJoinFail, OnVideoLeaveResult and
// the six after it come from nothing else.
COM_INTERFACE(IZophCTCEvents, "8E4EED3A-35E3-4541-BD6D-A2ABC074D685") : public IDispatch
{
    virtual HRESULT OnRegChange(ZOPH_SIP_REG_STATE regState) = 0;
    virtual HRESULT OnCreateSuccess(IDispatch * session) = 0;
    virtual HRESULT OnChairmanJoin(IDispatch * session) = 0;
    virtual HRESULT OnTerminate(IDispatch * session) = 0;
    virtual HRESULT OnMemberJoin(IDispatch * session, IDispatch * member) = 0;
    virtual HRESULT OnMemberLeave(IDispatch * session, IDispatch * member) = 0;
    virtual HRESULT OnError(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnSessionStateChange(IDispatch * session) = 0;
    virtual HRESULT OnMemberStateChange(IDispatch * session, IDispatch * member) = 0;
    virtual HRESULT OnQuerySuccess() = 0;
    virtual HRESULT OnSessionUpdate(IDispatch * session) = 0;
    virtual HRESULT OnMemberFail(IDispatch * session, IDispatch * member) = 0;
    virtual HRESULT OnMemberError(IDispatch * session, IDispatch * member) = 0;
    virtual HRESULT OnVideoCreateSuccess(IDispatch * session) = 0;
    virtual HRESULT OnVideoCreateFail(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnVideoEnd(IDispatch * session) = 0;
    virtual HRESULT OnVideoInvite(IDispatch * session) = 0;
    virtual HRESULT OnVideoJoinSuccess(IDispatch * session) = 0;
    virtual HRESULT OnVideoJoinFail(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnVideoLeaveResult(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnActionStateChange(IDispatch * session, LONG action, LONG state) = 0;
    virtual HRESULT OnPlayBgSoundFail(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnRecordFail(IDispatch * session, LONG errorCode) = 0;
    virtual HRESULT OnBgSoundOver(IDispatch * session) = 0;
    virtual HRESULT OnHoldConf(IDispatch * session) = 0;
    virtual HRESULT OnResumeConf(IDispatch * session) = 0;
};
COM_EVENT_ADAPTER(IZophCTCEvents, (OnRegChange, (ZOPH_SIP_REG_STATE)), (OnCreateSuccess, (IDispatch*)),
                  (OnChairmanJoin, (IDispatch*)), (OnTerminate, (IDispatch*)),
                  (OnMemberJoin, (IDispatch*, IDispatch*)), (OnMemberLeave, (IDispatch*, IDispatch*)),
                  (OnError, (IDispatch*, LONG)), (OnSessionStateChange, (IDispatch*)),
                  (OnMemberStateChange, (IDispatch*, IDispatch*)), (OnQuerySuccess, ()),
                  (OnSessionUpdate, (IDispatch*)), (OnMemberFail, (IDispatch*, IDispatch*)),
                  (OnMemberError, (IDispatch*, IDispatch*)), (OnVideoCreateSuccess, (IDispatch*)),
                  (OnVideoCreateFail, (IDispatch*, LONG)), (OnVideoEnd, (IDispatch*)),
                  (OnVideoInvite, (IDispatch*)), (OnVideoJoinSuccess, (IDispatch*)),
                  (OnVideoJoinFail, (IDispatch*, LONG)), (OnVideoLeaveResult, (IDispatch*, LONG)),
                  (OnActionStateChange, (IDispatch*, LONG, LONG)), (OnPlayBgSoundFail, (IDispatch*, LONG)),
                  (OnRecordFail, (IDispatch*, LONG)), (OnBgSoundOver, (IDispatch*)), (OnHoldConf, (IDispatch*)),
                  (OnResumeConf, (IDispatch*)));
