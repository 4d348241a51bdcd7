// Code-page conversions over glibc's iconv. Invalid input is replaced, not
// dropped, so that a conversion never silently shortens a path or a text.
#include "win32/codepage.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// UTF-8 from the moment the library is loaded, in the wizard and the client.
std::atomic<UINT> g_ansiCodePage{CP_UTF8};

const char* CharsetOf(UINT codePage)
{
    if (codePage == CP_ACP)
        codePage = g_ansiCodePage.load();
    switch (codePage) {
    case CP_UTF8:
        return "UTF-8";
    case 936:
        return "CP936";
    case 1252:
        return "CP1252";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return nullptr;
    }
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~Iconv()
    {
        if (IsOpen())
            ::iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can into `out`; 0 when all was converted, else
    // the reason it stopped at `in`: EILSEQ (a sequence it cannot convert)
    // or EINVAL (the input ends inside a sequence).
    int Convert(char*& in, size_t& inLeft, std::string& out)
    {
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof(buffer);
            const size_t result = ::iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                const int reason = errno;
                ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
                return reason;
            }
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

// Copies a result out the way both functions do: size query, too small a
// buffer, or the copy.
int Deliver(const void* data, size_t count, size_t unit, void* target, int capacity)
{
    if (count > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (capacity == 0) {
        SetLastError(ERROR_SUCCESS);
        return static_cast<int>(count);
    }
    if (static_cast<size_t>(capacity) < count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (count > 0)
        std::memcpy(target, data, count * unit);
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(count);
}

}  // namespace

UINT GetACP()
{
    return g_ansiCodePage.load();
}

namespace win32 {

void SetAnsiCodePage(UINT codePage)
{
    g_ansiCodePage = codePage;
}

}  // namespace win32

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    const char* charset = CharsetOf(CodePage);
    if (charset == nullptr || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Iconv converter("WCHAR_T", charset);
    if (!converter.IsOpen()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t inLeft = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    char* in = const_cast<char*>(lpMultiByteStr);
    std::string bytes;
    while (const int reason = converter.Convert(in, inLeft, bytes)) {
        if ((dwFlags & MB_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        const wchar_t replacement = 0xFFFD;
        bytes.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
        // A sequence cut off by the end is one bad character; otherwise the
        // bad byte alone is passed over.
        const size_t skip = reason == EINVAL ? inLeft : 1;
        in += skip;
        inLeft -= skip;
    }
    return Deliver(bytes.data(), bytes.size() / sizeof(wchar_t), sizeof(wchar_t), lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD /*dwFlags*/, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar)
{
    const char* charset = CharsetOf(CodePage);
    const bool utf8 = std::strcmp(charset != nullptr ? charset : "", "UTF-8") == 0;
    if (charset == nullptr || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
        (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Iconv converter(charset, "WCHAR_T");
    if (!converter.IsOpen()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    size_t inLeft = count * sizeof(wchar_t);
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(lpWideCharStr));
    std::string bytes;
    bool usedDefault = false;
    while (converter.Convert(in, inLeft, bytes) != 0) {
        if (utf8)
            bytes.append("\xEF\xBF\xBD");
        else
            bytes.append(lpDefaultChar != nullptr ? lpDefaultChar : "?");
        usedDefault = true;
        in += sizeof(wchar_t);
        inLeft -= sizeof(wchar_t);
    }
    if (lpUsedDefaultChar != nullptr)
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    return Deliver(bytes.data(), bytes.size(), 1, lpMultiByteStr, cbMultiByte);
}
