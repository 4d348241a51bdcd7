/*
 * Converts text between wide strings and UTF-8 or the ANSI code page, and checks whether bytes are
 * valid UTF-8. The short converters go through ToWide and ToBytes, which call the Win32 conversion
 * functions twice, first for the size and then for the text, and give an empty string on failure.
 * IsUtf8 walks the bytes with SequenceAt and needs no code page. Utf8FromEarlierText goes through
 * wide text and refuses bytes that are invalid in its source code page.
 */
#include "win32/text.h"

#include "win32/codepage.h"

namespace win32 {
namespace {

// Conversions are helpers of other calls: they leave the last error alone.
class KeepLastError {
public:
    KeepLastError() : m_error(GetLastError()) {}
    ~KeepLastError() { SetLastError(m_error); }

private:
    DWORD m_error;
};

std::wstring ToWide(UINT codePage, std::string_view bytes, DWORD flags = 0)
{
    if (bytes.empty())
        return {};
    const KeepLastError keep;
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, flags, bytes.data(), length, wide.data(), size);
    return wide;
}

// The length of the UTF-8 sequence that starts at `at`, 0 when none does.
size_t SequenceAt(std::string_view bytes, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // The length a lead byte gives, and the range its second byte must be
    // in (which rules out overlong forms, surrogates and what lies past
    // U+10FFFF).
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, so E0 needs at least A0 next; ED A0 80 would be the
        // surrogate U+D800, so ED allows no more than 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 80 would start an overlong form, and F4 90 would give U+110000 or more.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the input gives 0 without a
    // read past it.
    if (bytes.size() - at < length || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string ToBytes(UINT codePage, std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const KeepLastError keep;
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) { return ToBytes(CP_UTF8, wide); }

std::wstring WideFromAnsi(std::string_view ansi) { return ToWide(CP_ACP, ansi); }

std::string AnsiFromWide(std::wstring_view wide) { return ToBytes(CP_ACP, wide); }

bool IsUtf8(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = SequenceAt(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool Utf8FromEarlierText(std::string_view bytes, std::string& utf8)
{
    if (bytes.empty()) {
        utf8.clear();
        return true;
    }
    const std::wstring wide = ToWide(kEarlierClientCodePage, bytes, MB_ERR_INVALID_CHARS);
    // Empty input was handled above, so an empty result here means the conversion failed; utf8 is
    // left as it was.
    if (wide.empty())
        return false;
    utf8 = Utf8FromWide(wide);
    return true;
}

}  // namespace win32
