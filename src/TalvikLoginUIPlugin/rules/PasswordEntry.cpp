#include "loginui_rules/PasswordEntry.h"

#include <algorithm>

namespace loginui {

void PasswordEntry::Reset(const std::wstring& newPassword)
{
    password = newPassword;
    placeholder.assign(password.size(), L'0');
}

void PasswordEntry::RemoveRange(size_t start, size_t end)
{
    start = std::min(start, password.size());
    end = std::clamp(end, start, password.size());
    password.erase(start, end - start);
    placeholder.assign(password.size(), L'0');
}

std::optional<size_t> PasswordEntry::Type(size_t selStart, size_t selEnd, wchar_t ch, size_t controlLength)
{
    if (controlLength >= kPasswordLimit)
        return std::nullopt;
    RemoveRange(selStart, selEnd);
    const size_t at = std::min(selStart, password.size());
    password.insert(at, 1, ch);
    placeholder.assign(password.size(), L'0');
    return at + 1;
}

size_t PasswordEntry::Paste(size_t selStart, size_t selEnd, const std::wstring& text)
{
    RemoveRange(selStart, selEnd);
    const size_t at = std::min(selStart, password.size());
    const size_t room = kPasswordLimit > password.size() ? kPasswordLimit - password.size() : 0;
    password.insert(at, text.substr(0, room));
    placeholder.assign(password.size(), L'0');
    return placeholder.size();
}

void PasswordEntry::RemoveForKey(size_t selStart, size_t selEnd, bool backspace)
{
    if (password.empty() || placeholder.empty())
        return;
    if (selStart != selEnd)
        RemoveRange(std::min(selStart, selEnd), std::max(selStart, selEnd));
    else if (backspace && selStart > 0)
        RemoveRange(selStart - 1, selStart);
    else if (!backspace)
        RemoveRange(selStart, selStart + 1);
}

std::optional<size_t> PasswordEntry::Erase(size_t selStart, size_t selEnd)
{
    if (placeholder.empty())
        return std::nullopt;
    RemoveForKey(selStart, selEnd, true);
    return CaretAfterBackspace(selStart, selEnd);
}

size_t CaretAfterBackspace(size_t selStart, size_t selEnd)
{
    if (selStart != selEnd)
        return std::min(selStart, selEnd);
    return selStart > 0 ? selStart - 1 : 0;
}

}  // namespace loginui
