/*
 * Checks the bytes of the requests that DevicePackets builds and the values it reads from replies.
 * Requests are compared with literal bytes, which also fix the byte order of their numbers.
 * Replies are built in byte arrays and handed over as a DeviceReply, a pointer with a length, so
 * the array has to outlive its use. Readers that return an optional share one table, kReaderRows,
 * and one loop that feeds each of them a good, a short, a wrongly coded and a NAK reply.
 */
#include "Host/DevicePackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns signed or unsigned char into uint8_t, so that a byte such as 0xFB equals the expected
// literal.
std::vector<uint8_t> Vec(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

TEST(DevicePackets, FixedRequests)
{
    struct Row {
        QByteArray request;
        std::vector<uint8_t> expected;
    };
    // Erase and download end carry numbers with the high byte first: 9881600 is 0x96C800 and goes
    // out as 00 96 C8 00. Erase puts the area before the size, download end the size before the
    // area. The 1 in the three bytes after the erase size agrees with UnitFlag(0xB0000); for
    // 0xA0000 it is 0.
    const std::vector<Row> rows = {
        {DevicePackets::BoardVersionRequest(), {0x4B, 0xC9, 0x03, 0xFF}},
        {DevicePackets::CdromStateRequest(), {0xFB}},
        {DevicePackets::CdmaTestRequest(), {0x01}},
        {DevicePackets::CdmaHandshakeRequest(), {0x4B, 0xC9, 0x84, 0xFF}},
        {DevicePackets::MeidRequest(), {0x4B, 0xC9, 0x8C, 0xFF}},
        {DevicePackets::ModeChangeRequest(1), {0x29, 0x01, 0x00}},
        {DevicePackets::ModeChangeRequest(3), {0x29, 0x03, 0x00}},
        {DevicePackets::AutoAdjustRequest(1), {0x4B, 0x0B, 0x01, 0x00, 0x07, 0x00, 0x09, 0x00}},
        {DevicePackets::AutoAdjustRequest(2), {0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26}},
        {DevicePackets::AutoAdjustRequest(3), {0x4B, 0x0B, 0x01, 0x00, 0x85, 0x00, 0x00, 0x00}},
        {DevicePackets::BackupNvRequest(), {0xFA, 0x13, 0x00, 0x00}},
        {DevicePackets::RestoreNvRequest(false), {0xFA, 0x14, 0x00, 0x00}},
        {DevicePackets::RestoreNvRequest(true), {0xFA, 0x15, 0x00, 0x00}},
        {DevicePackets::SwitchToDownloadRequest(), {0x3A}},
        {DevicePackets::ServiceCodeRequest("123456"), {0x41, '1', '2', '3', '4', '5', '6'}},
        {DevicePackets::DownloadResetRequest(), {0x0A}},
        {DevicePackets::DownloadModeQueryRequest(), {0x0C}},
        {DevicePackets::DownloadVersionRequest(), {0x46}},
        {DevicePackets::BoardClassRequest(), {0x45}},
        {DevicePackets::EraseRequest(0xB0000, 9881600),
         {0x41, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00}},
        {DevicePackets::EraseRequest(0xA0000, 128),
         {0x41, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
        {DevicePackets::DownloadEndRequest(0xB0000, 9881600),
         {0x43, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0B, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The rows have no names, so the index tells which request failed.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].expected, Vec(rows[i].request)) << "row " << i;
}

TEST(DevicePackets, PaddedRequests)
{
    const QByteArray iso = DevicePackets::IsoVersionRequest();
    ASSERT_EQ(36, iso.size());
    EXPECT_EQ(QByteArray("\x4B\xC9\x24\xFF", 4), iso.left(4));
    EXPECT_EQ(QByteArray(32, '\0'), iso.mid(4));

    // Here the item number goes low byte first, unlike the sizes of the download requests: 550 is
    // 0x0226, sent as 26 02 after the code 0x26.
    const QByteArray nv = DevicePackets::ReadNvItemRequest(550, 0);
    ASSERT_EQ(133, nv.size());
    EXPECT_EQ(QByteArray("\x26\x26\x02\x00", 4), nv.left(4));
    EXPECT_EQ(QByteArray(129, '\0'), nv.mid(4));
}

TEST(DevicePackets, BlockWriteLayoutAndLimit)
{
    // The header takes seven bytes: the code, the block number in four bytes and the length in
    // two, both high byte first. 4096 is 0x1000, so the length reads 10 00.
    std::vector<uint8_t> data(4096, 0x5A);
    const QByteArray request = DevicePackets::BlockWriteRequest(1, data.data(), 4096);
    ASSERT_EQ(7 + 4096, request.size());
    EXPECT_EQ(QByteArray("\x42\x00\x00\x00\x01\x10\x00", 7), request.left(7));
    EXPECT_EQ(QByteArray(4096, 0x5A), request.mid(7));

    // The length field has 16 bits. 65536 would wrap to 0 there, so the request comes back empty
    // instead; 65535 is the largest block that fits.
    std::vector<uint8_t> tooLong(65536);
    EXPECT_TRUE(DevicePackets::BlockWriteRequest(1, tooLong.data(), 65536).isEmpty());
    EXPECT_EQ(7 + 65535, DevicePackets::BlockWriteRequest(2, tooLong.data(), 65535).size());
}

TEST(DevicePackets, VersionCheckCarriesTextAndBoardVersion)
{
    // Fills all 31 bytes and leaves no terminating zero, so the request must copy this field by
    // its width and not as a C string.
    char board2[31];
    for (int i = 0; i < 31; ++i)
        board2[i] = static_cast<char>('a' + i % 26);
    const QByteArray request = DevicePackets::VersionCheckRequest("11.608.01.00.00", board2);
    // One code byte and two fields of 31 bytes make 63. The 15 characters of the text are followed
    // by 16 zeros, which puts the board version at byte 32.
    ASSERT_EQ(63, request.size());
    EXPECT_EQ(0x70, static_cast<uint8_t>(request[0]));
    EXPECT_EQ(QByteArray("11.608.01.00.00"), request.mid(1, 15));
    EXPECT_EQ(QByteArray(16, '\0'), request.mid(16, 16));
    EXPECT_EQ(QByteArray(board2, 31), request.mid(32));
}

// The flag follows a list of areas, not a limit: 0x90000 and 0xB0000 have it, while 0xA0000
// between them does not.
TEST(DevicePackets, UnitFlagForLargeAreas)
{
    for (uint32_t type : {0x80000u, 0x90000u, 0xB0000u, 0xF0000u, 0x100000u})
        EXPECT_EQ(1, DevicePackets::UnitFlag(type)) << std::hex << type;
    for (uint32_t type : {0x10000u, 0xA0000u, 0xC0000u, 0xE0000u})
        EXPECT_EQ(0, DevicePackets::UnitFlag(type)) << std::hex << type;
}

TEST(DevicePackets, ImeiFromPackedDigits)
{
    // The first byte counts the eight that follow. The high half of 0x3A is the first digit, 3,
    // and its low half is dropped. Each later byte holds two digits, low half first, so 0x21 gives
    // 12 and 0x09 gives 90, for 15 digits in all.
    const uint8_t data[] = {0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43};
    EXPECT_EQ(QStringLiteral("312345678901234"), DevicePackets::DecodeImei(data, sizeof(data)));
    const uint8_t wrongLength[] = {0x07, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43};
    EXPECT_TRUE(DevicePackets::DecodeImei(wrongLength, sizeof(wrongLength)).isEmpty());
    // The count byte is right here, but only eight of the nine bytes are passed.
    EXPECT_TRUE(DevicePackets::DecodeImei(data, 8).isEmpty());
}

TEST(DevicePackets, DashboardVersionText)
{
    struct Row {
        QByteArray tail;  // from byte 5 on
        QString expected;
    };
    // The text ends at a line feed, at a zero or after 128 characters. A carriage return is
    // dropped just before the line feed but kept elsewhere, as in the second row. The third row
    // gives its length because the literal would otherwise end at its inner zero.
    const std::vector<Row> rows = {
        {QByteArray("CD 11.002.05\r\nmore text"), "CD 11.002.05"},
        {QByteArray("A\rB\nC"), "A\rB"},
        {QByteArray("ends at zero\0after", 18), "ends at zero"},
        {QByteArray(200, 'x'), QString(128, QLatin1Char('x'))},
    };
    for (const Row& row : rows) {
        QByteArray reply(5, '\0');
        reply.append(row.tail);
        // Fills short texts up to 63 bytes, a length that ReadIsoVersion accepts in the table
        // below, where 62 is refused.
        if (reply.size() < 63)
            reply.append(QByteArray(63 - reply.size(), '\0'));
        // Made after the last append, since growing the array can move its buffer and leave the
        // pointer behind.
        const DeviceReply view{reinterpret_cast<const uint8_t*>(reply.constData()), static_cast<uint32_t>(reply.size())};
        EXPECT_EQ(row.expected, DevicePackets::IsoVersionText(view));
    }
}

TEST(DevicePackets, ReplyTextStopsAtWhatArrived)
{
    const uint8_t bytes[] = {0x4B, 0xC9, 0x03, 0xFF, 'V', '1', '.', '0'};
    const DeviceReply reply{bytes, sizeof(bytes)};
    // Asks for 31 bytes where only four are left, and gets those four. A start beyond the end
    // gives an empty text, and At gives 0 there.
    EXPECT_EQ(QStringLiteral("V1.0"), reply.Text(4, 31));
    EXPECT_EQ(QString(), reply.Text(40, 31));
    EXPECT_EQ(0, reply.At(100));
}

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the text as a field of fixed width, filled with zeros or cut to fit. Calls can be nested
// to lay several fields one after another.
Bytes Join(Bytes head, const std::string& text, size_t width)
{
    Bytes field(text.begin(), text.end());
    field.resize(width, 0);
    head.insert(head.end(), field.begin(), field.end());
    return head;
}

// The reply points into the vector. A temporary passed here lives until the end of the full
// expression, so such a reply must be used within it and not stored.
DeviceReply ReplyOf(const Bytes& bytes) { return DeviceReply{bytes.data(), static_cast<uint32_t>(bytes.size())}; }

// What each reader makes of a good reply, a short one, one with another
// code and a NAK: the parsed value as text, or "-" for nothing.
struct ReaderRow {
    const char* name;
    // The readers return different types; turning each result into text lets one table and one
    // loop serve them all. The lambdas capture nothing, as a plain function pointer requires.
    std::string (*read)(const DeviceReply& reply);
    Bytes good;
    std::string expected;
    // Not always one byte less than the good reply: that of Meid has 38 bytes and is cut to four.
    size_t shortLength;  // a good reply cut to this many bytes reads as nothing
};

// Callers name T themselves, because it cannot be deduced from a lambda; once it is known, the
// lambda converts to the function pointer. A value of 0 shows as "0" and stays distinct from "-".
template <typename T>
std::string Shown(const std::optional<T>& value, std::string (*show)(const T&))
{
    return value ? show(*value) : std::string("-");
}

std::string Number(const uint8_t& n) { return std::to_string(n); }

const ReaderRow kReaderRows[] = {
    {"BoardVersion",
     [](const DeviceReply& r) {
         return Shown<DevicePackets::BoardVersion>(DevicePackets::ReadBoardVersion(r), [](const auto& v) {
             // Takes six characters, the length of "B2.001", and leaves out the zeros that fill
             // the field.
             return v.version.toStdString() + "|" + std::string(v.version2.data(), 6);
         });
     },
     Join(Join({0x4B, 0xC9, 0x03, 0xFF}, "11.608.12.02.00", 31), "B2.001", 31), "11.608.12.02.00|B2.001", 62},
    {"IsoVersion",
     [](const DeviceReply& r) {
         return Shown<QString>(DevicePackets::ReadIsoVersion(r), [](const QString& v) { return v.toStdString(); });
     },
     Join({0x4B, 0xC9, 0x24, 0xFF, 0x00}, "CD 11.002\r\n", 58), "CD 11.002", 62},
    {"CdromState", [](const DeviceReply& r) { return Shown<uint8_t>(DevicePackets::ReadCdromState(r), Number); },
     {0xFB, 0x00}, "0", 1},
    {"NvRestoreInfo",
     [](const DeviceReply& r) {
         return Shown<DevicePackets::NvRestoreInfo>(DevicePackets::ReadNvRestoreInfo(r), [](const auto& v) {
             return std::to_string(v.field) + "/" + std::to_string(v.status);
         });
     },
     {0x4B, 0xC9, 0x21, 0xFF, 0x00, 0x07, 0x02}, "7/2", 6},
    {"CdmaHandshake", [](const DeviceReply& r) { return Shown<uint8_t>(DevicePackets::ReadCdmaHandshake(r), Number); },
     {0x4B, 0xC9, 0x84, 0xFF, 0x03}, "3", 4},
    {"Meid",
     [](const DeviceReply& r) {
         return Shown<DevicePackets::Meid>(DevicePackets::ReadMeid(r), [](const auto& v) {
             // The reply holds a small a and the expected text a capital one, so the reader turns
             // the letters to upper case.
             return std::to_string(v.idType) + "/" + v.text.toStdString();
         });
     },
     Join({0x4B, 0xC9, 0x8C, 0xFF, 0x02, 0x00}, "a0000012345678", 32), "2/A0000012345678", 4},
    {"NvItem",
     [](const DeviceReply& r) {
         // Three bytes are asked for, and they start at byte 3, behind the code and the item
         // number.
         return Shown<QByteArray>(DevicePackets::ReadNvItem(r, 3),
                                  [](const QByteArray& v) { return v.toHex().toStdString(); });
     },
     Join({0x26, 0x26, 0x02, 0x08, 0x3A, 0x21}, "", 127), "083a21", 132},
    {"NvOrderStatus",
     [](const DeviceReply& r) {
         // The status is read low byte first: 01 02 is 0x0201, or 513.
         return Shown<uint16_t>(DevicePackets::ReadNvOrderStatus(r),
                                [](const uint16_t& v) { return std::to_string(v); });
     },
     {0xFA, 0x13, 0x01, 0x02}, "513", 3},
    {"ServiceCodeAccepted",
     [](const DeviceReply& r) {
         return Shown<bool>(DevicePackets::ReadServiceCodeAccepted(r),
                            [](const bool& v) { return std::string(v ? "yes" : "no"); });
     },
     {0x41, 0x01}, "yes", 1},
    {"ForceVersion",
     [](const DeviceReply& r) {
         return Shown<QString>(DevicePackets::ReadForceVersion(r), [](const QString& v) { return v.toStdString(); });
     },
     Join({0x46, 0x00}, "11.608.12", 25), "11.608.12", 0},
};

}  // namespace

// How much of each request its reply must repeat to answer it.
TEST(DevicePackets, EchoLengthOfEachRequest)
{
    struct Row {
        QByteArray request;
        uint32_t echoed;
    };
    // Requests that begin with 0x4B are known by four bytes, the item request by its code and
    // number, those with 0xFA by two bytes, and the single codes by one. The service code's digits
    // are thus not expected back. The length never exceeds the request, as the two-byte and the
    // empty one show.
    const Row rows[] = {
        {DevicePackets::BoardVersionRequest(), 4},      {DevicePackets::IsoVersionRequest(), 4},
        {DevicePackets::NvRestoreInfoRequest(), 4},     {DevicePackets::CdmaHandshakeRequest(), 4},
        {DevicePackets::MeidRequest(), 4},              {DevicePackets::AutoAdjustRequest(2), 4},
        {DevicePackets::ReadNvItemRequest(550, 0), 3},  {DevicePackets::ModeChangeRequest(1), 3},
        {DevicePackets::BackupNvRequest(), 2},          {DevicePackets::RestoreNvRequest(true), 2},
        {DevicePackets::CdmaTestRequest(), 1},          {DevicePackets::CdromStateRequest(), 1},
        {DevicePackets::ServiceCodeRequest("123456"), 1}, {DevicePackets::SwitchToDownloadRequest(), 1},
        {DevicePackets::BoardClassRequest(), 1},        {QByteArray("\x4B\xC9", 2), 2},
        {QByteArray(), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.echoed, DevicePackets::EchoLength(row.request)) << row.request.toHex(' ').toStdString();
}

TEST(DevicePackets, ReadersTakeGoodRepliesOnly)
{
    const Bytes nak{0x03, 0x00, 0x00};
    for (const ReaderRow& row : kReaderRows) {
        EXPECT_EQ(row.expected, row.read(ReplyOf(row.good))) << row.name;
        const Bytes cut(row.good.begin(), row.good.begin() + static_cast<long>(row.shortLength));
        EXPECT_EQ("-", row.read(ReplyOf(cut))) << row.name << " short";
        Bytes otherCode = row.good;
        // Flips the top bit of the code, for example 0xFB to 0x7B, and keeps the length, so a
        // refusal can only come from the code.
        otherCode[0] ^= 0x80;
        EXPECT_EQ("-", row.read(ReplyOf(otherCode))) << row.name << " other code";
        EXPECT_EQ("-", row.read(ReplyOf(nak))) << row.name << " NAK";
    }
}

TEST(DevicePackets, NvItemReplyIsExactly133Bytes)
{
    Bytes reply = Join({0x26, 0x26, 0x02, 0x08}, "", 129);
    ASSERT_EQ(133u, reply.size());
    // Nine bytes is also what DecodeImei takes, so an item read this way can be passed to it.
    EXPECT_TRUE(DevicePackets::ReadNvItem(ReplyOf(reply), 9));
    EXPECT_FALSE(DevicePackets::ReadNvItem(ReplyOf(reply), 129));  // more than an item holds
    // One byte too many is refused just like one too few, so the length has to match exactly.
    reply.push_back(0);
    EXPECT_FALSE(DevicePackets::ReadNvItem(ReplyOf(reply), 9));
}

TEST(DevicePackets, BoardClassAndVersionCheckNak)
{
    const Bytes board = Join({0x45}, "TARNEX NETVARO", 20);
    const auto read = DevicePackets::ReadBoardClass(ReplyOf(board));
    // The text starts behind the code byte. It is read as a C string, which works because the
    // 20-byte field leaves zeros after the 14 characters.
    EXPECT_EQ("TARNEX NETVARO", std::string(read.data() + 1));
    const Bytes nak{0x03, 0x00};
    // This reader returns no optional: a NAK comes through as it arrived, with zeros beyond its
    // end, so the caller has to look at the first byte.
    const auto fromNak = DevicePackets::ReadBoardClass(ReplyOf(nak));
    EXPECT_EQ(0x03, fromNak[0]);
    EXPECT_EQ(0, fromNak[2]);

    // Only a NAK, code 0x03, whose third byte is 0x06 lets the check pass. Another value there, a
    // missing third byte or another code does not.
    EXPECT_TRUE(DevicePackets::VersionCheckNakAllows(ReplyOf({0x03, 0x00, 0x06})));
    EXPECT_FALSE(DevicePackets::VersionCheckNakAllows(ReplyOf({0x03, 0x00, 0x05})));
    EXPECT_FALSE(DevicePackets::VersionCheckNakAllows(ReplyOf({0x03, 0x00})));
    EXPECT_FALSE(DevicePackets::VersionCheckNakAllows(ReplyOf({0x02, 0x00, 0x06})));
}
