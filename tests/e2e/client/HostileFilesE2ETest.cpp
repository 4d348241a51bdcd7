// The host folder's files as an unlucky or hostile user may leave them: a
// FIFO, a link to /dev/zero, a folder or 10 MB of random bytes in place of
// each file the client reads or writes there. The login window comes up,
// the login works with what the client has without that file, and the
// trace names the file it did not use.
#include "ClientFixture.h"

#include "TestEnv.h"
#include "TraceLines.h"

#include "talvik/public/PluginDefines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

using namespace e2e;
using zoph::script::LoginAnswer;
using zoph::script::RegReport;
using zoph::script::Registration;
using zoph::script::ReplyElement;

namespace {

const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};
constexpr wchar_t kSipUser[] = L"sip2002";

std::vector<ReplyElement> AcceptedReply()
{
    const ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {{L"service_terminal", {{L"user", kSipUser}, {L"pwd", L"sip-Secret-9"}}, {}, {service}},
            {L"faxFileLimit", {}, L"20", {}},
            {L"replyFlag", {}, L"0", {}}};
}

const std::string& RandomBytes()
{
    static const std::string bytes = [] {
        std::mt19937 random(57);
        std::string out(10 * 1024 * 1024, '\0');
        for (char& c : out)
            c = static_cast<char>(random());
        return out;
    }();
    return bytes;
}

// While a case runs: should the client wait on a FIFO it opened (it must
// never open one), the FIFO is opened from the other end, again and again,
// once a generous bound has passed, so that the case fails instead of
// hanging the suite.
class FifoWatch
{
public:
    explicit FifoWatch(std::string path) : m_path(std::move(path)), m_thread([this] { Watch(); }) {}
    ~FifoWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    bool Opened() const { return m_opened; }  // once the case is over

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; }))
            return;
        do {
            // Both ends, without waiting: a reader or a writer blocked in
            // its open goes on.
            for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                const int fd = ::open(m_path.c_str(), flags | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
            }
        } while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; }));
    }

    std::string m_path;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_opened = false;
    std::thread m_thread;
};

class HostileFiles : public ClientTest
{
};

}  // namespace

TEST_F(HostileFiles, EachHostFileDamagedLeavesTheLoginWorkingWithDefaultsAndNamedInTheTrace)
{
    struct Damage {
        const char* name;
        std::function<void(const std::string& path)> plant;
        const char* said;     // what the trace calls it
        // What it calls the SIP stack's log, which is written through no
        // link; nullptr: a log the client may write.
        const char* logSaid;
    };
    const Damage damages[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); }, "a FIFO", "a FIFO"},
        {"a link to /dev/zero", [](const std::string& path) { ASSERT_EQ(0, ::symlink("/dev/zero", path.c_str())); },
         "a device", "a symbolic link"},
        {"a folder", [](const std::string& path) { ASSERT_EQ(0, ::mkdir(path.c_str(), 0700)); }, "a folder",
         "a folder"},
        {"10 MB of random bytes", [](const std::string& path) { testenv::WriteFile(path, RandomBytes()); },
         "too large", nullptr},
    };
    const char* const files[] = {"Config.ini", "config.ini", "UICConfig.ini", "dashboard.ini", "sipstack_log.txt"};
    for (const char* file : files) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file) + " as " + damage.name);
            const bool log = std::string(file) == "sipstack_log.txt";
            Stop();
            clienttest::EmptyTrace();
            testenv::RunShell("rm -rf '" + Path("UCSystem.db") + "' '" + Path(file) + "' '" + Path("config.ini") + "'");
            zoph::script::Reset();
            SeedStore({"1001"}, "1001", {}, {kMain}, kMain.name);
            if (log)
                Write("config.ini", "[SIPSTACK]\r\nPrintLog=1\r\n");
            damage.plant(Path(file));
            zoph::script::AddLoginAnswer(L"2002", LoginAnswer::Success(AcceptedReply()));
            zoph::script::SetRegistration(kSipUser, Registration{{RegReport(ZOPH_REG_STATE_REGISTERED)}, 0});
            const FifoWatch watch(Path(file));

            Start();
            const HWND dialog = OpenShown();
            ASSERT_NE(nullptr, dialog);
            EXPECT_TRUE(Driver().State(dialog).visible);
            TypeLogin(L"2002", L"pa55");
            ClickLogin();
            Settle();

            EXPECT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
            EXPECT_EQ(6u, Told(NOTIFY_LOGIN_SUCCESS).size());
            const char* said = log ? damage.logSaid : damage.said;
            EXPECT_EQ(said == nullptr ? 1u : 0u, clienttest::EngineCalls(L"ZophSipStack", L"StartLog").size());
            if (said != nullptr) {
                EXPECT_TRUE(clienttest::TraceHolds(std::string(file) + " is " + said));
            }
            EXPECT_FALSE(watch.Opened()) << "the client waited on the FIFO";
        }
    }
}
