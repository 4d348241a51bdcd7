// Conversions of whole strings between wide text, UTF-8 (names on disk) and
// the ANSI code page (UTF-8 too). Bytes that cannot be converted become
// U+FFFD, never nothing.
#pragma once

#include "win32/win32.h"

#include <string>
#include <string_view>

namespace win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

std::wstring WideFromAnsi(std::string_view ansi);
std::string AnsiFromWide(std::wstring_view wide);

// Whether the bytes are well-formed UTF-8: no cut or overlong sequence, no
// surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// The code page the client kept its 8-bit texts in before they became
// UTF-8, as files of its earlier runs (profiles, settings stores) hold them.
inline constexpr UINT kEarlierClientCodePage = 936;

// Text of an earlier run's file as UTF-8: false, leaving `utf8` alone, when
// the bytes are no text of the earlier code page.
bool Utf8FromEarlierText(std::string_view bytes, std::string& utf8);

}  // namespace win32
