// What the call logic plug-in's split files share: the engine's creation
// context, the section of its texts, its trace lines and the reading of
// engine texts.
#pragma once

#include "talvik/public/FuncTrace.h"

#include "com/com.h"

#include <string>

// Direct trace lines of the call component: the operation's name as origin
// and the full source path. Texts are the plug-in's UTF-8 bytes; no line
// ever holds a password, the login reply or the server settings.
#define CALL_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))
#define CALL_TRACE_AS(level, origin, text) TraceLine((level), (origin), __FILE__, __LINE__, (text))

namespace calllogic {

// In-process server and handler, local and remote server: every engine
// object is asked for with this context.
inline constexpr DWORD kEngineContext = 0x17;

// The plug-in's section of the host's locale table.
inline constexpr wchar_t kTextSection[] = L"TalvikCallPlugin";

// An engine text in the ANSI code page; empty for none.
inline std::string Narrow(const _bstr_t& text)
{
    const char* bytes = text;
    return bytes != nullptr ? std::string(bytes) : std::string();
}

// An engine error's description in the ANSI code page.
inline std::string ErrorDescription(const _com_error& error)
{
    return Narrow(error.Description());
}

}  // namespace calllogic
