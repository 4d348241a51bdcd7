// Test entry: a private directory per process, holding the trace log, the
// named-object locks and the user's data and settings folders, and the
// current directory while the tests run.
#include "TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testenv {
void SetPrivateDir(const std::string& dir);
}

int main(int argc, char** argv)
{
    // Defaults a test run may override from outside.
    ::setenv("WIN32_TIME_SCALE", TEST_TIME_SCALE, 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleMock(&argc, argv);

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/flashmate-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return 2;
    testenv::SetPrivateDir(pattern);
    ::setenv("FLASHMATE_LOG", (pattern + "/flashmate.log").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    if (::chdir(pattern.c_str()) != 0)
        return 2;

    const int result = RUN_ALL_TESTS();

    if (std::getenv("FLASHMATE_KEEP_TEST_DIR") == nullptr)
        testenv::RunShell("rm -rf '" + pattern + "'");
    return result;
}
