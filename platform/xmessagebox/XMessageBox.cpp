// The message box module: the runtime's box, and a record of the button
// captions each box was shown with.
#include "xmessagebox/xmessagebox.h"

#include "win32/crt.h"
#include "win32/kernel.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <cwchar>
#include <map>
#include <mutex>

namespace {

struct Records {
    std::mutex mutex;
    std::map<HWND, XMSGBOX_BUTTON_CAPTIONS> captions;
};

// Kept in the module and freed with it: the module can be unloaded.
Records& TheRecords()
{
    static Records records;
    return records;
}

// The captions of the box being shown on this thread, and the hook that
// finds its window.
thread_local const XMSGBOX_BUTTON_CAPTIONS* t_pending = nullptr;
thread_local HHOOK t_hook = nullptr;

LRESULT CALLBACK FindBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pending != nullptr) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const LPCWSTR className = create != nullptr && create->lpcs != nullptr ? create->lpcs->lpszClass : nullptr;
        if (className != nullptr && !IS_INTRESOURCE(className) && _wcsicmp(className, L"#32770") == 0) {
            Records& records = TheRecords();
            std::lock_guard<std::mutex> lock(records.mutex);
            records.captions[reinterpret_cast<HWND>(wParam)] = *t_pending;
            t_pending = nullptr;
        }
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

// A caption of the caller's record, read no further than its field: an
// unterminated one is cut to 31 characters.
void CopyCaption(const wchar_t (&from)[XMSGBOX_CAPTION_CHARS], wchar_t (&to)[XMSGBOX_CAPTION_CHARS])
{
    size_t length = 0;
    while (length < XMSGBOX_CAPTION_CHARS - 1 && from[length] != L'\0')
        ++length;
    std::wmemcpy(to, from, length);
    to[length] = L'\0';
}

XMSGBOX_BUTTON_CAPTIONS Sanitised(const XMSGBOX_BUTTON_CAPTIONS& from)
{
    XMSGBOX_BUTTON_CAPTIONS to{};
    CopyCaption(from.szOK, to.szOK);
    CopyCaption(from.szCancel, to.szCancel);
    CopyCaption(from.szAbort, to.szAbort);
    CopyCaption(from.szRetry, to.szRetry);
    CopyCaption(from.szIgnore, to.szIgnore);
    CopyCaption(from.szYes, to.szYes);
    CopyCaption(from.szNo, to.szNo);
    CopyCaption(from.szHelp, to.szHelp);
    CopyCaption(from.szContinue, to.szContinue);
    CopyCaption(from.szSkip, to.szSkip);
    CopyCaption(from.szSkipAll, to.szSkipAll);
    CopyCaption(from.szIgnoreAll, to.szIgnoreAll);
    CopyCaption(from.szYesToAll, to.szYesToAll);
    CopyCaption(from.szNoToAll, to.szNoToAll);
    CopyCaption(from.szReport, to.szReport);
    return to;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int XMessageBox(HWND hwnd, const wchar_t* lpszMessage,
                                                                  const wchar_t* lpszCaption, UINT nStyle,
                                                                  XMSGBOXPARAMS* pXMB)
{
    const bool ownCaptions = pXMB != nullptr && (pXMB->dwOptions & XMSGBOX_OPTION_USER_DEFINED_BUTTON_CAPTIONS) != 0;
    if (!ownCaptions)
        return MessageBoxW(hwnd, lpszMessage, lpszCaption, nStyle);
    const XMSGBOX_BUTTON_CAPTIONS captions = Sanitised(pXMB->UserDefinedButtonCaptions);
    const XMSGBOX_BUTTON_CAPTIONS* outer = t_pending;
    t_pending = &captions;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, FindBox, nullptr, GetCurrentThreadId());
    const HHOOK outerHook = t_hook;
    t_hook = hook;
    const int result = MessageBoxW(hwnd, lpszMessage, lpszCaption, nStyle);
    UnhookWindowsHookEx(hook);
    t_hook = outerHook;
    t_pending = outer;
    return result;
}

extern "C" __attribute__((visibility("default"))) BOOL XMessageBoxCaptionsOf(HWND box,
                                                                             XMSGBOX_BUTTON_CAPTIONS* pCaptions)
{
    Records& records = TheRecords();
    std::lock_guard<std::mutex> lock(records.mutex);
    auto it = records.captions.find(box);
    if (it == records.captions.end() || pCaptions == nullptr)
        return FALSE;
    *pCaptions = it->second;
    return TRUE;
}
