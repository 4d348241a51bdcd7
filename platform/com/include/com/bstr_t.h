// _bstr_t: owned BSTR text, made from wide text or from 8-bit text in the
// ANSI code page (UTF-8), and readable as either. Its conversions never
// hand out NULL: an empty _bstr_t reads as "" (a real zero-length BSTR).
#pragma once

#include "com/com_error.h"
#include "win32/codepage.h"

#include <compare>
#include <cstring>
#include <cwchar>

namespace com::detail {

// Laid out as a BSTR is, with the byte count just before the text, so that SysStringLen on `text`
// reads 0.
struct alignas(4) EmptyBstrBlock {
    uint32_t bytes;
    wchar_t text[1];
};
// Shared by every _bstr_t that holds NULL, so nothing may write to it or free it.
inline EmptyBstrBlock g_emptyBstr{0, {L'\0'}};

// 8-bit text in the ANSI code page as a new BSTR; bytes that are not valid
// there become U+FFFD.
inline BSTR BstrFromCodePage(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const int length = static_cast<int>(std::strlen(text));
    if (length == 0)
        return SysAllocStringLen(nullptr, 0);
    // The first call only measures, the second fills. The length leaves out the terminator, which
    // SysAllocStringLen adds; a length of 0 would make the call fail, hence the branch above.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (needed <= 0)
        return nullptr;
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(needed));
    if (wide != nullptr)
        MultiByteToWideChar(CP_ACP, 0, text, length, wide, needed);
    return wide;
}

// Orders by character value, not by locale, and goes by the lengths given, so embedded NULs count.
// With "ab" and "abc" the 2 common characters match and the shorter one comes first: -1.
inline int CompareWide(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength)
{
    const size_t common = aLength < bLength ? aLength : bLength;
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

}  // namespace com::detail

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& s) : m_text(Duplicate(s.m_text)) {}
    _bstr_t(_bstr_t&& s) noexcept : m_text(s.m_text) { s.m_text = nullptr; }
    // NULL text gives an empty string without an error; other text that yields no BSTR raises
    // E_OUTOFMEMORY.
    _bstr_t(const char* s) : m_text(com::detail::BstrFromCodePage(s)) { CheckMade(s != nullptr); }
    _bstr_t(const wchar_t* s) : m_text(SysAllocString(s)) { CheckMade(s != nullptr); }
    // Copies bstr, or takes it over when !fCopy.
    _bstr_t(BSTR bstr, bool fCopy) : m_text(fCopy ? Duplicate(bstr) : bstr) {}
    ~_bstr_t() { Free(); }

    _bstr_t& operator=(const _bstr_t& s)
    {
        if (this != &s)
            Replace(Duplicate(s.m_text));
        return *this;
    }
    _bstr_t& operator=(_bstr_t&& s) noexcept
    {
        if (this != &s) {
            Replace(s.m_text);
            s.m_text = nullptr;
        }
        return *this;
    }
    // The temporary is complete before the old text is freed, so `s` may point into this object's
    // own text.
    _bstr_t& operator=(const char* s) { return *this = _bstr_t(s); }
    _bstr_t& operator=(const wchar_t* s) { return *this = _bstr_t(s); }

    _bstr_t& operator+=(const _bstr_t& s)
    {
        // Joined in a new buffer before the old text goes, so a string can be appended to itself
        // and a failed allocation leaves it unchanged. For "ab" += "cde", a is 2 and b is 3: 5
        // characters, the second part copied to offset 2.
        const UINT a = length();
        const UINT b = s.length();
        BSTR joined = SysAllocStringLen(nullptr, a + b);
        if (joined == nullptr)
            _com_issue_error(E_OUTOFMEMORY);
        if (a > 0)
            std::wmemcpy(joined, m_text, a);
        if (b > 0)
            std::wmemcpy(joined + a, s.m_text, b);
        Replace(joined);
        return *this;
    }
    _bstr_t operator+(const _bstr_t& s) const
    {
        _bstr_t joined(*this);
        joined += s;
        return joined;
    }
    friend _bstr_t operator+(const char* a, const _bstr_t& b) { return _bstr_t(a) += b; }
    friend _bstr_t operator+(const wchar_t* a, const _bstr_t& b) { return _bstr_t(a) += b; }

    operator const wchar_t*() const noexcept { return Wide(); }
    operator wchar_t*() const noexcept { return Wide(); }
    // 8-bit text in the ANSI code page, kept until the _bstr_t changes.
    operator const char*() const { return Narrow(); }
    operator char*() const { return Narrow(); }

    bool operator!() const noexcept { return length() == 0; }

    bool operator==(const _bstr_t& s) const noexcept { return Compare(s) == 0; }
    // NULL becomes an empty temporary here, so it equals an empty string. Building the temporary
    // can raise an error, which is why these overloads are not noexcept.
    bool operator==(const wchar_t* s) const { return Compare(_bstr_t(s)) == 0; }
    bool operator==(const char* s) const { return Compare(_bstr_t(s)) == 0; }
    std::strong_ordering operator<=>(const _bstr_t& s) const noexcept { return Compare(s) <=> 0; }
    std::strong_ordering operator<=>(const wchar_t* s) const { return Compare(_bstr_t(s)) <=> 0; }
    std::strong_ordering operator<=>(const char* s) const { return Compare(_bstr_t(s)) <=> 0; }

    unsigned int length() const noexcept { return SysStringLen(m_text); }

    // A new BSTR the caller frees (NULL when empty), or the held one when !fCopy.
    BSTR copy(bool fCopy = true) const { return fCopy ? Duplicate(m_text) : m_text; }
    // The held BSTR itself, NULL when nothing was ever assigned.
    BSTR GetBSTR() const noexcept { return m_text; }
    // For an out parameter: frees the text and hands out its slot.
    BSTR* GetAddress() noexcept
    {
        // Whoever fills the slot overwrites the pointer, so the old text would leak if it were not
        // freed first.
        Replace(nullptr);
        return &m_text;
    }
    void Assign(BSTR s) { Replace(Duplicate(s)); }
    void Attach(BSTR s) noexcept { Replace(s); }
    BSTR Detach() noexcept
    {
        BSTR text = m_text;
        m_text = nullptr;
        DropNarrow();
        return text;
    }

private:
    static BSTR Duplicate(BSTR s)
    {
        if (s == nullptr)
            return nullptr;
        // Copies by stored length, so embedded NULs survive and a zero-length BSTR stays one
        // instead of turning into NULL.
        BSTR copy = SysAllocStringLen(s, SysStringLen(s));
        if (copy == nullptr)
            _com_issue_error(E_OUTOFMEMORY);
        return copy;
    }
    void CheckMade(bool wanted) const
    {
        if (wanted && m_text == nullptr)
            _com_issue_error(E_OUTOFMEMORY);
    }
    wchar_t* Wide() const noexcept { return m_text != nullptr ? m_text : com::detail::g_emptyBstr.text; }
    char* Narrow() const
    {
        // Converted on first use and cached; Replace and Detach drop the cache when they change
        // the text. Empty text or a failed conversion gives just the terminator.
        if (m_narrow == nullptr) {
            const int length = static_cast<int>(this->length());
            const int needed =
                length > 0 ? WideCharToMultiByte(CP_ACP, 0, m_text, length, nullptr, 0, nullptr, nullptr) : 0;
            m_narrow = new char[static_cast<size_t>(needed > 0 ? needed : 0) + 1];
            if (needed > 0)
                WideCharToMultiByte(CP_ACP, 0, m_text, length, m_narrow, needed, nullptr, nullptr);
            m_narrow[needed > 0 ? needed : 0] = '\0';
        }
        return m_narrow;
    }
    int Compare(const _bstr_t& s) const noexcept
    {
        return com::detail::CompareWide(Wide(), length(), s.Wide(), s.length());
    }
    void DropNarrow() noexcept
    {
        delete[] m_narrow;
        m_narrow = nullptr;
    }
    void Replace(BSTR text) noexcept
    {
        // Attaching the BSTR already held must not free it. SysFreeString ignores NULL, so a first
        // assignment needs no check.
        if (text != m_text)
            SysFreeString(m_text);
        m_text = text;
        DropNarrow();
    }
    void Free() noexcept { Replace(nullptr); }

    BSTR m_text = nullptr;
    mutable char* m_narrow = nullptr;
};

inline _bstr_t _com_error::Description() const
{
    BSTR text = nullptr;
    // GetDescription allocates the text for its caller, so it is taken over, not copied, and freed
    // with the _bstr_t. Without error info, or when the call fails, the result is empty.
    if (m_info != nullptr && SUCCEEDED(m_info->GetDescription(&text)))
        return _bstr_t(text, false);
    return _bstr_t();
}
