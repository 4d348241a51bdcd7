// Globally unique identifiers: class ids, interface ids, their registry text
// form, and the association of an interface with its id (COM_INTERFACE,
// read back with __uuidof).
#pragma once

#include "com/hresult.h"

#include <cstddef>

typedef wchar_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

#ifndef FLASHMATE_GUID_DEFINED
#define FLASHMATE_GUID_DEFINED
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
#endif

typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
constexpr bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

inline constexpr GUID GUID_NULL{};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// Text to class id, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in any case.
// NULL text gives CLSID_NULL; anything else malformed CO_E_CLASSSTRING.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

// The braced upper-case form, 38 characters and a terminator; returns the
// characters written with the terminator (39), or 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

namespace com {

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", braced when `braced`, as
// exactly `length` characters. Usable at compile time and at run time.
template <typename Char>
constexpr bool ParseGuid(const Char* text, size_t length, bool braced, GUID& out)
{
    const size_t expected = braced ? 38 : 36;
    if (text == nullptr || length != expected)
        return false;
    size_t at = 0;
    if (braced) {
        if (text[0] != '{' || text[37] != '}')
            return false;
        at = 1;
    }
    auto hexDigit = [](Char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Groups of 8, 4, 4, 4 and 12 digits, hyphens between.
    uint8_t bytes[16] = {};
    int byte = 0;
    const int groups[5] = {8, 4, 4, 4, 12};
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && text[at++] != '-')
            return false;
        for (int digit = 0; digit < groups[group]; digit += 2) {
            const int high = hexDigit(text[at]);
            const int low = hexDigit(text[at + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes[byte++] = static_cast<uint8_t>(high << 4 | low);
            at += 2;
        }
    }
    out.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    out.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    out.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = bytes[8 + i];
    return true;
}

// A GUID from a literal, braced or not, checked while compiling.
template <size_t N>
consteval GUID GuidFromText(const char (&text)[N])
{
    GUID id{};
    if (!ParseGuid(text, N - 1, N - 1 == 38, id))
        throw "malformed GUID literal";
    return id;
}

// Carries an interface type to the id declared for it by COM_INTERFACE,
// found by argument-dependent lookup in the interface's own namespace. A tag
// of a derived interface never converts to its base's, so an interface
// declared without an id fails to compile instead of taking its base's.
template <typename Interface>
struct InterfaceTag {};

template <typename Interface>
inline constexpr GUID uuid_v = ComInterfaceIdOf(InterfaceTag<Interface>{});

}  // namespace com

// Declares interface T with its id; the declaration goes on after the macro:
//   COM_INTERFACE(IZophLogin, "2A363090-4F1B-4B8A-B304-52D8D0C62293") : public IDispatch { ... };
#define COM_INTERFACE(T, idText)                                              \
    struct T;                                                                 \
    consteval ::GUID ComInterfaceIdOf(::com::InterfaceTag<T>)                 \
    {                                                                         \
        return ::com::GuidFromText(idText);                                   \
    }                                                                         \
    struct T

// The id of an interface type declared with COM_INTERFACE.
#define __uuidof(T) ::com::uuid_v<T>
