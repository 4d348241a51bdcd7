// CCmdTarget and CWnd: binding, the library's window procedure, message
// routing through the maps, and the pre-translate walk.
#include "mfc/wnd.h"
#include "safe_handles.h"

#include "handle_map.h"
#include "mfc/dialog_manager.h"
#include "mfc/exception.h"
#include "mfc/gdi_objects.h"
#include "mfc/menu.h"
#include "win32/kernel.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CRect CWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The message a window procedure of this thread is handling, for Default
// and for reflecting notifications.
thread_local MSG t_current{};

// The object to bind the next window created on this thread to.
thread_local CWnd* t_wndInit = nullptr;
// Null while no creation is pending. Kept per thread because the hook watches a single thread.
thread_local HHOOK t_createHook = nullptr;

// Records the message for the time of its handling. Handlers can send further messages on the same
// thread, so the destructor puts the outer message back and Default in the outer handler still
// sees its own.
class CurrentMessage {
public:
    CurrentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) : m_saved(t_current)
    {
        t_current.hwnd = hwnd;
        t_current.message = message;
        t_current.wParam = wParam;
        t_current.lParam = lParam;
    }
    ~CurrentMessage() { t_current = m_saved; }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

private:
    MSG m_saved;
};

// Runs inside CreateWindowExW before the window's first message, so the object sees its window's
// messages from the start.
LRESULT CALLBACK CreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_wndInit != nullptr) {
        CWnd* wnd = t_wndInit;
        // Cleared before anything else runs, so a window created from PreSubclassWindow is not
        // bound to the same object. AfxUnhookWindowCreate also reads null as "bound".
        t_wndInit = nullptr;
        const auto hwnd = reinterpret_cast<HWND>(wParam);
        // Bound before the procedure is changed, because AfxWndProc finds the object through the
        // handle map.
        wnd->Attach(hwnd);
        wnd->PreSubclassWindow();
        const auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // A class whose procedure is the library's own has nothing below it;
        // one made with a procedure of its own (dialogs) keeps that.
        if (old != &AfxWndProc && wnd->m_pfnSuper == nullptr)
            wnd->m_pfnSuper = old;
    }
    return CallNextHookEx(t_createHook, code, wParam, lParam);
}

// MFC's pre-translate walk: from the message's window up to its top-level
// window, the first object that takes the message keeps it.
bool WalkPreTranslate(MSG& msg)
{
    for (HWND hwnd = msg.hwnd; hwnd != nullptr && IsWindow(hwnd);) {
        // Only bound objects are asked; no temporary ones are made for the windows on the way.
        if (CWnd* wnd = mfc::handles::Permanent(hwnd)) {
            if (wnd->PreTranslateMessage(&msg))
                return true;
        }
        // Stops at the first window that is not a child. GetParent would go on to a popup's owner,
        // which has no say here.
        if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) == 0)
            break;
        hwnd = GetParent(hwnd);
    }
    return false;
}

// Its one static instance adds the pre-translate walk and registers the library's two window
// classes during static initialization.
struct Installation {
    Installation()
    {
        win32::AddPreTranslateHook(WalkPreTranslate);
        for (LPCWSTR name : {AfxWndClassName(), AfxFrameWndClassName()}) {
            WNDCLASSW wc{};
            wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
            // A plain procedure: CreateHook puts AfxWndProc over it for windows with an object and
            // keeps this one as m_pfnSuper.
            wc.lpfnWndProc = DefWindowProcW;
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            // A class takes a system colour as its index plus one in place of a brush handle.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
    }
};

const Installation g_installation;

// The entry's function gets `call` by reference. OnWndMsg reads call.result afterwards and ignores
// the BOOL, while OnCmdMsg returns the BOOL.
BOOL CallThunk(CCmdTarget* target, const AFX_MSGMAP_ENTRY* entry, AFX_MSG_CALL& call)
{
    return entry->pfn(target, call);
}

}  // namespace

LPCWSTR AfxWndClassName() { return L"AfxWnd"; }
LPCWSTR AfxFrameWndClassName() { return L"AfxFrameWnd"; }

// Makes `pWnd` the object for the next window created on this thread. Call it right before
// CreateWindowExW, since any window made in between would be bound instead, and follow with
// AfxUnhookWindowCreate.
void AfxHookWindowCreate(CWnd* pWnd)
{
    if (t_createHook == nullptr)
        t_createHook = SetWindowsHookExW(WH_CBT, CreateHook, nullptr, GetCurrentThreadId());
    t_wndInit = pWnd;
}

// Removes the hook and tells whether the object was bound. FALSE means that it was still waiting,
// so no window reached it and the caller has to clean up.
BOOL AfxUnhookWindowCreate()
{
    if (t_createHook != nullptr) {
        UnhookWindowsHookEx(t_createHook);
        t_createHook = nullptr;
    }
    if (t_wndInit != nullptr) {
        t_wndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// The procedure of each window bound through creation or SubclassWindow: it looks the object up by
// handle and passes the message to its WindowProc. Windows without an object get the system's
// default handling.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = mfc::handles::Permanent(hWnd);
    if (wnd == nullptr || wnd->m_hWnd != hWnd)
        return DefWindowProcW(hWnd, nMsg, wParam, lParam);
    // Lives until the return, so Default and ReflectLastMsg can read the message while WindowProc
    // runs.
    const CurrentMessage current(hWnd, nMsg, wParam, lParam);
    LRESULT result = 0;
    // A CException from a handler ends here instead of unwinding through the window system that
    // called; the message is then answered with 0.
    try {
        result = wnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        e->Delete();
        result = 0;
    }
    // A handler of WM_NCDESTROY that did not reach CWnd::OnNcDestroy still
    // leaves no binding to a window that is gone (the object itself may be
    // gone too, so it is not touched).
    if (nMsg == WM_NCDESTROY && mfc::handles::Permanent(hWnd) != nullptr)
        mfc::handles::Unbind(hWnd);
    return result;
}

namespace mfc::msg {

CWnd* WndFromHandle(HWND hwnd) { return CWnd::FromHandle(hwnd); }

}  // namespace mfc::msg

// Searches one table up to the entry without a function. The first match wins, so the order of
// entries counts. The ID range includes both ends: an entry for 100 to 110 takes 105.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    for (; lpEntry != nullptr && lpEntry->pfn != nullptr; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// CCmdTarget

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    // Null as the base map ends the chain that OnCmdMsg and OnWndMsg walk.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Finds the handler of a command or notification by walking the maps from the object's own class
// to its bases. `nCode` carries the message in its high word and the notification code in its low
// word.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* /*pHandlerInfo*/)
{
    UINT message = HIWORD(static_cast<UINT>(nCode));
    const UINT code = LOWORD(static_cast<UINT>(nCode));
    // A bare code, as OnCommand passes it, has a high word of 0 and means WM_COMMAND. OnNotify
    // packs WM_NOTIFY there: code -2 arrives as 0x004EFFFE.
    if (message == 0)
        message = WM_COMMAND;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, code, nID);
        if (entry == nullptr)
            continue;
        AFX_MSG_CALL call{};
        call.message = message;
        call.nID = nID;
        call.nCode = code;
        LRESULT ignored = 0;
        if (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY) {
            // For these two messages `pExtra` must point to an AFX_NOTIFY.
            auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
            call.pNotify = notify != nullptr ? notify->pNMHDR : nullptr;
            // A handler always gets a place for its result, even when the caller wants none.
            call.pNotifyResult = notify != nullptr && notify->pResult != nullptr ? notify->pResult : &ignored;
        }
        // The first matching entry decides: its FALSE is returned without trying the base maps.
        return CallThunk(this, entry, call);
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// CWnd: binding

CWnd::CWnd() = default;

// The derived parts are gone by now, so messages sent during this destruction reach CWnd's own
// handlers alone. A derived class that must see them has to destroy the window in its own
// destructor.
CWnd::~CWnd()
{
    // An object that goes away with its window still there takes the window
    // with it, as MFC does.
    if (m_hWnd != nullptr && mfc::handles::Permanent(m_hWnd) == this)
        DestroyWindow();
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    typedef CWnd ThisClass;
    // WM_NCDESTROY is the sole entry, so the other default handlers run only when a derived
    // class's map or override leads to them.
    static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_NCDESTROY(){0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

HWND CWnd::GetSafeHwnd() const
{
    // MFC code asks NULL pointers for their handle; the library is built
    // to keep this test.
    const CWnd* self = this;
    return self == nullptr ? nullptr : m_hWnd;
}

// The result may be a temporary object that goes away with its window or when the window gets
// bound, so it should not be stored.
CWnd* CWnd::FromHandle(HWND hWnd) { return mfc::handles::Temporary(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return mfc::handles::Permanent(hWnd); }

// Binds without touching the window's procedure; messages reach the object only once
// SubclassWindow or the creation hook puts AfxWndProc in place.
BOOL CWnd::Attach(HWND hWndNew)
{
    // One window at a time: a second Attach needs a Detach before it.
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = hWndNew;
    mfc::handles::Bind(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    // An object that merely holds the handle must not remove the binding of another.
    if (hwnd != nullptr && mfc::handles::Permanent(hwnd) == this)
        mfc::handles::Unbind(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

// Takes over a window that already exists. The object is bound and told through PreSubclassWindow
// before AfxWndProc goes in, so it is ready for the first message.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    const auto old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Keeping AfxWndProc as the procedure below would make DefWindowProc lead back into itself
    // without end.
    if (old != &AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    const HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    // FALSE when the parent has no such control.
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // Restored before Detach, while the handle is still known. With no procedure stored AfxWndProc
    // stays, and it passes an unbound window's messages to DefWindowProcW.
    if (m_hWnd != nullptr && m_pfnSuper != nullptr)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

void CWnd::PreSubclassWindow() {}

// An override can change any field of `cs` before the window is made, or return FALSE to call the
// creation off.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxWndClassName();
    return TRUE;
}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* /*pContext*/)
{
    // WS_CHILD is added whatever the style says; CreateEx leaves it to the caller.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, nullptr);
}

// Turns the edges into a position and a size: {10, 20, 110, 70} becomes 100 by 50 at (10, 20). The
// child ID travels in the menu argument, as CreateWindowExW expects.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, mfc::HwndOf(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Does the work for the other creating calls: asks PreCreateWindow, binds through the hook and
// reports whether a window came out.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // Classes may delete themselves in PostNcDestroy, so no member is touched after it.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    // Takes its values from `cs`, not from the parameters, so that the changes made by
    // PreCreateWindow count.
    const HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                      cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // A window refused before its first message never reached the object,
    // which is cleaned up as after a destroyed window.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Judged by the local handle, as the object may have been deleted by now.
    return hwnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Handle and binding are read before the call, because the destruction can end in a
    // PostNcDestroy that deletes this object.
    const HWND hwnd = m_hWnd;
    const bool bound = mfc::handles::Permanent(hwnd) == this;
    const BOOL result = ::DestroyWindow(hwnd);
    // A bound object has let go in OnNcDestroy and may be deleted by now.
    if (!bound && result)
        m_hWnd = nullptr;
    return result;
}

// The last call an object gets for its window, with m_hWnd already null; a class that owns itself
// can delete itself here. CreateEx also calls it when no window came to be.
void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------------------
// CWnd: messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}

// Tries the message maps first; what they leave goes to the procedure below the object.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure the window had before the object took over, so a subclassed control keeps its
    // own behaviour.
    if (m_pfnSuper != nullptr)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived, with its original parameters. It makes sense only while
// AfxWndProc is handling a message on this thread.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

// An override returns TRUE to keep the message from being translated and dispatched.
BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

// Sends commands to OnCommand and notifications to OnNotify, and looks other messages up in the
// maps. TRUE means handled, with the answer in `pResult`; on FALSE WindowProc goes on to the
// default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        // A handled command answers 1, since command handlers return no result of their own here.
        result = 1;
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // OnNotify and the reflection read the header and its sender without a check, so both are
        // tested here.
        if (header == nullptr || header->hwndFrom == nullptr || !OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* entry = nullptr;
        // Walks from the object's class to its bases and stops at the first entry, so a derived
        // handler hides the one below it.
        for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr && entry == nullptr;
             map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr)
            entry = AfxFindMessageEntry(map->lpEntries, message, 0, 0);
        if (entry == nullptr)
            return FALSE;
        AFX_MSG_CALL call{};
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        CallThunk(this, entry, call);
        // An entry that was found counts as handled; to pass the message on, the handler itself
        // calls Default or its base.
        result = call.result;
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}

// The low word of `wParam` is the ID and the high word the notification code; `lParam` is the
// control, or null for menus and accelerators.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (control == nullptr) {
        // Menus send 0, accelerators 1: both are commands.
        if (code != 0 && code != 1)
            return FALSE;
        code = CN_COMMAND;
    } else if (ReflectLastMsg(control)) {
        // The control's own object took the command, so the parent's map is not asked.
        return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The sending control gets the first chance; the parent's map follows only if it declines.
    if (ReflectLastMsg(header->hwndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)),
                    &notify, nullptr);
}

// Offers the message this window is handling to the child's object. It reads that message from
// t_current, so it must be called during the handling; children without a bound object are passed
// over.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (child == nullptr)
        return FALSE;
    return child->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own maps for the messages its parent received. Their numbers are shifted
// by WM_REFLECT_BASE, which keeps them apart from the messages of the control's own children, and
// the ID is 0.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        const int code = HIWORD(wParam);
        // Naming CWnd skips any override of OnCmdMsg, so a reflected message is not routed on like
        // a command. The maps searched are still those of the object's real class.
        if (CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr)) {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
    } else if (message == WM_NOTIFY && lParam != 0) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{pResult, header};
        return CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY)),
                              &notify, nullptr);
    }
    // Anything else stays with the parent.
    return FALSE;
}

// ---------------------------------------------------------------------------
// CWnd: the runtime's calls as members

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous ID.
    return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, mfc::HwndOf(pWndNewParent))); }

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hwnd = m_hWnd;
    // Climbs only while the window is a child, so a popup is its own top-level window and its
    // owner is not followed.
    while (hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0)
        hwnd = ::GetParent(hwnd);
    return FromHandle(hwnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, mfc::HwndOf(pWnd)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

CWnd* CWnd::FindWindow(LPCWSTR lpszClassName, LPCWSTR lpszWindowName)
{
    return FromHandle(::FindWindowW(lpszClassName, lpszWindowName));
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Changes one style word and returns FALSE when nothing would change.
BOOL Modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags)
{
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, index));
    // Bits are removed before others are added, so a bit named in both ends up set: style 3 with 1
    // removed and 4 added gives 6.
    const DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
    // The window keeps its place and size; `flags` is for extras such as SWP_FRAMECHANGED, without
    // which a changed border is not recomputed.
    if (flags != 0)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return Modify(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return Modify(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length leaves out the terminator, for which the call below adds one.
    const int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, rString.GetBufferSetLength(length), length + 1);
    // Sets the length from the text actually copied, which may be shorter than the one reported.
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
// Returns nonzero if the window was disabled before, not whether the call worked.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Values from -2 (HWND_NOTOPMOST) to 1 (HWND_BOTTOM) are handed over as they stand and never
// dereferenced; any other pointer must lead to a real CWnd.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The z-order constants are passed as CWnd pointers holding them.
    const HWND after = pWndInsertAfter == nullptr ? nullptr
                       : reinterpret_cast<intptr_t>(pWndInsertAfter) <= 1 && reinterpret_cast<intptr_t>(pWndInsertAfter) >= -2
                           ? reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter))
                           : pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

// Each corner of the rectangle is laid out like a POINT and converted on its own.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, mfc::HwndOf(pwndTo), lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, mfc::HwndOf(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    const bool child = (GetStyle() & WS_CHILD) != 0;
    HWND center = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd
                  : child                    ? ::GetParent(m_hWnd)
                                             : ::GetWindow(m_hWnd, GW_OWNER);
    // A center that is hidden or minimized gives no useful place, so a top-level window goes to
    // the middle of the work area instead.
    if (center == ::GetDesktopWindow() || (center != nullptr && (!::IsWindowVisible(center) || ::IsIconic(center))))
        center = nullptr;
    CRect window;
    GetWindowRect(&window);
    CRect area;
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
        ::ScreenToClient(::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&window.left));
    } else if (center != nullptr) {
        ::GetWindowRect(center, &area);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    int x = (area.left + area.right) / 2 - window.Width() / 2;
    int y = (area.top + area.bottom) / 2 - window.Height() / 2;
    if (!child) {
        CRect screen;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
        // Keeps the window inside the work area. The left edge is applied last, so a window 1200
        // wide on a work area from 0 to 1000 lands at 0 rather than -200.
        x = std::max(static_cast<int>(screen.left), std::min(x, static_cast<int>(screen.right) - window.Width()));
        y = std::max(static_cast<int>(screen.top), std::min(y, static_cast<int>(screen.bottom) - window.Height()));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0); }

// Pair it with ReleaseDC, which frees both the system's context and the temporary CDC made for it.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC)
{
    if (pDC == nullptr)
        return 0;
    // Read first, because DeleteTemporary may delete the very object `pDC` points to.
    const HDC hdc = pDC->m_hDC;
    const int result = ::ReleaseDC(m_hWnd, hdc);
    CDC::DeleteTemporary(hdc);
    return result;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
    // Drops the CDC that BeginPaint returned, whose pointer must not be used after this.
    CDC::DeleteTemporary(lpPaint->hdc);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null font asks the window to go back to the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

// Gives the bare handle, without making a temporary object for the control.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd != nullptr)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}

void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, LPWSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // A control that does not exist yields an empty string and 0.
    rString.Empty();
    const HWND item = ::GetDlgItem(m_hWnd, nID);
    if (item != nullptr)
        FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }

// 0 can be a value or a failure; `lpTrans` tells which.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // The IDs must run without a break in meaning from first to last, as each one in between is
    // asked, both ends included.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    // 0 says that no button of the group is checked.
    return 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, mfc::HwndOf(pWndCtl), bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, mfc::HwndOf(pWndCtl), bPrevious));
}

// With `bRevert` set the system returns no handle, so the result is null.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    const BOOL old = m_bToolTipsEnabled;
    m_bToolTipsEnabled = bEnable;
    return old;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

// ---------------------------------------------------------------------------
// CWnd: default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The default handlers ignore their unpacked arguments and forward the message through Default. An
// override that changes its arguments before calling the base therefore does not change what the
// procedure below receives.
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }

// Ends the tie between object and window on the last message a window gets. An override must reach
// this, or m_hWnd stays set and PostNcDestroy is not called.
void CWnd::OnNcDestroy()
{
    const HWND hwnd = m_hWnd;
    // Remembered to see whether Default changes the procedure; if the control's own code has put
    // in another one, it is left alone.
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    Default();
    // Give the window its own procedure back for whatever it still gets.
    if (m_pfnSuper != nullptr && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == proc)
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Done before PostNcDestroy, so an object deleted there finds m_hWnd null and does not destroy
    // the window again.
    Detach();
    // Must stay last, since the object may no longer exist when it returns.
    PostNcDestroy();
}
