// The message box module "XMessageBox.dll" (XMessageBox.so in the host
// folder): the runtime's message box with button captions of the caller's
// choosing. Callers load the module and take XMessageBox by name.
#pragma once

#include "win32/types.h"

// dwOptions: use the record's button captions.
#define XMSGBOX_OPTION_USER_DEFINED_BUTTON_CAPTIONS 0x00000001u

#define XMSGBOX_CAPTION_CHARS 32

struct XMSGBOX_BUTTON_CAPTIONS {
    wchar_t szOK[XMSGBOX_CAPTION_CHARS];
    wchar_t szCancel[XMSGBOX_CAPTION_CHARS];
    wchar_t szAbort[XMSGBOX_CAPTION_CHARS];
    wchar_t szRetry[XMSGBOX_CAPTION_CHARS];
    wchar_t szIgnore[XMSGBOX_CAPTION_CHARS];
    wchar_t szYes[XMSGBOX_CAPTION_CHARS];
    wchar_t szNo[XMSGBOX_CAPTION_CHARS];
    wchar_t szHelp[XMSGBOX_CAPTION_CHARS];
    wchar_t szContinue[XMSGBOX_CAPTION_CHARS];
    wchar_t szSkip[XMSGBOX_CAPTION_CHARS];
    wchar_t szSkipAll[XMSGBOX_CAPTION_CHARS];
    wchar_t szIgnoreAll[XMSGBOX_CAPTION_CHARS];
    wchar_t szYesToAll[XMSGBOX_CAPTION_CHARS];
    wchar_t szNoToAll[XMSGBOX_CAPTION_CHARS];
    wchar_t szReport[XMSGBOX_CAPTION_CHARS];
};

struct XMSGBOXPARAMS {
    DWORD dwOptions;
    XMSGBOX_BUTTON_CAPTIONS UserDefinedButtonCaptions;
};

// The box's answer (IDOK, IDCANCEL, ...). The record may be NULL.
typedef int (*XMessageBoxFunction)(HWND hwnd, const wchar_t* lpszMessage, const wchar_t* lpszCaption, UINT nStyle,
                                   XMSGBOXPARAMS* pXMB);
// The captions a box (the box window of the runtime's record) was shown
// with; FALSE for a box without captions of its caller's.
typedef BOOL (*XMessageBoxCaptionsOfFunction)(HWND box, XMSGBOX_BUTTON_CAPTIONS* pCaptions);
