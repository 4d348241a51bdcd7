// The call monitor's number buffer and one key applied to it. The field
// shows the buffer in 26 cells on two lines of 13 (see MonitorText.h);
// caret positions count the line break as one: 0-12 before the cells of
// line 1, 13 its end, 14-26 before the cells of line 2, 27 the end.
#pragma once

#include <string>

namespace callui {

inline constexpr long kFieldEnd = 27;
// Typing stops here when the setting asks for a limit.
inline constexpr size_t kNumberTypingMax = 30;

// The buffer index in front of which caret position `position` stands, for
// a buffer of `length` characters. A number beyond the cells shows its
// first 26 characters: positions name the shown characters, and only the
// field's end stands after the whole number.
long BufferIndex(size_t length, long position);

struct NumberEdit {
    enum class Outcome {
        Nothing,  // the key changes nothing at all
        Commit,   // the buffer is stored and shown, the caret placed
        Emptied,  // the last character went: the delete button's action
    };
    Outcome outcome = Outcome::Nothing;
    std::wstring buffer;
    long caret = kFieldEnd;  // where the caret goes (Commit)
};

// `text` (a character, "bks", "del", "" for the selection alone, a run of
// digits) applied to `buffer` with the field's selection from `selStart`
// to `selEnd` (equal: the caret). A buffer of a single blank is the
// placeholder and goes first, with the field's text: the caret then
// stands at 0. `cut` takes the selection away without putting the text
// in; `limited` stops typing at 30 characters.
NumberEdit EditNumber(const std::wstring& buffer, long selStart, long selEnd, const std::wstring& text, bool cut,
                      bool limited);

}  // namespace callui
