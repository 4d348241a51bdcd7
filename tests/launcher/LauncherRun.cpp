/*
 * Starts a program as a child process, collects its exit code, and offers the folder listing and
 * file wait that tests use around a run. Start forks and returns the pid at once, and Wait reaps
 * it, so a test can send signals between the two. Environment entries are set in the child alone,
 * which leaves the test process's own environment as it was.
 */
#include "LauncherRun.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace launchertest {

pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::string& stderrPath)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& entry : environment) {
            const size_t equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        // Exit code 126 stands for a child that failed to redirect or to exec. It leaves by _exit,
        // so exit handlers and buffers copied from the test process do not run twice.
        if (!stderrPath.empty()) {
            const int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(126);
    }
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    // A failed fork hands in -1, which waitpid would take as any child. The result -2 differs from
    // exit codes 0 to 255 and from -1 for a signal.
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    return names;
}

bool WaitForFile(const std::string& path, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    struct stat st {};
    while (::stat(path.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace launchertest
