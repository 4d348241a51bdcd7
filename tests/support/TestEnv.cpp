/*
 * Gives tests a private working folder, small file helpers and ways to run other programs.
 * SetPrivateDir has to come before MakeDir, MakeFreshDir and RunsAlone, which build on the stored
 * path; that path and the folder counter are globals without a lock. StartProgram forks and
 * executes, WaitProgram collects the raw status, and RunProgram joins the two and reduces the
 * status to one exit number, which RunsAlone uses to judge a test rerun in its own process.
 */
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

namespace testenv {

namespace {
std::string g_privateDir;
int g_freshDirs = 0;
}

void SetPrivateDir(const std::string& dir) { g_privateDir = dir; }

const std::string& PrivateDir() { return g_privateDir; }

std::string MakeDir(const std::string& name)
{
    const std::string dir = g_privateDir + "/" + name;
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// The counter is shared by all prefixes: "a", "a", "b" give a1, a2, b3.
std::string MakeFreshDir(const std::string& prefix)
{
    return MakeDir(prefix + std::to_string(++g_freshDirs));
}

// A file that can't be opened reads as an empty string, just like an empty one.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A final newline adds no empty line: "a\nb\n" gives two entries, "a\n\nb" three.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// lstat doesn't follow links, so a dangling link counts as existing.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The leading word keeps kinds apart: an empty file gives "file ", a missing one "absent".
std::string FileSnapshot(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "absent";
    if (S_ISLNK(st.st_mode)) {
        char target[4096] = {};
        const ssize_t length = ::readlink(path.c_str(), target, sizeof(target) - 1);
        return "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
    }
    if (S_ISDIR(st.st_mode))
        return "folder";
    // Checked before reading, as opening a pipe with no writer would block.
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    return "file " + ReadFile(path);
}

int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

pid_t StartProgram(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                   const std::vector<std::string>& env, const std::string& stdoutPath, const std::string& stderrPath)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Only the child gets here. It leaves by _exit, which skips the exit handlers and stream
    // buffers copied from the parent.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
        ::_exit(126);
    for (const std::string& pair : env) {
        // Splits at the first '=', so "A=b=c" sets A to "b=c".
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            ::setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
    }
    for (const auto& [file, stream] : {std::pair{&stdoutPath, STDOUT_FILENO}, std::pair{&stderrPath, STDERR_FILENO}}) {
        if (file->empty())
            continue;
        const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, stream);
            ::close(fd);
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
}

int WaitProgram(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

int RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::string>& env, const std::string& stdoutPath, const std::string& stderrPath)
{
    const pid_t pid = StartProgram(path, args, cwd, env, stdoutPath, stderrPath);
    if (pid < 0)
        return -1;
    const int status = WaitProgram(pid);
    if (status < 0)
        return -1;
    // Follows the shell's convention: a program killed by signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool RunsAlone()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 1)
        return true;
    const ::testing::TestInfo& info = *unit.current_test_info();
    const std::string name = std::string(info.test_suite_name()) + "." + info.name();
    // The rerun selects a single test, so there RunsAlone returns true and the recursion ends.
    EXPECT_EQ(0, RunProgram("/proc/self/exe", {"--gtest_filter=" + name}, PrivateDir()))
        << name << " failed in a process of its own";
    return false;
}

}  // namespace testenv
