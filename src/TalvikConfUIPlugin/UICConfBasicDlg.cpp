// The conference window: its panel, caption and size, the layout of its
// pages, the tabs' presses and its closing.
#include "UICConfBasicDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"
#include "UICConfBasicComp.h"

#include "confui_rules/WindowLayout.h"

#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICCreateConf.h"

#include "skin/kit.h"

// Lays out the tabbed conference window and turns tab presses and closing into calls on the
// components. The panel is created with the window in OnCreate, coloured and sized in
// OnInitDialog, and the component fills the page table afterwards. Each size change places the
// panel, the frame and the pages from the client area. A tab press goes from command to position
// to component id through that table, and the component then does the switching.
BEGIN_MESSAGE_MAP(CUICCConfBasicDlg, CSelfDeletingDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_VARNIX_NOTIFY, &CUICCConfBasicDlg::OnTabNotify)
END_MESSAGE_MAP()

namespace {

// The text colour of the focused and the pressed tab.
constexpr COLORREF kTabTextColor = RGB(13, 44, 91);

// The keys the pages take their tabs' captions from.
struct TabTitle {
    int componentId;
    const wchar_t* key;
};
// TitleTabs matches these ids against the page table; a page without an entry here keeps the
// caption it registered with.
constexpr TabTitle kTabTitles[] = {
    {UIC_CREATE_CONF_ID, L"IDS_CONF_CREATECONFCOMP_CREATECONF"},
    {UIC_CONF_LOG_ID, L"IDS_CONF_CONFLOGCOMP_CONFLOG"},
};

// The outer size of the window, borders included; the layout works from the smaller client area
// that remains.
constexpr int kWindowWidth = 328;
constexpr int kWindowHeight = 475;

}  // namespace

CUICCConfBasicDlg::CUICCConfBasicDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CONFBASIC_DIALOG, pParent) {}

// Tells the component to forget this object, whichever way the window went. The component may
// already be gone, hence the test.
CUICCConfBasicDlg::~CUICCConfBasicDlg()
{
    if (CUICConfBasicComp* component = CUICConfBasicComp::Instance())
        component->OnDialogGone(this);
}

// A result of -1 makes Windows abandon the creation, so the dialog does not come up without its
// panel.
int CUICCConfBasicDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSelfDeletingDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The panel starts with an empty rectangle; AdjustControlPosition gives it its real size.
    const RECT none{};
    if (!m_panel.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_CONFBASIC_PANNEL))
        return -1;
    return 0;
}

BOOL CUICCConfBasicDlg::OnInitDialog()
{
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgResize");
    CSelfDeletingDialog::OnInitDialog();
    m_panel.SetFocusTextColor(kTabTextColor);
    m_panel.SetPressedTextColor(kTabTextColor);
    const std::wstring caption = confui::Text(L"IDS_CONF_DIALOG_CAPTION");
    // A text missing from the language resources falls back to a fixed caption.
    SetWindowText(caption.empty() ? L"Conference" : caption.c_str());
    SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    // Laid out explicitly as well, because resizing sends WM_SIZE only when the size really
    // changes.
    AdjustControlPosition(client.Width(), client.Height());
    return TRUE;
}

BOOL CUICCConfBasicDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

void CUICCConfBasicDlg::OnSize(UINT nType, int cx, int cy)
{
    CSelfDeletingDialog::OnSize(nType, cx, cy);
    if (!::IsWindow(GetSafeHwnd())) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "IsWindow(GetSafeHwnd()) Failed");
        return;
    }
    // A posted WM_SIZE carries no size: the client area's counts.
    CRect client;
    GetClientRect(&client);
    AdjustControlPosition(client.Width(), client.Height());
}

// The panel and the frame move together in one deferred batch, while the pages are moved one by
// one. It can run before the panel or the pages exist, so each window is tested first.
void CUICCConfBasicDlg::AdjustControlPosition(int cx, int cy)
{
    HDWP batch = ::BeginDeferWindowPos(2);
    if (batch == nullptr)
        return;
    // Two pixels stay free on either side: with cx = 320 the panel is 316 wide and spans 2 to 318.
    // DeferWindowPos may return a different handle, or null on failure, so its result replaces the
    // batch each time.
    if (::IsWindow(m_panel.GetSafeHwnd()))
        batch = ::DeferWindowPos(batch, m_panel.GetSafeHwnd(), nullptr, 2, 0, cx - 4, confui::kPanelHeight,
                                 SWP_NOZORDER);
    if (CWnd* frame = GetDlgItem(IDC_STATIC_CONFBASIC_FRAME); frame != nullptr && batch != nullptr)
        batch = ::DeferWindowPos(batch, frame->GetSafeHwnd(), nullptr, confui::kFrameLeft, confui::kFrameTop, 0, 0,
                                 SWP_NOZORDER | SWP_NOSIZE);
    // Hidden pages are placed too, so SetCurSel only has to show them.
    for (const auto& [position, componentId] : m_mapPages) {
        const std::optional<confui::PagePlace> place = confui::PageAt(componentId, cx, cy);
        if (!place)
            break;
        const std::optional<HWND> page = confui::PageWindow(componentId);
        if (page && ::IsWindow(*page))
            ::MoveWindow(*page, place->x, place->y, place->width, place->height, TRUE);
    }
    // After a failed DeferWindowPos the batch is null and must not be ended.
    if (batch != nullptr)
        ::EndDeferWindowPos(batch);
}

void CUICCConfBasicDlg::TitleTabs()
{
    // The pages register their captions in the ANSI code page, which has
    // no letters of some languages (Hebrew): the tabs take the wide texts.
    for (const auto& [position, componentId] : m_mapPages) {
        for (const TabTitle& title : kTabTitles) {
            // The tab is addressed by the command belonging to its position, the same one
            // RegisterChildPage gave it.
            if (title.componentId == componentId)
                m_panel.ChangeControlUint(confui::TabAt(position).command, confui::Text(title.key).c_str());
        }
    }
}

// Both parameters carry pointers, which are read here and not kept. Anything but a press on a unit
// with a page in the table is answered with 0.
LRESULT CUICCConfBasicDlg::OnTabNotify(WPARAM wParam, LPARAM lParam)
{
    const auto* code = reinterpret_cast<const int*>(wParam);
    const auto* notice = reinterpret_cast<const VarnixNotify*>(lParam);
    if (code == nullptr || notice == nullptr || *code != VARNIX_CODE_PRESSED || notice->unit == nullptr)
        return 0;
    const auto page = m_mapPages.find(confui::TabPosition(notice->unit->nCommand));
    if (page == m_mapPages.end())
        return 0;
    // The switch goes through the component instead of being done here, so that its current tab
    // stays in step with the page shown.
    auto* self = confui::OwnComponent<IUICConfBasic>(UIC_CONF_BASIC_ID);
    if (self == nullptr || self->SetCurSel(page->second) == -1)
        return -1;
    return 0;
}

void CUICCConfBasicDlg::OnClose()
{
    // A running conference is stopped first; the user may keep it running,
    // and the window then stays.
    int stillRunning = 0;
    auto* create = confui::OwnComponent<IUICCreateConf>(UIC_CREATE_CONF_ID);
    // Both conditions are needed for the window to stay: a nonzero result with stillRunning left
    // at 0 still goes on to close.
    if (create != nullptr && create->StopConference(&stillRunning) != 0 && stillRunning == 1)
        return;
    CSelfDeletingDialog::OnClose();
}
