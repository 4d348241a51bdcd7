/*
 * Checks the port list that SetupAPI builds from a sysfs tree when no device table is named. The
 * fixture unsets SETUPAPI_DEVICE_TABLE and points SETUPAPI_SYSFS_ROOT at a fake tree, both before
 * a list is opened. Tests add ttys to that tree, and ListPorts reads the present ports into Node
 * values that can be compared whole. The resolver is then asked for the same COM numbers that the
 * friendly names carry.
 */
#include "FakeSysfs.h"
#include "TestEnv.h"
#include "setupapi/setupapi.h"
#include "win32/comm_resolver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Node {
    std::string friendlyName;
    std::string hardwareIds;  // multi-string with '|' between entries
    std::string compatibleIds;
    bool operator==(const Node&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print nodes when a comparison
// fails.
void PrintTo(const Node& node, std::ostream* out)
{
    *out << node.friendlyName << " / " << node.hardwareIds << " / " << node.compatibleIds;
}

std::string Property(HDEVINFO list, SP_DEVINFO_DATA& data, DWORD property)
{
    char buffer[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyA(list, &data, property, nullptr,
                                           reinterpret_cast<PBYTE>(buffer), sizeof(buffer), nullptr))
        return "-";
    std::string text;
    // Each entry ends with a NUL and an empty entry ends the list, so "A\0B\0\0" becomes "A|B". A
    // plain string works as well, because the zeroed buffer supplies the second NUL.
    for (const char* entry = buffer; *entry != '\0'; entry += std::strlen(entry) + 1)
        text += (text.empty() ? "" : "|") + std::string(entry);
    return text;
}

std::vector<Node> ListPorts()
{
    std::vector<Node> nodes;
    // Each call opens a list of its own, so ports added to the tree since the last call are seen.
    HDEVINFO list = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    EXPECT_NE(INVALID_HANDLE_VALUE, list);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &data); ++i) {
        nodes.push_back({Property(list, data, SPDRP_FRIENDLYNAME), Property(list, data, SPDRP_HARDWAREID),
                         Property(list, data, SPDRP_COMPATIBLEIDS)});
    }
    SetupDiDestroyDeviceInfoList(list);
    return nodes;
}

class SysfsPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("SETUPAPI_DEVICE_TABLE");
        ::setenv("SETUPAPI_SYSFS_ROOT", m_sysfs.Root().c_str(), 1);
    }

    // Built together with the fixture, before SetUp asks it for its root.
    testenv::FakeSysfs m_sysfs{testenv::PrivateDir() + "/sys"};
};

}  // namespace

TEST_F(SysfsPortsTest, UsbSerialPortsGetFriendlyNamesIdsAndStableComNumbers)
{
    testenv::FakeUsbPort pcui;
    pcui.tty = "ttyUSB2";
    pcui.busPort = "1-1";
    pcui.interfaceName = "TARNEX Netvaro - 3G PC UI Interface";
    pcui.product = "TARNEX Netvaro";
    m_sysfs.AddUsbPort(pcui);

    testenv::FakeUsbPort acm;  // no interface string: the product names it
    acm.tty = "ttyACM0";
    acm.busPort = "2-3";
    acm.product = "Generic Modem";
    acm.idVendor = "1a2b";
    acm.idProduct = "00c4";
    acm.bcdDevice = "0318";
    acm.bInterfaceNumber = "00";
    acm.bInterfaceClass = "02";
    acm.bInterfaceSubClass = "02";
    acm.bInterfaceProtocol = "01";
    m_sysfs.AddUsbPort(acm);

    testenv::FakeUsbPort bare;  // no strings at all
    bare.tty = "ttyUSB0";
    bare.busPort = "1-2";
    bare.bInterfaceNumber = "00";
    m_sysfs.AddUsbPort(bare);

    m_sysfs.AddPlatformTty("ttyS0");
    // By its name this tty would be COM8; the resolver is asked for 8 below and must find nothing.
    m_sysfs.AddPlatformTty("ttyUSB7");  // named like one, but not on USB

    // ttyUSB numbers count from COM1 and ttyACM numbers from COM101, so ttyUSB2 is COM3 whatever
    // else is plugged in. The list follows the COM numbers, not the order in which the ports were
    // added. A name comes from the interface, else the product, else a fixed text, and hexadecimal
    // ids turn to upper case.
    const std::vector<Node> expected = {
        {"USB Serial Port (COM1)", "USB\\VID_3E9D&PID_1001&REV_0000&MI_00|USB\\VID_3E9D&PID_1001&MI_00",
         "USB\\Class_FF&SubClass_FF&Prot_FF|USB\\Class_FF&SubClass_FF|USB\\Class_FF"},
        {"TARNEX Netvaro - 3G PC UI Interface (COM3)",
         "USB\\VID_3E9D&PID_1001&REV_0000&MI_02|USB\\VID_3E9D&PID_1001&MI_02",
         "USB\\Class_FF&SubClass_FF&Prot_FF|USB\\Class_FF&SubClass_FF|USB\\Class_FF"},
        {"Generic Modem (COM101)", "USB\\VID_1A2B&PID_00C4&REV_0318&MI_00|USB\\VID_1A2B&PID_00C4&MI_00",
         "USB\\Class_02&SubClass_02&Prot_01|USB\\Class_02&SubClass_02|USB\\Class_02"},
    };
    EXPECT_EQ(expected, ListPorts());

    EXPECT_EQ("/dev/ttyUSB2", win32::ResolveComPort(3));
    EXPECT_EQ("/dev/ttyACM0", win32::ResolveComPort(101));
    EXPECT_EQ("", win32::ResolveComPort(8));
}

// The USB device names itself: its name never passes for another port's
// number (the first "COM" of a friendly name gives the port) nor carries
// control characters.
TEST_F(SysfsPortsTest, DeviceNamesCannotPassForAnotherPort)
{
    struct Row {
        std::string interfaceName;
        std::string friendlyName;
    };
    // Each upper-case "COM" in a device's name becomes "Com", which leaves the "(COM1)" added at
    // the end as the only one; lower-case "com2" stays. The tab and the escape character each turn
    // into a space.
    const Row rows[] = {
        {"COM9 PC UI Interface", "Com9 PC UI Interface (COM1)"},
        {"PC UI Interface (COM9)", "PC UI Interface (Com9) (COM1)"},
        {"COMCOM", "ComCom (COM1)"},
        {"com2 is fine", "com2 is fine (COM1)"},
        {"tab\there\x1b[2J", "tab here [2J (COM1)"},
    };
    for (const Row& row : rows) {
        // Emptied for each row so that one port is listed at a time. The "*" stands outside the
        // quotes, or the shell would not expand it.
        testenv::RunShell("rm -rf '" + m_sysfs.Root() + "/class/tty'/* '" + m_sysfs.Root() + "/devices'");
        testenv::FakeUsbPort port;
        port.tty = "ttyUSB0";
        port.busPort = "1-1";
        port.interfaceName = row.interfaceName;
        m_sysfs.AddUsbPort(port);
        const std::vector<Node> nodes = ListPorts();
        // Has to stop the test here, as the next line reads the first node.
        ASSERT_EQ(1u, nodes.size()) << row.interfaceName;
        EXPECT_EQ(row.friendlyName, nodes[0].friendlyName);
    }
}

TEST_F(SysfsPortsTest, KernelNodesCannotBeRemoved)
{
    testenv::FakeUsbPort port;
    port.tty = "ttyUSB0";
    port.busPort = "1-1";
    m_sysfs.AddUsbPort(port);

    HDEVINFO list = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(INVALID_HANDLE_VALUE, list);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 0, &data));
    // This node comes from the kernel's tree and not from a table that could be edited, so removal
    // is denied.
    EXPECT_FALSE(SetupDiCallClassInstaller(DIF_REMOVE, list, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetupDiDestroyDeviceInfoList(list);
}

TEST_F(SysfsPortsTest, NoTtyClassIsAnEmptyList)
{
    ::setenv("SETUPAPI_SYSFS_ROOT", (testenv::PrivateDir() + "/nothing").c_str(), 1);
    // ListPorts also expects a valid handle, so a missing tree must give a real list with nothing
    // in it, whereas a missing table file gives no list at all.
    EXPECT_TRUE(ListPorts().empty());
}
