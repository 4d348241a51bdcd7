/*
 * Builds the paths of the users' stores below the host folder; an empty host folder gives an empty
 * result.
 */
#include "call_logic/StorePaths.h"

#include "win32/text.h"
#include "win32/path.h"

namespace calllogic {

std::wstring UserDataFolder(const std::wstring& hostFolder)
{
    return hostFolder.empty() ? std::wstring() : hostFolder + L"userdata/";
}

// The account becomes part of a file name, so one that is not a plain file name gives an empty
// path.
std::wstring UserStorePath(const std::wstring& hostFolder, const std::string& account, const wchar_t* suffix)
{
    const std::wstring folder = UserDataFolder(hostFolder);
    if (folder.empty() || !win32::IsPlainFileName(account))
        return {};
    return folder + win32::WideFromAnsi(account) + suffix;
}

std::string UserDbFullPath(const std::wstring& hostFolder)
{
    return hostFolder.empty() ? std::string() : win32::AnsiFromWide(hostFolder) + "userdata\\";
}

}  // namespace calllogic
