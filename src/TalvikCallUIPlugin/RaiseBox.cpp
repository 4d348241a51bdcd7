// The incoming-call pop-up: its buttons by button set, its layout and its
// answers.
#include "RaiseBox.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"

#include "talvik/public/IUICCallBasic.h"

#include "skin/kit.h"

#include <new>

// The answer buttons are made at run time, so one command range serves them all and Answer sorts
// them out by id; only OK from the template has a handler of its own.
BEGIN_MESSAGE_MAP(CRaiseBox, CSkinNotifyDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(3000, 3330, &CRaiseBox::OnAnswerButton)
    ON_BN_CLICKED(IDC_RAISEBOX_OK, &CRaiseBox::OnBnClickedOk)
END_MESSAGE_MAP()

CRaiseBox::CRaiseBox() : CSkinNotifyDialog(IDD_RAISEBOX_DIALOG, nullptr) {}

CRaiseBox::~CRaiseBox()
{
    // A nonzero value means the timer is still armed; OnTimer sets it back to 0 once it has fired.
    if (m_nAutoAcceptMs != 0 && ::IsWindow(m_hWnd))
        KillTimer(TIMER_AUTO_ACCEPT);
    delete m_pCommandFunc;
    for (CButton* button : {m_pBtnAccept, m_pBtnRefuse, m_pBtnTransfer, m_pBtnConference}) {
        if (button == nullptr)
            continue;
        if (::IsWindow(button->m_hWnd))
            button->DestroyWindow();
        delete button;
    }
    // These three are members, so only their windows are destroyed here; the four above came from
    // new and are deleted as well.
    for (CButton* button : {&m_btnView, &m_btnConfirm, &m_btnDecline}) {
        if (::IsWindow(button->m_hWnd))
            button->DestroyWindow();
    }
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

ICommandFunc* CRaiseBox::TakeCommandFunc()
{
    ICommandFunc* callback = m_pCommandFunc;
    // Left null, so that the destructor's delete does nothing and the callback stays the caller's.
    m_pCommandFunc = nullptr;
    return callback;
}

void CRaiseBox::InitDlgCtrl(int buttonSet, int contentType)
{
    // To be set before the window is created: OnSize works out the button ids from the set, and
    // OnInitDialog makes only the buttons with an id.
    m_nButtonSet = buttonSet;
    m_nContentType = contentType;
}

void CRaiseBox::SetAutoAccept(int ms)
{
    if (ms == 0)
        return;
    m_nAutoAcceptMs = ms;
    // SetTimer needs the window, so this is called after Create; BuildRaiseBox does it last.
    SetTimer(TIMER_AUTO_ACCEPT, static_cast<UINT>(ms), nullptr);
}

void CRaiseBox::EnableRaiseBoxBtn(BOOL enable)
{
    for (CButton* button : {m_pBtnAccept, m_pBtnTransfer, m_pBtnConference}) {
        // The object can outlive its window while the main component keeps it, so the pointer
        // alone does not prove that there is a button to enable.
        if (button != nullptr && ::IsWindow(button->m_hWnd))
            button->EnableWindow(enable);
    }
}

void CRaiseBox::HideCtrl()
{
    for (CButton* button : {m_pBtnAccept, m_pBtnRefuse}) {
        if (button != nullptr && ::IsWindow(button->m_hWnd))
            button->ShowWindow(SW_HIDE);
    }
    for (int id : {IDC_RAISEBOX_NAME, IDC_RAISEBOX_NUMBER}) {
        if (CWnd* line = GetDlgItem(id))
            line->ShowWindow(SW_HIDE);
    }
}

int CRaiseBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSkinNotifyDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DlgRaiseBox");
    return 0;
}

BOOL CRaiseBox::OnInitDialog()
{
    CSkinNotifyDialog::OnInitDialog();
    // m_ids is filled only in OnSize, so these tests rely on a WM_SIZE that came before this
    // point.
    if (m_ids.accept != 0)
        m_pBtnAccept = MakeButton(m_ids.accept, L"", true);
    if (m_ids.refuse != 0)
        m_pBtnRefuse = MakeButton(m_ids.refuse, L"", true);
    // An id is not enough here: without the transfer right the pointer stays null, and whoever
    // uses the button has to test for that.
    if (m_ids.transfer != 0 && callui::TransferAllowed(callui::SoftTypeFlag()))
        m_pBtnTransfer = MakeButton(m_ids.transfer, L"", true);
    const RECT none{};
    const DWORD hidden = WS_CHILD | BS_PUSHBUTTON | BS_NOTIFY | BS_CENTER;
    m_btnView.Create(L"\u67e5\u770b", hidden, none, this, callui::kRaiseView);       // view
    m_btnConfirm.Create(L"\u63a5\u53d7", hidden, none, this, callui::kRaiseConfirm);  // accept
    m_btnDecline.Create(L"\u62d2\u7edd", hidden, none, this, callui::kRaiseDecline);  // refuse
    if (m_ids.conference != 0)
        m_pBtnConference = MakeButton(m_ids.conference, L"", true);
    // The buttons exist only now: they are laid out once this is over.
    PostMessage(WM_SIZE, 0, 0);
    // No task-bar button for a pop-up.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    return TRUE;
}

// The caller gets either a button with a live window, to destroy and delete later, or null; a
// failure just leaves the pop-up without that button.
CButton* CRaiseBox::MakeButton(int id, const wchar_t* caption, bool shown)
{
    auto* button = new (std::nothrow) CButton();
    if (button == nullptr)
        return nullptr;
    const DWORD style = WS_CHILD | BS_PUSHBUTTON | BS_NOTIFY | BS_CENTER | (shown ? WS_VISIBLE : 0u);
    if (!button->Create(caption, style, RECT{}, this, static_cast<UINT>(id))) {
        delete button;
        return nullptr;
    }
    return button;
}

void CRaiseBox::OnSize(UINT nType, int cx, int cy)
{
    CSkinNotifyDialog::OnSize(nType, cx, cy);
    // The size passed in is not used: the WM_SIZE posted by OnInitDialog carries 0 by 0, so Layout
    // reads the client rectangle itself.
    m_ids = callui::RaiseBoxButtonIds(m_nButtonSet);
    Layout();
}

void CRaiseBox::Layout()
{
    RECT client{};
    GetClientRect(&client);
    HDWP batch = ::BeginDeferWindowPos(8);
    const auto place = [&](int id, const RECT& r, UINT show) {
        const HWND control = ::GetDlgItem(m_hWnd, id);
        // Ids without a control are skipped. Once DeferWindowPos fails it returns null, and then
        // nothing more is added and the batch is not ended.
        if (control != nullptr && batch != nullptr)
            batch = ::DeferWindowPos(batch, control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                     SWP_NOZORDER | SWP_NOACTIVATE | show);
    };
    for (const callui::RaiseBoxPlace& at : callui::RaiseBoxPlaces(m_nButtonSet, m_nContentType, client)) {
        // Only transfer and conference are shown from here. The others keep their present state,
        // so a button hidden by HideCtrl does not come back with the next layout.
        const bool shows = at.id == callui::kRaiseTransfer || at.id == callui::kRaiseConference;
        place(at.id, at.rect, shows ? SWP_SHOWWINDOW : 0u);
    }
    // The empty rectangle is ignored because of SWP_NOMOVE and SWP_NOSIZE; only the hiding takes
    // effect.
    if (m_nButtonSet == 7)
        place(IDC_RAISEBOX_OK, RECT{}, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    // Sets 0 and 2 to 6 qualify, 1 and 7 do not. With a client width of 222 the picture runs from
    // 170 to 193, a square of 23 pixels.
    const bool withPicture = m_nButtonSet == 0 || (m_nButtonSet >= 2 && m_nButtonSet <= 6);
    if (withPicture && m_nContentType != 0)
        place(IDC_RAISEBOX_PICTURE, RECT{client.right - 52, client.top + 30, client.right - 29, client.top + 53},
              SWP_SHOWWINDOW);
    place(IDC_RAISEBOX_NAME, RECT{client.left + 17, client.top + 13, client.left + 182, client.top + 38}, 0);
    if (m_nContentType != 0)
        place(IDC_RAISEBOX_CORNER, RECT{client.right - 22, client.top, client.right + 1, client.top + 23},
              SWP_SHOWWINDOW);
    place(IDC_RAISEBOX_NUMBER, RECT{client.left + 17, client.top + 40, client.left + 182, client.top + 62}, 0);
    if (batch != nullptr)
        ::EndDeferWindowPos(batch);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CRaiseBox::PreTranslateMessage(MSG* pMsg)
{
    // Enter on the accept button answers the call.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_pBtnAccept != nullptr &&
        pMsg->hwnd == m_pBtnAccept->m_hWnd) {
        Answer(m_ids.accept);
        return TRUE;
    }
    return CSkinNotifyDialog::PreTranslateMessage(pMsg);
}

void CRaiseBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_AUTO_ACCEPT) {
        CSkinNotifyDialog::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, so it is stopped before the callback can run for
    // long and be called a second time.
    KillTimer(TIMER_AUTO_ACCEPT);
    m_nAutoAcceptMs = 0;
    Hide();
    // Without a callback the pop-up is only hidden and its window stays.
    if (m_pCommandFunc == nullptr)
        return;
    m_pCommandFunc->Execute(m_nCommand, m_nSessionID, 1);
    DestroyWindow();
}

void CRaiseBox::OnClose()
{
    // Closing a call's pop-up refuses the call; a message only closes.
    if (m_nContentType == 0 || m_nContentType == 1)
        Answer(callui::kRaiseRefuse);
    // The refusal may already have destroyed the window, and OnOK needs one.
    if (::IsWindow(m_hWnd))
        OnOK();
}

void CRaiseBox::OnAnswerButton(UINT nID)
{
    Answer(static_cast<int>(nID));
}

void CRaiseBox::OnBnClickedOk()
{
    OnOK();
}

void CRaiseBox::Answer(int id)
{
    const callui::RaiseBoxAnswer answer = callui::RaiseBoxAnswerFor(id);
    // Ids that are unknown or that only end the dialog tell the callback nothing; OK closes
    // through its own handler.
    if (!answer.known || answer.endsDialog)
        return;
    if (answer.hides)
        Hide();
    if (m_pCommandFunc == nullptr)
        return;
    // The session goes along as 0 when the answer does not want it. m_hWnd is read again
    // afterwards, so this object has to outlive the callback.
    m_pCommandFunc->Execute(answer.fixedCommand ? CALL_CMD_ANSWER_NEW_CALL : m_nCommand,
                            answer.withSession ? m_nSessionID : 0, answer.answerKind);
    if (answer.destroys && ::IsWindow(m_hWnd))
        DestroyWindow();
}
