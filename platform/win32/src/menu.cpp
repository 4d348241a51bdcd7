// Menus and their items.
#include "menu_store.h"

#include "user_state.h"
#include "win32/text.h"

#include <algorithm>
#include <map>

namespace win32::user {
namespace {

// One entry of a menu. A separator is stored with id 0 and without text. A popup's submenu is
// named only by its handle, so that handle may point at a menu that has since been destroyed, and
// code that follows it must allow for a failed lookup.
struct Item {
    UINT flags = 0;     // MF_ bits kept: separator, popup, grey, disabled, checked, default
    UINT_PTR id = 0;    // command; for a popup its menu's handle
    std::wstring text;
};

struct Menu {
    std::vector<Item> items;
};

// The store behind the menu handles, keyed by handle number. The helpers that use it take no lock
// themselves, so the public calls hold LockState() around them. The map is never deleted and so
// stays valid while static objects are torn down. Its nodes do not move, which keeps a Menu* good
// until that menu is erased.
std::map<uint32_t, Menu>& Menus()
{
    static auto* menus = new std::map<uint32_t, Menu>();
    return *menus;
}

// MakeItem drops the other bits. MF_BYPOSITION, for one, tells how to find an item and is no state
// of it, so it must not turn up in GetMenuState.
const UINT kKeptFlags = MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT |
                        MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY;

// Sets the last error when the handle is null or unknown, so callers only have to return their own
// failure value.
Menu* FindMenu(HMENU menu)
{
    auto it = Menus().find(HandleNumber(menu));
    if (menu == nullptr || it == Menus().end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return &it->second;
}

HMENU PopupOf(const Item& item) { return (item.flags & MF_POPUP) != 0 ? reinterpret_cast<HMENU>(item.id) : nullptr; }

// The item a position or command names; its menu and index in it.
struct Place {
    // The menu that really holds the item, which after a search by command may be a submenu of the
    // one the caller passed. The item is looked up by index on every use, so an insertion or
    // removal before it makes the place name another item.
    Menu* menu = nullptr;
    size_t index = 0;
    Item* item() const { return &menu->items[index]; }
};

bool Locate(HMENU handle, UINT which, UINT flags, Place& place)
{
    Menu* menu = FindMenu(handle);
    if (menu == nullptr)
        return false;
    // A position counts in this menu alone. MF_BYCOMMAND is zero, so a call without MF_BYPOSITION
    // searches by command.
    if ((flags & MF_BYPOSITION) != 0) {
        if (which >= menu->items.size())
            return false;
        place = Place{menu, which};
        return true;
    }
    // The search goes depth first and the first match wins: a popup's whole submenu is searched
    // before the item after the popup. Separators are passed over, since their id 0 would
    // otherwise match command 0.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if ((item.flags & MF_SEPARATOR) == 0 && item.id == which) {
            place = Place{menu, i};
            return true;
        }
        if (HMENU popup = PopupOf(item); popup != nullptr && Locate(popup, which, flags, place))
            return true;
    }
    return false;
}

Item MakeItem(UINT flags, UINT_PTR id, LPCWSTR text)
{
    Item item;
    item.flags = flags & kKeptFlags;
    item.id = (flags & MF_SEPARATOR) != 0 ? 0 : id;
    // With MF_BITMAP or MF_OWNERDRAW the text argument is a bitmap handle or the caller's own
    // data, so reading it as a string would go wrong.
    if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr)
        item.text = text;
    return item;
}

void Destroy(HMENU handle)
{
    Menu* menu = FindMenu(handle);
    if (menu == nullptr)
        return;
    // Copied because the erase below frees the menu and its items. Erasing before the submenus are
    // visited also ends the recursion when a menu contains itself, as the second lookup then finds
    // nothing.
    const std::vector<Item> items = menu->items;
    Menus().erase(HandleNumber(handle));
    for (const Item& item : items) {
        if (HMENU popup = PopupOf(item))
            Destroy(popup);
    }
}

HMENU NewMenu()
{
    Lock lock = LockState();
    const uint32_t number = NewHandleNumber();
    Menus()[number] = Menu{};
    return HandleFromNumber<HMENU>(number);
}

// Lists each popup directly before its submenu's items, one level deeper, so the flat list still
// gives the tree. File with Open and Exit, followed by Help, yields levels 0, 1, 1, 0.
void Describe(HMENU handle, int level, std::vector<ShownMenuItem>& out)
{
    Menu* menu = FindMenu(handle);
    if (menu == nullptr)
        return;
    for (const Item& item : menu->items) {
        ShownMenuItem shown;
        shown.separator = (item.flags & MF_SEPARATOR) != 0;
        shown.popup = (item.flags & MF_POPUP) != 0;
        // A popup's id is a menu handle and not a command, so 0 is shown instead.
        shown.id = shown.popup ? 0 : static_cast<UINT>(item.id);
        shown.text = item.text;
        shown.grey = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        shown.checked = (item.flags & MF_CHECKED) != 0;
        shown.level = level;
        out.push_back(shown);
        if (HMENU popup = PopupOf(item))
            Describe(popup, level + 1, out);
    }
}

}  // namespace

bool IsChoosableCommand(HMENU menu, UINT command)
{
    Lock lock = LockState();
    Place place;
    // Command 0 means that nothing was chosen, so it is refused even if an item has that id.
    if (command == 0 || !Locate(menu, command, MF_BYCOMMAND, place))
        return false;
    // Locate can also match a popup, by its handle value, so the kind of item has to be tested as
    // well as its grey state.
    return (place.item()->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP)) == 0;
}

}  // namespace win32::user

using namespace win32::user;

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU hMenu)
{
    Lock lock = LockState();
    if (FindMenu(hMenu) == nullptr)
        return FALSE;
    win32::user::Destroy(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    Lock lock = LockState();
    return hMenu != nullptr && Menus().count(win32::HandleNumber(hMenu)) != 0 ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    Lock lock = LockState();
    Menu* menu = FindMenu(hMenu);
    if (menu == nullptr)
        return FALSE;
    menu->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    // The same test as in MakeItem: the argument is converted only when it really is a string, and
    // otherwise null is passed on.
    const bool text = lpNewItem != nullptr && (uFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0;
    const std::wstring wide = text ? win32::WideFromAnsi(lpNewItem) : std::wstring();
    return AppendMenuW(hMenu, uFlags, uIDNewItem, text ? wide.c_str() : nullptr);
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    Lock lock = LockState();
    Menu* menu = FindMenu(hMenu);
    if (menu == nullptr)
        return FALSE;
    Place place;
    // A position at or past the end appends. Locate would refuse it, so it is handled first: with
    // 3 items, position 0xFFFFFFFF becomes index 3.
    if ((uFlags & MF_BYPOSITION) != 0 && uPosition >= menu->items.size())
        place = Place{menu, menu->items.size()};
    else if (!Locate(hMenu, uPosition, uFlags, place))
        return FALSE;
    // Inserts into the menu where the item was found, which for a command may be a submenu of
    // hMenu.
    place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index),
                             MakeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMnu, uPosition, uFlags, place))
        return FALSE;
    // Read before the item is overwritten, as the item holds the only link to the old submenu
    // here. That submenu is destroyed unless the new item uses the same handle again.
    const HMENU oldPopup = PopupOf(*place.item());
    *place.item() = MakeItem(uFlags, uIDNewItem, lpNewItem);
    if (oldPopup != nullptr && oldPopup != PopupOf(*place.item()))
        win32::user::Destroy(oldPopup);
    return TRUE;
}

namespace {

BOOL Take(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroyPopup)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMenu, uPosition, uFlags, place))
        return FALSE;
    // Read before the erase, after which the same index names the next item or none.
    const HMENU popup = PopupOf(*place.item());
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
    if (destroyPopup && popup != nullptr)
        win32::user::Destroy(popup);
    return TRUE;
}

}  // namespace

// The submenu of a removed popup item lives on, and its handle can be used again or destroyed by
// the caller.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, false); }

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Take(hMenu, uPosition, uFlags, true); }

// uEnable carries both the way to find the item and its new state. The result is the earlier
// state, where 0 means enabled, so a missing item has to answer -1.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMenu, uIDEnableItem, uEnable, place))
        return -1;
    Item& item = *place.item();
    const UINT before = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(before);
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMenu, uIDCheckItem, uCheck, place))
        return static_cast<DWORD>(-1);
    Item& item = *place.item();
    const DWORD before = item.flags & MF_CHECKED;
    // Only the check bit changes. A grey, checked item (flags 9) that is unchecked keeps flags 1,
    // and the call returns 8.
    item.flags = (item.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return before;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMenu, uId, uFlags, place))
        return static_cast<UINT>(-1);
    const Item& item = *place.item();
    if (HMENU popup = PopupOf(item)) {
        const Menu* sub = FindMenu(popup);
        const UINT count = sub != nullptr ? static_cast<UINT>(sub->items.size()) : 0;
        // A popup answers with its submenu's item count above the low byte: a grey popup (0x11)
        // with 3 items gives 0x311. The mask keeps higher flag bits out of the count.
        return (count << 8) | (item.flags & 0xFF);
    }
    return item.flags;
}

int GetMenuItemCount(HMENU hMenu)
{
    Lock lock = LockState();
    const Menu* menu = FindMenu(hMenu);
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    Lock lock = LockState();
    Place place;
    // A popup has no command and answers -1, as a bad position does, while a separator answers its
    // stored 0.
    if (nPos < 0 || !Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION, place) || PopupOf(*place.item()) != nullptr)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(place.item()->id);
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    Lock lock = LockState();
    Place place;
    if (!Locate(hMenu, uIDItem, flags, place)) {
        if (lpString != nullptr && cchMax > 0)
            lpString[0] = L'\0';
        return 0;
    }
    const std::wstring& text = place.item()->text;
    // Without a buffer the call returns the full length, leaving out the terminator.
    if (lpString == nullptr || cchMax <= 0)
        return static_cast<int>(text.size());
    // One place is kept for the terminator: "Open" with cchMax 3 copies "Op" and returns 2.
    const size_t count = std::min<size_t>(text.size(), static_cast<size_t>(cchMax - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), lpString);
    lpString[count] = L'\0';
    return static_cast<int>(count);
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    Lock lock = LockState();
    Place place;
    if (nPos < 0 || !Locate(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION, place))
        return nullptr;
    return PopupOf(*place.item());
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    Lock lock = LockState();
    Menu* menu = FindMenu(hMenu);
    if (menu == nullptr)
        return FALSE;
    // Cleared first, so that at most one of this menu's own items is the default afterwards. Item
    // -1 asks for no default and stops after this step.
    for (Item& item : menu->items)
        item.flags &= ~MF_DEFAULT;
    if (uItem == static_cast<UINT>(-1))
        return TRUE;
    Place place;
    if (!Locate(hMenu, uItem, fByPos != 0 ? MF_BYPOSITION : MF_BYCOMMAND, place))
        return FALSE;
    place.item()->flags |= MF_DEFAULT;
    return TRUE;
}

namespace win32 {

std::vector<ShownMenuItem> DescribeMenu(HMENU menu)
{
    user::Lock lock = user::LockState();
    std::vector<ShownMenuItem> items;
    user::Describe(menu, 0, items);
    return items;
}

}  // namespace win32
