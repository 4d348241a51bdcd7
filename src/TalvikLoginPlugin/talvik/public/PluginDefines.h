// Numbers and GUID strings shared by the host and the plug-ins.
#pragma once

// The notify sink's component id and codes.
#include "talvik/public/IPluginSinks.h"

// Every plug-in's GetVersion.
inline constexpr int PLUGIN_VERSION = 257;

// GetPluginKind.
inline constexpr int PLUGIN_KIND_WINDOW = 0;
inline constexpr int PLUGIN_KIND_LOGIC = 1;

// Host services: GUID string and component id.
inline constexpr const char* DEVICE_MGR_GUID = "5D31EE0B-DA93-4641-BD21-7DCE3DB15D15";
inline constexpr int DEVICE_MGR_ID = 1;
inline constexpr const char* NOTIFY_SERVICE_GUID = "C986A689-A5F6-4215-84BD-39BA626F1F57";
inline constexpr int NOTIFY_SERVICE_ID = 0x6FFF0001;
inline constexpr const char* LOCALE_SERVICE_GUID = "140B81C0-F62B-4ee0-9897-BDC3F8F03B18";
inline constexpr int LOCALE_SERVICE_ID = 0x4044;
inline constexpr const char* CONFIG_FILE_SERVICE_GUID = "188F177A-8389-4e4f-A99B-C3FFF2CBB620";
inline constexpr int CONFIG_FILE_SERVICE_ID = 0x4000;
inline constexpr const char* ADDRBOOK_SERVICE_GUID = "82DFBB1C-4A51-4d9d-9845-723A62EC3160";
inline constexpr int ADDRBOOK_SERVICE_ID = 1;
inline constexpr const char* ADDRBOOK_UI_SERVICE_GUID = "EB7C34BA-E88D-40fd-AEE9-9D6C4114A45D";
inline constexpr int ADDRBOOK_UI_SERVICE_ID = 1;
