/*
 * Builds and reads small XML documents with CMarkupSTL and checks the values they carry.
 * ReadAdvanceInfo goes through ChildReader, which enters the root once and then moves forward over
 * its children; the password record functions drive the kit directly. The three number functions
 * share DigitsUpTo and differ in what they accept around the digits. The rest refuse names that
 * the store uses itself and handle line-based text.
 */
#include "login_rules/LoginDocuments.h"

#include <cctype>
#include <climits>
#include <utility>

namespace logindoc {

bool ChildReader::Open(const std::string& text, const char* root)
{
    if (!m_doc.SetDoc(text))
        return false;
    m_doc.ResetPos();
    // Entering the root makes its children the level that Next searches.
    return m_doc.FindElem(root) && m_doc.IntoElem();
}

// Searches forward from the last child found, so children have to be asked for in document order.
// One that is missing costs nothing but its own value: the next search starts from the same place.
std::optional<std::string> ChildReader::Next(const char* name)
{
    // The kit may move on a failed search; the copy keeps the position.
    const CMarkupSTL before = m_doc;
    if (m_doc.FindElem(name))
        return m_doc.GetData();
    m_doc = before;
    return std::nullopt;
}

std::optional<std::string> ChildReader::NextAny()
{
    // A null name matches any element.
    return Next(nullptr);
}

bool BeginDocument(CMarkupSTL& doc, const char* root)
{
    // Replaces whatever `doc` held. The root added next becomes the current element, so
    // AddChildElem then adds beneath it.
    doc.SetDoc(kLoginDocDeclaration);
    return doc.AddElem(root);
}

std::string BuildPassWordRecord(const std::string& pwd, const std::string& remember)
{
    using Doc = PassWordRecordDoc;
    CMarkupSTL doc;
    BeginDocument(doc, Doc::kRoot);
    doc.AddChildElem(Doc::kContact);
    // Makes the child just added the current element, so that the next two go inside it and not
    // beside it.
    doc.IntoElem();
    doc.AddChildElem(Doc::kPwd, pwd.c_str());
    doc.AddChildElem(Doc::kRemeber, remember.c_str());
    doc.OutOfElem();
    return doc.GetDoc();
}

std::optional<PassWordRecord> ReadPassWordRecord(const std::string& text)
{
    using Doc = PassWordRecordDoc;
    CMarkupSTL doc;
    if (!doc.SetDoc(text))
        return std::nullopt;
    doc.ResetPos();
    if (!doc.FindElem(Doc::kRoot) || !doc.IntoElem() || !doc.FindElem(Doc::kContact) || !doc.IntoElem())
        return std::nullopt;
    PassWordRecord record;
    // The password element is required and the remember element is not; the latter is found only
    // if it comes after the password, as the search moves forward.
    if (!doc.FindElem(Doc::kPwd))
        return std::nullopt;
    record.pwd = doc.GetData();
    if (doc.FindElem(Doc::kRemeber))
        record.remember = doc.GetData();
    return record;
}

std::optional<AdvanceInfo> ReadAdvanceInfo(const std::string& text)
{
    using Doc = AdvanceInfoDoc;
    // The order of the pairs counts: an element that stands before the last one found reads as
    // absent.
    static constexpr std::pair<const char*, std::optional<std::string> AdvanceInfo::*> kChildren[] = {
        {Doc::kServerName, &AdvanceInfo::serverName},         {Doc::kServerListPos, &AdvanceInfo::serverListPos},
        {Doc::kServerIP, &AdvanceInfo::serverIP},             {Doc::kServerPort, &AdvanceInfo::serverPort},
        {Doc::kSetBySelf, &AdvanceInfo::setBySelf},           {Doc::kMsgServerIP, &AdvanceInfo::msgServerIP},
        {Doc::kMsgServerPort, &AdvanceInfo::msgServerPort},   {Doc::kSoftServerIP, &AdvanceInfo::softServerIP},
        {Doc::kSoftServerPort, &AdvanceInfo::softServerPort}, {Doc::kVideoServerIP, &AdvanceInfo::videoServerIP},
        {Doc::kVideoServerPort, &AdvanceInfo::videoServerPort},
    };
    ChildReader reader;
    if (!reader.Open(text, Doc::kRoot))
        return std::nullopt;
    AdvanceInfo info;
    for (const auto& [name, field] : kChildren)
        info.*field = reader.Next(name);
    return info;
}

namespace {

// The decimal digits from `at` on as a number; nothing once it passes
// `limit`.
std::optional<long long> DigitsUpTo(const std::string& text, size_t at, long long limit)
{
    // Without a digit at `at` the result is 0, not nothing, so LeadingInteger and PortNumber both
    // turn "abc" and empty text into 0.
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so a long run of digits stops the loop soon after the limit
        // instead of overflowing.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> LeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // INT_MIN is widened before the sign change, since its positive counterpart does not fit an
    // int. So "-2147483648" is accepted and "2147483648" gives nothing.
    const std::optional<long long> value = DigitsUpTo(text, i, negative ? -static_cast<long long>(INT_MIN) : INT_MAX);
    if (!value)
        return std::nullopt;
    return static_cast<int>(negative ? -*value : *value);
}

// Skips no blanks or sign, and ignores what follows the digits: "8080x" gives 8080, "-1" gives 0
// and "65536" gives nothing.
std::optional<long> PortNumber(const std::string& text)
{
    constexpr long long kHighestPort = 65535;
    const std::optional<long long> value = DigitsUpTo(text, 0, kHighestPort);
    if (!value)
        return std::nullopt;
    return static_cast<long>(*value);
}

std::optional<long> ListPosition(const std::string& text)
{
    // Nine digits make at most 999999999, which fits a 32-bit long. Unlike the two functions
    // above, this one refuses empty text and any character that is not a digit.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return std::nullopt;
    }
    return static_cast<long>(DigitsUpTo(text, 0, LONG_MAX).value_or(0));
}

bool IsReservedNumber(const std::string& number)
{
    // The store's values, kept under their elements' names.
    static const char* const kValueNames[] = {
        LoginInfoDoc::kAutoLogin, LoginInfoDoc::kRememberPassWord, LoginInfoDoc::kCurrentNumber,
        AutoInfoDoc::kAutoSD,     AutoInfoDoc::kAutoZD,            AutoInfoDoc::kAutoWaitTime};
    // Empty counts as reserved, so the caller needs no test of its own. The comparison below is
    // exact, case included.
    if (number.empty())
        return true;
    for (const char* name : kValueNames) {
        if (number == name)
            return true;
    }
    return false;
}

bool IsReservedServerName(const std::string& name)
{
    // The store's lists, named as the elements that carry them.
    static const char* const kListNames[] = {HistoryNumberListDoc::kHistoryNumber, HistoryNumberListDoc::kCurrentNumber,
                                             AdvanceInfoDoc::kServerList, AdvanceInfoDoc::kDefaultLoginServer};
    if (name.empty())
        return true;
    for (const char* list : kListNames) {
        if (name == list)
            return true;
    }
    return false;
}

bool HasLineBreak(const std::string& text)
{
    // The explicit length 3 keeps the zero character in the set; without it the string would end
    // before it and only CR and LF would be found.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// An empty part leaves no blank line: "h" and "80" give two lines, while a port alone becomes the
// first line.
std::string DcConfText(const std::string& address, const std::string& port)
{
    std::string text;
    if (!address.empty())
        text += address + "\r\n";
    if (!port.empty())
        text += port + "\r\n";
    return text;
}

}  // namespace logindoc
