// Conversions of whole strings between wide text, UTF-8 (names on disk) and
// the ANSI code page (936 in the client). Bytes that cannot be converted
// become U+FFFD or the code page's default character, never nothing.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

std::wstring WideFromAnsi(std::string_view ansi);
std::string AnsiFromWide(std::wstring_view wide);

}  // namespace win32
