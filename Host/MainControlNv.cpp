// Backing up the card's radio settings before a firmware download and
// restoring them once the card has restarted.
#include "FunctionTrace.h"
#include "MainControl.h"

#include <cstdio>

namespace {
constexpr const char* kSource = "Host\\HOST_MainControl";
}  // namespace

// Chooses the worker's first command for the download: CMD_BACKUP_NV for firmware on a card that
// is not in download mode and whose IMEI can be read, otherwise CMD_DOWNLOAD straight away.
// DownLoadCode releases the package when this returns false.
bool CMainControl::InitBackupUserInfo()
{
    FunctionTrace trace(kSource, "InitBackupUserInfo");
    // Held over the IMEI query and the order, so a handler that runs under the same lock cannot
    // talk to the card in between.
    QMutexLocker engineLock(&m_mtxEngine);
    if (!m_bDldMode && m_strUpgradeType == QLatin1String("firmware")) {
        // An unreadable IMEI does not stop the update; it only skips the backup.
        if (Read_IMEI()) {
            Trace(kSource, "InitBackupUserInfo", "Query IMEI success and begin to backup NV.");
            SetCurState(CMD_BACKUP_NV);
            NotifyStateChange(STATE_BEGIN_BACKUP, 0);
            return trace.Result(true);
        }
        Trace(kSource, "InitBackupUserInfo", "Can't find IMEI and begin to download.");
    } else {
        Trace(kSource, "InitBackupUserInfo", "Don't backup NV and begin download.");
    }
    if (!SetCurState(CMD_DOWNLOAD)) {
        SetCurState(CMD_EXIT);
        return trace.Result(false);
    }
    return trace.Result(true);
}

// On success orders CMD_DOWNLOAD, so the package stays open for DLD_Process. On failure nothing
// has been written to the card, and the update ends here.
bool CMainControl::BackupUserInfo()
{
    FunctionTrace trace(kSource, "BackupUserInfo");
    if (!DIAG_Backup_Rf_NV()) {
        ReleasePackageFile();  // no download follows
        NotifyStateChange(STATE_BACKUP_FAILED, 0);
        SetCurState(CMD_EXIT);
        return trace.Result(false);
    }
    SetCurState(CMD_DOWNLOAD);
    return trace.Result(true);
}

bool CMainControl::InitResumeUserInfo()
{
    FunctionTrace trace(kSource, "InitResumeUserInfo");
    // Only an order: FinishDownload calls this while the worker is still inside DLD_Process, and
    // the worker runs one command at a time, so ResumeUserInfo starts after that handler has
    // returned.
    SetCurState(CMD_RESUME_NV);
    NotifyStateChange(STATE_BEGIN_RESUME, 0);
    return trace.Result(true);
}

// An older ZR71 is reached on its diagnostic port and always gets the
// restore ordered.
bool CMainControl::UsesDiagPortForRestore() const
{
    if (m_strProductId != QLatin1String("ZR71") && m_strProductId != QLatin1String("ZR71+"))
        return false;
    bool isNumber = false;
    // Takes the three characters from index 3: "11.108.01" gives 108, which is below 109 and
    // counts as older. A version that is too short or has no number there gives false.
    const int number = m_strSoftwareVersion.mid(3, 3).toInt(&isNumber, 10);
    return isNumber && number < 109;
}

// Ends a restore with its cause, the order to exit and the state, and always returns false so that
// callers can return it. No package is released, since DLD_Process did that before the restore was
// ordered. A null text means that the caller traces its own line.
bool CMainControl::FailRestore(int32_t errorCode, uint32_t state, const char* text)
{
    if (text != nullptr)
        Trace(kSource, "ResumeUserInfo", text);
    ErrorCode = errorCode;
    SetCurState(CMD_EXIT);
    NotifyStateChange(state, 0);
    return false;
}

bool CMainControl::ResumeUserInfo()
{
    FunctionTrace trace(kSource, "ResumeUserInfo");
    const bool diagPort = UsesDiagPortForRestore();
    const Tried ready = WaitForRestartedCard(diagPort);
    // The engine is already being ended, so no error code is set and no state is sent.
    if (ready == Tried::Ended)
        return trace.Result(false);
    if (ready == Tried::Exhausted)
        return trace.Result(FailRestore(ERR_RESUME_NV, STATE_RESUME_FAILED, "The board startup OVERTIME."));
    if (!RestoreRadioSettings(diagPort))
        return trace.Result(false);
    // A CDMA card's MEID goes into the same member as an IMEI. Neither result is checked, as the
    // value is only traced here; the version query below decides whether the card still answers.
    if (m_bCDMA)
        DIAG_QueryMEI(m_strIMEI);
    else
        Read_IMEI();
    TraceFormat(kSource, "ResumeUserInfo", "IMEI: %s", m_strIMEI.toUtf8().constData());
    QString version;
    if (!QueryBoardVersion(version)) {
        FailRestore(ERR_RESUME_BOARD_VERSION, STATE_RESUME_FAILED, nullptr);
        return trace.Fail("exit(Query board version failed)");
    }
    return trace.Result(FinishRestore());
}

// Waits for the restarted card to answer on its port.
CMainControl::Tried CMainControl::WaitForRestartedCard(bool diagPort)
{
    const char* portName = (m_bCDMA || diagPort) ? APP_PORT_KEY : PCUI_PORT_KEY;
    // Shared by all attempts through the reference, so the limit of 200 scans holds for the whole
    // wait and not for each attempt.
    int cdromScans = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        if (ExitRequested())
            return Tried::Ended;
        const Tried reached = ReachRestartedCard(diagPort, portName, cdromScans);
        // Only Exhausted, meaning not yet, leads to another of the 60 attempts.
        if (reached != Tried::Exhausted)
            return reached;
    }
    return Tried::Exhausted;
}

// One look for the restarted card: Succeeded when it answers on its port,
// Exhausted when not yet (after a pause), Ended when the engine is ended.
CMainControl::Tried CMainControl::ReachRestartedCard(bool diagPort, const char* portName, int& cdromScans)
{
    int cdromRow = -1;
    if (!m_bCDRomAnswered) {
        Trace(kSource, "ResumeUserInfo", "Find Tarnex CDROM ");
        // Scans until a node turns up or the shared limit is used up, with 30 ms after each look.
        // After that cdromRow stays -1, and a missing port is simply waited for.
        while (cdromRow < 0 && cdromScans < 200) {
            cdromRow = FindCDRomRow();
            ++cdromScans;
            if (Pause(30))
                return Tried::Ended;
        }
    }
    if (!m_DeviceManager.FindCommPort(portName)) {
        Trace(kSource, "ResumeUserInfo", "Error: Don't find PCUI/Diag port!");
        // The port is missing while the CD-ROM node is there: the node is taken away, and the next
        // attempt looks for the port again.
        if (cdromRow >= 0) {
            if (Pause(5000))
                return Tried::Ended;
            m_DeviceManager.DelCDRomDevice(g_CDRomIdTable[cdromRow].hardwareId,
                                           g_CDRomIdTable[cdromRow].compatibleId);
            // An engine ended during this pause is noticed by WaitForRestartedCard before its next
            // attempt.
            Pause(3000);
        } else {
            Pause(2000);
        }
        return Tried::Exhausted;
    }
    if (!OpenPort()) {
        Pause(500);
        return Tried::Exhausted;
    }
    // Cards on the other ports are reopened before the query; those that are not CDMA are switched
    // to diagnostic mode first.
    if (!diagPort) {
        if (!m_bCDMA)
            SwitchToDiag();
        if (!ClosePort()) {
            Trace(kSource, "ResumeUserInfo", "Close port FAILED.");
            Pause(500);
            return Tried::Exhausted;
        }
        if (!OpenPort()) {
            Trace(kSource, "ResumeUserInfo", "Open port FAILED.");
            Pause(500);
            return Tried::Exhausted;
        }
    }
    // The version itself is dropped; an answer proves that the card has started up.
    QString version;
    if (!QueryBoardVersion(version)) {
        Trace(kSource, "ResumeUserInfo", "Before resume NV,query board version FAILED.");
        Pause(500);
        return Tried::Exhausted;
    }
    Trace(kSource, "ResumeUserInfo", "Before resume NV,query board startup finished and PCUI port natrural.");
    return Tried::Succeeded;
}

// Restore: by the card itself, or on order.
bool CMainControl::RestoreRadioSettings(bool diagPort)
{
    bool orderRestore = diagPort;
    if (!diagPort) {
        Trace(kSource, "ResumeUserInfo", "Begin to query NV restore information.");
        Pause(1000);
        const QByteArray status = QueryNVRestoreInfo();
        // A zero in the third byte means that the card restored its settings itself; any other
        // value leads to Write_Rf_NV. QByteArray::at needs a valid index, so the array has to hold
        // at least three bytes.
        if (status.at(2) == 0)
            Trace(kSource, "ResumeUserInfo", "Resume NV by itself success.");
        else
            orderRestore = true;
    }
    if (orderRestore) {
        Trace(kSource, "ResumeUserInfo", "Resume NV failed by itself,begin order to resume NV.");
        if (!Write_Rf_NV())
            return FailRestore(ERR_RESUME_NV, STATE_RESUME_FAILED, "Order to resume NV FAILED.");
        Trace(kSource, "ResumeUserInfo", "Order to resume seccess.");
    }
    // A readable IMEI serves as the test of the restore. If it cannot be read the settings are
    // written, for a second time if they were ordered above, and the IMEI is not tested again.
    if (!Read_IMEI()) {
        Trace(kSource, "ResumeUserInfo", "Query IMEI FAILED and order to resume NV.");
        if (!Write_Rf_NV())
            return FailRestore(ERR_RESUME_NV, STATE_RESUME_FAILED, "Order to resume NV FAILED.");
    }
    return true;
}

// Finish: the ZR71's factory steps, then offline and reset.
bool CMainControl::FinishRestore()
{
    if (m_strProductId == QLatin1String("ZR71") || m_strProductId == QLatin1String("ZR71+")) {
        // Failing to enter this mode ends the restore, whereas a failed adjustment step or a
        // failed Reset(4) below is only traced.
        if (!DldFtm())
            return FailRestore(ERR_RESUME_NV, STATE_UPDATE_FAILED, "Go into FTM FAILED.");
        Trace(kSource, "ResumeUserInfo", "Go into FTM mode success.");
        Pause(5000);
        for (int step = 1; step <= 3; ++step) {
            Trace(kSource, "ResumeUserInfo", DldAutoAdjust(step) ? "Adjust success." : "Adjust FAILED.");
            Pause(500);
        }
        if (!Reset(4)) {
            Trace(kSource, "ResumeUserInfo", "Set online mode FAILED.");
            Pause(5000);
        }
    }
    // The second reset is sent only when the first was accepted, after five seconds for the card
    // to act on it.
    if (Reset(1)) {
        Pause(5000);
        Reset(2);
    }
    NotifyStateChange(STATE_RESUME_SUCCEED, 0);
    // Set between the two states, so ErrorCode already says success when STATE_UPDATE_SUCCEED goes
    // out. The order to exit comes last.
    ErrorCode = ERR_SUCCESS;
    NotifyStateChange(STATE_UPDATE_SUCCEED, 0);
    std::fputs("Download Programs finished!\n", stdout);
    std::fflush(stdout);
    Trace(kSource, "ResumeUserInfo", "Download Programs finished!");
    SetCurState(CMD_EXIT);
    return true;
}
