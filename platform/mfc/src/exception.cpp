/*
 * Gives exceptions their message text and lifetime rules: ReportError shows what GetErrorMessage
 * supplies, or a fixed sentence when it returns FALSE.
 */
#include "mfc/exception.h"

#include "win32/message_box.h"

#include <algorithm>
#include <cwchar>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

namespace {

BOOL CopyMessage(const wchar_t* message, wchar_t* out, UINT size)
{
    if (out == nullptr || size == 0)
        return FALSE;
    // Leaves room for the terminator: a size of 5 copies four characters, "Out ", and then ends
    // the string.
    const size_t count = std::min<size_t>(std::wcslen(message), size - 1);
    std::wmemcpy(out, message, count);
    out[count] = L'\0';
    return TRUE;
}

}  // namespace

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() = default;

void CException::Delete()
{
    // Objects built with FALSE are left to their owner. After the delete, no member may be
    // touched.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(wchar_t* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = L'\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT /*nMessageID*/) const
{
    wchar_t message[256];
    if (!GetErrorMessage(message, 256))
        std::wcscpy(message, L"No error message is available.");
    return MessageBoxW(nullptr, message, L"", nType);
}

CMemoryException::CMemoryException() : CException(TRUE) {}

CMemoryException::~CMemoryException() = default;

BOOL CMemoryException::GetErrorMessage(wchar_t* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage(L"Out of memory.", lpszError, nMaxError);
}

// Thrown by pointer, so the catcher must call Delete, which frees it because the constructor
// passes TRUE.
void AfxThrowMemoryException() { throw new CMemoryException(); }
