// The address-book picker's window, which AddressBookPicker::PickContacts
// runs as a modal dialog of the host: the address book's entries (name,
// number) in a list to pick from, one, or several for mode 1, with OK and
// Cancel. OK, Return and a double click on an entry pick what is selected;
// Cancel, Escape and the close button pick nothing. Its texts come from the
// locale table's section "AddressBookPicker", its buttons' from
// "XFramePlugin".
#pragma once

namespace host {

inline constexpr int kPickerTemplate = 30900;  // the dialog's template
inline constexpr int kPickerList = 30901;      // the entries: name, number

}  // namespace host
