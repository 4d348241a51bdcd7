// What the card knows and remembers between requests; the command handlers
// read and change it. Guarded by the card's lock.
#pragma once

#include "devsim/Bytes.h"
#include "devsim/Faults.h"
#include "devsim/Persona.h"
#include "devsim/UnitStore.h"

#include <string>
#include <vector>

namespace devsim {

enum class PortRole { Pcui = 0, Diag = 1 };
enum class CardMode { Normal, Download, Rebooting, Gone };

const char* PortRoleName(PortRole role);
const char* CardModeName(CardMode mode);

struct CardState {
    Persona persona;
    Faults faults;
    CardMode mode = CardMode::Normal;

    // Diagnostic mode changes (offline, factory test mode).
    uint16_t lastModeChange = 0;
    int adjustSteps = 0;

    bool codeAccepted = false;       // a good service code arrived since the last boot
    int codesRefused = 0;

    // Radio settings: backed up inside the card, lost by a flash that is not
    // followed by a restore (the card restores them itself from a backup).
    bool backupMade = false;
    bool radioSettingsIntact = true;
    bool flashedSinceBoot = false;
    int restoreOrders = 0;

    bool cdromListed = false;        // the CD-ROM node is in the device table

    UnitStore units;
    std::vector<uint32_t> endedUnits;  // units closed since the card last looked
    int nakBlocksSent = 0;
    bool hangupDone = false;

    // Requests that break the protocol, for tests of the host.
    std::vector<std::string> protocolErrors;
    // Notes for the log (events, protocol errors), taken by the card.
    std::vector<std::string> notes;

    void Note(const std::string& text) { notes.push_back(text); }
    void ProtocolError(const std::string& text)
    {
        protocolErrors.push_back(text);
        notes.push_back("protocol error: " + text);
    }
};

// What the card does about one request.
enum class After { Nothing, RebootToNormal, RebootToDownload, HangUp };

struct Response {
    bool send = false;
    Bytes payload;
    // What the "short" fault leaves of the reply: one byte below the shortest
    // reply the host takes.
    size_t shortLength = 1;
    After after = After::Nothing;

    static Response None() { return {}; }
    static Response Reply(Bytes payload, size_t shortLength)
    {
        Response r;
        r.send = true;
        r.payload = std::move(payload);
        r.shortLength = shortLength;
        return r;
    }
};

// Shared first check of every request reader: the command code and, unless
// `length` is 0, the exact length the protocol gives the request.
bool RequestFits(const Bytes& request, uint8_t code, size_t length, CardState& state, const char* name);

}  // namespace devsim
