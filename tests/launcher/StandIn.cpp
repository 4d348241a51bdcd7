// A stand-in for the wizard inside a test launcher. It reports what it was
// given and where it runs, then ends as the test asks, all through the
// environment, so that every argument stays the test's own:
//   STANDIN_REPORT  file to write the report to: NUL-ended key and value
//                   pairs, one "arg" pair per argument
//   STANDIN_LITTER  a folder outside: leave files, folders and a link to it
//                   behind in the working directory
//   STANDIN_WAIT    "1": wait for a signal after reporting
//   STANDIN_SIGNAL  die on this signal
//   STANDIN_EXIT    exit with this code (0 when unset)
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ModeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "?";
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

void Pair(std::string& report, const std::string& key, const std::string& value)
{
    report += key;
    report += '\0';
    report += value;
    report += '\0';
}

void Litter(const std::string& outside)
{
    ::mkdir("TempFolder", 0700);
    ::mkdir("TempFolder/deep", 0700);
    std::ofstream("TempFolder/deep/file.txt") << "left behind";
    std::ofstream("TempFolder/top.txt") << "left behind";
    (void)!::symlink(outside.c_str(), "TempFolder/outside");
    (void)!::symlink((outside + "/keep.txt").c_str(), "keep-link.txt");
}

}  // namespace

int main(int argc, char** argv)
{
    char cwd[PATH_MAX] = {};
    (void)!::getcwd(cwd, sizeof cwd);
    char exe[PATH_MAX] = {};
    (void)!::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string exeDir = exe;
    exeDir = exeDir.substr(0, exeDir.rfind('/'));

    std::string report;
    Pair(report, "pid", std::to_string(::getpid()));
    Pair(report, "cwd", cwd);
    Pair(report, "cwd_mode", ModeOf(cwd));
    Pair(report, "exe_dir", exeDir);
    Pair(report, "LD_LIBRARY_PATH", Env("LD_LIBRARY_PATH"));
    Pair(report, "QT_PLUGIN_PATH", Env("QT_PLUGIN_PATH"));
    std::ifstream notes("notes/readme.txt", std::ios::binary);
    Pair(report, "notes", std::string(std::istreambuf_iterator<char>(notes), {}));
    for (int i = 0; i < argc; ++i)
        Pair(report, "arg", argv[i]);

    if (!Env("STANDIN_LITTER").empty())
        Litter(Env("STANDIN_LITTER"));

    // Written whole, then renamed, so that a file seen is a file complete.
    const std::string target = Env("STANDIN_REPORT");
    if (!target.empty()) {
        std::ofstream(target + ".part", std::ios::binary) << report;
        std::rename((target + ".part").c_str(), target.c_str());
    }

    if (Env("STANDIN_WAIT") == "1") {
        for (;;)
            ::pause();
    }
    if (!Env("STANDIN_SIGNAL").empty()) {
        const int sig = std::atoi(Env("STANDIN_SIGNAL").c_str());
        std::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    return std::atoi(Env("STANDIN_EXIT").c_str());
}
