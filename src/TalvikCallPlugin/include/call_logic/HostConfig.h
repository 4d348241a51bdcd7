// One value of the host's configuration service, read as every plug-in
// reads it: its length first, then the value into a buffer of that length.
#pragma once

#include <string>

class IPluginHost;

namespace calllogic {

// The value of `key` in `section`; empty without a host or a service, for
// a length of 0 or less, for a second answer of 0 and when the service
// throws. The text ends at the buffer's first NUL and never runs past it.
// The service, once found, is released on every path.
std::wstring GetHostConfigValue(const wchar_t* section, const wchar_t* key, IPluginHost* host);

}  // namespace calllogic
