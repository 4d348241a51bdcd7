// The server's login reply as the login reads it: the children of its root
// "data", some searched from the first child and taken only when present,
// the others each searched after the one found last, and the reply flag,
// whatever element follows faxFileLimit.
#pragma once

#include <optional>
#include <string>

namespace loginreply {

struct LoginReply
{
    // Searched from the first child; nothing when absent, so that the
    // previous reply's value stays.
    std::optional<std::string> staffId;
    std::optional<std::string> corpAccount;
    std::optional<std::string> comNo;
    std::optional<std::string> firstPage;
    // Empty when absent.
    std::string maxPerPBook;
    std::string maxPerTeam;
    std::string sipUser;      // service_terminal's "user"
    std::string sipPassword;  // service_terminal's "pwd"
    std::string sipServerAddr;  // its service's "addr"
    std::string sipServerPort;  // its service's "port"
    std::string videoServerIP;
    std::string videoServerPort;
    std::string imageServerIP;
    std::string imageServerPort;
    // 0 when absent, no number, or a number outside 0 to INT_MAX (the
    // limit cannot be negative, and -1 is the component's "no reply yet"),
    // which `faxFileLimitRefused` tells.
    int faxFileLimit = 0;
    bool faxFileLimitRefused = false;
    std::string flag;       // "1" stops the login
};

// A text that does not parse reads as a reply without any of them.
LoginReply ReadLoginReply(const std::string& xml);

}  // namespace loginreply
