// What the login window plug-in's split files share: the section of its
// texts, its trace lines, and texts, settings and files as its dialogs
// read them.
#pragma once

#include "talvik/public/FuncTrace.h"

#include <string>

// A trace line of the plug-in: the operation's name (or `origin`) and the
// calling file's path.
#define LOGINUI_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))
#define LOGINUI_TRACE_AS(level, origin, text) TraceLine((level), (origin), __FILE__, __LINE__, (text))

namespace loginui {

// The plug-in's section of the host's locale table.
inline constexpr wchar_t kTextSection[] = L"TalvikLoginUIPlugin";

// The text of a key in the plug-in's section; empty when there is none.
std::wstring Text(const wchar_t* key);

// ANSI (UTF-8) and wide text.
std::wstring Widen(const std::string& ansi);
std::string Narrow(const std::wstring& wide);

// A file of the host program's folder.
std::wstring HostFile(const wchar_t* name);

// UICConfig.ini, section UICLogin.
int LimitCombobox();
std::wstring AdvancedPanelSetting();

}  // namespace loginui
