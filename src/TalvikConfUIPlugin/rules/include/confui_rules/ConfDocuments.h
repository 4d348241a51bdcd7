// The documents the conference window writes for the conference logic.
// Texts are 8-bit in the ANSI code page and go in as they are: the kit
// escapes what XML needs.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CMarkupSTL;

namespace confui {

// The declaration the create request and ConfOption begin with; their text
// is in the ANSI code page (UTF-8) whatever its encoding says.
inline constexpr char kDocumentDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

// The join request: confinfo with confid and confpsw, no declaration.
// False when the kit refuses a step (the document then is incomplete).
bool WriteJoinRequest(CMarkupSTL& doc, const std::string& confId, const std::string& password);

// The options the options frame hands the create page.
struct ConfOptionValues {
    std::string password;
    std::string chairman;
    bool chairmanSelected = false;
    std::string tapePath;
    std::string bgMusic;
    bool operator==(const ConfOptionValues&) const = default;
};
// ConfOption: the declaration, then Pwd, ChairMan (attribute selected "1"
// or ""), TapePath and BgMusic, in this order.
bool WriteConfOption(CMarkupSTL& doc, const ConfOptionValues& values);

// ConfOption as the create page reads it, each element after the one
// before: how many of Pwd, ChairMan, TapePath and BgMusic it took, in this
// order (while a conference runs BgMusic alone: 0 or 1); -1 without the
// root. `values` holds what was taken.
int ReadConfOption(const CMarkupSTL& doc, bool running, ConfOptionValues& values);

// One contact of an AddressBook document.
struct Contact {
    std::string name;
    std::string number;
    bool operator==(const Contact&) const = default;
};
// The contacts of a copy of the document, in order; nothing when it has
// no AddressBook root or a Contact lacks its Name or, after it, its
// Number.
std::optional<std::vector<Contact>> ReadAddressBook(const CMarkupSTL& doc);
bool WriteAddressBook(CMarkupSTL& doc, const std::vector<Contact>& contacts);

// The create request: the declaration, then subject, memberlist with a
// member and its num per number in table order, password, chairman and
// BGMusic. False when the kit refuses a step.
struct ConfRequest {
    std::string subject;
    std::vector<std::string> members;
    std::string password;
    std::string chairman;
    std::string bgMusic;
};
bool BuildConfXML(CMarkupSTL& doc, const ConfRequest& request);

// The numbers typed for the Add button: split at commas, the text after
// each comma trimmed of blanks; empty parts dropped.
std::vector<std::string> SplitNumbers(const std::string& typed);

}  // namespace confui
