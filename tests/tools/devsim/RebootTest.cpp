// Reboots: the card's nodes leave the device table and come back with new
// pseudo-terminals, in the mode the reboot leads to.
#include "CardFixture.h"

using hostside::Bytes;

namespace {

bool Exchange(hostside::HostPort& port, const Bytes& request, const Bytes& expected)
{
    Bytes reply;
    return port.Send(request, true) && port.Receive(reply) && reply == expected;
}

}  // namespace

TEST_F(CardTest, SwitchToDownloadModeAndResetReRegisterTheNodes)
{
    options.rebootMs = 50000;  // long enough to see the card away
    StartCard("gsm");
    EXPECT_TRUE(TableHas("pcui"));
    EXPECT_TRUE(TableHas("diag"));
    EXPECT_TRUE(TableHas("cdrom"));
    auto diag = OpenPort(devsim::PortRole::Diag);
    ASSERT_TRUE(Exchange(diag, {0x3A}, {0x3A}));

    // Gone: the port the host holds drops, the table no longer lists the card.
    ASSERT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.reboots == 1; }, 5000));
    const auto whileAway = hostside::ReadTable(options.tablePath);
    ASSERT_EQ(card->Status().boots, 1);
    EXPECT_TRUE(whileAway.empty());
    Bytes ignored;
    EXPECT_FALSE(diag.Receive(ignored, 100));
    EXPECT_TRUE(diag.HungUp());

    // Back in download mode: both ports, no CD-ROM, the boot loader answers.
    ASSERT_TRUE(WaitForBoot(2));
    const auto table = hostside::ReadTable(options.tablePath);
    ASSERT_EQ(table.count(Section("pcui")), 1u);
    EXPECT_EQ(table.at(Section("pcui")).at("Device"), card->PortDevice(devsim::PortRole::Pcui));
    EXPECT_EQ(table.at(Section("pcui")).at("FriendlyName"), "TARNEX Netvaro - 3G PC UI Interface (COM7)");
    EXPECT_EQ(table.at(Section("diag")).at("Port"), "COM8");
    EXPECT_EQ(table.count(Section("cdrom")), 0u);
    auto pcui = OpenPort(devsim::PortRole::Pcui);
    ASSERT_TRUE(Exchange(pcui, {0x0C}, {0x0D}));

    // The reset brings the firmware back: AT mode, CD-ROM node shown again.
    ASSERT_TRUE(Exchange(pcui, {0x0A}, {0x02}));
    ASSERT_TRUE(WaitForBoot(3));
    const auto status = card->Status();
    EXPECT_EQ(status.mode, devsim::CardMode::Normal);
    EXPECT_EQ(status.ports[0].mode, devsim::PortMode::At);
    EXPECT_EQ(status.ports[1].mode, devsim::PortMode::Diag);
    EXPECT_TRUE(TableHas("cdrom"));
    auto again = OpenPort(devsim::PortRole::Diag);
    ASSERT_TRUE(again.Send({0x0C}, true));
    EXPECT_TRUE(again.Quiet());
}

TEST_F(CardTest, DiagnosticResetRebootsIntoNormalMode)
{
    StartCard("gsm");
    auto diag = OpenPort(devsim::PortRole::Diag);
    // The host does not wait for this reply; the card still lets it go first.
    ASSERT_TRUE(diag.Send({0x29, 0x02, 0x00}));
    ASSERT_TRUE(WaitForBoot(2));
    const auto status = card->Status();
    EXPECT_EQ(status.reboots, 1);
    EXPECT_EQ(status.mode, devsim::CardMode::Normal);
    EXPECT_TRUE(TableHas("cdrom"));
}

TEST_F(CardTest, ForeignNodesInTheTableAreLeftAlone)
{
    const std::string foreign = "; another device\n[modem]\nClass=Ports\nFriendlyName=Other Modem (COM3)\nPort=COM3\n";
    testenv::WriteFile(options.tablePath, foreign);
    StartCard("gsm");
    auto diag = OpenPort(devsim::PortRole::Diag);
    ASSERT_TRUE(Exchange(diag, {0x3A}, {0x3A}));
    ASSERT_TRUE(WaitForBoot(2));
    card->Stop();
    EXPECT_EQ(testenv::ReadFile(options.tablePath), foreign);
}

TEST_F(CardTest, FlashWithoutBackupLosesTheRadioSettingsUntilTheRestoreOrder)
{
    StartCard("dload");
    auto port = OpenPort(devsim::PortRole::Pcui);
    const Bytes erase = {0x41, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
    Bytes block = {0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 'd', 'a', 't', 'a'};
    Bytes end = {0x43, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00};
    end.resize(23, 0);
    ASSERT_TRUE(Exchange(port, erase, {0x02}));
    ASSERT_TRUE(Exchange(port, block, {0x02}));
    ASSERT_TRUE(Exchange(port, end, {0x02}));
    ASSERT_TRUE(Exchange(port, {0x0A}, {0x02}));
    ASSERT_TRUE(WaitForBoot(2));

    auto diag = OpenPort(devsim::PortRole::Diag);
    Bytes status = {0x4B, 0xC9, 0x21, 0xFF};
    status.resize(36, 0);
    Bytes reply;
    ASSERT_TRUE(diag.Send(status) && diag.Receive(reply));
    ASSERT_GE(reply.size(), 7u);
    EXPECT_EQ(reply[6], 1);  // not restored by itself
    ASSERT_TRUE(Exchange(diag, {0xFA, 0x14, 0x00, 0x00}, {0xFA, 0x14, 0x00, 0x00}));
    ASSERT_TRUE(diag.Send(status) && diag.Receive(reply));
    EXPECT_EQ(reply[6], 0);
}
