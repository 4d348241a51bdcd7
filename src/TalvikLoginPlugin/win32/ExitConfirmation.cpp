/*
 * Asks a question in a message box and returns the button chosen. ShowExitConfirmation works out
 * the program's folder, lets FillCaptions put the host's texts into the parameter record, and
 * loads XMessageBox.dll for that one call; MessageBoxW steps in when the module or its function is
 * missing. BringExitConfirmationForward shares no state with it and finds the box by its caption.
 */
#include "ExitConfirmation.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/IPluginHost.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/QueryService.h"

#include "win32/message_box.h"
#include "win32/module.h"
#include "win32/window.h"
#include "xmessagebox/xmessagebox.h"

#include <cwchar>
#include <vector>

namespace {

// The record's captions in its field order, with their keys.
struct CaptionField
{
    const wchar_t* key;
    // Pointer to a member array: the caption fields share one array type, so a single loop can
    // fill them.
    wchar_t (XMSGBOX_BUTTON_CAPTIONS::*field)[XMSGBOX_CAPTION_CHARS];
};
const CaptionField kCaptionFields[] = {
    {L"IDS_OK", &XMSGBOX_BUTTON_CAPTIONS::szOK},
    {L"IDS_CANCEL", &XMSGBOX_BUTTON_CAPTIONS::szCancel},
    {L"IDS_ABORT", &XMSGBOX_BUTTON_CAPTIONS::szAbort},
    {L"IDS_RETRY", &XMSGBOX_BUTTON_CAPTIONS::szRetry},
    {L"IDS_IGNORE", &XMSGBOX_BUTTON_CAPTIONS::szIgnore},
    {L"IDS_YES", &XMSGBOX_BUTTON_CAPTIONS::szYes},
    {L"IDS_NO", &XMSGBOX_BUTTON_CAPTIONS::szNo},
    {L"IDS_HELP", &XMSGBOX_BUTTON_CAPTIONS::szHelp},
    {L"IDS_CONTINUE", &XMSGBOX_BUTTON_CAPTIONS::szContinue},
    {L"IDS_SKIP", &XMSGBOX_BUTTON_CAPTIONS::szSkip},
    {L"IDS_SKIPALL", &XMSGBOX_BUTTON_CAPTIONS::szSkipAll},
    {L"IDS_IGNOREALL", &XMSGBOX_BUTTON_CAPTIONS::szIgnoreAll},
    {L"IDS_YESTOALL", &XMSGBOX_BUTTON_CAPTIONS::szYesToAll},
    {L"IDS_NOTOALL", &XMSGBOX_BUTTON_CAPTIONS::szNoToAll},
    {L"IDS_REPORT", &XMSGBOX_BUTTON_CAPTIONS::szReport},
};

// The host's captions, each cut to its field; a missing one stays empty.
void FillCaptions(IPluginHost* host, XMSGBOX_BUTTON_CAPTIONS& captions)
{
    IBaseInterface* found = nullptr;
    bool answered = false;
    try {
        // Unlike QueryService, this call takes a false answer as no service, even if an object was
        // handed out.
        answered = host->LookupComponent(LOCALE_SERVICE_GUID, LOCALE_SERVICE_ID, &found);
    } catch (...) {
        return;
    }
    if (!answered || found == nullptr)
        return;
    // Takes charge before the cast, so an object of another type is released too.
    ServiceRelease release(found);
    auto* locale = dynamic_cast<ILocaleMgrService*>(found);
    if (locale == nullptr)
        return;
    try {
        for (const CaptionField& caption : kCaptionFields) {
            const wchar_t* text = locale->GetString(caption.key, L"XFramePlugin", 0);
            wchar_t(&field)[XMSGBOX_CAPTION_CHARS] = captions.*caption.field;
            if (text != nullptr)
                std::wcsncpy(field, text, XMSGBOX_CAPTION_CHARS - 1);
            // wcsncpy writes no terminator when the text fills the space it is given, so the last
            // element is set here.
            field[XMSGBOX_CAPTION_CHARS - 1] = L'\0';
        }
    } catch (...) {
        // The captions had so far stay; the box shows its own for the rest.
    }
}

}  // namespace

int ShowExitConfirmation(IPluginHost* host, const std::wstring& message, const std::wstring& caption, UINT style)
{
    std::vector<wchar_t> program(MAX_PATH);
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), MAX_PATH);
    // A cut path returns MAX_PATH, which leaves the folder unknown; the answer is then IDCANCEL
    // without a box.
    if (length == 0 || length >= MAX_PATH)
        return IDCANCEL;
    std::wstring folder(program.data(), length);
    const size_t separator = folder.find_last_of(L"\\/");
    folder.resize(separator == std::wstring::npos ? 0 : separator + 1);

    // Zeroed, so a caption that FillCaptions does not reach is an empty string.
    XMSGBOXPARAMS params{};
    if (host != nullptr) {
        params.dwOptions |= XMSGBOX_OPTION_USER_DEFINED_BUTTON_CAPTIONS;
        FillCaptions(host, params.UserDefinedButtonCaptions);
    }
    // The module only by its full path in the program's folder.
    if (HMODULE module = LoadLibraryW((folder + L"XMessageBox.dll").c_str())) {
        auto box = reinterpret_cast<XMessageBoxFunction>(GetProcAddress(module, "XMessageBox"));
        int result = IDCANCEL;
        if (box != nullptr)
            result = box(nullptr, message.c_str(), caption.c_str(), style, &params);
        // The box has closed and its answer is in `result`, so no code of the module is needed any
        // more.
        FreeLibrary(module);
        // A module that lacks the function falls through to MessageBoxW, as a missing module does.
        if (box != nullptr)
            return result;
    }
    // Without the module the runtime's box asks the same, so that an
    // online user can still exit.
    return MessageBoxW(nullptr, message.c_str(), caption.c_str(), style);
}

void BringExitConfirmationForward(const std::wstring& caption)
{
    // #32770 is the window class of Windows dialogs, message boxes included. With no such window
    // open nothing happens.
    if (const HWND box = FindWindowW(L"#32770", caption.c_str())) {
        SetForegroundWindow(box);
        // SetFocus works only on windows of the calling thread's message queue.
        SetFocus(box);
    }
}
