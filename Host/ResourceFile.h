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
//
// The folder is opened once and held by its descriptor until DeleteFolder
// removes it: every file in it is made, written and removed through the
// descriptor, and the paths handed out lead through it
// (GetTempFolderAccessPath), so that its name in the current directory,
// swapped for a link meanwhile, leads nowhere.
bool InitTempFolder(WCHAR* settingsPath);

// The work folder as its descriptor reaches it ("/proc/self/fd/<n>/")
// while it is held; GetTempFolderPath() before and after. The prefix of
// every path into the folder that a reader by name (Qt, the package
// reader) is given.
const char* GetTempFolderAccessPath();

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

// Writes resource (type, id) to `path`, never through a link at its end:
// into an existing file, truncated (createNew false), or into a new file
// that must not exist (createNew true). A path into the work folder is
// written through the folder's descriptor.
bool SaveResourceToFile(int id, const WCHAR* type, const WCHAR* path, bool createNew);

// The bytes of resource (type, id); empty when it is missing.
QByteArray LoadResourceData(const WCHAR* type, int id);

// Deletes the folder with everything below it, walking descriptors and
// never following links; a link in the folder's own place, or another
// user's folder, is not touched (false). The work folder is emptied
// through the descriptor it is held by, and its name removed only while it
// still names that folder; it is let go either way.
bool DeleteFolder(const WCHAR* path);
// A file of the work folder goes through the folder's descriptor.
bool DeleteTempFile(const WCHAR* path);

// Between wide text and the 8-bit code page (UTF-8 for the wizard).
std::string WStringToString(const std::wstring& text);
std::wstring StringToWString(const char* text, int length);
