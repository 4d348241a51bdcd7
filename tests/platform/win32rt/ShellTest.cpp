// Opening web addresses: which opens are honoured, and how the browser is
// started (a stand-in xdg-open on PATH writes down its arguments).
#include "TestEnv.h"

#include "win32/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call list and the launch switch are shared by the whole process, so each test sets
        // both to a known state.
        win32::ClearShellCalls();
        win32::SetShellLaunching(true);
        const std::string bin = testenv::MakeDir("bin");
        m_argsFile = testenv::PrivateDir() + "/xdg-open.args";
        const std::string script = bin + "/xdg-open";
        // The script puts each argument in brackets, so the split into arguments can be seen. It
        // writes to a .part file and renames it, so Arguments, which waits for the final name,
        // cannot read a half-written one.
        testenv::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + m_argsFile +
                                       ".part'\nmv '" + m_argsFile + ".part' '" + m_argsFile + "'\n");
        ::chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        // Copied before setenv, which may make the pointer from getenv invalid. The script's
        // folder goes in front of the old value, so it is found before an installed xdg-open.
        m_oldPath = path != nullptr ? path : "";
        ::setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
    }

    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // What the stand-in browser was given, once it has run (at most 30 s).
    std::string Arguments()
    {
        for (int i = 0; i < 3000 && !testenv::FileExists(m_argsFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testenv::ReadFile(m_argsFile);
    }

    std::string m_argsFile;
    std::string m_oldPath;
};

// The handle is really a number: above 32 means success, and lower values are error codes.
intptr_t Result(HINSTANCE result) { return reinterpret_cast<intptr_t>(result); }

}  // namespace

TEST(ShellTarget, OnlyWebAddressesAreOpened)
{
    struct Row {
        const wchar_t* operation;
        const wchar_t* file;
        const wchar_t* parameters;
        const wchar_t* url;
    };
    // An address may come as the file itself, or as the parameters of a program ending in .exe,
    // whose own name is then dropped. Blanks and quotes around it are taken off, while a blank
    // inside stays. The scheme matches without case but keeps its spelling. An empty result means
    // refused: another verb, another scheme, no host after the slashes, a line break, or a program
    // without an address.
    const Row rows[] = {
        {L"open", L"http://register.example/new", L"", L"http://register.example/new"},
        {L"OPEN", L"HTTPS://Example.org", L"", L"HTTPS://Example.org"},
        {L"", L" \"https://x.example/a b\" ", L"", L"https://x.example/a b"},
        {L"open", L"C:\\Program Files\\Browser\\browser.EXE", L"\"https://x.example/\"", L"https://x.example/"},
        {L"open", L"browser.exe", L"file:///etc/passwd", L""},
        {L"open", L"notepad.txt", L"https://x.example/", L""},
        {L"print", L"http://x.example/", L"", L""},
        {L"open", L"file:///etc/passwd", L"", L""},
        {L"open", L"ftp://x.example/", L"", L""},
        {L"open", L"http://", L"", L""},
        {L"open", L"http://x.example/\nsecond", L"", L""},
        {L"open", L"calc.exe", L"", L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.url, win32::ShellOpenTarget(row.operation, row.file, row.parameters)) << row.file;
}

TEST_F(ShellTest, TheAddressIsOneArgumentWithoutAShell)
{
    // A shell would split this at the semicolon and the ampersand and run touch; one pair of
    // brackets below shows that it arrived whole.
    const wchar_t* url = L"https://x.example/?a=1;touch pwned&b='$(id)'";
    EXPECT_EQ(42, Result(ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, 1)));
    EXPECT_EQ("[https://x.example/?a=1;touch pwned&b='$(id)']", Arguments());
    EXPECT_FALSE(testenv::FileExists("pwned"));
    const std::vector<win32::ShellCall> calls = win32::ShellCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_TRUE(calls[0].launched);
    EXPECT_EQ(url, calls[0].url);
}

TEST_F(ShellTest, NothingElseOpensAndNothingLaunchesWhenTurnedOff)
{
    EXPECT_EQ(SE_ERR_FNF, Result(ShellExecuteW(nullptr, L"open", L"calc.exe", nullptr, nullptr, 1)));
    win32::SetShellLaunching(false);
    // With launching off the caller still gets the answer for success, and the call is listed with
    // its address but as not launched.
    EXPECT_EQ(42, Result(ShellExecuteA(nullptr, "open", "iexplore.exe", "http://x.example/", nullptr, 1)));
    const std::vector<win32::ShellCall> calls = win32::ShellCalls();
    // The refused calc.exe is recorded too, with an empty address.
    ASSERT_EQ(2u, calls.size());
    EXPECT_FALSE(calls[0].launched);
    EXPECT_EQ(L"", calls[0].url);
    EXPECT_FALSE(calls[1].launched);
    EXPECT_EQ(L"http://x.example/", calls[1].url);
    win32::SetShellLaunching(true);
}
