// The box that asks an online user whether to exit the client: the message
// box module of the host folder with the host's localised button captions,
// or the runtime's own box when the module is not there.
#pragma once

#include "win32/types.h"

#include <string>

class IPluginHost;

// IDOK, IDCANCEL, ...; IDCANCEL when no box could be shown.
int ShowExitConfirmation(IPluginHost* host, const std::wstring& message, const std::wstring& caption, UINT style);

// The open box of that caption to the front, where the user sees it.
void BringExitConfirmationForward(const std::wstring& caption);
