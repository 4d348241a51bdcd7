// GUID strings as the host compares them: without braces and without case.
#pragma once

#include <string>

namespace host {

// "{140b81c0-f62b-4EE0-...}" -> "140B81C0-F62B-4EE0-..."; NULL gives "".
std::string NormalizeGuid(const char* guid);

bool SameGuid(const char* a, const char* b);

}  // namespace host
