/*
 * Wraps drawing-object and device-context handles in C++ objects, forwarding the work to the
 * global functions of the same names. Two maps lead from a handle back to its wrapper: permanent
 * entries are made by Attach and removed by Detach, while temporary ones are made by FromHandle
 * when no wrapper holds the handle. A CGdiObject deletes its handle when destroyed, so a temporary
 * one must have its handle cleared first. The window contexts instead take their handle on
 * construction and give it back on destruction.
 */
#include "mfc/gdi_objects.h"
#include "safe_handles.h"

#include "mfc/wnd.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// DYNCREATE lets the runtime class make an object without arguments. The last three classes are
// built from a window, so they get only the type information.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {

// Objects holding handles for good, and temporary ones made for handles
// that no object holds.
template <typename Handle, typename Object>
struct HandleMap {
    std::mutex mutex;
    // Not owned: each pointer must be taken out before its object dies, which Detach does.
    std::map<Handle, Object*> permanent;
    // Owned by the map. Erasing an entry runs the wrapper's destructor, which takes this mutex
    // again if the wrapper still has a handle.
    std::map<Handle, std::unique_ptr<Object>> temporary;
};

// Never destroyed, so wrappers with static lifetime can still detach at exit. The same goes for
// DcMap.
HandleMap<HGDIOBJ, CGdiObject>& GdiMap()
{
    static auto* map = new HandleMap<HGDIOBJ, CGdiObject>();
    return *map;
}

HandleMap<HDC, CDC>& DcMap()
{
    static auto* map = new HandleMap<HDC, CDC>();
    return *map;
}

// Picks the class by the handle's type, because the typed FromHandle functions cast the result
// down without checking. It runs with the map's mutex held and GetObjectType takes the store's, so
// code holding the store's mutex must not call into this map.
std::unique_ptr<CGdiObject> MakeFor(HGDIOBJ handle)
{
    std::unique_ptr<CGdiObject> object;
    switch (GetObjectType(handle)) {
    case OBJ_FONT: object = std::make_unique<CFont>(); break;
    case OBJ_BRUSH: object = std::make_unique<CBrush>(); break;
    case OBJ_PEN: object = std::make_unique<CPen>(); break;
    case OBJ_BITMAP: object = std::make_unique<CBitmap>(); break;
    default: object = std::make_unique<CGdiObject>(); break;
    }
    // Set directly, since Attach would lock the mutex a second time and record the wrapper as
    // permanent.
    object->m_hObject = handle;
    return object;
}

}  // namespace

// ---------------------------------------------------------------------------
// CGdiObject and its kinds

CGdiObject::CGdiObject() = default;

CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const CGdiObject* self = this;
    return self == nullptr ? nullptr : m_hObject;
}

// Returns the wrapper that holds the handle, or else a temporary one owned by the map. Don't keep
// or delete a temporary one: it goes when a later call finds its handle dead, or when another
// object attaches the handle.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    auto& map = GdiMap();
    // Declared outside the locked block, so the swept wrappers are destroyed after the mutex is
    // released.
    std::vector<std::unique_ptr<CGdiObject>> dead;
    CGdiObject* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.permanent.find(hObject);
        if (it != map.permanent.end())
            return it->second;
        for (auto t = map.temporary.begin(); t != map.temporary.end();) {
            if (GetObjectType(t->first) == 0) {
                // Cleared so that the destructor finds nothing to delete and doesn't go back to
                // the map.
                t->second->m_hObject = nullptr;
                dead.push_back(std::move(t->second));
                t = map.temporary.erase(t);
            } else {
                ++t;
            }
        }
        std::unique_ptr<CGdiObject>& slot = map.temporary[hObject];
        if (slot == nullptr)
            slot = MakeFor(hObject);
        result = slot.get();
    }
    return result;
}

// Takes ownership of the handle. It refuses null, so the Create functions can pass on a failed
// creation as FALSE, and it refuses when a handle is already held.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    auto& map = GdiMap();
    std::unique_ptr<CGdiObject> stale;
    {
        std::lock_guard<std::mutex> lock(map.mutex);
        map.permanent[hObject] = this;
        auto it = map.temporary.find(hObject);
        if (it != map.temporary.end()) {
            // Moved out rather than destroyed here, so that its destructor runs after the lock is
            // gone.
            stale = std::move(it->second);
            map.temporary.erase(it);
        }
    }
    // Without this, destroying the old temporary wrapper would delete the very handle just
    // attached.
    if (stale != nullptr)
        stale->m_hObject = nullptr;
    return TRUE;
}

// Gives up the handle without deleting it; from then on it is the caller's.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle != nullptr) {
        auto& map = GdiMap();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.permanent.find(handle);
        // The entry is removed only if it is this object's own. A temporary wrapper has none, and
        // must not take away another object's.
        if (it != map.permanent.end() && it->second == this)
            map.permanent.erase(it);
    }
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach comes first, so the map no longer offers this wrapper by the time the handle dies.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

// The wrapper will call DeleteObject on the stock handle like on its own, which is harmless
// because the global function keeps stock objects.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

CFont::CFont() = default;
CFont::~CFont() = default;
CFont* CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
{
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* /*pDC*/)
{
    LOGFONTW font{};
    // The size is in tenths of a point, 720 to the inch, at the 96 pixels an inch that
    // GetDeviceCaps reports. A size of 90 gives 90 * 96 / 720 = 12, so a height of -12; 85 gives
    // 11.33, rounded to 11.
    font.lfHeight = -MulDiv(nPointSize, 96, 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName != nullptr)
        std::wcsncpy(font.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

// Returns the number of bytes copied, or 0 if no live object is held.
int CFont::GetLogFont(LOGFONTW* pLogFont) const
{
    return GetObject(static_cast<int>(sizeof(LOGFONTW)), pLogFont);
}

CBrush::CBrush() = default;
// A constructor can't report failure; the brush is then left without a handle.
CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::~CBrush() = default;
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

CPen::CPen() = default;
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
CPen::~CPen() = default;
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(static_cast<int>(sizeof(BITMAP)), pBitMap); }

// ---------------------------------------------------------------------------
// CDC

CDC::CDC() = default;

// Only a context made by CreateCompatibleDC is deleted here. The window contexts have detached in
// their own destructors by now, so for them Detach finds nothing to do.
CDC::~CDC()
{
    if (m_bOwnsMemoryDC)
        DeleteDC();
    else
        Detach();
}

HDC CDC::GetSafeHdc() const
{
    const CDC* self = this;
    return self == nullptr ? nullptr : m_hDC;
}

// Unlike the version for drawing objects, this doesn't sweep out dead entries. A temporary wrapper
// stays until DeleteTemporary is called for its handle.
CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    auto& map = DcMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    auto it = map.permanent.find(hDC);
    if (it != map.permanent.end())
        return it->second;
    std::unique_ptr<CDC>& slot = map.temporary[hDC];
    if (slot == nullptr) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = hDC;
    }
    return slot.get();
}

// Drops the temporary wrapper for a context, if there is one; permanent wrappers are left alone.
void CDC::DeleteTemporary(HDC hDC)
{
    // Outlives the locked block on purpose: the wrapper is destroyed on return, once the mutex is
    // free and its handle has been cleared.
    std::unique_ptr<CDC> temporary;
    {
        auto& map = DcMap();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.temporary.find(hDC);
        if (it == map.temporary.end())
            return;
        temporary = std::move(it->second);
        map.temporary.erase(it);
    }
    temporary->m_hDC = nullptr;
}

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = hDC;
    auto& map = DcMap();
    std::lock_guard<std::mutex> lock(map.mutex);
    map.permanent[hDC] = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hdc = m_hDC;
    if (hdc != nullptr) {
        auto& map = DcMap();
        std::lock_guard<std::mutex> lock(map.mutex);
        auto it = map.permanent.find(hdc);
        if (it != map.permanent.end() && it->second == this)
            map.permanent.erase(it);
    }
    m_hDC = nullptr;
    return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (!Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr)))
        return FALSE;
    // Set only after Attach succeeds, and it is what makes the destructor delete the context.
    m_bOwnsMemoryDC = TRUE;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Cleared before the handle goes, so the object can be used for another context without
    // claiming to own it.
    m_bOwnsMemoryDC = FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
CWnd* CDC::GetWindow() const { return CWnd::FromHandle(WindowFromDC(m_hDC)); }

// Returns the object that was selected before, so the caller can put it back, or null if nothing
// could be selected.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

// The global function replaces the object of the same type, so what comes back for a font is the
// earlier font and the cast fits. The overloads below rely on the same rule.
CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, mfc::HandleOf(pFont))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, mfc::HandleOf(pBrush))));
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, mfc::HandleOf(pPen))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, mfc::HandleOf(pBitmap))));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    // Starts at zero because the call leaves it untouched on failure; the caller then gets an
    // empty size.
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, str.GetString(), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return ::TextOutW(m_hDC, x, y, str.GetString(), str.GetLength()); }
BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(mfc::HandleOf(pBrush))); }
// The background colour stays changed afterwards, so a caller that needs the old one must save it.
void CDC::FillSolidRect(LPCRECT /*lpRect*/, COLORREF clr) { ::SetBkColor(m_hDC, clr); }
void CDC::FillSolidRect(int, int, int, int, COLORREF clr) { ::SetBkColor(m_hDC, clr); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(mfc::HandleOf(pBrush))); }
void CDC::Draw3dRect(LPCRECT, COLORREF, COLORREF) {}
// The rectangle is read here, so it must not be null.
BOOL CDC::Rectangle(LPCRECT lpRect) { return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, dwRop);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

// The window is remembered because ReleaseDC needs it again together with the context.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(mfc::HwndOf(pWnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC()
{
    // Detached before release, so the map doesn't keep an entry for a context that has been given
    // back. This also leaves the base destructor with no handle.
    const HDC hdc = Detach();
    if (hdc != nullptr)
        ::ReleaseDC(m_hWnd, hdc);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(mfc::HwndOf(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC()
{
    const HDC hdc = Detach();
    if (hdc != nullptr)
        ::ReleaseDC(m_hWnd, hdc);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(mfc::HwndOf(pWnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

// EndPaint must get the same structure that BeginPaint filled, so m_ps has to stay unchanged for
// the object's whole life.
CPaintDC::~CPaintDC()
{
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
