// MFC's drawing classes over mfc/gdi.h: CGdiObject (CFont, CBrush, CPen,
// CBitmap) owns its object and deletes it; CDC wraps a device context;
// CClientDC, CWindowDC and CPaintDC get and release a window's. Text is
// measured by the client's metrics; drawing succeeds and draws nothing.
#pragma once

#include "mfc/geometry.h"
#include "mfc/gdi.h"
#include "mfc/object.h"
#include "mfc/string.h"
#include "win32/window.h"

// Pairs drawing handles with C++ objects, so that the end of an object's life gives its resource
// back. A default-made object starts with a null handle, gets one from a Create call or Attach, is
// selected into a CDC by pointer, and gives the handle away through Detach. Text measuring goes
// through the CDC and uses the font selected at that moment, so the font has to be selected first.
// The window contexts differ: they take a CWnd in their constructor and keep its context until
// they are destroyed.
class CWnd;
class CDC;

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject();
    // Deletes the object it holds.
    ~CGdiObject() override;
    // Two wrappers with one handle would both delete it in their destructors, so copying is ruled
    // out.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null while the object holds nothing. The derived classes cast this one field in their
    // conversion operators without checking its kind, so a brush handle stored in a CFont would
    // come out as an HFONT.
    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const;
    // A temporary object for a handle, valid while the object lives.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

    BOOL Attach(HGDIOBJ hObject);
    // Gives up ownership: the destructor then has nothing to delete, and deleting the returned
    // handle is up to the caller.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
    BOOL CreateStockObject(int nIndex);
};

class CFont : public CGdiObject {
    DECLARE_DYNCREATE(CFont)
public:
    CFont();
    ~CFont() override;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT hFont);
    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
    // Height in tenths of a point.
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
    int GetLogFont(LOGFONTW* pLogFont) const;
};

class CBrush : public CGdiObject {
    DECLARE_DYNCREATE(CBrush)
public:
    CBrush();
    explicit CBrush(COLORREF crColor);
    ~CBrush() override;
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH hBrush);
    BOOL CreateSolidBrush(COLORREF crColor);
};

class CPen : public CGdiObject {
    DECLARE_DYNCREATE(CPen)
public:
    CPen();
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    ~CPen() override;
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNCREATE(CBitmap)
public:
    CBitmap();
    ~CBitmap() override;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP hBitmap);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
};

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC();
    // Deletes a memory context it made.
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;
    static CDC* FromHandle(HDC hDC);
    // Drops the temporary object of a context that has been released.
    static void DeleteTemporary(HDC hDC);

    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;
    CWnd* GetWindow() const;

    // Cast the result to its real type, such as CFont*, before passing it back to SelectObject. A
    // plain CGdiObject* matches none of the typed overloads but converts to void*, so it would
    // pick the HGDIOBJ one and hand over the wrapper's address in place of a handle.
    CGdiObject* SelectStockObject(int nIndex);
    CFont* SelectObject(CFont* pFont);
    CBrush* SelectObject(CBrush* pBrush);
    CPen* SelectObject(CPen* pPen);
    CBitmap* SelectObject(CBitmap* pBitmap);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;

    CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;
    // The rectangle is not const because DT_CALCRECT writes the measured size back into it.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);

    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    void DrawFocusRect(LPCRECT lpRect);

protected:
    // Separates a memory context made here, which the destructor deletes, from a window's context,
    // which has to be released to its window instead.
    BOOL m_bOwnsMemoryDC = FALSE;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // Kept because releasing a context takes the window as well as the context. The derived
    // destructor runs before CDC's, so the release comes first.
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// Meant for a WM_PAINT handler: BeginPaint and EndPaint have to come in pairs, and the object's
// lifetime provides the pair.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    // Filled when painting begins and needed again to end it, so handlers may read it, for example
    // rcPaint, but should not change it.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
