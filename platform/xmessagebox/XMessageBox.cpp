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
#include <utility>
#include <vector>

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

// The boxes this thread shows, the outermost first: each with its captions
// and the hook that finds its window. A box's loop may show another box (a
// second request while the first waits), so each box has a hook of its
// own, and each hook passes on to the hook after itself.
struct OpenBox {
    XMSGBOX_BUTTON_CAPTIONS captions;
    HHOOK hook = nullptr;
    bool found = false;
};
thread_local std::vector<OpenBox*> t_boxes;
// How many of this module's hooks the current walk of the hook chain has
// entered: the chain calls them newest first, so the n-th is the n-th
// newest box's.
thread_local size_t t_entered = 0;

// The box window's buttons get the record's captions (an empty caption
// leaves the system's own).
void GiveCaptions(HWND box, const XMSGBOX_BUTTON_CAPTIONS& captions)
{
    const std::pair<int, const wchar_t*> buttons[] = {
        {IDOK, captions.szOK},         {IDCANCEL, captions.szCancel}, {IDABORT, captions.szAbort},
        {IDRETRY, captions.szRetry},   {IDIGNORE, captions.szIgnore}, {IDYES, captions.szYes},
        {IDNO, captions.szNo},
    };
    for (const auto& [id, caption] : buttons) {
        if (caption[0] != L'\0')
            win32::SetMessageBoxButtonText(box, id, caption);
    }
}

LRESULT CALLBACK FindBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (t_entered >= t_boxes.size())
        return CallNextHookEx(nullptr, code, wParam, lParam);
    OpenBox& box = *t_boxes[t_boxes.size() - 1 - t_entered];
    if (code == HCBT_CREATEWND && !box.found) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const LPCWSTR className = create != nullptr && create->lpcs != nullptr ? create->lpcs->lpszClass : nullptr;
        if (className != nullptr && !IS_INTRESOURCE(className) && _wcsicmp(className, L"#32770") == 0) {
            const auto window = reinterpret_cast<HWND>(wParam);
            box.found = true;
            GiveCaptions(window, box.captions);
            Records& records = TheRecords();
            std::lock_guard<std::mutex> lock(records.mutex);
            records.captions[window] = box.captions;
        }
    }
    ++t_entered;
    const LRESULT result = CallNextHookEx(box.hook, code, wParam, lParam);
    --t_entered;
    return result;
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
    OpenBox box;
    box.captions = Sanitised(pXMB->UserDefinedButtonCaptions);
    box.hook = SetWindowsHookExW(WH_CBT, FindBox, nullptr, GetCurrentThreadId());
    if (box.hook == nullptr)
        return MessageBoxW(hwnd, lpszMessage, lpszCaption, nStyle);  // the system's captions
    t_boxes.push_back(&box);
    const int result = MessageBoxW(hwnd, lpszMessage, lpszCaption, nStyle);
    t_boxes.pop_back();
    UnhookWindowsHookEx(box.hook);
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
