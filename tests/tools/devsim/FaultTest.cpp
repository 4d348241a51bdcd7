// The faults the card can be told to show, one behaviour each.
#include "CardFixture.h"

using hostside::Bytes;
using hostside::Concat;
using hostside::Text;

namespace {

const Bytes kBoardVersion = {0x4B, 0xC9, 0x03, 0xFF};
// Bytes 1 to 4 hold the address high byte first, 0x000A0000, the same one the tests later pass to
// Unit.
const Bytes kErase = {0x41, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};  // 8192 bytes

// The seven header bytes are the code 0x42, the block number in four bytes and the data length in
// two, both high byte first: 0x1000 is 4096. The resize fills the data with the block's own
// number, so block 2 carries 4096 bytes of 0x02.
Bytes Block(uint8_t number)
{
    Bytes request = {0x42, 0x00, 0x00, 0x00, number, 0x10, 0x00};
    request.resize(7 + 4096, number);
    return request;
}

Bytes Reply(hostside::HostPort& port, const Bytes& request)
{
    // An empty vector could not stand for a missing reply, because a frame with an empty payload
    // is itself a valid reply. The single byte 0xEE begins no reply these tests expect, so a
    // comparison with it fails.
    Bytes reply;
    if (!port.Send(request, true) || !port.Receive(reply))
        return {0xEE};  // nothing came
    return reply;
}

}  // namespace

TEST_F(CardTest, SilenceForEveryRequest)
{
    StartCard("gsm", {"silence"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    ASSERT_TRUE(diag.Send(kBoardVersion));
    EXPECT_TRUE(diag.Quiet());
    // Nor does the AT switch work on a silent card.
    auto pcui = OpenPort(devsim::PortRole::Pcui);
    ASSERT_TRUE(pcui.SendText("AT$QCDMG\r\n"));
    ASSERT_TRUE(pcui.Send(kBoardVersion, true));
    EXPECT_TRUE(pcui.Quiet());
}

TEST_F(CardTest, SilenceForOneRequestCode)
{
    StartCard("dload", {"silence=45"});
    auto port = OpenPort(devsim::PortRole::Pcui);
    ASSERT_TRUE(port.Send({0x45}, true));
    EXPECT_TRUE(port.Quiet());
    // The fault's argument is hexadecimal and covers code 0x45 alone. An answer to 0x0C on the
    // same port shows that the card is still running.
    EXPECT_EQ(Reply(port, {0x0C}), Bytes{0x0D});
}

TEST_F(CardTest, BadCrcRepliesFailTheHostsCheck)
{
    StartCard("gsm", {"bad-crc=4B"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    Bytes reply;
    ASSERT_TRUE(diag.Send(kBoardVersion));
    // Receive passes over a frame with a wrong check value and keeps waiting, so it ends in a
    // time-out after 300 ms; the damaged frame shows only in BadFrames.
    EXPECT_FALSE(diag.Receive(reply, 300));
    EXPECT_EQ(diag.BadFrames(), 1);
    // Code 0xFB is not named in the fault, so its reply still carries a good check value.
    EXPECT_EQ(Reply(diag, {0xFB}), (Bytes{0xFB, 0x01}));
}

TEST_F(CardTest, ShortRepliesStopJustBelowWhatTheHostReads)
{
    StartCard("gsm", {"short"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    Bytes nvRead = {0x26, 0x26, 0x02};
    nvRead.resize(133, 0);
    Bytes restore = {0x4B, 0xC9, 0x21, 0xFF};
    restore.resize(36, 0);
    struct Row {
        const char* name;
        Bytes request;
        size_t length;
    };
    // Each length is the longest reply that still lacks what the host needs. A need for 63 bytes
    // gives 62; a need for byte 6 gives 6, since bytes 0 to 5 are then all there is.
    const Row rows[] = {
        {"board version (needs 63)", kBoardVersion, 62},
        {"NV item (needs 133)", nvRead, 132},
        {"restore status (needs byte 6)", restore, 6},
        {"CD-ROM state (needs byte 1)", {0xFB}, 1},
        {"service code (needs byte 1)", {0x41, '1', '2', '3', '4', '5', '6'}, 1},
        {"offline (any reply): an empty frame", {0x29, 0x01, 0x00}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes reply = Reply(diag, row.request);
        EXPECT_EQ(reply.size(), row.length);
        // The empty frame has no first byte to look at. For the others this check tells a
        // shortened reply from the 0xEE of Reply, which is also one byte long.
        if (row.length > 0) {
            EXPECT_EQ(reply[0], row.request[0]);
        }
    }
}

TEST_F(CardTest, NakOnAGivenBlockAFewTimes)
{
    // The first number is the block and the second how many times it is refused: block 1 passes,
    // block 2 is refused twice and taken on the third try.
    StartCard("dload", {"nak-block=2:2"});
    auto port = OpenPort(devsim::PortRole::Pcui);
    EXPECT_EQ(Reply(port, kErase), Bytes{0x02});
    EXPECT_EQ(Reply(port, Block(1)), Bytes{0x02});
    EXPECT_EQ(Reply(port, Block(2)), (Bytes{0x03, 0x00, 0x04}));
    EXPECT_EQ(Reply(port, Block(2)), (Bytes{0x03, 0x00, 0x04}));
    EXPECT_EQ(Reply(port, Block(2)), Bytes{0x02});
    devsim::KeptUnit unit;
    ASSERT_TRUE(card->Unit(0xA0000, unit));
    // Refused attempts do not count, so four block requests leave two blocks written.
    EXPECT_EQ(unit.blocksWritten, 2u);
}

TEST_F(CardTest, NakOnAGivenBlockEveryTime)
{
    // Without a second number the refusal does not wear off; twelve tries of the same block get
    // the same answer.
    StartCard("dload", {"nak-block=1"});
    auto port = OpenPort(devsim::PortRole::Pcui);
    EXPECT_EQ(Reply(port, kErase), Bytes{0x02});
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Reply(port, Block(1)), (Bytes{0x03, 0x00, 0x04}));
}

TEST_F(CardTest, HangUpAtAGivenBlock)
{
    StartCard("dload", {"hangup-block=2"});
    auto port = OpenPort(devsim::PortRole::Pcui);
    EXPECT_EQ(Reply(port, kErase), Bytes{0x02});
    EXPECT_EQ(Reply(port, Block(1)), Bytes{0x02});
    // Reply would turn the dropped line into 0xEE, so sending and receiving are done apart here to
    // see both the failed Receive and the hang-up.
    ASSERT_TRUE(port.Send(Block(2), true));
    Bytes reply;
    EXPECT_FALSE(port.Receive(reply));
    EXPECT_TRUE(port.HungUp());
    // It restarts into its firmware, not into the boot loader.
    ASSERT_TRUE(WaitForBoot(2));
    EXPECT_EQ(card->Status().mode, devsim::CardMode::Normal);
    devsim::KeptUnit unit;
    ASSERT_TRUE(card->Unit(0xA0000, unit));
    // Block 1 was acknowledged and is kept, while block 2 was not. The host never sent the end
    // request, so the unit stays open.
    EXPECT_EQ(unit.blocksWritten, 1u);
    EXPECT_FALSE(unit.ended);
}

TEST_F(CardTest, WrongAndOldBoardClass)
{
    StartCard("dload", {"wrong-board"});
    auto port = OpenPort(devsim::PortRole::Pcui);
    // The answer is the request code followed by the name in a field of 20 bytes, padded with
    // zeros.
    EXPECT_EQ(Reply(port, {0x45}), Concat({{0x45}, Text("TARNEX XW10", 20)}));
    card->Stop();

    // The options outlive the first card, so its faults are cleared to leave the second card with
    // old-board alone.
    options.faults = devsim::Faults{};
    StartCard("dload", {"old-board"});
    auto again = OpenPort(devsim::PortRole::Pcui);
    EXPECT_EQ(Reply(again, {0x45}), (Bytes{0x03, 0x00, 0x03}));
}

TEST_F(CardTest, RefusedCode)
{
    StartCard("velmora", {"refuse-code"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    EXPECT_EQ(Reply(diag, {0x41, '1', '2', '3', '4', '5', '6'}), (Bytes{0x41, 0x00}));
    EXPECT_FALSE(card->Status().codeAccepted);
}

TEST_F(CardTest, CardThatNeedsItsCodeStaysOutOfDownloadModeUntilGivenIt)
{
    StartCard("spc");
    auto diag = OpenPort(devsim::PortRole::Diag);
    // The request 0x3A gets no answer at all while the code is missing, not even a refusal. A
    // wrong code is answered with 0 and changes nothing, so the second 0x3A is met with silence
    // too; after 123456 the same request is echoed and the card reboots.
    ASSERT_TRUE(diag.Send({0x3A}));
    EXPECT_TRUE(diag.Quiet());
    EXPECT_EQ(Reply(diag, {0x41, '0', '0', '0', '0', '0', '0'}), (Bytes{0x41, 0x00}));
    ASSERT_TRUE(diag.Send({0x3A}));
    EXPECT_TRUE(diag.Quiet());
    EXPECT_EQ(Reply(diag, {0x41, '1', '2', '3', '4', '5', '6'}), (Bytes{0x41, 0x01}));
    EXPECT_EQ(Reply(diag, {0x3A}), Bytes{0x3A});
    ASSERT_TRUE(WaitForBoot(2));
    EXPECT_EQ(card->Status().mode, devsim::CardMode::Download);
}

TEST_F(CardTest, NoReturnAfterTheSecondReboot)
{
    // The fault counts reboots, not boots. The start is boot 1, the reboot after 0x3A brings boot
    // 2, and the one after 0x0A is the second reboot, from which the card does not come back.
    StartCard("gsm", {"no-return=2"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    EXPECT_EQ(Reply(diag, {0x3A}), Bytes{0x3A});
    ASSERT_TRUE(WaitForBoot(2));
    auto pcui = OpenPort(devsim::PortRole::Pcui);
    EXPECT_EQ(Reply(pcui, {0x0A}), Bytes{0x02});
    ASSERT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.mode == devsim::CardMode::Gone; }, 5000));
    ::usleep(200000);  // a hundred reboot times at the test's time scale
    EXPECT_TRUE(hostside::ReadTable(options.tablePath).empty());
    // Still 2, since the reboot that ended in Gone led to no further boot.
    EXPECT_EQ(card->Status().boots, 2);
}

// A stalled answer goes out after its hold, and an answer to a later
// request on that port after it; the stall holds only as often as told.
TEST_F(CardTest, StallHoldsTheAnswerAndWhatComesAfterIt)
{
    // 40 s at the tests' time scale: two seconds of real time.
    StartCard("gsm", {"stall=4BC903:40000:1"});
    auto diag = OpenPort(devsim::PortRole::Diag);
    ASSERT_TRUE(diag.Send(kBoardVersion));
    // This request has no stall of its own. It is sent while the first answer is held, and its
    // reply must wait behind that one to keep the order.
    ASSERT_TRUE(diag.Send({0xFB}));
    EXPECT_TRUE(diag.Quiet(300));
    Bytes first;
    Bytes second;
    ASSERT_TRUE(diag.Receive(first, 10000));
    ASSERT_TRUE(diag.Receive(second, 10000));
    // Only the first four bytes are compared: the reply begins with the request's own bytes and
    // the version data follows them.
    EXPECT_EQ(Bytes(kBoardVersion.begin(), kBoardVersion.end()), Bytes(first.begin(), first.begin() + 4));
    EXPECT_EQ((Bytes{0xFB, 0x01}), second);
    // Held once only.
    EXPECT_EQ(Bytes(kBoardVersion.begin(), kBoardVersion.end()),
              [&] {
                  // The minimum keeps the copy inside a reply shorter than four bytes, such as the
                  // single 0xEE for silence; the comparison then fails without reading past the
                  // end.
                  const Bytes reply = Reply(diag, kBoardVersion);
                  return Bytes(reply.begin(), reply.begin() + std::min<size_t>(4, reply.size()));
              }());
}

TEST(DevsimFaults, ParsesEveryFaultOfTheList)
{
    // The help syntax of each fault is turned into a real argument, so a fault added to the list
    // is tried here as well. The optional part from '[' on is cut off, a final N becomes 3, and
    // PREFIX:MS, nine characters, becomes 4BC924:2300.
    for (const auto& info : devsim::FaultList()) {
        std::string text = info.syntax;
        text = text.substr(0, text.find('['));
        if (text.back() == 'N')
            text.replace(text.size() - 1, 1, "3");
        if (const size_t prefix = text.find("PREFIX:MS"); prefix != std::string::npos)
            text.replace(prefix, 9, "4BC924:2300");
        devsim::Faults faults;
        std::string error;
        EXPECT_TRUE(devsim::ParseFault(text, faults, error)) << text << ": " << error;
    }
    struct Row {
        const char* text;
        bool ok;
    };
    // Codes are hexadecimal with an optional 0x and must fit one byte, so 145 is refused. A stall
    // prefix needs whole bytes, so 4BC fails. Block numbers and counts start at 1, yet a hold of 0
    // ms is accepted.
    const Row rows[] = {
        {"silence=45,0x4b", true}, {"silence=xyz", false}, {"silence=145", false}, {"nak-block=0", false},
        {"nak-block=3:0", false},  {"nak-block=-1", false}, {"hangup-block", false}, {"no-return=0", false},
        {"wrong-board=1", false},  {"sparkle", false},
        {"stall=4BC924:2300:2", true}, {"stall=4b:0", true}, {"stall=4BC9", false}, {"stall=4BC:100", false},
        {"stall=:100", false}, {"stall=4BXX:100", false}, {"stall=4B:100:0", false}, {"stall=4B:-1", false},
    };
    for (const Row& row : rows) {
        // Fresh faults for each row, so that nothing parsed earlier can affect the result.
        devsim::Faults faults;
        std::string error;
        EXPECT_EQ(devsim::ParseFault(row.text, faults, error), row.ok) << row.text;
    }
    devsim::Faults faults;
    std::string error;
    ASSERT_TRUE(devsim::ParseFault("silence=45,0x4b", faults, error));
    EXPECT_TRUE(faults.silence.Hits(0x45));
    EXPECT_TRUE(faults.silence.Hits(0x4B));
    EXPECT_FALSE(faults.silence.Hits(0x46));
}
