/*
 * Gives port roles and card modes their short lower-case names, and makes the first check of a
 * request, noting a wrong length in the CardState.
 */
#include "devsim/CardState.h"

namespace devsim {

const char* PortRoleName(PortRole role) { return role == PortRole::Pcui ? "pcui" : "diag"; }

const char* CardModeName(CardMode mode)
{
    switch (mode) {
    case CardMode::Normal: return "normal";
    case CardMode::Download: return "download";
    case CardMode::Rebooting: return "rebooting";
    case CardMode::Gone: return "gone";
    }
    return "?";
}

bool RequestFits(const Bytes& request, uint8_t code, size_t length, CardState& state, const char* name)
{
    // An empty request or another code returns false without a record; only a wrong length counts
    // as a protocol error.
    if (request.empty() || request[0] != code)
        return false;
    if (length != 0 && request.size() != length) {
        state.ProtocolError(std::string(name) + " request of " + std::to_string(request.size()) + " bytes, expected " +
                            std::to_string(length) + ": " + ToHex(request, 16));
        return false;
    }
    return true;
}

}  // namespace devsim
