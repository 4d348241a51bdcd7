// The call logic's one component behind IUIPCall: the door through which
// the call window places, answers and ends calls, and the owner of the
// engine's call side (call module, SIP stack, settings and call-record
// stores, video, click-to-dial, USB handset), whose events it turns into
// call events for the call window. One per module, made by the first
// request for UIP_CALL_ID, started by InitializeCallCOM once the user is
// logged in, ended by DestroyCOMP; everything runs on the host's UI thread.
#pragma once

#include "SessionRecords.h"

#include "call_logic/LoginData.h"
#include "call_tone/PlayTone.h"

#include "talvik/public/Component.h"
#include "talvik/public/EngineClassLoader.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/IUIPLoginBasic.h"

#include "mfc/sync.h"
#include "zoph/zoph.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CUIPCallComp : public CComponent<CUIPCallComp, IUIPCall>, public com::EventReceiver
{
    friend CComponent<CUIPCallComp, IUIPCall>;

public:
    static constexpr const char* kClassName = "CUIPCallComp";

    // IUIPCall, in slot order.
    int LoadCallSettingInfo(void* unused) override;
    int SaveCallSettingInfo(void* unused) override;
    int StartCall(const std::string& number, const std::string& name, int callType, int* sessionId, int reserved,
                  intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1, const RECT* area2) override;
    int StartCallEx(const std::string& number, const std::string& name, int callType, int* sessionId,
                    const std::string* extra, int reserved, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                    const RECT* area2) override;
    int HangupCall(int sessionId) override;
    int AcceptCall(AcceptCallInfo info) override;
    int RefuseCall(int sessionId) override;
    int JoinCall2Conf(int sessionId) override;
    int GetCallStartTime(int sessionId, std::string* text) override;
    int GetCallDuration(int sessionId, std::string* text) override;
    int GetCurCallCount(int* count) override;
    int HoldCall(int sessionId) override;
    int ResumeCall(int sessionId) override;
    int TransforCall(int sessionId, std::string number) override;
    int GetCallerAndCallee(int sessionId, std::string* caller, std::string* callee) override;
    int GetCalleeName(const std::string* number, std::string* name) override;
    int GetDailledInfo(std::vector<CallLogInfo>* out, int withRecent) override;
    int RemoveDailledInfo(std::vector<int>* ids) override;
    int ClearDailledInfo() override;
    int GetReceivedInfo(std::vector<CallLogInfo>* out) override;
    int RemoveReceivedInfo(std::vector<int>* ids) override;
    int ClearReceivedInfo() override;
    int GetMissedInfo(std::vector<CallLogInfo>* out) override;
    int RemoveMissedInfo(std::vector<int>* ids) override;
    int ClearMissedInfo() override;
    int GetMissedCallCount(int* count) override;
    int SetMissedCallReaded(int recordId) override;
    int TwiceDial(int sessionId, int key) override;
    int Reserved31(int, int, int) override;
    int Reserved32(int, int) override;
    int Reserved33(int, int, int) override;
    int Reserved34(int) override;
    int TransforCall(int sessionId, const std::string& subject, const std::string& password,
                     bool engineCall) override;
    int SetVideoWindows(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                        const RECT* area2) override;
    int StartVideo(int sessionId, intptr_t videoWnd1, intptr_t videoWnd2, const RECT* area1,
                   const RECT* area2) override;
    int StopVideo(int sessionId) override;
    int AccpetVideoRequest(int, int, int, int, int) override;
    int RefuseVideoRequest(int) override;
    int ConferenceTape(const std::string& path, int on) override;
    int ShowVideoArea(int reserved, const int (*area1)[4], const int (*area2)[4]) override;
    int StopOtherVideoDisplay(int sessionId) override;
    int ResumeOtherVideoDisplay(int sessionId) override;
    int StopMyVideoDisplay(int sessionId) override;
    int ResumeMyVideoDisplay(int sessionId) override;
    int ChangeVideoRect(int sessionId) override;
    int TakePicture() override;
    int GetMyNickName(int unused, std::string& name) override;
    int GetOtherNickName(int sessionId, std::string& name) override;
    int Reserved51(int) override;
    int QueryActiveCTDSessions(std::vector<CTDSessionInfo>* out) override;
    int StartCTDCall(const std::string& caller, const std::string& callee, const std::string& name,
                     const std::string& callerPassword, const std::string& calleePassword, int* sessionId) override;
    int HangupCTDCall(int sessionId) override;
    int GetCTDStartTime(int sessionId, std::string& callerStart, std::string& calleeStart) override;
    int GetCTDDuration(int sessionId, std::string& callerTime, std::string& calleeTime) override;
    int GetCTDCallerAndCallee(int sessionId, std::string& caller, std::string& callee) override;
    int InitializeCallCOM() override;
    int IsLoadCallEquipment() override;
    int LoadDefaultCallType() override;
    int SetDefaultCallType(int type) override;
    int IsConnectOnOpenVideo() override;
    int SetConnectOnOpenVideo(int on) override;
    int GetLoadSpeakerVolume(int unused, int* volume) override;
    int SetLoadSpeakerVolume(int sessionId, int volume) override;
    int GetMicrophoneVolume(int unused, int* volume) override;
    int SetMicrophoneVolume(int sessionId, int volume) override;
    int IsMyVideoShowMainSide(int sessionId) override;
    int AddNewCallToConference(int sessionId, int confId) override;
    int TransCallBetweenPhoneAndClient() override;
    int UpdateCompPwd(const std::string& password) override;
    int GetLoginAccount(std::string& account) override;
    int TransCallToOther(int sessionId, const std::string& number) override;
    int DisposeAudioSend(int sessionId, bool send) override;
    int IsInActiveCall() override;
    int IsNumberMyself(const std::string* number, bool* mine) override;
    int SetUSBPhoneNumber(const std::string& number) override;
    int GetDisplayNameByNumber(std::string number, std::string& name) override;

    // The component's own slots after the interface's. InitInterface finds
    // the call window, the conference logic, the login logic (and its
    // state) and the dial pad; 0.
    virtual int InitInterface();
    virtual int SetUSBPhoneCalleeName(const std::string& name);

    // The engine's events (EngineEvents.cpp). The call module's:
    HRESULT OnInitMedia(IDispatch* session, IDispatch* params);
    HRESULT OnStateChange(IDispatch* session);
    HRESULT OnMediaChange(IDispatch* session, IDispatch* params);
    HRESULT OnBegin(IDispatch* session);
    HRESULT OnEnd(IDispatch* session, VARIANT_BOOL byRemote);
    HRESULT OnClose(IDispatch* session);
    HRESULT OnHold(IDispatch* session);
    HRESULT OnResume(IDispatch* session);
    HRESULT OnProcessing(IDispatch* session);
    HRESULT OnRingBack(IDispatch* session);
    HRESULT OnAnswer(IDispatch* session);
    HRESULT OnNoAnswer(IDispatch* session);
    HRESULT OnFail(IDispatch* session);
    HRESULT OnNew(IDispatch* session, IDispatch* params);
    HRESULT OnCancel(IDispatch* session);
    HRESULT OnAddVideo(IDispatch* session);
    HRESULT OnRemoveVideo(IDispatch* session);
    HRESULT OnTransferDND(IDispatch* session);
    HRESULT OnTransferSuccess(IDispatch* session);
    HRESULT OnTransferFail(IDispatch* session);
    HRESULT OnToConfResult(LONG callId, LONG stateCode);
    // Click-to-dial's:
    HRESULT OnCTDRegChange(ZOPH_SIP_REG_STATE regState);
    HRESULT OnCTDQuerySuccess();
    HRESULT OnCTDCreateSuccess(IDispatch* call);
    HRESULT OnCTDCallerConnect(IDispatch* call);
    HRESULT OnCTDCalleeConnect(IDispatch* call);
    HRESULT OnCTDTerminate(IDispatch* call);
    HRESULT OnCTDError(IDispatch* call, LONG errorCode);
    HRESULT OnDND(IDispatch* call);
    HRESULT OnCTDFail(IDispatch* call);
    // The call-record store's:
    HRESULT OnLogDataChange();
    HRESULT OnLogStateChange(LONG state);
    HRESULT OnLogError(LONG statusCode, LONG errorCode);
    HRESULT OnCallOutLog();
    HRESULT OnCallInLog();
    HRESULT OnCallNewLog();
    // A call's audio channel's:
    HRESULT OnInVolumeChange(LONG newVal);
    HRESULT OnOutVolumeChange(LONG newVal);
    // The SIP stack's: a lost or renewed registration and the network's
    // state, told to the login window; a loss closes every call.
    HRESULT OnSipStackRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState);
    HRESULT OnSipStackNetStateChange(VARIANT_BOOL isOk);
    // The USB handset's:
    HRESULT OnUSBPhoneStateChange(LONG state);
    HRESULT OnKey(ZOPH_KEYVALUE key);
    HRESULT OnChar(ZOPH_CHARVALUE key);

    // The ring timer's tick (RingTimer.cpp): starts the ring file again once
    // it has played to its end while a call rings, stops it once none does.
    static void CALLBACK RingTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);

    // What belongs to the signed-in account let go (UIPCallComp.cpp): the
    // engine's events unheard, every call hung up and told to the call
    // window as ended, the records with their media, ring and recording
    // data emptied, the tones allowed, the stores closed. The engine's
    // objects stay for the next start-up. On NOTIFY_LOGOUT, and first thing
    // in every start-up.
    void EndAccount();

private:
    CUIPCallComp();
    ~CUIPCallComp() override;

    CUIPCallComp(const CUIPCallComp&) = delete;
    CUIPCallComp& operator=(const CUIPCallComp&) = delete;

    void AfterCreate();
    // DestroyCOMP's teardown before the delete, in order: the ring timer,
    // the engine's events, the calls hung up, the ring, the stores, the
    // other plug-ins' components (UIPCallComp.cpp).
    void BeforeDestroy();
    void HangUpEveryCall();
    void StopRinging();
    void CloseStores();

    // The start-up's phases (EngineStartup.cpp), each false when the
    // start-up fails there; the engine's errors are raised.
    void RefreshLoginState();
    bool StartEngine();
    bool CreateEngineObjects();
    void OpenUSBHandset();
    bool TakeSipStack();
    void StartSipStack();
    bool ReadLoginReply();
    bool ReadAccountAndServers(std::string& account, std::string& password, calllogic::LoginAdvInfo& servers);
    void FillCallModuleParams(const std::string& account, const std::string& password,
                              const calllogic::LoginAdvInfo& servers);
    void FillCallLogParams(const std::string& account, const std::string& password,
                           const calllogic::LoginAdvInfo& servers);
    bool StartCallModule();
    bool OpenCallLog(const std::string& account);
    void CatchUpCallLog();
    void StartRingTimer();
    // Click-to-dial's module made, given the call module's parameters and
    // stack, started and hooked; 0 or -1.
    int InitializeCTDCOM();
    // "Expires" of [SIPSTACK] in the host folder's "config.ini", 300 when
    // absent.
    static int SipExpires();

    // The subscription lists (EngineEvents.cpp). One row: an event of the
    // source's event interface and the handler it is hooked to.
    struct Subscription
    {
        HRESULT (*hook)(CUIPCallComp& self, IUnknown* source);
        HRESULT (*unhook)(CUIPCallComp& self, IUnknown* source);
    };
    template <auto Event, auto Handler>
    static constexpr Subscription On();
    static std::span<const Subscription> CallModuleEvents();
    static std::span<const Subscription> CTDModuleEvents();
    static std::span<const Subscription> CallLogEvents();
    static std::span<const Subscription> AudioEvents();
    static std::span<const Subscription> SipStackEvents();
    static std::span<const Subscription> USBPhoneEvents();
    void Subscribe(std::span<const Subscription> list, IUnknown* source);
    void Unsubscribe(std::span<const Subscription> list, IUnknown* source);
    // Each unhook removes exactly what its hook added.
    void HookEvent(IZophCallModule* module);
    void UnHookEvent(IZophCallModule* module);
    void HookEvent(IZophCTDModule* module);
    void UnHookEvent(IZophCTDModule* module);
    void HookLogEvent(IZophCallLog* callLog);
    void UnHookLogEvent(IZophCallLog* callLog);
    void HookSipStackEvent(IZophSipStack* stack);
    void UnHookSipStackEvent(IZophSipStack* stack);
    void HookUSBEvent(IZophUSBPhone* handset);
    void UnHookUSBEvent(IZophUSBPhone* handset);
    // A call's audio channel is hooked once, however often it is asked.
    void HookEvent(IZophAudio* channel);
    void UnHookEvent(IZophAudio* channel);
    // The sources the start-up hooks, unhooked when they exist.
    void UnhookEngineEvents();
    // A session's record erased, with its channel's events and the ring it
    // was counted for; how many were erased. All of them, their media let
    // go too (each failure traced).
    size_t EraseSession(int32_t sessionId);
    void ClearSessions();
    // Hangs up every call the call module has open and reports each to the
    // call window closed with `reason`; the records are emptied.
    void CloseEveryCall(int reason);
    // The login window, looked up anew at each report; a network or
    // registration report to it.
    static IUICLoginBasic* LoginWindow();
    void SendNetState(IUICLoginBasic* loginWindow, int source, int ok);

    // A CallUIEvent to the call window; traced when it cannot take it.
    void SendUICMessage(int code, intptr_t first, int second);

    // The call settings (CallSettings.cpp). The settings store opened for
    // the logged-in account when it is not open; false without an account,
    // a store password or a usable path, and when the engine fails it
    // (traced).
    bool OpenUserCfg();
    // An integer setting; `fallback` when the store has none. The engine's
    // errors are raised.
    int ReadIntegerSetting(const wchar_t* name, int fallback);
    // "1" or "0" under `name`; 0, or -1 without a store.
    int WriteSwitchSetting(const char* origin, const wchar_t* name, int on);
    // The devices' volumes from the settings store; 0 or -1.
    int LoadAudioDevVol();
    // The user-data folder's store of the account with that suffix; empty
    // when it cannot be named.
    static std::wstring UserStorePath(const std::string& account, const wchar_t* suffix);

    // Queries (CallQueries.cpp). Whether a number is one of the user's own;
    // false without the account.
    bool JudgeNumber(const std::string& number);
    // GetDisplayNameByNumber through the component's own interface; 0 or -1.
    int GetNameByNumber(const std::string& number, std::string& name);
    // The conference logic's key of a number in its running conference (-1
    // for none), and the record name of a conference key (empty for none).
    int FindinCurConf(const std::string* number);
    std::string GetConfRecordName(int key);
    // The session of that id in one of the call module's collections; empty
    // without the module, the collection or the session. The engine's
    // errors are raised.
    IZophCallSessionPtr FindSession(IZophCallSessionsPtr (IZophCallModule::*collection)(), int sessionId);
    // The account of the login logic; false without it.
    bool ReadAccount(std::string& account);

    // Call records and recent numbers (CallRecordLists.cpp). One list of the
    // call-record store (0 missed, 1 received, 2 dialled) appended to `out`,
    // its unread rows counted; 0 or -1.
    int GetLogInfo(int kind, std::vector<CallLogInfo>* out, int* unread);
    // The store opened for the account when it reports itself closed; the
    // engine's errors are raised.
    bool OpenCallLogWhenClosed();
    // One row of a query appended; its name looked up.
    void AppendLogRow(IZophRowSet* rows, LONG row, LONG numberField, std::vector<CallLogInfo>& out, int& unread);
    // The recent numbers, newest first; 0 or -1.
    int AppendRecentNumbers(std::vector<CallLogInfo>& out);
    // The number's display name into `name`, a failure traced.
    void LookUpName(const std::string& number, std::string& name);
    // The records of these ids deleted; 0 or -1.
    int RemoveCallLog(const std::vector<int>* ids);
    // Removed or cleared, then the call window told of the list; 0 or -1.
    int RemoveListRecords(const std::vector<int>* ids, int listParam);
    int ClearListRecords(const char* origin, LONG storeKind, int listParam);
    // The records of ended calls taken in; the engine's errors are raised.
    void UpdateCallLog();
    // The number put last in the recent numbers; 0 or -1.
    int SaveRecentDialed(const std::string& number);
    // The folder of the users' stores ("...userdata\"), empty without the
    // host folder.
    static std::string GetUserDbFullPath();

    // Click-to-dial (ClickToDial.cpp). The session an event's call is; empty
    // and traced when it is none.
    IZophCTDSessionPtr CTDSessionOf(const char* origin, IDispatch* call);
    // The module's session of that id; empty without it. The engine's
    // errors are raised.
    IZophCTDSessionPtr FindCTDSession(int sessionId);
    // Two values of the session of that id read into the two texts; 0 or -1.
    template <typename Reader>
    int ReadCTDPair(const char* origin, int sessionId, std::string& first, std::string& second, Reader read);
    // An event of a click-to-dial session sent with its id; false when the
    // call is no session or its id cannot be read (traced).
    bool SendCTDEvent(const char* origin, IDispatch* call, int code);

    // The USB handset (USBHandset.cpp): a key to the dial pad, and a call's
    // state to the display; 0 or -1.
    int NotifyUSBKey(int value, int kind);
    int SetUSBPhoneState(int callState);

    // A call's media (CallMedia.cpp) and video (CallVideo.cpp). The record
    // of a session; NULL when there is none.
    SessionBasicInfo* RecordOf(int32_t sessionId);
    // A new audio channel for the call: echo and noise handling on, its
    // volume events hooked, the tones silenced while it talks. A channel
    // that cannot be made is traced and left empty, which the next use
    // raises; the engine's errors are raised.
    void CreateAudioChannel(SessionBasicInfo& record);
    // The plug-in's video channel made anew; traced when it cannot be.
    void RenewVideoChannel();
    // OnInitMedia's ports and codec lists written into the call's offer.
    void OfferMedia(SessionBasicInfo& record, const IZophDataSetPtr& offer);
    // OnMediaChange's audio set-up and video steps for a negotiated type.
    void SetUpAudio(SessionBasicInfo& record, const IZophCallSessionPtr& session,
                    const IZophDataSetPtr& negotiated);
    void RunVideoPlan(long callType, SessionBasicInfo& record, const IZophCallSessionPtr& session,
                      const IZophDataSetPtr& negotiated);
    void ApplyVideo(SessionBasicInfo& record, const IZophCallSessionPtr& session,
                    const IZophDataSetPtr& negotiated);
    // The negotiated video and the pictures' windows and areas handed to
    // the channel; true when every step worked (an engine error traced).
    bool SetVideoParams(IZophVideo* video, SessionBasicInfo& record, const IZophDataSetPtr& negotiated);
    // -1 for no channel; the device in use stays.
    int SetCurAudioDev(IZophAudio* channel);
    // A volume stored for every call to come and put on that call's channel.
    int SetVolume(const wchar_t* key, bool speaker, int sessionId, int volume);
    // One of the four display switches of a call with video.
    int SwitchVideoDisplay(int sessionId, bool remote, bool show);
    static void StoreVideoWindows(SessionBasicInfo& record, intptr_t videoWnd1, intptr_t videoWnd2,
                                  const RECT* area1, const RECT* area2);

    // Call control (CallControl.cpp). The outgoing call placed; its id out,
    // 0, -1, or -2 for one of the user's own numbers (no call placed).
    int StartNormalCall(const std::string& name, const std::string& number, int* sessionId);
    int StartVideoCall(const std::string& name, const std::string& number, int* sessionId, intptr_t videoWnd1,
                       intptr_t videoWnd2, const RECT& area1, const RECT& area2);
    // -1 or -2 when the account is missing or the number is the user's own.
    int CheckCallee(const std::string& number);
    // A call the engine placed before a later step of placing it failed,
    // hung up and let go.
    void DropPlacedCall(IZophCallSessionPtr& session);
    // The record of a new outgoing call, or the one the engine's id has.
    SessionBasicInfo& RecordOutgoing(LONG sessionId, const std::string& name, int videoState);
    // A call's audio channel let go when it has one: its volume hooks, its
    // session and its port. The engine's errors are raised.
    void ReleaseAudio(SessionBasicInfo& record);
    // The same, then the call's session and port on the video channel, for
    // a call that has an audio channel; a failure is traced and the rest
    // goes on.
    void ReleaseMedia(SessionBasicInfo& record);

    // Call events and the ring (CallEvents.cpp).
    // A conference of the conference logic is under way.
    bool ConferenceBusy();
    // Whether a new incoming call rings, decided and counted under the
    // ring lock.
    void DecideRing(SessionBasicInfo& record, bool otherCall);
    // The ring of a call that was counted let go; the tone stops once none
    // is counted.
    void StopPlayTone(int32_t sessionId);
    void ReleaseRing(SessionBasicInfo& record);
    // Whether a call from one of the user's own numbers is the user's leg of
    // the running conference; its recording data kept when it is.
    bool NoteConferenceLeg(int32_t sessionId);
    // An event's session; empty and traced when it is none.
    IZophCallSessionPtr SessionOf(const char* origin, IDispatch* session);
    void PlayEndSound();

    // Recording of the user's conference legs (CallRecording.cpp).
    void JudgeRecordState(int32_t sessionId);
    int StartRecord(int32_t sessionId);
    void StopRecord(int32_t sessionId);

    // The account followed by the store password; never traced.
    std::string m_strStorePassword;

    // The other plug-ins' components, not owned.
    IUIPLoginBasic* m_pUIPLoginBasic = nullptr;
    IUICCallBasic* m_pUIPCallBasic = nullptr;
    IUIPConf* m_pUIPConf = nullptr;

    // The engine's objects, empty until the start-up.
    EnginePtr<IZophCallModule> m_spCallModule;
    EnginePtr<IZophSipStack> m_spSipStack;
    EnginePtr<IZophCallSession> m_spCurSession;  // the last outgoing call
    EnginePtr<IZophAttrList> m_spAttrList;       // the call module's parameters
    EnginePtr<IZophUserCfg> m_spUserCfg;         // the call settings
    EnginePtr<IZophVideo> m_spVideo;
    EnginePtr<IZophCallLog> m_spCallLog;
    EnginePtr<IZophCTDModule> m_spCTDModule;
    EnginePtr<IZophCTDSession> m_spCurCTDSession;

    // The calls by session id, and the recording data of conference legs.
    std::map<int32_t, SessionBasicInfo> m_mapSessionBasicInfo;
    std::map<int32_t, ConfTapeInfo> m_mapConfTapeInfo;

    int m_nLoginState = 0;  // LoginStateValue
    int32_t m_nSpeakerVolume = 50;
    int32_t m_nMicVolume = 50;

    EnginePtr<IZophUSBPhone> m_spUSBPhone;
    IUICCallDail* m_pUICCallDail = nullptr;
    int32_t m_lTalkingSessionID = -1;  // the call that began talking last

    calllogic::LoginResultInfo m_LoginResultInfo;

    // The ring of incoming calls, guarded by m_csRingLock.
    CPlayTone m_RingTone;
    int32_t m_nRingCount = 0;  // calls ringing: 0 or 1
    std::string m_strRingFile;  // ANSI code page
    CCriticalSection m_csRingLock;

    UINT_PTR m_nRingTimerId = 0;  // the 500 ms ring timer; 0 while none runs
    bool m_bRegLost = false;      // the SIP registration was reported lost

    // The audio channels whose events are hooked, each once.
    std::vector<IZophAudioPtr> m_hookedAudio;
};
