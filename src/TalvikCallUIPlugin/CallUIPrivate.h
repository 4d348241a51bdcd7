// What the call window plug-in's split files share: the section of its
// texts, its trace lines, and texts and settings as its windows read them.
#pragma once

#include "talvik/public/FuncTrace.h"

#include <string>

// A trace line of the plug-in: the operation's name and the calling file's
// path.
#define CALLUI_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))

namespace callui {

// The plug-in's section of the host's locale table.
inline constexpr wchar_t kTextSection[] = L"TalvikCallUIPlugin";

// The text of a key in the plug-in's section; empty when there is none.
std::wstring Text(const wchar_t* key);
std::wstring Text(const std::string& key);
// The text of a key, or `fallback` when the table has none.
std::wstring TextOr(const wchar_t* key, const wchar_t* fallback);

// ANSI (UTF-8) and wide text.
std::wstring Widen(const std::string& ansi);
std::string Narrow(const std::wstring& wide);

// UICConfig.ini of the host program's folder, section GLOBAL, key
// SoftType_Flag, as written ("" when absent).
std::string SoftTypeFlag();
// An integer of UICConfig.ini's section UICCall (default 0), read afresh.
int UICCallSettingValue(const wchar_t* key);
// UICConfig.ini, section UICCall, key CALL_CALLEE_COUNT_TWO (default 0):
// non-zero allows a second ordinary call while one is up.
int CalleeCountTwo();
// UICConfig.ini, section UICCall, key CALL_MONITOR_CANINPUT_MAX (default
// 0), read at every character: 1 stops typing at 30 characters.
bool MonitorInputLimited();
// UICConfig.ini, section UICCall, key CALL_MONITOR_CANINPUT_EN (default 0):
// non-zero lets the dial pad take any printable character.
bool MonitorInputAny();

}  // namespace callui
