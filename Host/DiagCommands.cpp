// Commands of the card's diagnostic protocol, spoken on its PC UI (or
// diagnostic) port once the AT switch has been made.
#include "DevicePackets.h"
#include "FunctionTrace.h"
#include "MainControl.h"

#include <algorithm>
#include <cstring>

namespace {

// The item Read_IMEI asks for through Read_NV_Item, which hands back the nine raw bytes that
// DecodeImei turns into text.
constexpr uint16_t NV_ITEM_IMEI = 550;

using Verdict = CMainControl::Verdict;

}  // namespace

// Sends the two AT commands as raw text, up to three pairs, and judges only whether the writes
// went through. No reply is read, so true means that a command was written, not that the card has
// confirmed the switch.
bool CMainControl::SwitchToDiag()
{
    FunctionTrace trace(kSource, "SwitchToDiag");
    static const char kDiagMode[] = "AT$QCDMG\r\n";
    static const char kDisableLog[] = "AT^DISLOG=255\r\n";
    for (int pair = 0; pair < 3; ++pair) {
        // Asked before each pair, so a stop request ends the loop without sending anything more.
        if (GivingUp())
            return trace.Result(false);
        // Raw mode, because an AT command is plain text and must not be wrapped in an HDLC frame.
        // The size less one leaves out the string's terminating zero: kDiagMode takes 11 bytes, of
        // which 10 are sent.
        const bool first = m_Hdlc.WriteNetPortPkt(true, reinterpret_cast<const uint8_t*>(kDiagMode),
                                                  sizeof(kDiagMode) - 1);
        if (Pause(500))
            return trace.Result(false);
        const bool second = m_Hdlc.WriteNetPortPkt(true, reinterpret_cast<const uint8_t*>(kDisableLog),
                                                   sizeof(kDisableLog) - 1);
        // One written command of the pair is enough. Only when both writes fail is the failure
        // traced and the next pair begun.
        if (first || second)
            return trace.Result(true);
        Trace(kSource, "SwitchToDiag", "Write the order FAILED,for switching to Daig.");
    }
    return trace.Result(false);
}

// RunExchange sends the request and hands each reply to the lambda, whose verdict accepts it or
// asks for another attempt. `version` is written only on acceptance, so after a failure the
// caller's string is as it was and ErrorCode tells why.
bool CMainControl::QueryBoardVersion(QString& version)
{
    FunctionTrace trace(kSource, "QueryBoardVersion");
    const Exchange exchange{"QueryBoardVersion", 0x4B, 2000, 1024, 10, 100,
                            "Write the order FAILED %d times, for querying firmware version.",
                            "Read the firmware version FAILED %d times."};
    const bool ok = RunExchange(exchange, DevicePackets::BoardVersionRequest(),
                                [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadBoardVersion(reply);
        if (!read)
            return Verdict::RetryQuiet;
        version = read->version;
        // CheckVersion puts this second version into its own request later, so it is kept in a
        // member and not handed to the caller.
        std::copy(read->version2.begin(), read->version2.end(), m_szBoardVersion2);
        // An earlier failed query may have left this code behind; a different error set since then
        // stays.
        ClearErrorCode(ERR_GET_DEVICE_INFO);
        return Verdict::Accept;
    });
    if (!ok)
        ErrorCode = ERR_GET_DEVICE_INFO;
    return trace.Result(ok);
}

// Works like QueryBoardVersion but reports failure differently: the caller's string is emptied and
// ErrorCode is not set, so the return value is the only sign of a failure.
bool CMainControl::QueryISOVersion(QString& version)
{
    FunctionTrace trace(kSource, "QueryISOVersion");
    const Exchange exchange{"QueryISOVersion", 0x4B, 2000, 1024, 10, 100, "Write the order FAILED",
                            "Read the dashboard version failed."};
    const bool ok = RunExchange(exchange, DevicePackets::IsoVersionRequest(),
                                [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadIsoVersion(reply);
        if (!read) {
            Trace(kSource, "QueryISOVersion", "QueryISOVersion -> dwRealLen < 63");
            return Verdict::RetryNow;
        }
        version = *read;
        ClearErrorCode(ERR_GET_DEVICE_INFO);
        return Verdict::Accept;
    });
    if (!ok) {
        version.clear();
        Trace(kSource, "QueryISOVersion", "QueryISOVersion -> i >= MAX_RETRY_TIMES");
    }
    return trace.Result(ok);
}

// True needs both an answer and a state of 0. Any other state ends the exchange normally but still
// gives false, so a caller can't tell it from a card that did not answer.
bool CMainControl::QueryCDROMState()
{
    FunctionTrace trace(kSource, "QueryCDROMState");
    const Exchange exchange{"QueryCDROMState", 0xFB, 3000, 20, 3, 100, "Write the switch cmd FAILED",
                            "Read the response message FAILED"};
    // Starts at a value other than 0, so that a missing answer can't pass for the state that means
    // success.
    uint8_t state = 0xFF;
    const bool answered = RunExchange(exchange, DevicePackets::CdromStateRequest(),
                                      [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadCdromState(reply);
        if (!read)
            return Verdict::Retry;
        state = *read;
        return Verdict::Accept;
    });
    const bool ok = answered && state == 0;
    Trace(kSource, "QueryCDROMState", ok ? "Query CDROM state SUCCEED." : "Query CDROM state FAILED.");
    return trace.Result(ok);
}

// The outcome is in the record, not in a return code: byte 1 is the reply's field, byte 2 its
// final status or 1 when the exchange failed, and the other bytes stay 0. Callers have to look at
// byte 2 before relying on the rest.
QByteArray CMainControl::QueryNVRestoreInfo()
{
    FunctionTrace trace(kSource, "QueryNVRestoreInfo");
    QByteArray record(32, '\0');
    const Exchange exchange{"QueryNVRestoreInfo", 0x4B, 20000, 1024, 10, 100,
                            "Write the order FAILED for querying resuming NV tag.",
                            "Read resuming NV tag FAILED."};
    const bool ok = RunExchange(exchange, DevicePackets::NvRestoreInfoRequest(),
                                [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadNvRestoreInfo(reply);
        if (!read)
            return Verdict::Retry;
        // Stored before the status is looked at, so byte 1 can be filled even when the exchange
        // fails later on.
        record[1] = static_cast<char>(read->field);
        // Status 2 is never copied into the record: it leads to another request after a pause of
        // 1000 ms, or to the end of the exchange if that pause is broken off.
        if (read->status == 2) {
            // The card is still restoring: ask again a little later.
            Trace(kSource, "QueryNVRestoreInfo", "The resuming NV tag is normal.");
            return PauseInExchange(1000) ? Verdict::Refuse : Verdict::RetryNow;
        }
        record[2] = static_cast<char>(read->status);
        return Verdict::Accept;
    });
    // Takes the place of the status when the attempts ran out or the exchange was ended early.
    if (!ok)
        record[2] = 1;
    // Traced as a success in either case, because the failure is already coded in byte 2.
    trace.Result(true);
    return record;
}

// The result is the exchange's outcome turned round: an answer to the 0x01 probe gives false, and
// three attempts without one give true.
bool CMainControl::CheckIsCDMA()
{
    FunctionTrace trace(kSource, "CheckIsCDMA");
    Exchange exchange{"CheckIsCDMA", 0x01, 2000, 1024, 3, 100, "Write Diag command 0x01 FAILED.",
                      "Read Diag command 0x01 FAILED."};
    // Set by name because it is not among the values listed above, which is why this Exchange is
    // not const.
    exchange.pauseBetweenSendAndWaitMs = 100;
    // A card that answers 0x01 on its PC UI port is not taken for CDMA.
    const bool answered = RunExchange(exchange, DevicePackets::CdmaTestRequest(),
                                      [](const DeviceReply&, int) { return Verdict::Accept; });
    return trace.Result(!answered);
}

// `result` is written only when a reply could be read; after a failure it still holds what the
// caller put there. No failure texts are given, so the exchange has none to write for this
// command.
bool CMainControl::HandShake_CDMA(uint32_t& result)
{
    FunctionTrace trace(kSource, "HandShake_CDMA");
    const Exchange exchange{"HandShake_CDMA", 0x4B, 2000, 1024, 10, 100, nullptr, nullptr};
    const bool ok = RunExchange(exchange, DevicePackets::CdmaHandshakeRequest(),
                                [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadCdmaHandshake(reply);
        if (!read)
            return Verdict::Retry;
        result = *read;
        return Verdict::Accept;
    });
    return trace.Result(ok);
}

// `meid` holds the text ERROR_ESN until a usable reply arrives, so a caller that shows it without
// checking the result shows that marker and not an old value.
bool CMainControl::DIAG_QueryMEI(QString& meid)
{
    FunctionTrace trace(kSource, "DIAG_QueryMEI");
    const Exchange exchange{"DIAG_QueryMEI", 0x4B, 2000, 1024, 3, 100, nullptr, nullptr};
    meid = QStringLiteral("ERROR_ESN");
    const bool ok = RunExchange(exchange, DevicePackets::MeidRequest(), [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadMeid(reply);
        if (!read)
            return Verdict::Retry;
        // Kept for every readable reply, including type 0, so the member can change although the
        // function returns false.
        m_nIdType = read->idType;
        // Type 0 comes with no usable identifier. The reply itself was readable, so the exchange
        // is refused instead of repeated.
        if (read->idType == 0)
            return Verdict::Refuse;
        meid = read->text;
        return Verdict::Accept;
    });
    return trace.Result(ok);
}

// `buffer` works both ways: its first byte goes into the request, and on success `length` bytes of
// the item overwrite it. The caller must therefore set buffer[0] beforehand and provide room for
// `length` bytes. On failure the buffer is unchanged.
bool CMainControl::Read_NV_Item(uint16_t itemId, uint8_t* buffer, uint32_t length)
{
    FunctionTrace trace(kSource, "Read_NV_Item");
    // Longer reads are turned down before anything is sent; 128 itself is still allowed.
    if (length > 128)
        return trace.Fail("exit(Failed)");
    const Exchange exchange{"Read_NV_Item", 0x26, 3000, 1024, 3, 0, "ReadNv Continue!", "ReadNv Continue!"};
    const bool ok = RunExchange(exchange, DevicePackets::ReadNvItemRequest(itemId, buffer[0]),
                                [&](const DeviceReply& reply, int) {
        const auto read = DevicePackets::ReadNvItem(reply, length);
        if (!read)
            return Verdict::Retry;
        std::memcpy(buffer, read->constData(), length);
        return Verdict::Accept;
    });
    return ok ? trace.Result(true) : trace.Fail("exit(Failed)");
}

// Puts the marker ERROR_IMEI into m_strIMEI first and replaces it only after both the read and the
// decoding succeed, so a failure can't leave the number of a card read earlier.
bool CMainControl::Read_IMEI()
{
    FunctionTrace trace(kSource, "Read_IMEI");
    m_strIMEI = QStringLiteral("ERROR_IMEI");
    // Zeroed because Read_NV_Item sends the first byte of this array with the request.
    uint8_t data[9] = {};
    if (!Read_NV_Item(NV_ITEM_IMEI, data, sizeof(data)))
        return trace.Result(false);
    const QString imei = DevicePackets::DecodeImei(data, sizeof(data));
    // An empty string is how the decoder reports bytes it can't turn into a number.
    if (imei.isEmpty())
        return trace.Result(false);
    m_strIMEI = imei;
    return trace.Result(true);
}

// Mode 2 only has to be written to succeed. Any other mode gets one attempt and must be answered
// with 0x29 within 2000 ms.
bool CMainControl::Reset(uint8_t mode)
{
    FunctionTrace trace(kSource, "Reset");
    const QByteArray request = DevicePackets::ModeChangeRequest(mode);
    if (mode == 2) {
        // The card restarts at once and answers nothing.
        if (GivingUp())
            return trace.Result(false);
        // This path goes past RunExchange, so it checks GivingUp itself and asks for an HDLC frame
        // by passing false for raw.
        if (!m_Hdlc.WriteNetPortPkt(false, reinterpret_cast<const uint8_t*>(request.constData()),
                                    static_cast<uint32_t>(request.size())))
            return trace.Fail("exit(Write the order FAILED,for reset the board.)");
        return trace.Result(true);
    }
    const Exchange exchange{"Reset", 0x29, 2000, 1024, 1, 0,
                            "exit(Write the order FAILED,for reset the board.)",
                            "exit(Wait for response OVERTIME,for reset the board.)"};
    const bool ok = RunExchange(exchange, request, [](const DeviceReply&, int) { return Verdict::Accept; });
    // A failure has traced its own exit text.
    return ok ? trace.Result(true) : trace.Ended(false);
}

// Uses the same request builder as Reset, with mode 3, but allows three attempts and a wait of
// 3000 ms. The content of the reply is not examined.
bool CMainControl::DldFtm()
{
    FunctionTrace trace(kSource, "DldFtm");
    const Exchange exchange{"DldFtm", 0x29, 3000, 128, 3, 0,
                            "Write the order %d times FAILED.for go into FTM mode.",
                            "Wait for response FAILED %d times,for go into FTM mode."};
    const bool ok = RunExchange(exchange, DevicePackets::ModeChangeRequest(3),
                                [](const DeviceReply&, int) { return Verdict::Accept; });
    return trace.Result(ok);
}

// The step picks the request. An empty request means there is none for that step, and the function
// fails without touching the port.
bool CMainControl::DldAutoAdjust(int step)
{
    FunctionTrace trace(kSource, "DldAutoAdjust");
    const QByteArray request = DevicePackets::AutoAdjustRequest(step);
    if (request.isEmpty())
        return trace.Result(false);
    Exchange exchange{"DldAutoAdjust", 0x4B, 3000, 128, 3, 0, "Write the order %d times FAILED,for adjust.",
                      "Wait for response FAILED,after write order(%d) to adjust: %d."};
    // The read failure text has two number places; the step is supplied here so that the trace can
    // name it.
    exchange.traceArg = step;
    const bool ok = RunExchange(exchange, request, [](const DeviceReply&, int) { return Verdict::Accept; });
    return trace.Result(ok);
}

namespace {

// The backup and restore orders are accepted when the reply's 16-bit status is 0.
CMainControl::Verdict StatusIsZero(const DeviceReply& reply)
{
    // A reply too damaged to hold a status and a status other than 0 are treated alike: both ask
    // for another attempt. The first test must stay in front, since an empty optional may not be
    // dereferenced.
    const auto status = DevicePackets::ReadNvOrderStatus(reply);
    return status && *status == 0 ? Verdict::Accept : Verdict::Retry;
}

}  // namespace

// Sets ERR_BACKUP_NV on failure and takes it back on success. The waits are long: ten attempts of
// up to 20000 ms come to 200 seconds, not counting the pauses, so it must not run in a thread that
// has to stay responsive.
bool CMainControl::DIAG_Backup_Rf_NV()
{
    FunctionTrace trace(kSource, "DIAG_Backup_Rf_NV");
    const Exchange exchange{"DIAG_Backup_Rf_NV", 0xFA, 20000, 1024, 10, 100,
                            "Write the order FAILED,for backup NV.", "Wait for response OVERTIME,for backup NV."};
    const bool ok = RunExchange(exchange, DevicePackets::BackupNvRequest(),
                                [](const DeviceReply& reply, int) { return StatusIsZero(reply); });
    if (ok)
        ClearErrorCode(ERR_BACKUP_NV);
    else
        ErrorCode = ERR_BACKUP_NV;
    return trace.Result(ok);
}

// The request differs with m_bDldMode, so that flag must match the card's present mode before the
// call. Unlike the backup, a failure leaves ErrorCode alone and shows only in the return value.
bool CMainControl::Write_Rf_NV()
{
    FunctionTrace trace(kSource, "Write_Rf_NV");
    const Exchange exchange{"Write_Rf_NV", 0xFA, 20000, 1024, 3, 100, "Write the order FAILED,for resume NV.",
                            "Wait for response OVERTIME,for resume NV."};
    const bool ok = RunExchange(exchange, DevicePackets::RestoreNvRequest(m_bDldMode),
                                [](const DeviceReply& reply, int) { return StatusIsZero(reply); });
    return trace.Result(ok);
}

// Tries up to ten times with short waits of 1000 ms. A reply to 0x3A is enough; its content is not
// examined.
bool CMainControl::DIAG_SwitchToDldMode()
{
    FunctionTrace trace(kSource, "DIAG_SwitchToDldMode");
    const Exchange exchange{"DIAG_SwitchToDldMode", 0x3A, 1000, 20, 10, 100,
                            "Write the order FAILED,for switching to download mode in Daig.",
                            "Wait for response OVERTIME,for switching to download mode."};
    const bool ok = RunExchange(exchange, DevicePackets::SwitchToDownloadRequest(),
                                [](const DeviceReply&, int) { return Verdict::Accept; });
    return trace.Result(ok);
}

// Sends the same request as DIAG_SwitchToDldMode, but once and with a single wait of 20000 ms, for
// callers that must not repeat the order.
bool CMainControl::DIAG_SwitchToDldModeOneTime()
{
    FunctionTrace trace(kSource, "DIAG_SwitchToDldModeOneTime");
    const Exchange exchange{"DIAG_SwitchToDldModeOneTime", 0x3A, 20000, 20, 1, 0,
                            "Write the order FAILED,for switching to download mode in onetime.",
                            "Wait for response OVERTIME,for switching to download mode."};
    const bool ok = RunExchange(exchange, DevicePackets::SwitchToDownloadRequest(),
                                [](const DeviceReply&, int) { return Verdict::Accept; });
    if (!ok) {
        // Whether the pause was broken off makes no difference here, as the function returns false
        // either way.
        PauseInExchange(100);
        Trace(kSource, "DIAG_SwitchToDldModeOneTime", "Switch to download mode FAILED in onetime.");
    }
    return trace.Result(ok);
}

// The code must be exactly six characters; null or another length fails before anything is sent.
// After that the card accepts it, refuses it, or gives no readable reply in three attempts.
bool CMainControl::Check_SPC(const char* szCode)
{
    FunctionTrace trace(kSource, "Check_SPC");
    if (szCode == nullptr || std::strlen(szCode) != 6)
        return trace.Fail("exit(FALSE)");
    const Exchange exchange{"Check_SPC", 0x41, 2000, 8, 3, 100, nullptr, nullptr};
    // RunExchange returns false both for a refusal and for missing replies; this flag lets the
    // exit line tell them apart.
    bool refused = false;
    const bool ok = RunExchange(exchange, DevicePackets::ServiceCodeRequest(QByteArray(szCode, 6)),
                                [&](const DeviceReply& reply, int) {
        const auto accepted = DevicePackets::ReadServiceCodeAccepted(reply);
        if (!accepted)
            return Verdict::Retry;
        if (*accepted)
            return Verdict::Accept;
        refused = true;
        // A refusal is the card's final word on this code, so it is not answered with Retry, which
        // would send the same code again.
        return Verdict::Refuse;
    });
    if (ok)
        return trace.Result(true);
    return trace.Fail(refused ? "exit(FALSE)" : "exit(FALSE i>=3)");
}

// Without m_bVelmora the password is not looked at, not even for null, and the check passes.
// Otherwise Check_SPC decides, and a code of the wrong length ends in the same ERR_CHECK_PASSWORD
// as one the card refused.
bool CMainControl::CheckPassword(const char* szPassword)
{
    FunctionTrace trace(kSource, "CheckPassword");
    if (!m_bVelmora)
        return trace.Result(true);
    if (Check_SPC(szPassword))
        return trace.Result(true);
    Trace(kSource, "CheckPassword", "For Velmora version, failed to check password!");
    ErrorCode = ERR_CHECK_PASSWORD;
    return trace.Result(false);
}

// CheckPassword does not look at m_bDldMode, so a caller that wants to go without a password in
// download mode has to ask here first.
bool CMainControl::NeedPassword() const
{
    return m_bVelmora && !m_bDldMode;
}
