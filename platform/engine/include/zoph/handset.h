// The USB handset (module ZophUSBPhone): a telephone-style device with
// keypad, hook and display, which may or may not be plugged in. Its
// wrappers never raise: the caller looks at each result, or not at all.
#pragma once

#include "zoph/common.h"

// The keypad.
enum ZOPH_KEYVALUE : LONG {
    ZOPH_KEYVALUE_ERROR = -1,
    ZOPH_KEYVALUE_1 = 1,
    ZOPH_KEYVALUE_2 = 2,
    ZOPH_KEYVALUE_3 = 3,
    ZOPH_KEYVALUE_4 = 4,
    ZOPH_KEYVALUE_5 = 5,
    ZOPH_KEYVALUE_6 = 6,
    ZOPH_KEYVALUE_7 = 7,
    ZOPH_KEYVALUE_8 = 8,
    ZOPH_KEYVALUE_9 = 9,
    ZOPH_KEYVALUE_0 = 10,
    ZOPH_KEYVALUE_STAR = 11,
    ZOPH_KEYVALUE_SHARP = 12,
    ZOPH_KEYVALUE_BACKSPACE = 13,
    ZOPH_KEYVALUE_REDIAL = 14,
    ZOPH_KEYVALUE_FLASH = 15,
    ZOPH_KEYVALUE_BACKCALL = 16,
};

// The function keys.
enum ZOPH_CHARVALUE : LONG {
    ZOPH_CHARVALUE_ERROR = -1,
    ZOPH_CHARVALUE_PICKUP = 1,
    ZOPH_CHARVALUE_HANGUP = 2,
    ZOPH_CHARVALUE_BEGINCALL = 3,
    ZOPH_CHARVALUE_MUTE = 4,
    ZOPH_CHARVALUE_ADDRESSBOOK = 5,
    ZOPH_CHARVALUE_PAGEUP = 6,
    ZOPH_CHARVALUE_PAGEDOWN = 7,
    ZOPH_CHARVALUE_CALLRECORD = 8,
    ZOPH_CHARVALUE_OTHER = 9,
};

// Keys come only from a handset that is plugged in and open.
COM_INTERFACE(IZophUSBPhone, "6AAAD67F-9F21-4711-8C52-86B374FDBC70") : public IDispatch
{
    // Fails while no handset is plugged in.
    virtual HRESULT raw_Open() = 0;
    virtual HRESULT raw_IsPresent(VARIANT_BOOL* present) = 0;
    // What the display shows: the number, the call's state (1 dialling,
    // 2 talking, 4 held, 6 ended) and the other party's name.
    virtual HRESULT put_Number(BSTR number) = 0;
    virtual HRESULT put_State(LONG state) = 0;
    virtual HRESULT put_CallName(BSTR name) = 0;

    HRESULT Open() { return raw_Open(); }
    HRESULT IsPresent(VARIANT_BOOL* present) { return raw_IsPresent(present); }
    HRESULT PutNumber(const _bstr_t& number) { return put_Number(number); }
    HRESULT PutState(LONG state) { return put_State(state); }
    HRESULT PutCallName(const _bstr_t& name) { return put_CallName(name); }
};
_COM_SMARTPTR_TYPEDEF(IZophUSBPhone, __uuidof(IZophUSBPhone));

COM_INTERFACE(IZophPhoneEvents, "B5DA3F42-C18A-4D36-B030-C68BD9DC26F3") : public IDispatch
{
    // The handset was plugged in (1) or pulled out (0).
    virtual HRESULT OnStateChange(LONG state) = 0;
    virtual HRESULT OnKey(ZOPH_KEYVALUE key) = 0;
    virtual HRESULT OnChar(ZOPH_CHARVALUE key) = 0;
};
COM_EVENT_ADAPTER(IZophPhoneEvents, (OnStateChange, (LONG)), (OnKey, (ZOPH_KEYVALUE)), (OnChar, (ZOPH_CHARVALUE)));
