// The engine's window onto the device list: which COM port is the card's
// PC UI or diagnostic port, whether the card's CD-ROM node is there, and
// removing that node before the card switches to download mode. Nothing is
// cached but the port numbers the last searches found.
#pragma once

#include "setupapi/setupapi.h"
#include "win32/win32.h"

// The only two keys FindCommPort accepts.
inline constexpr const char* PCUI_PORT_KEY = "TARNEX Netvaro - 3G PC UI Interface";
inline constexpr const char* APP_PORT_KEY = "TARNEX Netvaro - 3G Application Interface";

// The card's CD-ROM node: a hardware-id and a compatible-id fragment per
// row, in lower case, tried in this order.
struct CDRomIdRow {
    char hardwareId[64];
    char compatibleId[64];
};
inline constexpr int CDROM_ID_ROWS = 7;
extern const CDRomIdRow g_CDRomIdTable[CDROM_ID_ROWS];

class CDeviceManager {
public:
    CDeviceManager() = default;

    // Tests of a friendly name that also mark the PC UI and diagnostic
    // ports (the port-name configuration's, handed in by the owner); none
    // by default.
    using PortNameTest = bool (*)(const char* friendlyName);
    void SetPortNameTests(PortNameTest pcui, PortNameTest diag)
    {
        m_pcuiNameTest = pcui;
        m_diagNameTest = diag;
    }

    // Finds the port for `key` among the present COM ports and stores its
    // number; the numbers stay as they were when none is found.
    bool FindCommPort(const char* key);

    // A present device of any class with a hardware id containing
    // `hardwareId` and a compatible id containing `compatibleId`.
    bool DetectDevice(const char* hardwareId, const char* compatibleId);

    // Removes every matching node, present or not; always true.
    bool DelCDRomDevice(const char* hardwareId, const char* compatibleId);

    // Removes every matching node of the list made with `flags`: 0 done,
    // 1 no device list, 2 at least one removal refused.
    int RemoveDriverRegisterInfo(const char* hardwareId, const char* compatibleId, DWORD flags);

    int GetCommPort() const { return m_nCommPort; }
    int GetDiagPort() const { return m_nDiagPort; }
    int GetModemPort() const { return m_nModemPort; }

private:
    int m_nCommPort = 0;
    int m_nDiagPort = 0;
    int m_nModemPort = 0;  // never searched
    PortNameTest m_pcuiNameTest = nullptr;
    PortNameTest m_diagNameTest = nullptr;
};
