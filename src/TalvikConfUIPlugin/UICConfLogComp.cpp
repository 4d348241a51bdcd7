// The history page's component: the page made and its tab registered, the
// store's changes and the menu items passed to it.
#include "UICConfLogComp.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfLogDlg.h"

#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/PluginResource.h"

#include <new>

namespace {

// The history page's unit in the window's tab panel.
constexpr int kHistoryPageUnit = 18;
// A command that only asks whether the page is there.
constexpr int kCheckPageCommand = 4;

}  // namespace

// Connects the history page with the conference window and with those who send it news.
// CreateComponent makes the page if there is none and then registers its tab with the window's
// component, which adds a tab only while its own window exists. If that registration fails the
// page is kept, and a later call goes straight on to registering. Store changes are posted to the
// page, while menu items gather in m_menus and reach the page when the register-menu event
// arrives.
int CUICConfLogComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (m_pUICConfLogDlg == nullptr) {
        // If either the allocation or Create fails, the code falls into the same branch below,
        // where deleting a null pointer does nothing.
        m_pUICConfLogDlg = new (std::nothrow) CUICConfLogDlg(parent);
        BOOL created = FALSE;
        if (m_pUICConfLogDlg != nullptr) {
            PluginResourceScope scope;
            created = m_pUICConfLogDlg->Create(IDD_CONFLOG_DIALOG, parent);
        }
        if (!created) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "Create Dlg failed");
            delete m_pUICConfLogDlg;
            m_pUICConfLogDlg = nullptr;
            return -1;
        }
    }
    auto* basic = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID);
    if (basic == nullptr)
        return -1;
    // One text serves as both caption and tooltip. It is in the ANSI code page; the window puts
    // the wide caption on the tab later.
    const std::string caption = confui::AnsiText(L"IDS_CONF_CONFLOGCOMP_CONFLOG");
    if (basic->RegisterChildPage(UIC_CONF_LOG_ID, kHistoryPageUnit, caption, caption) == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "RegisterChildPage failed");
        return -1;
    }
    return 0;
}

HWND CUICConfLogComp::GetComponentHWnd()
{
    return DialogWindow();
}

int CUICConfLogComp::OnEventHandle(int event, intptr_t wParam, intptr_t lParam)
{
    TALVIK_FUNC_TRACE();
    if (event == CONF_EVT_CONFLOG_CHANGED) {
        // Posted: the reload runs once the store's own call has returned.
        const HWND page = DialogWindow();
        if (page == nullptr) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUICConfLogDlg is NULL");
            return -1;
        }
        // Both values travel unchanged and are read after this call has returned, so they must not
        // depend on anything that lives only during the sender's call.
        if (!::PostMessageW(page, DEFMSG_CONFLOG_UPDATA, static_cast<WPARAM>(wParam), lParam)) {
            CONFUI_TRACE(TRACE_LEVEL_ERRO, "PostMessage failed");
            return -1;
        }
        return 0;
    }
    // The page receives the items registered up to this moment; an item added later needs another
    // such event. Without a page the event is ignored and the result is still 0.
    if (event == CONF_EVT_REGISTER_MENU && DialogWindow() != nullptr)
        m_pUICConfLogDlg->RegisterCallMenu(m_menus.Items());
    return 0;
}

// Only the page check can fail; every other type gives 0 without doing anything.
int CUICConfLogComp::OnCommandFunction(int type, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (type == kCheckPageCommand && DialogWindow() == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUICCreateConfDlg is NULL");
        return -1;
    }
    return 0;
}

// The page is moved before it is shown, so it does not appear at its old place first.
int CUICConfLogComp::ShowComponent(int x, int y, int cx, int cy)
{
    const HWND page = DialogWindow();
    if (page == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUICConfLogDlg is NULL or GetSafeHwnd failed");
        return -1;
    }
    ::MoveWindow(page, x, y, cx, cy, TRUE);
    ::ShowWindow(page, SW_SHOW);
    return 0;
}

// Only hides: the window and its object stay, and ShowComponent can bring them back.
int CUICConfLogComp::HideComponent()
{
    const HWND page = DialogWindow();
    if (page == nullptr) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "m_pUICConfLogDlg is NULL or GetSafeHwnd failed");
        return -1;
    }
    ::ShowWindow(page, SW_HIDE);
    return 0;
}

// Unlike showing or hiding, a missing page is no error here.
int CUICConfLogComp::SetComponentLanguage()
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() != nullptr)
        m_pUICConfLogDlg->SetLanguage();
    return 0;
}

// Only records the item and returns the registry's answer, so it works before the page exists. The
// registry is set up with the bounds kHistoryMenuBase and kHistoryMenuLast.
int CUICConfLogComp::RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue)
{
    TALVIK_FUNC_TRACE();
    return m_menus.Register(position, text, ownerId, commandValue);
}

void CUICConfLogComp::BeforeDestroy()
{
    if (CUICConfLogDlg* page = m_pUICConfLogDlg) {
        m_pUICConfLogDlg = nullptr;
        // The links must be dropped first: destroying the window also deletes the object, and page
        // may not be touched after that.
        page->DropLinks();
        if (::IsWindow(page->GetSafeHwnd()))
            page->DestroyWindow();  // the object goes with its window
        else
            delete page;
    }
}

// Called when a page object goes by itself. Only the current page clears the pointer, and
// CreateComponent can then make a new one.
void CUICConfLogComp::OnDialogGone(const CUICConfLogDlg* dialog)
{
    if (m_pUICConfLogDlg == dialog)
        m_pUICConfLogDlg = nullptr;
}

// Null covers both a page never made and an object whose window is not there, so callers need a
// single test.
HWND CUICConfLogComp::DialogWindow() const
{
    if (m_pUICConfLogDlg == nullptr || !::IsWindow(m_pUICConfLogDlg->GetSafeHwnd()))
        return nullptr;
    return m_pUICConfLogDlg->GetSafeHwnd();
}
