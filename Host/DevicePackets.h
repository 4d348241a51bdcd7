// Request builders and reply readers of the card's diagnostic and download
// protocols. Pure functions over bytes, so that every layout can be checked
// against the bytes on the wire without a device.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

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

}  // namespace DevicePackets
