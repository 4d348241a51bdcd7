// The handle of an object that may be NULL, without calling a member
// function through a NULL pointer (which sanitizers stop).
#pragma once

#include "mfc/controls.h"
#include "mfc/gdi_objects.h"
#include "mfc/menu.h"
#include "mfc/wnd.h"

namespace mfc {

inline HWND HwndOf(const CWnd* wnd) { return wnd != nullptr ? wnd->m_hWnd : nullptr; }
inline HGDIOBJ HandleOf(const CGdiObject* object) { return object != nullptr ? object->m_hObject : nullptr; }
inline HIMAGELIST HandleOf(const CImageList* list) { return list != nullptr ? list->m_hImageList : nullptr; }

}  // namespace mfc
