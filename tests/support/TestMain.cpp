// Test entry: a private directory per process, holding the trace log, the
// named-object locks and the user's data and settings folders, and the
// current directory while the tests run.
#include "TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testenv {
void SetPrivateDir(const std::string& dir);
}

int main(int argc, char** argv)
{
    // Defaults a test run may override from outside: WIN32_TIME_SCALE sets
    // the clock of every program alike; TEST_CLOCK_SLOWDOWN (a factor of 1
    // or more, for slow builds such as the sanitizers') slows each program's
    // own clock by that much.
    std::string scale = TEST_TIME_SCALE;
    if (const char* slowdown = std::getenv("TEST_CLOCK_SLOWDOWN")) {
        const double factor = std::strtod(slowdown, nullptr);
        if (factor >= 1)
            scale = std::to_string(std::min(1.0, std::strtod(TEST_TIME_SCALE, nullptr) * factor));
    }
    ::setenv("WIN32_TIME_SCALE", scale.c_str(), 0);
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
