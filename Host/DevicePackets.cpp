/*
 * Builds the payloads of the card's requests and picts values out of its replies, holding no state
 * of its own. RunExchange sends a built request framed, uses EchoLength to tell which reply
 * belongs to it, and hands the received bytes on as a DeviceReply. Most readers first test command
 * code and length through ReplyFits and return nullopt on a mismatch, so an empty text and an
 * unfit reply stay distinct.
 */
#include "DevicePackets.h"

#include <algorithm>
#include <cstring>

QString DeviceReply::Text(uint32_t first, uint32_t maxChars) const
{
    QString text;
    // Comparing i - first, not i with first + maxChars, keeps the limit from overflowing. A start
    // at or past the end gives an empty text.
    for (uint32_t i = first; i < length && i - first < maxChars; ++i) {
        if (data[i] == 0)
            break;
        text += QLatin1Char(static_cast<char>(data[i]));
    }
    return text;
}

namespace DevicePackets {
namespace {

// Taking uint8_t lets callers brace values such as 0xC9, which would be a narrowing error where
// char is signed.
QByteArray Bytes(std::initializer_list<uint8_t> bytes)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (uint8_t b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// 0x80000 goes out as 00 08 00 00.
void AppendBigEndian32(QByteArray& out, uint32_t value)
{
    out.append(static_cast<char>(value >> 24));
    out.append(static_cast<char>(value >> 16));
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value));
}

// 0x80000 goes out as 00 00 08 00.
void AppendLittleEndian32(QByteArray& out, uint32_t value)
{
    out.append(static_cast<char>(value));
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value >> 16));
    out.append(static_cast<char>(value >> 24));
}

QByteArray WithZeros(QByteArray head, int zeros)
{
    head.append(QByteArray(zeros, '\0'));
    return head;
}

}  // namespace

QByteArray BoardVersionRequest() { return Bytes({0x4B, 0xC9, 0x03, 0xFF}); }
QByteArray IsoVersionRequest() { return WithZeros(Bytes({0x4B, 0xC9, 0x24, 0xFF}), 32); }
QByteArray CdromStateRequest() { return Bytes({0xFB}); }
QByteArray NvRestoreInfoRequest() { return WithZeros(Bytes({0x4B, 0xC9, 0x21, 0xFF}), 32); }
QByteArray CdmaTestRequest() { return Bytes({0x01}); }
QByteArray CdmaHandshakeRequest() { return Bytes({0x4B, 0xC9, 0x84, 0xFF}); }
QByteArray MeidRequest() { return Bytes({0x4B, 0xC9, 0x8C, 0xFF}); }

// Item 550 is 0x0226, so the request starts 26 26 02, then firstByte, then 129 zeros up to 133
// bytes, the same length ReadNvItem demands of the reply.
QByteArray ReadNvItemRequest(uint16_t itemId, uint8_t firstByte)
{
    QByteArray out = Bytes({0x26, static_cast<uint8_t>(itemId), static_cast<uint8_t>(itemId >> 8), firstByte});
    return WithZeros(out, 133 - out.size());
}

QByteArray ModeChangeRequest(uint16_t mode)
{
    return Bytes({0x29, static_cast<uint8_t>(mode), static_cast<uint8_t>(mode >> 8)});
}

QByteArray AutoAdjustRequest(int step)
{
    switch (step) {
    case 1: return Bytes({0x4B, 0x0B, 0x01, 0x00, 0x07, 0x00, 0x09, 0x00});
    case 2: return Bytes({0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26});
    case 3: return Bytes({0x4B, 0x0B, 0x01, 0x00, 0x85, 0x00, 0x00, 0x00});
    // An unknown step yields an empty request, not a default one.
    default: return {};
    }
}

QByteArray BackupNvRequest() { return Bytes({0xFA, 0x13, 0x00, 0x00}); }
QByteArray RestoreNvRequest(bool dldMode) { return Bytes({0xFA, static_cast<uint8_t>(dldMode ? 0x15 : 0x14), 0x00, 0x00}); }
QByteArray SwitchToDownloadRequest() { return Bytes({0x3A}); }

// A longer code is cut to 6 characters and a shorter one is not padded. The command byte 0x41 also
// opens EraseRequest, which belongs to the download protocol.
QByteArray ServiceCodeRequest(const QByteArray& code)
{
    QByteArray out = Bytes({0x41});
    out.append(code.left(6));
    return out;
}

QByteArray DownloadResetRequest() { return Bytes({0x0A}); }
QByteArray DownloadModeQueryRequest() { return Bytes({0x0C}); }
QByteArray DownloadVersionRequest() { return Bytes({0x46}); }
QByteArray BoardClassRequest() { return Bytes({0x45}); }

// The numbers are the UnitType values UNIT_AMSS, UNIT_EFS2, UNIT_NETVARO, UNIT_APPS and
// UNIT_EFS2APPS. Their header units, such as UNIT_AMSSHD, get 0, and so does a new type until it
// is listed here.
uint8_t UnitFlag(uint32_t unitType)
{
    switch (unitType) {
    case 0x80000:
    case 0x90000:
    case 0xB0000:
    case 0xF0000:
    case 0x100000:
        return 1;
    default:
        return 0;
    }
}

// Twelve bytes, with the flag at byte 10. UNIT_AMSS with 5000 bytes gives 41, 00 08 00 00, 00 00
// 13 88, 00 01 00.
QByteArray EraseRequest(uint32_t unitType, uint32_t dataLength)
{
    QByteArray out = Bytes({0x41});
    AppendBigEndian32(out, unitType);
    AppendBigEndian32(out, dataLength);
    out.append('\0');
    out.append(static_cast<char>(UnitFlag(unitType)));
    out.append('\0');
    return out;
}

// Unlike the erase request, the length comes first and the flag sits at byte 6. UNIT_AMSS with
// 5000 bytes gives 43, 00 00 13 88, 00 01, 00 00 08 00 and 12 zeros, 23 bytes in all.
QByteArray DownloadEndRequest(uint32_t unitType, uint32_t dataLength)
{
    QByteArray out = Bytes({0x43});
    AppendBigEndian32(out, dataLength);
    out.append('\0');
    out.append(static_cast<char>(UnitFlag(unitType)));
    AppendLittleEndian32(out, unitType);  // the one little-endian number of the protocol
    return WithZeros(out, 12);
}

QByteArray BlockWriteRequest(uint32_t blockNumber, const uint8_t* data, uint32_t length)
{
    // A greater length would lose its upper bits in the two length bytes and no longer match the
    // data behind them. A 4096-byte block carries the length 10 00 and makes a request of 4103
    // bytes.
    if (length > 0xFFFF)
        return {};
    QByteArray out = Bytes({0x42});
    AppendBigEndian32(out, blockNumber);
    out.append(static_cast<char>(length >> 8));
    out.append(static_cast<char>(length));
    out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    return out;
}

// Always 63 bytes: the command and two 31-byte fields. The version is cut or zero-filled to fit,
// but boardVersion2 is copied whole, zeros included, so it must point to at least 31 readable
// bytes, as BoardVersion::version2 does.
QByteArray VersionCheckRequest(const QByteArray& version, const char* boardVersion2)
{
    QByteArray out = Bytes({0x70});
    QByteArray text = version.left(31);
    text.append(QByteArray(31 - text.size(), '\0'));
    out.append(text);
    out.append(boardVersion2, 31);
    return out;
}

QString DecodeImei(const uint8_t* data, uint32_t length)
{
    if (length < 9 || data[0] != 8)
        return {};
    QString digits;
    // Two digits share a byte, the low half first. Byte 1 gives only its high half, so 08 3A 65
    // begins the number with 3, 5, 6; seven more bytes of two digits make 15.
    digits += QLatin1Char(static_cast<char>('0' + (data[1] >> 4)));
    for (int i = 2; i <= 8; ++i) {
        digits += QLatin1Char(static_cast<char>('0' + (data[i] & 0x0F)));
        digits += QLatin1Char(static_cast<char>('0' + (data[i] >> 4)));
    }
    return digits;
}

QString IsoVersionText(const DeviceReply& reply)
{
    QString text;
    for (uint32_t i = 5; i < reply.length && text.size() < 128; ++i) {
        const uint8_t c = reply.data[i];
        if (c == 0 || c == '\n')
            break;
        // A CR ends the text only when an LF really arrived after it; a lone CR, or one that is
        // the reply's last byte, is kept as a character.
        if (c == '\r' && reply.At(i + 1) == '\n' && i + 1 < reply.length)
            break;
        text += QLatin1Char(static_cast<char>(c));
    }
    return text;
}

uint32_t EchoLength(const QByteArray& request)
{
    if (request.isEmpty())
        return 0;
    uint32_t echoed = 1;
    switch (static_cast<uint8_t>(request[0])) {
    case 0x4B: echoed = 4; break;
    case 0x26:
    case 0x29: echoed = 3; break;
    case 0xFA: echoed = 2; break;
    default: break;
    }
    // The caller compares this many bytes of the request itself, so the count must not exceed its
    // size.
    return std::min<uint32_t>(echoed, static_cast<uint32_t>(request.size()));
}

bool ReplyFits(const DeviceReply& reply, uint8_t code, uint32_t minLength)
{
    // At least one byte is required even for a minLength of 0, because At(0) of an empty reply
    // gives 0 and would pass for command code 0.
    return reply.Has(std::max<uint32_t>(minLength, 1)) && reply.At(0) == code;
}

std::optional<BoardVersion> ReadBoardVersion(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x4B, 63))
        return std::nullopt;
    BoardVersion read;
    read.version = reply.Text(4, 31);
    // The 63 bytes required end inside this field: such a reply fills 28 of the 31 characters and
    // the last three stay zero.
    for (uint32_t i = 35; i < 66 && i < reply.length; ++i)
        read.version2[i - 35] = static_cast<char>(reply.data[i]);
    return read;
}

std::optional<QString> ReadIsoVersion(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x4B, 63))
        return std::nullopt;
    return IsoVersionText(reply);
}

std::optional<uint8_t> ReadCdromState(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0xFB, 2))
        return std::nullopt;
    return reply.At(1);
}

std::optional<NvRestoreInfo> ReadNvRestoreInfo(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x4B, 7))
        return std::nullopt;
    return NvRestoreInfo{reply.At(5), reply.At(6)};
}

std::optional<uint8_t> ReadCdmaHandshake(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x4B, 5))
        return std::nullopt;
    return reply.At(4);
}

// Five bytes are enough for the type, so a reply without an identity still gives a Meid, with
// empty text.
std::optional<Meid> ReadMeid(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x4B, 5))
        return std::nullopt;
    return Meid{reply.At(4), reply.Text(6, 32).toUpper()};
}

std::optional<QByteArray> ReadNvItem(const DeviceReply& reply, uint32_t length)
{
    // With the data starting at byte 3, the limit of 128 ends the copy at byte 130, inside the
    // 133. The item number isn't compared here; EchoLength covers it when the reply is matched.
    if (!ReplyFits(reply, 0x26, 133) || reply.length != 133 || length > 128)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(reply.data) + 3, static_cast<qsizetype>(length));
}

std::optional<uint16_t> ReadNvOrderStatus(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0xFA, 4))
        return std::nullopt;
    // Low byte first: 01 00 in bytes 2 and 3 reads as 1.
    return static_cast<uint16_t>(reply.At(2) | (reply.At(3) << 8));
}

std::optional<bool> ReadServiceCodeAccepted(const DeviceReply& reply)
{
    if (!ReplyFits(reply, 0x41, 2))
        return std::nullopt;
    return reply.At(1) == 1;
}

std::optional<QString> ReadForceVersion(const DeviceReply& reply)
{
    // Only the command byte is required, so a reply of one or two bytes gives an empty version,
    // not nullopt.
    if (!ReplyFits(reply, 0x46, 1))
        return std::nullopt;
    return reply.Text(2, 25);
}

// No code is tested here, so the caller must tell a NAK from an answer by the first byte. With 21
// or more bytes received there may be no closing zero, so the array can't be taken for a C string.
std::array<char, 21> ReadBoardClass(const DeviceReply& reply)
{
    std::array<char, 21> read{};
    for (uint32_t i = 0; i < read.size() && i < reply.length; ++i)
        read[i] = static_cast<char>(reply.data[i]);
    return read;
}

bool VersionCheckNakAllows(const DeviceReply& reply)
{
    return ReplyFits(reply, 0x03, 3) && reply.At(2) == 6;
}

}  // namespace DevicePackets
