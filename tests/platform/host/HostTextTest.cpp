#include "host/EngineModules.h"
#include "host/Guid.h"
#include "host/HostOptions.h"
#include "host/IniText.h"
#include "host/Steps.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

TEST(HostText, CommandLine)
{
    struct Row
    {
        std::vector<std::string> args;
        bool ok;
        std::string folder;
        std::vector<std::string> plugins;
        std::string activate;
    };
    const std::vector<std::string> six = host::DefaultPlugins();
    const Row rows[] = {
        {{}, true, "/exe", six, ""},
        {{"--folder", "/h", "--activate", "TalvikCallUIPlugin"}, true, "/h", six, "TalvikCallUIPlugin"},
        {{"--plugins", "A,B"}, true, "/exe", {"A", "B"}, ""},
        {{"--plugins", "A"}, true, "/exe", {"A"}, ""},
        {{"--plugins", "A,,B"}, false, "", {}, ""},
        {{"--plugins", "A,"}, false, "", {}, ""},
        {{"--plugins"}, false, "", {}, ""},
        {{"--folder", ""}, false, "", {}, ""},
        {{"--verbose"}, false, "", {}, ""},
        {{"extra"}, false, "", {}, ""},
    };
    for (const Row& row : rows) {
        std::string error;
        const auto options = host::ParseCommandLine(row.args, "/exe", &error);
        ASSERT_EQ(row.ok, options.has_value()) << (row.args.empty() ? "" : row.args[0]);
        if (!row.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(row.folder, options->folder);
        EXPECT_EQ(row.plugins, options->plugins);
        EXPECT_EQ(row.activate, options->activate);
    }
    const auto help = host::ParseCommandLine({"--folder", "/h", "--help"}, "/exe", nullptr);
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(host::ParseCommandLine({}, "/exe", nullptr)->help);
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                        "TalvikCallUIPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"}),
              six);
}

TEST(HostText, ScreenOptions)
{
    struct Row
    {
        std::vector<std::string> args;
        bool ok;
        bool offscreen;
        bool headless;
        bool demo;
        std::string screenshots;
        std::string language;
        std::string play;
    };
    const Row rows[] = {
        {{"--offscreen"}, true, true, false, false, "", "en", ""},
        {{"--headless", "--demo"}, true, false, true, true, "", "en", ""},
        {{"--screenshot", "shots", "--offscreen"}, true, true, false, false, "shots", "en", ""},
        {{"--screenshot"}, false, false, false, false, "", "", ""},
        {{"--headless", "--offscreen"}, false, false, false, false, "", "", ""},
        {{"--headless", "--screenshot", "shots"}, false, false, false, false, "", "", ""},
        {{"--language", "he", "--play", "login.steps"}, true, false, false, false, "", "he", "login.steps"},
        {{"--language"}, false, false, false, false, "", "", ""},
        {{"--play", ""}, false, false, false, false, "", "", ""},
        {{"--headless", "--play", "login.steps"}, false, false, false, false, "", "", ""},
    };
    for (const Row& row : rows) {
        std::string error;
        const auto options = host::ParseCommandLine(row.args, "/exe", &error);
        ASSERT_EQ(row.ok, options.has_value()) << row.args[0] << " " << error;
        if (!row.ok)
            continue;
        EXPECT_EQ(row.offscreen, options->offscreen);
        EXPECT_EQ(row.headless, options->headless);
        EXPECT_EQ(row.demo, options->demo);
        EXPECT_EQ(row.screenshots, options->screenshotDir);
        EXPECT_EQ(row.language, options->language);
        EXPECT_EQ(row.play, options->play);
    }
}

TEST(HostText, TheViewNeedsADisplayUnlessOffscreen)
{
    struct Row
    {
        std::vector<std::string> args;
        const char* platform;
        const char* display;
        const char* wayland;
        bool missing;
    };
    const Row rows[] = {
        {{}, nullptr, nullptr, nullptr, true},
        {{}, "", "", "", true},
        {{}, "xcb", nullptr, nullptr, true},
        {{}, nullptr, ":1", nullptr, false},
        {{}, nullptr, nullptr, "wayland-0", false},
        {{}, "offscreen", nullptr, nullptr, false},
        {{}, "minimal", nullptr, nullptr, false},
        {{"--offscreen"}, "xcb", nullptr, nullptr, false},
        {{"--headless"}, nullptr, nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        const auto options = host::ParseCommandLine(row.args, "/exe", nullptr);
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(row.missing, host::MissingDisplay(*options, row.platform, row.display, row.wayland))
            << (row.platform ? row.platform : "-") << " " << (row.display ? row.display : "-");
    }
}

TEST(HostText, TheEngineModulesAFolderLacksAreNamedWhenALogicPlugInWouldLoadThem)
{
    const std::vector<std::string> six = host::DefaultPlugins();
    const std::vector<std::string> windows = {"TalvikLoginUIPlugin", "TalvikCallUIPlugin"};
    struct Row
    {
        const char* name;
        std::vector<std::string> present;  // files of the folder
        std::vector<std::string> plugins;
        std::vector<std::string> missing;
    };
    const Row rows[] = {
        {"all three", {"ZophUC.so", "ZophMedia.so", "ZophUSBPhone.so"}, six, {}},
        {"none", {}, six, {"ZophUC.so", "ZophMedia.so", "ZophUSBPhone.so"}},
        {"the media module alone", {"ZophUC.so", "ZophUSBPhone.so"}, six, {"ZophMedia.so"}},
        {"spelled in another case", {"zophuc.so", "ZOPHMEDIA.SO", "ZophUSBPhone.so"}, six, {}},
        {"a folder in a module's place", {"ZophUC.so/", "ZophMedia.so", "ZophUSBPhone.so"}, six, {"ZophUC.so"}},
        {"window plug-ins alone", {}, windows, {}},
        {"the call logic alone", {"ZophUC.so"}, {"TalvikCallPlugin"}, {"ZophMedia.so", "ZophUSBPhone.so"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = testenv::MakeFreshDir("modules");
        for (const std::string& file : row.present) {
            if (file.back() == '/')
                ASSERT_EQ(0, ::mkdir((folder + "/" + file).c_str(), 0700));
            else
                testenv::WriteFile(folder + "/" + file, "module");
        }
        std::vector<std::string> missing;
        for (const host::EngineModule& module : host::MissingEngineModules(folder, row.plugins))
            missing.push_back(module.fileName);
        EXPECT_EQ(row.missing, missing);
    }
    EXPECT_EQ("", host::MissingEngineModulesLine("/h", {}));
    EXPECT_EQ("dashboard-host: /h lacks the engine's ZophUC.so (login, calls, conferences and their stores), "
              "ZophMedia.so (the sound and video of calls)",
              host::MissingEngineModulesLine("/h", {host::EngineModules()[0], host::EngineModules()[1]}));
}

TEST(HostText, GuidsWithoutCaseOrBraces)
{
    const std::pair<const char*, std::string> rows[] = {
        {"140b81c0-f62b-4EE0-9897-bdc3f8f03b18", "140B81C0-F62B-4EE0-9897-BDC3F8F03B18"},
        {"{140B81C0-F62B-4ee0-9897-BDC3F8F03B18}", "140B81C0-F62B-4EE0-9897-BDC3F8F03B18"},
        {"{x", "{X"},
        {"{}", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& [given, expected] : rows)
        EXPECT_EQ(expected, host::NormalizeGuid(given)) << (given ? given : "NULL");
    EXPECT_TRUE(host::SameGuid("{ab-CD}", "AB-cd"));
    EXPECT_FALSE(host::SameGuid("ab", nullptr));
    EXPECT_FALSE(host::SameGuid("ab", "abc"));
}

TEST(HostText, IniFiles)
{
    const std::string text =
        "\xEF\xBB\xBF"
        "orphan=no section yet\r\n"
        "[Login]\r\n"
        "IDS_A = first \r\n"
        "ids_a=second\r\n"
        "no equals sign\r\n"
        "; IDS_C=comment\r\n"
        "# IDS_C=comment\r\n"
        "=no key\r\n"
        "IDS_EMPTY=\r\n"
        "IDS_EQ=a=b\r\n"
        "IDS_CN=\xE4\xB8\xAD\xE6\x96\x87\r\n"
        "IDS_BAD=\xFF\xC3\r\n"
        "[ Other ]\n"
        "IDS_A=other\n"
        "[Broken\n"
        "IDS_LOST=x\n"
        "[login]\n"
        "IDS_LATE=late\n"
        "IDS_A=third";
    const host::IniTable table = host::IniTable::Parse(text);
    struct Row
    {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;  // NULL: absent
    };
    const Row rows[] = {
        {L"Login", L"IDS_A", L"first"},  {L"LOGIN", L"Ids_A", L"first"}, {L"Login", L"IDS_EMPTY", L""},
        {L"Login", L"IDS_EQ", L"a=b"},   {L"Login", L"IDS_CN", L"\u4E2D\u6587"},
        {L"Login", L"IDS_BAD", L"\uFFFD\uFFFD"},
        {L"Other", L"IDS_A", L"other"},  {L"Login", L"IDS_LATE", L"late"}, {L"Login", L"orphan", nullptr},
        {L"Login", L"IDS_C", nullptr},   {L"Login", L"no equals sign", nullptr}, {L"Login", L"", nullptr},
        {L"Broken", L"IDS_LOST", nullptr}, {L"Login", L"IDS_LOST", nullptr}, {L"Nowhere", L"IDS_A", nullptr},
    };
    for (const Row& row : rows) {
        const std::wstring* value = table.Find(row.section, row.key);
        if (row.expected == nullptr) {
            EXPECT_EQ(nullptr, value) << row.key;
        } else {
            ASSERT_NE(nullptr, value) << row.key;
            EXPECT_EQ(std::wstring(row.expected), *value);
        }
    }
    EXPECT_EQ(0u, host::IniTable::Load("no-such-file.ini").size());
}

TEST(HostText, OnlyARegularFileWithinTheBoundIsReadAndTheRestIsNamedInTheTrace)
{
    const std::string folder = testenv::MakeFreshDir("ini");
    const std::string table = "[Login]\nIDS_A=first\n";
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* said;  // nullptr: read
    } rows[] = {
        {"plain.ini", [&](const std::string& p) { testenv::WriteFile(p, table); }, nullptr},
        {"bound.ini",
         [&](const std::string& p) {
             testenv::WriteFile(p, table + std::string(host::kMaxIniBytes - table.size(), '#'));
         },
         nullptr},
        {"fifo.ini", [](const std::string& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600)); }, "a FIFO"},
        {"zero.ini", [](const std::string& p) { ASSERT_EQ(0, ::symlink("/dev/zero", p.c_str())); }, "a device"},
        {"folder.ini", [](const std::string& p) { ASSERT_EQ(0, ::mkdir(p.c_str(), 0700)); }, "a folder"},
        {"large.ini",
         [&](const std::string& p) { testenv::WriteFile(p, table + std::string(host::kMaxIniBytes, '#')); },
         "too large"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder + "/" + row.name;
        row.make(path);
        EXPECT_EQ(row.said == nullptr ? 1u : 0u, host::IniTable::Load(path).size());
        const std::string named = path + " is " + (row.said != nullptr ? row.said : "");
        EXPECT_EQ(row.said != nullptr, testenv::ReadFile(host::kTraceFile).find(named) != std::string::npos);
    }
}

TEST(HostText, Utf8Decoding)
{
    const std::pair<std::string, std::wstring> rows[] = {
        {"abc", L"abc"},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", L"\u00E9\u4E2D\U0001F600"},
        {"\xC0\x80", L"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xE4\xB8", L"\uFFFD\uFFFD"},          // cut short
        {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a\x80z", L"a\uFFFDz"},
    };
    for (const auto& [utf8, wide] : rows)
        EXPECT_EQ(wide, host::Utf8ToWide(utf8));
}

TEST(HostText, APersonsStepsRead)
{
    std::vector<host::Step> steps;
    std::vector<std::string> problems;
    ASSERT_TRUE(host::ParseSteps("# the login\n"
                                 "open-login\n"
                                 "window 20438\r\n"
                                 "  click 20441\n"
                                 "type 138 0000\n"
                                 "press 20447\n"
                                 "wait-shown 20579\n"
                                 "wait-notified 105 6\n"
                                 "shot login-en 20451 20437\n"
                                 "\n"
                                 "wait-hidden\n"
                                 "logout\n"
                                 "exit\n"
                                 "box 1\n"
                                 "activate TalvikCallUIPlugin\n"
                                 "engine incoming 13800000002 audio\n"
                                 "unit 20301 1002\n"
                                 "open-join\n"
                                 "page 26949\n"
                                 "double-click 26960 2\n"
                                 "unit 70022 70023\n"
                                 "wait-rows 26971 2\n"
                                 "wait-cell 26971 1 2 TalvikConfUIPlugin IDS_CONF_CREATE_LISTCONTROL_READY\n"
                                 "wait-text 19068 TalvikCallUIPlugin IDS_DIAL_STATIC_MONITOR_RINGING\n"
                                 "language he\n"
                                 "right-click 19104\n"
                                 "right-click-row 20302 1\n"
                                 "menu 3\n"
                                 "close\n"
                                 "wait-modal\n",
                                 steps, problems))
        << problems.front();
    using Kind = host::Step::Kind;
    const std::vector<std::tuple<Kind, int, int, std::string, int>> expected = {
        {Kind::OpenLogin, 0, 0, "", 2},       {Kind::Window, 20438, 0, "", 3},
        {Kind::Click, 20441, 0, "", 4},       {Kind::Type, 0, 0, "138 0000", 5},
        {Kind::Press, 20447, 0, "", 6},       {Kind::WaitShown, 20579, 0, "", 7},
        {Kind::WaitNotified, 105, 6, "", 8},  {Kind::Shot, 0, 0, "login-en", 9},
        {Kind::WaitHidden, 0, 0, "", 11},     {Kind::Logout, 0, 0, "", 12},
        {Kind::Exit, 0, 0, "", 13},           {Kind::Box, 1, 0, "", 14},
        {Kind::Activate, 0, 0, "TalvikCallUIPlugin", 15},
        {Kind::Engine, 0, 0, "incoming 13800000002 audio", 16},
        {Kind::Unit, 20301, 1002, "", 17},
        {Kind::OpenJoin, 0, 0, "", 18},       {Kind::Page, 26949, 0, "", 19},
        {Kind::DoubleClick, 26960, 2, "", 20}, {Kind::Unit, 70022, 70023, "", 21},
        {Kind::WaitRows, 26971, 2, "", 22},
        {Kind::WaitCell, 26971, 1, "IDS_CONF_CREATE_LISTCONTROL_READY", 23},
        {Kind::WaitText, 19068, 0, "IDS_DIAL_STATIC_MONITOR_RINGING", 24},
        {Kind::Language, 0, 0, "he", 25},
        {Kind::RightClick, 19104, 0, "", 26},  {Kind::RightClickRow, 20302, 1, "", 27},
        {Kind::Menu, 3, 0, "", 28},            {Kind::Close, 0, 0, "", 29},
        {Kind::WaitModal, 0, 0, "", 30},
    };
    ASSERT_EQ(expected.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].line);
        EXPECT_EQ(expected[i], std::make_tuple(steps[i].kind, steps[i].number, steps[i].count, steps[i].text,
                                               steps[i].lineNumber));
    }
    EXPECT_EQ("click 20441", steps[2].line);
    EXPECT_EQ((std::vector<int>{20451, 20437}), steps[7].controls);
    EXPECT_TRUE(steps[2].controls.empty());
    const host::Step& cell = steps[20];
    EXPECT_EQ(2, cell.column);
    EXPECT_EQ("TalvikConfUIPlugin", cell.section);
    EXPECT_EQ("TalvikCallUIPlugin", steps[21].section);
}

TEST(HostText, StepsThatDoNotReadAreNamedAndTheRestStand)
{
    const struct
    {
        const char* line;
        const char* problem;
    } rows[] = {
        {"jump 1", "unknown step \"jump\""},
        {"click", "click needs 1 number"},
        {"click x", "click needs 1 number"},
        {"click -3", "click needs 1 number"},
        {"click 1 2", "more words than click takes"},
        {"wait-notified 105", "wait-notified needs 2 numbers"},
        {"type", "type needs a text"},
        {"shot", "shot needs a plain name (letters, digits, '-', '_', '.')"},
        {"shot ../up", "shot needs a plain name (letters, digits, '-', '_', '.')"},
        {"shot a/b", "shot needs a plain name (letters, digits, '-', '_', '.')"},
        {"shot a 20451 x", "shot takes control numbers after its name"},
        {"logout now", "more words than logout takes"},
        {"exit now", "more words than exit takes"},
        {"activate", "activate needs one plug-in name"},
        {"language", "language needs one language"},
        {"language en he", "language needs one language"},
        {"activate A B", "activate needs one plug-in name"},
        {"engine", "engine needs a text"},
        {"unit 20301", "unit needs 2 numbers"},
        {"unit 20301 1002 3", "more words than unit takes"},
        {"open-join now", "more words than open-join takes"},
        {"page", "page needs 1 number"},
        {"double-click 26960", "double-click needs 2 numbers"},
        {"double-click 26960 -1", "double-click needs 2 numbers"},
        {"unit 70022", "unit needs 2 numbers"},
        {"unit 70022 70023 1", "more words than unit takes"},
        {"wait-rows 26971", "wait-rows needs 2 numbers"},
        {"wait-cell 26971 0 2", "wait-cell needs a section and a key after its numbers"},
        {"wait-cell 26971 0 2 TalvikConfUIPlugin", "wait-cell needs a section and a key after its numbers"},
        {"wait-cell 26971 0 x TalvikConfUIPlugin IDS_X", "wait-cell needs 3 numbers"},
        {"wait-cell 26971 0 2 TalvikConfUIPlugin IDS_X more", "more words than wait-cell takes"},
        {"wait-text 19068 TalvikCallUIPlugin", "wait-text needs a section and a key after its numbers"},
        {"wait-text x TalvikCallUIPlugin IDS_X", "wait-text needs 1 number"},
        {"right-click-row 20302", "right-click-row needs 2 numbers"},
        {"menu", "menu needs 1 number"},
        {"close 1", "more words than close takes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<host::Step> steps;
        std::vector<std::string> problems;
        EXPECT_FALSE(host::ParseSteps(std::string("open-login\n") + row.line + "\nexit\n", steps, problems));
        EXPECT_EQ(std::vector<std::string>{std::string("line 2: ") + row.problem}, problems);
        EXPECT_EQ(2u, steps.size());
    }
}
