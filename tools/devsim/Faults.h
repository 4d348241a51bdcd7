// The ways the simulated card can be told to misbehave.
#pragma once

#include "devsim/Bytes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace devsim {

// A fault that applies to every request, or only to requests whose first
// byte is in `codes`.
struct CodeFault {
    bool all = false;
    std::set<uint8_t> codes;

    bool Hits(uint8_t code) const { return all || codes.count(code) != 0; }
    bool On() const { return all || !codes.empty(); }
};

// Answers to requests that start with `prefix` are held back `ms` (program
// milliseconds) before they go out, `times` times (-1: every time). The
// card is busy meanwhile: the answers after a held one wait for it.
struct StallFault {
    Bytes prefix;
    int64_t ms = 0;
    int times = -1;
};

struct Faults {
    CodeFault silence;           // requests ignored: no reply, no effect
    CodeFault badCrc;            // replies go out with a wrong check value
    CodeFault shortReply;        // replies cut just below what the host reads
    uint32_t nakBlock = 0;       // block number (from 1) answered with a NAK...
    int nakBlockTimes = -1;      // ...this many times (-1: every time)
    uint32_t hangupBlock = 0;    // the line drops when this block number arrives
    bool wrongBoard = false;     // a board class of another product
    bool oldBoard = false;       // the board class query is answered with a NAK
    bool refuseCode = false;     // every service code is refused
    bool cdromStays = false;     // the CD-ROM node comes back after each removal
    int noReturnFrom = 0;        // from this reboot on (1 = the first) the card stays away
    std::vector<StallFault> stalls;
};

struct FaultInfo {
    const char* syntax;
    const char* description;
};

// The faults, in the order --help lists them.
const std::vector<FaultInfo>& FaultList();

// Adds one fault given as NAME or NAME=ARG to `faults`; false with a reason.
bool ParseFault(const std::string& text, Faults& faults, std::string& error);

}  // namespace devsim
