/*
 * Brings GUID texts to one form, so that comparing them ignores braces and letter case.
 */
#include "host/Guid.h"

#include <cctype>
#include <string_view>

namespace host {

std::string NormalizeGuid(const char* guid)
{
    if (guid == nullptr)
        return {};
    std::string_view text(guid);
    // Braces go only as a pair: "{ab}" becomes "AB", "{ab" becomes "{AB".
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool SameGuid(const char* a, const char* b)
{
    // Without the null tests, null would equal an empty string.
    return a != nullptr && b != nullptr && NormalizeGuid(a) == NormalizeGuid(b);
}

}  // namespace host
