// The call monitor's views, one per call state: the controls each shows,
// its timers and animation, the party's name and number lines, and the
// dialled history; and the current line's record as the monitor reads and
// writes it through the call window.
#include "UICCallMonitorDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"

#include "callui_rules/MonitorLayout.h"
#include "callui_rules/MonitorText.h"
#include "callui_rules/MonitorViews.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PublicFunction.h"

namespace {

using View = void (CUICCallMonitorDlg::*)();

// The place of the contacts link in the start views: 70 x 15, its left
// edge 80 pixels from the right, its top 25 from the bottom.
constexpr int kLinkWidth = 70;
constexpr int kLinkHeight = 15;
constexpr int kLinkFromRight = 80;
constexpr int kLinkFromBottom = 25;

}  // namespace

void CUICCallMonitorDlg::SetMonitorState(int state)
{
    TALVIK_FUNC_TRACE();
    // Taken inside the call window's state lock; both are re-entrant, as an
    // empty history switches the call window back from inside its view.
    CSingleLock lock(&m_csMonitorLock, TRUE);
    // Recorded before the view runs, because the view reads it: DealDialedCallInfo picks the start
    // state to return to from it.
    m_nMonitorState = state;
    // The state id is the index, so the order must follow the ids. An entry left out at the end
    // would be a null member pointer, which the range check below does not catch.
    static constexpr View kViews[callui::kMonitorViewCount] = {
        &CUICCallMonitorDlg::StateInit,         &CUICCallMonitorDlg::StateInput,
        &CUICCallMonitorDlg::StateConnect,      &CUICCallMonitorDlg::StateShake,
        &CUICCallMonitorDlg::StateTalking,      &CUICCallMonitorDlg::StateInitMulti,
        &CUICCallMonitorDlg::StateInputMulti,   &CUICCallMonitorDlg::StateConnectMulti,
        &CUICCallMonitorDlg::StateShakeMulti,   &CUICCallMonitorDlg::StateTalkingMulti,
        &CUICCallMonitorDlg::StateDialed,       &CUICCallMonitorDlg::StateDialedMulti,
    };
    if (state >= 0 && state < callui::kMonitorViewCount)
        (this->*kViews[state])();
}

void CUICCallMonitorDlg::StateInit() { ShowView(CALLUI_STATE_INIT); }
void CUICCallMonitorDlg::StateInput() { ShowView(CALLUI_STATE_INPUT); }
void CUICCallMonitorDlg::StateConnect() { ShowView(CALLUI_STATE_CONNECT); }
void CUICCallMonitorDlg::StateShake() { ShowView(CALLUI_STATE_SHAKE); }
void CUICCallMonitorDlg::StateTalking() { ShowView(CALLUI_STATE_TALKING); }
void CUICCallMonitorDlg::StateInitMulti() { ShowView(CALLUI_STATE_MUTI_INIT); }
void CUICCallMonitorDlg::StateInputMulti() { ShowView(CALLUI_STATE_MUTI_INPUT); }
void CUICCallMonitorDlg::StateConnectMulti() { ShowView(CALLUI_STATE_MUTI_CONNECT); }
void CUICCallMonitorDlg::StateShakeMulti() { ShowView(CALLUI_STATE_MUTI_SHAKE); }
void CUICCallMonitorDlg::StateTalkingMulti() { ShowView(CALLUI_STATE_MUTI_TALKING); }
void CUICCallMonitorDlg::StateDialed() { ShowView(CALLUI_STATE_DIALED); }
void CUICCallMonitorDlg::StateDialedMulti() { ShowView(CALLUI_STATE_MUTI_DIALED); }

void CUICCallMonitorDlg::ShowView(int state)
{
    // The steps say what this view does. Each step is tested on its own, so one view can combine
    // several, and their order below matters.
    const callui::ViewSteps steps = callui::MonitorViewSteps(state);
    if (steps.history) {
        // An empty history has switched the call window (and this view) to
        // the start state already.
        if (DealDialedCallInfo() == 0)
            return;
        ShowViewControls(state);
        // The index is 1-based, so 0 lies before the first entry and the step to the next one
        // starts the history at its beginning.
        m_nHistoryIndex = 0;
        OnBnClickedButtonCallmonitorSingleDailedNext();
        PlaceContactsLink(false);
        return;
    }
    ShowViewControls(state);
    if (steps.stopAnimation) {
        // The timer stops before the picture is unloaded, so no tick is left running for a picture
        // that is gone.
        StopTimer(IDT_MONITOR_ANIMATION);
        m_picAnimation.UnLoad();
    }
    if (steps.stopTalkTime)
        StopTimer(IDT_MONITOR_TALKTIME);
    if (steps.startTalkTime)
        m_stTalkTime.SetWindowText(L"");
    if (steps.stopAnimation)
        Invalidate();
    if (steps.startTalkTime)
        SetTimer(IDT_MONITOR_TALKTIME, 1000);
    if (steps.animation != nullptr)
        LoadAnimation(steps.animation);
    if (steps.talking)
        UpdateVoiceSliderPos();
    ShowCallActions(steps);
    // Comes after the controls were shown or hidden, and only for views that ask for it; the
    // others keep the lines they have.
    if (steps.fillLines)
        FillPartyLines();
    if (steps.hideContactsLink)
        PlaceContactsLink(false);
    if (steps.startView) {
        PlaceContactsLink(true);
        // Number and field are emptied together, since EditNumber applies the field's selection to
        // m_strNumber and the two must agree.
        m_strNumber.Empty();
        m_edtNumber.SetWindowText(L"");
        m_edtNumber.SetFocus();
    }
}

void CUICCallMonitorDlg::ShowCallActions(const callui::ViewSteps& steps)
{
    // A null key leaves the caption and place of the button as the previous view set them.
    if (steps.holdKey != nullptr) {
        m_btnKeepCall.SetWindowText(callui::Text(steps.holdKey).c_str());
        PlaceHoldButton(steps.holdResumes);
    }
    if (steps.talking) {
        // The far end's hold takes the button away and says so.
        const bool heldByOther = GetMyIsKeepedByOther() != 0;
        m_btnKeepCall.EnableWindow(!heldByOther);
        ShowHeldByOther(heldByOther);
    } else if (steps.holdResumes) {
        // A talking view may have disabled the button because of the far end's hold. Without this
        // it would stay disabled when it is needed to resume the call.
        m_btnKeepCall.EnableWindow(TRUE);
    }
    // Set after the held-by-other line, which uses the same control, so a view with a state text
    // of its own wins.
    if (steps.stateKey != nullptr)
        SetDlgItemText(IDC_MONITOR_STATE, callui::Text(steps.stateKey).c_str());
    if (steps.heldLine)
        FillHeldLine();
}

void CUICCallMonitorDlg::ShowHeldByOther(bool held)
{
    // The empty text matters as much as the message: it removes the notice once the far end has
    // resumed the call.
    SetDlgItemText(IDC_MONITOR_STATE, held ? callui::Text(L"IDS_DIAL_STATIC_MONITOR_HELD_BY_OTHER").c_str() : L"");
}

void CUICCallMonitorDlg::FillHeldLine()
{
    CurCallInfo held;
    CUICCallBasicDlg* window = CallWindow();
    // Without a second call the line is cleared, so that no party of an earlier one stays on show.
    if (window == nullptr || !window->GetOtherCallInfo(&held)) {
        SetDlgItemText(IDC_MONITOR_HELD, L"");
        return;
    }
    const std::string& party = held.strName.empty() ? held.strNumber : held.strName;
    std::wstring text = callui::Text(L"IDS_DIAL_STATIC_MONITOR_ON_HOLD");
    // The party is put in by replacement, not by formatting, so a percent sign in a name does no
    // harm. "Held: %s" with the number 200 gives "Held: 200"; a text without the mark is shown as
    // it is.
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, callui::Widen(party));
    SetDlgItemText(IDC_MONITOR_HELD, text.c_str());
}

void CUICCallMonitorDlg::PlaceHoldButton(bool middle)
{
    RECT frame{};
    GetWindowRect(&frame);
    ScreenToClient(&frame);
    // A set counts each module as 0 or 1, so the sum is 0, 1 or 2, and the button's place allows
    // for that many neighbours.
    const int buttonsRight = static_cast<int>(m_setShowModule.count(callui::kModuleVideo) +
                                              m_setShowModule.count(callui::kModuleSms));
    const callui::MonitorPlace place = callui::HoldButtonPlace(frame.right, frame.bottom, buttonsRight, middle);
    m_btnKeepCall.MoveWindow(place.x, place.y, place.width, place.height);
}

void CUICCallMonitorDlg::ShowViewControls(int state)
{
    // Only the two-call talking view depends on which line is current. For other states, or
    // without a call window, the line stays 0.
    int line = 0;
    if (state == CALLUI_STATE_MUTI_TALKING) {
        if (m_pIUICCallBasic == nullptr)
            CALLUI_TRACE(TRACE_LEVEL_ERRO, "UICCallBasic Instance Is NULL!");
        else if (CUICCallBasicDlg* window = CallWindow())
            line = window->GetCurCallID();
    }
    for (const callui::ViewControl& control : callui::MonitorViewControls(state, line)) {
        // Unchanged keeps what the previous view left, which is different from hiding the control.
        if (control.visibility == callui::Visibility::Unchanged)
            continue;
        if (CWnd* item = GetDlgItem(control.id))
            item->ShowWindow(control.visibility == callui::Visibility::Shown ? SW_SHOW : SW_HIDE);
    }
}

void CUICCallMonitorDlg::LoadAnimation(const char* file)
{
    // A missing or unreadable picture leaves no animation and no timer.
    const std::wstring path = CPublicFunction::GetExeDirectory() + callui::Widen(file);
    if (m_picAnimation.Load(path.c_str()))
        SetTimer(IDT_MONITOR_ANIMATION, 20);
}

void CUICCallMonitorDlg::FillPartyLines()
{
    m_stName.SetWindowText(InterceptString(GetMonitorCallName(), 10));
    const std::string number = GetMonitorCallNo();
    // Centring is judged on the whole number, before it is cut to 14 for display. The style is
    // also taken away when not wanted, as AppendInCallDigits or an earlier call may have set it.
    if (callui::NumberLineCentred(callui::Widen(number)))
        m_stNumber.ModifyStyle(0, SS_CENTER);
    else
        m_stNumber.ModifyStyle(SS_CENTER, 0);
    m_stNumber.SetWindowText(InterceptString(number, 14));
}

void CUICCallMonitorDlg::PlaceContactsLink(bool shown)
{
    if (!shown) {
        // The link is put away by giving it no size, so this works whatever its visibility is.
        m_stEnterCAdd.MoveWindow(0, 0, 0, 0);
        return;
    }
    RECT frame{};
    GetWindowRect(&frame);
    ScreenToClient(&frame);
    // In a frame of 300 x 200 the link starts at 220,175 and ends at 290,190, 10 pixels from both
    // edges.
    m_stEnterCAdd.MoveWindow(frame.right - kLinkFromRight, frame.bottom - kLinkFromBottom, kLinkWidth,
                             kLinkHeight);
}

CString CUICCallMonitorDlg::InterceptString(const std::string& text, int maximum)
{
    // Widened before it is cut, so the maximum counts wide characters and a multi-byte character
    // is not split.
    return CString(callui::InterceptString(callui::Widen(text), static_cast<size_t>(maximum)).c_str());
}

int CUICCallMonitorDlg::DealDialedCallInfo()
{
    TALVIK_FUNC_TRACE();
    CUICCallBasicDlg* window = CallWindow();
    // Answers 0 like an empty history, but without a tip or a change of state, and the list from
    // last time is kept.
    if (window == nullptr)
        return 0;
    m_vecDialedInfo.clear();
    const std::vector<CallLogInfo>& dialled = window->CallLogs();
    std::vector<std::string> numbers;
    numbers.reserve(dialled.size());
    // The numbers must stay parallel to the records, one for each, because the indices that come
    // back are used on the records.
    for (const CallLogInfo& record : dialled)
        numbers.push_back(record.strNumber);
    for (size_t index : callui::FirstDistinctNumbers(numbers))
        m_vecDialedInfo.push_back(dialled[index]);
    m_nHistoryCount = static_cast<int>(m_vecDialedInfo.size());
    if (m_nHistoryCount == 0) {
        window->SetCallTip("IDS_DIAL_ERRMSG_NO_CALLRECORD", 1);
        // Beside a held call the start state is the two-call one, where red
        // takes the held call back.
        window->ChangeState(m_nMonitorState == CALLUI_STATE_MUTI_DIALED ? CALLUI_STATE_MUTI_INIT : CALLUI_STATE_INIT);
    }
    return m_nHistoryCount;
}

std::string CUICCallMonitorDlg::GetMonitorCallNo()
{
    CurCallInfo line;
    // A failed read gives an empty number, which FillPartyLines then shows as an empty line.
    if (GetCurCallInfo(&line) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Get CallNo Failed!");
        return std::string();
    }
    return line.strNumber;
}

std::string CUICCallMonitorDlg::GetMonitorCallName()
{
    CurCallInfo line;
    // A failure is not reported here: without a call window the name is the one of a fresh record.
    if (CUICCallBasicDlg* window = CallWindow())
        window->GetCurCallInfo(&line);
    return line.strName;
}

int CUICCallMonitorDlg::GetCurCallSessionID()
{
    CurCallInfo line;
    // Without a call window the answer is the session id that a fresh record starts with.
    if (CUICCallBasicDlg* window = CallWindow())
        window->GetCurCallInfo(&line);
    return line.nSessionID;
}

void CUICCallMonitorDlg::SetMonitorNo2Context(const std::string& number)
{
    CUICCallBasicDlg* window = CallWindow();
    if (window == nullptr)
        return;
    CurCallInfo line;
    // The whole record is read, changed and written back, so that its other fields keep their
    // values. Typed number and number are set to the same text.
    window->GetCurCallInfo(&line);
    line.strTypedNumber = number;
    line.strNumber = number;
    // A failed update is only traced; EditNumber goes on and shows the new number all the same.
    if (window->UpdateCurCallInfo(&line) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function UpdateCurCallInfo Is Failed!");
}
