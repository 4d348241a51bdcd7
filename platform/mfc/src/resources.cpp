// The modules' template tables, the current resource module, menus from
// templates and dialogs from templates.
#include "mfc/resources.h"

#include "mfc/dialog_manager.h"
#include "mfc/gdi.h"
#include "mfc/wnd.h"
#include "win32/menu.h"
#include "win32/system.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The tables are not owned: each must stay alive until it is unregistered, as lookups return
// pointers into it.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<HMODULE, const mfc::ResourceTable*>> tables;  // in registration order
};

Registry& TheRegistry()
{
    // Built on first use and never deleted, so static ResourceRegistration objects can register
    // before main and unregister at exit in any order.
    static Registry* registry = new Registry();
    return *registry;
}

// Null stands for the program's own module; see AfxGetResourceHandle.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

// Runs `find` on the module's tables in registration order and returns its first non-null answer.
// The mutex is held meanwhile, so `find` must not call back into the registry.
template <typename Find>
auto FindIn(HMODULE module, Find find) -> decltype(find(std::declval<const mfc::ResourceTable&>()))
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& [owner, table] : registry.tables) {
        if (owner == module) {
            if (auto found = find(*table))
                return found;
        }
    }
    return nullptr;
}

// Returns a copy so that the caller can loop over it and call Holds, which locks the same mutex.
// Tables registered for A, B, A give A, B.
std::vector<HMODULE> ModulesInOrder()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<HMODULE> modules;
    for (const auto& entry : registry.tables) {
        if (std::find(modules.begin(), modules.end(), entry.first) == modules.end())
            modules.push_back(entry.first);
    }
    return modules;
}

bool Holds(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // Templates are known by number, so a string name is never found.
    if (!IS_INTRESOURCE(name))
        return false;
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    if (type == RT_MENU)
        return mfc::FindMenuTemplate(module, id) != nullptr;
    // Any type other than RT_MENU is looked up as a dialog.
    return mfc::FindDialogTemplate(module, id) != nullptr;
}

// Items from `at` on at one level; returns the index after them.
size_t BuildMenu(HMENU menu, const mfc::MenuTemplate& menuTemplate, size_t at, int level)
{
    // The list is flat and nesting is given by `level`; the loop stops at the first shallower
    // item, which belongs to the caller. With levels 0 (a popup), 1, 1, 0 the inner call starts at
    // index 1 and returns 3, where the outer loop goes on.
    while (at < menuTemplate.itemCount && menuTemplate.items[at].level >= level) {
        const mfc::MenuItemTemplate& item = menuTemplate.items[at];
        if (item.level > level) {  // a level skipped: taken as the deeper items of nothing
            ++at;
            continue;
        }
        if ((item.flags & MF_POPUP) != 0) {
            const HMENU popup = CreatePopupMenu();
            at = BuildMenu(popup, menuTemplate, at + 1, level + 1);
            // With MF_POPUP the ID argument carries the submenu's handle.
            AppendMenuW(menu, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text);
        } else {
            AppendMenuW(menu, item.flags, item.id, item.text);
            ++at;
        }
    }
    return at;
}

// Uses a fixed base unit of 6 by 13 pixels whatever the dialog's font, the cell that
// CharacterWidth and LineHeight give an 11-pixel font. MulDiv rounds to nearest: 50 by 14 units
// become 75 by 23 pixels.
POINT DluToPixels(short x, short y) { return POINT{MulDiv(x, 6, 4), MulDiv(y, 13, 8)}; }

}  // namespace

namespace mfc {

void RegisterResources(HMODULE module, const ResourceTable* table)
{
    if (table == nullptr)
        return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.tables.emplace_back(module, table);
}

void UnregisterResources(HMODULE module, const ResourceTable* table)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& tables = registry.tables;
    // Removes every entry equal to the pair, so a table registered twice goes with one call.
    tables.erase(std::remove(tables.begin(), tables.end(), std::make_pair(module, table)), tables.end());
}

const DialogTemplate* FindDialogTemplate(HMODULE module, int id)
{
    return FindIn(module, [id](const ResourceTable& table) -> const DialogTemplate* {
        for (size_t i = 0; i < table.dialogCount; ++i) {
            if (table.dialogs[i].id == id)
                return &table.dialogs[i];
        }
        return nullptr;
    });
}

const MenuTemplate* FindMenuTemplate(HMODULE module, int id)
{
    return FindIn(module, [id](const ResourceTable& table) -> const MenuTemplate* {
        for (size_t i = 0; i < table.menuCount; ++i) {
            if (table.menus[i].id == id)
                return &table.menus[i];
        }
        return nullptr;
    });
}

// Keeps the table registered for as long as this object lives.
ResourceRegistration::ResourceRegistration(HMODULE module, const ResourceTable* table)
    : m_module(module), m_table(table)
{
    RegisterResources(module, table);
}

ResourceRegistration::~ResourceRegistration() { UnregisterResources(m_module, m_table); }

// Creates the hidden frame, then the font and the controls, sends WM_INITDIALOG and only then
// shows the window. Returns null if a window cannot be made or the dialog is destroyed on the way.
// Without `wnd` the dialog runs on DefDlgProcW alone.
HWND CreateDialogFromTemplate(HMODULE module, const DialogTemplate& dialogTemplate, HWND parent, CWnd* wnd)
{
    // Held back until the controls exist and WM_INITDIALOG has run; the template's own style is
    // asked again at the end.
    const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !IsWindow(parent))
        return nullptr;

    // The template gives the client area; the frame comes around it.
    const POINT size = DluToPixels(dialogTemplate.cx, dialogTemplate.cy);
    RECT frame{0, 0, size.x, size.y};
    AdjustWindowRectEx(&frame, style, FALSE, dialogTemplate.exStyle);
    POINT origin = DluToPixels(dialogTemplate.x, dialogTemplate.y);
    // The template's position is relative to the parent's client area unless DS_ABSALIGN is set. A
    // child's position is already in those coordinates.
    if (!child && parent != nullptr && parent != GetDesktopWindow() && (style & DS_ABSALIGN) == 0)
        ClientToScreen(parent, &origin);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if ((style & DS_CENTER) != 0 && !child) {
        RECT area;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        // Replaces the template's position: a 400-pixel width in a work area from 0 to 1920 gives
        // x = 760.
        origin = POINT{(area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2};
    }

    if (wnd != nullptr) {
        // Set before creation because the creation hook stores the old procedure only where this
        // is null; DefDlgProcW must stay below the object.
        wnd->m_pfnSuper = DefDlgProcW;
        AfxHookWindowCreate(wnd);
    }
    const HWND hwnd = CreateWindowExW(dialogTemplate.exStyle, L"#32770",
                                      dialogTemplate.caption != nullptr ? dialogTemplate.caption : L"", style,
                                      origin.x, origin.y, width, height, parent, nullptr, module, nullptr);
    // FALSE means the hook never reached the object, so the procedure set above is taken back.
    if (wnd != nullptr && !AfxUnhookWindowCreate())
        wnd->m_pfnSuper = nullptr;
    if (hwnd == nullptr)
        return nullptr;
    // No hook ran for a dialog without an object, so its procedure is put in directly.
    if (wnd == nullptr)
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefDlgProcW));
    win32::SetWindowTemplateId(hwnd, dialogTemplate.id);

    LOGFONTW logFont{};
    // A negative height asks for character height. Points are converted at 96 dpi: 8 points give
    // MulDiv(8, 96, 72) = 11, so -11.
    logFont.lfHeight = -MulDiv(dialogTemplate.fontName != nullptr ? dialogTemplate.pointSize : 8, 96, 72);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // One place less than the array, whose zeroed last character ends a name that is cut.
    std::wcsncpy(logFont.lfFaceName, dialogTemplate.fontName != nullptr ? dialogTemplate.fontName : L"MS Shell Dlg",
                 LF_FACESIZE - 1);
    const HFONT font = CreateFontIndirectW(&logFont);
    mfc::dialog::AdoptFont(hwnd, font);

    for (size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        WNDCLASSEXW info{};
        info.cbSize = sizeof(info);
        const POINT at = DluToPixels(control.x, control.y);
        const POINT extent = DluToPixels(control.cx, control.cy);
        // A class that is not registered counts as a failed control.
        const HWND item =
            control.className == nullptr || !GetClassInfoExW(nullptr, control.className, &info)
                ? nullptr
                : CreateWindowExW(control.exStyle, control.className, control.text != nullptr ? control.text : L"",
                                  control.style | WS_CHILD, at.x, at.y, extent.x, extent.y, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(control.id)), module, nullptr);
        // One missing control fails the whole dialog; destroying the frame takes the controls made
        // so far with it.
        if (item == nullptr) {
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
            return nullptr;
        }
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // A nonzero answer asks for the focus to go to the first tab stop; zero means the handler has
    // placed it.
    const LRESULT focus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    // The handler may have destroyed the dialog.
    if (!IsWindow(hwnd))
        return nullptr;
    if (focus != 0 && first != nullptr && IsWindow(first))
        SetFocus(first);
    if ((dialogTemplate.style & WS_VISIBLE) != 0)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace mfc

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE handle = g_resourceHandle.load();
    return handle != nullptr ? handle : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle.store(hInstResource); }

HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType)
{
    const HINSTANCE current = AfxGetResourceHandle();
    if (Holds(current, lpszName, lpszType))
        return current;
    for (HMODULE module : ModulesInOrder()) {
        if (Holds(module, lpszName, lpszType))
            return module;
    }
    // Not null when nothing matches: the caller's load then fails on the current module.
    return current;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }

// Builds the menu from the registered templates and hands it to the caller, who must destroy or
// attach it.
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName)
{
    const mfc::MenuTemplate* menuTemplate =
        IS_INTRESOURCE(lpMenuName)
            ? mfc::FindMenuTemplate(hInstance, static_cast<int>(reinterpret_cast<ULONG_PTR>(lpMenuName)))
            : nullptr;
    if (menuTemplate == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const HMENU menu = CreateMenu();
    BuildMenu(menu, *menuTemplate, 0, 0);
    return menu;
}
