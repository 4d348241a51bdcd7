// Modal loops and the record of what was shown. Every modal loop (message
// boxes, pop-up menus, modal dialogs) pumps all messages. When it
// has nothing to do it asks the idle handler, which the UI driver installs
// to play a test's scripted answers; without one it waits for messages.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

#include <functional>
#include <string>
#include <vector>

namespace win32 {

enum class ModalKind { Box, Menu, Dialog };

// What a running modal loop is.
struct ModalFrame {
    ModalKind kind = ModalKind::Dialog;
    HWND window = nullptr;  // the box, menu or dialog window
    int templateId = 0;     // dialogs made from a template
    // Ends the loop with a result; empty for a loop that only its own
    // condition ends.
    std::function<void(intptr_t)> end;
    // What the loop ends with when a user gives no answer (IDCANCEL for
    // boxes and dialogs, 0 for menus).
    intptr_t defaultResult = 0;
    // The record of what was shown (ShownRecords), or -1.
    int record = -1;
    // Set by the idle handler when it gives the loop up: the loop returns.
    bool abandoned = false;
    // Set by the idle handler when it ends the loop with the default
    // because no answer was left for it.
    bool endedByDefault = false;
};

// Runs messages until done() holds. Nests. Returns false when WM_QUIT
// ended it (the quit is posted again for the outer loop), the idle handler
// abandoned it, or EndModalLoops ended it.
bool RunModalLoop(const std::function<bool()>& done, ModalFrame& frame);
bool RunModalLoop(const std::function<bool()>& done);

// The innermost modal loop running, or NULL.
ModalFrame* CurrentModalFrame();

// Ends every modal loop of the calling thread, innermost first, each as a
// user giving no answer would (its default result, recorded as such), and
// at once every one that starts before the outermost has returned; then
// loops run as before. For whoever must delete what those loops would
// return into: it does so from the thread's outer loop, as a quit does.
void EndModalLoops();

// Called on the loop's thread each time a modal loop finds nothing to do.
using ModalIdleHandler = std::function<void(ModalFrame&)>;
void SetModalIdleHandler(ModalIdleHandler handler);

// Every box, menu, dialog and tip shown, in order.
enum class ShownKind { Box, Menu, Dialog, Tip };

struct ShownMenuItem {
    UINT id = 0;        // command, or 0 for a separator or a sub-menu
    std::wstring text;  // as given, '&' included
    bool separator = false;
    bool popup = false;
    bool grey = false;  // MF_GRAYED or MF_DISABLED
    bool checked = false;
    int level = 0;  // 0 for the menu's own items, 1 for a sub-menu's, ...
};

struct ShownRecord {
    ShownKind kind = ShownKind::Box;
    HWND window = nullptr;
    HWND owner = nullptr;
    std::wstring text;     // a box's message, a tip's text
    std::wstring caption;  // a box's or dialog's title
    UINT style = 0;        // a box's MB_ style, a menu's TPM_ flags
    int templateId = 0;
    POINT position{};      // where a menu or tip was shown (screen)
    std::vector<ShownMenuItem> items;
    intptr_t result = 0;
    bool ended = false;
    bool byDefault = false;  // ended with no answer given
};

// Adds a record; returns its index.
int RecordShown(const ShownRecord& record);
void RecordEnd(int index, intptr_t result, bool byDefault);
std::vector<ShownRecord> ShownRecords();
void ClearShownRecords();

}  // namespace win32
