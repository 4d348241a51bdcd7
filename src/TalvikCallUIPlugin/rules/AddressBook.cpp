/*
 * Writes contacts into an XML address book and reads the first contact's number back out of one.
 * An empty contact list gives an AddressBook element without children, for which the reader
 * returns nullopt.
 */
#include "callui_rules/AddressBook.h"

namespace callui {

CMarkupSTL BuildAddressBook(const std::vector<Contact>& contacts)
{
    CMarkupSTL document;
    document.AddElem("AddressBook");
    document.IntoElem();
    for (const Contact& contact : contacts) {
        // Each IntoElem needs its OutOfElem, or the next contact would be nested inside this one.
        document.AddElem("Contact");
        document.IntoElem();
        document.AddElem("Name", contact.name.c_str());
        document.AddElem("Number", contact.number.c_str());
        document.OutOfElem();
    }
    document.OutOfElem();
    return document;
}

std::optional<std::string> FirstContactNumber(const CMarkupSTL& original)
{
    // Searching moves the document's position, so it is done on a copy and the caller's position
    // stays put.
    CMarkupSTL document(original);
    document.ResetPos();
    if (!document.FindElem("AddressBook") || !document.IntoElem() || !document.FindElem("Contact") ||
        !document.IntoElem())
        return std::nullopt;
    // Written name first: the number is looked for after it.
    document.FindElem("Name");
    if (!document.FindElem("Number")) {
        // A Number written before Name is missed by the first search, so the contact's children
        // are searched again from the start.
        document.ResetMainPos();
        if (!document.FindElem("Number"))
            return std::nullopt;
    }
    return document.GetData();
}

}  // namespace callui
