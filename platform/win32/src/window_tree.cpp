// Parents, owners, siblings and finding windows.
#include "thread_queue.h"
#include "user_state.h"
#include "win32/kernel.h"
#include "win32/message_queue.h"

#include <algorithm>
#include <cwchar>

using namespace win32::user;

namespace {

// A null class name matches any window; a string is compared without regard to case.
bool SameClassName(const Window& window, LPCWSTR className)
{
    if (className == nullptr)
        return true;
    // A class can also be given by its atom, carried in the pointer value itself. It has to be
    // compared as a number here, since reading it as a string would follow a pointer to no text.
    if (IS_INTRESOURCE(className))
        return window.windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
    return ::wcscasecmp(window.windowClass->name.c_str(), className) == 0;
}

// The handle usually comes from a copied list, so its window may be gone by now; that counts as no
// match. Unlike the class name, the title must be equal in case too, and a null title matches any
// text.
bool Matches(HWND hwnd, LPCWSTR className, LPCWSTR title)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr)
        return false;
    Lock lock = LockState();
    return SameClassName(*window, className) && (title == nullptr || window->text == title);
}

// Null and the desktop both stand for the top-level windows. The list is returned by value, so
// callers can walk it after the lock is released, but a handle in it may go stale meanwhile. An
// unknown handle gives an empty list.
std::vector<HWND> ChildrenOf(HWND hwnd)
{
    Lock lock = LockState();
    if (hwnd == nullptr || hwnd == Desktop())
        return TopLevelOrder();
    WindowPtr window = Find(hwnd);
    return window != nullptr ? window->children : std::vector<HWND>();
}

// Every descendant, depth first, each before its own children.
void Descendants(HWND hwnd, std::vector<HWND>& out)
{
    // Each level is copied when the walk reaches it, so the result is not a single snapshot of the
    // whole tree.
    for (HWND child : ChildrenOf(hwnd)) {
        out.push_back(child);
        Descendants(child, out);
    }
}

}  // namespace

HWND GetParent(HWND hWnd)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return nullptr;
    Lock lock = LockState();
    if (window->parent != nullptr)
        return window->parent;
    // A null parent marks a top-level window. Its owner is reported only if it has WS_POPUP; any
    // other owned window gets null.
    return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    WindowPtr window = FindOrFail(hWndChild);
    if (window == nullptr || (hWndNewParent != nullptr && FindOrFail(hWndNewParent) == nullptr))
        return nullptr;
    // A top-level window is stored with a null parent, so the desktop's handle must not end up in
    // the parent field.
    if (hWndNewParent == Desktop())
        hWndNewParent = nullptr;
    // The new parent may be neither the window itself nor one of its descendants. Such a loop
    // would keep the upward walk in IsChild from ending.
    if (hWndNewParent == hWndChild || (hWndNewParent != nullptr && IsChild(hWndChild, hWndNewParent))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND previous;
    {
        Lock lock = LockState();
        previous = window->parent != nullptr ? window->parent : Desktop();
        // The window must leave its old list before its parent changes, because SiblingsOf is
        // asked again afterwards for the new one. It joins that list at the front, ahead of its
        // new siblings.
        std::vector<HWND>& oldSiblings = SiblingsOf(*window);
        oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), hWndChild), oldSiblings.end());
        window->parent = hWndNewParent;
        // A window that becomes a child gives up its owner; one moved to the top level keeps the
        // field as it was.
        if (hWndNewParent != nullptr)
            window->owner = nullptr;
        SiblingsOf(*window).insert(SiblingsOf(*window).begin(), hWndChild);
    }
    // The lock's scope has ended here, so the notification does not run under this function's hold
    // on the state.
    NotifyChanged(hWndChild, win32::WindowChange::Parent);
    return previous;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return nullptr;
    Lock lock = LockState();
    if (uCmd == GW_OWNER)
        return window->owner;
    if (uCmd == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (uCmd == GW_ENABLEDPOPUP)
        return nullptr;
    const std::vector<HWND>& siblings = SiblingsOf(*window);
    // With siblings A, B, C and hWnd B, next gives C and previous gives A; next of C and previous
    // of A are null. A window absent from the list has no neighbours either, and the end test
    // comes first so that the iterator is never moved past the end.
    auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd)
{
    const std::vector<HWND> children = ChildrenOf(hWnd);
    return children.empty() ? nullptr : children.front();
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    WindowPtr window = Find(hwnd);
    if (window == nullptr || hwnd == Desktop())
        return nullptr;
    Lock lock = LockState();
    switch (gaFlags) {
    case GA_PARENT:
        return window->parent != nullptr ? window->parent : Desktop();
    case GA_ROOT:
        return RootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND root = RootOf(hwnd);
        // Climbs from the root to its owner, then to that owner's owner, until a window has none.
        // A dialog owned by a second dialog that the main window owns thus leads to the main
        // window.
        for (WindowPtr top = Find(root); top != nullptr && top->owner != nullptr; top = Find(top->owner))
            root = top->owner;
        return root;
    }
    default:
        return nullptr;
    }
}

// Climbs from hWnd through its parents, so indirect children count too. A window is not its own
// child, and a top-level window gives FALSE even when asked about the desktop, its stored parent
// being null.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    Lock lock = LockState();
    for (WindowPtr window = Find(hWnd); window != nullptr && window->parent != nullptr; window = Find(window->parent)) {
        if (window->parent == hWndParent)
            return TRUE;
    }
    return FALSE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    if (FindOrFail(hDlg) == nullptr)
        return nullptr;
    // Only direct children are searched, front to back, so the frontmost wins if two share an id.
    for (HWND child : ChildrenOf(hDlg)) {
        WindowPtr window = Find(child);
        Lock lock = LockState();
        if (window != nullptr && static_cast<int>(window->id) == nIDDlgItem)
            return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    Lock lock = LockState();
    // The id is reported for child windows only; a top-level window gives 0, as an unknown handle
    // does.
    return window->parent != nullptr ? static_cast<int>(window->id) : 0;
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SetWindowTextW(item, lpString) : FALSE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (item == nullptr) {
        // A missing item leaves the caller an empty string instead of whatever the buffer held,
        // provided there is room for the terminator.
        if (lpString != nullptr && cchMax > 0)
            lpString[0] = L'\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
{
    return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow)
{
    const std::vector<HWND> children = ChildrenOf(hWndParent);
    auto it = children.begin();
    // The search starts just behind the given child, so passing the previous result finds the next
    // match: with children A, B, C and A given, B is tested first. A handle that is not among the
    // children ends the search with null.
    if (hWndChildAfter != nullptr) {
        it = std::find(children.begin(), children.end(), hWndChildAfter);
        if (it == children.end())
            return nullptr;
        ++it;
    }
    for (; it != children.end(); ++it) {
        if (Matches(*it, lpszClass, lpszWindow))
            return *it;
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    // The callback runs on a copied list without the state lock taken here, so it may create or
    // destroy windows. Destroyed ones are skipped by the IsWindow test, and ones added later are
    // not visited.
    for (HWND hwnd : ChildrenOf(nullptr)) {
        if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> all;
    // The whole list is gathered before the first callback, so changes the callback makes to the
    // tree cannot disturb the walk.
    Descendants(hWndParent, all);
    for (HWND hwnd : all) {
        if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam))
            return FALSE;
    }
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    WindowPtr window = FindOrFail(hWnd);
    if (window == nullptr)
        return 0;
    // Any known window is reported as belonging to this process. For an unknown handle the
    // caller's variable is left untouched.
    if (lpdwProcessId != nullptr)
        *lpdwProcessId = GetCurrentProcessId();
    Lock lock = LockState();
    return window->queue != nullptr ? window->queue->ThreadId() : 0;
}
