// The rich edit control ("RichEdit20A", "RichEdit20W"): its messages,
// notifications and records, with Windows' values. Inside the control a
// line break is one position; its text reads back with CR LF.
#pragma once

#include "mfc/commctrl.h"

// Messages are numbered up from WM_USER, a range each window class uses for itself, so the same
// number sent to another kind of control means something else.
#define EM_CANPASTE (WM_USER + 50)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)

// Bits of the mask set with EM_SETEVENTMASK. The control sends a notification only while its bit
// is set, so a handler for EN_SELCHANGE needs ENM_SELCHANGE first.
#define ENM_NONE 0x00000000u
#define ENM_CHANGE 0x00000001u
#define ENM_UPDATE 0x00000002u
#define ENM_SCROLL 0x00000004u
#define ENM_KEYEVENTS 0x00010000u
#define ENM_MOUSEEVENTS 0x00020000u
#define ENM_REQUESTRESIZE 0x00040000u
#define ENM_SELCHANGE 0x00080000u
#define ENM_DROPFILES 0x00100000u
#define ENM_PROTECTED 0x00200000u
#define ENM_LINK 0x04000000u

#define EN_MSGFILTER 0x0700
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_DROPFILES 0x0703
#define EN_PROTECTED 0x0704
#define EN_LINK 0x070B

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001
#define SEL_OBJECT 0x0002
#define SEL_MULTICHAR 0x0004
#define SEL_MULTIOBJECT 0x0008

#define SCF_DEFAULT 0x0000u
#define SCF_SELECTION 0x0001u
#define SCF_WORD 0x0002u
#define SCF_ALL 0x0004u

// CFM_ bits say which fields of the record count; CFE_ bits give the values. CFM_BOLD in dwMask
// with CFE_BOLD absent from dwEffects turns bold off, while leaving CFM_BOLD out keeps it as it
// was.
#define CFM_BOLD 0x00000001u
#define CFM_ITALIC 0x00000002u
#define CFM_UNDERLINE 0x00000004u
#define CFM_STRIKEOUT 0x00000008u
#define CFM_PROTECTED 0x00000010u
#define CFM_LINK 0x00000020u
#define CFM_WEIGHT 0x00400000u
#define CFM_CHARSET 0x08000000u
#define CFM_OFFSET 0x10000000u
#define CFM_FACE 0x20000000u
#define CFM_COLOR 0x40000000u
#define CFM_SIZE 0x80000000u
#define CFE_BOLD 0x00000001u
#define CFE_ITALIC 0x00000002u
#define CFE_UNDERLINE 0x00000004u
#define CFE_STRIKEOUT 0x00000008u
#define CFE_PROTECTED 0x00000010u
#define CFE_LINK 0x00000020u
#define CFE_AUTOCOLOR 0x40000000u

#define GTL_DEFAULT 0
#define GTL_USECRLF 1
#define GTL_PRECISE 2
#define GTL_CLOSE 4
#define GTL_NUMCHARS 8
#define GTL_NUMBYTES 16

// Positions lie between characters and cpMax is exclusive: 2 and 5 cover three characters, equal
// values are a bare caret, and 0 with -1 selects everything.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct TEXTRANGEW {
    CHARRANGE chrg;
    // The caller's buffer. The record carries no capacity, so it must already have room for the
    // range and its closing NUL.
    LPWSTR lpstrText;
};
typedef TEXTRANGEW TEXTRANGE;

struct CHARFORMATW {
    // Set to the size of the record actually passed before sending; it tells CHARFORMATW from the
    // longer CHARFORMAT2W.
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    // In twips, a twentieth of a point: 10 point text is 200.
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    WCHAR szFaceName[LF_FACESIZE];
};
typedef CHARFORMATW CHARFORMAT;

struct CHARFORMAT2W : CHARFORMATW {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};
typedef CHARFORMAT2W CHARFORMAT2;

struct MSGFILTER {
    // First member, so the NMHDR pointer that WM_NOTIFY delivers can be cast to the whole record.
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
