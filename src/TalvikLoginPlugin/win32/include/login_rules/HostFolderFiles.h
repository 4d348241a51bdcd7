// The files the login logic leaves in the host folder, as their names tell
// them.
#pragma once

#include <string_view>

namespace loginfiles {

// Whether `name` is a temporary file of the host folder's with `prefix`:
// the prefix, one to four upper-case hexadecimal digits and ".TMP", as a
// file written whole is first made under (GetTempFileNameW).
bool IsTempFileName(std::wstring_view name, std::wstring_view prefix);

}  // namespace loginfiles
