// Finding the card's port and learning what the card is.
#include "FunctionTrace.h"
#include "MainControl.h"

#include <cstring>

// Polls for the card's port, then checks the card behind it and publishes what was learned as the
// board info rows. Check_Board runs its phases in a fixed order because each leaves members that
// later ones read: m_bDldMode, m_bCDMA and m_bVelmora decide which version query runs and which
// identity is read. A phase returns an empty CheckStep to go on or a CheckFailure to stop, and
// FailCheck turns that failure into error code, state and trace. A true result from Pause ends the
// work early wherever it is tested.
void CMainControl::SearchPort()
{
    FunctionTrace trace(kSource, "SearchPort");
    NotifyStateChange(STATE_SEARCH_BEGIN, 0);
    for (int attempt = 0; attempt < 15; ++attempt) {
        NotifyStateChange(STATE_FIND_PORT, 0);
        if (FindPort(PCUI_PORT_KEY)) {
            m_bPortFound = true;
            NotifyStateChange(STATE_FIND_PORT_SUCCEED, 0);
            return;
        }
        // Ending here leaves ErrorCode alone and sends no failure notice; only 15 fruitless
        // attempts, about 15 s of pauses, count as port not found.
        if (Pause(1000))
            return;
    }
    ErrorCode = ERR_PORT_NOT_FOUND;
    NotifyStateChange(STATE_FIND_PORT_FAILED, 0);
}

// Runs `step` until it returns true. The pause follows every failure, the last included, so 10
// tries at 3000 ms spend about 30 s pausing before Exhausted. With `pauseMs` 0 Pause is not called
// and Ended cannot come back.
CMainControl::Tried CMainControl::TryTimes(int times, const char* function, const char* failText, uint32_t pauseMs,
                                            const std::function<bool()>& step)
{
    for (int attempt = 0; attempt < times; ++attempt) {
        if (step())
            return Tried::Succeeded;
        if (failText != nullptr)
            Trace(kSource, function, failText);
        if (pauseMs > 0 && Pause(pauseMs))
            return Tried::Ended;
    }
    return Tried::Exhausted;
}

bool CMainControl::Check_Board()
{
    FunctionTrace trace(kSource, "Check_Board");
    {
        // Cleared first, so that a failed check leaves no rows of an earlier card; the lock is
        // released before the slow port work.
        QMutexLocker busyLock(&m_mtxBusy);
        m_BoardInfo.clear();
    }
    QString version;
    CheckStep failed = OpenDiagnosticPort();
    if (!failed)
        failed = LearnCardKind();
    if (!failed)
        failed = QueryCardVersion(version);
    // Catches an end that came while the last query still succeeded, before the card is asked for
    // its identity.
    if (!failed && GivingUp())
        failed = CheckFailure{};
    if (failed)
        return FailCheck(trace, *failed);
    ReadCardIdentity();
    if (!PublishBoardInfo(version))
        return FailCheck(trace, CheckFailure{});
    SetCurState(CMD_IDLE);
    return trace.Result(true);
}

// A failed check always names a cause, so it never ends as "nothing failed".
bool CMainControl::FailCheck(FunctionTrace& trace, const CheckFailure& failure)
{
    if (failure.orderExit)
        SetCurState(CMD_EXIT);
    // Only a blank code is filled in; a more specific one set earlier is kept.
    if (ErrorCode == ERR_NONE)
        ErrorCode = ERR_GET_DEVICE_INFO;
    // Some failure texts are the check's exit line themselves.
    if (failure.text != nullptr && std::strncmp(failure.text, "exit(", 5) == 0)
        return trace.Fail(failure.text);
    if (failure.text != nullptr)
        Trace(kSource, "Check_Board", failure.text);
    return trace.Result(false);
}

// Each phase ends the check at its next step once the engine is being
// ended (a failure without a text of its own).
CMainControl::CheckStep CMainControl::OpenDiagnosticPort()
{
    const auto failed = [this](const char* text) { return CheckFailure{GivingUp() ? nullptr : text}; };
    if (!OpenPort())
        return failed("Open port failed.");
    if (!SwitchToDiag())
        return failed("Switch to Diag failed.");
    if (!ClosePort())
        return failed("Close port FAILED after switch to Diag.");
    // GivingUp is tested first, so the port is not opened again for an engine that is ending.
    if (GivingUp() || !OpenPort())
        return failed("Open port failed after switch to Daig.");
    return std::nullopt;
}

CMainControl::CheckStep CMainControl::LearnCardKind()
{
    m_bDldMode = QueryDldMode();
    // In download mode the CDMA question is skipped and m_bCDMA is left as it was.
    if (!m_bDldMode && !GivingUp())
        m_bCDMA = CheckIsCDMA();
    if (GivingUp())
        return CheckFailure{};
    return m_bCDMA ? MoveToCdmaPort() : std::nullopt;
}

// A CDMA card speaks its diagnostic protocol on another port.
CMainControl::CheckStep CMainControl::MoveToCdmaPort()
{
    ClosePort();
    bool found = false;
    // Each round pauses before it looks, so the first search comes a second after the close and
    // the last after about ten.
    for (int round = 0; round < 10 && !found; ++round) {
        if (Pause(1000))
            return CheckFailure{};
        found = m_DeviceManager.FindCommPort(APP_PORT_KEY);
    }
    if (!found)
        return CheckFailure{nullptr, true};
    if (!OpenPort())
        return CheckFailure{GivingUp() ? nullptr : "exit(open port failed!)"};
    uint32_t handshake = 0;
    if (!HandShake_CDMA(handshake))
        return CheckFailure{nullptr, !GivingUp()};
    // Any other handshake value leaves the mode that LearnCardKind found.
    if (handshake == 2 || handshake == 3)
        m_bDldMode = true;
    else if (handshake == 1)
        m_bDldMode = false;
    // Optional knowledge: three failures in a row do not fail the check, they only leave
    // m_bVelmora unchanged.
    if (TryTimes(3, "Check_Board", nullptr, 0, [&] { return QueryBoardVersion(m_strBoardVersion); }) ==
        Tried::Succeeded) {
        const QStringList parts = m_strBoardVersion.split(QLatin1Char('.'));
        bool isNumber = false;
        if (parts.size() > 4 && parts[4].toInt(&isNumber, 10) == 114 && isNumber)
            m_bVelmora = true;
    }
    return std::nullopt;
}

// The version that fits the update's kind: the firmware's (asked in force
// mode when the card is in download mode), or the dashboard's.
CMainControl::CheckStep CMainControl::QueryCardVersion(QString& version)
{
    const bool firmware = m_strUpgradeType == QLatin1String("firmware");
    const bool dashboard = m_strUpgradeType == QLatin1String("dashboard");
    if (firmware && m_bDldMode) {
        const Tried tried = TryTimes(10, "Check_Board", "Qury the version FAILED in force mode.", 3000,
                                     [&] { return QueryVersionForce(version); });
        if (tried == Tried::Ended)
            return CheckFailure{};
        if (tried == Tried::Exhausted)
            return CheckFailure{"In Force Download Mode, Get Version is Error 10 Times", true};
        // The query must succeed even so, but its text is shown only for a card with m_bVelmora
        // set.
        if (!m_bVelmora)
            version = QStringLiteral("Unknown");
    } else if (firmware) {
        const Tried tried = TryTimes(10, "Check_Board", "Query firmware version FAILED.", 3000,
                                     [&] { return QueryBoardVersion(version); });
        if (tried == Tried::Ended)
            return CheckFailure{};
        if (tried == Tried::Exhausted)
            return CheckFailure{"In Normal Download Mode, Get Version is Error 10 Times", true};
    } else if (dashboard && !m_bDldMode) {
        Trace(kSource, "Check_Board", "Begin query current dashboard version.");
        const Tried tried = TryTimes(10, "Check_Board", "Query dashboard version FAILED", 3000,
                                     [&] { return QueryISOVersion(version); });
        if (tried == Tried::Ended)
            return CheckFailure{};
        // With m_bVelmora set, ten failures are tolerated and the check continues.
        if (tried == Tried::Exhausted && !m_bVelmora)
            return CheckFailure{"Query dashboard version FAILED", true};
    }
    return std::nullopt;
}

void CMainControl::ReadCardIdentity()
{
    if (m_bDldMode) {
        // The diagnostic protocol is not there in download mode.
        m_strIMEI = QLatin1String(m_bCDMA ? "ERROR_ESN" : "ERROR_IMEI");
    } else if (m_bCDMA) {
        DIAG_QueryMEI(m_strIMEI);
        TraceFormat(kSource, "Check_Board", "Original ESN : %s", m_strIMEI.toUtf8().constData());
    } else {
        Read_IMEI();
        TraceFormat(kSource, "Check_Board", "Original IMEI : %s", m_strIMEI.toUtf8().constData());
    }
}

bool CMainControl::PublishBoardInfo(const QString& version)
{
    // Readers get these rows by position, so their order matters. They are built before the locks
    // are taken.
    const QStringList rows = {
        QStringLiteral("COM%1").arg(m_DeviceManager.GetCommPort()),
        QStringLiteral("Connected"),
        version,
        m_strSoftwareVersion,
        m_strIMEI,
        QLatin1String(m_bDldMode ? "Force Download" : "Normal Download"),
    };
    {
        // Not once the engine is being ended: a checked card is released on
        // the way out, and that would be talking to it again.
        QMutexLocker pauseLock(&m_mtxPause);
        if (m_bExitRequested)
            return false;
        // m_mtxBusy is taken inside m_mtxPause; code that needs both must keep this order or risk
        // a deadlock. Rows and flags change under one hold, so they appear together.
        QMutexLocker busyLock(&m_mtxBusy);
        m_BoardInfo = rows;
        m_bBoardChecked = true;
        g_bCardChecked = true;
    }
    // Traced from the local copy, after both locks are released.
    for (const QString& row : rows)
        Trace(kSource, "Check_Board", row.toUtf8().constData());
    return true;
}
