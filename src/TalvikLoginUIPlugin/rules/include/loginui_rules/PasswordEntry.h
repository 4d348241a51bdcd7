// The password box's two strings: the password itself and the placeholder
// the control shows, one "0" per password character. Each edit keeps them
// the same length and gives the caret that follows it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace loginui {

inline constexpr size_t kPasswordLimit = 30;

struct PasswordEntry {
    std::wstring password;
    std::wstring placeholder;

    // A password set from storage: the placeholder follows its length.
    void Reset(const std::wstring& newPassword);
    // Removes [start, end) from both strings (clamped).
    void RemoveRange(size_t start, size_t end);
    // A typed character over the selection: nothing (no caret) when the
    // control already holds the limit; else the caret after it.
    std::optional<size_t> Type(size_t selStart, size_t selEnd, wchar_t ch, size_t controlLength);
    // A paste over the selection: as much of `text` as the room left
    // after the selection allows. The caret stands at the end.
    size_t Paste(size_t selStart, size_t selEnd, const std::wstring& text);
    // The key-down of Backspace or Delete: the selection, else the
    // character before (Backspace) or at (Delete) the caret. Nothing while
    // either string is empty.
    void RemoveForKey(size_t selStart, size_t selEnd, bool backspace);
    // The soft keyboard's backspace: the caret after it; nothing when the
    // password is empty.
    std::optional<size_t> Erase(size_t selStart, size_t selEnd);
};

// Where Backspace leaves the caret: at the selection's start, or one
// place left of the caret.
size_t CaretAfterBackspace(size_t selStart, size_t selEnd);

}  // namespace loginui
