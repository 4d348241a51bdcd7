// The work folder and the files written into it from the resources compiled
// into the program. A resource is found by its type name and numeric id,
// under the Qt resource path ":/res/<TYPE>/<id>" (for example
// ":/res/STRING/111").
#pragma once

#include "win32/win32.h"

#include <QByteArray>

#include <string>

// The work folder, with a trailing '/': "./TempFolder/", or the numbered
// variant chosen by InitTempFolder.
const char* GetTempFolderPath();

// Chooses the work folder in the current directory and makes it (mode
// 0700), or takes over, emptied, one that a killed run left while no other
// copy runs; then writes the settings (STRING 112) into it under a
// system-chosen name, whose path goes to `settingsPath` (MAX_PATH
// characters). Anything else under the folder's name (a link, a file,
// another user's folder, a running copy's) is left alone: false, traced,
// and GetTempFolderError says why.
bool InitTempFolder(WCHAR* settingsPath);

// Why the last InitTempFolder found no folder to work in; null when it did.
const char* GetTempFolderError();

// Writers with system-chosen names in the work folder; the path goes to
// `path` (MAX_PATH characters).
bool SaveStringResource(WCHAR* path, int id);
bool SaveStyleSheetResource(WCHAR* path);
bool SaveAppIconResource(WCHAR* path);
bool SaveResouceToBinFile(WCHAR* path);

// Writers with fixed names; a file already there is kept. Always true.
bool SaveImageResources();
bool SaveSkinResources();

// Writes resource (type, id) to `path`: into an existing file, truncated
// (createNew false), or into a new file that must not exist (createNew true).
bool SaveResourceToFile(int id, const WCHAR* type, const WCHAR* path, bool createNew);

// The bytes of resource (type, id); empty when it is missing.
QByteArray LoadResourceData(const WCHAR* type, int id);

// Deletes the folder with everything below it, never following links; a
// link in the folder's own place, or another user's folder, is not touched
// (false).
bool DeleteFolder(const WCHAR* path);
bool DeleteTempFile(const WCHAR* path);

// Between wide text and the 8-bit code page (UTF-8 for the wizard).
std::string WStringToString(const std::wstring& text);
std::wstring StringToWString(const char* text, int length);
