// The kit's functions.
#include "skin/kit.h"

#include "keypad.h"
#include "kit_state.h"
#include "win32/crt.h"
#include "win32/kernel.h"
#include "win32/menu.h"
#include "win32/message_queue.h"
#include "win32/modal.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using skin::state::Records;

// The size is both width and height in pixels; count is the number of images.
struct NamedList {
    const wchar_t* name;
    int size;
    int count;
};

const NamedList kImageLists[] = {
    {L"MenuImageListNormal", 16, 8},
    {L"CPImageListDisa25090", 16, 6},
};

// One hook per thread, since each is set for the calling thread alone.
thread_local HHOOK t_boxHook = nullptr;

// The box hooks of every thread. Their procedure is in this library, so
// they go when it is unloaded: a hook left behind would be called into code
// that is gone on the next window made or destroyed.
struct BoxHooks {
    // Threads may set their hooks at the same time, and all of them share this vector.
    std::mutex lock;
    std::vector<HHOOK> hooks;

    void Add(HHOOK hook)
    {
        std::lock_guard<std::mutex> guard(lock);
        hooks.push_back(hook);
    }
    ~BoxHooks()
    {
        for (HHOOK hook : hooks)
            UnhookWindowsHookEx(hook);
    }
};

BoxHooks g_boxHooks;

// Every dialog-class window made from now on on this thread is taken for a
// box and keeps the captions in force.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The window exists at this point but has had no message yet, so its captions are on record
    // before it shows.
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const LPCWSTR className = create != nullptr && create->lpcs != nullptr ? create->lpcs->lpszClass : nullptr;
        // The class may be given as an atom instead of a string; comparing that as text would read
        // from an invalid address.
        if (className != nullptr && !IS_INTRESOURCE(className) && _wcsicmp(className, L"#32770") == 0) {
            const auto hwnd = reinterpret_cast<HWND>(wParam);
            skin::state::With([&](Records& records) {
                // A copy, so a later change of language leaves the boxes already made as they
                // were.
                if (records.currentTexts)
                    records.boxTexts[hwnd] = *records.currentTexts;
            });
        }
    }
    // The result is passed back because a nonzero one stops the window from being created.
    return CallNextHookEx(t_boxHook, code, wParam, lParam);
}

// The tip is recorded as already ended, so nobody has to take it down. The owner is not checked,
// and a null text is recorded as empty.
BOOL RecordTip(HWND owner, LPCWSTR text, POINT point)
{
    win32::ShownRecord record;
    record.kind = win32::ShownKind::Tip;
    record.owner = owner;
    record.text = text != nullptr ? text : L"";
    record.position = point;
    record.ended = true;
    win32::RecordShown(record);
    return TRUE;
}

}  // namespace

BOOL SkinWindow(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return FALSE;
    skin::state::With([&](Records& records) { records.windows[hWnd].skinned = true; });
    return TRUE;
}

namespace {

// The buttons the skin draws as pictures in the windows it skins, by
// control id: the login window's button that clears its list of numbers.
struct ImageButton {
    int id;
    const wchar_t* face;
};
constexpr ImageButton kImageButtons[] = {{20446, L"list_clear"}};

// Only controls that exist when the skin is given get a face; one made later waits for the next
// SetWindowSkin. Windows without the id are left alone.
void GiveFaces(HWND hWnd)
{
    for (const ImageButton& button : kImageButtons) {
        if (const HWND control = GetDlgItem(hWnd, button.id))
            skin::state::With([&](Records& records) { records.windows[control].face = button.face; });
    }
}

}  // namespace

BOOL SetWindowSkin(HWND hWnd, LPCWSTR lpszEntry)
{
    if (!IsWindow(hWnd) || lpszEntry == nullptr)
        return FALSE;
    const std::wstring entry = lpszEntry;
    // Lay and GiveFaces enter With themselves, so they are called after this block and not from
    // inside it.
    skin::state::With([&](Records& records) {
        skin::driver::WindowRecord& window = records.windows[hWnd];
        window.entry = entry;
        if (entry == skin::keypad::kEntry)
            window.captionButtons = skin::keypad::CaptionButtons();
    });
    // The dial pad's entry brings its keypad.
    if (entry == skin::keypad::kEntry)
        skin::keypad::Lay(hWnd);
    GiveFaces(hWnd);
    return TRUE;
}

// Looks the window up with find, so an unknown one gets no record. After SkinWindow the first call
// returns TRUE and drops is 1; a second returns FALSE and drops stays 1. Tips, captions and faces
// are kept.
BOOL RemoveWindowSkin(HWND hWnd)
{
    BOOL dropped = FALSE;
    skin::state::With([&](Records& records) {
        auto it = records.windows.find(hWnd);
        if (it != records.windows.end() && (it->second.skinned || !it->second.entry.empty())) {
            it->second.skinned = false;
            it->second.entry.clear();
            ++it->second.drops;
            dropped = TRUE;
        }
    });
    return dropped;
}

BOOL SkinTrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, HWND hOwner)
{
    // The result is TrackPopupMenu's own: with TPM_RETURNCMD it is the chosen command, 0 for none.
    return TrackPopupMenu(hMenu, uFlags, x, y, 0, hOwner, nullptr);
}

BOOL SkinTrackImagePopupMenu(HMENU hMenu, UINT uFlags, POINT pt, HWND hOwner, const SkinMenuImage* pImages, int nCount,
                             HIMAGELIST /*hNormal*/, HIMAGELIST /*hHot*/, HIMAGELIST /*hDisabled*/)
{
    std::vector<SkinMenuImage> table;
    if (pImages != nullptr && nCount > 0)
        table.assign(pImages, pImages + nCount);
    // Recorded before the menu runs, as TrackPopupMenu returns only when the menu has closed. A
    // null or empty array still adds an empty table, so the tables stay in step with the calls.
    skin::state::With([&](Records& records) { records.imageMenus.push_back(table); });
    return TrackPopupMenu(hMenu, uFlags, pt.x, pt.y, 0, hOwner, nullptr);
}

BOOL SetSkinButtonCaption(HWND hButton, LPCWSTR lpszCaption)
{
    if (!IsWindow(hButton))
        return FALSE;
    const std::wstring caption = lpszCaption != nullptr ? lpszCaption : L"";
    // The record is made first and stays even if SetWindowTextW then returns FALSE.
    skin::state::With([&](Records& records) { records.windows[hButton].buttonCaption = caption; });
    return SetWindowTextW(hButton, caption.c_str());
}

// A second tip for the same button replaces the first. A null tip is kept as an empty text and
// does not remove the entry.
BOOL SetCaptionButtonTip(HWND hWnd, LPCWSTR lpszButton, LPCWSTR lpszTip)
{
    if (!IsWindow(hWnd) || lpszButton == nullptr)
        return FALSE;
    skin::state::With([&](Records& records) {
        records.windows[hWnd].captionTips[lpszButton] = lpszTip != nullptr ? lpszTip : L"";
    });
    return TRUE;
}

// Names must match exactly, case included. A name taken out by RemoveImageList gives NULL as an
// unknown one does.
HIMAGELIST GetSkinImageList(LPCWSTR lpszName)
{
    if (lpszName == nullptr)
        return nullptr;
    bool removed = false;
    skin::state::With([&](Records& records) {
        removed = std::find(records.removedImageLists.begin(), records.removedImageLists.end(),
                            std::wstring(lpszName)) != records.removedImageLists.end();
    });
    if (removed)
        return nullptr;
    for (const NamedList& list : kImageLists) {
        if (std::wstring(list.name) == lpszName) {
            const HIMAGELIST handle = ImageList_Create(list.size, list.size, ILC_COLOR32 | ILC_MASK, list.count, 0);
            // Makes every index valid, 0 to 7 for "MenuImageListNormal", though no picture is
            // added.
            ImageList_SetImageCount(handle, static_cast<UINT>(list.count));
            return handle;
        }
    }
    return nullptr;
}

BOOL ShowTooltip(HWND hOwner, LPCWSTR lpszText, POINT pt) { return RecordTip(hOwner, lpszText, pt); }

BOOL ShowTooltipPoint(HWND hWnd, LPCWSTR lpszText, const RECT& rect)
{
    // Asked before recording, so a forced failure leaves no tip behind.
    if (skin::state::TakeFailure(&Records::failShowTooltipPoint))
        return FALSE;
    return RecordTip(hWnd, lpszText, POINT{rect.left, rect.top});
}

// The texts are copied, so the caller may free its own; NULL brings back the English defaults.
// They are shared by all threads, but the hook is not: a thread has to call this itself for its
// boxes to be recorded.
void InitMessageBoxLanguage(_tagMSGBOXTEXT* pTexts)
{
    const _tagMSGBOXTEXT texts = pTexts != nullptr ? *pTexts : _tagMSGBOXTEXT();
    skin::state::With([&](Records& records) { records.currentTexts = texts; });
    // Later calls on the thread change only the texts, as a second hook would record each box
    // twice. If setting the hook failed, the next call tries again.
    if (t_boxHook == nullptr) {
        t_boxHook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
        if (t_boxHook != nullptr)
            g_boxHooks.Add(t_boxHook);
    }
}
