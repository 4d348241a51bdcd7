// Request builders and reply readers of the card's diagnostic and download
// protocols. Pure functions over bytes, so that every layout can be checked
// against the bytes on the wire without a device.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// A received reply as the reader sees it: never more bytes than arrived and
// fitted the buffer.
struct DeviceReply {
    const uint8_t* data = nullptr;
    uint32_t length = 0;

    bool Has(uint32_t count) const { return length >= count; }
    uint8_t At(uint32_t index) const { return index < length ? data[index] : 0; }
    // ASCII text of bytes [first, first + maxChars), ending at the first zero
    // or at the end of what arrived.
    QString Text(uint32_t first, uint32_t maxChars) const;
};

namespace DevicePackets {

// Diagnostic protocol (little-endian numbers).
QByteArray BoardVersionRequest();         // 4B C9 03 FF
QByteArray IsoVersionRequest();           // 4B C9 24 FF + 32 zeros
QByteArray CdromStateRequest();           // FB
QByteArray NvRestoreInfoRequest();        // 4B C9 21 FF + 32 zeros
QByteArray CdmaTestRequest();             // 01
QByteArray CdmaHandshakeRequest();        // 4B C9 84 FF
QByteArray MeidRequest();                 // 4B C9 8C FF
QByteArray ReadNvItemRequest(uint16_t itemId, uint8_t firstByte);  // 133 bytes
QByteArray ModeChangeRequest(uint16_t mode);                       // 29 mode
QByteArray AutoAdjustRequest(int step);                            // steps 1..3
QByteArray BackupNvRequest();                                      // FA 13 00 00
QByteArray RestoreNvRequest(bool dldMode);                         // FA 14/15 00 00
QByteArray SwitchToDownloadRequest();                              // 3A
QByteArray ServiceCodeRequest(const QByteArray& code);             // 41 + 6 characters

// Download protocol (big-endian numbers but the end request's unit type).
QByteArray DownloadResetRequest();          // 0A
QByteArray DownloadModeQueryRequest();      // 0C
QByteArray DownloadVersionRequest();        // 46
QByteArray BoardClassRequest();             // 45
QByteArray EraseRequest(uint32_t unitType, uint32_t dataLength);
QByteArray DownloadEndRequest(uint32_t unitType, uint32_t dataLength);
// Empty when the data does not fit the 16-bit length field.
QByteArray BlockWriteRequest(uint32_t blockNumber, const uint8_t* data, uint32_t length);
QByteArray VersionCheckRequest(const QByteArray& version, const char* boardVersion2);

// The erase and end flag: 1 for the unit types that the card stores in its
// large areas.
uint8_t UnitFlag(uint32_t unitType);

// The 15 IMEI digits of NV item 550's data, or empty when the identity
// length byte is not 8 (at least 9 bytes are read).
QString DecodeImei(const uint8_t* data, uint32_t length);

// The dashboard version: from byte 5 to the first CR LF, LF or zero, at
// most 128 characters.
QString IsoVersionText(const DeviceReply& reply);

// How many leading bytes of `request` its reply repeats, and so must repeat
// to answer it: command, subsystem and 16-bit sub-command of a subsystem
// command (4B); the item of an NV read (26); the mode of a mode change
// (29); the order of a radio-settings order (FA); the command byte alone
// otherwise.
uint32_t EchoLength(const QByteArray& request);

// Reply readers. Each opens with ReplyFits, so none looks past what
// arrived, and gives nothing for a reply that does not fit.
bool ReplyFits(const DeviceReply& reply, uint8_t code, uint32_t minLength);

struct BoardVersion {
    QString version;                 // bytes 4.., at most 31 characters
    std::array<char, 31> version2{};  // bytes 35..65 as they came, zeros after
};
std::optional<BoardVersion> ReadBoardVersion(const DeviceReply& reply);  // 4B, 63 bytes
std::optional<QString> ReadIsoVersion(const DeviceReply& reply);         // 4B, 63 bytes
std::optional<uint8_t> ReadCdromState(const DeviceReply& reply);         // FB, 2 bytes: 0 is "no CD-ROM"

struct NvRestoreInfo {
    uint8_t field = 0;   // byte 5
    uint8_t status = 0;  // byte 6: 0 restored, 2 still restoring
};
std::optional<NvRestoreInfo> ReadNvRestoreInfo(const DeviceReply& reply);  // 4B, 7 bytes
std::optional<uint8_t> ReadCdmaHandshake(const DeviceReply& reply);         // 4B, 5 bytes

struct Meid {
    uint8_t idType = 0;  // 0 none, 1 ESN, 2 MEID
    QString text;        // bytes 6.., at most 32 characters, upper case
};
std::optional<Meid> ReadMeid(const DeviceReply& reply);  // 4B, 5 bytes
// The item's first `length` data bytes (at most 128); the reply is exactly 133 bytes.
std::optional<QByteArray> ReadNvItem(const DeviceReply& reply, uint32_t length);
// The 16-bit status of a backup or restore order (FA, 4 bytes).
std::optional<uint16_t> ReadNvOrderStatus(const DeviceReply& reply);
// Whether the card took the service code (41, 2 bytes).
std::optional<bool> ReadServiceCodeAccepted(const DeviceReply& reply);
// The version the boot loader gives in force mode (46): bytes 2.., at most 25 characters.
std::optional<QString> ReadForceVersion(const DeviceReply& reply);
// The board class query takes whatever comes first, a NAK included: the
// reply's first 21 bytes as they came, zeros after.
std::array<char, 21> ReadBoardClass(const DeviceReply& reply);
// A NAK to the version check that still lets the download go on (status 6).
bool VersionCheckNakAllows(const DeviceReply& reply);

}  // namespace DevicePackets
