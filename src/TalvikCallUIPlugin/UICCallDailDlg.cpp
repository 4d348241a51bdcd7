// The dial pad's keys, keyboard, handset keys and call type.
#include "UICCallDailDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallDailComp.h"

#include "callui_rules/DialKeys.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "mfc/commctrl.h"
#include "skin/kit.h"
#include "win32/kernel.h"

// The pad's buttons reach OnPadKey through three id ranges. An id inside a range that PadKeyOf
// does not know is dropped there, so a range may hold more than the keys. The two menu commands
// select the call type, and the two private messages bring handset keys and double-clicks.
BEGIN_MESSAGE_MAP(CUICCallDailDlg, CSelfDeletingDialog)
    ON_COMMAND_RANGE(callui::kPadCall, callui::kPadHangUp, &CUICCallDailDlg::OnPadKey)
    ON_COMMAND_RANGE(callui::kPadSharp, IDC_PAD_NINE, &CUICCallDailDlg::OnPadKey)
    ON_COMMAND_RANGE(callui::kPadStar, callui::kPadStar, &CUICCallDailDlg::OnPadKey)
    ON_COMMAND(callui::kPadMenuAudio, &CUICCallDailDlg::OnCallSelAudio)
    ON_COMMAND(callui::kPadMenuVideo, &CUICCallDailDlg::OnCallSelVideo)
    ON_MESSAGE(WM_USB_PHONE_KEY, &CUICCallDailDlg::OnDefMsgUsbPhoneKey)
    ON_MESSAGE(WM_DOUBLE_CLICK_BTN, &CUICCallDailDlg::OnDefMsgDoubleClickBtn)
    ON_WM_NCHITTEST()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// The pause after a double-clicked key before it counts once more.
constexpr DWORD kDoubleClickPauseMs = 100;

// The skin's caption buttons and the keys of their tips.
struct CaptionTip {
    const wchar_t* button;
    const wchar_t* key;
};
// SelectCallType looks up every row's text again each time it sets the tips, so a new button needs
// only a row here.
constexpr CaptionTip kCaptionTips[] = {
    {L"CaptionButtonDail01", L"IDS_DIAL_DIALPANEL_TIPS_DIAL"},
    {L"CaptionButtonHangUP", L"IDS_DIAL_DIALPANEL_TIPS_HANGUP"},
    {L"CaptionButtonClear", L"IDS_DIAL_DIALPANEL_TIPS_CLEAR"},
    {L"CaptionButtonDail03", L"IDS_DIAL_DIALPANEL_TIPS_SEL"},
};

}  // namespace

CUICCallDailDlg::CUICCallDailDlg(CWnd* pParent) : CSelfDeletingDialog(IDD_CALLDAIL_DIALOG, pParent) {}

// The image list is freed only if OnInitDialog got one. The component is told last, and only while
// it still exists, so that it can drop its pointer to this pad.
CUICCallDailDlg::~CUICCallDailDlg()
{
    if (m_hMenuImages != nullptr)
        ImageList_Destroy(m_hMenuImages);
    if (CUICCallDailComp* component = CUICCallDailComp::Instance())
        component->OnDialogGone(this);
}

// The order matters: the menu must be loaded before SetLanguage can fill it, and m_pCallBasic must
// be found before a call type is selected, because SelectCallType stores the type through it.
BOOL CUICCallDailDlg::OnInitDialog()
{
    TALVIK_FUNC_TRACE();
    CSelfDeletingDialog::OnInitDialog();
    {
        PluginResourceScope scope;
        m_menuCallType.LoadMenu(IDR_MENU_CALLTYPE);
    }
    m_hMenuImages = GetSkinImageList(L"MenuImageListNormal");
    SetLanguage();
    m_pCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    int type = 0;
    // A failed read sets the type back to 0, so the pad starts with audio whatever the call may
    // have written.
    if (m_pCallBasic != nullptr && m_pCallBasic->GetDefaultCallType(&type) == -1) {
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function GetDefaultCallType Is Failed!");
        type = 0;
    }
    // Any type other than 0 counts as video.
    if (type != 0)
        OnCallSelVideo();
    else
        OnCallSelAudio();
    return TRUE;
}

// Empties the call-type menu and appends both entries again, so calling it after a language change
// does not double them. Without a loaded menu there is nothing to fill, and the answer is still
// TRUE.
BOOL CUICCallDailDlg::SetLanguage()
{
    CMenu* types = m_menuCallType.GetSubMenu(0);
    if (types == nullptr)
        return TRUE;
    // Each removal moves the remaining items up, so position 0 is the next one until the menu is
    // empty.
    while (types->GetMenuItemCount() > 0)
        types->RemoveMenu(0, MF_BYPOSITION);
    types->AppendMenu(MF_STRING, callui::kPadMenuAudio, callui::Text(L"IDS_DIAL_MENU_TYPEAUDIO").c_str());
    types->AppendMenu(MF_STRING, callui::kPadMenuVideo, callui::Text(L"IDS_DIAL_MENU_TYPEVIDEO").c_str());
    return TRUE;
}

BOOL CUICCallDailDlg::Reserved()
{
    return TRUE;
}

// Once the pointer is cleared, SendKey, SelectCallType and the handset steps find it null and send
// nothing more to the call window.
void CUICCallDailDlg::DestroyCOMP(int /*unused*/)
{
    TALVIK_FUNC_TRACE();
    m_pCallBasic = nullptr;
}

void CUICCallDailDlg::OnCallSelAudio()
{
    TALVIK_FUNC_TRACE();
    SelectCallType(0);
}

void CUICCallDailDlg::OnCallSelVideo()
{
    TALVIK_FUNC_TRACE();
    SelectCallType(1);
}

// Both menu commands and OnInitDialog end here, with 0 for audio and 1 for video. The skin and the
// parent's layout are handled first and do not depend on the type being stored; the tips are set
// only once it is.
void CUICCallDailDlg::SelectCallType(int type)
{
    // The audio page is the pad's skin (and keypad); video keeps it.
    if (type == 0) {
        RemoveWindowSkin(m_hWnd);
        SetWindowSkin(m_hWnd, L"DailPageAudio");
    }
    // The message is posted, so the parent lays itself out after this method has returned. It
    // carries zeros, not a real width and height.
    if (CWnd* parent = GetParent(); parent == nullptr || !parent->PostMessage(WM_SIZE, 0, 0))
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call API PostMessage Is Failed!");
    // The call window keeps the type, and has the call logic store it.
    if (m_pCallBasic == nullptr || m_pCallBasic->SetDefaultCallType(type) == -1)
        return;
    for (const CaptionTip& tip : kCaptionTips)
        SetCaptionButtonTip(m_hWnd, tip.button, callui::Text(tip.key).c_str());
}

// The result is always 0 and does not tell whether the character is a key. A caller has to pass an
// empty string and test whether it was filled, as PreTranslateMessage does.
int CUICCallDailDlg::TransactKeyDown(int character, std::string* text)
{
    TALVIK_FUNC_TRACE();
    // Read at every key: a change of the file counts at once.
    const std::string key = callui::KeyTextOf(character, callui::MonitorInputAny());
    if (!key.empty() && text != nullptr)
        *text = key;
    return 0;
}

// Pad buttons, Enter and typed characters all leave the pad here. A refusal is only traced, and
// without the call window the key is dropped silently.
void CUICCallDailDlg::SendKey(int key, const std::string& text, const char* failure)
{
    if (m_pCallBasic == nullptr)
        return;
    if (m_pCallBasic->ReceiveKey(key, text) == -1)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, failure);
}

void CUICCallDailDlg::OnPadKey(UINT nID)
{
    TALVIK_FUNC_TRACE();
    const std::optional<callui::PadKey> key = callui::PadKeyOf(static_cast<int>(nID));
    if (key)
        SendKey(key->key, key->text, "Click DialPannel Key Is Failed!");
}

// TRUE ends the message's handling: MFC then neither translates nor dispatches it. Enter therefore
// gives one green key and no WM_CHAR after it, and Escape does nothing.
BOOL CUICCallDailDlg::PreTranslateMessage(MSG* pMsg)
{
    // Characters come as the keyboard makes them (WM_CHAR); Escape and
    // Enter as keys.
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_ESCAPE)
            return TRUE;
        if (pMsg->wParam == VK_RETURN) {
            SendKey(CALL_KEY_GREEN, std::string(), "Call Function ReceiveKey Is Failed!");
            return TRUE;
        }
    } else if (pMsg->message == WM_CHAR && m_pCallBasic != nullptr) {
        // Must start empty, since TransactKeyDown leaves it alone for a character that is no key.
        // Such a character is still consumed below.
        std::string text;
        TransactKeyDown(static_cast<int>(pMsg->wParam), &text);
        if (!text.empty())
            SendKey(CALL_KEY_CHAR, text, "Call Function ReceiveKey Is Failed!");
        return TRUE;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

// An id that is no pad key returns before the pause. For a real key the pause holds up this
// window's thread for 100 ms, then OnPadKey runs just as for a click.
LRESULT CUICCallDailDlg::OnDefMsgDoubleClickBtn(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    const int id = static_cast<int>(wParam);
    if (!callui::PadKeyOf(id))
        return 0;
    // A double-click counts as a second press.
    ::Sleep(kDoubleClickPauseMs);
    OnPadKey(static_cast<UINT>(id));
    return 0;
}

// lParam tells the kind of handset key and wParam its value. Other kinds are ignored, and the
// answer is 0 in each case.
LRESULT CUICCallDailDlg::OnDefMsgUsbPhoneKey(WPARAM wParam, LPARAM lParam)
{
    TALVIK_FUNC_TRACE();
    const int value = static_cast<int>(wParam);
    switch (static_cast<int>(lParam)) {
    case USB_KEY_KIND_KEY:
        OnDefMsgUsbNumberKey(value);
        break;
    case USB_KEY_KIND_FUNCTION:
        OnDefMsgUsbFunKey(value);
        break;
    default:
        break;
    }
    return 0;
}

void CUICCallDailDlg::OnDefMsgUsbNumberKey(int value)
{
    TALVIK_FUNC_TRACE();
    RunHandsetSteps(USB_KEY_KIND_KEY, value);
}

void CUICCallDailDlg::OnDefMsgUsbFunKey(int value)
{
    TALVIK_FUNC_TRACE();
    RunHandsetSteps(USB_KEY_KIND_FUNCTION, value);
}

// One handset key may stand for several steps, run in the order HandsetSteps gives them. A press
// takes the same way as a click on the pad; any other step is a command handed straight to the
// call window, and is skipped when that is gone.
void CUICCallDailDlg::RunHandsetSteps(int kind, int value)
{
    for (const callui::HandsetStep& step : callui::HandsetSteps(kind, value)) {
        if (step.kind == callui::HandsetStep::Kind::Press) {
            OnPadKey(static_cast<UINT>(step.padCommand));
        } else if (m_pCallBasic != nullptr) {
            m_pCallBasic->OnCommandFunction(step.command, step.wParam, 0);
        }
    }
}

LRESULT CUICCallDailDlg::OnNcHitTest(CPoint /*point*/)
{
    // Neither the frame nor the caption moves or sizes the pad.
    return HTCLIENT;
}

void CUICCallDailDlg::OnNcDestroy()
{
    TALVIK_FUNC_TRACE();
    CSelfDeletingDialog::OnNcDestroy();
}
