// The text of an edit or rich edit control with its selection, and what
// typing, deleting and the keys do to it. Pure logic, kept apart from the
// window so it can be tested on its own.
//
// Line breaks: an edit keeps CR LF as two characters; a rich edit keeps a
// line break as one CR. Either way a line ends at CR (with the LF after it)
// or at a lone LF.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace mfc::controls {

class EditBuffer {
public:
    static constexpr size_t kNoLimit = 0x7FFFFFFE;

    const std::wstring& Text() const { return m_text; }
    // New text, the caret at its start, nothing selected; the limit does
    // not apply.
    void SetText(std::wstring text);

    size_t Anchor() const { return m_anchor; }
    size_t Caret() const { return m_caret; }
    size_t SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    std::wstring Selected() const { return m_text.substr(SelStart(), SelEnd() - SelStart()); }

    // EM_SETSEL: start -1 drops the selection (the caret stays), end -1
    // (or past the end) is the end of the text; start 0 and end -1 select
    // everything. The caret goes to `end`.
    void Select(long start, long end);
    void MoveCaret(size_t to, bool extend);

    size_t Limit() const { return m_limit; }
    // 0 means no limit. A text already longer stays as it is.
    void SetLimit(size_t limit) { m_limit = limit == 0 ? kNoLimit : limit; }

    // Replaces the selection. Typing (whole) refuses what would pass the
    // limit; pasting and EM_REPLACESEL (not whole) cut the new text to fit.
    // True when the text changed.
    bool ReplaceSelection(std::wstring_view with, bool whole);
    // The selection, or the character before (after) the caret; a line
    // break goes as a whole.
    bool DeleteBackward();
    bool DeleteForward();

    // Lines.
    size_t LineCount() const;
    size_t LineStart(size_t line) const;  // the text's length past the last line
    size_t LineFromPosition(size_t position) const;
    size_t LineLength(size_t line) const;  // without its break
    // The start of the word at a position and its end.
    std::pair<size_t, size_t> WordAt(size_t position) const;

    // Where characters stand in the control, top-left origin, by the
    // client's text metrics; and the position nearest a point.
    POINT PointOf(size_t position, LONG fontHeight) const;
    size_t PositionAt(POINT point, LONG fontHeight) const;

private:
    // Where the line holding `position` ends (before its break).
    size_t LineEnd(size_t lineStart) const;
    size_t BreakLength(size_t at) const;

    std::wstring m_text;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = kNoLimit;
};

// Rich edit text in and out: CR LF and a lone LF come in as one CR; a CR
// goes out as CR LF.
std::wstring ToRichText(std::wstring_view outside);
std::wstring FromRichText(std::wstring_view inside);

}  // namespace mfc::controls
