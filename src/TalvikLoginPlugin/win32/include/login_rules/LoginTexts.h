// The texts a login failure is told with: the tip of an engine error code
// and the code line after it.
#pragma once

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

}  // namespace logintexts
