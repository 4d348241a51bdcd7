// Texts, settings and documents as the login window's dialogs read them.
#pragma once

#include "markup/MarkupSTL.h"

#include <string>

namespace loginui {

// The text of a key in the plug-in's section of the host's locale table;
// empty when there is none.
std::wstring Text(const wchar_t* key);

// ANSI (code page 936) and wide text.
std::wstring Widen(const std::string& ansi);
std::string Narrow(const std::wstring& wide);

// A file of the host program's folder.
std::wstring HostFile(const wchar_t* name);

// UICConfig.ini, section UICLogin.
int LimitCombobox();
std::wstring AdvancedPanelSetting();

// The next child of the main element named `name`, searched forward from
// the child position; empty (and *found false) when there is none.
std::string NextChildData(CMarkupSTL& doc, const char* name, bool* found = nullptr);

}  // namespace loginui
