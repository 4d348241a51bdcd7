// The card's answers in each mode, as the host sees them on the wire: one
// table of (request, whole reply) rows per mode; an empty reply means none.
#include "CardFixture.h"

using hostside::Bytes;
using hostside::Concat;
using hostside::Text;
using hostside::Zeros;

namespace {

struct Row {
    const char* name;
    Bytes request;
    Bytes reply;  // empty: the card stays silent
};

// Runs the rows in order over one open port, so what one row changes in the card is still in force
// for the next. A failed ASSERT leaves only this function, and the calling test goes on with its
// later checks.
void RunRows(hostside::HostPort& port, const std::vector<Row>& rows, bool leadingFlag = false)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(port.Send(row.request, leadingFlag));
        if (row.reply.empty()) {
            EXPECT_TRUE(port.Quiet());
            continue;
        }
        Bytes reply;
        ASSERT_TRUE(port.Receive(reply));
        EXPECT_EQ(hostside::Hex(reply), hostside::Hex(row.reply));
    }
}

// Also the head of the expected answer: the card repeats these four bytes before its two version
// fields.
const Bytes kBoardVersionRequest = {0x4B, 0xC9, 0x03, 0xFF};

}  // namespace

// ---- normal mode: AT commands on the PC UI port ---------------------------

struct AtRow {
    const char* text;
    bool switches;
};

class AtModeTest : public CardTest, public ::testing::WithParamInterface<AtRow> {};

// The line as a reader would write it: "AT$QCDMG<CR><LF>".
void PrintTo(const AtRow& row, std::ostream* out)
{
    // GoogleTest finds this function by argument-dependent lookup, so it has to stay in the
    // namespace of AtRow.
    for (const char* c = row.text; *c != '\0'; ++c)
        *out << (*c == '\r' ? "<CR>" : *c == '\n' ? "<LF>" : std::string(1, *c));
}

// The same diagnostic request goes out before and after the line, so a reply to the second one can
// only come from the line sent between them.
TEST_P(AtModeTest, OnlyTheTwoSwitchLinesOpenTheDiagnosticProtocol)
{
    StartCard("gsm");
    auto port = OpenPort(devsim::PortRole::Pcui);
    // Before any switch, a diagnostic request is not answered.
    ASSERT_TRUE(port.Send(kBoardVersionRequest));
    EXPECT_TRUE(port.Quiet());

    ASSERT_TRUE(port.SendText(GetParam().text));
    // The card answers no AT line, whichever it is.
    EXPECT_TRUE(port.Quiet());
    ASSERT_TRUE(port.Send(kBoardVersionRequest));
    Bytes reply;
    // Receive has to fail for a line that does not switch; the smaller limit goes with the rows
    // where no reply is due.
    EXPECT_EQ(port.Receive(reply, GetParam().switches ? 2000 : 150), GetParam().switches);
    EXPECT_EQ(card->Status().ports[0].mode, GetParam().switches ? devsim::PortMode::Diag : devsim::PortMode::At);
}

// The third line shows that case does not matter and that a carriage return alone ends a line. The
// last two show that a longer command is not taken for the switch, and that the right text without
// a line end is not acted on. The names are built from the index because a test name cannot hold
// characters such as '$' or '^'.
INSTANTIATE_TEST_SUITE_P(Lines, AtModeTest,
                         ::testing::Values(AtRow{"AT$QCDMG\r\n", true}, AtRow{"AT^DISLOG=255\r\n", true},
                                           AtRow{"at$qcdmg\r", true}, AtRow{"ATI\r\n", false},
                                           AtRow{"AT$QCDMG2\r\n", false}, AtRow{"AT$QCDMG", false}),
                         [](const ::testing::TestParamInfo<AtRow>& info) { return "Line" + std::to_string(info.index); });

TEST_F(CardTest, SwitchPairThenFrameWithLeadingFlagIsAnswered)
{
    // The host's whole switch sends both lines; the second arrives in the
    // diagnostic protocol as noise, which the next leading flag closes.
    StartCard("gsm");
    auto port = OpenPort(devsim::PortRole::Pcui);
    ASSERT_TRUE(port.SendText("AT$QCDMG\r\n"));
    ASSERT_TRUE(port.SendText("AT^DISLOG=255\r\n"));
    ASSERT_TRUE(port.Send({0x0C}, true));
    EXPECT_TRUE(port.Quiet());  // not in download mode
    ASSERT_TRUE(port.Send(kBoardVersionRequest, true));
    Bytes reply;
    ASSERT_TRUE(port.Receive(reply));
    // The full board version answer: 4 repeated bytes and two fields of 31, so 4 + 31 + 31 = 66.
    EXPECT_EQ(reply.size(), 66u);
}

// ---- diagnostic mode ------------------------------------------------------

TEST_F(CardTest, GsmDiagnosticCommands)
{
    StartCard("gsm");
    auto port = OpenPort(devsim::PortRole::Diag);  // speaks diagnostics from the start
    // The order counts for the status checks below. In the NV rows the item number is sent low
    // byte first: 0x26, 0x02 is 0x0226, or 550. Request and reply are both 133 bytes long, and the
    // reply's last two bytes tell the outcome: 0 when the item was read, 5 when it is inactive.
    // For the first item that is 4 + 8 + 119 + 2 bytes.
    const std::vector<Row> rows = {
        {"board version", kBoardVersionRequest,
         Concat({kBoardVersionRequest, Text("11.608.13.02.00", 31), Text("B2.11.608.13.02", 31)})},
        {"ISO version", Concat({{0x4B, 0xC9, 0x24, 0xFF}, Zeros(32)}),
         Concat({{0x4B, 0xC9, 0x24, 0xFF, 0x00}, Text("ISO.11.002.03.00\r\n", 128)})},
        {"CD-ROM state while the node is shown", {0xFB}, {0xFB, 0x01}},
        {"restore status", Concat({{0x4B, 0xC9, 0x21, 0xFF}, Zeros(32)}),
         Concat({{0x4B, 0xC9, 0x21, 0xFF, 0x00, 0x00, 0x00}, Zeros(29)})},
        {"CDMA test answered", {0x01}, {0x01, 0x00, 0x00, 0x00, 0x00}},
        {"hand-shake", {0x4B, 0xC9, 0x84, 0xFF}, {0x4B, 0xC9, 0x84, 0xFF, 0x01}},
        {"no MEID on a GSM card", {0x4B, 0xC9, 0x8C, 0xFF}, Concat({{0x4B, 0xC9, 0x8C, 0xFF, 0x00, 0x00}, Zeros(32)})},
        {"IMEI from NV item 550", Concat({{0x26, 0x26, 0x02, 0x00}, Zeros(129)}),
         Concat({{0x26, 0x26, 0x02, 0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43}, Zeros(119), {0x00, 0x00}})},
        {"inactive NV item", Concat({{0x26, 0x27, 0x02, 0x00}, Zeros(129)}),
         Concat({{0x26, 0x27, 0x02}, Zeros(128), {0x05, 0x00}})},
        {"offline", {0x29, 0x01, 0x00}, {0x29, 0x01, 0x00}},
        {"factory test mode", {0x29, 0x03, 0x00}, {0x29, 0x03, 0x00}},
        {"adjustment 1", {0x4B, 0x0B, 0x01, 0x00, 0x07, 0x00, 0x09, 0x00}, {0x4B, 0x0B, 0x01, 0x00, 0x07, 0x00, 0x09, 0x00}},
        {"adjustment 2", {0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26}, {0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26}},
        {"adjustment 3", {0x4B, 0x0B, 0x01, 0x00, 0x85, 0x00, 0x00, 0x00}, {0x4B, 0x0B, 0x01, 0x00, 0x85, 0x00, 0x00, 0x00}},
        {"online", {0x29, 0x04, 0x00}, {0x29, 0x04, 0x00}},
        {"radio-settings backup", {0xFA, 0x13, 0x00, 0x00}, {0xFA, 0x13, 0x00, 0x00}},
        {"restore order", {0xFA, 0x14, 0x00, 0x00}, {0xFA, 0x14, 0x00, 0x00}},
        {"restore order in download mode's form", {0xFA, 0x15, 0x00, 0x00}, {0xFA, 0x15, 0x00, 0x00}},
        {"wrong service code", {0x41, '6', '5', '4', '3', '2', '1'}, {0x41, 0x00}},
        {"right service code", {0x41, '1', '2', '3', '4', '5', '6'}, {0x41, 0x01}},
        {"download-mode query unanswered", {0x0C}, {}},
        {"unknown sub-command", {0x4B, 0xC9, 0x99, 0xFF}, {}},
        {"board version request one byte long", {0x4B, 0xC9, 0x03, 0xFF, 0x00}, {}},
    };
    RunRows(port, rows);

    // The counts follow from the rows: one wrong service code, restore orders in both forms (0x14
    // and 0x15), and three adjustments. One boot in all means that none of these commands
    // restarted the card.
    const auto status = card->Status();
    EXPECT_TRUE(status.backupMade);
    EXPECT_TRUE(status.codeAccepted);
    EXPECT_EQ(status.codesRefused, 1);
    EXPECT_EQ(status.restoreOrders, 2);
    EXPECT_EQ(status.adjustSteps, 3);
    // Three requests stayed unanswered, but only the board version request with a byte too many is
    // recorded as an error; the download-mode query and the unknown sub-command are not.
    ASSERT_EQ(status.protocolErrors.size(), 1u);
    EXPECT_NE(status.protocolErrors[0].find("board version"), std::string::npos);
    EXPECT_EQ(status.boots, 1);
}

TEST_F(CardTest, CdmaAnswersOnItsApplicationPortOnly)
{
    StartCard("cdma");
    auto pcui = OpenPort(devsim::PortRole::Pcui);
    // Both switch lines go out in one write. The rows that follow use a leading flag, which closes
    // whatever the second line left behind as noise, so the silence is not due to a spoilt frame.
    ASSERT_TRUE(pcui.SendText("AT$QCDMG\r\nAT^DISLOG=255\r\n"));
    RunRows(pcui, {
                      {"CDMA test unanswered", {0x01}, {}},
                      {"board version unanswered", kBoardVersionRequest, {}},
                  },
            true);
    // This port needs no switch line first. The missing IMEI is reported as an inactive NV item,
    // with 5 in the last two bytes, rather than by silence.
    auto diag = OpenPort(devsim::PortRole::Diag);
    RunRows(diag, {
                      {"hand-shake: normal mode", {0x4B, 0xC9, 0x84, 0xFF}, {0x4B, 0xC9, 0x84, 0xFF, 0x01}},
                      {"MEID", {0x4B, 0xC9, 0x8C, 0xFF},
                       Concat({{0x4B, 0xC9, 0x8C, 0xFF, 0x02, 0x00}, Text("a1000012345678", 32)})},
                      {"no IMEI", Concat({{0x26, 0x26, 0x02, 0x00}, Zeros(129)}),
                       Concat({{0x26, 0x26, 0x02}, Zeros(128), {0x05, 0x00}})},
                      {"board version", kBoardVersionRequest,
                       Concat({kBoardVersionRequest, Text("11.608.13.02.21", 31), Text("B2.11.608.13.02", 31)})},
                  });
}

TEST_F(CardTest, VelmoraReportsItsEditionInTheBoardVersion)
{
    StartCard("velmora");
    auto diag = OpenPort(devsim::PortRole::Diag);
    // Only the last part of the first field tells the personas apart: 114 here, 00 for gsm and 21
    // for cdma.
    RunRows(diag, {
                      {"board version", kBoardVersionRequest,
                       Concat({kBoardVersionRequest, Text("11.608.13.02.114", 31), Text("B2.11.608.13.02", 31)})},
                      {"service code", {0x41, '1', '2', '3', '4', '5', '6'}, {0x41, 0x01}},
                  });
}

// ---- download mode --------------------------------------------------------

TEST_F(CardTest, DownloadModeCommands)
{
    StartCard("dload");
    EXPECT_FALSE(TableHas("cdrom"));
    auto port = OpenPort(devsim::PortRole::Pcui);
    // A refusal is 0x03, 0x00 and a reason, and plain acceptance is 0x02. The erase request holds
    // the unit type and then its length, high byte first: 0x0096C800 is 9,881,600. That erase has
    // to come before the end-of-unit row, which is then refused because no block has arrived. The
    // wrong-flag row differs from the good erase in a single byte, 0x00 for 0x01.
    const std::vector<Row> rows = {
        {"download-mode query", {0x0C}, {0x0D}},
        {"version", {0x46}, Concat({{0x46, 0x00}, Text("11.608.13.02.00", 25)})},
        {"board class", {0x45}, Concat({{0x45}, Text("TARNEX NETVARO", 20)})},
        {"switch while in download mode", {0x3A}, {0x3A}},
        {"hand-shake: boot loader", {0x4B, 0xC9, 0x84, 0xFF}, {0x4B, 0xC9, 0x84, 0xFF, 0x02}},
        {"diagnostic request refused", {0xFB}, {0x03, 0x00, 0x01}},
        {"version check passes", Concat({{0x70}, Text("11.609.00.00.00", 31), Text("B2.11.608.13.02", 31)}), {0x02}},
        {"version check of the same version", Concat({{0x70}, Text("11.608.13.02.00", 31), Text("B2.11.608.13.02", 31)}),
         {0x03, 0x00, 0x06}},
        {"version check with a foreign board field", Concat({{0x70}, Text("11.609.00.00.00", 31), Text("B9", 31)}),
         {0x03, 0x00, 0x05}},
        {"erase NETVARO.BIN of 9,881,600 bytes", {0x41, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00},
         {0x02}},
        {"end of unit before its blocks",
         Concat({{0x43, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0B, 0x00}, Zeros(12)}), {0x03, 0x00, 0x01}},
        {"erase with the wrong flag for its type", {0x41, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x00, 0x00},
         {0x03, 0x00, 0x01}},
        {"erase one byte short", {0x41, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, {0x03, 0x00, 0x01}},
    };
    RunRows(port, rows, true);
    // Six rows are refused but only three errors are recorded, so a refusal is not always a
    // protocol error. The switch command was merely echoed, since the card still counts one boot.
    const auto status = card->Status();
    EXPECT_EQ(status.boots, 1);
    EXPECT_EQ(status.protocolErrors.size(), 3u);
}

TEST_F(CardTest, KeepsAUnitBlockByBlock)
{
    // Has to be set before StartCard, which builds the card from these options.
    options.storeDir = testenv::PrivateDir() + "/store";
    StartCard("dload");
    auto port = OpenPort(devsim::PortRole::Pcui);

    // Unit 0xA0000 of 10,000 bytes: blocks of 4096, 4096 and 1808 bytes.
    Bytes data(10000);
    // With i * 7 alone the bytes would repeat every 256, making the first two blocks identical.
    // The added i >> 8 makes them differ: block 1 starts with 0, block 2 with 16 and block 3 with
    // 32, so swapped blocks would show in the final comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    // Builds a block request: a 7-byte head, then the data. Only the lowest byte of the number is
    // filled in, enough for the numbers used here. The length goes high byte first, so 4096
    // becomes 0x10, 0x00.
    auto block = [&](uint32_t number, size_t offset, size_t length) {
        Bytes request(7 + length);
        request[0] = 0x42;
        request[4] = static_cast<uint8_t>(number);
        request[5] = static_cast<uint8_t>(length >> 8);
        request[6] = static_cast<uint8_t>(length);
        std::copy(data.begin() + offset, data.begin() + offset + length, request.begin() + 7);
        return request;
    };
    const Bytes first = block(1, 0, 4096);
    EXPECT_EQ(hostside::Hex(Bytes(first.begin(), first.begin() + 7)), "42 00 00 00 01 10 00");
    // The end request names the length first (0x2710 is 10,000) and the type after it, the reverse
    // of the erase request.
    const Bytes end = Concat({{0x43, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00}, Zeros(12)});
    // A repeated block is accepted, but the last one must have exactly the remaining 1808 bytes.
    // The refused end leaves the unit open: block 3 can still follow, and the same end request
    // then succeeds.
    const std::vector<Row> rows = {
        {"erase", {0x41, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x00}, {0x02}},
        {"block 1", first, {0x02}},
        {"block 2", block(2, 4096, 4096), {0x02}},
        {"block 2 again (a retry)", block(2, 4096, 4096), {0x02}},
        {"block 3 cut short", block(3, 8192, 1000), {0x03, 0x00, 0x01}},
        {"block 4 beyond the unit", block(4, 0, 16), {0x03, 0x00, 0x01}},
        {"end with block 3 missing", end, {0x03, 0x00, 0x01}},
        {"block 3", block(3, 8192, 1808), {0x02}},
        {"end", end, {0x02}},
    };
    RunRows(port, rows, true);

    devsim::KeptUnit unit;
    ASSERT_TRUE(card->Unit(0xA0000, unit));
    EXPECT_TRUE(unit.ended);
    EXPECT_EQ(unit.erases, 1);
    // Block 1, block 2 twice and block 3: a retry counts as a write, a refused block does not.
    EXPECT_EQ(unit.blockWrites, 4);
    EXPECT_EQ(unit.flag, 0);
    EXPECT_TRUE(unit.data == data);
    // Written to the store as soon as the unit was complete.
    EXPECT_TRUE(testenv::ReadFile(options.storeDir + "/unit-000a0000.bin") == std::string(data.begin(), data.end()));
    EXPECT_EQ(testenv::ReadFile(options.storeDir + "/units.txt"),
              "type=0x000a0000 length=10000 blocks=3/3 ended=1 erases=1 file=unit-000a0000.bin\n");
}
