// The port-name configuration: friendly-name fragments, besides the device
// manager's own names, that mark the card's PC UI and diagnostic ports
// under the names other driver packages give them. The document is built
// into the program (resource STRING 244) and read once per run.
#pragma once

#include <string>
#include <vector>

// Emptied and filled by each load; only read afterwards.
extern std::vector<std::string> g_vecPcuiPortNames;
extern std::vector<std::string> g_vecDiagPortNames;
// Kept apart so that modem entries never reach the other two lists.
extern std::vector<std::string> g_vecModemPortNames;

// Writes the built-in document to the work folder and reads it.
bool loadFile();

// Reads the document at `path` into the lists; false when the file is
// missing or cannot be opened (the lists then stay as they were).
bool readConfigFile(const char* path);

// True when `friendlyName` contains one of the PCUI (Diag) fragments as it
// stands, letter case included.
bool IsPcuiPortName(const char* friendlyName);
bool IsDiagPortName(const char* friendlyName);
