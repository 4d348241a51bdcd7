// A clipboard of the process: global blocks by format.
#include "win32/clipboard.h"

#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/messages.h"
#include "win32/text.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

namespace {

// Holds one handle per format in a map, guarded by one mutex that each public call takes. The
// Win32 calls that read or change the data need OpenClipboard first, while the win32:: helpers
// work whether it is open or not. Text may be stored as CF_TEXT, CF_UNICODETEXT or both; when only
// one is there, GetClipboardData makes the other through Convert and keeps it. Text blocks belong
// to the clipboard once stored and are freed when replaced or emptied.
struct Clipboard {
    std::recursive_mutex mutex;
    bool open = false;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> formats;  // text formats hold global blocks
};

// Never deleted, so calls made late in process exit still find a live mutex and map.
Clipboard& TheClipboard()
{
    static Clipboard* clipboard = new Clipboard();
    return *clipboard;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// Only text handles are global blocks to be freed; a handle of another format is merely forgotten,
// as the picture marker of SetClipboardBitmap must be.
void Release(UINT format, HANDLE handle)
{
    if (IsText(format) && handle != nullptr)
        GlobalFree(handle);
}

void Empty(Clipboard& clipboard)
{
    for (const auto& [format, handle] : clipboard.formats)
        Release(format, handle);
    clipboard.formats.clear();
}

// Copies the bytes into a new movable block that the caller then owns; null when the allocation
// fails.
HGLOBAL Block(const void* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    return block;
}

std::wstring WideIn(HANDLE block)
{
    const auto* text = static_cast<const wchar_t*>(GlobalLock(block));
    // The length is bounded by the block size, so text without a terminator ends at the end of the
    // block. A block that cannot be locked reads as empty text.
    const size_t capacity = GlobalSize(block) / sizeof(wchar_t);
    std::wstring wide(text, text != nullptr ? wcsnlen(text, capacity) : 0);
    GlobalUnlock(block);
    return wide;
}

std::string BytesIn(HANDLE block)
{
    const auto* text = static_cast<const char*>(GlobalLock(block));
    std::string bytes(text, text != nullptr ? strnlen(text, GlobalSize(block)) : 0);
    GlobalUnlock(block);
    return bytes;
}

// The size includes the terminator: with a 4-byte wchar_t, "abc" takes (3 + 1) * 4 = 16 bytes.
HGLOBAL WideBlock(const std::wstring& text) { return Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }

// The text in the other form, made when asked for (8-bit text in the ANSI
// code page).
HANDLE Convert(Clipboard& clipboard, UINT wanted)
{
    const UINT other = wanted == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    auto it = clipboard.formats.find(other);
    if (it == clipboard.formats.end())
        return nullptr;
    HGLOBAL made;
    if (wanted == CF_TEXT) {
        const std::string bytes = win32::AnsiFromWide(WideIn(it->second));
        made = Block(bytes.c_str(), bytes.size() + 1);
    } else {
        made = WideBlock(win32::WideFromAnsi(BytesIn(it->second)));
    }
    // Kept in the map so that the clipboard owns the new block and a second request returns the
    // same handle. The source form stays beside it.
    clipboard.formats[wanted] = made;
    return made;
}

bool RequireOpen(const Clipboard& clipboard)
{
    if (!clipboard.open)
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return clipboard.open;
}

}  // namespace

BOOL OpenClipboard(HWND hWndNewOwner)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    // The same window may open it again, but openings are not counted: one CloseClipboard ends
    // them all.
    if (clipboard.open && clipboard.openedBy != hWndNewOwner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard.open = true;
    clipboard.openedBy = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (!RequireOpen(clipboard))
        return FALSE;
    clipboard.open = false;
    clipboard.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (!RequireOpen(clipboard))
        return FALSE;
    Empty(clipboard);
    // Ownership passes to the window that opened the clipboard here, not in OpenClipboard or
    // SetClipboardData.
    clipboard.owner = clipboard.openedBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (!RequireOpen(clipboard))
        return nullptr;
    // A zero size means the handle is not a usable global block, so it is refused before the
    // stored data is touched.
    if (hMem == nullptr || (IsText(uFormat) && GlobalSize(hMem) == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = clipboard.formats.find(uFormat);
    // Setting the handle that is already stored must not free it, since it is stored again below.
    if (it != clipboard.formats.end() && it->second != hMem)
        Release(uFormat, it->second);
    // A text set in one form replaces one made from the other.
    if (IsText(uFormat)) {
        const UINT other = uFormat == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
        if (auto made = clipboard.formats.find(other); made != clipboard.formats.end()) {
            Release(other, made->second);
            clipboard.formats.erase(made);
        }
    }
    clipboard.formats[uFormat] = hMem;
    return hMem;
}

// The handle returned still belongs to the clipboard: the caller must not free a text block, and
// it is gone once the clipboard is emptied or that text replaced.
HANDLE GetClipboardData(UINT uFormat)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (!RequireOpen(clipboard))
        return nullptr;
    auto it = clipboard.formats.find(uFormat);
    if (it != clipboard.formats.end())
        return it->second;
    return IsText(uFormat) ? Convert(clipboard, uFormat) : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (clipboard.formats.count(format) != 0)
        return TRUE;
    // Either text form counts as both, matching what GetClipboardData can make. The clipboard need
    // not be open.
    return IsText(format) && clipboard.formats.count(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT) != 0 ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    // The total is the same before and after a conversion: a picture and one text form give 2 + 1
    // = 3, and with both forms stored 3 + 0 = 3.
    const size_t textForms = clipboard.formats.count(CF_TEXT) + clipboard.formats.count(CF_UNICODETEXT);
    // One text form present means the other can be made.
    return static_cast<int>(clipboard.formats.size() + (textForms == 1 ? 1 : 0));
}

HWND GetClipboardOwner()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    return clipboard.owner;
}

HWND GetOpenClipboardWindow()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    return clipboard.open ? clipboard.openedBy : nullptr;
}

namespace win32 {

// Replaces all formats without opening the clipboard, and leaves it with no owner window.
void SetClipboardText(const std::wstring& text)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    Empty(clipboard);
    clipboard.owner = nullptr;
    clipboard.formats[CF_UNICODETEXT] = WideBlock(text);
}

void SetClipboardBitmap()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    Empty(clipboard);
    clipboard.owner = nullptr;
    // Only whether there is a picture matters, never its pixels.
    clipboard.formats[CF_BITMAP] = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xB17));
}

void ClearClipboard()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    Empty(clipboard);
    clipboard.owner = nullptr;
}

// Prefers the wide form; 8-bit text is converted for this call only, and nothing is added to the
// map. Empty when there is no text.
std::wstring ClipboardText()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::recursive_mutex> lock(clipboard.mutex);
    if (auto it = clipboard.formats.find(CF_UNICODETEXT); it != clipboard.formats.end())
        return WideIn(it->second);
    if (auto it = clipboard.formats.find(CF_TEXT); it != clipboard.formats.end())
        return win32::WideFromAnsi(BytesIn(it->second));
    return {};
}

}  // namespace win32
