/*
 * Runs CDeviceManager against a device list that the test controls, and checks what it finds,
 * removes and logs. The list is either a text table, which WriteTable puts where
 * SETUPAPI_DEVICE_TABLE points, or, with that variable unset, a fake sysfs tree under
 * SETUPAPI_SYSFS_ROOT. The list is read at the time of each call, so a test can change the table
 * or the variables between two calls on one manager. Both variables belong to the whole process
 * and outlast a test; SetUp sets only the first one again.
 */
#include "Host/Win/DeviceManager.h"
#include "FakeSysfs.h"
#include "Host/LogFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A Ports node of the device table.
std::string Port(const std::string& friendlyName, bool present = true)
{
    // Present is left out for a plugged-in port, so the cases also rest on a node without that
    // line counting as present.
    return "[port]\nClass=Ports\nFriendlyName=" + friendlyName + "\n" + (present ? "" : "Present=0\n");
}

// A node with ids, as '|'-separated multi-strings.
std::string Node(const std::string& hardwareIds, const std::string& compatibleIds, bool present = true)
{
    // The removal tests compare what is left of the table file with this text byte for byte.
    return "[node]\nClass=CDROM\nHardwareId=" + hardwareIds + "\nCompatibleId=" + compatibleIds +
           "\n" + (present ? "" : "Present=0\n");
}

// Two entries for one interface, with and without the revision. The backslashes are doubled for
// C++ only; the table holds single ones.
const std::string kCdRomHardwareId = "USB\\VID_3E9D&PID_1003&REV_0000&MI_00|USB\\VID_3E9D&PID_1003&MI_00";
const std::string kCdRomCompatibleId = "USB\\Class_08&SubClass_06&Prot_50|USB\\Class_08";

class DeviceManagerTest : public ::testing::Test {
protected:
    // Puts back the table path that an earlier test may have changed or unset; the 1 lets setenv
    // replace an existing value. No table is written here, so a test writes its own before it
    // searches.
    void SetUp() override
    {
        m_table = testenv::PrivateDir() + "/devices.ini";
        ::setenv("SETUPAPI_DEVICE_TABLE", m_table.c_str(), 1);
    }

    void WriteTable(const std::string& content) const { testenv::WriteFile(m_table, content); }

    // Returns the whole log so far. To see what one call wrote, note the size before it and look
    // only at the text after that.
    std::string Log() const { return testenv::ReadFile(CLogFile::LogPath().toStdString()); }

    std::string m_table;
    // GoogleTest builds a new fixture for each test, so the port numbers start at 0. The manager
    // is constructed before SetUp sets the table path, so it must not read the list in its
    // constructor.
    CDeviceManager m_manager;
};

}  // namespace

TEST_F(DeviceManagerTest, FriendlyNamesChooseThePort)
{
    // found is the return value; the two numbers are what the getters give afterwards. A search
    // can succeed with number 0, as the row without a digit after COM shows.
    struct Row {
        const char* what;
        std::string table;
        const char* key;
        bool found;
        int commPort;
        int diagPort;
    };
    const std::string brivane = "Brivane Mobile Broadband Secondary Port Modem (Tarnex) (COM9)";
    // The length rows mark a limit: the name up to "(COM5)" has 42 characters, so 981 dots make
    // 1023, which is still read, or 1024 with a terminating zero. With 1000 dots the name is
    // skipped and the search goes on to COM8. The number takes at most three digits, so COM1234
    // gives 123.
    const Row rows[] = {
        {"the key itself", Port("TARNEX Netvaro - 3G PC UI Interface (COM5)"), PCUI_PORT_KEY, true, 5, 0},
        {"alias row", Port(brivane), PCUI_PORT_KEY, true, 9, 0},
        {"alias row of the other key", Port(brivane), APP_PORT_KEY, false, 0, 0},
        {"first pair of the alias row", Port("TARNEX Netvaro - PC UI Interface (COM4)"), PCUI_PORT_KEY, true, 4, 0},
        {"no COM is passed over",
         Port("TARNEX Netvaro - 3G PC UI Interface") + Port("TARNEX Netvaro - 3G PC UI Interface (COM6)"),
         PCUI_PORT_KEY, true, 6, 0},
        {"the first of two",
         Port("TARNEX Netvaro - 3G PC UI Interface (COM3)") + Port("TARNEX Netvaro - 3G PC UI Interface (COM4)"),
         PCUI_PORT_KEY, true, 3, 0},
        {"two digits", Port("TARNEX Netvaro - 3G PC UI Interface (COM12)"), PCUI_PORT_KEY, true, 12, 0},
        {"three digits at most", Port("TARNEX Netvaro - 3G PC UI Interface (COM1234)"), PCUI_PORT_KEY, true, 123, 0},
        {"no digit after COM", Port("TARNEX Netvaro - 3G PC UI Interface (COMx)"), PCUI_PORT_KEY, true, 0, 0},
        {"application key sets both", Port("TARNEX Netvaro - 3G Application Interface (COM11)"), APP_PORT_KEY,
         true, 11, 11},
        {"letter case counts", Port("TARNEX NETVARO - 3G PC UI INTERFACE (COM5)"), PCUI_PORT_KEY, false, 0, 0},
        {"unplugged", Port("TARNEX Netvaro - 3G PC UI Interface (COM5)", false), PCUI_PORT_KEY, false, 0, 0},
        {"not a port", "[cd]\nClass=CDROM\nFriendlyName=TARNEX Netvaro - 3G PC UI Interface (COM5)\n",
         PCUI_PORT_KEY, false, 0, 0},
        {"name too long to read",
         Port("TARNEX Netvaro - 3G PC UI Interface (COM5)" + std::string(1000, '.')) +
             Port("TARNEX Netvaro - 3G PC UI Interface (COM8)"),
         PCUI_PORT_KEY, true, 8, 0},
        {"longest readable name", Port("TARNEX Netvaro - 3G PC UI Interface (COM5)" + std::string(981, '.')),
         PCUI_PORT_KEY, true, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteTable(row.table);
        // A new manager for each row, because a failed search keeps the old numbers: the COM9 of
        // the alias row would otherwise show up in the next row, which expects 0.
        CDeviceManager manager;
        EXPECT_EQ(row.found, manager.FindCommPort(row.key));
        EXPECT_EQ(row.commPort, manager.GetCommPort());
        EXPECT_EQ(row.diagPort, manager.GetDiagPort());
        // Neither key touches the modem port.
        EXPECT_EQ(0, manager.GetModemPort());
    }
}

TEST_F(DeviceManagerTest, FailedSearchKeepsTheNumbersAndWritesNoExit)
{
    WriteTable(Port("TARNEX Netvaro - 3G Application Interface (COM11)"));
    ASSERT_TRUE(m_manager.FindCommPort(APP_PORT_KEY));
    const std::string trace = "Host\\Win\\HOST_DeviceManager: FindCommPort: ";
    EXPECT_NE(std::string::npos, Log().find(trace + "enter\n"));
    EXPECT_NE(std::string::npos, Log().find(trace + "exit\n"));

    // The PC UI key replaces the first number only, so 11 from the application search must remain
    // as the diagnostic port.
    WriteTable(Port("TARNEX Netvaro - 3G PC UI Interface (COM5)"));
    ASSERT_TRUE(m_manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_EQ(5, m_manager.GetCommPort());
    EXPECT_EQ(11, m_manager.GetDiagPort());

    // An empty table is a valid list without nodes, unlike the missing file in
    // RemovalReportsEveryOutcome.
    WriteTable("");
    // The two successful searches have already logged exit lines, so only text after this point
    // may be judged.
    const size_t before = Log().size();
    EXPECT_FALSE(m_manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_EQ(5, m_manager.GetCommPort());
    EXPECT_EQ(11, m_manager.GetDiagPort());
    const std::string added = Log().substr(before);
    EXPECT_NE(std::string::npos, added.find(trace + "enter\n"));
    EXPECT_EQ(std::string::npos, added.find("exit"));
}

// The owner's port-name tests (the configuration's) mark more ports.
TEST_F(DeviceManagerTest, PortNameTestsAddPorts)
{
    WriteTable(Port("ttyUSB_qarv_pcui (COM3)") + Port("ttyUSB_qarv_diag (COM4)"));
    // Neither name holds a built-in text for its key, so both searches fail until the tests are
    // set.
    EXPECT_FALSE(m_manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_FALSE(m_manager.FindCommPort(APP_PORT_KEY));

    // The first test serves the PC UI key, the second the application key.
    m_manager.SetPortNameTests([](const char* name) { return std::string(name).find("_pcui") != std::string::npos; },
                               [](const char* name) { return std::string(name).find("_diag") != std::string::npos; });
    EXPECT_TRUE(m_manager.FindCommPort(PCUI_PORT_KEY));
    EXPECT_EQ(3, m_manager.GetCommPort());
    EXPECT_TRUE(m_manager.FindCommPort(APP_PORT_KEY));
    // The application key sets both numbers, so the 3 found just before is overwritten with 4.
    EXPECT_EQ(4, m_manager.GetCommPort());
    EXPECT_EQ(4, m_manager.GetDiagPort());
}

TEST_F(DeviceManagerTest, IdsMatchInAnyCaseAndOnAnyEntry)
{
    struct Row {
        const char* what;
        std::string table;
        bool detected;
    };
    // A node counts only if it is present and both its hardware and its compatible ids match; one
    // matching entry in each list is enough. A node without ids does not end the search, as the
    // last row shows.
    const Row rows[] = {
        {"the card's CD-ROM", Node(kCdRomHardwareId, kCdRomCompatibleId), true},
        {"mixed case", Node("usb\\Vid_3e9D&pId_1003&MI_00", "Usb\\CLASS_08&subclass_06&PROT_50"), true},
        {"second hardware id", Node("USB\\VID_1234&PID_0001|USB\\VID_3E9D&PID_1003", kCdRomCompatibleId), true},
        {"second compatible id", Node(kCdRomHardwareId, "USB\\Class_FF|USB\\Class_08&SubClass_06&Prot_50"), true},
        {"a serial interface of the card", Node(kCdRomHardwareId, "USB\\Class_FF&SubClass_FF&Prot_FF"), false},
        {"another product", Node("USB\\VID_3E9D&PID_1001&MI_00", kCdRomCompatibleId), false},
        {"no compatible ids", "[n]\nHardwareId=" + kCdRomHardwareId + "\n", false},
        {"no ids", "[n]\nFriendlyName=TARNEX Mass Storage USB Device\n", false},
        {"unplugged", Node(kCdRomHardwareId, kCdRomCompatibleId, false), false},
        {"after others", Port("A (COM1)") + Node(kCdRomHardwareId, kCdRomCompatibleId), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteTable(row.table);
        EXPECT_EQ(row.detected, m_manager.DetectDevice(g_CDRomIdTable[0].hardwareId,
                                                       g_CDRomIdTable[0].compatibleId));
    }
}

TEST_F(DeviceManagerTest, TableRowsNameTheCardsProducts)
{
    // The order is that of g_CDRomIdTable. If CDROM_ID_ROWS grows, this list must grow too, as a
    // missing entry would be a null pointer in the string built below.
    const char* const products[CDROM_ID_ROWS] = {"1003", "1001", "1004", "1401", "1406", "1408", "1405"};
    for (int row = 0; row < CDROM_ID_ROWS; ++row) {
        SCOPED_TRACE(row);
        WriteTable(Node(std::string("USB\\VID_3E9D&PID_") + products[row] + "&MI_00", kCdRomCompatibleId));
        // Asks with each table row in turn: for a node with product 1003 only row 0 may answer, so
        // no row's ids may match a neighbour's product.
        for (int other = 0; other < CDROM_ID_ROWS; ++other) {
            EXPECT_EQ(other == row, m_manager.DetectDevice(g_CDRomIdTable[other].hardwareId,
                                                           g_CDRomIdTable[other].compatibleId));
        }
    }
}

TEST_F(DeviceManagerTest, UnpluggedCdRomIsRemovedAllTheSame)
{
    // Shares vendor and product with the CD-ROM but not the compatible id, so the removal has to
    // leave it alone.
    const std::string port = "[pcui]\nClass=Ports\nFriendlyName=TARNEX Netvaro - 3G PC UI Interface (COM7)\n"
                             "HardwareId=USB\\VID_3E9D&PID_1003&MI_02\nCompatibleId=USB\\Class_FF\n"
                             "Port=COM7\nDevice=/dev/pts/5\n";
    WriteTable(port + Node(kCdRomHardwareId, kCdRomCompatibleId, false) + "; end\n");
    const CDRomIdRow& row = g_CDRomIdTable[0];
    // Detection looks at present devices only, while the removal below also reaches unplugged
    // ones.
    EXPECT_FALSE(m_manager.DetectDevice(row.hardwareId, row.compatibleId));

    EXPECT_TRUE(m_manager.DelCDRomDevice(row.hardwareId, row.compatibleId));
    // The closing "; end" line goes too, since it stands in the removed node's section.
    EXPECT_EQ(port, testenv::ReadFile(m_table));

    const std::string log = Log();
    // The inner pair of lines shows that DelCDRomDevice does its work through
    // RemoveDriverRegisterInfo.
    for (const char* line : {"DelCDRomDevice: enter", "RemoveDriverRegisterInfo: enter",
                             "RemoveDriverRegisterInfo: exit", "DelCDRomDevice: exit"})
        EXPECT_NE(std::string::npos, log.find(std::string("Host\\Win\\HOST_DeviceManager: ") + line)) << line;
}

TEST_F(DeviceManagerTest, RemovalReportsEveryOutcome)
{
    const CDRomIdRow& row = g_CDRomIdTable[0];
    // Present only: the unplugged node stays.
    WriteTable(Node(kCdRomHardwareId, kCdRomCompatibleId) + Node(kCdRomHardwareId, kCdRomCompatibleId, false));
    // Returns 0 for a finished removal; the cases below give 1 when there is no device list and 2
    // when a removal is refused.
    EXPECT_EQ(0, m_manager.RemoveDriverRegisterInfo(row.hardwareId, row.compatibleId,
                                                    DIGCF_PRESENT | DIGCF_ALLCLASSES));
    EXPECT_EQ(Node(kCdRomHardwareId, kCdRomCompatibleId, false), testenv::ReadFile(m_table));

    // No device list at all.
    ::setenv("SETUPAPI_DEVICE_TABLE", (testenv::PrivateDir() + "/absent.ini").c_str(), 1);
    EXPECT_EQ(1, m_manager.RemoveDriverRegisterInfo(row.hardwareId, row.compatibleId, DIGCF_ALLCLASSES));
    // DelCDRomDevice answers true even though the inner call reports 1, so its result does not
    // tell whether anything was removed.
    EXPECT_TRUE(m_manager.DelCDRomDevice(row.hardwareId, row.compatibleId));
    EXPECT_FALSE(m_manager.DetectDevice(row.hardwareId, row.compatibleId));
    EXPECT_FALSE(m_manager.FindCommPort(PCUI_PORT_KEY));

    // Refused: the machine's own ports cannot be removed.
    ::unsetenv("SETUPAPI_DEVICE_TABLE");
    testenv::FakeSysfs sysfs(testenv::PrivateDir() + "/sys");
    testenv::FakeUsbPort serial;
    serial.tty = "ttyUSB0";
    serial.busPort = "1-1";
    serial.interfaceName = "TARNEX Netvaro - 3G PC UI Interface";
    sysfs.AddUsbPort(serial);
    ::setenv("SETUPAPI_SYSFS_ROOT", sysfs.Root().c_str(), 1);
    // These ids have to match the fake port, whose vendor, product and class are left at the
    // defaults of FakeUsbPort.
    EXPECT_EQ(2, m_manager.RemoveDriverRegisterInfo("usb\\vid_3e9d&pid_1001", "usb\\class_ff",
                                                    DIGCF_ALLCLASSES));
    EXPECT_TRUE(m_manager.DelCDRomDevice("usb\\vid_3e9d&pid_1001", "usb\\class_ff"));
}

TEST_F(DeviceManagerTest, SysfsPortIsFoundByItsInterfaceName)
{
    ::unsetenv("SETUPAPI_DEVICE_TABLE");
    // A tree of its own: the program's other cases leave theirs behind.
    testenv::FakeSysfs sysfs(testenv::PrivateDir() + "/sys-interface-name");
    testenv::FakeUsbPort pcui;
    pcui.tty = "ttyUSB1";
    pcui.busPort = "1-1";
    pcui.interfaceName = "TARNEX Netvaro - 3G PC UI Interface";
    sysfs.AddUsbPort(pcui);
    ::setenv("SETUPAPI_SYSFS_ROOT", sysfs.Root().c_str(), 1);

    EXPECT_TRUE(m_manager.FindCommPort(PCUI_PORT_KEY));
    // The interface name carries no COM number, so it comes from the tty name: ttyUSB1 counts as
    // COM2, one more than its index.
    EXPECT_EQ(2, m_manager.GetCommPort());
}
