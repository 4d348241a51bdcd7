#include "FlashmateExApp.h"

#include "SignalRelay.h"
#include "win32/win32.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

CFlashmateExApp g_app;
uint32_t g_wizardExitCode = 0;

namespace {

const char kWizardName[] = "Flashmate";
// Qt looks here first for its plug-ins (QT_PLUGIN_PATH), ahead of the system's.
const char kPluginFolder[] = "plugins";

// A file that stays locked is tried this often, with a pause after each failure.
constexpr int kDeleteAttempts = 3;
constexpr DWORD kDeletePauseMs = 1000;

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

// Makes the folders that `name` (a path inside `dir`) lies in.
bool MakeParentFolders(const std::string& dir, const std::string& name)
{
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = dir + "/" + name.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            Complain("cannot make", folder, errno);
            return false;
        }
    }
    return true;
}

const PayloadFile* FindPayloadFile(const char* name)
{
    for (size_t i = 0; i < flashmate_payload_count; ++i) {
        if (std::strcmp(flashmate_payload[i].name, name) == 0)
            return &flashmate_payload[i];
    }
    return nullptr;
}

bool DeleteFileWithRetries(const std::string& path)
{
    for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
        Sleep(kDeletePauseMs);
    }
    return false;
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
    if (!MakeTempDir(m_strTempDir))
        return false;
    m_strWizardPath = JoinPath(m_strTempDir, kWizardName);
    if (!ExtractWizard(m_strTempDir))
        return false;
    // The wizard runs even when a runtime file is missing: the loader then
    // says what it lacks.
    ExtractQtFiles(m_strTempDir);
    return true;
}

void CFlashmateExApp::RunWizard()
{
    std::vector<std::string> arguments = m_arguments;
    if (arguments.empty())
        arguments.push_back(m_strWizardPath);
    std::vector<std::string> environment = WizardEnvironment(m_strTempDir);
    std::vector<char*> argv = PointerVector(arguments);
    std::vector<char*> envp = PointerVector(environment);

    // With the relayed signals blocked from here until the wizard is named
    // as their target, none of them goes astray.
    sigset_t previousMask;
    BlockRelayedSignals(true, &previousMask);
    if (PendingSignal() != 0) {
        g_wizardExitCode = 128 + PendingSignal();
        CleanUp();
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, m_strTempDir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &previousMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, m_strWizardPath.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    if (error != 0) {
        Complain("cannot start", m_strWizardPath, error);
        g_wizardExitCode = kWizardNotRun;
    } else {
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
        if (info.si_code == CLD_EXITED)
            g_wizardExitCode = static_cast<uint32_t>(info.si_status) & 0xFF;
        else if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
            g_wizardExitCode = 128 + static_cast<uint32_t>(info.si_status);
        else
            g_wizardExitCode = kWizardNotRun;
    }
    CleanUp();
}

void CFlashmateExApp::CleanUp()
{
    if (m_strTempDir.empty())
        return;
    if (!DeleteDirectoryTree(m_strTempDir))
        Complain("cannot remove", m_strTempDir, errno);
}

bool CFlashmateExApp::MakeTempDir(std::string& dir)
{
    dir.clear();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += "/Flashmate-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Complain("cannot make a private directory like", pattern, errno);
        return false;
    }
    // The wizard runs elsewhere than we do: its library path must not be
    // relative. The mode is set again in case the umask took from it.
    char resolved[PATH_MAX];
    if (::realpath(pattern.c_str(), resolved) == nullptr || ::chmod(resolved, 0700) != 0) {
        Complain("cannot use", pattern, errno);
        ::rmdir(pattern.c_str());
        return false;
    }
    dir = resolved;
    return true;
}

std::string CFlashmateExApp::JoinPath(const std::string& dir, const char* name) { return dir + "/" + name; }

bool CFlashmateExApp::WriteResourceToFile(const PayloadFile& file, const std::string& path, unsigned mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        Complain("cannot create", path, errno);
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
        Complain("cannot write", path, error);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CFlashmateExApp::ExtractWizard(const std::string& dir)
{
    const PayloadFile* wizard = FindPayloadFile(kWizardName);
    if (wizard == nullptr) {
        Complain("no wizard in", "the payload", ENOENT);
        return false;
    }
    return WriteResourceToFile(*wizard, JoinPath(dir, kWizardName), 0700);
}

bool CFlashmateExApp::ExtractQtFiles(const std::string& dir)
{
    for (size_t i = 0; i < flashmate_payload_count; ++i) {
        const PayloadFile& file = flashmate_payload[i];
        if (std::strcmp(file.name, kWizardName) == 0)
            continue;
        if (!MakeParentFolders(dir, file.name) || !WriteResourceToFile(file, JoinPath(dir, file.name), 0600))
            return false;
    }
    return true;
}

bool CFlashmateExApp::DeleteDirectoryTree(const std::string& path)
{
    std::string dir = path;
    if (dir.empty() || dir.back() != '/')
        dir += '/';

    // Opened without following a link, and every entry judged by itself: a
    // link to elsewhere is removed, never what it points to.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        std::vector<std::pair<std::string, bool>> entries;
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                isFolder = ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            entries.emplace_back(entry->d_name, isFolder);
        }
        ::closedir(listing);
        for (const auto& [name, isFolder] : entries) {
            if (isFolder)
                DeleteDirectoryTree(dir + name);
            else
                DeleteFileWithRetries(dir + name);
        }
    } else if (fd >= 0) {
        ::close(fd);
    }
    return ::rmdir(path.c_str()) == 0;
}
