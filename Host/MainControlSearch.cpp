// Finding the card's port and learning what the card is.
#include "FunctionTrace.h"
#include "MainControl.h"

#include <cstring>

namespace {
constexpr const char* kSource = "Host\\HOST_MainControl";
}  // namespace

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
        if (Pause(1000))
            return;
    }
    ErrorCode = ERR_PORT_NOT_FOUND;
    NotifyStateChange(STATE_FIND_PORT_FAILED, 0);
}

bool CMainControl::Check_Board()
{
    FunctionTrace trace(kSource, "Check_Board");
    // A failed check always names a cause, so it never ends as "nothing failed".
    auto fail = [&](const char* text) {
        if (ErrorCode == ERR_NONE)
            ErrorCode = ERR_GET_DEVICE_INFO;
        // Some failure texts are the check's exit line themselves.
        if (text != nullptr && std::strncmp(text, "exit(", 5) == 0)
            return trace.Fail(text);
        if (text != nullptr)
            Trace(kSource, "Check_Board", text);
        return trace.Result(false);
    };
    auto failAndExit = [&](const char* text) {
        SetCurState(CMD_EXIT);
        return fail(text);
    };

    {
        QMutexLocker busyLock(&m_mtxBusy);
        m_BoardInfo.clear();
    }
    if (!OpenPort())
        return fail("Open port failed.");
    if (!SwitchToDiag())
        return fail("Switch to Diag failed.");
    if (!ClosePort())
        return fail("Close port FAILED after switch to Diag.");
    if (!OpenPort())
        return fail("Open port failed after switch to Daig.");

    m_bDldMode = QueryDldMode();
    if (!m_bDldMode)
        m_bCDMA = CheckIsCDMA();

    if (m_bCDMA) {
        // A CDMA card speaks its diagnostic protocol on another port.
        ClosePort();
        bool found = false;
        for (int round = 0; round < 10 && !found; ++round) {
            if (Pause(1000))
                return fail(nullptr);
            found = m_DeviceManager.FindCommPort(APP_PORT_KEY);
        }
        if (!found)
            return failAndExit(nullptr);
        if (!OpenPort())
            return fail("exit(open port failed!)");
        uint32_t handshake = 0;
        if (!HandShake_CDMA(handshake))
            return failAndExit(nullptr);
        if (handshake == 2 || handshake == 3)
            m_bDldMode = true;
        else if (handshake == 1)
            m_bDldMode = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!QueryBoardVersion(m_strBoardVersion))
                continue;
            const QStringList parts = m_strBoardVersion.split(QLatin1Char('.'));
            bool isNumber = false;
            if (parts.size() > 4 && parts[4].toInt(&isNumber, 10) == 114 && isNumber)
                m_bVelmora = true;
            break;
        }
    }

    QString version;
    const bool firmware = m_strUpgradeType == QLatin1String("firmware");
    const bool dashboard = m_strUpgradeType == QLatin1String("dashboard");
    if (firmware && m_bDldMode) {
        bool ok = false;
        for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
            ok = QueryVersionForce(version);
            if (!ok) {
                Trace(kSource, "Check_Board", "Qury the version FAILED in force mode.");
                if (Pause(3000))
                    return fail(nullptr);
            }
        }
        if (!ok)
            return failAndExit("In Force Download Mode, Get Version is Error 10 Times");
        if (!m_bVelmora)
            version = QStringLiteral("Unknown");
    } else if (firmware) {
        bool ok = false;
        for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
            ok = QueryBoardVersion(version);
            if (!ok) {
                Trace(kSource, "Check_Board", "Query firmware version FAILED.");
                if (Pause(3000))
                    return fail(nullptr);
            }
        }
        if (!ok)
            return failAndExit("In Normal Download Mode, Get Version is Error 10 Times");
    } else if (dashboard && !m_bDldMode) {
        Trace(kSource, "Check_Board", "Begin query current dashboard version.");
        bool ok = false;
        for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
            ok = QueryISOVersion(version);
            if (!ok) {
                Trace(kSource, "Check_Board", "Query dashboard version FAILED");
                if (Pause(3000))
                    return fail(nullptr);
            }
        }
        if (!ok && !m_bVelmora)
            return failAndExit("Query dashboard version FAILED");
    }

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

    const QStringList rows = {
        QStringLiteral("COM%1").arg(m_DeviceManager.GetCommPort()),
        QStringLiteral("Connected"),
        version,
        m_strSoftwareVersion,
        m_strIMEI,
        QLatin1String(m_bDldMode ? "Force Download" : "Normal Download"),
    };
    {
        QMutexLocker busyLock(&m_mtxBusy);
        m_BoardInfo = rows;
        m_bBoardChecked = true;
        g_bCardChecked = true;
    }
    for (const QString& row : rows)
        Trace(kSource, "Check_Board", row.toUtf8().constData());
    SetCurState(CMD_IDLE);
    return trace.Result(true);
}
