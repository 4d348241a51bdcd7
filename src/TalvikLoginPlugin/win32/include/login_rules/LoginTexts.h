// The texts a login failure is told with: the tip of an engine error code
// and the code line after it; the reasons a settings store or a kept
// password fails.
#pragma once

#include <cstdint>
#include <string>

namespace logintexts {

// The tip of an engine error code: the locale key and whether a line
// break comes before the code line.
struct ErrorTip
{
    int code;
    const wchar_t* key;
    bool lineBreak;
};
// NULL for a code without a tip.
const ErrorTip* FindErrorTip(int errorCode);

// The code line from its localised format: the format's first two integer
// conversions become `first` and `second`, "%%" becomes "%", and any other
// "%" stays as written. The format comes from outside and is never handed
// to printf.
std::wstring FormatCodeLine(const std::wstring& format, long first, long second);

// The locale key of the reason a settings store's failure is told with, by
// the engine's result: the file unreadable, locked or unwritable; NULL for
// a failure that is not the file's.
const wchar_t* StoreFaultKey(int32_t result);

// The key of the reason a password is not kept.
inline constexpr wchar_t kPasswordNotKeptKey[] = L"IDS_LOGIN_PASSWORD_NOT_KEPT";

// A localised text naming a file: its first "%s" becomes `fileName`, any
// other "%" stays as written (the text is never handed to printf).
std::wstring FormatFileText(const std::wstring& format, const std::wstring& fileName);

// The name of a file's path, after its last "/" or "\".
std::wstring FileNameOf(const std::wstring& path);

}  // namespace logintexts
