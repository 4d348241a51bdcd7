// The login logic's one component behind IUIPLoginBasic: the engine objects
// of the login (login object, kick-out source, settings store, server
// commands, the SIP stack and its owner), the login and server data the
// other plug-ins read, and the two documents the login window hands over.
// One per module, made by the first request for UIP_LOGIN_BASIC_ID, ended
// by DestroyCOMP; everything runs on the host's UI thread.
#pragma once

#include "login_rules/LoginDocuments.h"
#include "login_rules/LoginReply.h"

#include "talvik/public/Component.h"
#include "talvik/public/EngineClassLoader.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"

#include "markup/MarkupSTL.h"
#include "zoph/zoph.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

class CUIPLoginBasicComp : public CComponent<CUIPLoginBasicComp, IUIPLoginBasic>, public com::EventReceiver
{
    friend CComponent<CUIPLoginBasicComp, IUIPLoginBasic>;

public:
    static constexpr const char* kClassName = "CUIPLoginBasicComp";

    // IUIPLoginBasic, in slot order.
    int FirstLoginChangePsw(CMarkupSTL passwordInfo) override;
    int GetFaxFileLimit(int* limit) override;
    int Login(const std::string& number, const std::string& password, int mode, int isKicker,
              intptr_t extra) override;
    int Reserved6() override;
    int Logout() override;
    int CancelLogin() override;
    int SetLoginInfo(CMarkupSTL* loginInfo) override;
    int GetLoginInfo(CMarkupSTL* loginInfo, std::wstring unused) override;
    int GetAutoInfo(CMarkupSTL* autoInfo, std::wstring unused) override;
    int SaveLoginInfo(CMarkupSTL* loginInfo) override;
    int SaveAutoInfo(CMarkupSTL* autoInfo) override;
    int SetAdvanceInfo(CMarkupSTL* advanceInfo) override;
    int GetAdvanceInfo(CMarkupSTL* advanceInfo) override;
    int GetHistoryNumber(CMarkupSTL* historyNumberList) override;
    int SetHistoryNumber(const std::string& number) override;
    int RecordCurLoginNumber() override;
    int ClearHistoryNumber() override;
    int GetPassWordInfo(const std::string& number, std::string& record) override;
    int GetMaxPerPBookAndTeam(std::string& maxPerPBook, std::string& maxPerTeam) override;
    int SaveDefaultServerIP(const std::string& serverName, const std::string& serverIP, const std::string& serverPort,
                            const std::string& msgServerIP, const std::string& msgServerPort,
                            const std::string& softServerIP, const std::string& softServerPort,
                            const std::string& videoServerIP, const std::string& videoServerPort,
                            bool setBySelf) override;
    int GetCustomChannelInfo(CMarkupSTL* out) override;
    int GetFirstPageURL(std::string& url) override;
    int GetSysBulletinURL(std::string& url) override;
    int GetPictureURL(std::string& url) override;
    int GetLoginXMLInfo(CMarkupSTL* out) override;
    int GetKeyAndSecInfo(std::string& skey, std::string& secInfo) override;
    int GetToken(std::string& token) override;
    int GetHeadImgInfo(CMarkupSTL* out) override;
    int GetUserAndPassWord(std::string& number, std::string& password) override;
    int GetLoginState() override;
    int GetCurrentAdvanceInfo(CMarkupSTL* out) override;
    int UnRegister() override;
    int ReRegister() override;

    // The engine's events: the login's answer and the kick-out, hooked at
    // creation; the registration's reports, hooked while one is pending.
    HRESULT OnSuccess(IDispatch* result);
    HRESULT OnFail(LONG statusCode, LONG errorCode);
    HRESULT OnKick();
    HRESULT OnSipStackRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState);

    // The tip of an engine error code, with its code line, in place of
    // `text`; other codes leave it. Always 0.
    int TipsUserByErroCode(int errorCode, std::wstring& text);

    // Writes the number of the last login to the end of the history and as
    // the current number; after every login reply.
    int SaveHistoryNumber();
    // Writes the single-server AdvanceInfo document's server to the store
    // (and, when its servers are set by hand, the message server's files).
    int SaveAdvanceInfo(CMarkupSTL* advanceInfo);

private:
    CUIPLoginBasicComp();
    ~CUIPLoginBasicComp() override;

    CUIPLoginBasicComp(const CUIPLoginBasicComp&) = delete;
    CUIPLoginBasicComp& operator=(const CUIPLoginBasicComp&) = delete;

    // Creation, in order: the engine objects, their events and the store,
    // then the login window, bound whatever the engine did
    // (UIPLoginBasicComp.cpp).
    void AfterCreate();
    void RemoveLeftoverTempFiles();
    void CreateEngineObjects();
    void HookLoginEvents();
    void OpenSettingsStore();
    void StartSipStackLog();
    void BindLoginWindow();
    // DestroyCOMP's teardown: the component's events unhooked, the SIP
    // stack stopped when it runs.
    void BeforeDestroy();
    void UnhookLoginEvents();
    void StopRunningSipStack();

    // An engine event the component takes for its whole life.
    struct EngineHook
    {
        HRESULT (*hook)(CUIPLoginBasicComp& self);
        void (*unhook)(CUIPLoginBasicComp& self);  // nothing without the source
    };
    template <auto Source, auto Event, auto Handler>
    static constexpr EngineHook LifeHook();
    // Hooked at creation in this order, unhooked in the reverse one.
    static std::span<const EngineHook> LoginEventHooks();

    // The login road (LoginRoad.cpp): the accepted reply's values, kept for
    // the other plug-ins.
    void KeepReplyValues(const loginreply::LoginReply& values);

    // The SIP registration (SipRegistration.cpp). Starts the registration
    // of the reply's account.
    void RegisterSipAccount();
    // At most one subscription to the stack's reports.
    void SubscribeRegChange();
    void UnsubscribeRegChange();
    // The reply's account on the stack, by its user, server, port and
    // service type; each throws the engine's errors.
    void AddSipRegistration();
    void DelSipRegistration();
    ZOPH_SIP_REG_STATE SipRegState();
    LONG SipRegErrorCode();
    // The SIP port as the engine takes it.
    LONG SipPort() const;
    // "Expires" of [SIPSTACK] in "config.ini", 300 when absent.
    static int SipExpires();

    // The server commands (ServerCommands.cpp). A command's parameter: a
    // text, or without one the number.
    struct CommandParam
    {
        const wchar_t* name;
        const std::string* text;
        int number = 0;
    };
    // Sends `command` to the login server of the last login with `params`
    // set among the command object's parameters (emptied first when
    // `fresh`), then answers `done(executed)`. -1 without the command
    // object, and when the engine raised (traced with `origin`).
    template <typename Done>
    int RunServerCommand(const char* origin, const wchar_t* command, std::initializer_list<CommandParam> params,
                         bool fresh, Done&& done);

    // The settings store (SettingsStore.cpp). Whether it exists and is
    // open; an engine error counts as no.
    bool StoreIsOpen();
    // A store operation's body: -1 without an open store, and when the
    // engine raised (traced after "Error Msg: " with `origin`); a failure
    // of the store's file is told to the login window.
    template <typename Body>
    int WithStore(const char* origin, Body&& body);
    // The same for a body that writes: its writes are one change, made
    // whole (also when it answers -1: what it wrote before stays) or, when
    // the engine raised, not at all.
    template <typename Body>
    int ChangeStore(const char* origin, Body&& body);
    // A list as far as it is read: at most as many items as a list may
    // have, each at most as long as a stored field may be; what is beyond
    // stays in the file, named in the trace.
    LONG ListCountRead(const std::string& list);
    std::optional<std::string> ItemRead(const std::string& list, LONG position);
    // The login window told why the store failed, when the engine's result
    // is a failure of the file.
    void TellStoreFault(HRESULT result);
    // The login window told, once, that passwords cannot be kept.
    void TellPasswordNotKept();
    // The current number as the store's current-number list.
    void WriteCurrentNumber();
    // One server's stored entry in the list form of AdvanceInfo.
    void AddServerElements(CMarkupSTL& doc, const std::string& name, const std::string& defaultServer);
    // SaveAdvanceInfo's phases: the server's name, entered in the server
    // list when it is new; the self-set servers, with the message server's
    // files. False, or -1, when the document lacks what they need.
    bool ListServerName(const logindoc::AdvanceInfo& server);
    int SaveSelfSetServers(const std::string& name, const logindoc::AdvanceInfo& server);
    // The message server's lines in "dc.conf" and "IMUNumConfig.ini".
    void WriteMessageServerFiles(const std::string& msgServerIP, const std::string& msgServerPort);

    // A login event to the bound login window; nothing when none is bound.
    void SendEvent(int code, intptr_t wParam, intptr_t lParam);
    // NOTIFY_LOGOUT to the call and conference logic, queued for their UI
    // thread.
    static void NotifyLogout();

    // The login window the events go to.
    IUICLoginBasic* m_pUICLoginBasic = nullptr;

    // The engine's objects, made at creation.
    EnginePtr<IZophLogin> m_spLogin;
    EnginePtr<IZophVCH> m_spVCH;  // the kick-out's source
    EnginePtr<IZophUserCfg> m_spUserCfg;  // the settings store
    EnginePtr<IZophRowSet> m_spRowSet;
    EnginePtr<IZophAttrList> m_spAttrList;
    EnginePtr<IZophCmd> m_spCmd;  // the server commands
    EnginePtr<IZophSMS> m_spSMS;  // the SIP stack's owner
    EnginePtr<IZophSipStack> m_spSipStack;

    // The login under way: its account, its documents, its server and
    // where it stands.
    std::string m_strNumber;
    std::string m_strPassword;
    std::string m_strMuPassword;
    CMarkupSTL* m_pLoginInfo = nullptr;
    CMarkupSTL* m_pAdvanceInfo = nullptr;
    std::string m_strServerIP;
    std::string m_strServerPort;
    int m_bCancelLogin = 0;
    int m_nLoginState = LOGIN_STATE_OFFLINE;

    // The last accepted reply and what the other plug-ins read of it.
    _bstr_t m_bstrLoginReply;
    CMarkupSTL m_xmlLoginReply;
    std::string m_strStaffID;
    std::string m_strComNo;
    std::string m_strCorpAccount;
    std::string m_strLanguage;
    std::string m_strFirstPageURL;
    std::string m_strSysBulletinURL;
    std::string m_strPictureURL;
    std::string m_strMaxPerPBook;
    std::string m_strMaxPerTeam;
    int m_nFaxFileLimit = -1;
    CMarkupSTL m_xmlCustomChannel;

    // The servers and the SIP account: the reply's, the self-set servers
    // of the AdvanceInfo document winning over them.
    std::string m_strSipUser;
    std::string m_strSipPassword;
    std::string m_strSipServerAddr;
    std::string m_strSipServerPort;
    std::string m_strMsgServerIP;
    std::string m_strMsgServerPort;
    std::string m_strVideoServerIP;
    std::string m_strVideoServerPort;
    std::string m_strImageServerIP;
    std::string m_strImageServerPort;

    // The SIP registration under way.
    int m_bRegFailReported = 0;
    bool m_bRegChangeSubscribed = false;

    // The settings store's file; whether "Config.ini"'s server is still
    // to be taken over.
    std::string m_strSettingsPath;
    int m_bTakeConfigServer = 1;

    // What the login window was told: why the store did not open, how many
    // failures of the store, whether passwords cannot be kept.
    HRESULT m_hrStoreOpen = S_OK;
    int m_nStoreFaultsTold = 0;
    bool m_bPasswordNotKeptTold = false;
};
