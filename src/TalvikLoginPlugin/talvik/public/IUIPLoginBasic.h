// IUIPLoginBasic: the login logic's component (UIP_LOGIN_BASIC_ID under the
// login logic's GUID), the one way any plug-in reaches the login. Every
// operation runs on the host's UI thread and throws nothing: 0 is success,
// -1 failure unless stated. Texts are 8-bit strings in the ANSI code page;
// documents are passed by pointer and owned by the caller (an out document
// is rebuilt), except FirstLoginChangePsw's, passed by value.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "markup/MarkupSTL.h"

#include <cstdint>
#include <string>

// The documents the operations carry. Every one the login logic or the
// login window writes begins with kLoginDocDeclaration; each has one root
// and lists its children in the order given here, and a reader searches
// each child forward from the one found before, so that children in
// another order do not read. Values are element texts in the ANSI code
// page (UTF-8); the declaration's encoding is the documents' fixed first
// line, which stored documents of earlier runs carry too, and no reader
// acts on it.
inline constexpr char kLoginDocDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

// The login settings: SetLoginInfo, GetLoginInfo, SaveLoginInfo. The store
// keeps each value under its element's name.
struct LoginInfoDoc {
    static constexpr char kRoot[] = "LoginInfo";
    static constexpr char kAutoLogin[] = "AutoLogin";                // "1" or "0"
    static constexpr char kRememberPassWord[] = "RememberPassWord";  // a decimal integer, non-zero: yes
    static constexpr char kCurrentNumber[] = "CurrentNumber";
    static constexpr char kPassWord[] = "PassWord";
};

// GetAutoInfo, SaveAutoInfo; stored as LoginInfo's values are.
struct AutoInfoDoc {
    static constexpr char kRoot[] = "AutoInfo";
    static constexpr char kAutoSD[] = "AutoSD";
    static constexpr char kAutoZD[] = "AutoZD";
    static constexpr char kAutoWaitTime[] = "AutoWaitTime";
};

// The server settings, in two forms. The single-server form (SetAdvanceInfo,
// GetCurrentAdvanceInfo) holds under its root ServerName, ServerListPos
// (only for a server not yet in the stored list: its position there),
// ServerIP, ServerPort, SetBySelf and the self-set servers. The list form
// (GetAdvanceInfo) holds one ServerList per stored server, each with
// ServerName to VideoServerPort, then DefaultLoginServer.
struct AdvanceInfoDoc {
    static constexpr char kRoot[] = "AdvanceInfo";
    static constexpr char kServerList[] = "ServerList";
    static constexpr char kServerName[] = "ServerName";
    static constexpr char kServerListPos[] = "ServerListPos";
    static constexpr char kServerIP[] = "ServerIP";  // the login server
    static constexpr char kServerPort[] = "ServerPort";
    static constexpr char kSetBySelf[] = "SetBySelf";  // "1": the servers below were set by hand
    static constexpr char kMsgServerIP[] = "MsgServerIP";
    static constexpr char kMsgServerPort[] = "MsgServerPort";
    static constexpr char kSoftServerIP[] = "SoftServerIP";  // the SIP server
    static constexpr char kSoftServerPort[] = "SoftServerPort";
    static constexpr char kVideoServerIP[] = "VideoServerIP";
    static constexpr char kVideoServerPort[] = "VideoServerPort";
    static constexpr char kDefaultLoginServer[] = "DefaultLoginServer";
};

// GetHistoryNumber: HistoryNumber once per number, oldest first, then
// CurrentNumber.
struct HistoryNumberListDoc {
    static constexpr char kRoot[] = "HistoryNumberList";
    static constexpr char kHistoryNumber[] = "HistoryNumber";
    static constexpr char kCurrentNumber[] = "CurrentNumber";
};

// The record stored under a number (GetPassWordInfo): Contact, holding Pwd
// and Remeber ("1" or "0").
struct PassWordRecordDoc {
    static constexpr char kRoot[] = "PassWord";
    static constexpr char kContact[] = "Contact";
    static constexpr char kPwd[] = "Pwd";
    static constexpr char kRemeber[] = "Remeber";
};

// FirstLoginChangePsw's document.
struct PasswordInfoDoc {
    static constexpr char kRoot[] = "PasswordInfo";
    static constexpr char kUCNum[] = "UCNum";
    static constexpr char kOldPsw[] = "OldPsw";
    static constexpr char kNewPsw[] = "NewPsw";
};

// GetHeadImgInfo: the image server of the last reply and the user.
struct HeadImgInfoDoc {
    static constexpr char kRoot[] = "HeadImgInfo";
    static constexpr char kSerIp[] = "SerIp";
    static constexpr char kPort[] = "Port";
    static constexpr char kMuUser[] = "MuUser";
    static constexpr char kMuPwd[] = "MuPwd";
};

// The server's login reply, as GetLoginXMLInfo hands it out: children of
// the root, the SIP account as attributes of service_terminal and its
// server as attributes of the service element inside it; the reply flag is
// whatever element follows faxFileLimit.
struct LoginReplyDoc {
    static constexpr char kRoot[] = "data";
    static constexpr char kStaffId[] = "staffid";
    static constexpr char kCorpAccount[] = "corpAccount";
    static constexpr char kComNo[] = "comno";
    static constexpr char kFirstPage[] = "firstPage";
    static constexpr char kMaxPerPBook[] = "maxPerPBook";
    static constexpr char kMaxPerTeam[] = "maxPerTeam";
    static constexpr char kServiceTerminal[] = "service_terminal";
    static constexpr char kUserAttribute[] = "user";
    static constexpr char kPwdAttribute[] = "pwd";
    static constexpr char kService[] = "service";
    static constexpr char kAddrAttribute[] = "addr";
    static constexpr char kPortAttribute[] = "port";
    static constexpr char kVideoServerIP[] = "VideoServerIP";
    static constexpr char kVideoServerPort[] = "VideoServerPort";
    static constexpr char kImageServerIP[] = "imageServerIP";
    static constexpr char kImageServerPort[] = "imageServerPort";
    static constexpr char kFaxFileLimit[] = "faxFileLimit";
    // Read by the conference logic: the access code of outgoing calls, the
    // outer login and the most members a conference takes.
    static constexpr char kOutgoingAccCode[] = "outgoingAccCode";
    static constexpr char kOuterLogin[] = "outerLogin";
    static constexpr char kMaxConfCapacity[] = "maxConfCapacity";
};

// The login state GetLoginState gives; no other value is ever held.
enum LoginStateValue : int {
    LOGIN_STATE_OFFLINE = 0,  // at creation and after Logout
    LOGIN_STATE_ONLINE = 4,   // the SIP account is registered
};

class TALVIK_INTERFACE IUIPLoginBasic : public IBaseInterface
{
public:
    // 3: the server command "ChangePassword" from a PasswordInfo document:
    // 0, the server's error code, -2 (refused without a code) or -1.
    virtual int FirstLoginChangePsw(CMarkupSTL passwordInfo) = 0;
    // 4: faxFileLimit of the last login reply; -1 (and -1) before any.
    virtual int GetFaxFileLimit(int* limit) = 0;
    // 5: starts the asynchronous login with the server of the document
    // SetAdvanceInfo gave: 0 request sent, -1 failure, 2 no server address
    // or port. `mode` and `extra` are not used. The outcome arrives as
    // events at the login window's IUICLoginBasic::OnEventHandle.
    virtual int Login(const std::string& number, const std::string& password, int mode, int isKicker,
                      intptr_t extra) = 0;
    virtual int Reserved6() = 0;  // 6: 0
    // 7: withdraws the registration, state LOGIN_STATE_OFFLINE; 0.
    virtual int Logout() = 0;
    // 8: aborts the running login; 0 when the engine aborted it.
    virtual int CancelLogin() = 0;
    // 9: keeps a copy of the LoginInfo document, saved after a successful
    // login; -1 when its text does not parse.
    virtual int SetLoginInfo(CMarkupSTL* loginInfo) = 0;
    // 10, 11: the LoginInfo and AutoInfo documents from the stored
    // settings; the text is not read.
    virtual int GetLoginInfo(CMarkupSTL* loginInfo, std::wstring unused) = 0;
    virtual int GetAutoInfo(CMarkupSTL* autoInfo, std::wstring unused) = 0;
    // 12, 13: store the documents' values.
    virtual int SaveLoginInfo(CMarkupSTL* loginInfo) = 0;
    virtual int SaveAutoInfo(CMarkupSTL* autoInfo) = 0;
    // 14: keeps a copy of the single-server AdvanceInfo document for the
    // next login; -1 when its text does not parse.
    virtual int SetAdvanceInfo(CMarkupSTL* advanceInfo) = 0;
    // 15: the stored server list as an AdvanceInfo document.
    virtual int GetAdvanceInfo(CMarkupSTL* advanceInfo) = 0;
    // 16: the stored number history as a HistoryNumberList document.
    virtual int GetHistoryNumber(CMarkupSTL* historyNumberList) = 0;
    // 17: the current user number; 0.
    virtual int SetHistoryNumber(const std::string& number) = 0;
    // 18, 19: the stored current number; the history emptied.
    virtual int RecordCurLoginNumber() = 0;
    virtual int ClearHistoryNumber() = 0;
    // 20: the PassWord record stored under the number, the password in
    // clear; `record` unchanged when there is none.
    virtual int GetPassWordInfo(const std::string& number, std::string& record) = 0;
    // 21: maxPerPBook and maxPerTeam of the last login reply; 0.
    virtual int GetMaxPerPBookAndTeam(std::string& maxPerPBook, std::string& maxPerTeam) = 0;
    // 22: writes one server's stored entry.
    virtual int SaveDefaultServerIP(const std::string& serverName, const std::string& serverIP,
                                    const std::string& serverPort, const std::string& msgServerIP,
                                    const std::string& msgServerPort, const std::string& softServerIP,
                                    const std::string& softServerPort, const std::string& videoServerIP,
                                    const std::string& videoServerPort, bool setBySelf) = 0;
    // 23-26: the custom-channel document (always empty), firstPage of the
    // last reply, and two texts that stay empty; 0.
    virtual int GetCustomChannelInfo(CMarkupSTL* out) = 0;
    virtual int GetFirstPageURL(std::string& url) = 0;
    virtual int GetSysBulletinURL(std::string& url) = 0;
    virtual int GetPictureURL(std::string& url) = 0;
    // 27: a copy of the last accepted login reply (root "data"); 0.
    virtual int GetLoginXMLInfo(CMarkupSTL* out) = 0;
    // 28, 29: the server commands "GetRandom" and "applyToken".
    virtual int GetKeyAndSecInfo(std::string& skey, std::string& secInfo) = 0;
    virtual int GetToken(std::string& token) = 0;
    // 30: the HeadImgInfo document.
    virtual int GetHeadImgInfo(CMarkupSTL* out) = 0;
    // 31: the number and password of the last login (empty before); 0.
    virtual int GetUserAndPassWord(std::string& number, std::string& password) = 0;
    // 32: LoginStateValue.
    virtual int GetLoginState() = 0;
    // 33: a copy of the document SetAdvanceInfo last gave; 0.
    virtual int GetCurrentAdvanceInfo(CMarkupSTL* out) = 0;
    // 34: withdraws the SIP registration while the stack runs.
    virtual int UnRegister() = 0;
    // 35: registers the SIP account again.
    virtual int ReRegister() = 0;

    ~IUIPLoginBasic() override;
};
