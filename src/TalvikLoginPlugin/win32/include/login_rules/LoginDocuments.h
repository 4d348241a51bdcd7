// The login logic's readers and builders of the documents IUIPLoginBasic
// carries (their element names are the interface's): how they are read
// (each child searched forward from the one before), the stored PassWord
// record, and the rules for names and numbers in them.
#pragma once

#include "talvik/public/IUIPLoginBasic.h"

#include "markup/MarkupSTL.h"

#include <optional>
#include <string>

namespace logindoc {

// Reads the children of a document's root in order, each searched among
// the children after the one found before; a child that is not found
// leaves the position where it was.
class ChildReader
{
public:
    // False when the text does not parse or its root is not `root`.
    bool Open(const std::string& text, const char* root);
    // The next child of that name after the position; nothing when there
    // is none.
    std::optional<std::string> Next(const char* name);
    // The next child element of any name after the position, as Next.
    std::optional<std::string> NextAny();

private:
    CMarkupSTL m_doc;
};

// A document with the declaration and the root element; false when the
// root cannot be added.
bool BeginDocument(CMarkupSTL& doc, const char* root);

// The PassWord record stored under a number: root PassWord, its Contact
// holding Pwd then Remeber.
std::string BuildPassWordRecord(const std::string& pwd, const std::string& remember);
struct PassWordRecord
{
    std::string pwd;
    std::string remember;
};
// Nothing when the text does not parse or is not such a record.
std::optional<PassWordRecord> ReadPassWordRecord(const std::string& text);

// The single-server AdvanceInfo document, read by ChildReader's rule: a
// child that is not there is nothing, and the next is searched from where
// the last one was found. ServerListPos counts only for a server not yet
// listed; the login needs no more than ServerIP and ServerPort.
struct AdvanceInfo
{
    std::optional<std::string> serverName;
    std::optional<std::string> serverListPos;
    std::optional<std::string> serverIP;
    std::optional<std::string> serverPort;
    std::optional<std::string> setBySelf;
    // The self-set servers, written only when setBySelf is not 0.
    std::optional<std::string> msgServerIP;
    std::optional<std::string> msgServerPort;
    std::optional<std::string> softServerIP;
    std::optional<std::string> softServerPort;
    std::optional<std::string> videoServerIP;
    std::optional<std::string> videoServerPort;
};
// Nothing when the text does not parse or its root is not AdvanceInfo.
std::optional<AdvanceInfo> ReadAdvanceInfo(const std::string& text);

// An integer as the documents' flags and the reply's numbers are read:
// leading blanks, an optional sign and the decimal digits that follow; 0
// when there are none. Nothing when the number is outside int's range.
std::optional<int> LeadingInteger(const std::string& text);
// A port as the login reads it: the leading decimal digits, 0 for none.
// Nothing when they make a number above 65535.
std::optional<long> PortNumber(const std::string& text);
// A position in a stored list: decimal digits only; nothing otherwise.
std::optional<long> ListPosition(const std::string& text);

// Names a number or a server may not take, since stored under them they
// would overwrite the store's own entries; the empty name too.
bool IsReservedNumber(const std::string& number);
bool IsReservedServerName(const std::string& name);

// A value that would add lines to a line-based file.
bool HasLineBreak(const std::string& text);

// "dc.conf": the message server's address and port, each as a line ending
// in CR LF when not empty.
std::string DcConfText(const std::string& address, const std::string& port);

}  // namespace logindoc
