// The picker's dialog class (host/PickerDialog.h says what it shows).
#pragma once

#include "host/AddressBook.h"

#include "mfc/controls.h"
#include "mfc/dialog.h"

#include <string>
#include <vector>

namespace host {

class LocaleService;

class PickerDialog : public CDialog
{
public:
    // `several`: more than one entry may be picked.
    PickerDialog(std::vector<Contact> entries, bool several, LocaleService& locale);

    INT_PTR DoModal() override;
    // What OK picked, in the list's order.
    const std::vector<Contact>& Picked() const { return m_picked; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDoubleClickEntry(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::wstring Text(const wchar_t* key, const wchar_t* section, const wchar_t* otherwise) const;

    std::vector<Contact> m_entries;
    bool m_several;
    LocaleService& m_locale;
    CListCtrl m_list;
    std::vector<Contact> m_picked;
};

}  // namespace host
