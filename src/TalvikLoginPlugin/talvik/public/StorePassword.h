// The password the engine's settings stores are opened with, shared by the
// three logic plug-ins: a setting of the host's configuration, so that no
// password is built into the plug-ins beyond the default that existing
// stores were made with. Never traced.
#pragma once

#include <string>

class IPluginHost;

// What stores open with when the configuration names no password.
inline constexpr const wchar_t* DEFAULT_STORE_PASSWORD = L"Morvel_QuipsXN_1986";

// The host configuration's "StorePassword" of section "Zoph"; the default
// when there is no host, no configuration service, or the value is absent
// or empty.
std::wstring GetStorePassword(IPluginHost* host);
