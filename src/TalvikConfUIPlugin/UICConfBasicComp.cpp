// The conference window's component: the window and its pages made, the
// pages' tabs, the page shown, the window raised.
#include "UICConfBasicComp.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfBasicDlg.h"

#include "confui_rules/WindowLayout.h"

#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/PluginResource.h"

#include "skin/control_panel.h"

#include <new>

// Owns the conference window and switches between its pages. Creating it builds the dialog first
// and then the pages as its children; while being made, the history page calls back into
// RegisterChildPage, which adds a tab to the dialog's panel and the page to its table, and the tab
// captions are written last. Later, SetCurSel walks that table to show one page and hide the
// others, and the session event brings the window to the front. The dialog deletes itself with its
// window and reports back through OnDialogGone, so the methods ask DialogWindow for a live handle
// before they use it.
int CUICConfBasicComp::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd()))
        return -1;
    // Made once: a second login keeps the window.
    if (m_pConfBasicDlg != nullptr)
        return 0;
    m_pConfBasicDlg = new (std::nothrow) CUICCConfBasicDlg(parent);
    BOOL created = FALSE;
    if (m_pConfBasicDlg != nullptr) {
        PluginResourceScope scope;
        created = m_pConfBasicDlg->Create(IDD_CONFBASIC_DIALOG, parent);
    }
    if (!created) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Create ConfBasic Dlg failed");
        // A window that came and went took its object along (OnDialogGone);
        // one that never came leaves the object to delete here.
        delete m_pConfBasicDlg;
        m_pConfBasicDlg = nullptr;
        return -1;
    }
    // The pages take the dialog as their parent, so they can only be made once its window exists.
    if (CreateChildComponent() == -1) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "CreateChildComponent failed");
        return -1;
    }
    // TitleTabs walks the page table, so it has to come after both pages have been entered there.
    m_pConfBasicDlg->TitleTabs();
    // Made hidden; it opens in the middle of the screen.
    m_pConfBasicDlg->CenterWindow(nullptr);
    return 0;
}

// The create page is required: without it the result is -1 and CreateComponent fails too.
// Positions 0 and 1 match what RegisterChildPage hands out when the create page registers first
// and the history page second, counting from 0.
int CUICConfBasicComp::CreateChildComponent()
{
    auto* create = confui::OwnComponent<IUICCreateConf>(UIC_CREATE_CONF_ID);
    if (create == nullptr || create->CreateComponent(m_pConfBasicDlg) != 0) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "Error");
        return -1;
    }
    m_pConfBasicDlg->SetPage(0, UIC_CREATE_CONF_ID);
    // A history page that cannot be made leaves the window without its tab.
    auto* history = confui::OwnComponent<IUICConfLog>(UIC_CONF_LOG_ID);
    if (history != nullptr && history->CreateComponent(m_pConfBasicDlg) == 0)
        m_pConfBasicDlg->SetPage(1, UIC_CONF_LOG_ID);
    return 0;
}

HWND CUICConfBasicComp::GetComponentHWnd()
{
    return DialogWindow();
}

// Only the session update does anything; other events are answered with 0, and so is an update
// that arrives while there is no window.
int CUICConfBasicComp::OnEventHandle(int event, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (event != CONF_EVT_SESSION_UPDATE)
        return 0;
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    ::SetForegroundWindow(window);
    // A hidden window is centred before it is shown. A minimised window still counts as visible to
    // IsWindowVisible, which is why it needs the separate IsIconic branch.
    if (!::IsWindowVisible(window)) {
        m_pConfBasicDlg->CenterWindow(nullptr);
        ::ShowWindow(window, SW_RESTORE);
    } else if (::IsIconic(window)) {
        ::ShowWindow(window, SW_SHOWNORMAL);
    }
    if (::IsWindow(window) && ::GetActiveWindow() != window)
        ::SetActiveWindow(window);
    return 0;
}

int CUICConfBasicComp::OnCommandFunction(int /*type*/, intptr_t /*wParam*/, intptr_t /*lParam*/)
{
    return 0;
}

int CUICConfBasicComp::SetComponentLanguage()
{
    return 0;
}

// Appends a tab at the next free position. Without a window nothing is registered, yet the result
// is 0, so a caller cannot tell the two apart from the return value.
int CUICConfBasicComp::RegisterChildPage(int componentId, int unit, const std::string& caption,
                                         const std::string& tooltip)
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    if (window == nullptr)
        return 0;
    const int position = m_nTabCount;
    const confui::TabPlace place = confui::TabAt(position);
    CSkinControlUnit tab;
    tab.nUnitId = unit;
    tab.nStyle = 0x20E0;
    // The command stands for the position: OnTabNotify turns it back with TabPosition to find the
    // page, so both directions must agree.
    tab.nCommand = place.command;
    tab.nLeft = place.left;
    tab.nTop = 0;
    tab.nKind = 2;
    tab.nState = 0;
    // For a page listed in the dialog's title table this caption is provisional, as TitleTabs
    // replaces it at the end of CreateComponent. The tooltip is not rewritten there.
    tab.strCaption = confui::Widen(caption).c_str();
    tab.strTooltip = confui::Widen(tooltip).c_str();
    CSkinControlPannel& panel = m_pConfBasicDlg->TabPanel();
    panel.AddControlUnit(tab);
    if (componentId == UIC_CREATE_CONF_ID)
        panel.SetDefaultPressedUnit(place.command);
    m_pConfBasicDlg->SetPage(position, componentId);
    // Counted up only after the command and the table entry have both used the old value.
    ++m_nTabCount;
    // The new page takes its place with the next layout.
    ::PostMessageW(window, WM_SIZE, 0, 0);
    return 0;
}

// An id that is no page gives -1, while a missing window gives 0. With the table {0: create, 1:
// history}, selecting UIC_CONF_LOG_ID hides the create page at position 0, then shows the history
// page, gives it the focus and sets m_nCurTab to 1.
int CUICConfBasicComp::SetCurSel(int componentId)
{
    TALVIK_FUNC_TRACE();
    const HWND window = DialogWindow();
    ::SetForegroundWindow(window);
    if (!confui::IsPageComponent(componentId)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "IID Is Not Conf's Child Page");
        return -1;
    }
    if (window == nullptr)
        return 0;
    for (const auto& [position, pageId] : m_pConfBasicDlg->Pages()) {
        // A page component that yields no value ends the walk with -1; OnTabNotify passes that on
        // as its own -1.
        const std::optional<HWND> page = confui::PageWindow(pageId);
        if (!page)
            return -1;
        if (pageId == componentId) {
            m_nCurTab = position;
            ::ShowWindow(*page, SW_SHOW);
            ::SetActiveWindow(*page);
            ::SetFocus(*page);
        } else {
            ::ShowWindow(*page, SW_HIDE);
        }
        ::InvalidateRect(window, nullptr, TRUE);
    }
    return 0;
}

// The panel is a window of its own, so it is checked besides the dialog before the unit is handed
// to it.
int CUICConfBasicComp::SetDefaultPressedUnit(int unitId)
{
    TALVIK_FUNC_TRACE();
    if (DialogWindow() == nullptr || !::IsWindow(m_pConfBasicDlg->TabPanel().GetSafeHwnd()))
        return -1;
    m_pConfBasicDlg->TabPanel().SetDefaultPressedUnit(unitId);
    return 0;
}

void CUICConfBasicComp::BeforeDestroy()
{
    if (CUICCConfBasicDlg* dialog = m_pConfBasicDlg) {
        // Cleared before the window is destroyed, so that a call coming in during the teardown
        // finds no dialog through DialogWindow.
        m_pConfBasicDlg = nullptr;
        if (::IsWindow(dialog->GetSafeHwnd()))
            dialog->DestroyWindow();  // the object goes with its window
        else
            delete dialog;
    }
}

// Called from the dialog's destructor. The comparison keeps a dialog that is no longer the current
// one from clearing the pointer to another; once cleared, CreateComponent can make a new window.
void CUICConfBasicComp::OnDialogGone(const CUICCConfBasicDlg* dialog)
{
    if (m_pConfBasicDlg == dialog)
        m_pConfBasicDlg = nullptr;
}

HWND CUICConfBasicComp::DialogWindow() const
{
    if (m_pConfBasicDlg == nullptr || !::IsWindow(m_pConfBasicDlg->GetSafeHwnd()))
        return nullptr;
    return m_pConfBasicDlg->GetSafeHwnd();
}
