// Class ids and interface ids as text.
#include "com/guid.h"

#include <cwchar>

namespace {

HRESULT GuidFromString(LPCOLESTR text, GUID* out)
{
    if (out == nullptr)
        return E_POINTER;
    // Null text is not an error: it yields GUID_NULL.
    if (text == nullptr) {
        *out = GUID_NULL;
        return S_OK;
    }
    // Parsed into a local, so malformed text leaves the caller's GUID unchanged.
    GUID parsed{};
    if (!com::ParseGuid(text, std::wcslen(text), true, parsed))
        return CO_E_CLASSSTRING;
    *out = parsed;
    return S_OK;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    return GuidFromString(lpsz, pclsid);
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid)
{
    return GuidFromString(lpsz, lpiid);
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    // 32 hex digits, 4 hyphens and 2 braces. The result also counts the terminator: a buffer of 39
    // returns 39, one of 38 returns 0 and is left unwritten.
    constexpr int kLength = 38;
    if (lpsz == nullptr || cchMax < kLength + 1)
        return 0;
    std::swprintf(lpsz, static_cast<size_t>(cchMax), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  rguid.Data1, rguid.Data2, rguid.Data3, rguid.Data4[0], rguid.Data4[1], rguid.Data4[2],
                  rguid.Data4[3], rguid.Data4[4], rguid.Data4[5], rguid.Data4[6], rguid.Data4[7]);
    return kLength + 1;
}
