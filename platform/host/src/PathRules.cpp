/*
 * Two path checks: one on the name alone, one on the file system.
 */
#include "host/PathRules.h"

#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool IsPlainName(const std::string& name)
{
    // The explicit length 3 keeps the NUL in the set.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool IsReadableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace host
