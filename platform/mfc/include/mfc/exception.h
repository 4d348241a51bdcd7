// MFC's exceptions: thrown as pointers, freed with Delete.
//   try { ... } catch (CException* e) { e->Delete(); }
#pragma once

#include "mfc/object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    ~CException() override;

    // Deletes the object when it was made to be deleted by its catcher.
    void Delete();
    // Copies the message (cut to nMaxError - 1 characters); FALSE when the
    // exception has none.
    virtual BOOL GetErrorMessage(wchar_t* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the message in a message box; returns the box's answer.
    virtual int ReportError(UINT nType = 0x10, UINT nMessageID = 0) const;

protected:
    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    ~CMemoryException() override;
    BOOL GetErrorMessage(wchar_t* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowMemoryException();
