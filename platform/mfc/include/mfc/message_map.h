// Message maps with MFC's rules and handler signatures:
//
//   class CMyDlg : public CDialog {
//       ...
//       afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_CREATE()
//       ON_BN_CLICKED(IDC_LOGIN, &CMyDlg::OnBnClickedLogin)
//   END_MESSAGE_MAP()
//
// A window's own map is searched first, then its base class's, and so on;
// the first matching entry wins; a message no map handles goes to the
// window's default processing. Each entry holds a small function made for
// its handler, so a handler of the wrong shape does not compile.
#pragma once

#include "mfc/commctrl.h"
#include "mfc/geometry.h"
#include "win32/messages.h"
#include "win32/window.h"

#include <type_traits>

// Turns handler member functions into static tables that map a message to a call. The macros
// between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP write one row per handler, with the message, code,
// id range and a pointer to a template function built for that handler. To dispatch,
// AfxFindMessageEntry looks for a row in one class's table, and pfnGetBaseMap leads to the next
// table up. The row's function then unpacks the raw values in an AFX_MSG_CALL, calls the handler
// on the target and leaves any result in the same structure.
class CCmdTarget;
class CWnd;

#define afx_msg

// Where notifications reflected back to their control are numbered.
#define WM_REFLECT_BASE 0xBC00
// BN_CLICKED is 0 as well, so ON_COMMAND and ON_BN_CLICKED rows with the same id match the same
// messages, and the one listed first is used.
#define CN_COMMAND 0

// What a handler's small function gets: the message and its values, the
// command or notification it stands for, and where its result goes.
struct AFX_MSG_CALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    UINT nCode;
    NMHDR* pNotify;
    // Notification handlers write their answer through this pointer, not into result.
    LRESULT* pNotifyResult;
    // Left untouched by the functions whose handlers return nothing, apart from Void, which sets
    // 0. The caller therefore has to give it a value before the call.
    LRESULT result;
};

// TRUE means handled. The functions below return it whatever their handler did, so a handler
// cannot decline a message through its return value.
typedef BOOL (*AFX_MSG_THUNK)(CCmdTarget* target, AFX_MSG_CALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message, WM_COMMAND, WM_NOTIFY or a reflected one
    // Notification codes are often negative and are cut to 16 bits by the macros: -2 is stored as
    // 65534. A code being looked up has to be cut the same way to match.
    UINT nCode;     // control notification code (its low word for WM_NOTIFY)
    UINT nID;       // first control id
    // Part of the range. Macros for a single control store the same id in both fields; plain
    // window messages store 0.
    UINT nLastID;   // last control id
    AFX_MSG_THUNK pfn;
};

struct AFX_MSGMAP {
    // A function instead of a pointer to the map, because each map is a static inside its class's
    // GetThisMessageMap and can be reached only by calling it.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The notification a WM_NOTIFY handler receives through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

namespace mfc::msg {

// Has no general definition, so anything but a pointer to a member function fails to compile.
template <typename T>
struct MemberOf;
template <typename R, typename C, typename... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};

// The cast is not checked at run time. It holds because the search starts from the object's own
// virtual GetMessageMap and climbs to base classes, so the class named in a row is the target's
// class or one of its bases.
template <auto Pmf>
auto* Target(CCmdTarget* target)
{
    return static_cast<typename MemberOf<decltype(Pmf)>::Class*>(target);
}

CWnd* WndFromHandle(HWND hwnd);
// Coordinates are signed, since a point can lie left of or above the origin: a low word of 0xFFF6
// is x = -10, where LOWORD alone would give 65526.
inline CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// One small function per handler shape.
template <auto Pmf>
BOOL Create(CCmdTarget* t, AFX_MSG_CALL& c)
{
    c.result = (Target<Pmf>(t)->*Pmf)(reinterpret_cast<LPCREATESTRUCTW>(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL Void(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)();
    c.result = 0;
    return TRUE;
}
// The low word is the width and the high word the height: lParam 0x00C80140 calls the handler with
// 320 and 200.
template <auto Pmf>
BOOL Size(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)));
    return TRUE;
}
template <auto Pmf>
BOOL ShowWindow(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL Timer(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<UINT_PTR>(c.wParam));
    return TRUE;
}
// The low word is the hit-test code and the high word the mouse message. A nonzero result says the
// cursor is already set.
template <auto Pmf>
BOOL SetCursor(CCmdTarget* t, AFX_MSG_CALL& c)
{
    c.result = (Target<Pmf>(t)->*Pmf)(WndFromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL NcHitTest(CCmdTarget* t, AFX_MSG_CALL& c)
{
    c.result = (Target<Pmf>(t)->*Pmf)(PointOf(c.lParam));
    return TRUE;
}
// Passes the sender's own structure, so a WM_WINDOWPOSCHANGING handler can change the coming
// position or size by writing to it.
template <auto Pmf>
BOOL WindowPos(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL HotKey(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}
// wParam carries two values: the activation state in the low word and the minimized flag in the
// high word. The window passed is the other one involved, not the target.
template <auto Pmf>
BOOL Activate(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(LOWORD(c.wParam), WndFromHandle(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam) != 0);
    return TRUE;
}
template <auto Pmf>
BOOL Mouse(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), PointOf(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL Focus(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(WndFromHandle(reinterpret_cast<HWND>(c.wParam)));
    return TRUE;
}
// lParam 0x001E0001 gives a repeat count of 1 and flags of 0x1E; the flags word holds the scan
// code and key state bits.
template <auto Pmf>
BOOL Key(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}
template <auto Pmf>
BOOL Message(CCmdTarget* t, AFX_MSG_CALL& c)
{
    c.result = (Target<Pmf>(t)->*Pmf)(c.wParam, c.lParam);
    return TRUE;
}
// Passes the id on so that one handler can tell which command of its range was chosen.
template <auto Pmf>
BOOL CommandRange(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(c.nID);
    return TRUE;
}
template <auto Pmf>
BOOL Notify(CCmdTarget* t, AFX_MSG_CALL& c)
{
    (Target<Pmf>(t)->*Pmf)(c.pNotify, c.pNotifyResult);
    return TRUE;
}

}  // namespace mfc::msg

// Leaves the class in its protected section, so members declared after it are protected unless
// another access label follows. GetThisMessageMap is static so that a derived class's map can name
// it without an object.
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function and an array that END_MESSAGE_MAP closes, so only row macros may stand between
// them. The rows rely on the ThisClass typedef made here, and being inside a member function lets
// them name private handlers. baseClass has to be the next class with a map; naming one further up
// would skip the handlers in between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                        \
    {                                                                                      \
        typedef theClass ThisClass;                                                        \
        typedef baseClass TheBaseClass;                                                    \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The zero row marks the end of the array, which carries no count, and so has to stay last.
#define END_MESSAGE_MAP()                                                                   \
    {0, 0, 0, 0, nullptr}                                                                   \
    }                                                                                       \
    ;                                                                                       \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                     \
    }

// The cast requires the handler to have exactly this signature, picks the right one among
// overloads, and lets a handler inherited from a base class be used as a member of ThisClass. The
// handler's name is fixed by the ON_WM_ macro that uses this.
#define MFC_WM_ENTRY(message, shape, signature, member) \
    {message, 0, 0, 0, &mfc::msg::shape<static_cast<signature>(&ThisClass::member)>},

#define ON_WM_CREATE() MFC_WM_ENTRY(WM_CREATE, Create, int (ThisClass::*)(LPCREATESTRUCTW), OnCreate)
#define ON_WM_SIZE() MFC_WM_ENTRY(WM_SIZE, Size, void (ThisClass::*)(UINT, int, int), OnSize)
#define ON_WM_SHOWWINDOW() MFC_WM_ENTRY(WM_SHOWWINDOW, ShowWindow, void (ThisClass::*)(BOOL, UINT), OnShowWindow)
// A matched WM_CLOSE does not go on to default processing by itself, so an OnClose that neither
// calls its base class nor closes the window leaves it open.
#define ON_WM_CLOSE() MFC_WM_ENTRY(WM_CLOSE, Void, void (ThisClass::*)(), OnClose)
#define ON_WM_DESTROY() MFC_WM_ENTRY(WM_DESTROY, Void, void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() MFC_WM_ENTRY(WM_NCDESTROY, Void, void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_TIMER() MFC_WM_ENTRY(WM_TIMER, Timer, void (ThisClass::*)(UINT_PTR), OnTimer)
#define ON_WM_SETCURSOR() MFC_WM_ENTRY(WM_SETCURSOR, SetCursor, BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_NCHITTEST() MFC_WM_ENTRY(WM_NCHITTEST, NcHitTest, LRESULT (ThisClass::*)(CPoint), OnNcHitTest)
#define ON_WM_WINDOWPOSCHANGING() \
    MFC_WM_ENTRY(WM_WINDOWPOSCHANGING, WindowPos, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() \
    MFC_WM_ENTRY(WM_WINDOWPOSCHANGED, WindowPos, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_PAINT() MFC_WM_ENTRY(WM_PAINT, Void, void (ThisClass::*)(), OnPaint)
#define ON_WM_HOTKEY() MFC_WM_ENTRY(WM_HOTKEY, HotKey, void (ThisClass::*)(UINT, UINT, UINT), OnHotKey)
#define ON_WM_ACTIVATE() MFC_WM_ENTRY(WM_ACTIVATE, Activate, void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_LBUTTONDOWN() MFC_WM_ENTRY(WM_LBUTTONDOWN, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() MFC_WM_ENTRY(WM_LBUTTONUP, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() MFC_WM_ENTRY(WM_LBUTTONDBLCLK, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_SETFOCUS() MFC_WM_ENTRY(WM_SETFOCUS, Focus, void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() MFC_WM_ENTRY(WM_KILLFOCUS, Focus, void (ThisClass::*)(CWnd*), OnKillFocus)
#define ON_WM_CHAR() MFC_WM_ENTRY(WM_CHAR, Key, void (ThisClass::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_KEYDOWN() MFC_WM_ENTRY(WM_KEYDOWN, Key, void (ThisClass::*)(UINT, UINT, UINT), OnKeyDown)

// Takes the complete member pointer, such as &CMyDlg::OnDone, unlike the ON_WM_ macros. The
// handler gets both raw values and its return value becomes the message's result.
#define ON_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message), 0, 0, 0, &mfc::msg::Message<static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(memberFxn)>},

// Commands from menus, accelerators and controls (WM_COMMAND).
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), &mfc::msg::Void<static_cast<void (ThisClass::*)()>(memberFxn)>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                   \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),  \
     &mfc::msg::CommandRange<static_cast<void (ThisClass::*)(UINT)>(memberFxn)>},
// The code is cut to a WORD because WM_COMMAND carries it in the high word of wParam.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                              \
    {WM_COMMAND, static_cast<UINT>(static_cast<WORD>(wNotifyCode)), static_cast<UINT>(id), \
     static_cast<UINT>(id), &mfc::msg::Void<static_cast<void (ThisClass::*)()>(memberFxn)>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

// Notifications (WM_NOTIFY) from a child control, and those the control
// handles itself when its parent passes them back (reflection).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                              \
    {WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(wNotifyCode)), static_cast<UINT>(id), \
     static_cast<UINT>(id), &mfc::msg::Notify<static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(memberFxn)>},
// The added base keeps a control's own rows apart from those for notifications sent by its
// children: WM_NOTIFY is 0x004E, so a reflected one is 0xBC4E. The ids are 0 because the control
// is the sender itself and has no need to name one.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(static_cast<WORD>(wNotifyCode)), 0, 0,        \
     &mfc::msg::Notify<static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(memberFxn)>},

// Finds the first entry for a message (and, for commands and
// notifications, its code and control id) in one map's entries.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);
