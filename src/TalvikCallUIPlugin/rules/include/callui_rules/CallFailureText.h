// The text key of a call's failure or click-to-dial progress code, as the
// call window's tips show it.
#pragma once

#include <span>

namespace callui {

struct FailureKeyRow {
    int code;
    const char* key;
};

// The codes that have a key of their own, in ascending order.
std::span<const FailureKeyRow> FailureKeyRows();

// The key of `code`; IDS_DIAL_ERRMSG_NOREASON for a code without one.
const char* FailureKey(int code);

}  // namespace callui
