/*
 * Tells by name alone whether a file is a temporary one: the prefix, one to four upper-case hex
 * digits, then .TMP, with case respected.
 */
#include "login_rules/HostFolderFiles.h"

namespace loginfiles {

bool IsTempFileName(std::wstring_view name, std::wstring_view prefix)
{
    constexpr std::wstring_view kSuffix = L".TMP";
    // Equal length is refused too, so at least one digit remains: with prefix ABC, ABC.TMP fails
    // and ABC1F.TMP leaves 1F.
    if (name.size() <= prefix.size() + kSuffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return false;
    const std::wstring_view digits = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    if (digits.size() > 4)
        return false;
    for (const wchar_t c : digits) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

}  // namespace loginfiles
