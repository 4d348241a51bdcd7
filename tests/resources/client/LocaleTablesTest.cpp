// Every text key a client plug-in looks up is in each shipped locale table,
// under the section it is looked up in, with a text: the keys are read
// from the plug-ins' sources, so a key added there and forgotten in a
// table fails here. A plug-in looks its keys up under its own name; a
// source file that names another section (the message boxes' buttons,
// "XFramePlugin") looks its keys up there.
#include "host/IniText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using KeysBySection = std::map<std::string, std::set<std::string>>;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

KeysBySection KeysUsedInSources()
{
    static const std::regex key(R"re("(IDS_[A-Z0-9_]+)")re");
    static const std::regex otherSection(R"re(L"(XFramePlugin)")re");
    KeysBySection used;
    for (const fs::directory_entry& plugin : fs::directory_iterator(CLIENT_SOURCES)) {
        if (!plugin.is_directory())
            continue;
        const std::string name = plugin.path().filename().string();
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(plugin.path())) {
            const std::string extension = file.path().extension().string();
            if (!file.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string text = ReadAll(file.path());
            std::smatch named;
            const std::string section = std::regex_search(text, named, otherSection) ? named[1].str() : name;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
                used[section].insert((*it)[1].str());
        }
    }
    return used;
}

class LocaleTables : public ::testing::TestWithParam<std::string>
{
};

}  // namespace

TEST(LocaleTablesSources, NameTheKeysOfTheLoginPluginsAndTheBoxButtons)
{
    const KeysBySection used = KeysUsedInSources();
    // A look that the reading of the sources still finds what it should.
    for (const auto& [section, key] : {std::pair<std::string, std::string>{"TalvikLoginUIPlugin", "IDS_LOGIN_BTN_LOGIN"},
                                       {"TalvikLoginPlugin", "IDS_LOGIN_QARV_EXIT"},
                                       {"TalvikLoginPlugin", "IDS_LOGIN_NUM_NOUSE"},
                                       {"XFramePlugin", "IDS_OK"}}) {
        SCOPED_TRACE(section + " " + key);
        ASSERT_EQ(1u, used.count(section));
        EXPECT_EQ(1u, used.at(section).count(key));
    }
    EXPECT_EQ(0u, used.count("TalvikLoginPlugin") ? used.at("TalvikLoginPlugin").count("IDS_OK") : 0u);
}

TEST_P(LocaleTables, HoldEveryKeyTheSourcesLookUpWithAText)
{
    const host::IniTable table = host::IniTable::Load(std::string(CLIENT_LOCALES) + "/" + GetParam() + ".ini");
    ASSERT_GT(table.size(), 0u);
    for (const auto& [section, keys] : KeysUsedInSources()) {
        for (const std::string& key : keys) {
            const std::wstring* text = table.Find(host::Utf8ToWide(section), host::Utf8ToWide(key));
            EXPECT_TRUE(text != nullptr && !text->empty()) << "[" << section << "] " << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LocaleTables, ::testing::Values("en", "he"));
