// The SIP stack over the real SIP backend, against SIPp on 127.0.0.1 (each
// case a registrar or far end of its own on a port of its own) and SIP
// written by hand where a peer breaks the rules. What the backend decides
// on its own (the log line of a message and the log's filter and bound,
// what a status means for a call, a transfer's NOTIFY) is tested directly
// first, then its script lines and the choice between the two backends.
#include "EngineHost.h"

#include "RtpSink.h"
#include "SipSocket.h"
#include "SippPeer.h"
#include "TestEnv.h"

#include "sip_text.h"

#include "win32/message_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace {

using clienttest::HandInvite;
using clienttest::HandRequest;
using clienttest::HeaderChanges;
using clienttest::kHandOffer;
using clienttest::RtpSink;
using clienttest::SipSocket;
using clienttest::SippPeer;
using clienttest::SipScenario;
using clienttest::TestUdpPort;

// Goes with user, host and port into the calls that add, withdraw and query a registration, so the
// same value has to be used in all of them.
constexpr LONG kServType = 3000;
constexpr char kUser[] = "1001";
// TheLogHasALinePerMessageAndNeverThePasswordOrItsDigest searches the log for this text, so it
// must stay a word that no ordinary log line would contain.
constexpr char kPassword[] = "s3cret";

// Handles the thread's messages until `done` holds or `seconds` pass;
// whether it holds in the end.
bool PumpFor(const std::function<bool()>& done, int seconds = 30)
{
    // The condition is tested before the clock, so one that already holds succeeds without
    // waiting, and one that comes true during the last sleep still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Call events reach the test through this thread's messages, so a plain sleep would wait
        // in vain. The short sleep after it keeps the loop from using a whole processor.
        win32::PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A file that cannot be opened gives an empty string, so a search in it finds nothing and no error
// is raised. Reading through the stream also suits the tables under /proc, whose reported size is
// 0.
std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The rows fix what may reach the log. The Authorization header stays out, header names match in
// either case and in the short form `i`, and a Call-ID after the blank line is body text. A
// Call-ID of 300 characters is cut to 128, and a status of two digits makes the message
// unreadable.
TEST(SipText, TheLogLineOfAMessageIsItsMethodOrStatusAndItsCallId)
{
    const struct {
        bool sent;
        std::string packet;
        std::wstring line;
    } rows[] = {
        {true,
         "REGISTER sip:127.0.0.1:5060 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1\r\nCall-ID: abc@host\r\n"
         "CSeq: 7 REGISTER\r\nAuthorization: Digest username=\"1001\", response=\"deadbeef\"\r\n\r\n",
         L"SIP sent REGISTER Call-ID: abc@host CSeq: 7 REGISTER"},
        {false, "SIP/2.0 200 OK\r\nCall-ID: x\r\nCSeq:  12\t INVITE \r\n\r\n",
         L"SIP received 200 Call-ID: x CSeq: 12 INVITE"},
        // A CSeq that does not read is left out.
        {false, "SIP/2.0 200 OK\r\nCall-ID: x\r\nCSeq: 99999999999 INVITE\r\n\r\n", L"SIP received 200 Call-ID: x"},
        {false, "SIP/2.0 200 OK\r\nCall-ID: x\r\nCSeq: 1 IN\x1b[31mVITE\r\n\r\n", L"SIP received 200 Call-ID: x"},
        {false, "SIP/2.0 401 Unauthorized\r\ni: short-form\r\nWWW-Authenticate: Digest realm=\"x\"\r\n\r\n",
         L"SIP received 401 Call-ID: short-form"},
        {false, "INVITE sip:1001@127.0.0.1 SIP/2.0\r\nCALL-ID:   spaced  \r\n\r\nCall-ID: body\r\n",
         L"SIP received INVITE Call-ID: spaced"},
        {false, "SIP/2.0 180 Ringing\r\n\r\n", L"SIP received 180 Call-ID: "},
        {false, "garbage", L"SIP received unreadable message"},
        {true, "SIP/2.0 99 Odd\r\n\r\n", L"SIP sent unreadable message"},
        {false, "", L"SIP received unreadable message"},
        {false, "BYE sip:x SIP/2.0\r\nCall-ID: " + std::string(300, 'a') + "\r\n",
         L"SIP received BYE Call-ID: " + std::wstring(128, L'a')},
    };
    for (const auto& row : rows) {
        // The packet names the row in a failure, since the expectation below is on the same source
        // line for all rows.
        SCOPED_TRACE(row.packet);
        EXPECT_EQ(zoph::SipLogLine(row.sent, row.packet), row.line);
    }
}

// Control characters are removed, not replaced, so the printable rest of an escape sequence stays:
// ESC followed by `[31m` leaves `[31m`. The range 0x80 to 0x9F goes too, while 0xE9 and the
// Chinese characters stay. The last row needs kMaxLogLine to be at most 2000, or its expected text
// would be longer than its input.
TEST(SipText, ALogLineKeepsNoControlCharacterAndHasABound)
{
    const struct {
        std::wstring line;
        std::wstring logged;
    } rows[] = {
        {L"Call from 2002 arrived", L"Call from 2002 arrived"},
        {L"Call from 20\x01\x07\x1b[31m02 arrived", L"Call from 20[31m02 arrived"},
        {L"tab\tnew line\r\nDEL\x7f C1\x9b\x85 end", L"tabnew lineDEL C1 end"},
        {L"\x4e2d\x6587 and \x00e9 stay", L"\x4e2d\x6587 and \x00e9 stay"},
        {std::wstring(2000, L'x'), std::wstring(zoph::kMaxLogLine, L'x')},
    };
    for (const auto& row : rows) {
        // Printed in escaped form, so that the control characters of a failing row do not act on
        // the terminal that shows the result.
        SCOPED_TRACE(testing::PrintToString(row.line));
        EXPECT_EQ(zoph::LogSafe(row.line), row.logged);
    }
}

TEST(SipText, AnInviteIsTakenOnlyWhenItCanBeAnswered)
{
    // An INVITE that is taken, with a Content-Length of 3 and a body of 3 bytes. That is why the
    // rows use "2" for a length short of the body, which is accepted, and "4" for one beyond it,
    // which gets 400.
    const zoph::InviteHeaders whole{"127.0.0.1:5062", false, true, true, true, true, true, "3", 3};
    const struct {
        const char* name;
        std::function<void(zoph::InviteHeaders&)> change;
        // Read together with `dropped`. 0 and false means the INVITE is taken, 400 and false that
        // it is refused with an answer, 0 and true that there is nowhere to send an answer. Port 0
        // in the Via is therefore dropped, but with rport the answer goes to the port the datagram
        // came from, so it can be 400.
        uint16_t status;
        bool dropped;
    } rows[] = {
        {"whole", [](zoph::InviteHeaders&) {}, 0, false},
        {"no Content-Length (a datagram's body is the rest)", [](auto& h) { h.contentLength.reset(); }, 0, false},
        {"Content-Length short of the body", [](auto& h) { h.contentLength = "2"; }, 0, false},
        {"no port in the Via", [](auto& h) { h.sentBy = "caller.example"; }, 0, false},
        {"IPv6 Via", [](auto& h) { h.sentBy = "[::1]:5062"; }, 0, false},
        {"no Via", [](auto& h) { h.sentBy = ""; }, 0, true},
        {"Via port 0", [](auto& h) { h.sentBy = "127.0.0.1:0"; }, 0, true},
        {"Via port 99999", [](auto& h) { h.sentBy = "127.0.0.1:99999"; }, 0, true},
        {"Via port not a number", [](auto& h) { h.sentBy = "127.0.0.1:x"; }, 0, true},
        {"IPv6 Via unclosed", [](auto& h) { h.sentBy = "[::1:5062"; }, 0, true},
        {"Via port 0 with rport", [](auto& h) { h.sentBy = "127.0.0.1:0"; h.rport = true; }, 400, false},
        {"no Call-ID", [](auto& h) { h.callId = false; }, 400, false},
        {"no From", [](auto& h) { h.from = false; }, 400, false},
        {"no To", [](auto& h) { h.to = false; }, 400, false},
        {"no Contact", [](auto& h) { h.contact = false; }, 400, false},
        {"no CSeq of an INVITE", [](auto& h) { h.cseqInvite = false; }, 400, false},
        {"Content-Length beyond the body", [](auto& h) { h.contentLength = "4"; }, 400, false},
        {"Content-Length not a number", [](auto& h) { h.contentLength = "3x"; }, 400, false},
        {"Content-Length beyond 32 bits", [](auto& h) { h.contentLength = "99999999999"; }, 400, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so that one row's change does not carry over into the next.
        zoph::InviteHeaders headers = whole;
        row.change(headers);
        const zoph::InviteVerdict verdict = zoph::CheckInvite(headers);
        EXPECT_EQ(verdict.status, row.status);
        EXPECT_EQ(verdict.dropped, row.dropped);
        // A reason must be given exactly when the INVITE is refused or dropped, and must be absent
        // when it is taken.
        EXPECT_EQ(verdict.why.empty(), row.status == 0 && !row.dropped);
    }
}

TEST(SipText, TheStacksLogStopsGrowingAtItsBound)
{
    // The last check expects exactly two closing notices at the end of this file, so the file must
    // be absent or empty when the test begins.
    const std::string path = testenv::PrivateDir() + "/sipstack_log.txt";
    const std::wstring line(100, L'x');
    for (int opened = 0; opened < 2; ++opened) {
        SCOPED_TRACE(opened == 0 ? "a new log" : "a full log opened again");
        zoph::SipLog log;
        // O_APPEND without O_TRUNC lets the second pass continue the file the first one filled.
        // The log then has to take the bytes already there into account, not just those it writes
        // itself.
        log.Use(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        // Offers twice the bound on each pass. A line costs 101 bytes: 100 characters of one byte
        // each and the line end.
        for (uint64_t written = 0; written < 2 * zoph::SipLog::kMaxBytes; written += line.size() + 1)
            log.Write(line);
    }
    const std::string text = FileText(path);
    const std::string full = "Log full at 4 MiB: later lines are dropped\n";
    // The notice may go beyond the bound, once for each of the two openings; ordinary lines may
    // not.
    EXPECT_LE(text.size(), zoph::SipLog::kMaxBytes + 2 * full.size());
    // The other side of the bound: the log must not give up while another line of 101 bytes would
    // still fit.
    EXPECT_GT(text.size(), zoph::SipLog::kMaxBytes - line.size() - 1);
    // Once for each time it was opened, at the end.
    EXPECT_EQ(text.find(full), text.size() - 2 * full.size()) << text.substr(text.size() - 200);
}

// Pins the choice where statuses look alike: 600 counts as busy like 486, but 603 as refused; 408
// and 480 both mean no answer, but 488 is a failure. The status itself is passed on unchanged, so
// the caller can still show or log it.
TEST(SipText, AResponseStatusSaysHowTheCallGoesOn)
{
    using zoph::PeerEvent;
    const struct {
        uint16_t status;
        PeerEvent event;
    } rows[] = {
        {180, PeerEvent::RingBack}, {183, PeerEvent::RingBack}, {200, PeerEvent::Answered},
        {486, PeerEvent::Busy},     {600, PeerEvent::Busy},     {603, PeerEvent::Refused},
        {408, PeerEvent::NoAnswer}, {480, PeerEvent::NoAnswer}, {488, PeerEvent::Failed},
        {500, PeerEvent::Failed},   {404, PeerEvent::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const zoph::PeerReport report = zoph::ReportOfResponse(row.status);
        EXPECT_EQ(report.event, row.event);
        EXPECT_EQ(report.status, row.status);
    }
}

// The body of a transfer's NOTIFY is a status line, which may lack its line end. A status has
// exactly three digits, so "2000" is rejected and not read as 200. What does not read gives no
// value, which stays distinct from any status.
TEST(SipText, ATransfersNotifyCarriesTheStatusOfTheTargetsAnswer)
{
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 200 OK\r\n"), 200);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 100 Trying"), 100);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 486 Busy Here\r\n"), 486);
    EXPECT_EQ(zoph::SipFragStatus(""), std::nullopt);
    EXPECT_EQ(zoph::SipFragStatus("HTTP/1.1 200 OK"), std::nullopt);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 2000 Long"), std::nullopt);
}

// A parameter is text with its type in front, such as "int:120". A type that is no number and a
// name that is missing both fall back to the default passed in. The defaults differ from the
// stored values, so the result shows which of the two was used.
TEST(SipText, TheStacksNumbersAreReadFromTheirTypedText)
{
    const zoph::Params params = {{L"Expires", L"int:120"}, {L"ForceDeregister", L"i4:1"}, {L"Bad", L"bstr:x"}};
    EXPECT_EQ(zoph::ParamNumber(params, L"Expires", 300), 120);
    EXPECT_EQ(zoph::ParamNumber(params, L"ForceDeregister", 0), 1);
    EXPECT_EQ(zoph::ParamNumber(params, L"Bad", 7), 7);
    EXPECT_EQ(zoph::ParamNumber(params, L"Missing", 9), 9);
}

TEST(SipScript, TheBackendsLinesRead)
{
    // One script with all four lines. The audio path contains a space to show that the rest of the
    // line is taken as the file name, unlike `sip-backend re now`, where a further word is an
    // error.
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript("sip-backend re\n"
                                          "sip-local 10.0.0.5:5062\n"
                                          "sip-audio-in /tmp/some where/in.wav\n"
                                          "sip-audio-out out.wav\n",
                                          script, problems))
        << problems.front();
    EXPECT_EQ(script.sipBackend, zoph::script::SipBackendKind::Re);
    EXPECT_EQ(script.sipLocal, (std::pair<std::string, uint16_t>{"10.0.0.5", 5062}));
    EXPECT_EQ(script.sipAudioIn, "/tmp/some where/in.wav");
    EXPECT_EQ(script.sipAudioOut, "out.wav");

    const struct {
        const char* line;
        const char* problem;
    } rows[] = {
        {"sip-backend", "expected re or script"},
        {"sip-backend libre", "expected re or script"},
        {"sip-backend re now", "more words than the instruction takes"},
        {"sip-local 127.0.0.1", "expected <addr>:<port>, the port 0 to 65535"},
        {"sip-local 127.0.0.1:65536", "expected <addr>:<port>, the port 0 to 65535"},
        {"sip-local :5060", "expected <addr>:<port>, the port 0 to 65535"},
        {"sip-local", "expected <addr>:<port>"},
        {"sip-audio-in", "expected a file"},
        {"sip-audio-out", "expected a file"},
    };
    // A missing argument and a wrong one have different messages for sip-local. 65536 is the first
    // port beyond the range, and an empty address is refused even with a good port.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        zoph::script::Script bad;
        // The list is shared by the rows, so it is emptied to make the count of one below belong
        // to this row alone.
        problems.clear();
        EXPECT_FALSE(zoph::script::ParseScript(row.line, bad, problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], std::string("line 1: ") + row.problem);
    }
}

// With neither the variable nor a script line, the scripted backend is used. A script line wins
// over the variable in both directions, as the last two rows show.
TEST(SipScript, ZophSipBackendChoosesTheBackendAndTheScriptOverrulesIt)
{
    const struct {
        const char* environment;  // nullptr: unset
        const char* line;  // nullptr: none
        bool real;
    } rows[] = {
        {nullptr, nullptr, false},
        {"re", nullptr, true},
        {"script", nullptr, false},
        {"re", "sip-backend script", false},
        {nullptr, "sip-backend re", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.environment ? row.environment : "unset") + ", " + (row.line ? row.line : "-"));
        // A row without a value has to remove the variable, not just leave it, because the process
        // may have inherited one from its environment.
        if (row.environment != nullptr)
            ::setenv("ZOPH_SIP_BACKEND", row.environment, 1);
        else
            ::unsetenv("ZOPH_SIP_BACKEND");
        {
            // Made only after the variable is set, and in a block of its own, so that the host is
            // gone before the variable and the script settings are cleared for the next row.
            EngineHost host;
            if (row.line != nullptr) {
                std::string problem;
                ASSERT_TRUE(zoph::script::ApplyLine(row.line, problem)) << problem;
            }
            IZophSipStackPtr stack = host.Make<IZophSMS>(CLSID_ZophSMS)->GetSipStack();
            const std::string log = host.Folder() + "sipstack_log.txt";
            stack->StartLog(log.c_str());
            stack->Start();
            stack->Stop();
            // The line about the UDP transport is the mark of the real backend. The comparison
            // works both ways: it must be there for `re` and must be missing for `script`.
            EXPECT_EQ(FileText(log).find("SIP transport udp 127.0.0.1:") != std::string::npos, row.real)
                << FileText(log);
        }
        ::unsetenv("ZOPH_SIP_BACKEND");
        // The settings a script line makes outlast the host, so without this the backend chosen by
        // one row would still hold in the next.
        zoph::script::Reset();
    }
}

// Whether a WAV file's samples rise above a whisper somewhere.
bool Audible(const std::string& path)
{
    const std::string bytes = FileText(path);
    // Finds the sample chunk by its name. The samples begin 8 bytes further on, after the four
    // letters and the four bytes of the chunk's length. That length is not used; the loop simply
    // reads to the end of the file.
    const size_t data = bytes.find("data");
    if (data == std::string::npos)
        return false;
    int loudest = 0;
    // Samples are 16 bits, low byte first: E8 03 is 1000 and still too quiet, E9 03 is 1001 and
    // audible. The test on `at + 1` leaves out an odd last byte.
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
        // Widened to int before the absolute value is taken, since 32768, the magnitude of the
        // lowest sample, does not fit into 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest > 1000;
}

// Pairs an event with the text recorded for it. The list is expanded twice, once to hook the
// events and once to define their handlers, so an event added here gets both. Events with other
// parameters, or that record more than a fixed text, are written out by hand in the class.
#define SIP_CALL_EVENTS(X)                                                                                          \
    X(OnRingBack, "ring back")                                                                                      \
    X(OnBegin, "begin") X(OnHold, "hold") X(OnResume, "resume") X(OnNoAnswer, "no answer") X(OnFail, "fail")      \
        X(OnCancel, "cancel") X(OnTransferSuccess, "transferred") X(OnClose, "close")

// The call events that tell how calls went, in order; the sessions that
// arrived.
class CallEvents : public com::EventReceiver {
public:
    // Has to be constructed before a call is made or a caller started, because events raised
    // before the hooks are in place are not recorded.
    explicit CallEvents(IZophCallModule* module)
    {
// EXPECT and not ASSERT, because a fatal assertion returns from its function in a way that a
// constructor does not allow.
#define SIP_HOOK(name, text) EXPECT_EQ(Hook(module, &IZophCallEvents::name, this, &CallEvents::name), S_OK);
        SIP_CALL_EVENTS(SIP_HOOK)
#undef SIP_HOOK
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnEnd, this, &CallEvents::OnEnd), S_OK);
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnNew, this, &CallEvents::OnNew), S_OK);
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnTransferFail, this, &CallEvents::OnTransferFail), S_OK);
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnStateChange, this, &CallEvents::OnStateChange), S_OK);
    }

// The handlers append in the order in which the events fire, so a test can compare the whole list
// and also notice an event too many or one out of turn.
#define SIP_NOTE(name, text)                                                                                       \
    HRESULT name(IDispatch*)                                                                                        \
    {                                                                                                               \
        seen.push_back(text);                                                                                       \
        return S_OK;                                                                                                \
    }
    SIP_CALL_EVENTS(SIP_NOTE)
#undef SIP_NOTE
    HRESULT OnEnd(IDispatch*, VARIANT_BOOL byRemote)
    {
        seen.push_back(byRemote != VARIANT_FALSE ? "end by the far end" : "end");
        return S_OK;
    }
    HRESULT OnNew(IDispatch* session, IDispatch*)
    {
        // Kept in a smart pointer, so the session can still be used after the handler has
        // returned. It is stored in the same handler that records "new", so whoever has seen "new"
        // can rely on an entry here.
        arrived.push_back(IZophCallSessionPtr(session));
        seen.push_back("new");
        return S_OK;
    }
    HRESULT OnTransferFail(IDispatch* session)
    {
        // The error number is part of the text, so a transfer that failed for another reason does
        // not compare equal.
        seen.push_back("transfer failed " + std::to_string(IZophCallSessionPtr(session)->GetTransferError()));
        return S_OK;
    }

    HRESULT OnStateChange(IDispatch* session)
    {
        // The state is read while the event is being handled. A state the call merely passes
        // through, such as being held by the far end, thus stays on record after the call has
        // moved on.
        states.push_back(IZophCallSessionPtr(session)->GetState());
        return S_OK;
    }

    // Looks at all events since this object was made, so an event of an earlier call would satisfy
    // a wait for a later one. The tests that loop over calls therefore make a new CallEvents for
    // each row.
    bool Saw(const std::string& event) const { return std::find(seen.begin(), seen.end(), event) != seen.end(); }

    std::vector<std::string> seen;
    std::vector<IZophCallSessionPtr> arrived;
    std::vector<ZOPH_CALL_STATE> states;  // as each change left the call
};

// The descriptors the process has open.
size_t OpenDescriptors()
{
    // The iterator's own descriptor on the directory is counted as well. It adds the same one to
    // each count, so comparing two counts remains right.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The local addresses ("0100007F:13C4", as /proc/net/udp writes them) of the
// UDP sockets this process holds.
std::vector<std::string> OwnUdpAddresses()
{
    // The tables under /proc/net list the sockets of all processes, without naming the owner. The
    // inode links the two sides: it is gathered here from this process's descriptors and looked up
    // below in the tables.
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be closed between listing and reading it. The form with an error code
        // then gives an empty path, which the prefix test skips, instead of throwing.
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // "socket:[12345]" has 14 characters: 8 come before the number and one after it, so 14 - 9
        // = 5 characters are taken from position 8.
        if (target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    std::vector<std::string> addresses;
    // IPv6 sockets have a table of their own. Where the system has none, the text is empty and the
    // loop below finds no lines.
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::istringstream lines(FileText(table));
        std::string line;
        std::getline(lines, line);  // the column names
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // The inode is the tenth field. The two queue sizes are joined by a colon and so are
            // read as one word, and so are the timer's two values.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (inodes.count(inode) != 0)
                addresses.push_back(local);
        }
    }
    return addresses;
}

// Runs the real backend with settings of its own for each test: a local port, a file for the
// received audio and a log. A test then registers with a SIPp registrar through AddReg and
// Outcome, or starts the call module and receives from Caller. The tests judge by the states, the
// call events, the log and the peer's exit code.
class ReSipStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend and its settings are process-wide and must be in place before the stack is
        // made and started below.
        zoph::script::SetSipBackend(zoph::script::SipBackendKind::Re);
        zoph::script::SipSettings settings;
        // The port is kept in the fixture too, because callers need it to reach the client and the
        // loopback test looks for it among the open sockets.
        settings.localPort = localPort = TestUdpPort();
        settings.audioOut = received = host.Folder() + "received.wav";
        zoph::script::SetSipSettings(settings);
        sms = host.Make<IZophSMS>(CLSID_ZophSMS);
        ASSERT_TRUE(sms);
        stack = sms->GetSipStack();
        ASSERT_TRUE(stack);
        logPath = host.Folder() + "sipstack_log.txt";
        // Started before the stack, so that the line naming the transport, which is written as the
        // stack starts, is in the log.
        stack->StartLog(logPath.c_str());
        stack->GetParams()->PutValue("Expires", _variant_t(300, VT_INT));
        stack->Start();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed before there was a stack. Some tests have already
        // stopped the stack themselves, so this can be a second Stop.
        if (stack)
            stack->Stop();
        // Puts the process-wide script settings back, so that the next test does not start with
        // this one's backend, port or audio file.
        zoph::script::Reset();
    }

    void AddReg(uint16_t port, const char* password = kPassword)
    {
        // Set again before each registration made through this helper. The localhost test calls
        // the stack directly and so runs without it.
        stack->GetParams()->PutValue("ForceDeregister", _variant_t(1, VT_INT));
        stack->AddReg(kUser, "127.0.0.1", port, kServType, password);
    }
    void DelReg(uint16_t port) { stack->DelReg(kUser, "127.0.0.1", port, kServType); }
    ZOPH_SIP_REG_STATE RegState(uint16_t port) { return stack->GetRegState(kUser, "127.0.0.1", port, kServType); }
    LONG RegError(uint16_t port) { return stack->GetRegErrorCode(kUser, "127.0.0.1", port, kServType); }
    // The registration's state once it is no longer REGISTERING.
    ZOPH_SIP_REG_STATE Outcome(uint16_t port, int seconds = 30)
    {
        // The result of the wait is not needed: after a timeout the state is still REGISTERING,
        // which fails the caller's comparison.
        PumpFor([&] { return RegState(port) != ZOPH_REG_STATE_REGISTERING; }, seconds);
        return RegState(port);
    }
    // A started call module over the stack.
    IZophCallModulePtr StartCalls()
    {
        // Gives back an empty pointer if the module could not be made, so callers assert on it
        // first. The stack is set before Start, so the module has it from the beginning.
        IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
        if (module) {
            module->PutSipStack(stack);
            module->Start();
        }
        return module;
    }
    // SIPp as the caller of the client.
    SippPeer Caller(const char* scenario)
    {
        // One call, aimed at the client's own port. The registrars and servers in the tests leave
        // the target empty, because there the client speaks first.
        return SippPeer({SipScenario(scenario), 1, {}, "127.0.0.1:" + std::to_string(localPort), host.Folder()});
    }
    // Read anew on each call, since the stack goes on writing; a text fetched earlier would miss
    // the lines a wait is looking for.
    std::string Log() { return FileText(logPath); }

    // Declared before the interface pointers, so it is destroyed after them: members go in reverse
    // order, and the pointers are released while the host still exists.
    EngineHost host;
    IZophSMSPtr sms;
    IZophSipStackPtr stack;
    std::string logPath;
    std::string received;
    uint16_t localPort = 0;
};

TEST_F(ReSipStack, RegistersWithARealRegistrarAndWithdrawsWithExpiresZero)
{
    const struct {
        const char* name;
        const char* scenario;
        const char* password;
        ZOPH_SIP_REG_STATE state;
        LONG error;
    } rows[] = {
        {"taken at once", "registrar_plain.xml", kPassword, ZOPH_REG_STATE_REGISTERED, 0},
        {"challenged, digest right", "registrar.xml", kPassword, ZOPH_REG_STATE_REGISTERED, 0},
        {"challenged, digest wrong", "registrar_wrong_password.xml", "wrong", ZOPH_REG_STATE_ERROR, 401},
        {"refused", "registrar_refuse.xml", kPassword, ZOPH_REG_STATE_ERROR, 403},
    };
    // Each row has a registrar on a port of its own, so the state and error read belong to this
    // row's registration and not to one left by the row before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SippPeer registrar({SipScenario(row.scenario), 1, {}, {}, host.Folder()});
        ASSERT_TRUE(registrar.Started());
        AddReg(registrar.Port(), row.password);
        EXPECT_EQ(Outcome(registrar.Port()), row.state);
        EXPECT_EQ(RegError(registrar.Port()), row.error) << Log();
        DelReg(registrar.Port());
        // SIPp ends with 0 only when its scenario ran through. This checks what the client put on
        // the wire, including the withdrawal where the scenario waits for one.
        EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
    }
}

TEST_F(ReSipStack, ABindingIsRefreshedBeforeItRunsOut)
{
    SippPeer registrar({SipScenario("registrar_refresh.xml"), 1, {}, {}, host.Folder()});
    // config.ini's [SIPSTACK] Expires asks 2 seconds: the stack asks its
    // shortest binding, 5 seconds, and refreshes it at 4.5.
    stack->GetParams()->PutValue("Expires", _variant_t(2, VT_INT));
    AddReg(registrar.Port());
    ASSERT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_REGISTERED) << Log();
    // The registrar's second 200 answers the refresh.
    const auto answered = [&] {
        const std::string log = Log();
        // Starts the next search one character further on, so the same line is not found again.
        size_t count = 0;
        for (size_t at = log.find("SIP received 200"); at != std::string::npos; at = log.find("SIP received 200", at + 1))
            ++count;
        return count;
    };
    // The first 200 belongs to the registration and the second to the refresh. The count is taken
    // before DelReg, whose own 200 would otherwise pass for the refresh.
    EXPECT_TRUE(PumpFor([&] { return answered() >= 2; })) << Log();
    EXPECT_EQ(RegState(registrar.Port()), ZOPH_REG_STATE_REGISTERED);
    DelReg(registrar.Port());
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
}

TEST_F(ReSipStack, RegisteringAgainWithdrawsTheOldBindingFirst)
{
    // Two bindings, each registered and withdrawn.
    SippPeer registrar({SipScenario("registrar_plain.xml"), 2, {}, {}, host.Folder()});
    AddReg(registrar.Port());
    ASSERT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_REGISTERED) << Log();
    AddReg(registrar.Port());
    // Checked without handling messages in between: the state must change within AddReg itself. If
    // it did not, the Outcome below would see the old REGISTERED and return before the new binding
    // was made.
    EXPECT_EQ(RegState(registrar.Port()), ZOPH_REG_STATE_REGISTERING);
    ASSERT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_REGISTERED) << Log();
    DelReg(registrar.Port());
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
}

TEST_F(ReSipStack, RegistrarsThatNeverAnswerReadablyFailWith408After10Seconds)
{
    // Both at once: a registrar that is silent, and one whose answers do not
    // read as SIP.
    const uint16_t silent = TestUdpPort();
    SippPeer garbled({SipScenario("registrar_malformed.xml"), 1, {}, {}, host.Folder()});
    const auto started = std::chrono::steady_clock::now();
    // Both are started before either is waited for, so their time limits run side by side and the
    // test takes about 10 seconds, not 20.
    AddReg(silent);
    AddReg(garbled.Port());
    for (const uint16_t port : {silent, garbled.Port()}) {
        SCOPED_TRACE(port == silent ? "silent" : "garbled");
        EXPECT_EQ(Outcome(port, 40), ZOPH_REG_STATE_ERROR);
        // No readable answer arrived from either, so the 408 is the stack's own and not a status
        // taken from a registrar.
        EXPECT_EQ(RegError(port), 408) << Log();
    }
    // One second less than the limit allows for coarse timers, yet still shows that the stack did
    // not give up early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
}

TEST_F(ReSipStack, TheLogHasALinePerMessageAndNeverThePasswordOrItsDigest)
{
    SippPeer registrar({SipScenario("registrar.xml"), 1, {}, {}, host.Folder()});
    AddReg(registrar.Port());
    ASSERT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_REGISTERED);
    DelReg(registrar.Port());
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
    // Stopped before the log is read, so that what the stack writes while it ends is searched for
    // the password as well.
    stack->Stop();
    const std::string log = Log();
    EXPECT_NE(log.find("SIP transport udp 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("SIP sent REGISTER Call-ID: "), std::string::npos) << log;
    EXPECT_NE(log.find("SIP received 401 Call-ID: "), std::string::npos) << log;
    EXPECT_NE(log.find("SIP received 200 Call-ID: "), std::string::npos) << log;
    // The test does not know the digest's value, so it looks for what would surround it: the
    // header's name and the `response=` field.
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
    EXPECT_EQ(log.find("Authorization"), std::string::npos) << log;
    EXPECT_EQ(log.find("response="), std::string::npos) << log;
}

TEST_F(ReSipStack, OutgoingCallsGoAsTheFarEndAnswers)
{
    enum class Then { Nothing, HoldAndResume, Transfer };
    const struct {
        const char* scenario;
        Then then;  // what the user does once the call talks
        // The complete list in order, so an additional event fails the row just as a missing one
        // does.
        std::vector<std::string> events;
        ZOPH_CALL_STATE state;
        const char* logged;  // a line of the stack's log
        std::optional<ZOPH_CALL_STATE> between = std::nullopt;  // a state the call was in on the way
    } rows[] = {
        {"call_answer_bye.xml", Then::Nothing, {"ring back", "begin", "end by the far end", "close"},
         ZOPH_CALL_STATE_CLOSED, "ended by the far end"},
        {"call_busy.xml", Then::Nothing, {"fail", "close"}, ZOPH_CALL_STATE_FAIL, "failed with 486"},
        {"call_no_answer.xml", Then::Nothing, {"ring back", "no answer", "close"}, ZOPH_CALL_STATE_NOANSWER,
         "failed with 480"},
        {"call_hold_resume.xml", Then::HoldAndResume, {"begin", "hold", "resume", "end", "close"},
         ZOPH_CALL_STATE_HUNGUP, "SIP received 200"},
        {"call_transfer.xml", Then::Transfer, {"begin", "transferred", "end", "close"}, ZOPH_CALL_STATE_HUNGUP,
         "Transfer of the call with 2001 done"},
        {"call_no_codec.xml", Then::Nothing, {"fail", "close"}, ZOPH_CALL_STATE_FAIL,
         "answered without G.711: ended with 488"},
        // Held by the other side: no hold event of the user's own, the state
        // says it.
        {"call_far_hold.xml", Then::Nothing, {"ring back", "begin", "end by the far end", "close"},
         ZOPH_CALL_STATE_CLOSED, "Call with 2001 taken back by the far end", ZOPH_CALL_STATE_HOLDED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scenario);
        // Two SIPp calls, because the registration and the call to 2001 are separate dialogs, and
        // the same scenario serves both.
        SippPeer server({SipScenario(row.scenario), 2, {}, {}, host.Folder()});
        AddReg(server.Port());
        ASSERT_EQ(Outcome(server.Port()), ZOPH_REG_STATE_REGISTERED) << Log();
        IZophCallModulePtr module = StartCalls();
        ASSERT_TRUE(module);
        CallEvents events(module);
        IZophCallSessionPtr call = module->MakeCall("2001", ZOPH_MAKE_CALL_AUDIO);
        // A call that is refused never begins, so "close" ends the wait too. Waiting for "begin"
        // alone would cost such rows the full 30 seconds.
        PumpFor([&] { return events.Saw("begin") || events.Saw("close"); });
        if (events.Saw("begin")) {
            switch (row.then) {
            case Then::Nothing:
                break;
            case Then::HoldAndResume:
                // Each re-INVITE waits for the one before; the user hangs up
                // once the far end has taken the call back.
                call->Hold();
                call->Resume();
                // Three acknowledged INVITEs are the call itself, the hold and the resume. The
                // "resume" event alone does not show that the last re-INVITE is finished, and a
                // hang-up before that would cut the exchange short.
                PumpFor([&] { return events.Saw("resume") && clienttest::AcknowledgedInvites(Log()) >= 3; });
                call->Hangup();
                break;
            case Then::Transfer:
                // No Hangup follows here. The row still expects "end" after "transferred", so a
                // successful transfer must end the user's own call by itself.
                call->Transfer("2002");
                break;
            }
        }
        PumpFor([&] { return events.Saw("close"); });
        EXPECT_EQ(events.seen, row.events) << Log() << ::testing::PrintToString(events.states);
        EXPECT_EQ(call->GetState(), row.state);
        EXPECT_NE(Log().find(row.logged), std::string::npos) << Log();
        // Only for rows that name a passing state. The final state was compared above and could
        // not show that the far end had held the call.
        if (row.between) {
            EXPECT_NE(std::find(events.states.begin(), events.states.end(), *row.between), events.states.end())
                << ::testing::PrintToString(events.states);
        }
        DelReg(server.Port());
        EXPECT_EQ(server.Wait(), 0) << server.Errors();
    }
}

TEST_F(ReSipStack, ACallSendsG711AndAKeyAsItsTelephoneEvent)
{
    // The far end's media goes to this socket and not to SIPp: its port is handed to the scenario
    // as `rtp_port`, and the test can then look at the packets itself.
    RtpSink farEnd;
    SippPeer server(
        {SipScenario("call_media.xml"), 2, {"-set", "rtp_port", std::to_string(farEnd.Port())}, {}, host.Folder()});
    AddReg(server.Port());
    ASSERT_EQ(Outcome(server.Port()), ZOPH_REG_STATE_REGISTERED) << Log();
    IZophCallModulePtr module = StartCalls();
    ASSERT_TRUE(module);
    CallEvents events(module);
    IZophCallSessionPtr call = module->MakeCall("2001", ZOPH_MAKE_CALL_AUDIO);
    ASSERT_TRUE(PumpFor([&] { return events.Saw("begin"); })) << Log();
    // Drain has to run inside the condition, because the counts change only when waiting packets
    // are read. Payload type 0 is PCMU. Five packets show a stream and not just a single packet.
    ASSERT_TRUE(PumpFor([&] {
        farEnd.Drain();
        return farEnd.Count(0) >= 5;
    })) << "no PCMU arrived";
    // The key as the call logic sends it: through the audio channel that
    // serves the session.
    IZophAudioPtr audio = host.Make<IZophAudio>(CLSID_ZophAudio);
    ASSERT_TRUE(audio);
    // Ties the audio channel to this call by the call's ID. It comes before SendDtmf, which names
    // no call itself.
    audio->ApplySessionParams(call->GetID(), "<root/>");
    audio->SendDtmf(5);
    EXPECT_TRUE(PumpFor([&] {
        farEnd.Drain();
        return farEnd.Events().count(5) > 0;
    }));
    // Digit 5 is event code 5. The whole set is compared, so a stray second key would fail the
    // test.
    EXPECT_EQ(farEnd.Events(), std::set<int>{5});
    // Payload type 8 is PCMA: having settled on PCMU, the client must not send the other codec as
    // well.
    EXPECT_EQ(farEnd.Count(8), 0);
    call->Hangup();
    audio->ApplySessionParams(call->GetID(), "");
    PumpFor([&] { return events.Saw("close"); });
    DelReg(server.Port());
    EXPECT_EQ(server.Wait(), 0) << server.Errors();
}

TEST_F(ReSipStack, IncomingCallsRingAndAreAnsweredOrCancelled)
{
    const struct {
        const char* scenario;
        bool answer;  // once it rings
        std::vector<std::string> events;
        ZOPH_CALL_STATE state;
    } rows[] = {
        // The caller streams a tone and hangs up: what arrived is written.
        {"incoming_call.xml", true, {"new", "begin", "end by the far end", "close"}, ZOPH_CALL_STATE_CLOSED},
        {"incoming_cancel.xml", false, {"new", "cancel", "close"}, ZOPH_CALL_STATE_CANCELED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scenario);
        IZophCallModulePtr module = StartCalls();
        ASSERT_TRUE(module);
        CallEvents events(module);
        // Started after the events are hooked, since the INVITE may arrive as soon as SIPp runs.
        SippPeer caller = Caller(row.scenario);
        ASSERT_TRUE(PumpFor([&] { return events.Saw("new"); })) << Log();
        ASSERT_EQ(events.arrived.size(), 1u);
        EXPECT_EQ(events.arrived[0]->GetRemoteNumber(), _bstr_t("2002"));
        if (row.answer)
            events.arrived[0]->Answer();
        PumpFor([&] { return events.Saw("close"); });
        EXPECT_EQ(events.seen, row.events) << Log();
        EXPECT_EQ(events.arrived[0]->GetState(), row.state);
        EXPECT_EQ(caller.Wait(), 0) << caller.Errors();
    }
    stack->Stop();
    // Checked after both rows, so the tone of the answered call must have survived the cancelled
    // one. The wait allows for a file that is completed only a moment after the stop.
    EXPECT_TRUE(PumpFor([&] { return Audible(received); })) << "the received audio is silent";
}

TEST_F(ReSipStack, WhatCannotBeACallIsRefusedAndTheStackGoesOn)
{
    const struct {
        const char* scenario;
        std::vector<std::string> logged;  // lines of the stack's log
    } rows[] = {
        {"incoming_no_codec.xml", {"offers neither PCMU nor PCMA", "SIP sent 488 Call-ID: "}},
        // Broken headers are dropped unanswered; the rest is refused, and
        // the OPTIONS after them still answered.
        {"peer_malformed.xml",
         {"SIP sent 400 Call-ID: wrong-length-", "SIP sent 400 Call-ID: oversized-", "SIP sent 501 Call-ID: "}},
    };
    // The module runs although no call is expected: without it no event could arise, and the empty
    // list at the end would prove nothing.
    IZophCallModulePtr module = StartCalls();
    ASSERT_TRUE(module);
    CallEvents events(module);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scenario);
        SippPeer caller = Caller(row.scenario);
        EXPECT_EQ(caller.Wait(), 0) << caller.Errors();
        for (const std::string& line : row.logged)
            EXPECT_NE(Log().find(line), std::string::npos) << line << "\n" << Log();
    }
    // Delivers what is still queued, so that an event wrongly raised would be in the list before
    // it is checked.
    PumpAll();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(ReSipStack, AnInviteThatCannotBeACallIsAnsweredAndAnnouncesNothing)
{
    IZophCallModulePtr module = StartCalls();
    ASSERT_TRUE(module);
    CallEvents events(module);
    SipSocket caller;
    const std::string me = "127.0.0.1:" + std::to_string(caller.Port());
    // An offer that reads well but has only payload type 18, which is G.729. It thus tests the
    // choice of codec, where the row before it tests the reading of the offer.
    const std::string g729 =
        "v=0\r\no=caller 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 18\r\n";
    const struct {
        const char* name;
        // A header with no value is left out of the INVITE, one with a value replaces the usual
        // one, and those not named stay as they are.
        HeaderChanges changes;
        std::string body;
        std::set<int> answers;  // none: dropped, as the log says
    } rows[] = {
        {"no Call-ID", {{"Call-ID", std::nullopt}}, kHandOffer, {400}},
        {"no From", {{"From", std::nullopt}}, kHandOffer, {400}},
        {"no To", {{"To", std::nullopt}}, kHandOffer, {400}},
        {"no CSeq", {{"CSeq", std::nullopt}}, kHandOffer, {400}},
        {"CSeq of another method", {{"CSeq", "1 OPTIONS"}}, kHandOffer, {400}},
        {"no Contact", {{"Contact", std::nullopt}}, kHandOffer, {400}},
        {"Content-Length beyond the datagram", {{"Content-Length", "4000"}}, kHandOffer, {400}},
        {"Content-Length not a number", {{"Content-Length", "ten"}}, kHandOffer, {400}},
        {"Via port 0 asking rport", {{"Via", "SIP/2.0/UDP 127.0.0.1:0;rport;branch=z9hG4bK-"}}, kHandOffer, {400}},
        {"no Via", {{"Via", std::nullopt}}, kHandOffer, {}},
        {"Via port 0", {{"Via", "SIP/2.0/UDP 127.0.0.1:0;branch=z9hG4bK-"}}, kHandOffer, {}},
        {"Via port 99999", {{"Via", "SIP/2.0/UDP 127.0.0.1:99999;branch=z9hG4bK-"}}, kHandOffer, {}},
        {"an offer that does not read", {}, "v=0\r\nm=audio\r\n", {488}},
        {"an offer without G.711", {}, g729, {488}},
    };
    int number = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string id = "bad" + std::to_string(++number);
        // The rows are constant, and the branch below depends on the row's number, so the change
        // is made on a copy.
        HeaderChanges changes = row.changes;
        // The "no Via" row has an entry without a value, which must not be dereferenced. The
        // others need a branch of their own, or the stack could take one INVITE for a repeat of an
        // earlier one.
        if (auto via = changes.find("Via"); via != changes.end() && via->second)
            *via->second += id;  // the row's own branch
        EXPECT_EQ(caller.AnswersTo(localPort, HandInvite(caller.Port(), localPort, id, changes, row.body), id),
                  row.answers);
        if (row.answers.empty()) {
            EXPECT_NE(Log().find("INVITE dropped unanswered"), std::string::npos) << Log();
        }
    }
    // Nor does a CANCEL of no transaction find one.
    EXPECT_EQ(caller.AnswersTo(localPort, HandRequest("CANCEL", caller.Port(), localPort, "nothing"), "nothing"),
              std::set<int>{481});
    PumpAll();
    EXPECT_TRUE(events.seen.empty()) << testing::PrintToString(events.seen);
    // A call that is announced is logged as "Call from ... arrived", so the missing word confirms
    // from the log what the empty event list says.
    EXPECT_EQ(Log().find("arrived"), std::string::npos) << Log();
}

TEST_F(ReSipStack, ACallerThatIsNoPlainSipUserStillRingsWithItsNumber)
{
    const struct {
        const char* name;
        std::string from;
        // The call keeps the number exactly as it was sent, control characters included; only the
        // log line is stripped. The two columns therefore differ in the first row.
        std::string number;  // as the call shows it
        const char* logged;
    } rows[] = {
        {"control characters and an escape", "<sip:20\x01\x07\x1b[31m02@127.0.0.1>", "20\x01\x07\x1b[31m02",
         "Call from 20[31m02 arrived"},
        {"a tel: URI", "<tel:+1-201-555-0123>", "+1-201-555-0123", "Call from +1-201-555-0123 arrived"},
    };
    IZophCallModulePtr module = StartCalls();
    ASSERT_TRUE(module);
    SipSocket caller;
    int number = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // New for each row, so that the first arrived session and the "close" waited for belong to
        // this row's call.
        CallEvents events(module);
        const std::string id = "odd" + std::to_string(++number);
        caller.Send(HandInvite(caller.Port(), localPort, id, {{"From", row.from + ";tag=" + id}}), localPort);
        EXPECT_TRUE(caller.Await(id, 180));
        ASSERT_TRUE(PumpFor([&] { return events.Saw("new"); })) << Log();
        EXPECT_EQ(std::string(events.arrived.at(0)->GetRemoteNumber()), row.number);
        EXPECT_NE(Log().find(row.logged), std::string::npos) << Log();
        // Searches the whole log and not just the arrival line, since the received message could
        // bring the escape in elsewhere.
        EXPECT_EQ(Log().find('\x1b'), std::string::npos);
        events.arrived[0]->Reject();
        EXPECT_TRUE(caller.Await(id, 486));
        // The call must be over before the next row hooks its events, or its late "close" could be
        // counted there.
        PumpFor([&] { return events.Saw("close"); });
    }
}

TEST_F(ReSipStack, CallsBeyondTheCallWindowsThreeAreBusyAtOnce)
{
    IZophCallModulePtr module = StartCalls();
    ASSERT_TRUE(module);
    CallEvents events(module);
    SipSocket caller;
    // Counted with the module started and the caller's socket open, so any later difference comes
    // from the calls.
    const size_t before = OpenDescriptors();
    const auto call = [&](int which) {
        const std::string id = "burst" + std::to_string(which);
        caller.Send(HandInvite(caller.Port(), localPort, id), localPort);
        return id;
    };
    // Three ring, each with its media.
    std::vector<std::string> ringing;
    for (int which = 0; which < 3; ++which)
        ringing.push_back(call(which));
    for (const std::string& id : ringing)
        EXPECT_TRUE(caller.Await(id, 180)) << id;
    // The 180 shows that the far end was told; the arrival is a message to this thread and needs
    // pumping before it counts.
    ASSERT_TRUE(PumpFor([&] { return events.arrived.size() == 3; })) << Log();
    const size_t ringingThree = OpenDescriptors();
    EXPECT_GT(ringingThree, before);
    // Those beyond are busy at once: no call, no socket.
    const std::vector<std::string> busy = {call(3), call(4), call(5)};
    for (const std::string& id : busy)
        EXPECT_TRUE(caller.Await(id, 486)) << id;
    PumpAll();
    EXPECT_EQ(events.arrived.size(), 3u);
    // Equal and not merely close: a call refused as busy must not have opened any descriptor that
    // is still there.
    EXPECT_EQ(OpenDescriptors(), ringingThree);
    // Once the three have ended, so has what they held.
    for (const IZophCallSessionPtr& session : events.arrived)
        session->Reject();
    // Waited for, because what a rejected call holds is not necessarily released by the time
    // Reject returns.
    EXPECT_TRUE(PumpFor([&] { return OpenDescriptors() == before; }))
        << OpenDescriptors() << " open, " << before << " before";
    EXPECT_NE(Log().find("refused with 486: 3 calls are up"), std::string::npos) << Log();
}

TEST_F(ReSipStack, ARegistrarThatGrantsNoTimeFailsTheRegistrationWithoutAStorm)
{
    SippPeer registrar({SipScenario("registrar_no_time.xml"), 1, {}, {}, host.Folder()});
    AddReg(registrar.Port());
    EXPECT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_ERROR);
    // The registrar grants the binding but for 0 seconds. The 500 is the stack's own verdict on
    // that, as the log line checked at the end explains.
    EXPECT_EQ(RegError(registrar.Port()), 500) << Log();
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
    // Withdrawing a registration that failed must not send anything new, or the count of distinct
    // REGISTERs below would exceed one.
    DelReg(registrar.Port());
    stack->Stop();
    // One REGISTER, however often it was sent again before its answer: each
    // new one has a CSeq of its own.
    const std::string log = Log();
    std::set<std::string> registers;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // The text from "CSeq:" on goes into a set, so the same request sent three times with CSeq
        // 7 counts once, while a new attempt with CSeq 8 would make it two.
        if (line.rfind("SIP sent REGISTER", 0) == 0)
            registers.insert(line.substr(line.find("CSeq:")));
    }
    EXPECT_EQ(registers.size(), 1u) << log;
    // A second guard against a storm: many messages of whatever kind would push the log beyond
    // this size.
    EXPECT_LT(log.size(), 4096u) << log;
    EXPECT_NE(log.find("granted 0 s, less than 5: ended as failed"), std::string::npos) << log;
}

TEST_F(ReSipStack, OnTheLoopbackTheStackListensNowhereElseAndFindsLocalhost)
{
    // A registrar named by its host name is found without a name client.
    SippPeer registrar({SipScenario("registrar_plain.xml"), 1, {}, {}, host.Folder()});
    stack->AddReg(kUser, "localhost", registrar.Port(), kServType, kPassword);
    EXPECT_TRUE(PumpFor([&] {
        return stack->GetRegState(kUser, "localhost", registrar.Port(), kServType) != ZOPH_REG_STATE_REGISTERING;
    }));
    EXPECT_EQ(stack->GetRegState(kUser, "localhost", registrar.Port(), kServType), ZOPH_REG_STATE_REGISTERED) << Log();
    // The transport is bound, and nothing of the process listens on every
    // interface (no name client either).
    const std::vector<std::string> addresses = OwnUdpAddresses();
    char transport[16];
    std::snprintf(transport, sizeof transport, "0100007F:%04X", localPort);
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), transport), addresses.end())
        << testing::PrintToString(addresses);
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        // An address of all zeros means every interface. It has 8 digits in the IPv4 table and 32
        // in the IPv6 one, hence the two comparisons.
        EXPECT_NE(address.substr(0, address.find(':')), std::string(8, '0'));
        EXPECT_NE(address.substr(0, address.find(':')), std::string(32, '0'));
    }
    stack->DelReg(kUser, "localhost", registrar.Port(), kServType);
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
}

}  // namespace
