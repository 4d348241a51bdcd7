// The call monitor's frame: its creation and modules, the number field's
// format and the sliders, texts and tool tips, the layout, the animation
// and talk-time timers, the number display, and its teardown.
#include "UICCallMonitorDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"
#include "UICCallMonitorComp.h"
#include "UICCallState.h"

#include "callui_rules/MonitorLayout.h"
#include "callui_rules/MonitorText.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "mfc/richedit.h"
#include "skin/kit.h"
#include "win32/system.h"

// The command range takes in each id from IDC_MONITOR_MENU_CUT to IDC_MONITOR_MENU_DELETE_ALL, so
// the copy and paste ids must stay between these two. The sliders report through WM_VARNIX_NOTIFY,
// not through scroll messages.
BEGIN_MESSAGE_MAP(CUICCallMonitorDlg, CSelfDeletingDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_NCDESTROY()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_NOTIFY(EN_MSGFILTER, IDC_MONITOR_FIELD, &CUICCallMonitorDlg::OnNumberMsgFilter)
    ON_MESSAGE(WM_VARNIX_NOTIFY, &CUICCallMonitorDlg::OnVarnixEx)
    ON_BN_CLICKED(IDC_MONITOR_DELETE, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDel)
    ON_BN_CLICKED(IDC_MONITOR_CONFERENCE, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEntermetting)
    ON_BN_CLICKED(IDC_MONITOR_HOLD, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleKeepcall)
    ON_BN_CLICKED(IDC_MONITOR_SMS, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEntersms)
    ON_BN_CLICKED(IDC_MONITOR_IM, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleEnterim)
    ON_BN_CLICKED(IDC_MONITOR_VIDEO, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleStartvideo)
    ON_BN_CLICKED(IDC_MONITOR_PREVIOUS, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDailedPrevious)
    ON_BN_CLICKED(IDC_MONITOR_NEXT, &CUICCallMonitorDlg::OnBnClickedButtonCallmonitorSingleDailedNext)
    ON_STN_CLICKED(IDC_MONITOR_PERSONAL, &CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEnterpadd)
    ON_STN_CLICKED(IDC_MONITOR_CONTACTS, &CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEntercadd)
    ON_STN_CLICKED(IDC_MONITOR_RECENT, &CUICCallMonitorDlg::OnStnClickedStaticCallmonitorEnterradd)
    ON_STN_CLICKED(IDC_MONITOR_LINE1, &CUICCallMonitorDlg::OnStnClickedStaticCallID1)
    ON_STN_CLICKED(IDC_MONITOR_LINE2, &CUICCallMonitorDlg::OnStnClickedStaticCallID2)
    ON_COMMAND_RANGE(IDC_MONITOR_MENU_CUT, IDC_MONITOR_MENU_DELETE_ALL, &CUICCallMonitorDlg::OnMenuCallMonitor)
    ON_MESSAGE(WM_MONITOR_CONTACT_SELECT, &CUICCallMonitorDlg::OnDefMsgConfContactSelect)
    ON_MESSAGE(WM_MONITOR_IN_VOLUME, &CUICCallMonitorDlg::OnDefMsgCallInvolumeChange)
    ON_MESSAGE(WM_MONITOR_OUT_VOLUME, &CUICCallMonitorDlg::OnDefMsgCallOutvolumeChange)
    ON_MESSAGE(WM_SHOW_HISTORY_NUMBER, &CUICCallMonitorDlg::OnDefShowHistoryNumber)
END_MESSAGE_MAP()

namespace {

// The number's look: "宋体", 450 twips, a dark red.
constexpr DWORD kNumberEventMask = ENM_CHANGE | ENM_KEYEVENTS | ENM_MOUSEEVENTS | ENM_SELCHANGE | ENM_LINK;
constexpr DWORD kNumberFormatMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_STRIKEOUT;
// A twip is a twentieth of a point, so 450 twips are 22.5 points.
constexpr LONG kNumberHeightTwips = 450;
// A COLORREF is laid out as 0x00BBGGRR: here red is 0x9C (156), green 1 and blue 0.
constexpr COLORREF kNumberColor = 0x0000019C;
constexpr wchar_t kNumberFace[] = L"\u5B8B\u4F53";

constexpr UINT kAnimationMs = 20;
constexpr UINT kTalkTimeMs = 1000;
// Where the animation's frames are drawn.
constexpr POINT kAnimationAt{55, 50};

}  // namespace

CUICCallMonitorDlg::CUICCallMonitorDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CALLMONITOR_DIALOG, pParent) {}

// Tells the component that the object is going; otherwise its Dialog() would read the window
// handle of a freed object. The component itself may already be gone, hence the check.
CUICCallMonitorDlg::~CUICCallMonitorDlg()
{
    if (CUICCallMonitorComp* component = CUICCallMonitorComp::Instance())
        component->OnDialogGone(this);
}

// Binds the members to the controls of the dialog template. It runs inside the base OnInitDialog,
// so these members have no window before that. The line markers and the sliders are not listed
// because OnCreate makes them in code.
void CUICCallMonitorDlg::DoDataExchange(CDataExchange* pDX)
{
    CSelfDeletingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONITOR_PROMPT, m_stInputText);
    DDX_Control(pDX, IDC_MONITOR_TALKTIME, m_stTalkTime);
    DDX_Control(pDX, IDC_MONITOR_PERSONAL, m_stEnterPAdd);
    DDX_Control(pDX, IDC_MONITOR_CONTACTS, m_stEnterCAdd);
    DDX_Control(pDX, IDC_MONITOR_RECENT, m_stEnterRAdd);
    DDX_Control(pDX, IDC_MONITOR_NAME, m_stName);
    DDX_Control(pDX, IDC_MONITOR_NUMBER, m_stNumber);
    DDX_Control(pDX, IDC_MONITOR_CONFERENCE, m_btnConf);
    DDX_Control(pDX, IDC_MONITOR_HOLD, m_btnKeepCall);
    DDX_Control(pDX, IDC_MONITOR_IM, m_btnIM);
    DDX_Control(pDX, IDC_MONITOR_SMS, m_btnSMS);
    DDX_Control(pDX, IDC_MONITOR_VIDEO, m_btnStartVideo);
    DDX_Control(pDX, IDC_MONITOR_DELETE, m_btnDel);
    DDX_Control(pDX, IDC_MONITOR_HISTORY_POS, m_stHistoryPos);
    DDX_Control(pDX, IDC_MONITOR_PREVIOUS, m_btnDialedPrevious);
    DDX_Control(pDX, IDC_MONITOR_NEXT, m_btnDialedNext);
    DDX_Control(pDX, IDC_MONITOR_MEASURE, m_stMeasure);
    DDX_Control(pDX, IDC_MONITOR_FIELD, m_edtNumber);
    DDX_Control(pDX, IDC_MONITOR_SEPARATOR, m_stSeparator);
}

// Runs while the window is being created, before the template's controls exist. The four controls
// start with an empty rectangle and take up no room until they are placed. Returning -1 makes the
// creation of the whole dialog fail.
int CUICCallMonitorDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    TALVIK_FUNC_TRACE();
    if (CSelfDeletingDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    const RECT none{};
    const DWORD style = WS_CHILD | WS_VISIBLE;
    if (!m_stCallID1.Create(L"", style, none, this, IDC_MONITOR_LINE1))
        return -1;
    if (!m_stCallID2.Create(L"", style, none, this, IDC_MONITOR_LINE2))
        return -1;
    if (!m_sldSpeaker.Create(style, none, this, IDC_MONITOR_SPEAKER))
        return -1;
    if (!m_sldMike.Create(style, none, this, IDC_MONITOR_MIKE))
        return -1;
    return 0;
}

// The order matters: the base call binds the controls, InitAllModule fetches the interfaces, and
// InitSliders then reads the volumes through them. The initial state is set last, when controls,
// tool tips and menu are ready. The early return leaves out the tool tips, the menu and that
// state.
BOOL CUICCallMonitorDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    SkinWindow(m_hWnd);
    SetWindowSkin(m_hWnd, L"DailMonitor");
    CSelfDeletingDialog::OnInitDialog();
    InitAllModule();
    // Clicks on the links and markers reach their handlers.
    for (int id : {IDC_MONITOR_PERSONAL, IDC_MONITOR_CONTACTS, IDC_MONITOR_RECENT, IDC_MONITOR_LINE1,
                   IDC_MONITOR_LINE2}) {
        // A static control sends STN_CLICKED only when it has SS_NOTIFY; without the style the
        // message map's entries for it would stay silent.
        if (CWnd* control = GetDlgItem(id))
            control->ModifyStyle(0, SS_NOTIFY);
    }
    InitNumberField();
    InitSliders();
    // Posted, so the layout runs once the initialisation is over. The zero wParam is
    // SIZE_RESTORED, which gets past OnSize's exit for a minimised window.
    const BOOL posted = PostMessage(WM_SIZE, 0, 0);
    if (!SetLanguage() || !posted)
        return FALSE;
    SetToolTip();
    InitMenu();
    SetMonitorState(CALLUI_STATE_INIT);
    SetActiveWindow();
    return TRUE;
}

// The set holds the modules that OnSize passes to the layout. A query may find nothing and leave
// its pointer null, so the methods that use the call window or the call logic check the pointer
// first.
void CUICCallMonitorDlg::InitAllModule()
{
    TALVIK_FUNC_TRACE();
    m_setShowModule.insert(callui::kModulePersonal);
    m_setShowModule.insert(callui::kModuleContacts);
    m_pIUICCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    m_pIUICCallDail = QueryService<IUICCallDail>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_DAIL_ID, g_pHost);
    m_pIUIPCall = QueryService<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID, g_pHost);
}

void CUICCallMonitorDlg::InitNumberField()
{
    // The new events are added to those already set. ENM_KEYEVENTS is what makes the field send
    // EN_MSGFILTER for typed characters, on which OnNumberMsgFilter depends.
    m_edtNumber.SetEventMask(m_edtNumber.GetEventMask() | kNumberEventMask);
    m_edtNumber.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = kNumberFormatMask;
    format.dwEffects = CFE_BOLD;
    format.yHeight = kNumberHeightTwips;
    format.crTextColor = kNumberColor;
    // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the name stays
    // terminated.
    wcsncpy(format.szFaceName, kNumberFace, LF_FACESIZE - 1);
    m_edtNumber.SetDefaultCharFormat(format);
}

// Puts the outcome of a volume query on a slider. A result other than 0 leaves the slider as it
// is; a negative volume disables it at 0; any other volume enables it there. So result 0 with
// volume -1 gives a disabled slider, and result 0 with 40 an enabled one at 40.
void CUICCallMonitorDlg::ShowVolume(CSkinSliderCtrlEx& slider, int result, int volume)
{
    if (result != 0)
        return;
    if (volume < 0) {
        slider.EnableWindow(FALSE);
        slider.SetPos(0);
        return;
    }
    slider.EnableWindow(TRUE);
    slider.SetPos(volume);
}

void CUICCallMonitorDlg::InitSliders()
{
    m_sldSpeaker.SetRange(0, 100);
    m_sldMike.SetRange(0, 100);
    // Without the call logic there is no volume to show.
    if (m_pIUIPCall == nullptr) {
        for (CSkinSliderCtrlEx* slider : {&m_sldMike, &m_sldSpeaker}) {
            slider->EnableWindow(FALSE);
            slider->SetPos(0);
        }
        return;
    }
    int volume = 0;
    int result = m_pIUIPCall->GetMicrophoneVolume(0, &volume);
    ShowVolume(m_sldMike, result, volume);
    // Reset so that a query that leaves the variable unwritten cannot show the microphone's volume
    // on the speaker slider.
    volume = 0;
    result = m_pIUIPCall->GetLoadSpeakerVolume(0, &volume);
    ShowVolume(m_sldSpeaker, result, volume);
}

// Looks the texts up anew at each call, so the component can call it again when the language
// changes. It returns TRUE in every case, so OnInitDialog's early exit rests on the posted message
// alone.
BOOL CUICCallMonitorDlg::SetLanguage()
{
    TALVIK_FUNC_TRACE();
    struct Label {
        int id;
        const wchar_t* key;
    };
    static constexpr Label kLabels[] = {
        {IDC_MONITOR_PROMPT, L"IDS_DIAL_STATIC_INPUTTEXT"},
        {IDC_MONITOR_PERSONAL, L"IDS_DIAL_STATIC_MONITOR_PADD"},
        {IDC_MONITOR_CONTACTS, L"IDS_DIAL_STATIC_MONITOR_SELECT"},
        {IDC_MONITOR_RECENT, L"IDS_DIAL_STATIC_MONITOR_RADD"},
    };
    for (const Label& label : kLabels)
        SetDlgItemText(label.id, callui::Text(label.key).c_str());
    return TRUE;
}

// Needs the controls' windows, so it comes after they are bound. If the tool tip window cannot be
// made the dialog works without tips, and UpdateToolTip then returns at its window check. The
// first tool that cannot be added ends the loop.
void CUICCallMonitorDlg::SetToolTip()
{
    TALVIK_FUNC_TRACE();
    if (!EnableToolTips(TRUE) || !m_ToolTip.Create(this, 0))
        return;
    m_ToolTip.Activate(TRUE);
    struct Tool {
        CWnd* control;
        const wchar_t* key;
    };
    // The speaker slider carries the key that ends MIKE, as it always has.
    const Tool tools[] = {
        {&m_sldSpeaker, L"IDS_DIAL_SLI_MONITOR_MIKE"},       {&m_sldMike, L"IDS_DIAL_SLI_MONITOR_VOICE"},
        {&m_btnKeepCall, L"IDS_DIAL_BTN_MONITOR_KEEP"},      {&m_btnConf, L"IDS_DIAL_BTN_MONITOR_CONF"},
        {&m_btnIM, L"IDS_DIAL_BTN_MONITOR_IM"},              {&m_btnSMS, L"IDS_DIAL_BTN_MONITOR_SMS"},
        {&m_btnStartVideo, L"IDS_DIAL_BTN_MONITOR_OPENVIDEO"}, {&m_stCallID1, L"IDS_DIAL_BTN_MONITOR_CHANGE_CALLID"},
        {&m_stCallID2, L"IDS_DIAL_BTN_MONITOR_CHANGE_CALLID"},
    };
    for (const Tool& tool : tools) {
        if (!m_ToolTip.AddTool(tool.control, callui::Text(tool.key).c_str()))
            return;
    }
}

// The tip names what a click would do next: TRUE offers to open the video, FALSE to close it.
void CUICCallMonitorDlg::UpdateToolTip(BOOL offerVideo)
{
    TALVIK_FUNC_TRACE();
    if (!::IsWindow(m_ToolTip.m_hWnd))
        return;
    const wchar_t* key = offerVideo ? L"IDS_DIAL_BTN_MONITOR_OPENVIDEO" : L"IDS_DIAL_BTN_MONITOR_CLOSEVIDEO";
    m_ToolTip.UpdateTipText(callui::Text(key).c_str(), &m_btnStartVideo);
}

void CUICCallMonitorDlg::OnSize(UINT nType, int cx, int cy)
{
    CSelfDeletingDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    RECT frame{};
    // The window's screen rectangle is turned into client coordinates, so right and bottom are
    // measured from the client area's origin. The layout takes them from here and not from the
    // message, whose sizes are zero when OnInitDialog posts it.
    GetWindowRect(&frame);
    ScreenToClient(&frame);
    // The 6 is only a starting capacity; the system enlarges the batch when more controls are
    // added.
    HDWP batch = ::BeginDeferWindowPos(6);
    if (batch == nullptr)
        return;
    for (const callui::MonitorPlace& place : callui::MonitorLayout(frame.right, frame.bottom, cx, m_setShowModule)) {
        const HWND control = ::GetDlgItem(m_hWnd, place.id);
        if (control == nullptr)
            continue;
        const HDWP next =
            ::DeferWindowPos(batch, control, nullptr, place.x, place.y, place.width, place.height, 0);
        if (next == nullptr) {
            if (place.optional)
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call API  DeferWindowPos Is Failed!");
            continue;
        }
        // DeferWindowPos may move the batch to a new handle, so the returned one has to be used
        // from here on.
        batch = next;
    }
    ::EndDeferWindowPos(batch);
    // A view that resumes a held call shows the button between the links.
    if (callui::MonitorViewSteps(m_nMonitorState).holdResumes)
        PlaceHoldButton(true);
}

void CUICCallMonitorDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case IDT_MONITOR_ANIMATION:
        OnAnimationTick();
        break;
    case IDT_MONITOR_TALKTIME:
        OnTalkTimeTick();
        break;
    default:
        CSelfDeletingDialog::OnTimer(nIDEvent);
        break;
    }
}

// Draws only when the picture is an animated GIF and IncreaseTick reports success; other ticks
// leave the screen untouched.
void CUICCallMonitorDlg::OnAnimationTick()
{
    if (!m_picAnimation.IsAnimatedGIF() || !m_picAnimation.IncreaseTick(1, 1))
        return;
    CClientDC dc(this);
    m_picAnimation.Draw(&dc, CPoint(kAnimationAt.x, kAnimationAt.y));
}

// The timer is stopped first and set again only at the end, so the next tick comes a full second
// after this one's work is done. If GetCallDurTime returns -1, the old text stays and the timer
// still goes on.
void CUICCallMonitorDlg::OnTalkTimeTick()
{
    KillTimer(IDT_MONITOR_TALKTIME);
    CUICCallBasicDlg* window = CallWindow();
    CUICCallState* state = window != nullptr ? window->CurState() : nullptr;
    // Without a call window or a state the talk time stops for good.
    if (state == nullptr)
        return;
    std::string shown;
    if (state->GetCallDurTime(window, &shown) != -1)
        m_stTalkTime.SetWindowText(callui::Widen(shown).c_str());
    SetTimer(IDT_MONITOR_TALKTIME, kTalkTimeMs);
}

void CUICCallMonitorDlg::StopTimer(int timer)
{
    KillTimer(static_cast<UINT_PTR>(timer));
}

// Shows a hand over the contacts link and an arrow elsewhere. Returning TRUE ends the handling, as
// the default would put another cursor in its place. Until the link has a window, the base class
// decides.
BOOL CUICCallMonitorDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!::IsWindow(m_stEnterCAdd.m_hWnd))
        return CSelfDeletingDialog::OnSetCursor(pWnd, nHitTest, message);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT link{};
    m_stEnterCAdd.GetWindowRect(&link);
    ::SetCursor(::LoadCursorW(nullptr, ::PtInRect(&link, cursor) ? IDC_HAND : IDC_ARROW));
    return TRUE;
}

// After a typed character the dialog repaints the area around the caret, because the field is
// transparent and relies on what the dialog paints behind it. A caret at 60, 30 gives the
// rectangle 40, 10 to 80, 40. The zero result lets the field process the character as usual.
void CUICCallMonitorDlg::OnNumberMsgFilter(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* filter = reinterpret_cast<const MSGFILTER*>(pNMHDR);
    if (filter == nullptr || filter->msg != WM_CHAR)
        return;
    POINT caret{};
    if (!::GetCaretPos(&caret))
        return;
    const RECT around{caret.x - 20, caret.y - 20, caret.x + 20, caret.y + 10};
    InvalidateRect(&around, TRUE);
}

// Measures the text in the control's own font. On a null argument or a control without a font, the
// output is left untouched, so the caller must set it beforehand.
void CUICCallMonitorDlg::GetFontSize(const CString& text, CWnd* control, SIZE* out)
{
    if (control == nullptr || out == nullptr)
        return;
    CFont* font = control->GetFont();
    if (font == nullptr)
        return;
    CClientDC dc(control);
    // A fresh device context carries the system font, which would give the wrong width. The
    // earlier font is put back before the context is released.
    CFont* before = dc.SelectObject(font);
    const CSize extent = dc.GetTextExtent(text);
    out->cx = extent.cx;
    out->cy = extent.cy;
    dc.SelectObject(before);
}

// The measured width in pixels goes to NumberFieldText, which decides what fits the field. Without
// the measuring control the width stays 0. When no text comes back, the field keeps what it shows.
void CUICCallMonitorDlg::SetCallNoI2RichEdit(const CString& number)
{
    TALVIK_FUNC_TRACE();
    SIZE measured{};
    GetFontSize(number, ::IsWindow(m_stMeasure.m_hWnd) ? &m_stMeasure : nullptr, &measured);
    const std::optional<std::wstring> shown = callui::NumberFieldText(number.GetString(), measured.cx);
    if (shown)
        m_edtNumber.SetWindowText(shown->c_str());
}

int CUICCallMonitorDlg::GetCurCallInfo(CurCallInfo* out)
{
    TALVIK_FUNC_TRACE();
    CUICCallBasicDlg* window = CallWindow();
    if (window == nullptr) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CallInfo is Failed!");
        return -1;
    }
    return window->GetCurCallInfo(out);
}

// A missing call window or a failed query counts as "not held", the same 0 that an ordinary line
// gives.
int CUICCallMonitorDlg::GetMyIsKeepedByOther()
{
    TALVIK_FUNC_TRACE();
    CUICCallBasicDlg* window = CallWindow();
    if (window == nullptr)
        return 0;
    CurCallInfo line;
    if (window->GetCurCallInfo(&line) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetCurCallInfo Is Failed!");
        return 0;
    }
    return line.nKeepedByOther;
}

// Does nothing outside the two talking states. Unlike InitSliders, which reads session 0, it reads
// the volumes of the current call's session, so the sliders follow a change of call.
void CUICCallMonitorDlg::UpdateVoiceSliderPos()
{
    TALVIK_FUNC_TRACE();
    if ((m_nMonitorState != CALLUI_STATE_TALKING && m_nMonitorState != CALLUI_STATE_MUTI_TALKING) ||
        m_pIUIPCall == nullptr)
        return;
    const int session = GetCurCallSessionID();
    int volume = 0;
    int result = m_pIUIPCall->GetLoadSpeakerVolume(session, &volume);
    ShowVolume(m_sldSpeaker, result, volume);
    volume = 0;
    result = m_pIUIPCall->GetMicrophoneVolume(session, &volume);
    ShowVolume(m_sldMike, result, volume);
}

// Asked anew each time and not kept, since the window may come and go independently of the
// monitor. The result is null when there is none, and callers must check it.
CUICCallBasicDlg* CUICCallMonitorDlg::CallWindow() const
{
    if (m_pIUICCallBasic == nullptr)
        return nullptr;
    CUICCallBasicDlg* window = nullptr;
    m_pIUICCallBasic->GetCallBasicDlg(&window);
    return window;
}

// Called by the component before it destroys the window. KillTimer also fails for a timer that is
// not running, so its trace does not by itself mean trouble.
void CUICCallMonitorDlg::DestroyCOMP(int /*unused*/)
{
    TALVIK_FUNC_TRACE();
    for (int timer : {IDT_MONITOR_ANIMATION, IDT_MONITOR_TALKTIME}) {
        if (::IsWindow(m_hWnd) && !KillTimer(static_cast<UINT_PTR>(timer)))
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function KillTimer Is Failed!");
    }
    // With the pointers cleared, messages that still arrive during the teardown stop at the null
    // checks and do not reach the call logic or the call window.
    m_pIUIPCall = nullptr;
    m_pIUICCallBasic = nullptr;
    m_pIUICCallDail = nullptr;
    m_pIUICCreateConf = nullptr;
}

void CUICCallMonitorDlg::OnNcDestroy()
{
    TALVIK_FUNC_TRACE();
    // Must stay the last statement: the object deletes itself with its window, so no member may be
    // touched afterwards.
    CSelfDeletingDialog::OnNcDestroy();
}
