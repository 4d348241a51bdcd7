#include "FlashmateExApp.h"

#include "PrivateDirectory.h"
#include "SignalRelay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char** environ;

CFlashmateExApp g_app;
uint32_t g_wizardExitCode = 0;

namespace {

const char kWizardName[] = "Flashmate";
// Qt looks here first for its plug-ins (QT_PLUGIN_PATH), ahead of the system's.
const char kPluginFolder[] = "plugins";

void Complain(const char* what, const std::string& path, int error)
{
    std::fprintf(stderr, "FlashmateEx: %s %s: %s\n", what, path.c_str(), std::strerror(error));
}

// NAME=first, followed by the inherited value, when there is one, after a colon.
std::string PrependedVariable(const char* name, const std::string& first)
{
    std::string entry = std::string(name) + "=" + first;
    const char* inherited = std::getenv(name);
    if (inherited != nullptr && *inherited != '\0')
        entry += std::string(":") + inherited;
    return entry;
}

bool IsVariable(const char* entry, const char* name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The launcher's environment, with the library and plug-in paths leading
// into the private directory, so that the wizard loads the Qt it came with.
std::vector<std::string> WizardEnvironment(const std::string& dir)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsVariable(*entry, "LD_LIBRARY_PATH") && !IsVariable(*entry, "QT_PLUGIN_PATH"))
            env.emplace_back(*entry);
    }
    env.push_back(PrependedVariable("LD_LIBRARY_PATH", dir));
    env.push_back(PrependedVariable("QT_PLUGIN_PATH", dir + "/" + kPluginFolder));
    return env;
}

std::vector<char*> PointerVector(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

const PayloadFile* FindPayloadFile(const char* name)
{
    for (size_t i = 0; i < flashmate_payload_count; ++i) {
        if (std::strcmp(flashmate_payload[i].name, name) == 0)
            return &flashmate_payload[i];
    }
    return nullptr;
}

// Opens (and makes, mode 0700) the folders that lead to `name`, a path below
// `dirFd`; returns the descriptor of the last one and leaves the file name
// proper in `leaf`.
int OpenParentFolders(int dirFd, const std::string& name, std::string& leaf)
{
    int fd = ::dup(dirFd);
    size_t start = 0;
    for (size_t slash = name.find('/'); fd >= 0 && slash != std::string::npos; slash = name.find('/', start)) {
        const std::string folder = name.substr(start, slash - start);
        start = slash + 1;
        if (folder.empty())
            continue;
        if (::mkdirat(fd, folder.c_str(), 0700) != 0 && errno != EEXIST) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    leaf = name.substr(start);
    return fd;
}

// Reports to the parent why the wizard could not be started, from the child
// between fork and exec: only calls that are safe there.
[[noreturn]] void FailInChild(int reportFd)
{
    const int error = errno;
    (void)!::write(reportFd, &error, sizeof error);
    ::_exit(kWizardNotRun);
}

}  // namespace

void CFlashmateExApp::SetArguments(int argc, char** argv) { m_arguments.assign(argv, argv + argc); }

bool CFlashmateExApp::InitInstance()
{
    // An inherited "ignore" would let the system reap the wizard before we
    // could read its exit code.
    ::signal(SIGCHLD, SIG_DFL);
    InstallSignalRelay();
    if (Unpack()) {
        RunWizard();
    } else {
        g_wizardExitCode = kWizardNotRun;
        CleanUp();
    }
    return false;
}

int CFlashmateExApp::ExitInstance() { return static_cast<int>(g_wizardExitCode); }

bool CFlashmateExApp::Unpack()
{
    if (!MakeTempDir())
        return false;
    m_strWizardPath = JoinPath(m_strTempDir, kWizardName);
    if (!ExtractWizard())
        return false;
    // The wizard runs even when a runtime file is missing: the loader then
    // says what it lacks.
    ExtractQtFiles();
    return true;
}

namespace {

// The program that runs is the file this launcher wrote, by its descriptor,
// whatever its name may lead to by now: -1 (errno set) when that file is
// not a regular file of this user's.
int OpenWrittenWizard(int tempDirFd)
{
    const int wizardFd = ::openat(tempDirFd, kWizardName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (wizardFd < 0)
        return -1;
    struct stat st {};
    if (::fstat(wizardFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(wizardFd);
        errno = EPERM;
        return -1;
    }
    return wizardFd;
}

// Forks and runs the wizard in the private folder; the child's errno when
// it could not, reported through a pipe that its exec closes. `pid` is the
// child, or -1 when there is none.
int StartWizard(int wizardFd, int tempDirFd, std::vector<char*>& argv, std::vector<char*>& envp,
                const sigset_t& previousMask, pid_t& pid)
{
    pid = -1;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        if (::fchdir(tempDirFd) != 0)
            FailInChild(report[1]);
        ::fexecve(wizardFd, argv.data(), envp.data());
        FailInChild(report[1]);
    }
    int error = pid < 0 ? errno : 0;
    ::close(report[1]);
    // The child's report, or nothing once its exec closed the pipe.
    if (pid > 0) {
        while (::read(report[0], &error, sizeof error) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    return error;
}

// The code a finished child ended with: its exit code, 128+n for signal n.
uint32_t ExitCodeOf(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED)
        return static_cast<uint32_t>(info.si_status) & 0xFF;
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
        return 128 + static_cast<uint32_t>(info.si_status);
    return kWizardNotRun;
}

// Relays the signals to the running wizard until it ends; its code.
uint32_t WaitForWizard(pid_t pid)
{
    RelayTo(pid);
    BlockRelayedSignals(false);
    // Wait without reaping, so that no signal is relayed to a process
    // number that is free again.
    siginfo_t info {};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    BlockRelayedSignals(true);
    RelayTo(0);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ExitCodeOf(info);
}

}  // namespace

void CFlashmateExApp::RunWizard()
{
    std::vector<std::string> arguments = m_arguments;
    if (arguments.empty())
        arguments.push_back(m_strWizardPath);
    std::vector<std::string> environment = WizardEnvironment(m_strTempDir);
    std::vector<char*> argv = PointerVector(arguments);
    std::vector<char*> envp = PointerVector(environment);

    const int wizardFd = OpenWrittenWizard(m_tempDirFd);
    if (wizardFd < 0) {
        Complain("cannot start", m_strWizardPath, errno);
        g_wizardExitCode = kWizardNotRun;
        CleanUp();
        return;
    }

    // With the relayed signals blocked from here until the wizard is named
    // as their target, none of them goes astray.
    sigset_t previousMask;
    BlockRelayedSignals(true, &previousMask);
    if (PendingSignal() != 0) {
        ::close(wizardFd);
        g_wizardExitCode = 128 + PendingSignal();
        CleanUp();
        return;
    }

    pid_t pid = -1;
    const int error = StartWizard(wizardFd, m_tempDirFd, argv, envp, previousMask, pid);
    ::close(wizardFd);

    if (pid < 0 || error != 0) {
        Complain("cannot start", m_strWizardPath, error);
        if (pid > 0) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        g_wizardExitCode = kWizardNotRun;
    } else {
        g_wizardExitCode = WaitForWizard(pid);
    }
    CleanUp();
}

void CFlashmateExApp::CleanUp()
{
    if (m_tempDirFd >= 0) {
        if (!DeleteDirectoryTree(m_tempFolderFd, m_strTempDirName))
            Complain("cannot remove", m_strTempDir, errno);
        ::close(m_tempDirFd);
        m_tempDirFd = -1;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (m_tempFolderFd >= 0) {
        ::close(m_tempFolderFd);
        m_tempFolderFd = -1;
    }
}

bool CFlashmateExApp::MakeTempDir()
{
    m_strTempDir.clear();
    std::string folder;
    m_tempFolderFd = launcher::OpenTemporaryFolder(folder);
    if (m_tempFolderFd < 0)
        return false;
    launcher::RemoveStaleDirectories(m_tempFolderFd);
    m_tempDirFd = launcher::MakePrivateDirectory(m_tempFolderFd, m_strTempDirName, m_lockFd);
    if (m_tempDirFd < 0) {
        Complain("cannot make a private directory in", folder, errno);
        return false;
    }
    // The wizard runs elsewhere than we do: its library path must not be
    // relative.
    m_strTempDir = JoinPath(folder == "/" ? std::string() : folder, m_strTempDirName.c_str());
    return true;
}

std::string CFlashmateExApp::JoinPath(const std::string& dir, const char* name) { return dir + "/" + name; }

bool CFlashmateExApp::WriteResourceToFile(const PayloadFile& file, int dirFd, const std::string& name, unsigned mode)
{
    std::string leaf;
    const int folderFd = OpenParentFolders(dirFd, name, leaf);
    const int fd = folderFd < 0 ? -1
                                : ::openat(folderFd, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                           mode);
    if (fd < 0) {
        Complain("cannot create", name, errno);
        if (folderFd >= 0)
            ::close(folderFd);
        return false;
    }
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    size_t done = 0;
    while (error == 0 && done < file.size) {
        const ssize_t written = ::write(fd, file.data + done, file.size - done);
        if (written < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        done += static_cast<size_t>(written);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        Complain("cannot write", name, error);
        ::unlinkat(folderFd, leaf.c_str(), 0);
    }
    ::close(folderFd);
    return error == 0;
}

bool CFlashmateExApp::ExtractWizard()
{
    const PayloadFile* wizard = FindPayloadFile(kWizardName);
    if (wizard == nullptr) {
        Complain("no wizard in", "the payload", ENOENT);
        return false;
    }
    return WriteResourceToFile(*wizard, m_tempDirFd, kWizardName, 0700);
}

bool CFlashmateExApp::ExtractQtFiles()
{
    for (size_t i = 0; i < flashmate_payload_count; ++i) {
        const PayloadFile& file = flashmate_payload[i];
        if (std::strcmp(file.name, kWizardName) == 0)
            continue;
        if (!WriteResourceToFile(file, m_tempDirFd, file.name, 0600))
            return false;
    }
    return true;
}

bool CFlashmateExApp::DeleteDirectoryTree(int parentFd, const std::string& name)
{
    return launcher::RemoveTree(parentFd, name);
}
