// What the call logic reads of the host's services: one value of the
// configuration service, read as every plug-in reads it (its length first,
// then the value into a buffer of that length), and a number's name in the
// address book.
#pragma once

#include <string>

class IAddrBookService;
class IPluginHost;

namespace calllogic {

// The value of `key` in `section`; empty without a host or a service, for
// a length of 0 or less, for a second answer of 0 and when the service
// throws. The text ends at the buffer's first NUL and never runs past it.
// The service, once found, is released on every path.
std::wstring GetHostConfigValue(const wchar_t* section, const wchar_t* key, IPluginHost* host);

// The address book's name of a number (both in the ANSI code page) into
// `name`: at most 100 characters, whether or not the book ends them. False,
// the name untouched, when the book has none or throws.
bool FindAddressBookName(IAddrBookService& book, const std::string& number, std::string& name);

}  // namespace calllogic
