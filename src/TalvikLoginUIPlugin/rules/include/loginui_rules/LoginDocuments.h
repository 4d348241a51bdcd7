// The login window's readers and builders of the documents it exchanges
// with the login logic (their element names are IUIPLoginBasic's): the two
// it builds when a login starts (LoginInfo, AdvanceInfo) and the ones it
// reads to fill the form and the server panel. Texts are in the ANSI code
// page; a missing element reads as empty text, a flag that is not a number
// as 0.
#pragma once

#include "talvik/public/IUIPLoginBasic.h"

#include "markup/MarkupSTL.h"

#include <string>
#include <vector>

namespace loginui {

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

// A flag's text as the dialogs count it: its leading decimal number; 0 for
// a number beyond int.
int FlagValue(const std::string& text);

struct HistoryList {
    std::vector<std::string> numbers;  // in the document's order
    std::string current;
};
HistoryList ReadHistory(CMarkupSTL& doc);

// The list form of AdvanceInfo, as the server panel shows it. Each server's
// values are searched after its name (from its first child without one),
// each after the one found before.
struct ServerEntry {
    bool named = false;  // a ServerName was found; `name` is empty otherwise
    std::string name;
    // The fields the panel fills, empty when missing; `complete` when none
    // was.
    std::string serverIP;
    std::string serverPort;
    std::string setBySelf;
    std::string msgServerIP;
    std::string msgServerPort;
    std::string softServerIP;
    std::string softServerPort;
    std::string videoServerIP;
    std::string videoServerPort;
    bool complete = false;
};
struct ServerList {
    bool readable = false;  // the root AdvanceInfo was found
    std::vector<ServerEntry> servers;  // in the document's order
    // After the last server; `hasDefault` false when it is not there.
    bool hasDefault = false;
    std::string defaultServer;
};
ServerList ReadServerList(CMarkupSTL& doc);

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
