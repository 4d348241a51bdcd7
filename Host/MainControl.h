// The wizard's one engine object. Its worker thread runs one command at a
// time (WorkCommand) and reports what it learns or fails at to observers
// through IStateChange.
#pragma once

#include "AppFileRead.h"
#include "EngineTypes.h"
#include "Event.h"
#include "HdlcAdapter.h"
#include "UpdateEngine.h"
#include "Win/DeviceManager.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct DeviceReply;
class FunctionTrace;

class CMainControl final : public QThread, public IUpdateEngine {
public:
    // The source name of the engine's trace lines.
    static constexpr const char* kSource = "Host\\HOST_MainControl";

    CMainControl(const QString& upgradeType, const QString& productId, const QString& softwareVersion,
                 const QString& binFilePath);
    ~CMainControl() override;

    // What the facade calls (IUpdateEngine).
    bool Init() override;
    bool SetCurState(unsigned int nCommand) override;
    bool Exit() override;
    void AddObserver(IStateChange* pObserver) override;
    bool WaitForSilentFinish() override;
    void Abort() override;
    void SetSilentMode(bool bSilent, int32_t nRemainRuns) override;
    bool FindPort(const char* szFriendlyName) override;
    QString GetUpgradeType() const override { return m_strUpgradeType; }
    bool IsBoardChecked() override;
    bool IsCDMA() const override { return m_bCDMA; }
    bool IsVelmoraVersion() const override { return m_bVelmora; }
    bool IsPortFound() const override { return m_bPortFound; }
    QStringList GetBoardInfo() override;
    int32_t GetIdType() const override { return m_nIdType; }
    void SetPortNameTests(PortNameTest pcui, PortNameTest diag) override;

    void NotifyStateChange(unsigned int nState, unsigned int nStateItem);
    bool OpenPort();
    bool ClosePort();
    int32_t GetCurState() const { return m_nCurState; }

    // Handlers the worker runs; Check_Board also runs on the unattended
    // main thread.
    void SearchPort();
    bool Check_Board() override;
    bool DLD_Process();
    bool BackupUserInfo();
    bool ResumeUserInfo();

    // Run in the caller's thread.
    bool DownLoadCode() override;
    bool InitBackupUserInfo();
    bool InitResumeUserInfo();
    bool CheckPassword(const char* szPassword) override;
    bool NeedPassword() const override;
    bool OpenDownLoadFile(const QString& fileName);

    static bool CompareBoardClass(const QString& deviceClass, const QString& targetClass);

    // Diagnostic-mode commands.
    bool SwitchToDiag();
    bool QueryBoardVersion(QString& version);
    bool QueryISOVersion(QString& version);
    bool QueryCDROMState();
    QByteArray QueryNVRestoreInfo();
    bool CheckIsCDMA();
    bool HandShake_CDMA(uint32_t& result);
    bool DIAG_QueryMEI(QString& meid);
    bool Read_NV_Item(uint16_t itemId, uint8_t* buffer, uint32_t length);
    bool Read_IMEI();
    bool Reset(uint8_t mode);
    bool DldFtm();
    bool DldAutoAdjust(int step);
    bool DIAG_Backup_Rf_NV();
    bool Write_Rf_NV();
    bool DIAG_SwitchToDldMode();
    bool DIAG_SwitchToDldModeOneTime();
    bool Check_SPC(const char* szCode);

    // Download-mode commands.
    bool QueryDldMode();
    bool QueryVersionForce(QString& version);
    bool QueryBoardClass(char* buffer);
    bool CheckVersion();
    bool DLD_EraseFlash(uint32_t unitType, uint32_t dataLength, uint8_t reserved1, uint8_t reserved2);
    bool DLD_Write(const uint8_t* data, int nTry, uint32_t length, uint32_t blockNumber);
    bool DLD_DldEnd(uint32_t dataLength, uint32_t unitType, uint32_t reserved1, uint32_t reserved2,
                    uint32_t reserved3, uint8_t reserved4);
    bool DLD_Reset();

    // What one attempt of an exchange concluded from the reply: done (Accept),
    // given up at once (Refuse), or another attempt after the pause with the
    // failure traced (Retry), after the pause untraced (RetryQuiet), or at
    // once (RetryNow).
    enum class Verdict { Accept, Refuse, Retry, RetryQuiet, RetryNow };

    // One command's exchange parameters and failure texts. The texts are
    // formats with the attempt number (and `traceArg`) as arguments.
    struct Exchange {
        const char* function;
        uint8_t replyCode;
        uint32_t timeoutMs;
        uint32_t bufferSize;
        int attempts;
        uint32_t pauseMs;
        const char* sendFailText;
        const char* waitFailText;
        int traceArg = 0;
        uint32_t pauseBetweenSendAndWaitMs = 0;
        uint32_t pauseBeforeAttemptMs = 0;
        // Traced after every send that went out (format with the attempt number).
        const char* sentText = nullptr;
        // Send with a leading flag and put the link's setting back after the send.
        bool leadingFlagForSend = false;
    };
    using ReplyTest = std::function<Verdict(const DeviceReply& reply, int attempt)>;

    // Sends `request` framed and waits for its reply, as `exchange` says, until
    // the test accepts (true) or refuses (false) a reply or the attempts run out.
    bool RunExchange(const Exchange& exchange, const QByteArray& request, const ReplyTest& test);

protected:
    void run() override;

private:
    void WorkingThread();
    int32_t ProcessNotify();
    void Close();
    bool NeedLock(unsigned int nCommand) const;

    // A pause of a long handler; true when the engine is being ended, so the
    // handler gives up instead of sleeping on.
    bool Pause(uint32_t milliseconds);
    // A pause that `cut` ends early; true when it did.
    bool PauseUnless(uint32_t milliseconds, const std::atomic<bool>& cut);
    // A pause between the attempts of an exchange: as Pause, but the card's
    // release on the way out (Exit) keeps its pauses.
    bool PauseInExchange(uint32_t milliseconds);
    bool ExitRequested() const { return m_bExitRequested; }
    // Ending the engine: the order to handlers, taking the engine lock from
    // a running handler, and waiting for the worker to leave its loop.
    void RequestExit();
    void LockEngineCuttingWaits();
    void WaitForWorker();
    // True once the engine is being ended: nothing more is said to the card
    // and no port is opened, whichever thread asks, but for the card's
    // release on the way out.
    bool GivingUp() const;

    // Runs `step` up to `times` times; after each failure `failText` (when
    // given) is traced as `function`'s and the engine pauses `pauseMs`.
    enum class Tried { Succeeded, Exhausted, Ended };
    Tried TryTimes(int times, const char* function, const char* failText, uint32_t pauseMs,
                   const std::function<bool()>& step);

    // Phases of the board check. A failed phase says what to trace (a text
    // starting "exit(" is the check's exit line itself) and whether the
    // engine is told to end.
    struct CheckFailure {
        const char* text = nullptr;
        bool orderExit = false;
    };
    using CheckStep = std::optional<CheckFailure>;
    CheckStep OpenDiagnosticPort();
    CheckStep LearnCardKind();
    CheckStep MoveToCdmaPort();
    CheckStep QueryCardVersion(QString& version);
    void ReadCardIdentity();
    // False, with nothing published, when the engine is being ended.
    bool PublishBoardInfo(const QString& version);
    bool FailCheck(FunctionTrace& trace, const CheckFailure& failure);

    // Pieces of the download. A phase that fails has ended the download
    // (FailDownload) and returns false.
    int FindCDRomRow();
    bool RemoveCDRomNode();
    bool RestartInDownloadMode();
    bool ReopenInDownloadMode();
    bool CheckBoardClass();
    std::optional<bool> WriteUnits();
    bool ResetWrittenCard();
    bool FinishDownload();
    bool DLD_DoDownLoadUnitFile(int nUnit, CAppFileReader& reader);
    bool DLD_DldAppEx(const UnitHeader& header, int nUnit);
    bool DLD_WriteAppData(uint32_t nBlock, int nTry, uint32_t length, uint8_t flag);
    bool AllocWriteBuffer();
    void FreeWriteBuffer();
    const char* DownloadPortName() const;
    bool UsesDiagPortForRestore() const;
    bool FailRestore(int32_t errorCode, uint32_t state, const char* text);
    // Phases of the restore.
    Tried WaitForRestartedCard(bool diagPort);
    Tried ReachRestartedCard(bool diagPort, const char* portName, int& cdromScans);
    bool RestoreRadioSettings(bool diagPort);
    bool FinishRestore();
    bool FailDownload(int32_t errorCode, uint32_t state, bool orderExit);
    void ReleasePackageFile();

    QStringList m_BoardInfo;
    uint32_t m_dwTotalSize = 0;
    uint32_t m_dwSentSize = 0;
    std::atomic<bool> m_bInited{false};
    bool m_bBusy = false;
    std::atomic<int32_t> m_nCurState{CMD_IDLE};
    CEvent m_evtCommand;
    uint8_t* m_pWriteBuffer = nullptr;
    QMutex m_mtxEngine;
    QString m_strUpgradeType;
    QString m_strProductId;
    QString m_strSoftwareVersion;
    QString m_strBinFilePath;
    QString m_strDownloadFile;
    CAppFileReader m_UpdateBinFile;
    int32_t m_nUnitCount = 0;
    CHdlcAdapter m_Hdlc;
    QMutex m_mtxBusy;
    bool m_bBoardChecked = false;
    std::atomic<bool> m_bCDMA{false};
    std::atomic<bool> m_bVelmora{false};
    CDeviceManager m_DeviceManager;
    std::atomic<bool> m_bSilent{false};
    std::atomic<int32_t> m_nRemainRuns{0};
    std::atomic<bool> m_bDldMode{false};
    CEvent m_evtSilentFinish;
    std::atomic<bool> m_bPortFound{false};
    std::vector<IStateChange*> m_vecStateObservers;
    std::atomic<bool> m_bInDldMode{false};
    bool m_bCDRomAnswered = false;
    QString m_strIMEI;
    bool m_bAllUnitsWritten = false;
    std::atomic<int32_t> m_nIdType{0};
    char m_szBoardVersion2[31] = {};
    QString m_strBoardVersion;

    // Ending the engine: handlers give up at their next pause.
    std::atomic<bool> m_bExitRequested{false};
    // Given up from outside (Abort): not even the pause between runs is made.
    std::atomic<bool> m_bAborted{false};
    // Exit is releasing the checked card: its exchanges go on.
    std::atomic<bool> m_bReleasingCard{false};
    QMutex m_mtxPause;
    QWaitCondition m_condPause;
};
