// CString (wide text) and CStringA (8-bit text in the ANSI code page,
// UTF-8). Either converts from the other width on construction and
// assignment. Format keeps the Windows printf rules: %s and %c take the
// format's own width, %S and %C the other one (converted through the ANSI
// code page), %ld is 32-bit, %I64d 64-bit, %Id pointer-sized.
#pragma once

#include "win32/text.h"
#include "win32/types.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

namespace mfc::detail {

// Windows printf over a va_list; "" for a null format.
std::wstring FormatV(const wchar_t* format, va_list args);
std::string FormatV(const char* format, va_list args);

// Case rules: wide text folds through the C library; 8-bit text folds
// ASCII letters only and leaves every byte of a multi-byte character
// alone.
void MakeUpper(std::wstring& text);
void MakeLower(std::wstring& text);
void MakeUpper(std::string& text);
void MakeLower(std::string& text);
int CompareNoCase(std::wstring_view a, std::wstring_view b);
int CompareNoCase(std::string_view a, std::string_view b);

// Left undefined on purpose of the type check: a CStringT of any character type but the two below
// does not compile.
template <typename Char>
struct Text;

template <>
struct Text<wchar_t> {
    using Other = char;
    // Null becomes empty text here, which lets the CStringT members that convert pass their
    // pointer on unchecked.
    static std::wstring From(const char* other) { return other != nullptr ? win32::WideFromAnsi(other) : L""; }
    static std::wstring From(std::string_view other) { return win32::WideFromAnsi(other); }
    static bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
};

template <>
struct Text<char> {
    using Other = wchar_t;
    static std::string From(const wchar_t* other) { return other != nullptr ? win32::AnsiFromWide(other) : ""; }
    static std::string From(std::wstring_view other) { return win32::AnsiFromWide(other); }
    // The range from tab to CR is codes 9 to 13. Bytes of a multi-byte UTF-8 character lie outside
    // ASCII and never match, so trimming cannot cut one in half.
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
};

}  // namespace mfc::detail

// Text of either width over one std::basic_string. Null pointers are taken as empty text, and
// positions are checked or clamped before they reach the standard string, which would throw or be
// undefined. Text of the other width converts implicitly through Text<Char>::From, so results
// always end up in this string's own width.
template <typename Char>
class CStringT {
public:
    using XCHAR = Char;
    using PCXSTR = const Char*;
    using PXSTR = Char*;
    using YCHAR = typename mfc::detail::Text<Char>::Other;
    using Storage = std::basic_string<Char>;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT(const Char* text) : m_text(text != nullptr ? text : Storage()) {}
    // Copies exactly `length` characters, NULs included, so the source must have that many; a
    // negative length gives empty text.
    CStringT(const Char* text, int length) : m_text(text != nullptr ? Storage(text, static_cast<size_t>(std::max(length, 0))) : Storage()) {}
    CStringT(const YCHAR* other) : m_text(mfc::detail::Text<Char>::From(other)) {}
    // Converts from a plain pointer, so the copy ends at the first NUL even when the other string
    // holds more after it.
    CStringT(const CStringT<YCHAR>& other) : m_text(mfc::detail::Text<Char>::From(other.GetString())) {}
    CStringT(Char c, int count = 1) : m_text(static_cast<size_t>(std::max(count, 0)), c) {}
    CStringT(const Storage& text) : m_text(text) {}
    CStringT(std::basic_string_view<Char> text) : m_text(text) {}

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(const Char* text)
    {
        // The temporary is filled before the old text goes, so `text` may point into this very
        // string.
        m_text = text != nullptr ? Storage(text) : Storage();
        return *this;
    }
    CStringT& operator=(const YCHAR* other)
    {
        m_text = mfc::detail::Text<Char>::From(other);
        return *this;
    }
    CStringT& operator=(const CStringT<YCHAR>& other)
    {
        m_text = mfc::detail::Text<Char>::From(other.GetString());
        return *this;
    }
    CStringT& operator=(Char c)
    {
        m_text.assign(1, c);
        return *this;
    }

    // Access.
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const Char* GetString() const { return m_text.c_str(); }
    // The pointer holds only until the string is next changed or destroyed. Arguments passed
    // through `...` are not converted, so give Format a GetString() result.
    operator const Char*() const { return m_text.c_str(); }
    // Out of range, the length itself included, reads as NUL.
    Char GetAt(int index) const { return InRange(index) ? m_text[static_cast<size_t>(index)] : Char(0); }
    Char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, Char c)
    {
        // A position outside the text is ignored; this cannot lengthen the string.
        if (InRange(index))
            m_text[static_cast<size_t>(index)] = c;
    }
    const Storage& str() const { return m_text; }

    // A writable buffer of at least `minLength` characters; ReleaseBuffer
    // takes the new length (or the length up to the first NUL for -1).
    Char* GetBuffer(int minLength = 0)
    {
        // Only grows, filling with NULs, and the length counts them until ReleaseBuffer: "abc"
        // after GetBuffer(10) has length 10, and ReleaseBuffer() brings it back to 3.
        if (minLength > GetLength())
            m_text.resize(static_cast<size_t>(minLength));
        return m_text.data();
    }
    Char* GetBufferSetLength(int length)
    {
        // Unlike GetBuffer this also shortens, cutting off text beyond `length`.
        m_text.resize(static_cast<size_t>(std::max(length, 0)));
        return m_text.data();
    }
    void ReleaseBuffer(int newLength = -1)
    {
        if (newLength < 0)
            newLength = static_cast<int>(std::char_traits<Char>::length(m_text.c_str()));
        // Capped at the current size, so releasing never lengthens the text: GetBuffer(10) on a
        // short string, then ReleaseBuffer(20), leaves 10.
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
    }
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    // Reserves room only; the length and the text stay as they are.
    void Preallocate(int length) { m_text.reserve(static_cast<size_t>(std::max(length, 0))); }
    void FreeExtra() { m_text.shrink_to_fit(); }

    // Building.
    void SetString(const Char* text) { *this = text; }
    void SetString(const Char* text, int length) { *this = CStringT(text, length); }
    void Append(const Char* text)
    {
        if (text != nullptr)
            m_text += text;
    }
    void Append(const Char* text, int length)
    {
        if (text != nullptr && length > 0)
            m_text.append(text, static_cast<size_t>(length));
    }
    void Append(const CStringT& text) { m_text += text.m_text; }
    void AppendChar(Char c) { m_text += c; }
    CStringT& operator+=(const CStringT& text)
    {
        m_text += text.m_text;
        return *this;
    }
    CStringT& operator+=(const Char* text)
    {
        Append(text);
        return *this;
    }
    CStringT& operator+=(const YCHAR* other)
    {
        m_text += mfc::detail::Text<Char>::From(other);
        return *this;
    }
    CStringT& operator+=(Char c)
    {
        m_text += c;
        return *this;
    }

    void Format(const Char* format, ...)
    {
        va_list args;
        va_start(args, format);
        // The result is complete before it replaces m_text, so an argument may point into this
        // string's own text, as in s.Format(L"%s!", s.GetString()).
        m_text = mfc::detail::FormatV(format, args);
        va_end(args);
    }
    void AppendFormat(const Char* format, ...)
    {
        va_list args;
        va_start(args, format);
        m_text += mfc::detail::FormatV(format, args);
        va_end(args);
    }
    // The caller keeps charge of va_start and va_end, and needs va_copy to walk the same arguments
    // again afterwards.
    void FormatV(const Char* format, va_list args) { m_text = mfc::detail::FormatV(format, args); }
    void AppendFormatV(const Char* format, va_list args) { m_text += mfc::detail::FormatV(format, args); }

    // Parts.
    CStringT Left(int count) const { return CStringT(m_text.substr(0, Clamp(count))); }
    CStringT Right(int count) const
    {
        const size_t n = Clamp(count);
        return CStringT(m_text.substr(m_text.size() - n));
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const
    {
        const size_t from = Clamp(first);
        // Clamping `first` keeps substr from throwing. "hello" with first 3 and count 10 takes
        // min(5, 2) characters, "lo"; a negative first counts as 0 without shortening the count.
        return CStringT(m_text.substr(from, std::min(Clamp(count), m_text.size() - from)));
    }
    CStringT SpanIncluding(const Char* set) const
    {
        // When every character is in the set the search gives npos, and the minimum turns that
        // into the full length.
        return Left(static_cast<int>(std::min(m_text.find_first_not_of(Safe(set)), m_text.size())));
    }
    CStringT SpanExcluding(const Char* set) const
    {
        return Left(static_cast<int>(std::min(m_text.find_first_of(Safe(set)), m_text.size())));
    }
    // The next token after `start` (moved past it); an empty token and
    // start -1 at the end.
    CStringT Tokenize(const Char* delimiters, int& start) const
    {
        // A start beyond the length means the last token ran to the end of the text. "a,b" split
        // at "," goes 0, 2, 4 with "a" and "b", and the next call then answers -1.
        if (start < 0 || start > GetLength()) {
            start = -1;
            return CStringT();
        }
        const Char* set = Safe(delimiters);
        // Skips a whole run of delimiters, so "a,,b" yields no empty token between and an empty
        // result can only mean the end.
        const size_t from = m_text.find_first_not_of(set, static_cast<size_t>(start));
        if (from == Storage::npos) {
            start = -1;
            return CStringT();
        }
        size_t to = m_text.find_first_of(set, from);
        if (to == Storage::npos)
            to = m_text.size();
        start = static_cast<int>(std::min(to + 1, m_text.size() + 1));
        return CStringT(m_text.substr(from, to - from));
    }

    // Search: -1 when absent.
    int Find(Char c, int start = 0) const { return Index(start < 0 ? Storage::npos : m_text.find(c, static_cast<size_t>(start))); }
    int Find(const Char* text, int start = 0) const
    {
        // A negative start finds nothing instead of searching from the front. Null is absent too,
        // whereas an empty text is found at `start` itself if that is within the string.
        return Index(start < 0 || text == nullptr ? Storage::npos : m_text.find(text, static_cast<size_t>(start)));
    }
    int ReverseFind(Char c) const { return Index(m_text.rfind(c)); }
    int FindOneOf(const Char* set) const { return Index(m_text.find_first_of(Safe(set))); }

    // Changes; the counts are of what changed.
    int Replace(Char from, Char to)
    {
        int count = 0;
        for (Char& c : m_text) {
            if (c == from) {
                c = to;
                ++count;
            }
        }
        return count;
    }
    int Replace(const Char* from, const Char* to)
    {
        // Copies, since either pointer may refer to this string, whose buffer changes in the loop.
        const Storage pattern = Safe(from);
        const Storage replacement = Safe(to);
        // An empty pattern matches at every position, and with an empty replacement the loop would
        // never advance.
        if (pattern.empty())
            return 0;
        int count = 0;
        // The search resumes after the inserted text, so a replacement containing the pattern is
        // not replaced again: "aa" with "a" to "aa" becomes "aaaa", count 2.
        for (size_t at = m_text.find(pattern); at != Storage::npos; at = m_text.find(pattern, at + replacement.size())) {
            m_text.replace(at, pattern.size(), replacement);
            ++count;
        }
        return count;
    }
    int Remove(Char c)
    {
        const size_t before = m_text.size();
        m_text.erase(std::remove(m_text.begin(), m_text.end(), c), m_text.end());
        return static_cast<int>(before - m_text.size());
    }
    int Insert(int index, Char c)
    {
        // A negative index inserts at the front, one past the end appends.
        m_text.insert(Clamp(index), 1, c);
        return GetLength();
    }
    int Insert(int index, const Char* text)
    {
        m_text.insert(Clamp(index), Safe(text));
        return GetLength();
    }
    int Delete(int index, int count = 1)
    {
        // The index must be checked because erase throws beyond the end; an excessive count is
        // simply cut at the end of the text.
        if (index >= 0 && index < GetLength() && count > 0)
            m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
        return GetLength();
    }
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(Char c) { return TrimRight(c).TrimLeft(c); }
    CStringT& Trim(const Char* set) { return TrimRight(set).TrimLeft(set); }
    CStringT& TrimLeft()
    {
        size_t n = 0;
        while (n < m_text.size() && mfc::detail::Text<Char>::IsSpace(m_text[n]))
            ++n;
        m_text.erase(0, n);
        return *this;
    }
    CStringT& TrimLeft(Char c)
    {
        // If the text is nothing but `c` the search gives npos, and the minimum makes that the
        // full length, erasing it all.
        m_text.erase(0, std::min(m_text.find_first_not_of(c), m_text.size()));
        return *this;
    }
    CStringT& TrimLeft(const Char* set)
    {
        m_text.erase(0, std::min(m_text.find_first_not_of(Safe(set)), m_text.size()));
        return *this;
    }
    CStringT& TrimRight()
    {
        while (!m_text.empty() && mfc::detail::Text<Char>::IsSpace(m_text.back()))
            m_text.pop_back();
        return *this;
    }
    CStringT& TrimRight(Char c)
    {
        while (!m_text.empty() && m_text.back() == c)
            m_text.pop_back();
        return *this;
    }
    CStringT& TrimRight(const Char* set)
    {
        const size_t last = m_text.find_last_not_of(Safe(set));
        // npos means nothing is worth keeping, so everything goes. Otherwise the last kept
        // character stays: "ab--" trimmed of "-" has last 1 and is erased from 2.
        m_text.erase(last == Storage::npos ? 0 : last + 1);
        return *this;
    }
    CStringT& MakeUpper()
    {
        // Qualified because the member's own name hides the free functions; the storage type picks
        // the wide or the 8-bit case rules.
        mfc::detail::MakeUpper(m_text);
        return *this;
    }
    CStringT& MakeLower()
    {
        mfc::detail::MakeLower(m_text);
        return *this;
    }
    CStringT& MakeReverse()
    {
        std::reverse(m_text.begin(), m_text.end());
        return *this;
    }

    // Comparison: <0, 0, >0.
    int Compare(const Char* text) const { return Sign(m_text.compare(Safe(text))); }
    int CompareNoCase(const Char* text) const { return mfc::detail::CompareNoCase(m_text, Safe(text)); }
    // No locale ordering: this is the same code unit comparison as Compare.
    int Collate(const Char* text) const { return Compare(text); }
    int CollateNoCase(const Char* text) const { return CompareNoCase(text); }

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT out(a);
        out += b;
        return out;
    }
    friend CStringT operator+(const CStringT& a, const Char* b)
    {
        CStringT out(a);
        out += b;
        return out;
    }
    friend CStringT operator+(const Char* a, const CStringT& b)
    {
        CStringT out(a);
        out += b;
        return out;
    }
    // Needed as an exact match: without it, string plus character would be ambiguous with pointer
    // arithmetic on the converted const Char*.
    friend CStringT operator+(const CStringT& a, Char b)
    {
        CStringT out(a);
        out += b;
        return out;
    }
    friend CStringT operator+(Char a, const CStringT& b)
    {
        CStringT out(a);
        out += b;
        return out;
    }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_text == b.m_text; }
    // The pointer overloads keep a comparison with a literal from being ambiguous with the
    // built-in pointer comparison. Null equals an empty string.
    friend bool operator==(const CStringT& a, const Char* b) { return a.m_text == Safe(b); }
    friend bool operator==(const Char* a, const CStringT& b) { return Safe(a) == b.m_text; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const Char* b) { return !(a == b); }
    friend bool operator!=(const Char* a, const CStringT& b) { return !(a == b); }
    // Orders by code unit; the other three orderings are derived from this one, so they stay
    // consistent with it.
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_text < b.m_text; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return b < a; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return !(b < a); }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return !(a < b); }

private:
    static const Char* Safe(const Char* text)
    {
        // Static, so the pointer handed out stays valid after the return.
        static const Char empty[1] = {0};
        return text != nullptr ? text : empty;
    }
    bool InRange(int index) const { return index >= 0 && index < GetLength(); }
    // Brings any value into 0 to the length, which substr and insert accept as a position: for
    // "hello", -3 gives 0 and 9 gives 5.
    size_t Clamp(int value) const { return static_cast<size_t>(std::clamp(value, 0, GetLength())); }
    static int Index(size_t at) { return at == Storage::npos ? -1 : static_cast<int>(at); }
    // The standard compare promises only a sign, so it is reduced to -1, 0 or 1.
    static int Sign(int value) { return (value > 0) - (value < 0); }

    // May hold NULs inside the text; GetLength counts them, while readers of the plain pointer
    // stop at the first.
    Storage m_text;
};

// CString and CStringW are one type, so a function cannot be overloaded on the two.
typedef CStringT<wchar_t> CString;
typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
