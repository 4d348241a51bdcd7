// BSTR: a 4-byte byte count, then the wide characters and a terminator. The
// pointer handed out is that of the characters, so a BSTR reads as a plain
// wide string too.
#include "com/variant.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

uint32_t* PrefixOf(BSTR text)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    // The byte count must fit its 32 bits.
    if (ui > (UINT32_MAX - kPrefix) / sizeof(OLECHAR) - 1)
        return nullptr;
    const size_t bytes = static_cast<size_t>(ui) * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    const uint32_t count = static_cast<uint32_t>(bytes);
    std::memcpy(block, &count, kPrefix);
    BSTR text = reinterpret_cast<BSTR>(block + kPrefix);
    if (strIn != nullptr)
        std::memcpy(text, strIn, bytes);
    else
        std::memset(text, 0, bytes);
    text[ui] = L'\0';
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (psz == nullptr)
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString != nullptr)
        std::free(PrefixOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr)
        return 0;
    uint32_t count = 0;
    std::memcpy(&count, PrefixOf(bstr), kPrefix);
    return count;
}

UINT SysStringLen(BSTR pbstr)
{
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}
