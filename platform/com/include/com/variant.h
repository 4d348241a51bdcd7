// Automation values: BSTR (wide text after a 4-byte byte count, so that its
// length travels with it), VARIANT with the types the client passes, and
// the conversions between them.
#pragma once

#include "com/guid.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

typedef int16_t SHORT;
typedef int INT;
typedef double DOUBLE;
typedef int64_t LONGLONG;
typedef uint32_t LCID;
typedef LONG DISPID;
typedef LONG SCODE;

// The time of day is the fraction of a DATE: days since 1899-12-30.
typedef double DATE;

typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

typedef unsigned short USHORT;
typedef unsigned short VARTYPE;
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_INT = 22,
};

struct IUnknown;
struct IDispatch;

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        SHORT iVal;
        INT intVal;
        DOUBLE dblVal;
        DATE date;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
    };
};
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_INT(v) ((v)->intVal)
#define V_R8(v) ((v)->dblVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)

// BSTR: a NULL BSTR reads as the empty text everywhere.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);  // NULL strIn: ui zeros
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

// ChangeType flag: booleans to text as "True"/"False" instead of "-1"/"0".
#define VARIANT_ALPHABOOL 0x02

void VariantInit(VARIANTARG* pvarg);
// Frees what the variant holds (text, interface reference) and leaves it
// VT_EMPTY; DISP_E_BADVARTYPE for a type outside the supported set.
HRESULT VariantClear(VARIANTARG* pvarg);
// A deep copy: text duplicated, interfaces AddRef'd.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Converts between the supported types: numbers, booleans and dates among
// themselves (DISP_E_OVERFLOW out of range), numbers and decimal text both
// ways, dates and "YYYY-MM-DD hh:mm:ss" text, EMPTY and NULL to "" as text;
// anything else DISP_E_TYPEMISMATCH. pvargDest may be pvarSrc.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);

#ifndef FLASHMATE_SYSTEMTIME_DEFINED
#define FLASHMATE_SYSTEMTIME_DEFINED
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 is Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
#endif

// DATE and calendar time, from 0100-01-01 to 9999-12-31, to the second
// (milliseconds are rounded off). FALSE outside that range or for an
// impossible date.
INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime);
INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime);
