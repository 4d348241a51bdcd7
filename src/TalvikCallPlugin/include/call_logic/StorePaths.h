// Where the call logic keeps a user's stores: the host folder's "userdata"
// folder, a file named after the account.
#pragma once

#include <string>

namespace calllogic {

// The settings store's and the call-record store's names after the account.
inline constexpr wchar_t kSettingsStoreSuffix[] = L"-ZophCall.db";
inline constexpr wchar_t kCallRecordStoreSuffix[] = L"-CallRecord.db";

// The host folder (ending with its separator) and "userdata/"; empty when
// the folder is.
std::wstring UserDataFolder(const std::wstring& hostFolder);

// The user-data folder, the account and `suffix`; empty when the folder is
// empty or the account (ANSI code page) is no plain file name, so that no
// account reaches a file outside the folder.
std::wstring UserStorePath(const std::wstring& hostFolder, const std::string& account, const wchar_t* suffix);

// The user-data folder as the call records name it: the host folder in the
// ANSI code page followed by "userdata\" (either separator serves); empty
// when the folder is.
std::string UserDbFullPath(const std::wstring& hostFolder);

}  // namespace calllogic
