// What kind of card the simulator plays: its identity, its versions, which of
// its ports speak the diagnostic protocol, and how it boots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

struct Persona {
    std::string name;
    // A CDMA card: its PC UI port does not speak the diagnostic protocol (the
    // host's CDMA test goes unanswered there); diagnostics go to the
    // application port, and its identity is an MEID or ESN.
    bool cdma = false;
    // Boots into its boot loader (download mode) instead of the firmware.
    bool bootInDownload = false;
    // Will not switch to download mode before its service code was accepted.
    bool needsCode = false;
    // The CDMA hand-shake result in normal mode: 1 normal, 2 or 3 download.
    uint8_t handshake = 1;
    std::string version;        // board version text (the fifth field 114 marks a code-protected edition)
    std::string version2;       // second field of the board version reply, echoed by the version check
    std::string isoVersion;     // version of the CD image
    std::string boardClass;     // what the boot loader reports as board class
    std::string imei;           // 15 digits, kept in NV item 550 (GSM)
    uint8_t idType = 0;         // CDMA identity kind: 1 ESN, 2 MEID; 0 none
    std::string meid;           // CDMA identity text
    std::string serviceCode;    // the code the card accepts
    bool hasCdrom = true;       // shows a CD-ROM node while the firmware runs
    std::string pcuiName;       // friendly names, " (COMn)" is appended
    std::string diagName;
};

struct PersonaInfo {
    const char* name;
    const char* description;
};

// The named personas, in the order --help lists them.
const std::vector<PersonaInfo>& PersonaList();

// Fills `out` with the named persona; false for an unknown name.
bool MakePersona(const std::string& name, Persona& out);

}  // namespace devsim
