// Direct trace lines of the login component: the operation's name as origin
// and the full source path. Texts are the plug-in's CP936 bytes; no line
// ever holds a password or the login reply.
#pragma once

#include "talvik/public/FuncTrace.h"

#include "com/com.h"

#include <string>

#define LOGIN_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))
#define LOGIN_TRACE_AS(level, origin, text) TraceLine((level), (origin), __FILE__, __LINE__, (text))

// An engine error's description in the ANSI code page.
inline std::string ErrorDescription(const _com_error& error)
{
    const _bstr_t description = error.Description();
    const char* text = description;
    return text != nullptr ? std::string(text) : std::string();
}
