// The boot loader's download protocol: requests answered with an
// acknowledgement (02), a negative acknowledgement (03, reason in byte 2) or
// a reply of their own. Numbers are big-endian, except the unit type of the
// end-of-unit request.
#pragma once

#include "devsim/CardState.h"

namespace devsim {

constexpr uint8_t kAck = 0x02;
constexpr uint8_t kNak = 0x03;

// Reasons in byte 2 of a NAK.
enum NakReason : uint8_t {
    kNakBadRequest = 1,      // malformed, unknown, or out of turn
    kNakOldBoard = 3,        // board too old for this protocol
    kNakWriteFailed = 4,     // the block could not be written (a fault)
    kNakVersionRefused = 5,  // the version check failed
    kNakSameVersion = 6,     // the version check found the same version (taken as passed)
};

// The class a board of another product reports (the wrong-board fault).
constexpr const char* kForeignBoardClass = "TARNEX XW10";

// The erase and end-of-unit flag byte for a unit type.
uint8_t UnitFlag(uint32_t type);

Response HandleDownloadRequest(CardState& state, const Bytes& request);

}  // namespace devsim
