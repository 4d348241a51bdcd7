// What the call logic reads of the login: the server's login reply and the
// server settings in force (the AdvanceInfo document), as the login logic
// hands them out. Each reader searches the root's children in the order
// given, every search going on after the element found before, so that
// children in another order do not read.
#pragma once

#include <cstdint>
#include <string>

class CMarkupSTL;

namespace calllogic {

// The login reply as the call logic keeps it.
struct LoginResultInfo
{
    std::string strUser;           // service_terminal's "user"
    std::string strPassword;       // service_terminal's "pwd"
    std::string strAccessNumber;   // outgoingAccCode
    std::string strServerAddr;     // the "addr" of service_terminal's service
    std::string strServerPort;     // its "port"
    std::string strAccountNumber;  // strUser
    std::string strAccountPassword;  // strPassword
    std::string strServiceType;    // always "3000"
    std::string strNativePrefix;   // nativePrefix
    std::string strAreaCode;       // areaCode

    bool operator==(const LoginResultInfo&) const = default;
};

// The server settings; empty and 0 unless read.
struct LoginAdvInfo
{
    std::string strLoginServerAddr;
    int32_t nLoginServerPort = 0;
    std::string strSoftServerAddr;  // the SIP server set by hand
    int32_t nSoftServerPort = 0;
    std::string strVideoServerAddr;
    int32_t nVideoServerPort = 0;

    bool operator==(const LoginAdvInfo&) const = default;
};

// Root "data" holding nativePrefix, areaCode, outgoingAccCode (texts) and
// service_terminal ("user", "pwd") with its service ("addr", "port"). False
// when the document is not such a reply; what was read before the failure
// stays in `out`.
bool ParseLoginResult(CMarkupSTL& doc, LoginResultInfo& out);

// Root "AdvanceInfo" holding ServerIP, ServerPort and SetBySelf, then, unless
// SetBySelf is "0", SoftServerIP, SoftServerPort, VideoServerIP and
// VideoServerPort; ports are decimal. False when it is not such a document;
// what was read before the failure stays in `out`.
bool ParseLoginAdvInfo(CMarkupSTL& doc, LoginAdvInfo& out);

// A port's decimal text: optional blanks and sign, then digits up to the
// first other character; 0 without digits, clamped to 32 bits.
int32_t DecimalPort(const std::string& text);

}  // namespace calllogic
