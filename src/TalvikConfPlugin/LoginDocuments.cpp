/*
 * Turns the two XML documents of a login, the advance settings and the server's reply, into plain
 * values for the conference start-up. ReadConfServers settles the SIP server from the settings
 * first and passes that choice on to the reading of the reply; ConfModuleParams then lays the
 * result out as name and value pairs. Nothing is kept between calls, but searches move a
 * document's position forward, so elements are asked for in document order. A failed read can
 * leave its outputs partly filled.
 */
#include "conf_logic/LoginDocuments.h"

#include "conf_logic/ConfRules.h"

#include "talvik/public/IUIPLoginBasic.h"

#include "markup/MarkupSTL.h"

#include <cctype>

namespace conflogic {

namespace {

using Advance = AdvanceInfoDoc;
using Reply = LoginReplyDoc;

// The module's service type, the same for every account.
constexpr char kServiceType[] = "3000";

// A capacity text this long or longer is refused before it is converted.
constexpr size_t kCapacityTextLimit = 10;

// The next child of that name after the one found before: its text.
bool NextChildText(CMarkupSTL& doc, const char* name, std::string& text)
{
    if (!doc.FindChildElem(name))
        return false;
    text = doc.GetChildData();
    return true;
}

// The SIP server set by hand, when AdvanceInfo says so; false when the
// document does not read.
bool ReadServerSetByHand(CMarkupSTL& advance, ConfServers& out, bool& bySelf)
{
    advance.ResetPos();
    std::string setBySelf;
    if (!advance.FindElem(Advance::kRoot) || !NextChildText(advance, Advance::kSetBySelf, setBySelf))
        return false;
    bySelf = false;
    // Any text but "1" leaves the address and port untouched and the choice to the reply.
    if (setBySelf != "1")
        return true;
    // A missing element fails the whole read, while an empty one only falls back to the reply's
    // server.
    if (!NextChildText(advance, Advance::kSoftServerIP, out.address) ||
        !NextChildText(advance, Advance::kSoftServerPort, out.port))
        return false;
    // Half a server set by hand is none: the reply's serves.
    bySelf = !out.address.empty() && !out.port.empty();
    if (!bySelf) {
        out.address.clear();
        out.port.clear();
    }
    return true;
}

bool ReadReply(const std::string& replyText, bool bySelf, ConfServers& out)
{
    CMarkupSTL reply;
    reply.SetDoc(replyText);
    reply.ResetPos();
    if (!reply.FindElem(Reply::kRoot))
        return false;
    // Both results are ignored: without these elements the texts stay as they were and the read
    // goes on.
    NextChildText(reply, Reply::kOutgoingAccCode, out.accessNumber);
    NextChildText(reply, Reply::kOuterLogin, out.outerLogin);
    if (!reply.FindChildElem(Reply::kServiceTerminal))
        return false;
    out.user = reply.GetChildAttrib(Reply::kUserAttribute);
    out.password = reply.GetChildAttrib(Reply::kPwdAttribute);
    // The user and password come from the reply even when the server was set by hand.
    if (bySelf)
        return true;
    // The service element lies inside the terminal just found, so the search has to step into it.
    if (!reply.IntoElem() || !reply.FindChildElem(Reply::kService))
        return false;
    out.address = reply.GetChildAttrib(Reply::kAddrAttribute);
    out.port = reply.GetChildAttrib(Reply::kPortAttribute);
    return true;
}

}  // namespace

bool ReadConfServers(CMarkupSTL& advance, const std::string& replyText, ConfServers& out)
{
    bool bySelf = false;
    return ReadServerSetByHand(advance, out, bySelf) && ReadReply(replyText, bySelf, out);
}

std::vector<std::pair<std::string, std::string>> ConfModuleParams(const ConfServers& servers,
                                                                  const std::string& account,
                                                                  const std::string& password)
{
    std::vector<std::pair<std::string, std::string>> params = {
        {"user", servers.user},
        {"pswd", servers.password},
        {"addr", servers.address},
        {"port", servers.port},
        {"serviceType", kServiceType},
        {"accessNumber", servers.accessNumber},
        {"AccountNumber", account},
        {"AccountPassword", password},
    };
    if (!servers.outerLogin.empty())
        params.emplace_back("outerLogin", servers.outerLogin);
    return params;
}

bool ReadLoginServer(CMarkupSTL& advance, std::string& address, std::string& port)
{
    advance.ResetPos();
    if (!advance.FindElem(Advance::kRoot))
        return false;
    std::string foundAddress;
    if (!NextChildText(advance, Advance::kServerIP, foundAddress))
        return false;
    // Stored before the port is looked for, so a missing port returns false with the address
    // already set.
    address = foundAddress;
    return NextChildText(advance, Advance::kServerPort, port);
}

CapacityRead ReadConfCapacity(const std::string& replyText, int& capacity)
{
    CMarkupSTL reply;
    reply.SetDoc(replyText);
    reply.ResetPos();
    std::string text;
    if (!reply.FindElem(Reply::kRoot) || !NextChildText(reply, Reply::kMaxConfCapacity, text))
        return CapacityRead::Missing;
    // Spaces count too. Nine digits, at most 999999999, fit an int; "1000000000" has ten
    // characters and is refused, with capacity untouched.
    if (text.size() >= kCapacityTextLimit)
        return CapacityRead::Overflow;
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    capacity = LeadingDecimal(text.substr(at));
    // Zero counts as taken. A negative value is stored as well, and GetConfCapacity hands it on
    // while still answering -1.
    return capacity < 0 ? CapacityRead::Negative : CapacityRead::Taken;
}

}  // namespace conflogic
