// What the conference window plug-in's split files share: the section of
// its texts, its trace lines, text conversion and the lookups of its
// partners.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

#include "win32/types.h"

#include <optional>
#include <string>

class IUIPConf;

// A trace line of the plug-in: the operation's name and the calling file's
// path.
#define CONFUI_TRACE(level, text) TraceLine((level), TALVIK_FUNCTION, __FILE__, __LINE__, (text))

namespace confui {

// The plug-in's section of the host's locale table.
inline constexpr wchar_t kTextSection[] = L"TalvikConfUIPlugin";

// The text of a key in the plug-in's section; empty when there is none.
std::wstring Text(const wchar_t* key);
// The same in the ANSI code page, as texts travel between plug-ins.
std::string AnsiText(const wchar_t* key);

// ANSI (UTF-8) and wide text.
std::wstring Widen(const std::string& ansi);
std::string Narrow(const std::wstring& wide);

// A component of this plug-in, looked up through the host as every partner
// is; NULL when there is none.
template <class T>
T* OwnComponent(int componentId)
{
    return QueryService<T>(TALVIK_CONF_UI_PLUGIN.guid, componentId, g_pHost);
}

// Whether the component is one of the conference window's pages: the
// history page, the create page or the join dialog.
bool IsPageComponent(int componentId);
// The window of such a page (NULL when it has none); nothing for any other
// component.
std::optional<HWND> PageWindow(int componentId);

// The conference logic's component; NULL without one.
IUIPConf* ConfLogic();

}  // namespace confui
