/*
 * Runs the SetupAPI calls and the COM port resolver against a device table kept in an ini file.
 * Before each test the fixture writes the table to a private directory and names it in
 * SETUPAPI_DEVICE_TABLE, which has to happen before a list is opened. The tests then open lists,
 * walk them by index, read properties and remove a node. Some rewrite the file or name another
 * one, and check what new lists, error codes and the file itself show.
 */
#include "TestEnv.h"
#include "setupapi/setupapi.h"
#include "win32/comm_resolver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A literal's bytes, its embedded NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // Only the terminator the compiler adds is dropped; a "\0" written in the literal stays, so
    // Bytes("ab\0") has three bytes. Without the length the string would end at the first NUL.
    return std::string(text, N - 1);
}

// The layout varies on purpose in what the parser must accept: both comment signs, blanks around
// "=" and after a value, and a section with no empty line before it. A "|" separates the entries
// of a multi-string. The order of the sections gives the list indexes 0 to 2.
const char* const kTable =
    "; the card as the simulator writes it\r\n"
    "[node1]\r\n"
    "Class=Ports\r\n"
    "FriendlyName=TARNEX Netvaro - 3G PC UI Interface (COM7)\r\n"
    "HardwareId=USB\\VID_3E9D&PID_1001&REV_0000&MI_02|USB\\VID_3E9D&PID_1001&MI_02\r\n"
    "CompatibleId=USB\\Class_FF&SubClass_FF&Prot_FF|USB\\Class_FF\r\n"
    "Port=COM7\r\n"
    "Device=/dev/pts/5\r\n"
    "\r\n"
    "[node2]\r\n"
    "# registered, unplugged\r\n"
    "class = CDROM\r\n"
    "HardwareId = USB\\VID_3E9D&PID_1003&MI_00 \r\n"
    "Present=0\r\n"
    "[node3]\r\n"
    "Class=Ports\r\n"
    "FriendlyName=Old modem (COM3)\r\n"
    "Port=COM3\r\n"
    "Device=/dev/pts/9\r\n"
    "Present=0\r\n";

class DeviceTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_table = testenv::PrivateDir() + "/devices.ini";
        testenv::WriteFile(m_table, kTable);
        ::setenv("SETUPAPI_DEVICE_TABLE", m_table.c_str(), 1);
    }

    // The friendly names of a fresh list, in list order ("-" for none).
    static std::vector<std::string> Names(const GUID* classGuid, DWORD flags)
    {
        std::vector<std::string> names;
        HDEVINFO list = SetupDiGetClassDevsA(classGuid, nullptr, nullptr, flags);
        EXPECT_NE(INVALID_HANDLE_VALUE, list);
        // ASSERT macros cannot be used in a function that returns a value, so the early return is
        // written out.
        if (list == INVALID_HANDLE_VALUE)
            return names;
        SP_DEVINFO_DATA data{};
        // The caller has to fill in cbSize before the first call, as SetupAPI uses it to check the
        // structure.
        data.cbSize = sizeof(data);
        for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &data); ++i) {
            char name[256] = {};
            names.push_back(SetupDiGetDeviceRegistryPropertyA(list, &data, SPDRP_FRIENDLYNAME, nullptr,
                                                              reinterpret_cast<PBYTE>(name),
                                                              sizeof(name), nullptr)
                                ? name
                                : "-");
        }
        // The loop stops on any failure, so the error code has to show that it ran off the end. It
        // is read before the destroy call, which may change it.
        EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
        EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
        return names;
    }

    std::string m_table;
};

}  // namespace

TEST_F(DeviceTableTest, ListsFollowClassAndPresence)
{
    using Names = std::vector<std::string>;
    // The alias hides the fixture's function of the same name, hence this->Names. The first node
    // has no Present line and counts as present; only Present=0 marks a node as unplugged.
    EXPECT_EQ(Names({"TARNEX Netvaro - 3G PC UI Interface (COM7)"}),
              this->Names(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT));
    EXPECT_EQ(Names({"TARNEX Netvaro - 3G PC UI Interface (COM7)", "Old modem (COM3)"}),
              this->Names(&GUID_DEVCLASS_PORTS, 0));
    EXPECT_EQ(Names({"TARNEX Netvaro - 3G PC UI Interface (COM7)"}),
              this->Names(nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES));
    // The null class with DIGCF_ALLCLASSES lists the CD-ROM too, which has no friendly name and so
    // shows as "-".
    EXPECT_EQ(Names({"TARNEX Netvaro - 3G PC UI Interface (COM7)", "-", "Old modem (COM3)"}),
              this->Names(nullptr, DIGCF_ALLCLASSES));
    EXPECT_EQ(Names({"-"}), this->Names(&GUID_DEVCLASS_CDROM, 0));
}

TEST_F(DeviceTableTest, EveryListReadsTheFileAfresh)
{
    EXPECT_EQ(1u, Names(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT).size());
    // The path and the variable stay the same, so two names can appear only if the new list reads
    // the file again. This table also ends its lines with a bare "\n".
    testenv::WriteFile(m_table, "[a]\nClass=Ports\nFriendlyName=A (COM1)\n[b]\nClass=Ports\nFriendlyName=B (COM2)\n");
    EXPECT_EQ(std::vector<std::string>({"A (COM1)", "B (COM2)"}), Names(&GUID_DEVCLASS_PORTS, DIGCF_PRESENT));
}

TEST_F(DeviceTableTest, PropertiesFollowTheSizeQueryProtocol)
{
    HDEVINFO list = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(INVALID_HANDLE_VALUE, list);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 0, &data));
    EXPECT_EQ(0, std::memcmp(&GUID_DEVCLASS_PORTS, &data.ClassGuid, sizeof(GUID)));

    struct Row {
        DWORD property;
        DWORD type;
        std::string bytes;
    };
    // The sizes include the terminators: one NUL for REG_SZ, and for REG_MULTI_SZ one after each
    // entry plus one that ends the list. Each "|" of the table has become a NUL.
    const Row rows[] = {
        {SPDRP_FRIENDLYNAME, REG_SZ, Bytes("TARNEX Netvaro - 3G PC UI Interface (COM7)\0")},
        {SPDRP_HARDWAREID, REG_MULTI_SZ,
         Bytes("USB\\VID_3E9D&PID_1001&REV_0000&MI_02\0USB\\VID_3E9D&PID_1001&MI_02\0\0")},
        {SPDRP_COMPATIBLEIDS, REG_MULTI_SZ,
         Bytes("USB\\Class_FF&SubClass_FF&Prot_FF\0USB\\Class_FF\0\0")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        DWORD type = 0;
        DWORD size = 0;
        // With no buffer the call fails but reports the size needed, which the next calls rely on.
        EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(list, &data, row.property, &type, nullptr, 0, &size));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        ASSERT_EQ(row.bytes.size(), size);

        // The filler shows up in the final comparison if any byte is left unwritten. One byte too
        // few must fail as well, and must set size back to the full need, because the call after
        // it passes size as the buffer's length.
        std::string buffer(size, 'x');
        EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(list, &data, row.property, &type,
                                                       reinterpret_cast<PBYTE>(buffer.data()),
                                                       size - 1, &size));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());

        EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyA(list, &data, row.property, &type,
                                                      reinterpret_cast<PBYTE>(buffer.data()), size,
                                                      &size));
        EXPECT_EQ(row.type, type);
        EXPECT_EQ(row.bytes, buffer);
    }

    // The unplugged CD-ROM has hardware ids only.
    ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 1, &data));
    DWORD size = 0;
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(list, &data, SPDRP_HARDWAREID, nullptr, nullptr, 0, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // The id has 27 characters once the blank after it in the table is trimmed; its NUL and the
    // one that ends the list make 29.
    EXPECT_EQ(29u, size);
    for (DWORD property : {SPDRP_FRIENDLYNAME, SPDRP_COMPATIBLEIDS}) {
        EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(list, &data, property, nullptr, nullptr, 0, &size));
        // A property the node lacks gives an error of its own, so a caller can tell it from a
        // buffer that is too small.
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
    }

    EXPECT_FALSE(SetupDiEnumDeviceInfo(list, 3, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
}

TEST_F(DeviceTableTest, StaleAndMadeUpHandlesAreRefused)
{
    HDEVINFO list = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, list);
    ASSERT_TRUE(SetupDiDestroyDeviceInfoList(list));
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    int notAList = 0;
    // The first handle was real until it was destroyed, the second is the address of a local
    // variable, and the third is what a failed open returns.
    for (HDEVINFO bad : {list, static_cast<HDEVINFO>(&notAList), INVALID_HANDLE_VALUE}) {
        EXPECT_FALSE(SetupDiEnumDeviceInfo(bad, 0, &data));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
        EXPECT_FALSE(SetupDiDestroyDeviceInfoList(bad));
    }
}

TEST_F(DeviceTableTest, MissingTableIsNoList)
{
    ::setenv("SETUPAPI_DEVICE_TABLE", (testenv::PrivateDir() + "/absent.ini").c_str(), 1);
    // A table that is named but absent is an error and not an empty list, and the resolver answers
    // it with an empty path.
    EXPECT_EQ(INVALID_HANDLE_VALUE, SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ("", win32::ResolveComPort(7));
}

TEST_F(DeviceTableTest, ComPortResolvesToThePresentPortsTty)
{
    // The number must match as a whole: 70 begins like COM7 but finds nothing.
    EXPECT_EQ("/dev/pts/5", win32::ResolveComPort(7));
    EXPECT_EQ("", win32::ResolveComPort(3));  // unplugged
    EXPECT_EQ("", win32::ResolveComPort(70));
}

TEST_F(DeviceTableTest, RemovalTakesTheSectionOutOfTheFile)
{
    ::chmod(m_table.c_str(), 0640);
    HDEVINFO list = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(INVALID_HANDLE_VALUE, list);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof(data);
    ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 1, &data));
    EXPECT_TRUE(SetupDiCallClassInstaller(DIF_REMOVE, list, &data));

    // The section goes from its header up to the next one, its comment line included. All other
    // bytes, line ends too, must stay as they were.
    std::string expected = kTable;
    const size_t from = expected.find("[node2]");
    expected.erase(from, expected.find("[node3]") - from);
    EXPECT_EQ(expected, testenv::ReadFile(m_table));
    struct stat st {};
    ASSERT_EQ(0, ::stat(m_table.c_str(), &st));
    // The mode was set to 0640 before the removal, so this shows that rewriting the file keeps its
    // permissions.
    EXPECT_EQ(0640u, st.st_mode & 0777);

    // Gone already: the class installer refuses.
    EXPECT_FALSE(SetupDiCallClassInstaller(DIF_REMOVE, list, &data));
    EXPECT_EQ(ERROR_NO_SUCH_DEVINST, GetLastError());
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
}
