// CDialog: modeless and modal dialogs from templates, and data exchange.
#include "mfc/dialog.h"
#include "safe_handles.h"

#include "mfc/commctrl.h"
#include "mfc/dialog_manager.h"
#include "mfc/resources.h"
#include "win32/modal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

// A name that carries an integer resource wins over id: a name built from 130 gives 130 whatever
// id holds. A null name or a real string falls back to id.
int TemplateId(UINT id, LPCWSTR name)
{
    if (name != nullptr && IS_INTRESOURCE(name))
        return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    return static_cast<int>(id);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

// Shared by Create and DoModal. Returns null when the chosen module has no template with this
// number, and both callers turn that into their own failure value.
HWND CDialog::CreateFromTemplate(HWND parent)
{
    const int id = TemplateId(m_nIDTemplate, m_lpszTemplateName);
    const HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_DIALOG);
    const mfc::DialogTemplate* dialogTemplate = mfc::FindDialogTemplate(module, id);
    if (dialogTemplate == nullptr)
        return nullptr;
    return mfc::CreateDialogFromTemplate(module, *dialogTemplate, parent, this);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // TemplateId prefers the name, so one left over from the constructor would override the new
    // id.
    m_lpszTemplateName = nullptr;
    // A null argument keeps the parent given to the constructor.
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(mfc::HwndOf(m_pParentWnd)) != nullptr;
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Only integer names can be resolved to a template, so a real string is refused before
    // anything changes.
    if (lpszTemplateName == nullptr || !IS_INTRESOURCE(lpszTemplateName))
        return FALSE;
    return Create(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)), pParentWnd);
}

// Callback that ::EndDialog reaches through the entry made by RegisterModal. It only records the
// result and clears the flag; DoModal's loop sees the flag and does the teardown, so the window
// still exists when this returns.
void CDialog::EndModal(void* self, INT_PTR result)
{
    auto* dialog = static_cast<CDialog*>(self);
    dialog->m_nModalResult = result;
    dialog->m_bContinueModal = FALSE;
}

INT_PTR CDialog::DoModal()
{
    // The owner is the top-level window of the parent (or of the active
    // window), disabled while the dialog runs.
    HWND owner = mfc::HwndOf(m_pParentWnd);
    if (owner == nullptr)
        owner = ::GetActiveWindow();
    // Disabling a child window would leave the rest of its top-level window usable, so climb out
    // of the children first.
    while (owner != nullptr && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) != 0)
        owner = ::GetParent(owner);
    if (owner == ::GetDesktopWindow())
        owner = nullptr;
    // An owner that was already disabled, for example by an outer modal dialog, must stay disabled
    // afterwards, so remember whether this call is the one to undo.
    const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);

    // This -1 survives, and is what the caller gets, if the window is destroyed without EndDialog
    // being called.
    m_nModalResult = -1;
    m_bContinueModal = TRUE;
    const HWND hwnd = CreateFromTemplate(owner);
    INT_PTR result = -1;
    if (hwnd != nullptr) {
        // From here until UnregisterModal, ::EndDialog on this window ends the loop below instead
        // of just hiding the window.
        mfc::dialog::RegisterModal(hwnd, &CDialog::EndModal, this);
        win32::ShownRecord record;
        record.kind = win32::ShownKind::Dialog;
        record.window = hwnd;
        record.owner = owner;
        CString caption;
        GetWindowText(caption);
        record.caption = caption.GetString();
        record.templateId = win32::WindowTemplateId(hwnd);

        win32::ModalFrame frame;
        frame.kind = win32::ModalKind::Dialog;
        frame.window = hwnd;
        frame.templateId = record.templateId;
        frame.defaultResult = IDCANCEL;
        frame.end = [hwnd](intptr_t answer) { ::EndDialog(hwnd, answer); };
        frame.record = win32::RecordShown(record);
        // The dialog may have been ended or destroyed since it was registered; showing it then
        // would only make it flash up.
        if (m_bContinueModal && ::IsWindow(hwnd))
            ::ShowWindow(hwnd, SW_SHOWNORMAL);
        // Two things finish the loop: EndModal clearing the flag, or the window disappearing by
        // another route.
        win32::RunModalLoop([&] { return !m_bContinueModal || !::IsWindow(hwnd); }, frame);

        mfc::dialog::UnregisterModal(hwnd);
        result = m_nModalResult;
        win32::RecordEnd(frame.record, result, frame.endedByDefault);
        // Hide at once but keep the window alive. The flags leave position, size, Z order and
        // activation alone, so the activation test below still sees the real state.
        if (::IsWindow(hwnd))
            ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // The owner must be enabled before it is activated and before the dialog is destroyed,
    // otherwise activation could pass to some unrelated window.
    if (disableOwner)
        ::EnableWindow(owner, TRUE);
    // Activation is handed back only if the dialog still holds it or was never created, so a
    // window the user has since switched to keeps it.
    if (owner != nullptr && ::IsWindow(owner) && (hwnd == nullptr || ::GetActiveWindow() == hwnd))
        ::SetActiveWindow(owner);
    // The window goes last: a dialog that deletes itself is gone after it.
    if (hwnd != nullptr && ::IsWindow(hwnd))
        ::DestroyWindow(hwnd);
    // A local copy is returned because this object may no longer exist after DestroyWindow.
    return result;
}

// For a dialog made with Create there is no modal entry, so this hides the window and drops the
// result.
void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

LRESULT CDialog::HandleInitDialog(WPARAM /*wParam*/, LPARAM /*lParam*/) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    // Members need their starting values before this point, because this copies them into the
    // controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange leaves the dialog open so the user can correct the entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// No UpdateData here, so the members keep the values they had.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // IsDialogMessageW dispatches every message aimed at the dialog or its children and reports it
    // as handled, so only keyboard messages are passed to it.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // The final 1 marks wParam as a window handle; NextDlgCtrl and PrevDlgCtrl pass 0 there, which
    // makes wParam a direction.
    if (pWndCtrl != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
// The id is in the low word; the high word holds DC_HASDEFID when a default button was found, so
// callers must mask before comparing with a control id.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// ---------------------------------------------------------------------------
// Data exchange

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // TRUE copies controls to members, FALSE the other way. A failure stops DoDataExchange at
    // once, but members handled before it keep their new values.
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Remembers the control for Fail and DDV_MaxChars, so a DDV call must directly follow the DDX call
// for the same control.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return ::GetDlgItem(mfc::HwndOf(m_pDlgWnd), nIDC);
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND control = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears this flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Does not return: the throw unwinds DoDataExchange back to UpdateData. When saving, focus first
// goes to the offending control, with an edit's whole text selected for retyping.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        throw DataExchangeFailure();
    const HWND control = ::GetDlgItem(mfc::HwndOf(m_pDlgWnd), m_idLastControl);
    if (control != nullptr) {
        ::SetFocus(control);
        if (m_bEditLastControl)
            ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
    throw DataExchangeFailure();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // UpdateData runs many times over a dialog's life, but a control is subclassed only on the
    // first pass.
    if (rControl.m_hWnd != nullptr)
        return;
    const HWND control = pDX->PrepareCtrl(nIDC);
    // Unlike the value exchanges below, which skip a missing control, this one fails the whole
    // exchange.
    if (control == nullptr || !rControl.SubclassWindow(control))
        pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextW(control, value.GetString());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const UINT read = ::GetDlgItemInt(mfc::HwndOf(pDX->m_pDlgWnd), nIDC, &ok, TRUE);
        if (!ok) {
            ::MessageBoxW(mfc::HwndOf(pDX->m_pDlgWnd), L"Please enter an integer.", nullptr, MB_OK | MB_ICONEXCLAMATION);
            // Fail throws, so value is left unchanged when the text is not an integer.
            pDX->Fail();
        }
        value = static_cast<int>(read);
    } else {
        ::SetDlgItemInt(mfc::HwndOf(pDX->m_pDlgWnd), nIDC, static_cast<UINT>(value), TRUE);
    }
}

// Checks the length when saving and sets the control's own typing limit when loading. With nChars
// 10, a length of 10 passes and 11 fails.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString message;
            message.Format(L"Please enter no more than %d characters.", nChars);
            ::MessageBoxW(mfc::HwndOf(pDX->m_pDlgWnd), message.GetString(), nullptr, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        return;
    }
    const HWND control = ::GetDlgItem(mfc::HwndOf(pDX->m_pDlgWnd), pDX->m_idLastControl);
    if (control == nullptr || !pDX->m_bEditLastControl)
        return;
    wchar_t className[32] = {0};
    GetClassNameW(control, className, 32);
    // A combo box takes its limit through a different message than a plain edit.
    const bool combo = std::wstring(className) == std::wstring(WC_COMBOBOXW);
    ::SendMessageW(control, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (control == nullptr)
        return;
    // The raw button state is stored, so a three-state box can yield 2 as well as 0 and 1.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr)
        return;
    // The combo type is a number in the low two bits, with CBS_DROPDOWNLIST equal to 3. Comparing
    // the whole field matters, since 1 and 2 share bits with it.
    const bool dropList = (GetWindowLongW(control, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate) {
        if (dropList) {
            const auto index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
            // With nothing selected, the saved value is an empty string.
            value.Empty();
            if (index != CB_ERR) {
                const auto length = static_cast<int>(::SendMessageW(control, CB_GETLBTEXTLEN, index, 0));
                ::SendMessageW(control, CB_GETLBTEXT, index,
                               reinterpret_cast<LPARAM>(value.GetBufferSetLength(length)));
                value.ReleaseBuffer(length);
            }
        } else {
            CWnd::FromHandle(control)->GetWindowText(value);
        }
    } else if (dropList) {
        ::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    } else {
        ::SetWindowTextW(control, value.GetString());
    }
}

