// Drawing objects and device contexts as records.
#include "mfc/gdi.h"

#include "mfc/text_metrics.h"
#include "win32/system.h"
#include "win32/text.h"
#include "win32/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The record behind one font, brush, pen or bitmap handle. The type is an OBJ_ constant saying
// which of the four descriptions is meaningful; 0 means none is, which is how StockObject reports
// an index it doesn't know.
struct GdiObject {
    DWORD type = 0;
    bool stock = false;
    LOGFONTW font{};
    LOGBRUSH brush{};
    LOGPEN pen{};
    BITMAP bitmap{};
};

// Everything SaveDC copies and RestoreDC brings back. The handles are not owned: deleting an
// object leaves its handle here, so whoever looks it up later must cope with finding nothing.
struct DcState {
    HGDIOBJ font = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
};

struct DcRecord {
    // Set for contexts made by CreateCompatibleDC, which last until DeleteDC. The others belong to
    // windows and are dropped once WindowFromDC no longer knows them.
    bool memory = false;
    DcState state;
    std::vector<DcState> saved;
};

// One mutex guards all the members. It is not recursive, so functions ending in Locked expect the
// caller to hold it, and code that holds it must call those rather than public functions such as
// GetStockObject, which would lock again.
struct Store {
    std::mutex mutex;
    std::map<uint32_t, GdiObject> objects;
    std::map<HDC, DcRecord> contexts;
    std::map<int, HGDIOBJ> stock;
    // Shared by objects and memory contexts, so their numbers can't collide. It only counts up, so
    // a deleted handle stays unknown instead of naming a newer object, short of 32 bits wrapping
    // round.
    uint32_t next = 0x00100000;
};

// The store is allocated once and never destroyed, so objects with static lifetime can still give
// back their handles while the program exits.
Store& TheStore()
{
    static Store* store = new Store();
    return *store;
}

uint32_t Number(const void* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

HGDIOBJ AddLocked(Store& store, const GdiObject& object)
{
    const uint32_t number = store.next++;
    store.objects[number] = object;
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(number));
}

// A std::map leaves its nodes in place, so the pointer survives later insertions, but not the
// erasing of its object. Use it only while the mutex is held.
GdiObject* FindLocked(Store& store, HGDIOBJ handle)
{
    auto it = store.objects.find(Number(handle));
    return it != store.objects.end() ? &it->second : nullptr;
}

LOGFONTW MakeFont(LONG height, LONG weight, const wchar_t* face)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    // The font starts zeroed and the copy stops one short of the array, so a long name is cut but
    // still terminated.
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

GdiObject StockObject(int index)
{
    GdiObject object;
    object.stock = true;
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
        // The plain brush constants run from WHITE_BRUSH, 0, to BLACK_BRUSH, 4, so the index goes
        // straight into the table: GRAY_BRUSH is 2 and gives RGB(128, 128, 128). Another case may
        // join this branch only if the table covers its index.
        static const BYTE grey[] = {255, 192, 128, 64, 0};
        object.type = OBJ_BRUSH;
        object.brush = LOGBRUSH{BS_SOLID, RGB(grey[index], grey[index], grey[index]), 0};
        break;
    }
    case NULL_BRUSH:
        object.type = OBJ_BRUSH;
        object.brush = LOGBRUSH{BS_NULL, 0, 0};
        break;
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        object.type = OBJ_PEN;
        object.pen = LOGPEN{static_cast<UINT>(index == NULL_PEN ? PS_NULL : PS_SOLID), POINT{1, 0},
                            index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0)};
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        object.type = OBJ_FONT;
        object.font = MakeFont(16, FW_BOLD, L"System");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        object.type = OBJ_FONT;
        object.font = MakeFont(12, FW_NORMAL, L"Courier");
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        object.type = OBJ_FONT;
        object.font = MakeFont(-mfc::kDialogFontHeight, FW_NORMAL, L"MS Shell Dlg");
        break;
    default:
        break;
    }
    return object;
}

// Makes a stock object at the first request and remembers its handle by index, so repeated
// requests return the same one. An unknown index yields null and leaves nothing behind in the
// store.
HGDIOBJ StockLocked(Store& store, int index)
{
    auto it = store.stock.find(index);
    if (it != store.stock.end())
        return it->second;
    const GdiObject object = StockObject(index);
    if (object.type == 0)
        return nullptr;
    HGDIOBJ handle = AddLocked(store, object);
    store.stock[index] = handle;
    return handle;
}

// Contexts of windows are met here first when something is selected into
// them or asked of them; those whose window has let them go are forgotten.
DcRecord* ContextLocked(Store& store, HDC hdc)
{
    if (hdc == nullptr)
        return nullptr;
    auto it = store.contexts.find(hdc);
    if (it != store.contexts.end())
        return &it->second;
    // A handle without a record can only be taken on if a window stands behind it. A memory
    // context that has been deleted fails here and so isn't revived.
    if (WindowFromDC(hdc) == nullptr)
        return nullptr;
    // The sweep runs only when a new window context turns up. Memory contexts are passed over
    // because they have no window to ask about and would otherwise be lost.
    for (auto old = store.contexts.begin(); old != store.contexts.end();) {
        if (!old->second.memory && WindowFromDC(old->first) == nullptr)
            old = store.contexts.erase(old);
        else
            ++old;
    }
    // A new context starts with the stock font, brush and pen, but with no bitmap.
    DcRecord record;
    record.state.font = StockLocked(store, SYSTEM_FONT);
    record.state.brush = StockLocked(store, WHITE_BRUSH);
    record.state.pen = StockLocked(store, BLACK_PEN);
    return &(store.contexts[hdc] = record);
}

// Takes the mutex itself and lets it go before returning, so text is measured without holding it.
// An unknown context is measured with the system font; if the selected font has been deleted, the
// answer is 16, the height StockObject gives that same font.
LONG SelectedFontHeight(HDC hdc)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    DcRecord* record = ContextLocked(store, hdc);
    HGDIOBJ font = record != nullptr ? record->state.font : StockLocked(store, SYSTEM_FONT);
    const GdiObject* object = FindLocked(store, font);
    return object != nullptr ? object->font.lfHeight : 16;
}

std::wstring Text(LPCWSTR text, int count)
{
    if (text == nullptr)
        return {};
    // A negative count means the text runs to its terminator. Otherwise exactly that many
    // characters are copied, so the caller must have them all.
    return count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObject object;
    object.type = OBJ_FONT;
    object.font = *lplf;
    // The caller's structure may hold a name that fills the array, so the last character is forced
    // to be a terminator.
    object.font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return static_cast<HFONT>(AddLocked(store, object));
}

// Packs the arguments into a LOGFONTW and leaves the rest to CreateFontIndirectW. The DWORD
// arguments are cut to their low byte, as the structure's fields are bytes.
HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName)
{
    LOGFONTW font{};
    font.lfHeight = cHeight;
    font.lfWidth = cWidth;
    font.lfEscapement = cEscapement;
    font.lfOrientation = cOrientation;
    font.lfWeight = cWeight;
    font.lfItalic = static_cast<BYTE>(bItalic);
    font.lfUnderline = static_cast<BYTE>(bUnderline);
    font.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    font.lfCharSet = static_cast<BYTE>(iCharSet);
    font.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    font.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    font.lfQuality = static_cast<BYTE>(iQuality);
    font.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName != nullptr)
        std::wcsncpy(font.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiObject object;
    object.type = OBJ_BRUSH;
    object.brush = LOGBRUSH{BS_SOLID, color, 0};
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return static_cast<HBRUSH>(AddLocked(store, object));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    GdiObject object;
    object.type = OBJ_PEN;
    object.pen = LOGPEN{static_cast<UINT>(iStyle), POINT{cWidth, 0}, color};
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return static_cast<HPEN>(AddLocked(store, object));
}

// Only the dimensions and format are recorded; the pixel data passed in is ignored. Zero sizes are
// accepted, negative ones are refused.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* /*lpBits*/)
{
    if (nWidth < 0 || nHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObject object;
    object.type = OBJ_BITMAP;
    object.bitmap.bmWidth = nWidth;
    object.bitmap.bmHeight = nHeight;
    object.bitmap.bmPlanes = static_cast<WORD>(nPlanes);
    object.bitmap.bmBitsPixel = static_cast<WORD>(nBitCount);
    // Rows are rounded up to whole 16-bit words. A width of 3 at 24 bits is 72 bits: (72 + 15) /
    // 16 = 5 words, so 10 bytes.
    object.bitmap.bmWidthBytes = ((nWidth * static_cast<LONG>(nBitCount) + 15) / 16) * 2;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return static_cast<HBITMAP>(AddLocked(store, object));
}

// The depth is fixed whatever the context, and agrees with what GetDeviceCaps answers for
// BITSPIXEL.
HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int cx, int cy) { return CreateBitmap(cx, cy, 1, 32, nullptr); }

HGDIOBJ GetStockObject(int i)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return StockLocked(store, i);
}

BOOL DeleteObject(HGDIOBJ ho)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    GdiObject* object = FindLocked(store, ho);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects stay, and the call still succeeds. Otherwise one caller could remove an object
    // that others share and that the stock map still points to.
    if (!object->stock)
        store.objects.erase(Number(ho));
    return TRUE;
}

// The description is copied out under the lock, since the source pointer leads into the stored
// record.
int GetObjectW(HGDIOBJ h, int c, LPVOID pv)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const GdiObject* object = FindLocked(store, h);
    if (object == nullptr)
        return 0;
    const void* source = nullptr;
    int size = 0;
    switch (object->type) {
    case OBJ_FONT:
        source = &object->font;
        size = static_cast<int>(sizeof(LOGFONTW));
        break;
    case OBJ_BRUSH:
        source = &object->brush;
        size = static_cast<int>(sizeof(LOGBRUSH));
        break;
    case OBJ_PEN:
        source = &object->pen;
        size = static_cast<int>(sizeof(LOGPEN));
        break;
    case OBJ_BITMAP:
        source = &object->bitmap;
        size = static_cast<int>(sizeof(BITMAP));
        break;
    default:
        return 0;
    }
    // Without a buffer the answer is the size needed.
    if (pv == nullptr)
        return size;
    // A short buffer gets only the leading bytes, and a negative count becomes 0, so memcpy is not
    // handed a huge size.
    const int copied = std::clamp(c, 0, size);
    std::memcpy(pv, source, static_cast<size_t>(copied));
    return copied;
}

DWORD GetObjectType(HGDIOBJ h)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (const GdiObject* object = FindLocked(store, h))
        return object->type;
    // Not an object, so it may be a context. Window contexts count only once ContextLocked has
    // recorded them.
    if (store.contexts.count(static_cast<HDC>(h)) != 0)
        return store.contexts[static_cast<HDC>(h)].memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

HDC CreateCompatibleDC(HDC /*hdc*/)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const auto hdc = reinterpret_cast<HDC>(static_cast<uintptr_t>(store.next++));
    DcRecord record;
    record.memory = true;
    record.state.font = StockLocked(store, SYSTEM_FONT);
    record.state.brush = StockLocked(store, WHITE_BRUSH);
    record.state.pen = StockLocked(store, BLACK_PEN);
    store.contexts[hdc] = record;
    return hdc;
}

// Only memory contexts can be deleted here; those of windows are refused and remain until the
// sweep in ContextLocked.
BOOL DeleteDC(HDC hdc)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto it = store.contexts.find(hdc);
    if (it == store.contexts.end() || !it->second.memory)
        return FALSE;
    store.contexts.erase(it);
    return TRUE;
}

// The type of the new object decides which slot it goes into, and the handle it displaces is
// returned so the caller can select it back. The bitmap slot starts empty, so the first bitmap
// selected into a context returns null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    DcRecord* record = ContextLocked(store, hdc);
    const GdiObject* object = FindLocked(store, h);
    if (record == nullptr || object == nullptr)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->type) {
    case OBJ_FONT: slot = &record->state.font; break;
    case OBJ_BRUSH: slot = &record->state.brush; break;
    case OBJ_PEN: slot = &record->state.pen; break;
    case OBJ_BITMAP: slot = &record->state.bitmap; break;
    default: return nullptr;
    }
    HGDIOBJ old = *slot;
    *slot = h;
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const DcRecord* record = ContextLocked(store, hdc);
    if (record == nullptr)
        return nullptr;
    switch (type) {
    case OBJ_FONT: return record->state.font;
    case OBJ_BRUSH: return record->state.brush;
    case OBJ_PEN: return record->state.pen;
    case OBJ_BITMAP: return record->state.bitmap;
    default: return nullptr;
    }
}

// Pushes a copy of the state and returns the depth of the stack, so the first save is number 1 and
// 0 is left to mean failure.
int SaveDC(HDC hdc)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    DcRecord* record = ContextLocked(store, hdc);
    if (record == nullptr)
        return 0;
    record->saved.push_back(record->state);
    return static_cast<int>(record->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    DcRecord* record = ContextLocked(store, hdc);
    if (record == nullptr || record->saved.empty())
        return FALSE;
    const int count = static_cast<int>(record->saved.size());
    // Positive numbers are those SaveDC returned; negative ones count back from the latest. With
    // three saves, -1 gives index 2 and so does 3, while 0 gives -1 and is refused.
    const int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= count)
        return FALSE;
    record->state = record->saved[static_cast<size_t>(index)];
    // The restored save and all later ones are dropped. Going back to number 2 of three leaves one
    // save on the stack.
    record->saved.resize(static_cast<size_t>(index));
    return TRUE;
}

namespace {

// Serves both the getters and the setters below: returns the old value of one DcState member and
// replaces it only if asked to. The fallback is returned for a context that isn't known.
template <typename Value>
Value Exchange(HDC hdc, Value DcState::*member, Value value, bool set, Value fallback)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    DcRecord* record = ContextLocked(store, hdc);
    if (record == nullptr)
        return fallback;
    const Value old = record->state.*member;
    if (set)
        record->state.*member = value;
    return old;
}

// RGB leaves the top byte clear, so this can't be mistaken for a colour it made.
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::textColor, color, true, kInvalidColor); }
// The cast matters: a bare 0 would make the compiler deduce int for Value and clash with the
// member's type.
COLORREF GetTextColor(HDC hdc) { return Exchange(hdc, &DcState::textColor, COLORREF(0), false, kInvalidColor); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::bkColor, color, true, kInvalidColor); }
COLORREF GetBkColor(HDC hdc) { return Exchange(hdc, &DcState::bkColor, COLORREF(0), false, kInvalidColor); }
// 0 works as the failure value because it is neither OPAQUE nor TRANSPARENT.
int SetBkMode(HDC hdc, int mode) { return Exchange(hdc, &DcState::bkMode, mode, true, 0); }
int GetBkMode(HDC hdc) { return Exchange(hdc, &DcState::bkMode, 0, false, 0); }

int GetDeviceCaps(HDC /*hdc*/, int index)
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    default: return 0;
    }
}

// A negative count is measured as no text. It must be raised to 0 before Text sees it, because
// Text would read it as running to the terminator.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    if (psizl == nullptr || (lpString == nullptr && c > 0))
        return FALSE;
    *psizl = mfc::TextExtent(Text(lpString, std::max(c, 0)), SelectedFontHeight(hdc));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    if (psizl == nullptr || (lpString == nullptr && c > 0))
        return FALSE;
    // A null string gets here only with a count of 0 or less, so the empty literal is never read
    // past its end.
    const std::wstring wide = win32::WideFromAnsi(std::string_view(lpString != nullptr ? lpString : "", static_cast<size_t>(std::max(c, 0))));
    *psizl = mfc::TextExtent(wide, SelectedFontHeight(hdc));
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm)
{
    if (lptm == nullptr)
        return FALSE;
    const LONG height = SelectedFontHeight(hdc);
    *lptm = TEXTMETRICW{};
    lptm->tmHeight = mfc::LineHeight(height);
    // The descent is what remains of the height, so rounding can't make the two disagree with it:
    // a height of 16 gives 64 / 5 = 12 above and 4 below.
    lptm->tmAscent = lptm->tmHeight * 4 / 5;
    lptm->tmDescent = lptm->tmHeight - lptm->tmAscent;
    lptm->tmAveCharWidth = mfc::CharacterWidth(L'x', height);
    // The widest character is taken to be a CJK ideograph.
    lptm->tmMaxCharWidth = mfc::CharacterWidth(L'\x4E2D', height);
    lptm->tmWeight = FW_NORMAL;
    lptm->tmLastChar = 0xFFFF;
    lptm->tmDefaultChar = L'?';
    lptm->tmBreakChar = L' ';
    return TRUE;
}

// Nothing is drawn: the text is split into lines and measured, and its total height is returned.
// The rectangle changes only with DT_CALCRECT, and then keeps its left and top.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    const std::wstring text = Text(lpchText, cchText);
    const LONG height = SelectedFontHeight(hdc);
    LONG width = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        // With DT_SINGLELINE line breaks are not looked for, and the whole text is one line.
        size_t end = (format & DT_SINGLELINE) != 0 ? std::wstring::npos : text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // For text ending its lines in CR LF, the CR is still at the end of the line and must not
        // add to its width.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        width = std::max(width, mfc::TextExtent(line, height).cx);
        ++lines;
        if (end == std::wstring::npos)
            break;
        // After a final line break this equals the text's length, for which substr still gives an
        // empty line. So "a\n" counts as two lines, and empty text as one.
        start = end + 1;
    }
    const int total = lines * mfc::LineHeight(height);
    if (lprc != nullptr && (format & DT_CALCRECT) != 0) {
        lprc->right = lprc->left + width;
        lprc->bottom = lprc->top + total;
    }
    return total;
}

// The drawing calls from here on leave no trace: they report success without looking at the
// context.
BOOL TextOutW(HDC, int, int, LPCWSTR, int) { return TRUE; }
int FillRect(HDC, const RECT*, HBRUSH) { return 1; }
int FrameRect(HDC, const RECT*, HBRUSH) { return 1; }
BOOL Rectangle(HDC, int, int, int, int) { return TRUE; }
BOOL Ellipse(HDC, int, int, int, int) { return TRUE; }
BOOL RoundRect(HDC, int, int, int, int, int, int) { return TRUE; }

BOOL MoveToEx(HDC, int, int, LPPOINT lppt)
{
    // No current position is kept, so the previous one is always reported as the origin.
    if (lppt != nullptr)
        *lppt = POINT{0, 0};
    return TRUE;
}

BOOL LineTo(HDC, int, int) { return TRUE; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return TRUE; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return TRUE; }
BOOL DrawFocusRect(HDC, const RECT*) { return TRUE; }
COLORREF SetPixel(HDC, int, int, COLORREF color) { return color; }

// Multiplies, then divides with rounding: 5 * 1 / 2 has quotient 2 and remainder 1, and as twice 1
// reaches 2 the result is 3; -5 gives -3. A zero denominator gives -1, which is also a possible
// result.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // Widened first, because the product of two ints may not fit in one.
    const long long product = static_cast<long long>(nNumber) * nNumerator;
    long long quotient = product / nDenominator;
    // Rounded half away from zero.
    if (2 * std::llabs(product % nDenominator) >= std::llabs(static_cast<long long>(nDenominator)))
        quotient += (product < 0) != (nDenominator < 0) ? -1 : 1;
    return static_cast<int>(quotient);
}
