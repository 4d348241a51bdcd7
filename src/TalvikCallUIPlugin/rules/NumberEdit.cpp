/*
 * Applies one key, text or cut to a number, given the selection in the two-line field that
 * displays it. BufferIndex translates field positions into indexes of the plain number, and
 * EditNumber changes a copy and returns it with an outcome and the new caret. An edit that cannot
 * apply returns early with the outcome it started with.
 */
#include "callui_rules/NumberEdit.h"

#include "callui_rules/MonitorText.h"

#include <algorithm>

namespace callui {

namespace {

constexpr long kBreak = 13;  // the end of line 1

// The cell a position stands before: the line break is not a cell.
long Cell(long position)
{
    return position > kBreak ? position - 1 : position;
}

long Clamp(long position)
{
    return std::clamp(position, 0L, kFieldEnd);
}

}  // namespace

// A short number sits at the right end of the field, so the blanks before it are subtracted: for a
// number two characters shorter than the field, position 5 is index 3 and position 1 is -1, inside
// the blanks. In a longer number cells and indexes agree, except that the field's end means the
// number's end.
long BufferIndex(size_t length, long position)
{
    const long n = static_cast<long>(length);
    const long cell = Cell(Clamp(position));
    if (n <= static_cast<long>(kNumberCells))
        return n - static_cast<long>(kNumberCells) + cell;
    return position >= kFieldEnd ? n : cell;
}

NumberEdit EditNumber(const std::wstring& original, long selStart, long selEnd, const std::wstring& text, bool cut,
                      bool limited)
{
    NumberEdit edit;
    edit.buffer = original;
    long s = Clamp(selStart);
    long e = Clamp(selEnd);
    if (edit.buffer == L" ") {
        // The placeholder goes, and the field's text with it.
        edit.buffer.clear();
        // The old selection referred to text that is now gone.
        s = e = 0;
    }
    const bool deletion = text == L"bks" || text == L"del";
    const long n = static_cast<long>(edit.buffer.size());
    if (e > s) {
        // A selection may begin among the blanks, where the index is negative; clamping makes it
        // start at the first digit. The lower bound of the second clamp keeps the length from
        // going negative.
        const long from = std::clamp(BufferIndex(edit.buffer.size(), s), 0L, n);
        const long to = std::clamp(BufferIndex(edit.buffer.size(), e), from, n);
        edit.buffer.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        if (!deletion && !cut)
            edit.buffer.insert(static_cast<size_t>(from), text);
        edit.outcome = edit.buffer.empty() ? NumberEdit::Outcome::Emptied : NumberEdit::Outcome::Commit;
        edit.caret = e;
        return edit;
    }
    const long k = BufferIndex(edit.buffer.size(), s);
    if (text == L"bks") {
        // Nothing stands before the caret to delete, either at the number's start or among the
        // blanks.
        if (k - 1 < 0)
            return edit;
        edit.buffer.erase(static_cast<size_t>(k - 1), 1);
    } else if (text == L"del") {
        if (k < 0)
            return edit;
        if (k < n)
            edit.buffer.erase(static_cast<size_t>(k), 1);
    } else {
        if (limited && edit.buffer.size() >= kNumberTypingMax)
            return edit;
        // A caret among the blanks inserts at the front of the number.
        edit.buffer.insert(static_cast<size_t>(std::max(k, 0L)), text);
    }
    if (edit.buffer.empty()) {
        edit.outcome = NumberEdit::Outcome::Emptied;
        return edit;
    }
    edit.outcome = NumberEdit::Outcome::Commit;
    // The caret as the field had it; none counts as the end.
    long caret = s == 0 ? kFieldEnd : s;
    if (edit.buffer.size() == 1)
        caret = kFieldEnd;
    // Deleting forward shortens a right-aligned number, so what stood before the caret shifts one
    // cell right and the caret follows: 5 becomes 6, and 12 becomes 14 to pass the line break.
    if (text == L"del")
        caret += caret == 12 || caret == kBreak ? 2 : 1;
    // At the field's end the step above would overshoot, so the caret is held there.
    edit.caret = Clamp(caret);
    return edit;
}

}  // namespace callui
