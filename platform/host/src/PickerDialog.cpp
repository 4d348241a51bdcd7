/*
 * Shows address book entries in a two-column list and collects those a person picks. DoModal makes
 * this module's resources current for as long as the dialog runs, OnInitDialog puts localized
 * texts over the template's English ones and fills the list, and OnOK copies the selected entries
 * to m_picked for the caller to read afterwards.
 */
#include "PickerDialog.h"

#include "host/LocaleService.h"
#include "host/PickerDialog.h"

#include "mfc/commctrl.h"
#include "mfc/resources.h"

#include <iterator>

namespace {

constexpr DWORD kVisible = WS_VISIBLE;

// In dialog units: Cancel ends at 143 + 50 = 193, flush with the list's right edge at 7 + 186.
const mfc::ControlTemplate kPickerControls[] = {
    {host::kPickerList, WC_LISTVIEWW,
     LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | kVisible, 7, 7, 186, 124, L""},
    {IDOK, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP | kVisible, 89, 138, 50, 14, L"OK"},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP | kVisible, 143, 138, 50, 14, L"Cancel"},
};

const mfc::DialogTemplate kPickerDialogs[] = {
    {host::kPickerTemplate, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 200, 159,
     L"MS Shell Dlg", 8, L"Address book", kPickerControls, std::size(kPickerControls)},
};

// The template is the host's own, whichever module's resources are current
// when a plug-in asks for the picker.
class HostResources
{
public:
    // The old handle is saved before the body replaces it; the destructor puts it back, also when
    // an exception leaves the scope.
    HostResources() : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(win32::ThisModule()); }
    ~HostResources() { AfxSetResourceHandle(m_previous); }
    HostResources(const HostResources&) = delete;
    HostResources& operator=(const HostResources&) = delete;

private:
    HINSTANCE m_previous;
};

}  // namespace

MFC_RESOURCE_TABLE(kPickerDialogs, std::size(kPickerDialogs), nullptr, 0);

namespace host {

BEGIN_MESSAGE_MAP(PickerDialog, CDialog)
    ON_NOTIFY(NM_DBLCLK, kPickerList, &PickerDialog::OnDoubleClickEntry)
END_MESSAGE_MAP()

PickerDialog::PickerDialog(std::vector<Contact> entries, bool several, LocaleService& locale)
    : CDialog(kPickerTemplate), m_entries(std::move(entries)), m_several(several), m_locale(locale)
{
}

// An empty text counts as missing too, so a caption falls back to English rather than going blank.
std::wstring PickerDialog::Text(const wchar_t* key, const wchar_t* section, const wchar_t* otherwise) const
{
    const wchar_t* text = m_locale.GetString(key, section, 0);
    return text != nullptr && *text != L'\0' ? text : otherwise;
}

BOOL PickerDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kPickerList, this);
    SetWindowText(Text(L"IDS_PICKER_TITLE", L"AddressBookPicker", L"Address book").c_str());
    SetDlgItemText(IDOK, Text(L"IDS_OK", L"XFramePlugin", L"OK").c_str());
    SetDlgItemText(IDCANCEL, Text(L"IDS_CANCEL", L"XFramePlugin", L"Cancel").c_str());
    // The template allows several selected rows; the limit to one is added here.
    if (!m_several)
        m_list.ModifyStyle(0, LVS_SINGLESEL);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, Text(L"IDS_PICKER_NAME", L"AddressBookPicker", L"Name").c_str(), LVCFMT_LEFT, 160);
    m_list.InsertColumn(1, Text(L"IDS_PICKER_NUMBER", L"AddressBookPicker", L"Number").c_str(), LVCFMT_LEFT, 110);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int row = m_list.InsertItem(static_cast<int>(i), m_entries[i].name.c_str());
        m_list.SetItemText(row, 1, m_entries[i].number.c_str());
        // Ties the row to its index in m_entries, which OnOK reads back, so the lookup does not
        // rely on the row's position.
        m_list.SetItemData(row, i);
    }
    CenterWindow();
    // The keyboard starts in the list: Down takes its first entry.
    GotoDlgCtrl(&m_list);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control.
    return FALSE;
}

INT_PTR PickerDialog::DoModal()
{
    HostResources resources;
    return CDialog::DoModal();
}

void PickerDialog::OnOK()
{
    // Starting at -1 includes row 0, and the walk keeps the list's order. With nothing selected
    // the dialog still closes, with an empty pick.
    m_picked.clear();
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        m_picked.push_back(m_entries[m_list.GetItemData(row)]);
    CDialog::OnOK();
}

void PickerDialog::OnDoubleClickEntry(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    // A double-click with no row selected leaves the dialog open.
    if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0)
        OnOK();
}

}  // namespace host
