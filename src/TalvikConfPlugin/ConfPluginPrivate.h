// What the conference logic plug-in's split files share: the engine's
// creation context, the section of its texts, its trace lines, the
// reading of engine texts and the one way an operation meets the engine's
// errors.
#pragma once

#include "talvik/public/FuncTrace.h"

#include "com/com.h"

#include <string>

// Direct trace lines of the conference component: the operation's name as
// origin and the full source path. Texts are the plug-in's UTF-8 bytes; no
// line ever holds a password, the store password, the login reply or the
// server settings.
#define CONF_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))
#define CONF_TRACE_AS(level, origin, text) TraceLine((level), (origin), __FILE__, __LINE__, (text))

namespace conflogic {

// In-process server and handler, local and remote server: every engine
// object is asked for with this context.
inline constexpr DWORD kEngineContext = 0x17;

// The plug-in's section of the host's locale table.
inline constexpr wchar_t kTextSection[] = L"TalvikConfPlugin";

// The text any failure other than the engine's is traced with.
inline constexpr char kUnknownError[] = "Something unknow Error";

// An engine text in the ANSI code page; empty for none.
inline std::string Narrow(const _bstr_t& text)
{
    const char* bytes = text;
    return bytes != nullptr ? std::string(bytes) : std::string();
}

}  // namespace conflogic
