/*
 * Builds and parses the conference's XML documents by moving the markup kit's position through
 * them. The writers stop at the first step the kit refuses, which leaves the document half built.
 * The readers work on a copy, so the caller's document keeps its own position. Element order
 * matters: ReadConfOption searches forward in the order WriteConfOption writes.
 */
#include "confui_rules/ConfDocuments.h"

#include "markup/MarkupSTL.h"

namespace confui {

bool WriteJoinRequest(CMarkupSTL& doc, const std::string& confId, const std::string& password)
{
    // Nothing resets the document here, so it must arrive empty, as the fresh one in
    // CUICJoinConfDlg::OnOK does.
    return doc.AddElem("confinfo") && doc.AddChildElem("confid", confId.c_str()) &&
           doc.AddChildElem("confpsw", password.c_str());
}

bool WriteConfOption(CMarkupSTL& doc, const ConfOptionValues& values)
{
    // AddChildAttrib acts on the child added last, so it has to stay between ChairMan and
    // TapePath. ReadConfOption takes any non-empty value as selected.
    return doc.SetDoc(kDocumentDeclaration) && doc.AddElem("ConfOption") &&
           doc.AddChildElem("Pwd", values.password.c_str()) &&
           doc.AddChildElem("ChairMan", values.chairman.c_str()) &&
           doc.AddChildAttrib("selected", values.chairmanSelected ? "1" : "") &&
           doc.AddChildElem("TapePath", values.tapePath.c_str()) && doc.AddChildElem("BgMusic", values.bgMusic.c_str());
}

int ReadConfOption(const CMarkupSTL& doc, bool running, ConfOptionValues& values)
{
    CMarkupSTL copy(doc);
    copy.ResetPos();
    if (!copy.FindElem("ConfOption"))
        return -1;
    if (running) {
        // The search goes by name and passes over the elements before BgMusic.
        if (!copy.FindChildElem("BgMusic"))
            return 0;
        values.bgMusic = copy.GetChildData();
        return 1;
    }
    // A missing element ends the reading, and the later fields keep what the caller had in them:
    // with Pwd and ChairMan but no TapePath the result is 2.
    if (!copy.FindChildElem("Pwd"))
        return 0;
    values.password = copy.GetChildData();
    if (!copy.FindChildElem("ChairMan"))
        return 1;
    values.chairmanSelected = !copy.GetChildAttrib("selected").empty();
    values.chairman = copy.GetChildData();
    if (!copy.FindChildElem("TapePath"))
        return 2;
    values.tapePath = copy.GetChildData();
    if (!copy.FindChildElem("BgMusic"))
        return 3;
    values.bgMusic = copy.GetChildData();
    return 4;
}

std::optional<std::vector<Contact>> ReadAddressBook(const CMarkupSTL& doc)
{
    CMarkupSTL copy(doc);
    copy.ResetPos();
    if (!copy.FindElem("AddressBook") || !copy.IntoElem())
        return std::nullopt;
    std::vector<Contact> contacts;
    while (copy.FindElem("Contact")) {
        Contact contact;
        // One incomplete contact discards the whole list, including the contacts already read.
        if (!copy.FindChildElem("Name"))
            return std::nullopt;
        contact.name = copy.GetChildData();
        if (!copy.FindChildElem("Number"))
            return std::nullopt;
        contact.number = copy.GetChildData();
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

bool WriteAddressBook(CMarkupSTL& doc, const std::vector<Contact>& contacts)
{
    if (!doc.AddElem("AddressBook"))
        return false;
    for (const Contact& contact : contacts) {
        // OutOfElem makes AddressBook current again, which the next round's IntoElem relies on;
        // without it the next Contact would be nested in this one.
        if (!doc.IntoElem() || !doc.AddElem("Contact") || !doc.AddChildElem("Name", contact.name.c_str()) ||
            !doc.AddChildElem("Number", contact.number.c_str()) || !doc.OutOfElem())
            return false;
    }
    return true;
}

bool BuildConfXML(CMarkupSTL& doc, const ConfRequest& request)
{
    if (!doc.SetDoc(kDocumentDeclaration) || !doc.AddElem("confinfo") ||
        !doc.AddChildElem("subject", request.subject.c_str()) || !doc.AddChildElem("memberlist") || !doc.IntoElem())
        return false;
    for (const std::string& number : request.members) {
        if (!doc.AddChildElem("member") || !doc.IntoElem() || !doc.AddChildElem("num", number.c_str()) ||
            !doc.OutOfElem())
            return false;
    }
    // Leaves memberlist, so that password and the rest become its siblings under confinfo.
    return doc.OutOfElem() && doc.AddChildElem("password", request.password.c_str()) &&
           doc.AddChildElem("chairman", request.chairman.c_str()) &&
           doc.AddChildElem("BGMusic", request.bgMusic.c_str());
}

std::vector<std::string> SplitNumbers(const std::string& typed)
{
    static constexpr char kBlanks[] = " \t";
    std::vector<std::string> parts;
    std::string rest = typed;
    for (;;) {
        // Without a comma substr takes the whole rest, so the last number needs no case of its
        // own. "12, 34,,56 " gives 12, 34 and 56.
        const size_t comma = rest.find(',');
        const std::string part = rest.substr(0, comma);
        if (!part.empty())
            parts.push_back(part);
        if (comma == std::string::npos)
            break;
        rest = rest.substr(comma + 1);
        const size_t first = rest.find_first_not_of(kBlanks);
        const size_t last = rest.find_last_not_of(kBlanks);
        // A rest of blanks alone must not reach substr, which throws for a start of npos.
        rest = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
    }
    return parts;
}

}  // namespace confui
