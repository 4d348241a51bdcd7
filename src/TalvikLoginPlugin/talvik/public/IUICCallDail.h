// IUICCallDail: the call window's dial pad (UIC_CALL_DAIL_ID under the call
// window's GUID), a page inside the call window. Its keys go to the call
// window (IUICCallBasic::ReceiveKey); the call logic hands it the keys of
// a USB handset through OnEventHandle, which only posts them to the pad, so
// each is handled after the caller has returned.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure (mostly: no pad yet). The component and its window
// belong to the call window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

class CWnd;

// OnEventHandle's one event: a key of the USB handset, its value (wParam)
// and its kind (lParam).
inline constexpr int CALL_EVT_USB_PHONE_KEY = 12156;

// The kinds of a handset key.
enum UsbKeyKind : int {
    USB_KEY_KIND_KEY = 1,       // the keypad: a ZOPH_KEYVALUE
    USB_KEY_KIND_FUNCTION = 2,  // a function key: a ZOPH_CHARVALUE
};

class TALVIK_INTERFACE IUICCallDail : public IBaseInterface
{
public:
    // 3: makes the pad inside `parent` and registers its tab; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;  // 4: NULL without a pad
    // 5: CALL_EVT_USB_PHONE_KEY; other events are ignored. Always 0.
    virtual int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) = 0;
    virtual int ShowCallDail() = 0;                         // 6
    virtual int HideCallDail() = 0;                         // 7
    virtual int ChangeCallDailRect(const RECT* rect) = 0;  // 8
    virtual int SetComponentLanguage() = 0;                 // 9: always 0
    // 10, 11: the type of the next call, kept by the call window.
    virtual int SetCallTypeAudio() = 0;
    virtual int SetCallTypeVideo() = 0;
    // 12: the key text of a typed character ("bks" for backspace), left
    // as it was when the character makes no key.
    virtual int TransactKeyDown(int character, std::string* text) = 0;

    ~IUICCallDail() override;
};
