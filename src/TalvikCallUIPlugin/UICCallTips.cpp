// The call window's tips: a short text near its top-left corner, the one
// way the window tells the user of refused actions, failed calls and
// click-to-dial progress; and the texts of the failure codes.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"

#include "callui_rules/CallFailureText.h"

#include "skin/kit.h"

namespace {

// 20 pixels right of and below the window's top-left corner.
POINT TipAnchor(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return POINT{rect.left + 20, rect.top + 20};
}

}  // namespace

void CUICCallBasicDlg::SetCallTip(const std::string& key, int /*unused*/)
{
    // A minimised window only flashes: the tip is lost.
    if (IsIconic()) {
        FlashWindow(TRUE);
        return;
    }
    BringWindowToTop();
    const std::wstring text = callui::Text(key);
    if (!text.empty())
        ShowTooltip(m_hWnd, text.c_str(), TipAnchor(m_hWnd));
}

void CUICCallBasicDlg::SetCallTip(const std::string& text)
{
    if (IsIconic()) {
        FlashWindow(TRUE);
        return;
    }
    SetForegroundWindow();
    const std::wstring shown = callui::Widen(text);
    if (!shown.empty())
        ShowTooltip(m_hWnd, shown.c_str(), TipAnchor(m_hWnd));
}

void CUICCallBasicDlg::ParseErrCode(int code, std::string* text)
{
    if (text != nullptr)
        *text = callui::Narrow(callui::Text(callui::FailureKey(code)));
}
