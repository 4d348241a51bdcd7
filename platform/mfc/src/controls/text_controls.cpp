// The edit ("Edit") and rich edit ("RichEdit20A", "RichEdit20W") controls:
// one procedure, with the rich edit's differences (a line break is one
// position, notifications by event mask, EN_MSGFILTER, EN_SELCHANGE,
// character formats, 8-bit clipboard text).
#include "control_base.h"
#include "registration.h"
#include "edit_buffer.h"
#include "mfc/richedit.h"
#include "win32/clipboard.h"
#include "win32/kernel.h"
#include "win32/system.h"
#include "win32/text.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>

namespace mfc::controls {
namespace {

// The working state of one control, handed by reference to the handlers below. The buffer holds
// text in its inside form, where a rich edit's line break takes one position, so positions
// exchanged with callers count in that form. Password and read-only modes are read from the window
// style, not from here.
struct TextState {
    EditBuffer buffer;
    HFONT font = nullptr;
    bool rich = false;
    wchar_t passwordChar = 0;
    // Set by Changed before its notices go out, and cleared by EM_SETMODIFY and at the end of
    // WM_SETTEXT.
    bool modified = false;
    // True from a left button press until its release; mouse moves extend the selection only in
    // that time.
    bool selecting = false;
    // Starts at zero, so a rich edit sends no EN_UPDATE, EN_CHANGE, EN_SELCHANGE or EN_MSGFILTER
    // until EM_SETEVENTMASK asks for them. An ordinary edit does not consult it for its change
    // notices.
    DWORD eventMask = 0;
    // One format for the whole control, not one for each run of text.
    CHARFORMAT2W format{};
    COLORREF background = 0;
    bool hideSelection = false;
};

// The style is read anew on each call, so a change made from outside with SetWindowLongW takes
// effect at the next message.
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

bool Multiline(HWND hwnd, const TextState& /*state*/) { return (Style(hwnd) & ES_MULTILINE) != 0; }

// Turns buffer text into the form that the clipboard and the window text use. An ordinary edit
// stores text just as it was given, so it gets a plain copy.
std::wstring Outside(const TextState& state, std::wstring_view inside)
{
    return state.rich ? FromRichText(inside) : std::wstring(inside);
}

// The reverse of Outside. Text from callers or the clipboard goes through here before it reaches
// the buffer, or a rich edit's positions would no longer match its line breaks.
std::wstring Inside(const TextState& state, std::wstring_view outside)
{
    return state.rich ? ToRichText(outside) : std::wstring(outside);
}

// The runtime keeps the window's text too (for its readers and the view).
void SyncWindowText(HWND hwnd, const TextState& state)
{
    const std::wstring outside = Outside(state, state.buffer.Text());
    // The default procedure is called directly. Sending WM_SETTEXT to the window would come back
    // to the handler below, which replaces the buffer and calls this again.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(outside.c_str()));
}

void PlaceCaret(HWND hwnd, const TextState& state)
{
    // The caret is shared by the windows of a thread. Without this test, a program changing an
    // unfocused control would move the caret that another control is showing.
    if (GetFocus() != hwnd)
        return;
    const POINT at = state.buffer.PointOf(state.buffer.Caret(), FontHeight(state.font));
    SetCaretPos(at.x, at.y);
}

// Runs after each edit or caret move. The caret is placed in either case, but a rich edit's notice
// goes out only when the mask asks and the range differs: from 3..3 to 3..5 is reported, while
// setting 3..5 again is silent. Callers therefore pass the range as it was before the edit.
void NotifySelection(HWND hwnd, TextState& state, size_t oldStart, size_t oldEnd)
{
    PlaceCaret(hwnd, state);
    if (!state.rich || (state.eventMask & ENM_SELCHANGE) == 0)
        return;
    if (oldStart == state.buffer.SelStart() && oldEnd == state.buffer.SelEnd())
        return;
    SELCHANGE change{};
    change.chrg.cpMin = static_cast<LONG>(state.buffer.SelStart());
    change.chrg.cpMax = static_cast<LONG>(state.buffer.SelEnd());
    change.seltyp = state.buffer.HasSelection() ? SEL_TEXT : SEL_EMPTY;
    NotifyParent(hwnd, change.nmhdr, EN_SELCHANGE);
}

// After the text changed: the runtime's copy, EN_UPDATE and EN_CHANGE (a
// rich edit's by its event mask), the caret and the selection notice. The
// parent may destroy the control on any notice; the callers see that by
// IsWindow.
void Changed(HWND hwnd, TextState& state, size_t oldStart, size_t oldEnd)
{
    // The flag and the runtime's copy are brought up to date before the first notice, so a parent
    // that asks for either while handling EN_UPDATE or EN_CHANGE sees the new text.
    state.modified = true;
    SyncWindowText(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (!state.rich || (state.eventMask & ENM_UPDATE) != 0) {
        NotifyCommand(hwnd, EN_UPDATE);
        // EN_UPDATE may have ended the window, so neither the state nor the handle is used again
        // without this test.
        if (!IsWindow(hwnd))
            return;
    }
    if (!state.rich || (state.eventMask & ENM_CHANGE) != 0)
        NotifyCommand(hwnd, EN_CHANGE);
    if (IsWindow(hwnd))
        NotifySelection(hwnd, state, oldStart, oldEnd);
}

// One edit: runs `edit` on the buffer, then tells what changed.
template <typename Edit>
bool Apply(HWND hwnd, TextState& state, Edit edit)
{
    // Taken before the edit runs, because the edit overwrites both the selection and the text that
    // the comparison below needs.
    const size_t oldStart = state.buffer.SelStart(), oldEnd = state.buffer.SelEnd();
    const std::wstring before = state.buffer.Text();
    const bool result = edit(state.buffer);
    // The outcome is judged by the text, not by what the edit returns. Replacing "ab" with "ab"
    // counts as a mere selection move: no modified flag and no EN_CHANGE.
    if (state.buffer.Text() != before)
        Changed(hwnd, state, oldStart, oldEnd);
    else
        NotifySelection(hwnd, state, oldStart, oldEnd);
    // A local value, so it can be returned even when a notice destroyed the window. Callers that
    // go on to use the state must test IsWindow first.
    return result;
}

bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

void CopySelection(HWND hwnd, const TextState& state)
{
    // Tested before the clipboard is opened, so a copy with nothing selected leaves the earlier
    // clipboard contents in place.
    if (!state.buffer.HasSelection() || (!state.rich && (Style(hwnd) & ES_PASSWORD) != 0))
        return;
    const std::wstring text = Outside(state, state.buffer.Selected());
    if (!OpenClipboard(hwnd))
        return;
    // Besides clearing the old data, this makes the window the clipboard's owner, which
    // SetClipboardData needs.
    EmptyClipboard();
    if (state.rich) {
        const std::string bytes = win32::AnsiFromWide(text);
        // The clipboard takes movable memory. The extra byte is for the terminator, which CF_TEXT
        // readers use to find the end.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
        if (auto* data = static_cast<char*>(GlobalLock(block))) {
            std::memcpy(data, bytes.c_str(), bytes.size() + 1);
            // The block is unlocked before it is handed over. Once SetClipboardData accepts it,
            // the system owns it, so it is not freed here.
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
        }
    } else {
        // Sizes are in bytes here but in characters for wmemcpy below, hence the multiplication in
        // this line alone.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        if (auto* data = static_cast<wchar_t*>(GlobalLock(block))) {
            std::wmemcpy(data, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            SetClipboardData(CF_UNICODETEXT, block);
        }
    }
    CloseClipboard();
}

// Returns false, with `text` untouched, when the clipboard cannot be opened or holds nothing in
// the wanted format. Every path after a successful open reaches CloseClipboard; leaving it open
// would shut other windows out.
bool ClipboardText(HWND hwnd, bool ansi, std::wstring& text)
{
    if (!OpenClipboard(hwnd))
        return false;
    bool found = false;
    if (ansi) {
        if (const HANDLE block = GetClipboardData(CF_TEXT)) {
            if (const auto* data = static_cast<const char*>(GlobalLock(block))) {
                // The text is copied out while the block is locked. The block still belongs to the
                // clipboard, so it is unlocked but not freed.
                text = win32::WideFromAnsi(data);
                found = true;
                GlobalUnlock(block);
            }
        }
    } else if (const HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            text = data;
            found = true;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return found;
}

void Paste(HWND hwnd, TextState& state)
{
    std::wstring text;
    // Read-only is tested first, so such a control does not even open the clipboard.
    if (ReadOnly(hwnd) || !ClipboardText(hwnd, state.rich, text))
        return;
    // A single-line control takes the text up to its first line break: "one\r\ntwo" pastes as
    // "one". This is done on the clipboard's form of the text, before conversion changes its line
    // breaks.
    if (!Multiline(hwnd, state)) {
        const size_t lineEnd = text.find_first_of(L"\r\n");
        if (lineEnd != std::wstring::npos)
            text.erase(lineEnd);
    }
    const std::wstring inside = Inside(state, text);
    Apply(hwnd, state, [&](EditBuffer& buffer) { return buffer.ReplaceSelection(inside, false); });
}

// Handles WM_CHAR, where Ctrl with a letter arrives as a control code, Ctrl+A as 0x01. Commands
// are dealt with first; what remains is filtered, adjusted by style and inserted over the
// selection.
void Type(HWND hwnd, TextState& state, wchar_t c)
{
    // The high bit says that the key is down; the low bit is only its toggle state.
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (c) {
    case 0x01:  // Ctrl+A
        Apply(hwnd, state, [](EditBuffer& buffer) {
            buffer.Select(0, -1);
            return true;
        });
        return;
    case 0x03:  // Ctrl+C
        CopySelection(hwnd, state);
        return;
    case 0x16:  // Ctrl+V
        Paste(hwnd, state);
        return;
    case 0x18:  // Ctrl+X
        // In a read-only control Ctrl+X does nothing at all, while Ctrl+C above still copies.
        if (!ReadOnly(hwnd)) {
            CopySelection(hwnd, state);
            Apply(hwnd, state, [](EditBuffer& buffer) { return buffer.ReplaceSelection(L"", false); });
        }
        return;
    // Backspace comes as a character, unlike Delete, which Key handles from WM_KEYDOWN.
    case 0x08:
        if (!ReadOnly(hwnd))
            Apply(hwnd, state, [](EditBuffer& buffer) { return buffer.DeleteBackward(); });
        return;
    default:
        break;
    }
    // Codes below 0x20 typed with Ctrl held are dropped, such as Ctrl+J, which would otherwise
    // count as a line break. Characters typed with AltGr also report Ctrl as down, but they are
    // 0x20 or above and pass.
    if (ReadOnly(hwnd) || (control && c < 0x20))
        return;
    std::wstring typed(1, c);
    if (c == L'\r' || c == L'\n') {
        if (!Multiline(hwnd, state))
            return;
        // One typed Enter becomes the line break that this kind of buffer stores: a single
        // position in a rich edit, two characters in an ordinary one.
        typed = state.rich ? L"\r" : L"\r\n";
    } else if (c == L'\t') {
        if (!Multiline(hwnd, state))
            return;
    } else if (c < 0x20) {
        // The remaining control codes, such as Escape (0x1B), are not text.
        return;
    }
    const DWORD style = Style(hwnd);
    if (!state.rich && (style & ES_NUMBER) != 0 && !(c >= L'0' && c <= L'9'))
        return;  // refused, as beyond a limit: nothing changes, nothing is said
    // Case is changed in the first character alone. A typed line break may be two characters long,
    // but it has no case and passes through as it is.
    if (!state.rich && (style & ES_UPPERCASE) != 0)
        typed[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(typed[0])));
    if (!state.rich && (style & ES_LOWERCASE) != 0)
        typed[0] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(typed[0])));
    Apply(hwnd, state, [&](EditBuffer& buffer) { return buffer.ReplaceSelection(typed, true); });
}

// Handles WM_KEYDOWN. Caret, line and line start are read once at the top, and each case makes at
// most one edit with them, so they are not stale when used. Nothing touches the state after that
// edit, because its notices may end the window.
void Key(HWND hwnd, TextState& state, WPARAM key)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    EditBuffer& buffer = state.buffer;
    const size_t caret = buffer.Caret();
    const size_t line = buffer.LineFromPosition(caret);
    const size_t lineStart = buffer.LineStart(line);
    // With Shift the selection stretches to the new place; without it the selection collapses
    // there.
    auto move = [&](size_t to) {
        Apply(hwnd, state, [&](EditBuffer& b) {
            b.MoveCaret(to, shift);
            return true;
        });
    };
    auto toLine = [&](size_t target) {
        const LONG height = FontHeight(state.font);
        POINT at = buffer.PointOf(caret, height);
        at.y = static_cast<LONG>(target) * mfc::LineHeight(height);
        move(buffer.PositionAt(at, height));
    };
    switch (key) {
    case VK_LEFT:
        // A plain Left with a selection just collapses it to its start. Otherwise it steps back
        // one position, or two over a stored "\r\n", so the caret does not stop inside the pair:
        // in "a\r\nb" it goes from 3 to 1.
        if (!shift && buffer.HasSelection())
            move(buffer.SelStart());
        else if (caret > 0)
            move(caret >= 2 && buffer.Text()[caret - 1] == L'\n' && buffer.Text()[caret - 2] == L'\r' ? caret - 2
                                                                                                      : caret - 1);
        else
            move(0);
        break;
    case VK_RIGHT:
        // The mirror of Left: a selection collapses to its end, and in "a\r\nb" the caret goes
        // from 1 to 3. The length test comes before the second character is read.
        if (!shift && buffer.HasSelection())
            move(buffer.SelEnd());
        else if (caret < buffer.Text().size())
            move(caret + (buffer.Text()[caret] == L'\r' && caret + 1 < buffer.Text().size() &&
                                  buffer.Text()[caret + 1] == L'\n'
                              ? 2
                              : 1));
        else
            move(caret);
        break;
    case VK_HOME:
        move(control ? 0 : lineStart);
        break;
    case VK_END:
        move(control ? buffer.Text().size() : lineStart + buffer.LineLength(line));
        break;
    case VK_UP:
        // On the first line, or in a single-line control, the key does nothing; a selection is
        // then not collapsed either.
        if (Multiline(hwnd, state) && line > 0)
            toLine(line - 1);
        break;
    case VK_DOWN:
        if (Multiline(hwnd, state) && line + 1 < buffer.LineCount())
            toLine(line + 1);
        break;
    case VK_DELETE:
        if (ReadOnly(hwnd))
            break;
        // Shift+Delete is the older key for cutting. Without a selection nothing is copied, and
        // replacing an empty selection with nothing leaves the text as it was.
        if (shift) {
            CopySelection(hwnd, state);
            Apply(hwnd, state, [](EditBuffer& b) { return b.ReplaceSelection(L"", false); });
        } else {
            Apply(hwnd, state, [](EditBuffer& b) { return b.DeleteForward(); });
        }
        break;
    case VK_INSERT:
        if (control)
            CopySelection(hwnd, state);
        else if (shift)
            Paste(hwnd, state);
        break;
    default:
        break;
    }
}

// Gives the event mask bit under which a message is offered to the parent. Zero for other messages
// makes the test in TextControlProc fail whatever the mask holds.
UINT MessageFilterMask(UINT message)
{
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST))
        return ENM_KEYEVENTS;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return ENM_MOUSEEVENTS;
    return 0;
}

// Copies between the short and the long format structure, whose leading fields are laid out alike.
// The caller must have set cbSize in both; the smaller one bounds the copy, and fields beyond it
// keep what `to` had.
void CopyCharFormat(const CHARFORMATW& from, CHARFORMATW& to)
{
    const UINT size = std::min<UINT>(to.cbSize, sizeof(CHARFORMAT2W));
    // cbSize is itself among the copied bytes, so the target's own size is saved here and put back
    // afterwards.
    const UINT keep = to.cbSize;
    std::memcpy(&to, &from, std::min<UINT>(size, from.cbSize));
    to.cbSize = keep;
}

// WM_NCCREATE: which of the two controls this is, its defaults, and the
// text it was made with.
void Create(HWND hwnd, TextState& state, const CREATESTRUCTW* create)
{
    EditBuffer& buffer = state.buffer;
    wchar_t className[32] = {0};
    GetClassNameW(hwnd, className, 32);
    // Any class name but "Edit", compared without case, makes a rich edit. This must come first,
    // since the limit and the conversion of the initial text below depend on it.
    state.rich = _wcsicmp(className, WC_EDITW) != 0;
    state.format.cbSize = sizeof(CHARFORMAT2W);
    state.format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    state.format.dwEffects = CFE_AUTOCOLOR;
    // In twentieths of a point: 180 / 20 = 9 points.
    state.format.yHeight = 180;
    if (state.rich)
        buffer.SetLimit(32767);
    else
        buffer.SetLimit(0);
    if ((Style(hwnd) & ES_PASSWORD) != 0)
        state.passwordChar = L'*';
    // The name in CREATESTRUCTW can be a resource number in place of a pointer; reading that as a
    // string would fault.
    if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
        buffer.SetText(Inside(state, create->lpszName));
    // Called directly and not through Changed, so creation sends no notices and leaves the
    // modified flag false.
    SyncWindowText(hwnd, state);
}

// The window's own messages: creation and end, text, font, focus.
std::optional<LRESULT> TextWindowMessage(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditBuffer& buffer = state.buffer;
    switch (message) {
    case WM_NCCREATE:
        Create(hwnd, state, reinterpret_cast<const CREATESTRUCTW*>(lParam));
        // A zero answer to WM_NCCREATE would make the window's creation fail.
        return TRUE;
    case WM_SETTEXT: {
        const size_t oldStart = buffer.SelStart(), oldEnd = buffer.SelEnd();
        buffer.SetText(Inside(state, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L""));
        // Changed is called without Apply's comparison, so an ordinary edit sends EN_UPDATE and
        // EN_CHANGE even when the new text equals the old.
        Changed(hwnd, state, oldStart, oldEnd);
        // Changed has just set the flag, but text put in by the program does not count as the
        // user's edit. The window may have gone during the notices, hence the test.
        if (IsWindow(hwnd))
            state.modified = false;
        return TRUE;
    }
    case WM_SETFONT:
        KeepFont(hwnd, state.font, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // In a dialog, a multiline control keeps Enter and Tab for itself; a single-line one
        // leaves them to the dialog for its default button and for moving the focus.
        if (Multiline(hwnd, state))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS: {
        // A new caret is hidden, so it is placed first and shown afterwards. Its height follows
        // the font's line height at this moment. The notice goes last because the parent may
        // destroy the control.
        CreateCaret(hwnd, nullptr, 1, mfc::LineHeight(FontHeight(state.font)));
        PlaceCaret(hwnd, state);
        ShowCaret(hwnd);
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        DestroyCaret();
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_NCDESTROY:
        // A window destroyed in the middle of a drag must not keep the mouse capture; a capture
        // held by another window is left alone.
        if (state.selecting && GetCapture() == hwnd)
            ReleaseCapture();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
        return std::nullopt;
    }
}

// The user's keys and mouse: typing, moving the caret, selecting by
// dragging or by a double click on a word.
std::optional<LRESULT> TextInputMessage(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditBuffer& buffer = state.buffer;
    switch (message) {
    case WM_CHAR:
        Type(hwnd, state, static_cast<wchar_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        Key(hwnd, state, wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        FocusOnClick(hwnd);  // EN_SETFOCUS: the parent may destroy the control
        if (!IsWindow(hwnd))
            return 0;
        const size_t at = buffer.PositionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, FontHeight(state.font));
        // A click with Shift held extends the existing selection to the clicked place.
        const bool extend = (wParam & MK_SHIFT) != 0;
        Apply(hwnd, state, [&](EditBuffer& b) {
            b.MoveCaret(at, extend);
            return true;
        });
        // The caret move can send EN_SELCHANGE, whose handler may destroy the control. Capture is
        // taken only after this test.
        if (!IsWindow(hwnd))
            return 0;
        state.selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Both tests count: the flag says that the drag began here, and MK_LBUTTON stops the
        // selecting if the button's release was never seen.
        if (state.selecting && (wParam & MK_LBUTTON) != 0) {
            const size_t at =
                buffer.PositionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, FontHeight(state.font));
            Apply(hwnd, state, [&](EditBuffer& b) {
                b.MoveCaret(at, true);
                return true;
            });
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.selecting) {
            state.selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so
    // `selecting` stays false and moving the mouse afterwards does not stretch the word's
    // selection.
    case WM_LBUTTONDBLCLK: {
        const size_t at = buffer.PositionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, FontHeight(state.font));
        const auto [start, end] = buffer.WordAt(at);
        // The two names come from a structured binding, which lambdas could not capture directly
        // before C++20, so they are captured as new variables.
        Apply(hwnd, state, [&, start = start, end = end](EditBuffer& b) {
            b.Select(static_cast<long>(start), static_cast<long>(end));
            return true;
        });
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// Clipboard and undo commands (there is no undo).
std::optional<LRESULT> TextCommandMessage(HWND hwnd, TextState& state, UINT message, WPARAM /*wParam*/,
                                          LPARAM /*lParam*/)
{
    switch (message) {
    case WM_COPY:
        CopySelection(hwnd, state);
        return 0;
    case WM_CUT:
        if (!ReadOnly(hwnd) && state.buffer.HasSelection()) {
            CopySelection(hwnd, state);
            Apply(hwnd, state, [](EditBuffer& b) { return b.ReplaceSelection(L"", false); });
        }
        return 0;
    case WM_PASTE:
        Paste(hwnd, state);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(hwnd))
            Apply(hwnd, state, [](EditBuffer& b) { return b.ReplaceSelection(L"", false); });
        return 0;
    case EM_CANPASTE:
        // Asks for the same format that Paste will read, so the answer fits what a paste can use.
        return IsClipboardFormatAvailable(state.rich ? CF_TEXT : CF_UNICODETEXT);
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        return 0;
    default:
        return std::nullopt;
    }
}

// EM_GETTEXTRANGE: the characters from cpMin to cpMax (-1: the end), cut
// to the text.
LRESULT TextRange(const EditBuffer& buffer, TEXTRANGEW* range)
{
    if (range == nullptr || range->lpstrText == nullptr)
        return 0;
    const size_t length = buffer.Text().size();
    // The start is held between 0 and the length, which substr requires. In a text of 10, the
    // range 4..50 becomes 4..10 and returns 6; an end before the start gives an empty string.
    const size_t from = std::min(static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0)), length);
    const size_t to = range->chrg.cpMax < 0 ? length : std::min(static_cast<size_t>(range->chrg.cpMax), length);
    const std::wstring part = buffer.Text().substr(from, to > from ? to - from : 0);
    // Writes the terminator too, so the caller's buffer needs one character more than the range.
    std::wmemcpy(range->lpstrText, part.c_str(), part.size() + 1);
    return static_cast<LRESULT>(part.size());
}

// The selection, and the text read or replaced through it.
std::optional<LRESULT> TextSelectionMessage(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditBuffer& buffer = state.buffer;
    switch (message) {
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(buffer.SelStart());
        const auto end = static_cast<DWORD>(buffer.SelEnd());
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The pointers receive full positions, but the packed answer has 16 bits for each. Capping
        // gives 65535 for position 70000, where plain truncation would give 4464.
        return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
        Apply(hwnd, state, [&](EditBuffer& b) {
            // Going through a signed type keeps -1 negative, so the usual 0, -1 reaches the buffer
            // as such and selects everything.
            b.Select(static_cast<long>(static_cast<intptr_t>(wParam)), static_cast<long>(lParam));
            return true;
        });
        return 0;
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
            range->cpMin = static_cast<LONG>(buffer.SelStart());
            range->cpMax = static_cast<LONG>(buffer.SelEnd());
        }
        return 0;
    case EM_EXSETSEL:
        if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam)) {
            Apply(hwnd, state, [&](EditBuffer& b) {
                b.Select(range->cpMin, range->cpMax);
                return true;
            });
        }
        // Answers with the end that the buffer settled on, which need not be the one asked for.
        // The buffer is read only if the window outlived the notice.
        return IsWindow(hwnd) ? static_cast<LRESULT>(buffer.SelEnd()) : 0;
    case EM_REPLACESEL: {
        const std::wstring with = Inside(state, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
        // The read-only style is not tested: it holds back the user's editing, not the program's
        // own messages.
        Apply(hwnd, state, [&](EditBuffer& b) { return b.ReplaceSelection(with, false); });
        return 0;
    }
    // The text is given in the buffer's own form, so its length matches the selection's positions.
    // A null pointer just yields the length; otherwise there must be room for the terminator as
    // well.
    case EM_GETSELTEXT: {
        const std::wstring selected = buffer.Selected();
        if (lParam != 0) {
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::wmemcpy(out, selected.c_str(), selected.size() + 1);
        }
        return static_cast<LRESULT>(selected.size());
    }
    case EM_SELECTIONTYPE:
        return buffer.HasSelection() ? SEL_TEXT : SEL_EMPTY;
    case EM_GETTEXTRANGE:
        return TextRange(buffer, reinterpret_cast<TEXTRANGEW*>(lParam));
    case EM_GETTEXTLENGTHEX: {
        const auto* how = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
        // With GTL_USECRLF a rich edit's line breaks count as two characters: "a\rb" is 3 long
        // inside and 4 in that count.
        const bool crlf = how != nullptr && (how->flags & GTL_USECRLF) != 0;
        return static_cast<LRESULT>(crlf ? Outside(state, buffer.Text()).size() : buffer.Text().size());
    }
    default:
        return std::nullopt;
    }
}

// Lines, and the places of characters on the screen.
std::optional<LRESULT> TextLineMessage(HWND /*hwnd*/, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditBuffer& buffer = state.buffer;
    switch (message) {
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(buffer.LineCount());
    case EM_LINEINDEX: {
        // A negative line number means the line with the caret; a line past the last one gives -1.
        const size_t line = static_cast<intptr_t>(wParam) < 0 ? buffer.LineFromPosition(buffer.Caret()) : wParam;
        return line < buffer.LineCount() ? static_cast<LRESULT>(buffer.LineStart(line)) : -1;
    }
    case EM_LINELENGTH: {
        if (static_cast<intptr_t>(wParam) < 0)
            return static_cast<LRESULT>(buffer.LineLength(buffer.LineFromPosition(buffer.Caret())));
        // The parameter is a character position, not a line number; the answer is the length of
        // the line holding it.
        return static_cast<LRESULT>(buffer.LineLength(buffer.LineFromPosition(wParam)));
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        // The two messages differ in where the position travels: lParam for the EX form, wParam
        // for the other. A negative position stands for the caret.
        const intptr_t position = static_cast<intptr_t>(message == EM_EXLINEFROMCHAR ? lParam : static_cast<LPARAM>(wParam));
        return static_cast<LRESULT>(buffer.LineFromPosition(position < 0 ? buffer.Caret() : static_cast<size_t>(position)));
    }
    case EM_GETLINE: {
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        if (out == nullptr || wParam >= buffer.LineCount())
            return 0;
        // The caller puts the buffer's size, in characters, into its first word. It has to be read
        // before the copy overwrites it. With room for 5, a line of 12 gives 5 characters, and no
        // terminator is added.
        const size_t room = static_cast<WORD>(out[0]);
        const size_t start = buffer.LineStart(wParam);
        const size_t count = std::min(buffer.LineLength(wParam), room);
        std::wmemcpy(out, buffer.Text().c_str() + start, count);
        return static_cast<LRESULT>(count);
    }
    case EM_POSFROMCHAR: {
        const LONG height = FontHeight(state.font);
        // The two kinds use the parameters differently. A rich edit gets a point to fill in wParam
        // and the position in lParam; an ordinary edit gets the position in wParam and returns the
        // point packed. The end of the text is a valid position there; beyond it the answer is -1.
        if (state.rich) {
            auto* point = reinterpret_cast<POINT*>(wParam);
            if (point != nullptr)
                *point = buffer.PointOf(static_cast<size_t>(std::max<LPARAM>(lParam, 0)), height);
            return 0;
        }
        if (wParam > buffer.Text().size())
            return -1;
        const POINT at = buffer.PointOf(wParam, height);
        return MAKELRESULT(at.x, at.y);
    }
    case EM_CHARFROMPOS: {
        const LONG height = FontHeight(state.font);
        if (state.rich) {
            const auto* point = reinterpret_cast<const POINT*>(lParam);
            return point != nullptr ? static_cast<LRESULT>(buffer.PositionAt(*point, height)) : 0;
        }
        const size_t at = buffer.PositionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, height);
        return MAKELRESULT(at, buffer.LineFromPosition(at));
    }
    default:
        return std::nullopt;
    }
}

// The control's settings: limit, read-only, password, modified flag,
// event mask, and the options kept only as far as asked.
std::optional<LRESULT> TextSettingMessage(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_LIMITTEXT:
        // Zero asks for the default, which is 65535 for a rich edit, more than the 32767 it starts
        // with.
        state.buffer.SetLimit(wParam == 0 ? (state.rich ? 65535 : 0) : static_cast<size_t>(wParam));
        return 0;
    case EM_EXLIMITTEXT:
        state.buffer.SetLimit(lParam == 0 ? 65535 : static_cast<size_t>(lParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.buffer.Limit());
    case EM_SETREADONLY:
        // The style bit is the only record of read-only, and ReadOnly looks there, so nothing in
        // the state needs changing.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam != 0 ? Style(hwnd) | ES_READONLY : Style(hwnd) & ~ES_READONLY));
        return TRUE;
    case EM_SETPASSWORDCHAR:
        state.passwordChar = static_cast<wchar_t>(wParam);
        // The style bit follows the character, because CopySelection tests the style while
        // EM_GETPASSWORDCHAR reports the character.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam != 0 ? Style(hwnd) | ES_PASSWORD : Style(hwnd) & ~ES_PASSWORD));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<LRESULT>(state.passwordChar);
    case EM_GETMODIFY:
        return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state.modified = wParam != 0;
        return 0;
    case EM_SETEVENTMASK: {
        // The old mask is returned so that a caller can silence notices for a while and then
        // restore it.
        const DWORD old = state.eventMask;
        state.eventMask = static_cast<DWORD>(lParam);
        return old;
    }
    case EM_GETEVENTMASK:
        return state.eventMask;
    case EM_SETOPTIONS:
    case EM_GETOPTIONS:
    case EM_AUTOURLDETECT:
    case EM_SETMARGINS:
    case EM_SCROLLCARET:
        return 0;
    default:
        return std::nullopt;
    }
}

// EM_SETCHARFORMAT: the parts the mask names are kept; the weight only
// from a CHARFORMAT2W.
BOOL SetCharFormat(HWND hwnd, TextState& state, const CHARFORMATW* format)
{
    if (format == nullptr || format->cbSize < sizeof(CHARFORMATW))
        return FALSE;
    // The incoming format is widened to the long structure first. Fields that a short CHARFORMATW
    // lacks stay zero, and the code below can read one type.
    CHARFORMAT2W incoming{};
    incoming.cbSize = sizeof(CHARFORMAT2W);
    CopyCharFormat(*format, incoming);
    const DWORD mask = format->dwMask;
    CHARFORMAT2W& kept = state.format;
    // For effects such as bold, the mask bit and the effect bit have the same value. A mask of
    // CFM_BOLD with no effects clears bold and leaves italic alone; effect bits outside the mask
    // are ignored.
    kept.dwEffects = (kept.dwEffects & ~mask) | (incoming.dwEffects & mask);
    if ((mask & CFM_SIZE) != 0)
        kept.yHeight = incoming.yHeight;
    if ((mask & CFM_OFFSET) != 0)
        kept.yOffset = incoming.yOffset;
    if ((mask & CFM_COLOR) != 0) {
        kept.crTextColor = incoming.crTextColor;
        // Automatic colour follows the same request: a colour sent without CFE_AUTOCOLOR turns it
        // off, or the explicit colour would not count.
        kept.dwEffects = (kept.dwEffects & ~CFE_AUTOCOLOR) | (incoming.dwEffects & CFE_AUTOCOLOR);
    }
    if ((mask & CFM_CHARSET) != 0)
        kept.bCharSet = incoming.bCharSet;
    if ((mask & CFM_FACE) != 0)
        std::wmemcpy(kept.szFaceName, incoming.szFaceName, LF_FACESIZE);
    if ((mask & CFM_WEIGHT) != 0 && format->cbSize >= sizeof(CHARFORMAT2W))
        kept.wWeight = incoming.wWeight;
    // The mask gathers up, so EM_GETCHARFORMAT also reports the parts set by earlier messages.
    kept.dwMask |= mask;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// How the text looks: character format, background, hidden selection.
std::optional<LRESULT> TextLookMessage(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_SETCHARFORMAT:
        return SetCharFormat(hwnd, state, reinterpret_cast<const CHARFORMATW*>(lParam));
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMATW*>(lParam);
        if (format == nullptr || format->cbSize < sizeof(CHARFORMATW))
            return 0;
        CopyCharFormat(state.format, *format);
        return format->dwMask;
    }
    case EM_SETBKGNDCOLOR: {
        const COLORREF old = state.background;
        // A nonzero wParam asks for the system's window colour, and lParam is then ignored.
        state.background = wParam != 0 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
        return old;
    }
    case EM_HIDESELECTION:
        state.hideSelection = wParam != 0;
        return 0;
    default:
        return std::nullopt;
    }
}

// A group returns nullopt for messages that are not its own; a zero result is an answer in its own
// right. A new message belongs in the group whose state it touches.
LRESULT TextProc(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerInGroups({&TextWindowMessage, &TextInputMessage, &TextCommandMessage, &TextSelectionMessage,
                           &TextLineMessage, &TextSettingMessage, &TextLookMessage},
                          hwnd, state, message, wParam, lParam);
}

// A rich edit hands its keyboard and mouse messages to its parent first
// when its event mask asks (EN_MSGFILTER); a nonzero answer drops them.
LRESULT TextControlProc(HWND hwnd, TextState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (state.rich && (state.eventMask & MessageFilterMask(message)) != 0) {
        MSGFILTER filter{};
        filter.msg = message;
        filter.wParam = wParam;
        filter.lParam = lParam;
        if (NotifyParent(hwnd, filter.nmhdr, EN_MSGFILTER) != 0)
            return 0;
        if (!IsWindow(hwnd))
            return 0;
        // The message is passed on from the filter structure, not from the parameters, so changes
        // that the parent made there take effect.
        return TextProc(hwnd, state, filter.msg, filter.wParam, filter.lParam);
    }
    return TextProc(hwnd, state, message, wParam, lParam);
}

}  // namespace

void RegisterTextControls()
{
    // The three classes share one procedure; Create tells them apart by class name, so another
    // name registered here would behave as a rich edit.
    constexpr auto proc = &StatefulProc<TextState, &TextControlProc>;
    RegisterControlClass(WC_EDITW, proc, IDC_IBEAM);
    RegisterControlClass(RICHEDIT_CLASSA_NAME, proc, IDC_IBEAM);
    RegisterControlClass(RICHEDIT_CLASSW, proc, IDC_IBEAM);
}

}  // namespace mfc::controls
