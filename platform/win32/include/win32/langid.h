// The user's language as a Windows language id, derived from the POSIX
// locale of the environment (LC_ALL, then LC_MESSAGES, then LANG).
#pragma once

#include "win32/win32.h"

typedef WORD LANGID;

LANGID GetUserDefaultLangID();
LANGID GetUserDefaultUILanguage();

namespace win32 {

// The language id of a locale name such as "de_DE.UTF-8" or "pt_BR";
// 1033 (English, United States) for "C", "POSIX", an empty name and any
// language without an id here.
LANGID LangIdFromLocale(const char* locale);

}  // namespace win32
