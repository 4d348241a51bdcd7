// A run of the client killed at any moment loses nothing of its store: 50
// kills, at moments drawn with a fixed seed, of a loop of logins that each
// move their number to the end of the history and rewrite the host
// folder's dc.conf. After each kill the history holds every number it held,
// each once; after the next start no temporary file of a killed run is
// left in the host folder.
#include "HostFolder.h"
#include "StoreFile.h"
#include "TestEnv.h"

#include "com/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <random>
#include <thread>

namespace {

// The host folder's files whose names say they are temporary (dc*.TMP).
std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind("dc", 0) == 0 && name.size() > 6 && name.substr(name.size() - 4) == ".TMP")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

}  // namespace

TEST(StoreKills, FiftyKillsOfALoggingInLoopLoseNoNumberAndTheNextStartLeavesNoTemporaryFile)
{
    clienttest::HostFolder folder("kills");
    folder.LinkPlugins({"TalvikLoginPlugin"});
    folder.LinkEngine();
    folder.CopyLocales();
    CoInitialize(nullptr);
    std::vector<std::string> numbers;
    for (int i = 0; i < 21; ++i)
        numbers.push_back(std::to_string(13800000001LL + i));
    {
        clienttest::StoreFile store(folder.Path("UCSystem.db"));
        ASSERT_TRUE(store.IsOpen());
        store.SetList("HistoryNumber", numbers);
        store.SetServers({{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}}}, "Main");
    }
    const std::string user = testenv::MakeFreshDir("user");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + user, "XDG_DATA_HOME=" + user,
                                                  "XDG_STATE_HOME=" + user,
                                                  "WIN32_EXE_PATH=" + folder.Path("dashboard-host")};
    std::vector<std::string> loop = {folder.Folder(), "1000000"};
    loop.insert(loop.end(), numbers.begin(), numbers.end());
    const std::string out = testenv::PrivateDir() + "/login-loop.out";

    std::mt19937 moments(57);
    int killedWithATemporaryFile = 0;
    bool moved = false;  // the loop got as far as moving a number
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ::unlink(out.c_str());
        const pid_t child = testenv::StartProgram(LOGIN_LOOP, loop, folder.Folder(), environment, out);
        ASSERT_GT(child, 0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (testenv::ReadFile(out).find("looping") == std::string::npos &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_NE(testenv::ReadFile(out).find("looping"), std::string::npos) << "the loop never started";
        std::this_thread::sleep_for(std::chrono::milliseconds(moments() % 300));
        ::kill(child, SIGKILL);
        testenv::WaitProgram(child);

        killedWithATemporaryFile += TemporaryFiles(folder.Folder()).empty() ? 0 : 1;
        clienttest::StoreFile store(folder.Path("UCSystem.db"));
        ASSERT_TRUE(store.IsOpen());
        const std::vector<std::string> history = store.List("HistoryNumber");
        ASSERT_EQ(Sorted(history), numbers);
        moved = moved || history != numbers;
    }
    EXPECT_TRUE(moved);
    std::vector<std::string> start = loop;
    start[1] = "0";
    ASSERT_EQ(testenv::RunProgram(LOGIN_LOOP, start, folder.Folder(), environment, out), 0);
    EXPECT_TRUE(TemporaryFiles(folder.Folder()).empty());
    RecordProperty("KillsThatLeftATemporaryFile", killedWithATemporaryFile);
}
