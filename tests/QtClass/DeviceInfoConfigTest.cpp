/*
 * Checks how the port-name lists are filled from an XML document and how friendly names are
 * matched against them. loadFile saves the built-in document in the work folder and has
 * readConfigFile parse it into three global vectors, two of which IsPcuiPortName and
 * IsDiagPortName then search. The vectors outlive a single call, so the fixture empties them after
 * each test.
 */
#include "QtClass/DeviceInfoConfig.h"
#include "Host/LogFile.h"
#include "Host/ResourceFile.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;

// Compared as a whole vector, so the order has to be that of the entries in the built-in document.
const List kBuiltInPcui = {
    "TARNEX Netvaro - 3G PC UI Interface", "TARNEX Netvaro - PC UI Interface",
    "Brivane Mobile Broadband Secondary Port Modem (Tarnex)", "Netvaro - PC UI Interface",
    "TARNEXMobile-Pcui", "ttyUSB_qarv_pcui"};
const List kBuiltInDiag = {
    "TARNEX Netvaro - 3G Application Interface", "TARNEX Netvaro - Application Interface",
    "Brivane Mobile Broadband Diagnostics Port (Tarnex)", "Netvaro - Application Interface",
    "TARNEXMobile-Diag", "ttyUSB_qarv_diag"};

class DeviceInfoConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_vecPcuiPortNames.clear();
        g_vecDiagPortNames.clear();
        g_vecModemPortNames.clear();
    }

    // Reads `document` as the configuration file.
    static bool Read(const std::string& document)
    {
        testenv::WriteFile("config.xml", document);
        return readConfigFile("config.xml");
    }

    static std::string Log() { return testenv::ReadFile(CLogFile::LogPath().toStdString()); }
};

}  // namespace

TEST_F(DeviceInfoConfigTest, BuiltInDocumentIsLoaded)
{
    WCHAR settings[MAX_PATH] = {};
    InitTempFolder(settings);  // the work folder is all that matters here
    ASSERT_TRUE(loadFile());
    EXPECT_EQ(kBuiltInPcui, g_vecPcuiPortNames);
    EXPECT_EQ(kBuiltInDiag, g_vecDiagPortNames);
    EXPECT_EQ(List(), g_vecModemPortNames);

    // The next unattended run loads again: filled afresh, not doubled.
    ASSERT_TRUE(loadFile());
    EXPECT_EQ(kBuiltInPcui, g_vecPcuiPortNames);
    EXPECT_EQ(kBuiltInDiag, g_vecDiagPortNames);
}

TEST_F(DeviceInfoConfigTest, WithoutWorkFolderTheListsStayEmpty)
{
    // No InitTempFolder call precedes this, so saving fails. loadFile still goes on to
    // readConfigFile, which logs an error of its own, and both lines are expected.
    EXPECT_FALSE(loadFile());
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("QtClass\\DeviceInfoConfig: loadFile: Error: Save DeviceInfoConfig file failed!!\n"));
    EXPECT_NE(std::string::npos, log.find("QtClass\\DeviceInfoConfig: readConfigFile: Error: config file not exists!\n"));
    EXPECT_TRUE(g_vecPcuiPortNames.empty());
    EXPECT_FALSE(IsPcuiPortName("TARNEX Netvaro - 3G PC UI Interface (COM5)"));
}

TEST_F(DeviceInfoConfigTest, FriendlyNamesAreTestedForFragments)
{
    g_vecPcuiPortNames = kBuiltInPcui;
    g_vecDiagPortNames = kBuiltInDiag;
    struct Row {
        const char* friendlyName;
        bool pcui;
        bool diag;
    };
    // A name matches when it contains a list entry, with case respected. "Port ttyUSB_qarv_diag
    // (COM9)" contains the Diag entry ttyUSB_qarv_diag, while "TARNEXMOBILE-DIAG (COM2)" differs
    // from TARNEXMobile-Diag in case and matches nothing.
    const Row rows[] = {
        {"Brivane Mobile Broadband Secondary Port Modem (Tarnex) (COM4)", true, false},
        {"Port ttyUSB_qarv_diag (COM9)", false, true},
        {"TARNEXMobile-Pcui", true, false},
        {"brivane mobile broadband secondary port modem (tarnex) (COM4)", false, false},
        {"TARNEXMOBILE-DIAG (COM2)", false, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.friendlyName);
        EXPECT_EQ(row.pcui, IsPcuiPortName(row.friendlyName));
        EXPECT_EQ(row.diag, IsDiagPortName(row.friendlyName));
    }
    // Null is accepted and counts as no match.
    EXPECT_FALSE(IsPcuiPortName(nullptr));

    g_vecPcuiPortNames.clear();
    EXPECT_FALSE(IsPcuiPortName("TARNEXMobile-Pcui (COM1)"));
}

TEST_F(DeviceInfoConfigTest, ReaderIsLenient)
{
    struct Row {
        const char* what;
        std::string document;
        List pcui;
        List diag;
        List modem;
    };
    // The reader remembers the section last started and does not leave it at the end tag. In the
    // second row b comes after the PCUI end tag and still joins that list; only the start of Diag
    // redirects c. An element before any section is dropped.
    const Row rows[] = {
        {"element before any section",
         "<DeviceInfo><element name=\"stray\"/><PCUI><element name=\"a\"/></PCUI></DeviceInfo>", {"a"}, {}, {}},
        {"end elements keep the section",
         "<DeviceInfo><PCUI><element name=\"a\"/></PCUI><element name=\"b\"/><Diag><element name=\"c\"/></Diag>"
         "</DeviceInfo>",
         {"a", "b"}, {"c"}, {}},
        {"no name adds nothing",
         "<DeviceInfo><PCUI><element/><element name=\"\"/><element name=\"a\"/></PCUI></DeviceInfo>", {"a"}, {},
         {}},
        {"modem entries stay apart",
         "<DeviceInfo><DeviceReg><Modem><element name=\"m\"/></Modem></DeviceReg></DeviceInfo>", {}, {}, {"m"}},
        {"any depth, other elements ignored",
         "<X><Y><Diag><Other name=\"o\"/><Z><element name=\"d\"/></Z></Diag></Y></X>", {}, {"d"}, {}},
        {"malformed: what came before stays",
         "<DeviceInfo><PCUI><element name=\"a\"/><element name=\"b\"></PCUI><element name=\"c\"/></DeviceInfo>",
         {"a", "b"}, {}, {}},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"utf-8\"?><PCUI><element name=\"Ger\xC3\xA4t\"/></PCUI>",
         {"Ger\xE4t"}, {}, {}},
        {"empty file", "", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Reading has to clear old entries, even for the empty file. The Diag and Modem lists
        // still hold the previous row's result, which tests the same for them.
        g_vecPcuiPortNames = {"left over"};
        // True is expected for the malformed and the empty document too. In the malformed row b is
        // taken at its start tag, the mismatched end tag then stops the parser, and c is lost
        // without making the call fail.
        ASSERT_TRUE(Read(row.document));
        // Names are stored as Latin-1: the UTF-8 bytes C3 A4 in the last but one row come out as
        // the single byte E4.
        EXPECT_EQ(row.pcui, g_vecPcuiPortNames);
        EXPECT_EQ(row.diag, g_vecDiagPortNames);
        EXPECT_EQ(row.modem, g_vecModemPortNames);
    }
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("QtClass\\DeviceInfoConfig: readConfigFile: enter\n"));
    EXPECT_NE(std::string::npos, log.find("QtClass\\DeviceInfoConfig: readConfigFile: exit\n"));
}

TEST_F(DeviceInfoConfigTest, MissingOrUnopenableFileLeavesTheLists)
{
    // This entry shows that both failing paths return before the lists are cleared.
    g_vecPcuiPortNames = {"kept"};
    EXPECT_FALSE(readConfigFile("absent.xml"));
    EXPECT_FALSE(readConfigFile(""));
    EXPECT_NE(std::string::npos, Log().find("QtClass\\DeviceInfoConfig: readConfigFile: Error: config file not exists!\n"));

    // A folder of that name exists but cannot be opened as a file, which leads to the second error
    // instead of the first.
    testenv::MakeDir("folder.xml");
    EXPECT_FALSE(readConfigFile("folder.xml"));
    EXPECT_NE(std::string::npos, Log().find("QtClass\\DeviceInfoConfig: readConfigFile: Error: open config file failed!\n"));
    EXPECT_EQ(List({"kept"}), g_vecPcuiPortNames);
    // Neither failure logs the exit line. The search is not misled by "not exists!", which does
    // not contain "exit".
    EXPECT_EQ(std::string::npos, Log().find("exit"));
}
