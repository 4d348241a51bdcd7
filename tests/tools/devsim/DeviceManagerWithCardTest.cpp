// The engine's device manager over the table the simulated card keeps: the
// two were written apart, so each checks the other's reading of the format.
#include "CardFixture.h"

#include "Host/Win/DeviceManager.h"

#include <cstdlib>

namespace {

// Rows are tried in table order and the first listed id pair wins, so 0 means the first row
// matched and -1 that no row of the table is present.
int FindCdromRow(CDeviceManager& manager)
{
    for (int row = 0; row < CDROM_ID_ROWS; ++row)
        if (manager.DetectDevice(g_CDRomIdTable[row].hardwareId, g_CDRomIdTable[row].compatibleId))
            return row;
    return -1;
}

}  // namespace

class DeviceManagerWithCardTest : public CardTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the next line reads options.tablePath. The final 1
        // lets setenv replace a value left by an earlier case.
        CardTest::SetUp();
        ::setenv("SETUPAPI_DEVICE_TABLE", options.tablePath.c_str(), 1);
    }
};

TEST_F(DeviceManagerWithCardTest, FindsThePortsAndRemovesTheCdrom)
{
    // With 11 as the base number the first port is expected at COM 11 and the diagnostics port one
    // above it, at 12.
    options.comNumber = 11;
    StartCard("gsm");
    CDeviceManager manager;
    ASSERT_TRUE(manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_EQ(manager.GetCommPort(), 11);
    ASSERT_TRUE(manager.FindCommPort(APP_PORT_KEY));
    EXPECT_EQ(manager.GetDiagPort(), 12);

    const int row = FindCdromRow(manager);
    ASSERT_EQ(row, 0);
    EXPECT_TRUE(manager.DelCDRomDevice(g_CDRomIdTable[row].hardwareId, g_CDRomIdTable[row].compatibleId));
    // The card notices the removal in its own time, so its count has to reach 1 before the table
    // is searched again.
    ASSERT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.cdromRemovals == 1; }, 5000));
    EXPECT_EQ(FindCdromRow(manager), -1);
    EXPECT_FALSE(card->Status().cdromListed);
    // The ports stay.
    EXPECT_TRUE(manager.FindCommPort(PCUI_PORT_KEY));
}

TEST_F(DeviceManagerWithCardTest, CdromThatWillNotGoIsSeenAgain)
{
    StartCard("gsm", {"cdrom-stays"});
    CDeviceManager manager;
    ASSERT_EQ(FindCdromRow(manager), 0);
    manager.DelCDRomDevice(g_CDRomIdTable[0].hardwareId, g_CDRomIdTable[0].compatibleId);
    ASSERT_TRUE(card->WaitFor([](const devsim::CardStatus& s) { return s.cdromRemovals == 1; }, 5000));
    // Up to 200 tries with 10 ms between them, ended as soon as row 0 matches again.
    for (int i = 0; i < 200 && FindCdromRow(manager) != 0; ++i)
        ::usleep(10000);
    EXPECT_EQ(FindCdromRow(manager), 0);
}

TEST_F(DeviceManagerWithCardTest, AliasNamedPortsAreFound)
{
    options.persona.pcuiName = "Brivane Mobile Broadband Secondary Port Modem (Tarnex)";
    options.persona.diagName = "Brivane Mobile Broadband Diagnostics Port (Tarnex)";
    std::string error;
    card = std::make_unique<devsim::Card>(options);
    ASSERT_TRUE(card->Start(&error)) << error;
    CDeviceManager manager;
    ASSERT_TRUE(manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_EQ(manager.GetCommPort(), 7);
    ASSERT_TRUE(manager.FindCommPort(APP_PORT_KEY));
    // The second successful search replaces the number GetCommPort gave before, so 7 becomes 8.
    EXPECT_EQ(manager.GetCommPort(), 8);
}
