// The skin kit's functions and records: window skins by name, pop-up menus
// (plain or with an image per item), skinned buttons' captions, caption
// button tips, named image lists, tips at a point or over a rectangle, and
// the captions of later message boxes. The kit draws nothing here; it
// keeps, per window, what it was asked (skin/kit_driver.h reads it).
#pragma once

#include "mfc/commctrl.h"
#include "mfc/string.h"
#include "win32/message_box.h"
#include "win32/window.h"

// The notice panels and sliders send their parent on a user's action:
// wParam points to an int code, lParam to a VarnixNotify; both are valid
// during the send only.
#define WM_VARNIX_NOTIFY (WM_USER + 4096)
#define VARNIX_CODE_PRESSED 1
#define VARNIX_CODE_SLIDER_MOVED 8
#define VARNIX_KIND_PANEL 1
#define VARNIX_KIND_SLIDER 2

class CSkinControlUnit;

struct VarnixNotify {
    HWND hwndFrom;
    UINT_PTR idFrom;
    int kind;                // VARNIX_KIND_
    CSkinControlUnit* unit;  // the pressed unit of a panel; NULL for a slider
};

// The button captions of the kit's message boxes, English by default.
struct _tagMSGBOXTEXT {
    CString strOK = L"OK";
    CString strCancel = L"Cancel";
    CString strAbort = L"Abort";
    CString strRetry = L"Retry";
    CString strIgnore = L"Ignore";
    CString strYes = L"Yes";
    CString strNo = L"No";
};
typedef _tagMSGBOXTEXT MSGBOXTEXT;

// One item of an image pop-up menu: its command and its image.
struct SkinMenuImage {
    UINT nCommand;
    int nImage;
};

// Gives the window the kit's look; TRUE.
BOOL SkinWindow(HWND hWnd);
// Gives the window a named skin entry ("DlgResize", "DlgRaiseBox", ...);
// TRUE, FALSE without a window or a name. The dial pad's entry
// ("DailPageAudio") lays its keypad on the window, once: push buttons with
// the pad's command ids (18560 call, 18561 clear, 18562 hang-up, 19017 #,
// 19018-19027 the digits with 4 at 19023 and 5 at 19022, 19033 *), and
// has the caption buttons "CaptionButtonDail01", "CaptionButtonHangUP",
// "CaptionButtonClear" and "CaptionButtonDail03".
BOOL SetWindowSkin(HWND hWnd, LPCWSTR lpszEntry);
// Drops the window's skin; TRUE when it had one.
BOOL RemoveWindowSkin(HWND hWnd);
// The runtime's menu loop over the menu (commands reach the owner).
BOOL SkinTrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, HWND hOwner);
BOOL SkinTrackImagePopupMenu(HMENU hMenu, UINT uFlags, POINT pt, HWND hOwner, const SkinMenuImage* pImages, int nCount,
                             HIMAGELIST hNormal, HIMAGELIST hHot, HIMAGELIST hDisabled);
// Sets a skinned button's caption (its window text too).
BOOL SetSkinButtonCaption(HWND hButton, LPCWSTR lpszCaption);
// The tip of one of the window's caption buttons, by the button's name.
BOOL SetCaptionButtonTip(HWND hWnd, LPCWSTR lpszButton, LPCWSTR lpszTip);
// A new list, which the caller destroys with ImageList_Destroy:
// "MenuImageListNormal" and "CPImageListDisa25090"; NULL for other names.
HIMAGELIST GetSkinImageList(LPCWSTR lpszName);
// Tips, recorded as shown (win32::ShownKind::Tip) with the owner, the text
// and the point (screen); the rectangle's tip stands at its top-left.
BOOL ShowTooltip(HWND hOwner, LPCWSTR lpszText, POINT pt);
BOOL ShowTooltipPoint(HWND hWnd, LPCWSTR lpszText, const RECT& rect);
// The captions of every message box shown from now on.
void InitMessageBoxLanguage(_tagMSGBOXTEXT* pTexts);
