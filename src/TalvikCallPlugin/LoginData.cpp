/*
 * Turns two XML documents, the login reply and the advanced settings, into plain structures. Each
 * parser goes back to the start and then looks for its elements in a fixed order, every search
 * going on from the child found before, so elements in another order count as missing. A missing
 * element gives false, with the fields read up to then already written. Ports of the settings
 * become numbers through DecimalPort, while the reply's port stays text.
 */
#include "call_logic/LoginData.h"

#include "markup/MarkupSTL.h"

#include <cctype>
#include <limits>

namespace calllogic {

namespace {

// The login reply's and AdvanceInfo's names.
constexpr char kReplyRoot[] = "data";
constexpr char kNativePrefix[] = "nativePrefix";
constexpr char kAreaCode[] = "areaCode";
constexpr char kOutgoingAccCode[] = "outgoingAccCode";
constexpr char kServiceTerminal[] = "service_terminal";
constexpr char kService[] = "service";
constexpr char kServiceType[] = "3000";

constexpr char kAdvanceRoot[] = "AdvanceInfo";
constexpr char kServerIP[] = "ServerIP";
constexpr char kServerPort[] = "ServerPort";
constexpr char kSetBySelf[] = "SetBySelf";
constexpr char kSoftServerIP[] = "SoftServerIP";
constexpr char kSoftServerPort[] = "SoftServerPort";
constexpr char kVideoServerIP[] = "VideoServerIP";
constexpr char kVideoServerPort[] = "VideoServerPort";

// The next child of that name after the one found before: its text.
bool NextChildText(CMarkupSTL& doc, const char* name, std::string& text)
{
    if (!doc.FindChildElem(name))
        return false;
    text = doc.GetChildData();
    return true;
}

// Only a missing element is a failure: one that is present but holds no number gives port 0 and
// true.
bool NextChildPort(CMarkupSTL& doc, const char* name, int32_t& port)
{
    std::string text;
    if (!NextChildText(doc, name, text))
        return false;
    port = DecimalPort(text);
    return true;
}

}  // namespace

bool ParseLoginResult(CMarkupSTL& doc, LoginResultInfo& out)
{
    doc.ResetPos();
    if (!doc.FindElem(kReplyRoot))
        return false;
    if (!NextChildText(doc, kNativePrefix, out.strNativePrefix) || !NextChildText(doc, kAreaCode, out.strAreaCode) ||
        !NextChildText(doc, kOutgoingAccCode, out.strAccessNumber) || !doc.FindChildElem(kServiceTerminal))
        return false;
    // These attributes belong to service_terminal and must be read before IntoElem, which steps
    // inside it and makes its children the ones searched.
    out.strUser = doc.GetChildAttrib("user");
    out.strPassword = doc.GetChildAttrib("pwd");
    if (!doc.IntoElem() || !doc.FindChildElem(kService))
        return false;
    out.strServerAddr = doc.GetChildAttrib("addr");
    out.strServerPort = doc.GetChildAttrib("port");
    // A constant, not taken from the reply.
    out.strServiceType = kServiceType;
    out.strAccountNumber = out.strUser;
    out.strAccountPassword = out.strPassword;
    return true;
}

// With SetBySelf "0" the soft and video server fields keep the caller's values, and
// FillCallModuleParams takes an empty soft server address as the sign for that. Any other text,
// even an empty one, makes all four server elements required.
bool ParseLoginAdvInfo(CMarkupSTL& doc, LoginAdvInfo& out)
{
    doc.ResetPos();
    if (!doc.FindElem(kAdvanceRoot))
        return false;
    std::string setBySelf;
    if (!NextChildText(doc, kServerIP, out.strLoginServerAddr) ||
        !NextChildPort(doc, kServerPort, out.nLoginServerPort) || !NextChildText(doc, kSetBySelf, setBySelf))
        return false;
    // Servers not set by hand: the login reply's serve.
    if (setBySelf == "0")
        return true;
    return NextChildText(doc, kSoftServerIP, out.strSoftServerAddr) &&
           NextChildPort(doc, kSoftServerPort, out.nSoftServerPort) &&
           NextChildText(doc, kVideoServerIP, out.strVideoServerAddr) &&
           NextChildPort(doc, kVideoServerPort, out.nVideoServerPort);
}

// Skips leading blanks, takes one sign and reads digits up to the first other character: " 5060x"
// gives 5060, "abc" and an empty text give 0. Values outside int32_t end at its limits, so
// "99999999999" gives 2147483647. The range of real ports is not checked here.
int32_t DecimalPort(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // The limit is 2147483648, the size of the smallest int32_t, so that "-2147483648" still comes
    // out exactly. Once it is reached further digits are skipped, which keeps the 64-bit value
    // from overflowing however long the text is.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        if (value < kLimit)
            value = value * 10 + (text[at] - '0');
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace calllogic
