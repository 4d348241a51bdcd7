// The client's memory over a long session: dashboard-host, offscreen, with
// the demo's engine, plays 200 logins and logouts as a person makes them
// (one steps file), and its resident size is read after the 20th and after
// the 200th. Nothing a login leaves behind may pile up: the goal is a
// growth of 2 MB at most between the two.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Lays out a private host folder, writes a steps file, starts the host on both as a child process
// and compares two readings of that child's memory. Folder and steps have to exist before Start
// forks; Readings then follows the host's output through a pipe until it closes. The host's own
// progress lines tell when to measure, so nothing here depends on timing. The exit status is 0
// when the growth is within the goal, and 1 when it is not or the run fails.
extern char** environ;

namespace {

constexpr int kLogins = 200;
// Must stay below kLogins, or the second reading is never taken and the run counts as incomplete.
// What the first logins allocate once and keep is already in this reading, so it does not count as
// growth.
constexpr int kFirstReading = 20;
// In kB, the unit of the VmRSS line that ResidentKb reads.
constexpr long kGoalKb = 2048;

bool Copy(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    // Streaming the buffer leaves the state of `in` alone, so its check tells whether the source
    // opened. An empty source fails too, because inserting no characters sets the fail bit of
    // `out`.
    return in.good() && out.good();
}

bool Link(const std::string& target, const std::string& path)
{
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

// A host folder as the demo lays it out: the build's plug-ins, the engine's
// modules, the message box module, the texts and the demo's engine script.
bool MakeHostFolder(const std::string& folder)
{
    // mkdir fails on a folder that already exists, so this works once per work folder.
    bool made = ::mkdir(folder.c_str(), 0700) == 0 && ::mkdir((folder + "/locale").c_str(), 0700) == 0;
    std::error_code error;
    int plugins = 0;
    // With `error` passed, an unreadable folder gives an empty loop instead of an exception;
    // `plugins` then stays 0 and the layout fails.
    for (const auto& entry : std::filesystem::directory_iterator(PLUGIN_DIR, error)) {
        const std::string name = entry.path().filename().string();
        // "Plugin.so" has 9 characters; the length test comes first so that size() - 9 cannot wrap
        // below zero.
        if (name.rfind("Talvik", 0) != 0 || name.size() < 9 || name.compare(name.size() - 9, 9, "Plugin.so") != 0)
            continue;
        made = made && Link(entry.path().string(), folder + "/" + name);
        ++plugins;
    }
    return made && plugins > 0 && Link(ZOPH_UC_MODULE, folder + "/ZophUC.so") &&
           Link(ZOPH_MEDIA_MODULE, folder + "/ZophMedia.so") &&
           Link(ZOPH_USB_PHONE_MODULE, folder + "/ZophUSBPhone.so") &&
           Link(XMESSAGEBOX_MODULE, folder + "/XMessageBox.so") &&
           Copy(std::string(CLIENT_RESOURCES) + "/locale/en.ini", folder + "/locale/en.ini") &&
           Copy(std::string(CLIENT_RESOURCES) + "/demo.zoph", folder + "/demo.zoph");
}

// The demo's login, then the logout, `logins` times; then the client closed
// (nobody logged in: it is not asked).
std::string SessionSteps(int logins)
{
    std::ostringstream steps;
    for (int i = 1; i <= logins; ++i) {
        // The number ending the wait-notified line is a running total, six more per login: 6 in
        // the first pass, 12 in the second, 1200 in the 200th. Adding or dropping a login
        // elsewhere in the steps would shift it.
        steps << "open-login\n"
                 "window 20438\n"
                 "click 20441\n"
                 "type 13800000000\n"
                 "click 20443\n"
                 "type demo1234\n"
                 "click 20451\n"
                 "wait-notified 105 "
              << 6 * i
              << "\n"
                 "wait-hidden\n"
                 "logout\n";
    }
    steps << "exit\n";
    return steps.str();
}

long ResidentKb(pid_t pid)
{
    // The number starts after the 6 characters of "VmRSS:"; strtol skips the blanks before it and
    // stops at the unit. The -1 for a missing file or line fails main's test for positive
    // readings.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The run's environment: the demo's clock a hundred times faster (the
// registration's second), and stores, trace and secrets in the run's own
// folder.
std::vector<std::string> Environment(const std::string& work, const std::string& folder)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Inherited values of the names set below are dropped, so that no name appears twice.
        // ZOPH_SCRIPT is dropped without a replacement.
        if (name != "HOME" && name != "XDG_DATA_HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" &&
            name != "WIN32_EXE_PATH" && name != "WIN32_TIME_SCALE" && name != "ZOPH_SCRIPT")
            env.push_back(text);
    }
    // The last entry is written as a std::string because a braced list in a range-for needs one
    // element type.
    for (const std::string& own :
         {"HOME=" + work, "XDG_DATA_HOME=" + work + "/data", "XDG_CONFIG_HOME=" + work + "/config",
          "XDG_RUNTIME_DIR=" + work, "WIN32_EXE_PATH=" + folder + "/dashboard-host", std::string("WIN32_TIME_SCALE=0.01")})
        env.push_back(own);
    return env;
}

pid_t Start(const std::string& work, const std::string& folder, const std::string& steps, int& output)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const std::vector<std::string> args = {DASHBOARD_HOST, "--folder", folder, "--demo", "--offscreen",
                                           "--language",   "en",       "--play", steps};
    const std::vector<std::string> env = Environment(work, folder);
    // These hold pointers into `args` and `env`, which must therefore stay unchanged until execve.
    // All strings and arrays are built before the fork, leaving the child just system calls to
    // make.
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string errors = work + "/stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(folder.c_str()) != 0 || errorFile < 0)
            ::_exit(127);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(errorFile, STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // With the parent's write end closed, read reports the end once the host's side is closed too;
    // otherwise Readings would wait forever.
    output = pipeEnds[0];
    return pid;
}

// Reads the host's lines as they come; after the logouts named, stops the
// host, reads its resident size and lets it go on.
std::vector<long> Readings(pid_t pid, int output, const std::vector<int>& after, std::string& last)
{
    // Its size is also the index of the next mark in `after`, so the marks must be in ascending
    // order.
    std::vector<long> readings;
    const std::string logoutStep = ": logout";
    int logouts = 0;
    std::string pending;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<size_t>(got));
        // A read may end in mid-line or bring several lines; an unfinished one stays in `pending`
        // for the next read.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            last = pending.substr(0, end);
            if (last.rfind("dashboard-host: step ", 0) != 0 || last.size() < logoutStep.size() ||
                last.compare(last.size() - logoutStep.size(), logoutStep.size(), logoutStep) != 0)
                continue;
            ++logouts;
            // The size test comes first: once both marks are taken, after[2] would be out of
            // range.
            if (readings.size() < after.size() && logouts == after[readings.size()]) {
                ::kill(pid, SIGSTOP);
                readings.push_back(ResidentKb(pid));
                ::kill(pid, SIGCONT);
            }
        }
    }
    return readings;
}

}  // namespace

int main()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string work = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/client-memory-XXXXXX";
    // mkdtemp replaces the X's inside `work` itself, so the paths below are built after it.
    if (::mkdtemp(work.data()) == nullptr) {
        std::perror("client memory: work folder");
        return 1;
    }
    const std::string folder = work + "/host";
    const std::string steps = work + "/session.steps";
    // The temporary stream closes at the end of this statement, so the steps are on disk before
    // the host starts.
    std::ofstream(steps) << SessionSteps(kLogins);
    if (!MakeHostFolder(folder)) {
        std::fprintf(stderr, "client memory: cannot lay out the host folder in %s\n", work.c_str());
        return 1;
    }
    std::printf("client memory: dashboard-host, %d logins and logouts in one run\n", kLogins);
    std::fflush(stdout);
    int output = -1;
    const pid_t pid = Start(work, folder, steps, output);
    if (pid < 0) {
        std::perror("client memory: start");
        return 1;
    }
    std::string last;
    const std::vector<long> readings = Readings(pid, output, {kFirstReading, kLogins}, last);
    ::close(output);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A host that ends early can leave fewer than two readings, so the size is tested before the
    // elements are used.
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readings.size() == 2 && readings[0] > 0 &&
                     readings[1] > 0;
    if (!ran) {
        std::printf("client memory: the run did not complete (last line: %s; errors in %s/stderr.txt)\n",
                    last.c_str(), work.c_str());
        return 1;
    }
    const long growth = readings[1] - readings[0];
    // From 50000 kB to 52048 kB is a growth of 2048 and still meets the goal; a shrinking process
    // meets it too.
    const bool met = growth <= kGoalKb;
    std::printf("  resident after login %d: %ld kB\n", kFirstReading, readings[0]);
    std::printf("  resident after login %d: %ld kB\n", kLogins, readings[1]);
    std::printf("  growth: %ld kB, goal at most %ld kB: %s\n", growth, kGoalKb, met ? "met" : "NOT MET");
    std::error_code ignored;
    // This removes the links to the modules, not their targets. A failed run returns earlier and
    // keeps the folder, since its message points to stderr.txt there.
    std::filesystem::remove_all(work, ignored);
    return met ? 0 : 1;
}
