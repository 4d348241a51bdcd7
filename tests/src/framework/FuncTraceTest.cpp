// Enter and leave lines of CFuncTrace scopes, from a test plug-in and from
// the components of the six.
#include "PluginFixture.h"

using fwtest::PluginTest;

namespace {
using RunScopesFunction = int (*)();
}

// The scopes run inside the test plug-in's exported function, and the test judges them by the
// trace they leave. The function has to return 1 as well, so an exception that leaves a scope must
// not get past the export.
TEST_F(PluginTest, AScopeTracesEnterAndLeaveAlsoWhenAnExceptionLeavesIt)
{
    Load({fwtest::kTestPluginA});
    auto run = reinterpret_cast<RunScopesFunction>(Export(fwtest::kTestPluginA, "TestRunScopes"));
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(1, run());

    std::vector<testenv::TraceRecord> lines;
    // Records about anything but these scopes are dropped, so the exact count below doesn't depend
    // on what else was traced.
    for (const testenv::TraceRecord& record : fwtest::Trace()) {
        if (record.text.find("scopes::") != std::string::npos)
            lines.push_back(record);
    }
    // Each enter is followed at once by its own leave, so the three scopes run one after another
    // and don't nest. The template's scope is named with T, not with the type it was made for.
    const std::vector<std::string> expected = {
        "Enter scopes::CDialer::Dial", "Leave scopes::CDialer::Dial",       "Enter scopes::CDialer::Dial",
        "Leave scopes::CDialer::Dial", "Enter scopes::CHolder<T>::Hold", "Leave scopes::CHolder<T>::Hold",
    };
    // This has to stop the test on a mismatch, because the loop indexes expected by the number of
    // traced lines.
    ASSERT_EQ(expected.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(expected[i], lines[i].text);
        EXPECT_EQ("INFO", lines[i].level);
        EXPECT_EQ("INFO", lines[i].origin);
        EXPECT_EQ("TestPlugin.cpp", lines[i].file);
        EXPECT_GT(lines[i].line, 0);
        // Even indexes are enters and odd ones leaves, so i - i % 2 is the pair's enter: 3 gives
        // 2, and 2 gives itself.
        EXPECT_EQ(lines[i - i % 2].line, lines[i].line) << "enter and leave name the scope's line";
    }
    // Records 0 and 2 come from two passes through the same Dial scope, record 4 from Hold's. The
    // second check would catch a line number that is the same for every scope.
    EXPECT_EQ(lines[0].line, lines[2].line);
    EXPECT_NE(lines[0].line, lines[4].line);
}

TEST_F(PluginTest, ComponentScopesNameTheFileAlone)
{
    // A plug-in whose component's lifetime the framework's component
    // mixin traces.
    Load({"TalvikConfUIPlugin"});
    // The lookup creates the component. The trace is compared unfiltered afterwards, so loading
    // and lookup together may write these two lines and nothing else.
    ASSERT_NE(nullptr, Lookup(TALVIK_CONF_UI_PLUGIN.guid, UIC_CONF_BASIC_ID));
    const std::vector<testenv::TraceRecord> lines = fwtest::Trace();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Enter CUICConfBasicComp::CreateInstance", lines[0].text);
    EXPECT_EQ("Leave CUICConfBasicComp::CreateInstance", lines[1].text);
    for (const testenv::TraceRecord& line : lines) {
        EXPECT_EQ("INFO", line.origin);
        EXPECT_EQ("Component.h", line.file);
    }
}
