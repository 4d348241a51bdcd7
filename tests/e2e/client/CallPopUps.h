// The call window's pop-ups (a new call each), as the user sees them: top
// windows of their own; and the call's state, as its trace tells it.
#pragma once

#include "CallUIResource.h"
#include "TraceLines.h"

#include "talvik/public/IUICCallMonitor.h"
#include "win32/ui_driver.h"

#include <string>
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

// The single-call state the call window last traced changing to.
inline int TracedCallState()
{
    static const std::string kPrefix = "Current Call State Is ";
    int state = CALLUI_STATE_INIT;
    for (const std::string& text : clienttest::TextsOf("CUICCallBasicDlg::ChangeState")) {
        if (text.rfind(kPrefix, 0) == 0)
            state = std::stoi(text.substr(kPrefix.size()));
    }
    return state;
}

}  // namespace e2e
