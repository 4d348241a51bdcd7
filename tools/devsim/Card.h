// The simulated data card: plays the device on pseudo-terminals, registers
// its nodes in a device table file, answers the AT switch, the diagnostic and
// the download protocols, reboots, and keeps what was written to it.
//
// A test runs it in-process:
//
//     devsim::Options options;
//     options.tablePath = dir + "/devices.ini";
//     devsim::MakePersona("cdma", options.persona);
//     devsim::ParseFault("nak-block=3", options.faults, error);
//     devsim::Card card(options);
//     card.Start(&error);              // table written, ports open
//     ... talk to card.PortDevice(devsim::PortRole::Pcui) ...
//     card.WaitFor([](const devsim::CardStatus& s) { return s.boots == 2; }, 5000);
//     card.Units();                    // what was erased and written, per unit
//     card.Stop();                     // nodes leave the table
#pragma once

#include "devsim/Bytes.h"
#include "devsim/CardState.h"
#include "devsim/Faults.h"
#include "devsim/Persona.h"
#include "devsim/UnitStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devsim {

struct Options {
    Options();                 // persona "gsm", no faults

    std::string tablePath;     // the device table file (created when missing)
    Persona persona;
    Faults faults;
    int comNumber = 7;         // the PC UI port; the application port gets the next number
    int64_t rebootMs = 3000;   // program milliseconds the card stays away on a reboot (scaled clock)
    std::string storeDir;      // when set: units written there as each completes, and at Stop
    std::string logPath;       // when set: one line per request, reply and event
};

enum class PortMode { Absent, At, Diag, Download };
const char* PortModeName(PortMode mode);

struct PortStatus {
    PortRole role = PortRole::Pcui;
    int com = 0;
    PortMode mode = PortMode::Absent;
    std::string device;        // pseudo-terminal slave path while present
};

struct CardStatus {
    CardMode mode = CardMode::Normal;
    int boots = 0;             // 1 once started; one more after every reboot that came back
    int reboots = 0;
    PortStatus ports[2];       // indexed by PortRole
    bool cdromListed = false;
    int cdromRemovals = 0;     // times the host took the CD-ROM node out of the table
    bool codeAccepted = false;
    int codesRefused = 0;
    bool backupMade = false;
    bool radioSettingsIntact = true;
    int restoreOrders = 0;
    uint16_t lastModeChange = 0;
    int adjustSteps = 0;
    std::vector<std::string> protocolErrors;
};

// One request as it arrived (AT lines included, with their text as bytes).
struct LoggedRequest {
    PortRole port = PortRole::Pcui;
    PortMode mode = PortMode::Absent;
    Bytes head;                // the first bytes, at most kLoggedHead
    size_t length = 0;
    bool crcOk = true;
    int64_t receivedNs = 0;    // steady clock (CLOCK_MONOTONIC), as it was taken
};
constexpr size_t kLoggedHead = 32;

class Card {
public:
    explicit Card(Options options);
    ~Card();                   // stops
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    // Boots the card (ports open, nodes in the table) and starts its thread.
    bool Start(std::string* error = nullptr);
    // Ends the thread, closes the ports, takes the nodes out of the table and
    // dumps the store when one was given. Safe to call twice.
    void Stop();

    const std::string& TablePath() const;
    // Section names of the card's nodes: this prefix plus "pcui", "diag", "cdrom".
    const std::string& SectionPrefix() const;

    CardStatus Status() const;
    std::string PortDevice(PortRole role) const;
    std::vector<KeptUnit> Units() const;
    bool Unit(uint32_t type, KeptUnit& out) const;
    std::vector<LoggedRequest> Requests() const;

    // Waits (real milliseconds) until `condition` holds for the status.
    bool WaitFor(const std::function<bool(const CardStatus&)>& condition, int realTimeoutMs) const;

    bool DumpStore(const std::string& dir, std::string* error = nullptr) const;

    // "ready pid=... persona=... mode=... pcui=COMn pcui-tty=... diag=COMn
    // diag-tty=... table=PATH" (the table path last, as it may hold blanks).
    std::string ReadyLine() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace devsim
