#include "LoginDocuments.h"

#include <cctype>
#include <climits>

namespace logindoc {

bool ChildReader::Open(const std::string& text, const char* root)
{
    if (!m_doc.SetDoc(text))
        return false;
    m_doc.ResetPos();
    return m_doc.FindElem(root) && m_doc.IntoElem();
}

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
    return Next(nullptr);
}

bool BeginDocument(CMarkupSTL& doc, const char* root)
{
    doc.SetDoc(kDeclaration);
    return doc.AddElem(root);
}

std::string BuildPassWordRecord(const std::string& pwd, const std::string& remember)
{
    CMarkupSTL doc;
    BeginDocument(doc, "PassWord");
    doc.AddChildElem("Contact");
    doc.IntoElem();
    doc.AddChildElem("Pwd", pwd.c_str());
    doc.AddChildElem("Remeber", remember.c_str());
    doc.OutOfElem();
    return doc.GetDoc();
}

std::optional<PassWordRecord> ReadPassWordRecord(const std::string& text)
{
    CMarkupSTL doc;
    if (!doc.SetDoc(text))
        return std::nullopt;
    doc.ResetPos();
    if (!doc.FindElem("PassWord") || !doc.IntoElem() || !doc.FindElem("Contact") || !doc.IntoElem())
        return std::nullopt;
    PassWordRecord record;
    if (!doc.FindElem("Pwd"))
        return std::nullopt;
    record.pwd = doc.GetData();
    if (doc.FindElem("Remeber"))
        record.remember = doc.GetData();
    return record;
}

long LeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        const long digit = text[i] - '0';
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

long LeadingDigits(const std::string& text)
{
    long value = 0;
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        const long digit = text[i] - '0';
        if (value > (LONG_MAX - digit) / 10)
            return LONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<long> ListPosition(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return std::nullopt;
    }
    return LeadingDigits(text);
}

bool IsReservedNumber(const std::string& number)
{
    static const char* const kValueNames[] = {"AutoLogin", "RememberPassWord", "CurrentNumber",
                                              "AutoSD",    "AutoZD",           "AutoWaitTime"};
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
    static const char* const kListNames[] = {"HistoryNumber", "CurrentNumber", "ServerList", "DefaultLoginServer"};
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
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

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
