/*
 * Keeps a text with an anchor and a caret, edits it at the selection, and maps between positions,
 * lines and points. Positions are indexes into the text, and both ends of the selection stay
 * within 0 and its length. Lines are not stored: each question about them scans from the start for
 * breaks, using LineEnd and BreakLength, so an edit has nothing to bring up to date. Two free
 * functions convert line breaks for rich edit text.
 */
#include "edit_buffer.h"

#include "mfc/text_metrics.h"

#include <algorithm>
#include <cwctype>

namespace mfc::controls {

void EditBuffer::SetText(std::wstring text)
{
    m_text = std::move(text);
    m_anchor = m_caret = 0;
}

void EditBuffer::Select(long start, long end)
{
    const auto length = static_cast<long>(m_text.size());
    if (start == -1) {
        m_anchor = m_caret;
        return;
    }
    if (end < 0 || end > length)
        end = length;
    // The two ends are not put in order: Select(5, 2) leaves the anchor at 5 and the caret at 2,
    // and SelStart and SelEnd sort them when asked.
    start = std::clamp(start, 0L, length);
    m_anchor = static_cast<size_t>(start);
    m_caret = static_cast<size_t>(end);
}

void EditBuffer::MoveCaret(size_t to, bool extend)
{
    m_caret = std::min(to, m_text.size());
    if (!extend)
        m_anchor = m_caret;
}

bool EditBuffer::ReplaceSelection(std::wstring_view with, bool whole)
{
    const size_t start = SelStart();
    const size_t removed = SelEnd() - start;
    const size_t kept = m_text.size() - removed;
    // Counts what stays after the selection goes: 10 characters with 3 selected and a limit of 12
    // keep 7 and leave room for 5. SetText may have passed the limit; the test then gives 0 where
    // the unsigned subtraction would wrap.
    size_t room = m_limit > kept ? m_limit - kept : 0;
    if (with.size() > room) {
        if (whole)
            return false;
        with = with.substr(0, room);
    }
    if (removed == 0 && with.empty())
        return false;
    m_text.replace(start, removed, with);
    m_anchor = m_caret = start + with.size();
    return true;
}

// Gives 2 for CR LF, 1 for a lone CR or LF, and 0 for an ordinary character or the end of the
// text.
size_t EditBuffer::BreakLength(size_t at) const
{
    if (at >= m_text.size())
        return 0;
    if (m_text[at] == L'\r')
        return at + 1 < m_text.size() && m_text[at + 1] == L'\n' ? 2 : 1;
    return m_text[at] == L'\n' ? 1 : 0;
}

bool EditBuffer::DeleteBackward()
{
    if (HasSelection())
        return ReplaceSelection(L"", false);
    if (m_caret == 0)
        return false;
    size_t from = m_caret - 1;
    if (m_text[from] == L'\n' && from > 0 && m_text[from - 1] == L'\r')
        --from;
    m_text.erase(from, m_caret - from);
    m_anchor = m_caret = from;
    return true;
}

bool EditBuffer::DeleteForward()
{
    if (HasSelection())
        return ReplaceSelection(L"", false);
    if (m_caret >= m_text.size())
        return false;
    // BreakLength is 0 for an ordinary character, which still has to go as one.
    const size_t count = std::max<size_t>(BreakLength(m_caret), 1);
    m_text.erase(m_caret, count);
    return true;
}

size_t EditBuffer::LineEnd(size_t lineStart) const
{
    size_t at = lineStart;
    while (at < m_text.size() && m_text[at] != L'\r' && m_text[at] != L'\n')
        ++at;
    return at;
}

size_t EditBuffer::LineCount() const
{
    size_t lines = 1;
    // Each break begins a line, even when nothing follows it: an empty text has 1 line,
    // "a\r\nb\r\n" has 3.
    for (size_t at = LineEnd(0); at < m_text.size(); at = LineEnd(at + BreakLength(at)))
        ++lines;
    return lines;
}

size_t EditBuffer::LineStart(size_t line) const
{
    size_t start = 0;
    for (size_t i = 0; i < line; ++i) {
        const size_t end = LineEnd(start);
        if (end >= m_text.size())
            return m_text.size();
        start = end + BreakLength(end);
    }
    return start;
}

size_t EditBuffer::LineFromPosition(size_t position) const
{
    position = std::min(position, m_text.size());
    size_t line = 0;
    for (size_t start = 0;;) {
        const size_t end = LineEnd(start);
        // A position right before the break still belongs to the line it ends.
        if (position <= end || end >= m_text.size())
            return line;
        const size_t next = end + BreakLength(end);
        if (position < next)  // between CR and LF
            return line;
        start = next;
        ++line;
    }
}

size_t EditBuffer::LineLength(size_t line) const
{
    const size_t start = LineStart(line);
    return LineEnd(start) - start;
}

// Letters, digits and underscores make a word. Where none touches the position, both ends equal
// it.
std::pair<size_t, size_t> EditBuffer::WordAt(size_t position) const
{
    auto isWord = [](wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_'; };
    position = std::min(position, m_text.size());
    size_t start = position, end = position;
    while (start > 0 && isWord(m_text[start - 1]))
        --start;
    while (end < m_text.size() && isWord(m_text[end]))
        ++end;
    return {start, end};
}

POINT EditBuffer::PointOf(size_t position, LONG fontHeight) const
{
    position = std::min(position, m_text.size());
    const size_t line = LineFromPosition(position);
    const size_t start = LineStart(line);
    // A position between CR and LF is placed at the end of its line, since the break has no width.
    const size_t end = std::min(position, LineEnd(start));
    LONG x = 0;
    for (size_t i = start; i < end; ++i)
        x += mfc::CharacterWidth(m_text[i], fontHeight);
    return POINT{x, static_cast<LONG>(line) * mfc::LineHeight(fontHeight)};
}

size_t EditBuffer::PositionAt(POINT point, LONG fontHeight) const
{
    const LONG lineHeight = mfc::LineHeight(fontHeight);
    const size_t lines = LineCount();
    // Points above the text go to the first line and points below it to the last. LineCount is at
    // least 1, so the subtraction cannot wrap.
    const size_t line = point.y < 0 ? 0 : std::min(static_cast<size_t>(point.y / lineHeight), lines - 1);
    const size_t start = LineStart(line);
    const size_t end = LineEnd(start);
    LONG x = 0;
    for (size_t i = start; i < end; ++i) {
        const int width = mfc::CharacterWidth(m_text[i], fontHeight);
        // The middle of a character decides the side, rounded up for odd widths: with width 7,
        // offsets 0 to 3 fall before it and 4 to 6 after it.
        if (point.x < x + width / 2 + width % 2)
            return i;
        x += width;
    }
    return end;
}

std::wstring ToRichText(std::wstring_view outside)
{
    std::wstring inside;
    inside.reserve(outside.size());
    for (size_t i = 0; i < outside.size(); ++i) {
        if (outside[i] == L'\r') {
            inside += L'\r';
            // Skips the LF of a pair so that it does not become a second break: "a\r\nb\nc" turns
            // into "a\rb\rc".
            if (i + 1 < outside.size() && outside[i + 1] == L'\n')
                ++i;
        } else if (outside[i] == L'\n') {
            inside += L'\r';
        } else {
            inside += outside[i];
        }
    }
    return inside;
}

std::wstring FromRichText(std::wstring_view inside)
{
    std::wstring outside;
    outside.reserve(inside.size());
    for (wchar_t c : inside) {
        outside += c;
        if (c == L'\r')
            outside += L'\n';
    }
    return outside;
}

}  // namespace mfc::controls
