#include "SippPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace clienttest {

uint16_t FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::string SipScenario(const std::string& name)
{
    return std::string(SIP_SCENARIO_DIR) + "/" + name;
}

namespace {

// A 1 kHz square wave, loud, 8000 samples a second in A-law: four samples
// of +10000, four of -10000.
void WriteCallerTone(const std::string& folder)
{
    std::string samples;
    for (int period = 0; period < 1000; ++period)
        samples += "\xB6\xB6\xB6\xB6\x36\x36\x36\x36";
    std::ofstream(folder + "/caller-tone.alaw", std::ios::binary) << samples;
}

}  // namespace

int AcknowledgedInvites(const std::string& stackLog)
{
    // An INVITE may be sent again before its answer, and an answer's ACK
    // again: an ACK counts once, for the INVITEs before it.
    std::istringstream lines(stackLog);
    std::string line;
    bool awaiting = false;
    int acknowledged = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("SIP sent INVITE ", 0) == 0) {
            awaiting = true;
        } else if (awaiting && line.rfind("SIP sent ACK ", 0) == 0) {
            awaiting = false;
            ++acknowledged;
        }
    }
    return acknowledged;
}

SippPeer::SippPeer(const Options& options)
{
    m_port = FreeUdpPort();
    const std::string folder = options.folder.empty() ? std::string(".") : options.folder;
    WriteCallerTone(folder);
    m_errorFile = folder + "/sipp-" + std::to_string(m_port) + "-errors.log";
    // Its media port is one of its own too, so that peers run side by side.
    std::vector<std::string> args = {"sipp",     "-sf",      options.scenario,        "-i",
                                     "127.0.0.1", "-p",      std::to_string(m_port),  "-mp",
                                     std::to_string(FreeUdpPort()), "-m", std::to_string(options.calls),
                                     "-nostdin",  "-timeout", "30s",                  "-timeout_error",
                                     "-trace_err", "-error_file", m_errorFile};
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    if (!options.remote.empty())
        args.push_back(options.remote);
    m_pid = ::fork();
    if (m_pid == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Its screen output is of no use to a test.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execvp("sipp", argv.data());
        ::_exit(127);
    }
}

SippPeer::~SippPeer()
{
    if (m_pid > 0 && m_status < 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

int SippPeer::Wait(int seconds)
{
    if (m_pid <= 0)
        return -1;
    if (m_status >= 0)
        return m_status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_status = 137;
    return -1;
}

std::string SippPeer::Errors() const
{
    std::ifstream file(m_errorFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace clienttest
