// The CD-ROM node: the host removes it by rewriting the table without its
// section; the card notices and leaves it out until its next boot.
#include "CardFixture.h"

using hostside::Bytes;

TEST_F(CardTest, RemovedCdromNodeStaysAwayUntilTheNextBoot)
{
    StartCard("gsm");
    ASSERT_TRUE(TableHas("cdrom"));
    hostside::RemoveSection(options.tablePath, Section("cdrom"));
    ASSERT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.cdromRemovals == 1 && !s.cdromListed; }, 5000));
    EXPECT_FALSE(TableHas("cdrom"));
    EXPECT_TRUE(TableHas("pcui"));

    auto diag = OpenPort(devsim::PortRole::Diag);
    Bytes reply;
    ASSERT_TRUE(diag.Send({0xFB}) && diag.Receive(reply));
    EXPECT_EQ(reply, (Bytes{0xFB, 0x00}));

    // A reboot through download mode and back shows it again.
    ASSERT_TRUE(diag.Send({0x3A}) && diag.Receive(reply));
    ASSERT_TRUE(WaitForBoot(2));
    auto pcui = OpenPort(devsim::PortRole::Pcui);
    ASSERT_TRUE(pcui.Send({0x0A}, true) && pcui.Receive(reply));
    ASSERT_TRUE(WaitForBoot(3));
    EXPECT_TRUE(TableHas("cdrom"));
    EXPECT_EQ(card->Status().cdromRemovals, 1);
}

TEST_F(CardTest, CdromThatWillNotGoComesBackAfterEachRemoval)
{
    StartCard("gsm", {"cdrom-stays"});
    for (int removal = 1; removal <= 3; ++removal) {
        hostside::RemoveSection(options.tablePath, Section("cdrom"));
        ASSERT_TRUE(card->WaitFor([removal](const devsim::CardStatus& s) { return s.cdromRemovals == removal; }, 5000));
        // Re-registered: the section is back in the file.
        for (int i = 0; i < 200 && !TableHas("cdrom"); ++i)
            ::usleep(10000);
        EXPECT_TRUE(TableHas("cdrom"));
    }
    EXPECT_TRUE(card->Status().cdromListed);
}

TEST_F(CardTest, StopTakesEveryNodeOutOfTheTable)
{
    StartCard("gsm");
    ASSERT_EQ(hostside::ReadTable(options.tablePath).size(), 3u);
    card->Stop();
    EXPECT_TRUE(hostside::ReadTable(options.tablePath).empty());
}
