// Writing the firmware package to the checked card.
#include "DevicePackets.h"
#include "FunctionTrace.h"
#include "MainControl.h"
#include "ResourceFile.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The most payload one write carries. DLD_DldAppEx cuts a unit into blocks of this size and never
// reads more than this into the write buffer, so kWriteBufferSize must not fall below it.
constexpr uint32_t kBlockSize = 4096;
constexpr uint32_t kWriteBufferSize = 4106;

QByteArray Timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")).toUtf8();
}

// Accepts ASCII digits only, so a sign, a space or a letter refuses the text before
// CompareBoardClass converts it with toLongLong(). An empty text passes and converts to 0.
bool IsDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;  // an empty text counts as digits
}

}  // namespace

const char* CMainControl::DownloadPortName() const
{
    return m_bCDMA ? APP_PORT_KEY : PCUI_PORT_KEY;
}

bool CMainControl::AllocWriteBuffer()
{
    // Frees the buffer of an earlier pass first, so that a restart in WriteUnits does not leak it.
    // The new one is zeroed, and nothrow turns a lack of memory into a false result instead of an
    // exception.
    FreeWriteBuffer();
    m_pWriteBuffer = new (std::nothrow) uint8_t[kWriteBufferSize]();
    return m_pWriteBuffer != nullptr;
}

void CMainControl::FreeWriteBuffer()
{
    delete[] m_pWriteBuffer;
    // The null pointer makes a second call harmless: DLD_DldAppEx frees the buffer when a block
    // fails, and WriteUnits frees it again after its loop.
    m_pWriteBuffer = nullptr;
}

// Closes the package and deletes it when it is the temporary copy of the
// built-in one (a package the caller named is the caller's file).
void CMainControl::ReleasePackageFile()
{
    // Closed before the delete, because Windows can refuse to delete a file that is still open.
    m_UpdateBinFile.CloseAppFile();
    if (m_strBinFilePath.isEmpty() && !m_strDownloadFile.isEmpty())
        DeleteTempFile(StringToWString(m_strDownloadFile.toUtf8().constData(),
                                       static_cast<int>(m_strDownloadFile.toUtf8().size()))
                           .c_str());
    // With the name gone, a second call deletes nothing. That happens when FinishDownload fails
    // after DLD_Process has already released the package.
    m_strDownloadFile.clear();
}

// Every failure of a download ends with a code that names its cause, and
// leaves no temporary package behind.
bool CMainControl::FailDownload(int32_t errorCode, uint32_t state, bool orderExit)
{
    ReleasePackageFile();
    // Set before the observers are told, so the cause is in place when they are called. The result
    // is always false, which lets a phase end with "return FailDownload(...)".
    ErrorCode = errorCode;
    NotifyStateChange(state, 0);
    if (orderExit)
        SetCurState(CMD_EXIT);
    return false;
}

// Prepares the download in the caller's thread: it opens and verifies the package, then hands over
// to the worker through InitBackupUserInfo. True means that the next command was ordered, not that
// the card has been written.
bool CMainControl::DownLoadCode()
{
    FunctionTrace trace(kSource, "DownLoadCode");
    m_dwTotalSize = 0;
    m_dwSentSize = 0;
    // Refused before a package is unpacked or opened, so this path has nothing to release. A card
    // in download mode is let through whatever its stored identity says.
    if (m_bVelmora && !m_bDldMode &&
        (m_strIMEI == QLatin1String("ERROR_IMEI") || m_strIMEI == QLatin1String("ERROR_ESN"))) {
        Trace(kSource, "DownLoadCode", "FATAL ERROR: Cannot update different type version on Error IMEI data card!");
        ErrorCode = ERR_CHECK_PASSWORD;
        return trace.Result(false);
    }
    QString packagePath = m_strBinFilePath;
    // Without a package named by the caller, the built-in one is saved to a file. m_strBinFilePath
    // stays empty, and that is how ReleasePackageFile later knows that the file is a temporary
    // copy.
    if (packagePath.isEmpty()) {
        WCHAR path[MAX_PATH] = {};
        if (!SaveResouceToBinFile(path)) {
            Trace(kSource, "DownLoadCode", "SaveResouceToBinFile FAILED.");
            ErrorCode = ERR_BIN_FILE;
            return trace.Result(false);
        }
        packagePath = QString::fromStdString(WStringToString(path));
    }
    // Stored before the package is verified, so that ReleasePackageFile can also delete a
    // temporary copy that does not pass.
    m_strDownloadFile = packagePath;
    if (!OpenDownLoadFile(m_strDownloadFile)) {
        Trace(kSource, "DownLoadCode", "Verify the BIN file NO PASS.");
        ReleasePackageFile();
        ErrorCode = ERR_BIN_FILE;
        return trace.Result(false);
    }
    // Once this succeeds the worker's handlers need the package, and they release it. Only a
    // failed hand-over releases it here.
    const bool handedOver = InitBackupUserInfo();
    if (!handedOver) {
        ReleasePackageFile();
        // A code that is already set is kept; the general one only fills the gap.
        if (ErrorCode == ERR_NONE)
            ErrorCode = ERR_DOWNLOAD_FILE;
    }
    return trace.Result(handedOver);
}

// Returns the first row of g_CDRomIdTable whose device is present, or -1. Callers use the row to
// pass the same pair of ids to DelCDRomDevice.
int CMainControl::FindCDRomRow()
{
    for (int row = 0; row < CDROM_ID_ROWS; ++row) {
        if (m_DeviceManager.DetectDevice(g_CDRomIdTable[row].hardwareId, g_CDRomIdTable[row].compatibleId))
            return row;
    }
    return -1;
}

bool CMainControl::RemoveCDRomNode()
{
    // Look for the card's CD-ROM node and take it away until none is left.
    int row = FindCDRomRow();
    if (row < 0)
        return true;
    int removals = 0;
    do {
        // Allows eleven removals; the twelfth round gives up. With the five-second pause after
        // each, a node that keeps coming back holds the download for about 55 seconds.
        if (++removals > 11)
            return false;
        m_DeviceManager.DelCDRomDevice(g_CDRomIdTable[row].hardwareId, g_CDRomIdTable[row].compatibleId);
        if (Pause(5000))
            return false;
        row = FindCDRomRow();
    } while (row >= 0);

    Trace(kSource, "DLD_Process", "delete cdrom correct!");
    // Up to 40 looks three seconds apart give the card about two minutes to show its port.
    for (int round = 0; round < 40; ++round) {
        if (m_DeviceManager.FindCommPort(DownloadPortName()))
            return true;
        if (Pause(3000))
            return false;
    }
    Trace(kSource, "DLD_Process", "Find port FAILED.");
    // A missing port does not fail the download yet, since ReopenInDownloadMode looks for it again
    // and ends the download if it stays away.
    return true;
}

bool CMainControl::DLD_Process()
{
    FunctionTrace trace(kSource, "DLD_Process");
    // Kept in a member because ReachRestartedCard needs it after the download: a card that
    // answered here is not scanned for a CD-ROM node there.
    m_bCDRomAnswered = QueryCDROMState();
    if (!m_bCDRomAnswered && !RemoveCDRomNode()) {
        FailDownload(ERR_SWITCH_DLOAD, STATE_UPDATE_FAILED, false);
        // The node that would not go has its own exit text; an ending engine has none.
        return ExitRequested() ? trace.Result(false) : trace.Fail("exit(delet cdrom error,try 10 times faile!)");
    }
    if (!RestartInDownloadMode() || !CheckBoardClass())
        return trace.Result(false);
    // Three outcomes: no value means FailDownload has already run; true leads to the reset; false
    // skips the reset and goes on to FinishDownload, which reports the failed units.
    const std::optional<bool> written = WriteUnits();
    if (!written || (*written && !ResetWrittenCard()))
        return trace.Result(false);
    TraceFormat(kSource, "DLD_Process", "End time:%s", Timestamp().constData());
    m_bInDldMode = false;
    ReleasePackageFile();
    Trace(kSource, "DLD_Process", "Detele temp file.");
    return trace.Result(FinishDownload());
}

// The card is told to switch and reboots into its boot loader; its port
// is found and opened again and the boot loader must answer.
bool CMainControl::RestartInDownloadMode()
{
    if (!m_bDldMode) {
        // A failure is only traced, because ReopenInDownloadMode orders the switch again for a
        // card that does not answer in download mode.
        if (!DIAG_SwitchToDldMode())
            Trace(kSource, "DLD_Process", "Switch to download mode FAILED and switch agin.");
    }
    if (!ClosePort())
        Trace(kSource, "DLD_Process", "After switch to download mode close port FAILED.");
    Trace(kSource, "DLD_Process", "After switch to download mode Sleep(5000)");
    if (Pause(5000))
        return FailDownload(ERR_SWITCH_DLOAD, STATE_UPDATE_FAILED, false);
    if (!ReopenInDownloadMode())
        return false;
    // On the reopened port the switch has to succeed, unlike the first order above, or the
    // download ends.
    if (!m_bDldMode && !DIAG_SwitchToDldMode()) {
        Trace(kSource, "DLD_Process", "Switch to download mode FAILED and quit download.");
        return FailDownload(ERR_SWITCH_DLOAD, STATE_UPDATE_FAILED, false);
    }
    return true;
}

bool CMainControl::ReopenInDownloadMode()
{
    // Index into kReasons for the last failed round: 1 no port, 2 port not opened, 3 no answer in
    // download mode. It stays 0 when the engine is ended before a round fails.
    int reason = 0;
    bool inDownloadMode = false;
    for (int round = 0; round < 10 && !inDownloadMode && !ExitRequested(); ++round) {
        if (Pause(1000))
            break;
        if (!m_DeviceManager.FindCommPort(DownloadPortName())) {
            reason = 1;
            // The result of this pause can be ignored, since the loop condition checks
            // ExitRequested before the next round.
            Pause(3000);
            continue;
        }
        Trace(kSource, "DLD_Process", "After switch to download mode find port OK.");
        if (!OpenPort()) {
            reason = 2;
            Pause(3000);
            continue;
        }
        if (m_bCDMA) {
            uint32_t handshake = 0;
            // A CDMA card has to complete the handshake and also report 2 or 3; any other value
            // counts as not being in download mode.
            inDownloadMode = HandShake_CDMA(handshake) && (handshake == 2 || handshake == 3);
        } else {
            inDownloadMode = QueryDldMode();
        }
        if (!inDownloadMode) {
            // Orders the switch once more and closes the port, so that the next round finds and
            // opens it anew after the card has had five seconds.
            DIAG_SwitchToDldModeOneTime();
            ClosePort();
            reason = 3;
            Pause(5000);
        }
    }
    if (inDownloadMode)
        return true;
    static const char* const kReasons[] = {"", "Can't find the PCUI port.", "Can't open the port.",
                                           "Can't find port and query download mode FAILED."};
    if (reason > 0)
        Trace(kSource, "DLD_Process", kReasons[reason]);
    Trace(kSource, "DLD_Process", "Switch to download mode FAILED and quit download.");
    g_bCardChecked = false;
    return FailDownload(ERR_SWITCH_DLOAD, STATE_UPDATE_FAILED, false);
}

// Does the card's board class fit the package?
bool CMainControl::CheckBoardClass()
{
    // The prefix takes 7 of the 19 characters, which leaves at most 12 for the product id. "ZR71"
    // gives "TARNEX ZR71".
    const QString target = (QStringLiteral("TARNEX ") + m_strProductId).left(19);
    TraceFormat(kSource, "DLD_Process", "Flashmate application's target firmware type: %s", target.toUtf8().constData());
    m_bInDldMode = true;
    // One leading byte, tested below, and up to 20 characters of class name.
    char boardClass[21] = {};
    if (!QueryBoardClass(boardClass)) {
        Trace(kSource, "DLD_Process", "No response for query board class.");
        return FailDownload(ERR_BOARD_CLASS, STATE_UPDATE_FAILED, false);
    }
    if (static_cast<uint8_t>(boardClass[0]) == 0x03) {
        Trace(kSource, "DLD_Process", "This board may be a old version,it don't support this program.");
        return FailDownload(ERR_BOARD_CLASS, STATE_ID_ERROR, false);
    }
    // qstrnlen stops after 20 characters, so a name that fills the field without a terminating
    // zero is still read within the buffer.
    const QString deviceClass = QString::fromLatin1(boardClass + 1, static_cast<int>(qstrnlen(boardClass + 1, 20)));
    // Only the firmware kind must match the card's class; other kinds skip the comparison. A
    // mismatch is reported as STATE_ID_ERROR, while a missing answer is STATE_UPDATE_FAILED.
    if (m_strUpgradeType == QLatin1String("firmware") && !CompareBoardClass(deviceClass, target)) {
        TraceFormat(kSource, "DLD_Process", "Board class is wrong. Target type: %s, but current type: %s.",
                    target.toUtf8().constData(), deviceClass.toUtf8().constData());
        return FailDownload(ERR_BOARD_CLASS, STATE_ID_ERROR, false);
    }
    g_bCardChecked = false;
    if (m_bVelmora && !CheckVersion()) {
        Trace(kSource, "DLD_Process", "Failed to Check Version for Velmora version.");
        return FailDownload(ERR_BOARD_CLASS, STATE_UPDATE_FAILED, false);
    }
    return true;
}

// The units, with restarts of the whole loop when one fails: true when all
// were written, false when they were not, nothing when the download failed
// outright.
std::optional<bool> CMainControl::WriteUnits()
{
    int restarts = 0;
    for (;;) {
        TraceFormat(kSource, "DLD_Process", "Start time:%s", Timestamp().constData());
        // Each pass starts again at the first unit, so the progress count has to start again too,
        // or the percentage would run past 100.
        m_dwSentSize = 0;
        m_bAllUnitsWritten = false;
        // Allocated for each pass, because the end of the previous one freed the buffer.
        if (!AllocWriteBuffer()) {
            Trace(kSource, "DLD_Process", "DLD_Process: alloc memory for WriterBuffer Failed!");
            FailDownload(ERR_DOWNLOAD_FILE, STATE_UPDATE_FAILED, false);
            return std::nullopt;
        }
        int failedUnit = -1;
        for (int unit = 0; unit < m_nUnitCount; ++unit) {
            if (unit == 0)
                NotifyStateChange(STATE_DOWNLOADING, 0);
            TraceFormat(kSource, "DLD_Process", "Downloading the %dth file...", unit + 1);
            if (!DLD_DoDownLoadUnitFile(unit, m_UpdateBinFile)) {
                failedUnit = unit;
                break;
            }
            TraceFormat(kSource, "DLD_Process", "DownLoad OK = Unit %d", unit + 1);
        }
        FreeWriteBuffer();
        if (failedUnit < 0)
            return true;
        // Allows ten restarts, with the counter at 0 to 9, so the units are tried in at most
        // eleven passes. An engine being ended gets no restart.
        if (restarts <= 9 && !ExitRequested()) {
            Trace(kSource, "DLD_Process", "Download one file failed, Start downLoad file again...");
            ++restarts;
            continue;
        }
        TraceFormat(kSource, "DLD_Process", "DownLoad %dth file failed, And reach the max retry times!", failedUnit);
        return false;
    }
}

bool CMainControl::ResetWrittenCard()
{
    // Set only on the way through here, after WriteUnits returned true; FinishDownload decides by
    // it whether the download succeeded.
    m_bAllUnitsWritten = true;
    Trace(kSource, "DLD_Process", "Reset firmware.");
    // Up to ten resets with no pause between them. A failed attempt sets ErrorCode, and a later
    // success clears that code so it does not outlive the attempt.
    const Tried reset = TryTimes(10, "DLD_Process", "Reset the board FAILED.", 0, [&] {
        if (!DLD_Reset()) {
            ErrorCode = ERR_RESET_BOARD;
            return false;
        }
        ClearErrorCode(ERR_RESET_BOARD);
        return true;
    });
    // Running out of attempts and an engine being ended are treated alike: the download fails and
    // the exit is ordered.
    if (reset == Tried::Succeeded)
        return true;
    m_bInDldMode = false;
    return FailDownload(ERR_RESET_BOARD, STATE_UPDATE_FAILED, true);
}

// After the units: the port is closed, and the firmware kind goes on to
// restore the radio settings while the dashboard kind is done.
bool CMainControl::FinishDownload()
{
    if (!m_bAllUnitsWritten) {
        m_bDldMode = false;
        Trace(kSource, "DLD_Process", "Download files failed. Exit.");
        return FailDownload(ERR_DOWNLOAD_FILE, STATE_UPDATE_FAILED, true);
    }
    if (!ClosePort()) {
        Trace(kSource, "DLD_Process", "After download file close port FAILED.");
        m_bDldMode = false;
        return FailDownload(ERR_CLOSE_PORT, STATE_UPDATE_FAILED, true);
    }
    Trace(kSource, "DLD_Process", "After download file, close port successfully.");

    // For firmware this is only a halfway state. STATE_UPDATE_SUCCEED follows from FinishRestore,
    // after the worker has run the restore ordered here.
    if (m_strUpgradeType == QLatin1String("firmware")) {
        NotifyStateChange(STATE_DOWNLOAD_FILE_SUCCEED, 0);
        return InitResumeUserInfo();
    }
    ErrorCode = ERR_SUCCESS;
    NotifyStateChange(STATE_UPDATE_SUCCEED, 0);
    std::fputs("Download Programs finished!\n", stdout);
    // Flushed so that the line gets out at once even when stdout is a buffered pipe.
    std::fflush(stdout);
    Trace(kSource, "DLD_Process", "Download Programs finished!");
    Trace(kSource, "DLD_Process", "Upgrade dashboard successfully!");
    SetCurState(CMD_EXIT);
    return true;
}

// Writes one unit: seek to its data, erase and write through DLD_DldAppEx, then close it with
// DLD_DldEnd. The reader has to be m_UpdateBinFile, since DLD_DldAppEx takes the data from that
// member.
bool CMainControl::DLD_DoDownLoadUnitFile(int nUnit, CAppFileReader& reader)
{
    FunctionTrace trace(kSource, "DLD_DoDownLoadUnitFile");
    UnitHeader header{};
    reader.GetUnitHeader(nUnit, &header);
    // Needed on every pass, because a restart reads units again that were already read in part or
    // in full.
    if (!reader.MoveToUnitBegin(nUnit)) {
        Trace(kSource, "DLD_DoDownLoadUnitFile", "MoveToUnitBegin ERROR!");
        return trace.Result(false);
    }
    if (Pause(500))
        return trace.Result(false);
    if (!DLD_DldAppEx(header, nUnit))
        return trace.Result(false);
    return trace.Result(DLD_DldEnd(header.dwDataLength, header.dwUnitType, 0, 0, 0, 0));
}

bool CMainControl::DLD_DldAppEx(const UnitHeader& header, int nUnit)
{
    FunctionTrace trace(kSource, "DLD_DldAppEx");
    if (m_pWriteBuffer == nullptr) {
        Trace(kSource, "DLD_DldAppEx", "Error: NULL == m_pWriteBuffer");
        return trace.Result(false);
    }
    const uint32_t unitType = header.dwUnitType;
    const uint32_t length = header.dwDataLength;
    if (!DLD_EraseFlash(unitType, length, 0, 0))
        return trace.Result(false);
    // Rounds up, so that a partial last block counts. A length of 10000 gives (10000 + 4095) /
    // 4096 = 3 blocks, of 4096, 4096 and 1808 bytes. A length of 0 gives none.
    const uint32_t blocks = (length + kBlockSize - 1) / kBlockSize;
    for (uint32_t block = 0; block < blocks; ++block) {
        // Read once per block; the attempts below send the same buffer again, so a retry does not
        // move the position in the file.
        const qint64 got = m_UpdateBinFile.ReadUnitData(nUnit, reinterpret_cast<char*>(m_pWriteBuffer), kBlockSize);
        if (got <= 0) {
            // The package went unreadable: an empty block would only pass
            // the unit off as written.
            FreeWriteBuffer();
            return trace.Result(false);
        }
        const uint32_t read = static_cast<uint32_t>(got);
        bool written = false;
        for (int attempt = 1; attempt <= 10 && !written; ++attempt) {
            written = DLD_WriteAppData(block, attempt, read, 1);
            if (!written) {
                TraceFormat(kSource, "DLD_DldAppEx", "Download %lu unit data %d times FAILED.",
                            static_cast<unsigned long>(block), attempt);
                // Ending the engine leaves the loop with written still false, so the unit fails
                // below like one whose ten attempts ran out.
                if (Pause(100))
                    break;
            }
        }
        if (!written) {
            FreeWriteBuffer();
            return trace.Result(false);
        }
    }
    return trace.Result(true);
}

bool CMainControl::DLD_WriteAppData(uint32_t nBlock, int nTry, uint32_t length, uint8_t /*flag*/)
{
    FunctionTrace trace(kSource, "DLD_WriteAppData");
    // Counted before the write and taken back when it fails, so a block that needs several
    // attempts is counted once.
    m_dwSentSize += length;
    // Blocks are counted from 0 here but numbered from 1 for DLD_Write.
    if (!DLD_Write(m_pWriteBuffer, nTry, length, nBlock + 1)) {
        m_dwSentSize -= length;
        return trace.Result(false);
    }
    // The double factor comes first, so the product cannot overflow 32 bits, and a total of 0
    // reports 100 instead of dividing by it. With 4096 of 10000 bytes sent the value is 40.96,
    // passed on as 40.
    const double percent = m_dwTotalSize == 0 ? 100.0 : 100.0 * m_dwSentSize / m_dwTotalSize;
    NotifyStateChange(STATE_DOWNLOADING, static_cast<uint32_t>(percent));
    return trace.Result(true);
}

// Opens and verifies the package. On success the unit count and the units'
// total size are the package's; on failure they stay as they were and
// ErrorCode is ERR_BIN_FILE.
bool CMainControl::OpenDownLoadFile(const QString& fileName)
{
    Trace(kSource, "OpenDownLoadFile", "enter");
    if (!m_UpdateBinFile.SetAppFileName(fileName)) {
        Trace(kSource, "OpenDownLoadFile", "exit(FALSE == m_UpdateBinFile.SetAppFileName(csDownloadFileName))");
        ErrorCode = ERR_BIN_FILE;
        return false;
    }
    // WriteUnits takes the number of units from the first value, and DLD_WriteAppData divides by
    // the second for the percentage, so both are set before the worker gets its command.
    m_nUnitCount = m_UpdateBinFile.GetUnitCount();
    m_dwTotalSize = m_UpdateBinFile.GetTotalDataLength();
    Trace(kSource, "OpenDownLoadFile", "exit");
    return true;
}

// Decides whether a package for targetClass may go onto a card of deviceClass. A class may end in
// "__" and a number; the part before it has to agree, and the number must not go down. The
// comparison is case-sensitive.
bool CMainControl::CompareBoardClass(const QString& deviceClass, const QString& targetClass)
{
    static const QString kSpecial = QStringLiteral("TARNEX ZR55_9J");
    const QString separator = QStringLiteral("__");
    // This class has a single underscore, so its prefix is cut there, giving "TARNEX ZR55". The
    // target "TARNEX ZR55__3" fits, "TARNEX ZR55__2" does not because the number must exceed 2,
    // and a different target without "__" is refused.
    if (deviceClass == kSpecial) {
        if (deviceClass == targetClass)
            return true;
        const qsizetype j = targetClass.indexOf(separator);
        if (j < 0)
            return false;
        const QString targetNumber = targetClass.mid(j + 2);
        const QString devicePrefix = deviceClass.left(deviceClass.indexOf(QLatin1Char('_')));
        return devicePrefix == targetClass.left(j) && IsDigits(targetNumber) && targetNumber.toLongLong() > 2;
    }
    const qsizetype i = deviceClass.indexOf(separator);
    const qsizetype j = targetClass.indexOf(separator);
    // Both numbered: device "TARNEX ZR71__2" accepts target "TARNEX ZR71__3", but not the other
    // way round. Equal names pass first, even when what follows "__" is not a number.
    if (i >= 0 && j >= 0) {
        if (deviceClass == targetClass)
            return true;
        const QString deviceNumber = deviceClass.mid(i + 2);
        const QString targetNumber = targetClass.mid(j + 2);
        return deviceClass.left(i) == targetClass.left(j) && IsDigits(deviceNumber) && IsDigits(targetNumber) &&
               deviceNumber.toLongLong() <= targetNumber.toLongLong();
    }
    // A card without a number accepts any number of the same class: "TARNEX ZR71" fits "TARNEX
    // ZR71__5".
    if (j >= 0)
        return deviceClass == targetClass.left(j) && IsDigits(targetClass.mid(j + 2));
    // A numbered card refuses a package without a number, even when the names before "__" agree.
    if (i >= 0)
        return false;
    return deviceClass == targetClass;
}
