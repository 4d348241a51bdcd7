// The client's handle and value types on top of the basic ones. Window,
// menu and cursor handles are numbers below 2^31 dressed as distinct
// pointer types, so that the compiler keeps them apart; a module handle is
// the address at which the module is mapped.
#pragma once

#include "win32/win32.h"

#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t LRESULT;
typedef unsigned short USHORT;
typedef short SHORT;
typedef unsigned char UCHAR;
typedef int INT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef int errno_t;
typedef BYTE* LPBYTE;
typedef int* LPINT;
typedef LONG* LPLONG;
typedef UINT* LPUINT;
typedef BOOL* LPBOOL;
typedef void* PVOID;

#define DECLARE_WIN32_HANDLE(name) \
    struct name##__ {              \
        int unused;                \
    };                             \
    typedef struct name##__* name

DECLARE_WIN32_HANDLE(HWND);
DECLARE_WIN32_HANDLE(HMENU);
DECLARE_WIN32_HANDLE(HINSTANCE);
DECLARE_WIN32_HANDLE(HICON);
DECLARE_WIN32_HANDLE(HBRUSH);
DECLARE_WIN32_HANDLE(HFONT);
DECLARE_WIN32_HANDLE(HBITMAP);
DECLARE_WIN32_HANDLE(HDC);
DECLARE_WIN32_HANDLE(HRGN);
DECLARE_WIN32_HANDLE(HDWP);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

// An export's address, to be cast to its real type. void (*)() is the type
// that such a cast may come from without a warning.
typedef void(WINAPI* FARPROC)();

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<DWORD_PTR>(a) & 0xFF) | ((static_cast<DWORD_PTR>(b) & 0xFF) << 8)))
#define MAKELONG(a, b) \
    (static_cast<LONG>(static_cast<DWORD>((static_cast<DWORD_PTR>(a) & 0xFFFF) | ((static_cast<DWORD_PTR>(b) & 0xFFFF) << 16))))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Signed coordinates packed into an LPARAM.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#define RGB(r, g, b) \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

namespace win32 {

// The number a handle stands for, and back.
template <typename H>
inline uint32_t HandleNumber(H handle)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

template <typename H>
inline H HandleFromNumber(uint32_t number)
{
    return reinterpret_cast<H>(static_cast<uintptr_t>(number));
}

}  // namespace win32
