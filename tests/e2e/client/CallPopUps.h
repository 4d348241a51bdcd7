// The call window's pop-ups (a new call each), as the user sees them: top
// windows of their own.
#pragma once

#include "CallUIResource.h"

#include "win32/ui_driver.h"

#include <vector>

namespace e2e {

inline std::vector<HWND> CallPopUps(win32::UiDriver& driver, bool visibleOnly = true)
{
    win32::WindowQuery query;
    query.parent = nullptr;
    query.templateId = IDD_RAISEBOX_DIALOG;
    query.visibleOnly = visibleOnly;
    return driver.FindAll(query);
}

}  // namespace e2e
