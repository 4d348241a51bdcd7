#include "host/Guid.h"
#include "host/HostOptions.h"
#include "host/IniText.h"

#include <gtest/gtest.h>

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
    };
    const Row rows[] = {
        {{"--offscreen"}, true, true, false, false, ""},
        {{"--headless", "--demo"}, true, false, true, true, ""},
        {{"--screenshot", "shots", "--offscreen"}, true, true, false, false, "shots"},
        {{"--screenshot"}, false, false, false, false, ""},
        {{"--headless", "--offscreen"}, false, false, false, false, ""},
        {{"--headless", "--screenshot", "shots"}, false, false, false, false, ""},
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
