// Commands of the card's boot loader (download mode): most are answered
// with an ACK (0x02) or a NAK (0x03).
#include "DevicePackets.h"
#include "FunctionTrace.h"
#include "MainControl.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t ACK = 0x02;
constexpr uint8_t NAK = 0x03;

using Verdict = CMainControl::Verdict;

// For commands where the arrival of the awaited packet is the whole answer and its content carries
// nothing the caller needs.
Verdict AcceptAny(const DeviceReply&, int) { return Verdict::Accept; }

}  // namespace

// The card counts as being in download mode as soon as it answers this query; silence through
// three attempts gives false.
bool CMainControl::QueryDldMode()
{
    FunctionTrace trace(kSource, "QueryDldMode");
    Exchange exchange{"QueryDldMode", 0x0D, 3000, 100, 3, 100,
                      "Write the order FAILED,for querying download mode.", "Read download mode failed."};
    exchange.leadingFlagForSend = true;  // the board check sends it while the flag is off
    return trace.Result(RunExchange(exchange, DevicePackets::DownloadModeQueryRequest(), AcceptAny));
}

// A true result does not promise a version: a reply that can't be parsed is accepted as well and
// leaves the string empty. Callers that need the text must check for that.
bool CMainControl::QueryVersionForce(QString& version)
{
    FunctionTrace trace(kSource, "QueryVersionForce");
    version.clear();
    Exchange exchange{"QueryVersionForce", 0x46, 3000, 100, 3, 100,
                      "Write the order FAILED for querying version in force mode.",
                      "Read the version in force mode FAILED."};
    exchange.leadingFlagForSend = true;
    exchange.sentText = "Write the order failed SUCCESS for querying version in force mode.";
    const bool ok = RunExchange(exchange, DevicePackets::DownloadVersionRequest(),
                                [&](const DeviceReply& reply, int) {
        Trace(kSource, "QueryVersionForce", "Read the version in force mode SUCCESS.");
        version = DevicePackets::ReadForceVersion(reply).value_or(QString());
        ClearErrorCode(ERR_GET_DEVICE_INFO);
        return Verdict::Accept;
    });
    return trace.Result(ok);
}

// `buffer` must have room for 21 characters, as that many are copied whatever the length of the
// text. It is left untouched when no packet arrives.
bool CMainControl::QueryBoardClass(char* buffer)
{
    FunctionTrace trace(kSource, "QueryBoardClass");
    const Exchange exchange{"QueryBoardClass", 0x45, 3000, 100, 10, 100, "Write the order FAILED",
                            "Wait for response OVERTIME"};
    const bool ok = RunExchange(exchange, DevicePackets::BoardClassRequest(), [&](const DeviceReply& reply, int) {
        // Any packet answers this wait: a NAK arrives with byte 0 = 0x03.
        const std::array<char, 21> read = DevicePackets::ReadBoardClass(reply);
        std::copy(read.begin(), read.end(), buffer);
        // The 21 characters may fill the buffer without a terminating zero. The bounded length and
        // the copy give the trace a terminated string.
        const QByteArray text(buffer, static_cast<qsizetype>(qstrnlen(buffer, 21)));
        TraceFormat(kSource, "QueryBoardClass", "Current firmware type is %s.", text.constData());
        return Verdict::Accept;
    });
    return trace.Result(ok);
}

// Makes up to three attempts, each waiting first for an ACK and then for a NAK. An ACK, or a NAK
// whose content allows the update, gives true; any other NAK fails at once. With no answer at all
// the waits add up to 3 x (20 + 20) = 120 seconds, pauses not counted.
bool CMainControl::CheckVersion()
{
    FunctionTrace trace(kSource, "CheckVersion");
    // A firmware update is checked against the software version; every other type uses the board
    // version.
    const QString text = m_strUpgradeType == QLatin1String("firmware") ? m_strSoftwareVersion : m_strBoardVersion;
    const QByteArray request = DevicePackets::VersionCheckRequest(text.toLatin1(), m_szBoardVersion2);
    // An Exchange names one awaited code, so ACK and NAK need one each. Both allow a single
    // attempt, because the loop below does the repeating.
    const Exchange ackWait{"CheckVersion", ACK, 20000, 100, 1, 0, nullptr, nullptr};
    const Exchange nakWait{"CheckVersion", NAK, 20000, 100, 1, 0, nullptr, nullptr};
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (RunExchange(ackWait, request, AcceptAny))
            return trace.Result(true);
        bool nakAccepted = false;
        bool nakRefused = false;
        // The return value is not needed: the two flags hold the outcome, and both staying false
        // means that no NAK came.
        RunExchange(nakWait, request, [&](const DeviceReply& reply, int) {
            if (DevicePackets::VersionCheckNakAllows(reply))
                nakAccepted = true;
            else
                nakRefused = true;
            // Accepted in both cases, since the NAK has arrived and waiting longer would bring
            // nothing; the flags carry its meaning.
            return Verdict::Accept;
        });
        if (nakAccepted)
            return trace.Result(true);
        if (nakRefused)
            return trace.Fail("exit(3 == Readbuf[0])");
        // A pause that is broken off ends the loop and shares the exit text of three used
        // attempts.
        if (PauseInExchange(100))
            break;
    }
    return trace.Fail("exit(i >= 3)");
}

// Needs an ACK within 20000 ms and tries up to ten times, with no pause set between attempts.
bool CMainControl::DLD_EraseFlash(uint32_t unitType, uint32_t dataLength, uint8_t, uint8_t)
{
    FunctionTrace trace(kSource, "DLD_EraseFlash");
    const Exchange exchange{"DLD_EraseFlash", ACK, 20000, 10, 10, 0, "Write the order FAILED,for erasing flash.",
                            "Wait for response OVERTIME,for erase flash."};
    return trace.Result(RunExchange(exchange, DevicePackets::EraseRequest(unitType, dataLength), AcceptAny));
}

// Sends the block once per call; repeating is left to the caller, who passes a rising nTry to get
// a longer wait. An nTry of 0 or less counts as 1, so 0 waits 3000 ms and 4 waits 12000 ms.
bool CMainControl::DLD_Write(const uint8_t* data, int nTry, uint32_t length, uint32_t blockNumber)
{
    FunctionTrace trace(kSource, "DLD_Write");
    const QByteArray request = DevicePackets::BlockWriteRequest(blockNumber, data, length);
    if (request.isEmpty())
        return trace.Result(false);  // longer than the 16-bit length field: nothing is sent
    // The wait grows with the caller's attempt number: 3 s, 6 s, ... 30 s.
    const Exchange exchange{"DLD_Write", ACK, static_cast<uint32_t>(3000 * std::max(nTry, 1)), 20, 1, 0,
                            "Write data block into port failed.", "Wait for rsponse OVERTIME"};
    return trace.Result(RunExchange(exchange, request, AcceptAny));
}

// Closes the download of one unit and is complete when the ACK arrives. The lambda is used instead
// of AcceptAny because it traces which attempt succeeded.
bool CMainControl::DLD_DldEnd(uint32_t dataLength, uint32_t unitType, uint32_t, uint32_t, uint32_t, uint8_t)
{
    FunctionTrace trace(kSource, "DLD_DldEnd");
    Exchange exchange{"DLD_DldEnd", ACK, 20000, 10, 10, 0,
                      "Write the order %d times FAILED,for finish downloading.",
                      "Wait the response OVERTIME %d times,for finish downloading."};
    // The pause comes ahead of an attempt here, while the pause in the list above is 0.
    exchange.pauseBeforeAttemptMs = 100;
    exchange.sentText = "Write the order %d times SUCCEED,for finish downloading.";
    const bool ok = RunExchange(exchange, DevicePackets::DownloadEndRequest(unitType, dataLength),
                                [](const DeviceReply&, int attempt) {
        TraceFormat(kSource, "DLD_DldEnd", "Finish downloading %d times SUCCEED", attempt);
        return Verdict::Accept;
    });
    return trace.Result(ok);
}

// Waits for an ACK, unlike Reset with mode 2, which is done once the order is written.
bool CMainControl::DLD_Reset()
{
    FunctionTrace trace(kSource, "DLD_Reset");
    const Exchange exchange{"DLD_Reset", ACK, 2000, 10, 3, 100,
                            "Write the order FAILED,for reset the board in DLD_Reset().",
                            "Wait for response OVERTIME,for reset the board in DLD_Reset()."};
    return trace.Result(RunExchange(exchange, DevicePackets::DownloadResetRequest(), AcceptAny));
}
