// The trackbar, the tool tip control and the web browser control.
#include "control_base.h"
#include "registration.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace mfc::controls {
namespace {

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// ---------------------------------------------------------------------------
// Trackbar: the thumb moves on a channel 8 pixels in from either end; the
// parent hears WM_HSCROLL (WM_VSCROLL when vertical) for each move.

constexpr int kChannelInset = 8;
// Half the thumb's width along the channel, used both for the click test and for TBM_GETTHUMBRECT,
// so the area that takes a drag matches the rectangle the program is told.
constexpr int kThumbHalf = 5;

// One slider's state. Each write to position goes through InRange, and each change of min or max
// clamps it again, so between messages it lies in min..max, or on min when max is lower. ThumbAt
// relies on this.
struct TrackState {
    int min = 0;
    int max = 100;
    int position = 0;
    int line = 1;
    int page = 20;
    int ticFrequency = 1;
    // True from a press on the thumb until the button is released; a click beside the thumb never
    // sets it.
    bool tracking = false;
    HFONT font = nullptr;
};

bool Vertical(HWND hwnd) { return (Style(hwnd) & TBS_VERT) != 0; }

// A place on the range. The program may set the minimum above the maximum;
// the thumb then stays on the minimum.
int InRange(const TrackState& state, int position)
{
    // std::clamp requires an upper bound that is not below the lower one, so the maximum is raised
    // to the minimum first. With min 50 and max 10 each position becomes 50.
    return std::clamp(position, state.min, std::max(state.min, state.max));
}

// Pixels the thumb's centre can travel. The result is at least 1, because PositionAt divides by it
// and a window of 16 pixels or less would otherwise give zero or a negative length.
int ChannelLength(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(Vertical(hwnd) ? client.bottom : client.right) - 2 * kChannelInset);
}

// Client coordinate of the thumb's centre along the channel, the reverse of PositionAt. The span
// is at least 1, so an empty or reversed range divides by 1 and puts the thumb at the channel's
// start.
int ThumbAt(HWND hwnd, const TrackState& state)
{
    const int span = std::max(state.max - state.min, 1);
    // Adding half the span rounds to the nearest pixel, and the product is 64-bit so that a large
    // range does not overflow it. For 0..100 at position 50 in a client 216 wide, the channel is
    // 200 and the result is 8 + (10000 + 50) / 100 = 108.
    return kChannelInset + static_cast<int>((static_cast<long long>(state.position - state.min) * ChannelLength(hwnd) + span / 2) / span);
}

// Position for a mouse point. The coordinates are signed: during a drag the capture delivers
// points outside the window, and those are held to the ends of the channel.
int PositionAt(HWND hwnd, const TrackState& state, LPARAM lParam)
{
    const int along = (Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - kChannelInset;
    const int length = ChannelLength(hwnd);
    const long long span = state.max - state.min;
    // Rounds to the nearest position by adding half the length. With range 0..100 and a 200 pixel
    // channel, x = 108 gives along = 100 and (10000 + 100) / 200 = 50. A reversed range makes the
    // span negative, and InRange then brings the result back to the minimum.
    const int position = state.min + static_cast<int>((std::clamp(along, 0, length) * span + length / 2) / length);
    return InRange(state, position);
}

// Sends the notice synchronously, so callers store the new position first: a parent that asks
// TBM_GETPOS while handling it gets the new place. The parent may also destroy the slider in that
// time, so callers check IsWindow before they use the state again.
void Scroll(HWND hwnd, const TrackState& state, UINT code)
{
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return;
    // Only the two thumb codes carry the position, in the high word, which holds 16 bits. For the
    // other codes it is 0 and the parent has to ask with TBM_GETPOS.
    const WPARAM position = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? static_cast<WPARAM>(state.position) : 0;
    SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd));
}

// A user's move: the new place, then the notice and the end of the move.
void UserMove(HWND hwnd, TrackState& state, int to, UINT code)
{
    // The target may lie outside the range, as callers just add or subtract a step. At 95 of
    // 0..100 a page of 20 asks for 115 and lands on 100. The notices go out even when the thumb
    // could not move.
    state.position = InRange(state, to);
    InvalidateRect(hwnd, nullptr, TRUE);
    Scroll(hwnd, state, code);
    // The first notice may have led the parent to destroy the window, and the state must not be
    // read after that.
    if (IsWindow(hwnd))
        Scroll(hwnd, state, TB_ENDTRACK);
}

// The window's own messages and the user's: a drag of the thumb, a click
// beside it, the keys.
std::optional<LRESULT> TrackWindowMessage(HWND hwnd, TrackState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The font messages are offered to FontMessage first; an empty answer means the message is
    // still open and goes on to the switch.
    if (const std::optional<LRESULT> answer = FontMessage(hwnd, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the slider instead of using them to
        // move between controls.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        // The window losing the focus may tell the parent, which may destroy
        // the slider.
        FocusOnClick(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        const int along = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        const int thumb = ThumbAt(hwnd, state);
        // The thumb is hit within 5 pixels of its centre on either side: with the centre at 108,
        // from 103 to 113 inclusive. The drag needs the capture so that moves and the release
        // still arrive when the mouse leaves the window.
        if (std::abs(along - thumb) <= kThumbHalf) {
            state.tracking = true;
            SetCapture(hwnd);
        } else {
            // A click beside the thumb moves it a page towards the click.
            const bool before = along < thumb;
            // UserMove may end with the window destroyed, so nothing after this call touches the
            // state.
            UserMove(hwnd, state, state.position + (before ? -state.page : state.page), before ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The button flag is tested as well as tracking, so a move that arrives with the button up
        // does not drag the thumb.
        if (state.tracking && (wParam & MK_LBUTTON) != 0) {
            const int to = PositionAt(hwnd, state, lParam);
            // Several pixels can map to one position, and the parent hears only of a real change.
            // No TB_ENDTRACK is sent here, since the drag goes on until the button is released.
            if (to != state.position) {
                state.position = to;
                InvalidateRect(hwnd, nullptr, TRUE);
                Scroll(hwnd, state, TB_THUMBTRACK);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.tracking) {
            // The drag is over before the parent is told, so a handler that runs its own message
            // loop does not find the slider still tracking.
            state.tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            // The release point is measured anew, as it may differ from the last move.
            // TB_THUMBPOSITION is sent even if the position is the same, which gives the parent a
            // final value for each drag.
            state.position = PositionAt(hwnd, state, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            Scroll(hwnd, state, TB_THUMBPOSITION);
            if (IsWindow(hwnd))
                Scroll(hwnd, state, TB_ENDTRACK);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        // Left and up both lead towards the minimum, right and down towards the maximum, whichever
        // way the slider lies.
        case VK_UP: UserMove(hwnd, state, state.position - state.line, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: UserMove(hwnd, state, state.position + state.line, TB_LINEDOWN); break;
        case VK_PRIOR: UserMove(hwnd, state, state.position - state.page, TB_PAGEUP); break;
        case VK_NEXT: UserMove(hwnd, state, state.position + state.page, TB_PAGEDOWN); break;
        case VK_HOME: UserMove(hwnd, state, state.min, TB_TOP); break;
        // With a maximum below the minimum, InRange turns this target into the minimum, so End and
        // Home lead to the same place.
        case VK_END: UserMove(hwnd, state, state.max, TB_BOTTOM); break;
        default: break;
        }
        return 0;
    default:
        return std::nullopt;
    }
}

// The program's messages: range, position, steps, tics and the parts'
// places. None of them tells the parent.
std::optional<LRESULT> TrackBarMessage(HWND hwnd, TrackState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TBM_GETPOS:
        return state.position;
    case TBM_GETRANGEMIN:
        return state.min;
    case TBM_GETRANGEMAX:
        return state.max;
    case TBM_SETPOS:
        state.position = InRange(state, static_cast<int>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGE:
        // Both ends travel as 16-bit halves of lParam, and the cast to short keeps their sign: a
        // low word of 0xFFF6 is -10, not 65526. Ends outside -32768..32767 need TBM_SETRANGEMIN
        // and TBM_SETRANGEMAX, which take the full int.
        state.min = static_cast<short>(LOWORD(lParam));
        state.max = static_cast<short>(HIWORD(lParam));
        // The old position may lie outside the new range. It is clamped whatever wParam says;
        // wParam only decides whether the window is redrawn now.
        state.position = InRange(state, state.position);
        if (wParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
        state.min = static_cast<int>(lParam);
        state.position = InRange(state, state.position);
        if (wParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMAX:
        state.max = static_cast<int>(lParam);
        state.position = InRange(state, state.position);
        if (wParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETPAGESIZE: {
        const int old = state.page;
        // The program gets the former step back, so it can restore it later. The new one is stored
        // as given, without a range check.
        state.page = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETPAGESIZE:
        return state.page;
    case TBM_SETLINESIZE: {
        const int old = state.line;
        state.line = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETLINESIZE:
        return state.line;
    case TBM_SETTICFREQ:
        state.ticFrequency = static_cast<int>(wParam);
        return 0;
    case TBM_SETTIC:
    case TBM_CLEARTICS:
        return TRUE;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        // Goes through the same ThumbAt as the click test. For a horizontal slider with its centre
        // at 108 the thumb rectangle runs from 103 to 113; in a client 216 wide the channel runs
        // from 8 to 208. Both fill the window across the channel.
        const int at = ThumbAt(hwnd, state);
        if (message == TBM_GETCHANNELRECT)
            *rect = Vertical(hwnd) ? RECT{0, kChannelInset, client.right, client.bottom - kChannelInset}
                                   : RECT{kChannelInset, 0, client.right - kChannelInset, client.bottom};
        else
            *rect = Vertical(hwnd) ? RECT{0, at - kThumbHalf, client.right, at + kThumbHalf}
                                   : RECT{at - kThumbHalf, 0, at + kThumbHalf, client.bottom};
        return 0;
    }
    default:
        return std::nullopt;
    }
}

LRESULT TrackProc(HWND hwnd, TrackState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The two handlers return nullopt for a message that is not theirs, so a new message needs a
    // case in just one of them.
    return AnswerInGroups({&TrackWindowMessage, &TrackBarMessage}, hwnd, state, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Tool tips: tools and their texts, the active flag and the messages
// relayed to it.

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::wstring text;
    // Set when the program gave LPSTR_TEXTCALLBACKW in place of a string; text is then empty.
    bool callback = false;
    LPARAM data = 0;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int relayed = 0;
    MSG lastRelayed{};
    // -1 until the program sets a width, and so also the answer to the first TTM_SETMAXTIPWIDTH.
    int maxWidth = -1;
    COLORREF background = 0xE1FFFFu;
    COLORREF textColor = 0;
    HFONT font = nullptr;
};

// Returns a pointer into the vector, which holds only until a tool is added or deleted, so it must
// not be kept beyond the message. Null means no such tool.
Tool* FindTool(TipState& state, HWND hwnd, UINT_PTR id)
{
    for (Tool& tool : state.tools) {
        if (tool.hwnd == hwnd && tool.id == id)
            return &tool;
    }
    return nullptr;
}

void SetToolText(Tool& tool, LPCWSTR text)
{
    // LPSTR_TEXTCALLBACKW is a marker value and not an address, so it is compared and never read
    // through. The same goes for a resource number packed into the pointer, such as
    // MAKEINTRESOURCEW(5): like null, it leaves the text empty.
    tool.callback = text == LPSTR_TEXTCALLBACKW;
    tool.text = text != nullptr && !tool.callback && !IS_INTRESOURCE(text) ? std::wstring(text) : std::wstring();
}

// Texts come back cut to the buffer the caller gives: for TTM_GETTEXTW its
// size in wParam, elsewhere the classic 80 characters.
constexpr size_t kToolTextBuffer = 80;

// The caller's lpszText must point to at least capacity characters, or be null when only the other
// fields are wanted. The pointer itself is never replaced.
void FillToolInfo(const Tool& tool, TOOLINFOW& info, size_t capacity = kToolTextBuffer)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.lParam = tool.data;
    if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKW && capacity > 0) {
        // One place is kept for the terminator. A text of 100 characters and a capacity of 80
        // gives 79 characters and a zero at index 79. The capacity test above keeps the
        // subtraction from wrapping round at 0.
        const size_t count = std::min(tool.text.size(), capacity - 1);
        std::copy(tool.text.c_str(), tool.text.c_str() + count, info.lpszText);
        info.lpszText[count] = L'\0';
    }
}

// The tools: each known by its window and id, with its rectangle, text
// and data.
std::optional<LRESULT> TipToolMessage(HWND /*hwnd*/, TipState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a cast so far: messages that are not about tools can pass through here with something
    // else in lParam, so info may be read only in the cases that take a TOOLINFOW.
    auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
    switch (message) {
    case TTM_ADDTOOLW: {
        if (info == nullptr)
            return FALSE;
        Tool* tool = FindTool(state, info->hwnd, info->uId);
        // Adding a window and id that are already known overwrites that tool instead of making a
        // second one, which keeps the pair unique for FindTool.
        if (tool == nullptr) {
            state.tools.emplace_back();
            tool = &state.tools.back();
        }
        tool->flags = info->uFlags;
        tool->hwnd = info->hwnd;
        tool->id = info->uId;
        tool->rect = info->rect;
        tool->data = info->lParam;
        SetToolText(*tool, info->lpszText);
        return TRUE;
    }
    case TTM_DELTOOLW:
        if (info != nullptr) {
            // Deleting closes the gap, so the tools behind it move down one index for
            // TTM_ENUMTOOLSW.
            state.tools.erase(std::remove_if(state.tools.begin(), state.tools.end(),
                                             [&](const Tool& tool) { return tool.hwnd == info->hwnd && tool.id == info->uId; }),
                              state.tools.end());
        }
        return 0;
    case TTM_UPDATETIPTEXTW:
        if (Tool* tool = info != nullptr ? FindTool(state, info->hwnd, info->uId) : nullptr)
            SetToolText(*tool, info->lpszText);
        return 0;
    case TTM_NEWTOOLRECTW:
        if (Tool* tool = info != nullptr ? FindTool(state, info->hwnd, info->uId) : nullptr)
            tool->rect = info->rect;
        return 0;
    case TTM_GETTEXTW:
    case TTM_GETTOOLINFOW:
        if (Tool* tool = info != nullptr ? FindTool(state, info->hwnd, info->uId) : nullptr) {
            // Only TTM_GETTEXTW reads a size from wParam; a size of 0 falls back to 80 characters.
            FillToolInfo(*tool, *info, message == TTM_GETTEXTW && wParam != 0 ? wParam : kToolTextBuffer);
            return TRUE;
        }
        // For an unknown tool the caller's buffer becomes an empty string, so a caller that
        // ignores FALSE does not read stale text.
        if (info != nullptr && info->lpszText != nullptr && info->lpszText != LPSTR_TEXTCALLBACKW)
            info->lpszText[0] = L'\0';
        return FALSE;
    case TTM_SETTOOLINFOW:
        // Changes a known tool only, unlike TTM_ADDTOOLW. The window and id were the search key
        // and already match, so they are not copied.
        if (Tool* tool = info != nullptr ? FindTool(state, info->hwnd, info->uId) : nullptr) {
            tool->flags = info->uFlags;
            tool->rect = info->rect;
            tool->data = info->lParam;
            SetToolText(*tool, info->lpszText);
        }
        return 0;
    case TTM_ENUMTOOLSW:
        // wParam is an index in the order of adding. It is unsigned, so this one comparison also
        // catches a negative number.
        if (info == nullptr || wParam >= state.tools.size())
            return FALSE;
        FillToolInfo(state.tools[wParam], *info);
        return TRUE;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state.tools.size());
    default:
        return std::nullopt;
    }
}

// The window's own messages, the active flag, the relayed messages and the
// tip's look; the tip never takes a click (HTTRANSPARENT).
std::optional<LRESULT> TipWindowMessage(HWND hwnd, TipState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = FontMessage(hwnd, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case TTM_ACTIVATE:
        state.active = wParam != 0;
        return 0;
    case TTM_GETACTIVE:
        return state.active ? TRUE : FALSE;
    case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) {
            ++state.relayed;
            // The message is copied, as the caller's MSG need not outlive the call. A null pointer
            // is neither stored nor counted.
            state.lastRelayed = *msg;
        }
        return 0;
    case TTM_GETRELAYCOUNT:
        return state.relayed;
    case TTM_SETMAXTIPWIDTH: {
        const int old = state.maxWidth;
        state.maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_SETTIPBKCOLOR:
        state.background = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state.textColor = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETDELAYTIME:
    case TTM_POP:
    case TTM_UPDATE:
    case TTM_TRACKACTIVATE:
    case TTM_TRACKPOSITION:
        return 0;
    default:
        return std::nullopt;
    }
}

LRESULT TipProc(HWND hwnd, TipState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerInGroups({&TipToolMessage, &TipWindowMessage}, hwnd, state, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Web browser: the addresses it was sent to and how often it reloaded.

struct BrowserState {
    std::vector<std::wstring> navigations;
    int refreshes = 0;
};

LRESULT BrowserProc(HWND hwnd, BrowserState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WBM_NAVIGATE:
        // A null address is recorded as an empty one, so each WBM_NAVIGATE adds exactly one entry
        // and the count stays in step with the calls.
        state.navigations.emplace_back(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WBM_REFRESH:
        ++state.refreshes;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WBM_GETNAVIGATECOUNT:
        return static_cast<LRESULT>(state.navigations.size());
    case WBM_GETREFRESHCOUNT:
        return state.refreshes;
    case WBM_GETNAVIGATION: {
        // A negative index asks for the latest address: with three entries, -1 becomes 2. With
        // none it becomes 0 - 1 = -1, which the test below rejects.
        const auto index = static_cast<intptr_t>(wParam) < 0 ? static_cast<intptr_t>(state.navigations.size()) - 1
                                                             : static_cast<intptr_t>(wParam);
        if (index < 0 || index >= static_cast<intptr_t>(state.navigations.size()))
            return -1;
        const std::wstring& address = state.navigations[static_cast<size_t>(index)];
        // Copies the terminator too, so the buffer needs one character more than the length
        // returned. A caller can pass 0 in lParam to learn the length, then call again with a
        // buffer. An empty address returns 0, a bad index -1.
        if (lParam != 0)
            std::copy(address.c_str(), address.c_str() + address.size() + 1, reinterpret_cast<wchar_t*>(lParam));
        return static_cast<LRESULT>(address.size());
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// The state type in each registration has to be the one its procedure takes by reference.
void RegisterTrackbar() { RegisterControlClass(TRACKBAR_CLASSW, &StatefulProc<TrackState, &TrackProc>); }
void RegisterToolTips() { RegisterControlClass(TOOLTIPS_CLASSW, &StatefulProc<TipState, &TipProc>); }
void RegisterWebBrowser() { RegisterControlClass(WC_WEBBROWSERW, &StatefulProc<BrowserState, &BrowserProc>); }

}  // namespace mfc::controls
