// What the conference logic reads of the login: the server settings in
// force (the AdvanceInfo document) and the server's login reply, as the
// login logic hands them out. Each reader searches the root's children
// forward from the one found before, so that children in another order do
// not read.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CMarkupSTL;

namespace conflogic {

// The conference module's account and servers.
struct ConfServers
{
    std::string user;          // service_terminal's "user"
    std::string password;      // its "pwd"
    std::string address;       // the SIP server set by hand, or the reply's service "addr"
    std::string port;          // with it, or the reply's service "port"
    std::string accessNumber;  // outgoingAccCode; empty when absent
    std::string outerLogin;    // outerLogin; empty when absent

    bool operator==(const ConfServers&) const = default;
};

// AdvanceInfo, then the reply's text parsed afresh. The SIP server set by
// hand (SetBySelf exactly "1", then SoftServerIP and SoftServerPort, which
// must be there) serves when both its texts are non-empty; otherwise the
// reply's service element inside service_terminal gives it. False when
// AdvanceInfo lacks its root or SetBySelf, a set-by-hand one lacks either
// server element, or the reply lacks data, service_terminal or the
// service needed; `out` then holds what was read before.
bool ReadConfServers(CMarkupSTL& advance, const std::string& replyText, ConfServers& out);

// The conference module's parameters, names and texts in the order the
// module takes them: user, pswd, addr, port, serviceType ("3000"),
// accessNumber, AccountNumber, AccountPassword, and outerLogin only when
// it is not empty.
std::vector<std::pair<std::string, std::string>> ConfModuleParams(const ConfServers& servers,
                                                                  const std::string& account,
                                                                  const std::string& password);

// The login server of AdvanceInfo (ServerIP, then ServerPort). False when
// the root or either element is missing; an address found before stays in
// `address`.
bool ReadLoginServer(CMarkupSTL& advance, std::string& address, std::string& port);

// What the reply's maxConfCapacity gives.
enum class CapacityRead {
    Taken,      // 0 or more, stored
    Negative,   // stored all the same
    Missing,    // no data root or no maxConfCapacity: nothing stored
    Overflow,   // a text of 10 characters or more: nothing stored
};

// The reply's text parsed afresh; the capacity is the text's leading
// decimal digits after an optional sign (0 without digits).
CapacityRead ReadConfCapacity(const std::string& replyText, int& capacity);

}  // namespace conflogic
