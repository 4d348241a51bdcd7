// Which calls the script may answer with a refusal or a NULL result: those
// of the conference area, whose callers test them.
#pragma once

#include <string_view>

namespace zoph::script {

// The classes whose objects take a scripted refusal.
bool TakesRefusals(std::wstring_view objectClass);
// The methods that hand out an object and take a scripted NULL result.
bool TakesNullResult(std::wstring_view objectClass, std::wstring_view method);
// Both, as a script line's problem names them.
extern const char kRefusingClasses[];
extern const char kNullResultMethods[];

}  // namespace zoph::script
