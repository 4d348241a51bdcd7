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
