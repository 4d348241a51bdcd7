// Every device command against a card played on a pseudo-terminal: the
// request on the wire, and the outcome for a good reply, a short reply, a
// NAK and silence (attempts counted).
#include "CardFraming.h"
#include "Host/EngineTypes.h"
#include "Host/MainControl.h"
#include "PtyPeer.h"
#include "TestEnv.h"
#include "win32/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using cardframing::Bytes;

namespace {

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

Bytes Text(const std::string& text, size_t width)
{
    Bytes out(text.begin(), text.end());
    out.resize(width, 0);
    return out;
}

// The card's line and an engine whose port is that line.
class CardLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_card.Ok());
        const std::string table = testenv::PrivateDir() + "/devices.ini";
        testenv::WriteFile(table, "[pcui]\nClass=Ports\nFriendlyName=TARNEX Netvaro - 3G PC UI Interface (COM7)\n"
                                  "Port=COM7\nDevice=" + m_card.SlavePath() + "\n");
        ::setenv("SETUPAPI_DEVICE_TABLE", table.c_str(), 1);
        m_engine = std::make_unique<CMainControl>("firmware", "NETVARO", "NETVARO_11.608.12.02.00_ZR40_B01", "");
        ASSERT_TRUE(m_engine->FindPort(PCUI_PORT_KEY));
        ASSERT_TRUE(m_engine->OpenPort());
    }
    void TearDown() override
    {
        StopAnswering();
        m_engine.reset();
    }

    // Answers every request with what `answer` gives (nothing: silence).
    void Answer(std::function<std::optional<Bytes>(const Bytes&)> answer)
    {
        m_answering = true;
        m_responder = std::thread([this, answer] {
            cardframing::Reader reader(m_card);
            while (m_answering) {
                const Bytes request = reader.Next(20);
                if (request.empty())
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_requests.push_back(request);
                }
                if (const auto reply = answer(request))
                    m_card.Send(cardframing::Frame(*reply));
            }
        });
    }
    void StopAnswering()
    {
        m_answering = false;
        if (m_responder.joinable())
            m_responder.join();
    }
    // The card answers from a thread of this process; on a loaded machine
    // that can take longer than a reply's wait scaled down to milliseconds,
    // and the command would ask again. A case whose card answers runs the
    // clock at real speed; only silence is waited out on the fast clock.
    static void RealClock(bool real) { win32::SetTimeScale(real ? 1.0 : 0); }
    // What the card read, once it has read `expected` requests (or after
    // ten seconds). The command has written every request when it returns,
    // but on a loaded machine the card's thread may be several behind.
    std::vector<Bytes> Requests(size_t expected = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_requests.size() >= expected)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        StopAnswering();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // Waits until the engine's side has taken every byte off the line.
    bool LineTakenUp() const
    {
        // Bytes pass the terminal's own buffer before they can be counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int fd = ::open(m_card.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int queued = -1;
        for (int i = 0; fd >= 0 && i < 10000; ++i) {
            if (::ioctl(fd, FIONREAD, &queued) != 0 || queued == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd >= 0)
            ::close(fd);
        return queued == 0;
    }

    PtyPeer m_card;
    std::unique_ptr<CMainControl> m_engine;
    std::atomic<bool> m_answering{false};
    std::thread m_responder;
    std::mutex m_mutex;
    std::vector<Bytes> m_requests;
};

enum class Outcome { Good, Short, Nak, Silence };

struct CommandRow {
    const char* name;
    std::function<bool(CMainControl&)> run;
    Bytes request;
    Bytes good;
    std::optional<Bytes> shortReply;  // none when any reply is a full one
    int attempts;                     // requests sent when the card stays silent
    bool resultOnNak = false;
    bool resultOnSilence = false;
};

const Bytes kNak{0x03, 0x00, 0x00};
const Bytes kAck{0x02};

const Bytes kBoardVersionReply = Concat(Concat(Bytes{0x4B, 0xC9, 0x03, 0xFF}, Text("11.608.12.02.00", 31)),
                                        Text("B2 version field", 31));

std::vector<CommandRow> Rows()
{
    std::vector<uint8_t> block(4096, 0x5A);
    return {
        {"QueryBoardVersion", [](CMainControl& e) { QString v; return e.QueryBoardVersion(v) && v == "11.608.12.02.00"; },
         {0x4B, 0xC9, 0x03, 0xFF}, kBoardVersionReply, Bytes(kBoardVersionReply.begin(), kBoardVersionReply.begin() + 62), 10},
        {"QueryISOVersion", [](CMainControl& e) { QString v; return e.QueryISOVersion(v) && v == "CD 11.002"; },
         Concat({0x4B, 0xC9, 0x24, 0xFF}, Zeros(32)), Concat(Concat({0x4B, 0xC9, 0x24, 0xFF, 0x00}, Text("CD 11.002\r\n", 11)), Zeros(60)),
         Concat({0x4B, 0xC9, 0x24, 0xFF, 0x00}, Text("CD 11.002", 20)), 10},
        {"QueryCDROMState", [](CMainControl& e) { return e.QueryCDROMState(); }, {0xFB}, {0xFB, 0x00}, Bytes{0xFB}, 3},
        {"HandShake_CDMA", [](CMainControl& e) { uint32_t r = 0; return e.HandShake_CDMA(r) && r == 2; },
         {0x4B, 0xC9, 0x84, 0xFF}, {0x4B, 0xC9, 0x84, 0xFF, 0x02}, Bytes{0x4B, 0xC9, 0x84, 0xFF}, 10},
        {"DIAG_QueryMEI", [](CMainControl& e) { QString v; return e.DIAG_QueryMEI(v) && v == "A0000012345678"; },
         {0x4B, 0xC9, 0x8C, 0xFF}, Concat({0x4B, 0xC9, 0x8C, 0xFF, 0x02, 0x00}, Text("a0000012345678", 32)),
         Bytes{0x4B, 0xC9, 0x8C, 0xFF}, 3},
        {"Read_IMEI", [](CMainControl& e) { return e.Read_IMEI(); }, Concat({0x26, 0x26, 0x02, 0x00}, Zeros(129)),
         Concat(Concat({0x26, 0x26, 0x02}, {0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43}), Zeros(121)),
         Concat({0x26, 0x26, 0x02, 0x08, 0x3A}, Zeros(100)), 3},
        {"Reset offline", [](CMainControl& e) { return e.Reset(1); }, {0x29, 0x01, 0x00}, {0x29, 0x01, 0x00}, std::nullopt, 1},
        {"Reset", [](CMainControl& e) { return e.Reset(2); }, {0x29, 0x02, 0x00}, {0x29, 0x02, 0x00}, std::nullopt, 1,
         true, true},
        {"DldFtm", [](CMainControl& e) { return e.DldFtm(); }, {0x29, 0x03, 0x00}, {0x29, 0x03, 0x00}, std::nullopt, 3},
        {"DldAutoAdjust 2", [](CMainControl& e) { return e.DldAutoAdjust(2); },
         {0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26}, {0x4B, 0x0B, 0x01, 0x00, 0x08, 0x00, 0x16, 0x26}, std::nullopt,
         3},
        {"DIAG_Backup_Rf_NV", [](CMainControl& e) { return e.DIAG_Backup_Rf_NV(); }, {0xFA, 0x13, 0x00, 0x00},
         {0xFA, 0x13, 0x00, 0x00}, Bytes{0xFA, 0x13}, 10},
        {"Write_Rf_NV", [](CMainControl& e) { return e.Write_Rf_NV(); }, {0xFA, 0x14, 0x00, 0x00}, {0xFA, 0x14, 0x00, 0x00},
         Bytes{0xFA, 0x14, 0x00}, 3},
        {"DIAG_SwitchToDldMode", [](CMainControl& e) { return e.DIAG_SwitchToDldMode(); }, {0x3A}, {0x3A}, std::nullopt, 10},
        {"DIAG_SwitchToDldModeOneTime", [](CMainControl& e) { return e.DIAG_SwitchToDldModeOneTime(); }, {0x3A}, {0x3A},
         std::nullopt, 1},
        {"Check_SPC", [](CMainControl& e) { return e.Check_SPC("123456"); }, {0x41, '1', '2', '3', '4', '5', '6'},
         {0x41, 0x01}, Bytes{0x41}, 3},
        {"QueryDldMode", [](CMainControl& e) { return e.QueryDldMode(); }, {0x0C}, {0x0D}, std::nullopt, 3},
        {"QueryVersionForce", [](CMainControl& e) { QString v; return e.QueryVersionForce(v) && v == "11.608.12"; },
         {0x46}, Concat({0x46, 0x00}, Text("11.608.12", 25)), std::nullopt, 3},
        {"QueryBoardClass", [](CMainControl& e) {
             char c[21];
             // A NAK comes back as the reply, status byte 0x03.
             return e.QueryBoardClass(c) && (c[0] == 0x03 || std::string(c + 1) == "TARNEX NETVARO");
         },
         {0x45}, Concat({0x45}, Text("TARNEX NETVARO", 20)), std::nullopt, 10, true},
        {"DLD_EraseFlash", [](CMainControl& e) { return e.DLD_EraseFlash(0xB0000, 9881600, 0, 0); },
         {0x41, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00}, kAck, std::nullopt, 10},
        {"DLD_Write", [block](CMainControl& e) { return e.DLD_Write(block.data(), 1, 4096, 1); },
         Concat({0x42, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00}, block), kAck, std::nullopt, 1},
        {"DLD_DldEnd", [](CMainControl& e) { return e.DLD_DldEnd(9881600, 0xB0000, 0, 0, 0, 0); },
         Concat({0x43, 0x00, 0x96, 0xC8, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0B, 0x00}, Zeros(12)), kAck, std::nullopt, 10},
        {"DLD_Reset", [](CMainControl& e) { return e.DLD_Reset(); }, {0x0A}, kAck, std::nullopt, 3},
    };
}

class DeviceCommand : public CardLine, public ::testing::WithParamInterface<std::tuple<size_t, Outcome>> {};

// Every row with every outcome that applies to it.
std::vector<std::tuple<size_t, Outcome>> Cases()
{
    std::vector<std::tuple<size_t, Outcome>> cases;
    const std::vector<CommandRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (Outcome outcome : {Outcome::Good, Outcome::Short, Outcome::Nak, Outcome::Silence}) {
            if (outcome != Outcome::Short || rows[i].shortReply)
                cases.emplace_back(i, outcome);
        }
    }
    return cases;
}

}  // namespace

TEST_P(DeviceCommand, RequestOnTheWireAndOutcome)
{
    const auto [index, outcome] = GetParam();
    const CommandRow row = Rows()[index];
    RealClock(outcome != Outcome::Silence);
    Answer([&](const Bytes&) -> std::optional<Bytes> {
        switch (outcome) {
        case Outcome::Good: return row.good;
        case Outcome::Short: return *row.shortReply;
        case Outcome::Nak: return kNak;
        case Outcome::Silence: return std::nullopt;
        }
        return std::nullopt;
    });
    const bool result = row.run(*m_engine);
    const bool retries = outcome == Outcome::Short || outcome == Outcome::Silence;
    const std::vector<Bytes> requests = Requests(retries ? static_cast<size_t>(row.attempts) : 1);

    ASSERT_FALSE(requests.empty()) << row.name;
    EXPECT_EQ(row.request, requests.front()) << row.name;
    switch (outcome) {
    case Outcome::Good:
        EXPECT_TRUE(result) << row.name;
        EXPECT_EQ(1u, requests.size()) << row.name;
        break;
    case Outcome::Short:
        EXPECT_FALSE(result) << row.name;
        EXPECT_EQ(static_cast<size_t>(row.attempts), requests.size()) << row.name;
        break;
    case Outcome::Nak:
        EXPECT_EQ(row.resultOnNak, result) << row.name;
        break;
    case Outcome::Silence:
        EXPECT_EQ(row.resultOnSilence, result) << row.name;
        EXPECT_EQ(static_cast<size_t>(row.attempts), requests.size()) << row.name;
        break;
    }
}

namespace {

const char* const kOutcomes[] = {"Good", "Short", "Nak", "Silence"};

std::string RowName(const ::testing::TestParamInfo<std::tuple<size_t, Outcome>>& info)
{
    std::string name = Rows()[std::get<0>(info.param)].name;
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + kOutcomes[static_cast<int>(std::get<1>(info.param))];
}

// "QueryBoardVersion, Good": the row's command and the outcome played.
void PrintTo(const std::tuple<size_t, Outcome>& param, std::ostream* out)
{
    *out << Rows()[std::get<0>(param)].name << ", " << kOutcomes[static_cast<int>(std::get<1>(param))];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Table, DeviceCommand, ::testing::ValuesIn(Cases()), RowName);

TEST_F(CardLine, AtSwitchIsOnePairOfRawCommands)
{
    ASSERT_TRUE(m_engine->SwitchToDiag());
    const std::string expected = "AT$QCDMG\r\nAT^DISLOG=255\r\n";
    const Bytes wire = m_card.Receive(expected.size());
    EXPECT_EQ(expected, std::string(wire.begin(), wire.end()));
    EXPECT_TRUE(m_card.Silent());
}

TEST_F(CardLine, CdmaTestTakesASilentPortForCdma)
{
    RealClock(true);
    Answer([](const Bytes&) { return std::optional<Bytes>(Bytes{0x01, 0x00}); });
    EXPECT_FALSE(m_engine->CheckIsCDMA());
    StopAnswering();
    m_requests.clear();
    RealClock(false);
    Answer([](const Bytes&) { return std::nullopt; });
    EXPECT_TRUE(m_engine->CheckIsCDMA());
    EXPECT_EQ(3u, Requests(3).size());
}

TEST_F(CardLine, ServiceCodeOfWrongLengthIsNotSent)
{
    Answer([](const Bytes&) { return std::optional<Bytes>(Bytes{0x41, 0x01}); });
    EXPECT_FALSE(m_engine->Check_SPC("12345"));
    EXPECT_FALSE(m_engine->Check_SPC("1234567"));
    // Nothing read, and nothing left on the line for the card.
    EXPECT_TRUE(Requests(0).empty());
    EXPECT_TRUE(m_card.Silent(1000));
}

TEST_F(CardLine, RefusedServiceCodeIsNotRetried)
{
    RealClock(true);
    Answer([](const Bytes&) { return std::optional<Bytes>(Bytes{0x41, 0x00}); });
    EXPECT_FALSE(m_engine->Check_SPC("654321"));
    EXPECT_EQ(1u, Requests().size());
}

TEST_F(CardLine, VersionCheckTakesAnAckOrTheNakThatSaysSix)
{
    struct Row {
        Bytes nak;
        bool expected;
    };
    for (const Row& row : {Row{{0x03, 0x00, 0x06}, true}, Row{{0x03, 0x00, 0x05}, false}}) {
        m_requests.clear();
        Answer([&](const Bytes&) { return std::optional<Bytes>(row.nak); });
        EXPECT_EQ(row.expected, m_engine->CheckVersion());
        const auto requests = Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(63u, requests.front().size());
        EXPECT_EQ(0x70, requests.front()[0]);
    }
    m_requests.clear();
    Answer([](const Bytes&) { return std::optional<Bytes>(kAck); });
    EXPECT_TRUE(m_engine->CheckVersion());
}

TEST_F(CardLine, BoardVersionFailureSetsTwelveAndSuccessClearsOnlyItsOwnCode)
{
    RealClock(true);
    Answer([](const Bytes&) { return std::optional<Bytes>(Bytes(kBoardVersionReply.begin(), kBoardVersionReply.begin() + 62)); });
    QString version;
    EXPECT_FALSE(m_engine->QueryBoardVersion(version));
    EXPECT_EQ(ERR_GET_DEVICE_INFO, ErrorCode.load());
    StopAnswering();

    Answer([](const Bytes&) { return std::optional<Bytes>(kBoardVersionReply); });
    EXPECT_TRUE(m_engine->QueryBoardVersion(version));
    EXPECT_EQ(ERR_NONE, ErrorCode.load());
    ErrorCode = ERR_OPEN_PORT;
    EXPECT_TRUE(m_engine->QueryBoardVersion(version));
    EXPECT_EQ(ERR_OPEN_PORT, ErrorCode.load());
}

TEST_F(CardLine, RestoreStatusIsAskedAgainWhileTheCardIsStillRestoring)
{
    RealClock(true);
    int asked = 0;
    Answer([&](const Bytes&) {
        ++asked;
        return std::optional<Bytes>(Bytes{0x4B, 0xC9, 0x21, 0xFF, 0x00, 0x07, static_cast<uint8_t>(asked < 3 ? 2 : 0)});
    });
    const QByteArray record = m_engine->QueryNVRestoreInfo();
    EXPECT_EQ(3u, Requests(3).size());
    EXPECT_EQ(0, record[2]);
    EXPECT_EQ(7, record[1]);
}

// A reply that comes after its wait gave up is never taken for the answer
// to a later request with the same reply code: here the board version,
// sent late, must not be read as the MEID.
TEST_F(CardLine, LateReplyDoesNotAnswerALaterRequest)
{
    Answer([&](const Bytes& request) -> std::optional<Bytes> {
        if (request.size() > 2 && request[0] == 0x4B && request[2] == 0x8C)
            return Concat({0x4B, 0xC9, 0x8C, 0xFF, 0x02, 0x00}, Text("a0000012345678", 32));
        return std::nullopt;  // the board version: not in time
    });
    QString version;
    EXPECT_FALSE(m_engine->QueryBoardVersion(version));

    // Now it comes, between two requests, and the link takes it in: off
    // the line, then through the reader, which nothing here can watch, so
    // it is given far more time than it takes.
    ASSERT_TRUE(m_card.Send(cardframing::Frame(kBoardVersionReply)));
    ASSERT_TRUE(LineTakenUp());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    QString meid;
    EXPECT_TRUE(m_engine->DIAG_QueryMEI(meid));
    EXPECT_EQ("A0000012345678", meid.toStdString());
}
