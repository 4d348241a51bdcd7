// The AddressBook document that carries contacts between the call window,
// its monitor and the conference window: a root "AddressBook" with one
// "Contact" per entry, each holding "Name" then "Number", texts in the
// ANSI code page, no declaration line. Built with the XML kit's element
// calls, so every text round-trips whatever it holds.
#pragma once

#include "markup/MarkupSTL.h"

#include <optional>
#include <string>
#include <vector>

namespace callui {

struct Contact {
    std::string name;
    std::string number;
};

CMarkupSTL BuildAddressBook(const std::vector<Contact>& contacts);

// The first contact's number (its "Number" after its "Name"); nothing
// when the document has no AddressBook, no Contact or no Number.
std::optional<std::string> FirstContactNumber(const CMarkupSTL& document);

}  // namespace callui
