/*
 * Hands out UDP ports from a block locked for this process, runs SIPp as a child process on one of
 * them, and counts acknowledged INVITEs in a stack log. A peer takes its port, writes the tone and
 * forks in its constructor. Wait then collects the exit status into m_status, which also tells the
 * destructor whether the child still has to be killed and reaped.
 */
#include "SippPeer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace clienttest {

namespace {

constexpr unsigned kFirstPort = 10000;
constexpr unsigned kBlockPorts = 100;
constexpr unsigned kBlocks = 100;

// The block of ports this process holds.
class PortBlock {
public:
    static PortBlock& Get()
    {
        // Built on the first request for a port, and once only, even when several threads ask
        // together.
        static PortBlock block;
        return block;
    }
    uint16_t Next()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // From the base 10200 the ports run to 10299 and then start again at 10200.
        return static_cast<uint16_t>(m_base + m_next++ % kBlockPorts);
    }

private:
    PortBlock()
    {
        const std::string folder = "/tmp/talvik-sip-ports-" + std::to_string(::getuid());
        ::mkdir(folder.c_str(), 0700);
        // Any free block; with none free, wait for one.
        for (unsigned block = 0; block < kBlocks && m_fd < 0; ++block)
            Take(folder, block, LOCK_NB);
        // Without LOCK_NB, flock waits until the block is let go. The process id spreads the
        // waiting processes over the blocks: 12345 waits for block 45.
        if (m_fd < 0)
            Take(folder, static_cast<unsigned>(::getpid()) % kBlocks, 0);
    }
    void Take(const std::string& folder, unsigned block, int how)
    {
        // Close-on-exec: a SIPp the process starts holds no block.
        const std::string path = folder + "/block-" + std::to_string(block) + ".lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The lock and not the file marks a block as taken. The system drops it when its holder
        // ends, so a leftover lock file does no harm.
        if (fd >= 0 && ::flock(fd, LOCK_EX | how) == 0) {
            m_fd = fd;
            m_base = kFirstPort + block * kBlockPorts;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }

    std::mutex m_lock;
    int m_fd = -1;  // held open, and with it the block, until the process ends
    unsigned m_base = kFirstPort;
    unsigned m_next = 0;
};

}  // namespace

uint16_t TestUdpPort()
{
    return PortBlock::Get().Next();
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
    // A period is 8 bytes, or 1 ms, so 1000 of them make one second of tone.
    for (int period = 0; period < 1000; ++period)
        samples += "\xB6\xB6\xB6\xB6\x36\x36\x36\x36";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // SIPp starts.
    std::ofstream(folder + "/caller-tone.alaw", std::ios::binary) << samples;
}

}  // namespace

int AcknowledgedInvites(const std::string& stackLog)
{
    // "SIP received 200 Call-ID: <id> CSeq: <n> INVITE", then "SIP sent ACK
    // Call-ID: <id> CSeq: <n> ACK".
    std::istringstream lines(stackLog);
    std::string line;
    std::set<std::pair<std::string, std::string>> answered;
    std::map<std::string, std::set<std::string>> acknowledged;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string sip, direction, what, callIdLabel, callId, cseqLabel, number, method;
        if (!(words >> sip >> direction >> what >> callIdLabel >> callId >> cseqLabel >> number >> method) ||
            callIdLabel != "Call-ID:" || cseqLabel != "CSeq:")
            continue;
        // Only a 2xx puts the INVITE's number on record. The ACK of a 486 bears the INVITE's
        // number too, but finds no entry here and is not counted.
        if (direction == "received" && what.size() == 3 && what[0] == '2' && method == "INVITE")
            answered.insert({callId, number});
        else if (direction == "sent" && what == "ACK" && answered.count({callId, number}) != 0)
            acknowledged[callId].insert(number);
    }
    // The result is the highest count of one call, not a sum: two numbers acknowledged in one call
    // and one in another give 2.
    size_t most = 0;
    for (const auto& [callId, numbers] : acknowledged)
        most = std::max(most, numbers.size());
    return static_cast<int>(most);
}

SippPeer::SippPeer(const Options& options)
{
    m_port = TestUdpPort();
    const std::string folder = options.folder.empty() ? std::string(".") : options.folder;
    WriteCallerTone(folder);
    // The port in the name keeps the error traces of peers sharing a folder apart.
    m_errorFile = folder + "/sipp-" + std::to_string(m_port) + "-errors.log";
    std::vector<std::string> args = {"sipp",     "-sf",      options.scenario,       "-i",
                                     "127.0.0.1", "-p",      std::to_string(m_port), "-m",
                                     std::to_string(options.calls), "-nostdin", "-timeout", "30s",
                                     "-timeout_error", "-trace_err", "-error_file", m_errorFile};
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    if (!options.remote.empty())
        args.push_back(options.remote);
    m_pid = ::fork();
    if (m_pid == 0) {
        // execvp wants a null-terminated array of pointers. These point into `args`, which has to
        // stay unchanged until then.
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
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied buffers. Wait reports 126 for a folder that cannot be entered and 127 when sipp
        // cannot be started.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execvp("sipp", argv.data());
        ::_exit(127);
    }
}

SippPeer::~SippPeer()
{
    // Once Wait has reaped the child, its process id may belong to another process, so it must not
    // be signalled again.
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
        // WNOHANG returns at once while the child runs, so the loop can keep to its deadline.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // 137 is 128 + 9, the form the loop gives a child ended by SIGKILL. This call returns -1, but
    // a later Wait returns 137.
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
