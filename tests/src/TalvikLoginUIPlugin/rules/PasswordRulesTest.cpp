// The password box's two strings.
#include "loginui_rules/PasswordEntry.h"

#include <gtest/gtest.h>

using namespace loginui;

TEST(PasswordEntry, EditsKeepBothStringsTheSameLength)
{
    struct Row {
        const char* name;
        std::wstring start;
        size_t selStart, selEnd;
        enum { Type, Paste, Back, Delete, Erase } edit;
        std::wstring text;
        std::wstring password;
        // A value of -2 means that the edit reports no caret, as with the two key removals.
        long caret;  // -1: refused
    };
    const std::wstring thirty(30, L'x');
    // The limit is 30 characters. Typing at the limit is refused, while a paste is cut: with 2
    // characters present, 28 of the 40 fit and the caret ends at 30. Selected text is replaced and
    // so counts as room, which is why a paste over all 30 succeeds.
    const Row rows[] = {
        {"type at the end", L"ab", 2, 2, Row::Type, L"c", L"abc", 3},
        {"type over a selection", L"abcd", 1, 3, Row::Type, L"X", L"aXd", 2},
        {"type at the limit", thirty, 30, 30, Row::Type, L"y", thirty, -1},
        {"paste is cut to the room", L"ab", 2, 2, Row::Paste, std::wstring(40, L'p'), L"ab" + std::wstring(28, L'p'), 30},
        {"paste over a selection at the limit", thirty, 0, 30, Row::Paste, L"new", L"new", 3},
        {"backspace key", L"abc", 2, 2, Row::Back, L"", L"ac", -2},
        {"backspace key at the start", L"abc", 0, 0, Row::Back, L"", L"abc", -2},
        {"backspace key over a selection", L"abcdef", 1, 4, Row::Back, L"", L"aef", -2},
        {"delete key", L"abc", 0, 0, Row::Delete, L"", L"bc", -2},
        {"delete key at the end", L"abc", 3, 3, Row::Delete, L"", L"abc", -2},
        {"soft backspace", L"abc", 3, 3, Row::Erase, L"", L"ab", 2},
        {"soft backspace over a selection", L"abcdef", 1, 4, Row::Erase, L"", L"aef", 1},
        {"soft backspace at the start", L"abc", 0, 0, Row::Erase, L"", L"abc", 0},
        {"soft backspace on nothing", L"", 0, 0, Row::Erase, L"", L"", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PasswordEntry entry;
        entry.Reset(row.start);
        // Stays at -2 unless the edit returns a caret, so the removal rows also match on it.
        long caret = -2;
        switch (row.edit) {
        case Row::Type: {
            // Takes the first character only, so a Type row needs a text that is not empty.
            const auto typed = entry.Type(row.selStart, row.selEnd, row.text[0], entry.placeholder.size());
            caret = typed ? static_cast<long>(*typed) : -1;
            break;
        }
        case Row::Paste:
            caret = static_cast<long>(entry.Paste(row.selStart, row.selEnd, row.text));
            break;
        case Row::Back:
            // The last argument picks the direction when nothing is selected: true removes the
            // character before the caret, false the one after it. With a selection, backspace
            // removes just the selection.
            entry.RemoveForKey(row.selStart, row.selEnd, true);
            break;
        case Row::Delete:
            entry.RemoveForKey(row.selStart, row.selEnd, false);
            break;
        case Row::Erase: {
            // Gives no caret when there is no text at all, but 0 when the caret is at the start of
            // existing text.
            const auto erased = entry.Erase(row.selStart, row.selEnd);
            caret = erased ? static_cast<long>(*erased) : -1;
            break;
        }
        }
        EXPECT_EQ(row.password, entry.password);
        // The placeholder holds one 0 for each password character and never the password itself; a
        // difference in length would make later positions point at the wrong character.
        EXPECT_EQ(std::wstring(row.password.size(), L'0'), entry.placeholder);
        EXPECT_EQ(row.caret, caret);
    }
}

// Without a selection the caret moves one left but stops at 0, where an unsigned position would
// otherwise wrap round. With one, the smaller end counts, so 1 to 4 and 4 to 1 both give 1.
TEST(PasswordEntry, BackspaceLeavesTheCaretAtTheSelectionStartOrOneLeft)
{
    EXPECT_EQ(3u, CaretAfterBackspace(4, 4));
    EXPECT_EQ(0u, CaretAfterBackspace(0, 0));
    EXPECT_EQ(1u, CaretAfterBackspace(1, 4));
    EXPECT_EQ(1u, CaretAfterBackspace(4, 1));
}
