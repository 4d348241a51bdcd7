/*
 * Ties menu handles to CMenu objects through two process-wide maps under one mutex: one for
 * objects bound by Attach, one for objects FromHandle makes on demand. Creating and loading a menu
 * end in Attach, and destroying one begins with Detach, so m_hMenu and the maps change together.
 * The item calls pass m_hMenu on to the Win32 function of the same name.
 */
#include "mfc/menu.h"
#include "safe_handles.h"

#include "mfc/resources.h"
#include "mfc/wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

struct Menus {
    std::mutex mutex;
    // Not owned: Attach stores its own object here, and Detach takes it out again.
    std::map<HMENU, CMenu*> permanent;
    // Owned here. An entry lives until Attach takes its handle over or a later FromHandle finds
    // that the handle is no longer a menu.
    std::map<HMENU, std::unique_ptr<CMenu>> temporary;
};

Menus& TheMenus()
{
    // Never deleted, so a CMenu of static lifetime can still reach the maps from its destructor at
    // exit.
    static Menus* menus = new Menus();
    return *menus;
}

}  // namespace

CMenu::CMenu() = default;

// The object owns its menu: whoever wants the menu to outlive it must call Detach first.
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* self = this;
    return self == nullptr ? nullptr : m_hMenu;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr || !::IsMenu(hMenu))
        return nullptr;
    // Declared outside the locked block, so the dropped wrappers are destroyed with the mutex
    // free.
    std::vector<std::unique_ptr<CMenu>> dead;
    CMenu* result = nullptr;
    {
        Menus& menus = TheMenus();
        std::lock_guard<std::mutex> lock(menus.mutex);
        auto it = menus.permanent.find(hMenu);
        if (it != menus.permanent.end())
            return it->second;
        // Sweeping here, on each lookup without a bound object, keeps the map from filling with
        // handles of destroyed menus.
        for (auto t = menus.temporary.begin(); t != menus.temporary.end();) {
            if (!::IsMenu(t->first)) {
                // Without this the wrapper's destructor would call DestroyMenu on a handle value
                // that is no longer its own.
                t->second->m_hMenu = nullptr;
                dead.push_back(std::move(t->second));
                t = menus.temporary.erase(t);
            } else {
                ++t;
            }
        }
        // operator[] adds an empty slot for a new handle; a filled one gives repeated calls the
        // same object.
        std::unique_ptr<CMenu>& slot = menus.temporary[hMenu];
        if (slot == nullptr) {
            slot = std::make_unique<CMenu>();
            // Set directly, because Attach would lock the mutex already held here and enter the
            // wrapper as a bound object.
            slot->m_hMenu = hMenu;
        }
        result = slot.get();
    }
    return result;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refusing null turns a failed CreateMenu or LoadMenuW into FALSE for the callers below.
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    std::unique_ptr<CMenu> stale;
    {
        Menus& menus = TheMenus();
        std::lock_guard<std::mutex> lock(menus.mutex);
        menus.permanent[hMenu] = this;
        auto it = menus.temporary.find(hMenu);
        if (it != menus.temporary.end()) {
            // The temporary object gives way to the bound one, so pointers FromHandle returned for
            // this handle earlier end here.
            stale = std::move(it->second);
            menus.temporary.erase(it);
        }
    }
    // Cleared first, or the temporary's destructor would destroy the menu that was just attached.
    if (stale != nullptr)
        stale->m_hMenu = nullptr;
    return TRUE;
}

// Gives the handle up without destroying the menu; the caller owns it from here on.
HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu != nullptr) {
        Menus& menus = TheMenus();
        std::lock_guard<std::mutex> lock(menus.mutex);
        auto it = menus.permanent.find(menu);
        // Another object may have attached the same handle since, and its entry must stay.
        if (it != menus.permanent.end() && it->second == this)
            menus.permanent.erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }

BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    return Attach(::LoadMenuW(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach runs before the call, so the maps hold no entry for the dead handle and a second
    // DestroyMenu returns FALSE.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

int CMenu::GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Without a buffer the call returns the length, not counting the terminator, hence the extra
    // character in the second call.
    const int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (length <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBufferSetLength(length), length + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// An item without a submenu yields a null handle, for which FromHandle returns null.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, mfc::HwndOf(pWnd), lpRect);
}
