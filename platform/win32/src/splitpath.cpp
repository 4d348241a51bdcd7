// Path splitting at both separators. The 8-bit form works in wide text, so
// that it is cut at whole characters, whatever the code page.
#include "win32/crt.h"
#include "win32/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct Parts {
    std::wstring drive, dir, fname, ext;
};

Parts Split(std::wstring_view path)
{
    Parts parts;
    if (path.size() >= 2 && path[1] == L':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) {
        parts.dir = path.substr(0, separator + 1);
        path.remove_prefix(separator + 1);
    }
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring_view::npos) {
        parts.ext = path.substr(dot);
        path = path.substr(0, dot);
    }
    parts.fname = path;
    return parts;
}

void PutWide(wchar_t* target, const std::wstring& text, size_t capacity)
{
    if (target == nullptr)
        return;
    const size_t count = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), target);
    target[count] = L'\0';
}

// Cut at the last whole character that fits: the longest start of the text
// whose bytes fit, found by halving, since a start never has more bytes than
// a longer one (cutting one character at a time converted a long name once
// per character too many).
void PutAnsi(char* target, const std::wstring& text, size_t capacity)
{
    if (target == nullptr)
        return;
    std::string bytes = win32::AnsiFromWide(text);
    if (bytes.size() > capacity - 1) {
        const std::wstring_view whole(text);
        size_t fits = 0;
        size_t tooLong = whole.size();
        while (tooLong - fits > 1) {
            const size_t middle = fits + (tooLong - fits) / 2;
            if (win32::AnsiFromWide(whole.substr(0, middle)).size() > capacity - 1)
                tooLong = middle;
            else
                fits = middle;
        }
        bytes = win32::AnsiFromWide(whole.substr(0, fits));
    }
    std::memcpy(target, bytes.data(), bytes.size());
    target[bytes.size()] = '\0';
}

}  // namespace

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext)
{
    const Parts parts = Split(path != nullptr ? std::wstring_view(path) : std::wstring_view());
    PutWide(drive, parts.drive, _MAX_DRIVE);
    PutWide(dir, parts.dir, _MAX_DIR);
    PutWide(fname, parts.fname, _MAX_FNAME);
    PutWide(ext, parts.ext, _MAX_EXT);
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const Parts parts = Split(win32::WideFromAnsi(path != nullptr ? path : ""));
    PutAnsi(drive, parts.drive, _MAX_DRIVE);
    PutAnsi(dir, parts.dir, _MAX_DIR);
    PutAnsi(fname, parts.fname, _MAX_FNAME);
    PutAnsi(ext, parts.ext, _MAX_EXT);
}
