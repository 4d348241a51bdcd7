// The documents the conference window writes for the conference logic.
// Texts are 8-bit in the ANSI code page and go in as they are: the kit
// escapes what XML needs.
#pragma once

#include <string>

class CMarkupSTL;

namespace confui {

// The join request: confinfo with confid and confpsw, no declaration.
// False when the kit refuses a step (the document then is incomplete).
bool WriteJoinRequest(CMarkupSTL& doc, const std::string& confId, const std::string& password);

}  // namespace confui
