// The documents the login window exchanges with the login logic: the two
// it builds when a login starts (LoginInfo, AdvanceInfo) and the ones it
// reads to fill the form. Texts are in the ANSI code page; a missing
// element reads as empty text, a flag that is not a number as 0.
#pragma once

#include "markup/MarkupSTL.h"

#include <string>
#include <vector>

namespace loginui {

// What every document the login window builds begins with.
inline constexpr const char* kDocumentDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

std::string BuildLoginInfo(int autoLogin, int rememberPassword, const std::string& number,
                           const std::string& password);

struct AdvanceFields {
    std::string serverName;
    std::string serverIP;
    std::string serverPort;
    int setBySelf = 0;
    // Sent only with setBySelf 1.
    std::string msgServerIP;
    std::string msgServerPort;
    std::string softServerIP;
    std::string softServerPort;
    std::string videoServerIP;
    std::string videoServerPort;
};
std::string BuildAdvanceInfo(const AdvanceFields& fields);

// Non-empty ServerIP and ServerPort under the root.
bool CheckServerAddress(const std::string& advanceInfo);

// A flag's text as the dialogs count it: its leading decimal number.
int FlagValue(const std::string& text);

struct HistoryList {
    std::vector<std::string> numbers;  // in the document's order
    std::string current;
};
HistoryList ReadHistory(CMarkupSTL& doc);

struct StoredLogin {
    int autoLogin = 0;
    int rememberPassword = 0;
    std::string password;
};
StoredLogin ReadStoredLogin(CMarkupSTL& doc);

// The PassWord record of one number: root PassWord holding Contact (as the
// login logic writes it), or root Contact; Pwd, then Remeber.
struct PasswordRecord {
    int remember = 0;
    std::string password;
};
PasswordRecord ReadPassWordRecord(const std::string& record);

}  // namespace loginui
