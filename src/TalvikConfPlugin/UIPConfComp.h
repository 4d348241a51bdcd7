// The conference logic's one component behind IUIPConf: the door through
// which the conference window creates, joins, runs and looks back on
// conferences and the call logic asks about the running one, and the owner
// of the engine's conference side (conference module, conference-record
// store, the account's settings store), whose events it turns into
// conference events for the conference window. One per module, made by the
// first request for UIP_CONF_ID, started by InitializeConfUIP once the user
// is logged in, ended by DestroyCOMP; everything runs on the host's UI
// thread.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/EngineClassLoader.h"
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/IUIPLoginBasic.h"

#include "zoph/zoph.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class CUIPConfComp : public CComponent<CUIPConfComp, IUIPConf>, public com::EventReceiver
{
    friend CComponent<CUIPConfComp, IUIPConf>;

public:
    static constexpr const char* kClassName = "CUIPConfComp";

    // IUIPConf, in slot order.
    int CreateConf(CMarkupSTL* confInfo, int type) override;
    int JoinConf(CMarkupSTL* confInfo) override;
    int InviteResponse(int agree) override;
    int ModifySpeakRight(const std::string& number, int allow) override;
    int GetMemSpeakRight(const std::string& number, int* speakRight) override;
    int KickOut(std::vector<std::string>* numbers) override;
    int GetConfHistory(int sortColumn, std::vector<ConfLogItem>* records, bool ascending) override;
    int GetChairManHistoryList(std::vector<std::string>* numbers) override;
    int SetChairManHistoryList(const std::string& number) override;
    int GetConfHistoryByID(int recordId, ConfLogItem* record) override;
    int DeleteConfHistory(std::vector<int>* recordIds) override;
    int DeleteAllConfHistory() override;
    int GetConfHistoryMemInfoByID(int recordId, std::vector<ConfMemberLogItem>* members) override;
    int InviteMembertoConf(std::vector<ConfMemberInfo>* members) override;
    int TerminateConf(int* confId) override;
    int GetConfID(int* confId) override;
    int StartConfTape(std::string* recordName, int record) override;
    int StopConfTape() override;
    int GetUserInfoByNum(std::vector<ConfMemberInfo>* members) override;
    int GetConfState(int* state) override;
    int InitializeConfUIP() override;
    int GetCurrentUserNum(std::string* number) override;
    int GetConfCapacity(int* capacity) override;
    int IsExistConf(int* inConference) override;
    int GetConfRecordName(int confKey, std::string* name) override;
    int GetConfIsRecord(int confKey, int* isRecord) override;
    int FindinCurConfSession(const std::string& number) override;
    int UpdateCompPwd(const std::string& password) override;
    int GetBGMusicList() override;

    // The conference window's four components, looked up once.
    void BindWindowComponents();

    // The signed-in account's stores closed and its account forgotten, the
    // history page told (UIPConfComp.cpp). On NOTIFY_LOGOUT, and first thing
    // in every start-up, so that no account reads or writes another's.
    void EndAccount();

    // The engine's events. The conference module's (ConfEvents.cpp):
    HRESULT OnCreateSuccess(IDispatch* session);
    HRESULT OnChairmanJoin(IDispatch* session);
    // Also the end of a video conference (OnVideoEnd).
    HRESULT OnTerminate(IDispatch* session);
    HRESULT OnMemberJoin(IDispatch* session, IDispatch* member);
    HRESULT OnMemberLeave(IDispatch* session, IDispatch* member);
    HRESULT OnError(IDispatch* session, LONG errorCode);
    HRESULT OnSessionStateChange(IDispatch* session);
    HRESULT OnMemberStateChange(IDispatch* session, IDispatch* member);
    HRESULT OnSessionUpdate(IDispatch* session);
    HRESULT OnVideoCreateSuccess(IDispatch* session);
    HRESULT OnVideoCreateFail(IDispatch* session, LONG errorCode);
    HRESULT OnVideoInvite(IDispatch* session);
    HRESULT OnVideoJoinSuccess(IDispatch* session);
    HRESULT OnVideoJoinFail(IDispatch* session, LONG errorCode);
    HRESULT OnVideoLeaveResult(IDispatch* session, LONG errorCode);
    // The conference-record store's (ConfHistory.cpp): a change goes to the
    // history page; its state and errors are only traced.
    HRESULT OnDataChange();
    HRESULT OnStateChange();
    HRESULT OnConfLogError(LONG statusCode, LONG errorCode);
    // The SIP stack's, which the login logic handles: traced only.
    HRESULT OnSipStackRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState);
    HRESULT OnSipStackNetStateChange(VARIANT_BOOL isOk);

private:
    CUIPConfComp();
    ~CUIPConfComp() override;

    CUIPConfComp(const CUIPConfComp&) = delete;
    CUIPConfComp& operator=(const CUIPConfComp&) = delete;

    void AfterCreate();
    // DestroyCOMP's steps before the delete, in order, each ended by an
    // engine failure of its own (UIPConfComp.cpp).
    void BeforeDestroy();
    void CloseConfLog();
    void CloseUserCfg();
    void LeaveConfModule();

    // The body of an operation with the engine's errors caught: traced
    // under `origin` (the engine's text, or kUnknownError for anything
    // else) and answered -1.
    static int Guarded(const char* origin, const std::function<int()>& body);
    // The trace text of an engine error.
    static std::string TranComErrorExCodetoString(const _com_error& error);

    // The start-up's phases (EngineStartup.cpp). Each engine object made
    // when its member is empty; false when one cannot be made.
    bool CreateEngineObjects();
    void HookEngineObjects();
    int StartConf();
    int OpenDataBase();
    int GetServerIPandPort(std::string* address, std::string* port);
    // StartConf's engine part: the module's parameters, the stack and the
    // module started when ready.
    void ConfigureConfModule(const std::vector<std::pair<std::string, std::string>>& params);
    // "Expires" of [SIPSTACK] in the host folder's "config.ini", 300 when
    // absent.
    static int SipExpires();
    // The login logic's account into the two texts; false, traced
    // "GetUserAndPassWord failed" under `origin`, when it cannot be read.
    static bool ReadAccount(const char* origin, std::string& account, std::string& password);
    static IUIPLoginBasic* LoginLogic();

    // The subscription lists (EngineEvents.cpp). One row: an event of the
    // source's event interface and the handler it is hooked to.
    struct Subscription
    {
        HRESULT (*hook)(CUIPConfComp& self, IUnknown* source);
        HRESULT (*unhook)(CUIPConfComp& self, IUnknown* source);
    };
    template <auto Event, auto Handler>
    static constexpr Subscription On();
    static std::span<const Subscription> ConfModuleEvents();
    static std::span<const Subscription> ConfLogEvents();
    static std::span<const Subscription> SipStackEvents();
    // A list hooked on a source once however often it is asked for, and
    // unhooked when it is hooked there.
    void Subscribe(std::span<const Subscription> list, IUnknown* source);
    void Unsubscribe(std::span<const Subscription> list, IUnknown* source);
    void HookConfEvents(IZophCTCModule* module);
    void UnHookConfEvents(IZophCTCModule* module);
    void HookConfLogEvents(IZophConfLog* confLog);
    void UnHookConfLogEvents(IZophConfLog* confLog);
    void HookSipStackEvent(IZophSipStack* stack);
    void UnHookSipStackEvent(IZophSipStack* stack);

    // Creating and joining (ConfControl.cpp): every conference the module
    // holds deleted; false, traced under `origin`, when one cannot be.
    bool DeleteSessions(const char* origin);
    // The running conference (RunningConf.cpp): its member of that number;
    // empty without a conference or such a member.
    IZophCTCMemberPtr FindMember(const std::string& number);

    // The conference events (ConfEvents.cpp). One to the create-and-run
    // page when it is bound; its refusal traced under the handler's name.
    void SendToPage(const char* handler, int code, intptr_t wParam, intptr_t lParam);
    // A member of the conference as the page shows it.
    ConfMemberInfo ReadMember(IZophCTCMember* member);
    // Some conference the module holds is a video conference that meets.
    bool InVideoMeeting();

    // The history (ConfHistory.cpp). Both stores there and the record store
    // open.
    bool RecordStoreReady();
    // The history page told that the store changed, when it has a window to
    // show it in.
    void RefreshHistoryPage();
    // One row of the store's records or member rows, with its names.
    ConfLogItem ReadRecord(IZophRowSet* rows, LONG row);
    ConfMemberLogItem ReadMemberRow(IZophRowSet* rows, LONG row);

    // Lookups (ConfLookups.cpp). The display name of a number; 0, or -1
    // with the name untouched.
    int GetDisplayNameByNumber(const std::string& number, std::string& name);
    // The chairman text of the locale table, ANSI code page.
    static std::string ChairmanText();

    // The conference window's components, not owned.
    IUICConfBasic* m_pUICConfBasic = nullptr;
    IUICCreateConf* m_pUICCreateConf = nullptr;  // the conference events
    IUICJoinConf* m_pUICJoinConf = nullptr;
    IUICConfLog* m_pUICConfLog = nullptr;  // the store's changes

    // The engine's objects, empty until the start-up; m_spCmd is never
    // made, so what would need it does nothing.
    EnginePtr<IZophAttrList> m_spAttrList;
    EnginePtr<IZophCTCModule> m_spCTCModule;
    EnginePtr<IZophCTCSession> m_spSess;  // the current conference
    EnginePtr<IZophUserCfg> m_spUserCfg;
    EnginePtr<IZophConfLog> m_spConfLog;
    EnginePtr<IZophRowSet> m_spRowSet;
    EnginePtr<IZophCmd> m_spCmd;
    EnginePtr<IZophErrMsg> m_spErrMsg;

    std::string m_strAccount;
    std::string m_strPassword;  // never traced
    int m_nConfProgress = 0;  // 0 none, 1 created, 2 the chairman in, 3 meeting
    std::map<int, std::string> m_mapConfTapeName;  // by conference id
    std::map<int, int> m_mapConfIsRecord;

    // What is hooked: each list once per source.
    struct Hooked
    {
        const Subscription* list;
        IUnknownPtr source;  // its identity
    };
    std::vector<Hooked> m_hooked;
};
