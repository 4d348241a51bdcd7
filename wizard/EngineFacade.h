// The facade between the wizard's window (or its unattended mode) and the
// engine: it prepares what the program needs at start, drives the device
// search with a 1000 ms timer, starts the update, forwards the window's
// questions and cleans up the work folder at the end.
#pragma once

#include "Host/EngineTypes.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class IUpdateEngine;
class DetectDashboard;
class QTimer;

class MainControl : public QObject {
    Q_OBJECT

public:
    // Makes the engine; tests put a scripted one in its place.
    using EngineFactory = std::function<IUpdateEngine*(const QString& upgradeType, const QString& productId,
                                                      const QString& softwareVersion, const QString& binFilePath)>;
    static void SetEngineFactory(EngineFactory factory);

    MainControl();
    ~MainControl() override;

    void Init(bool bSilent);
    void AddObserver(IStateChange* pObserver);
    bool StartSearchDevice();
    bool StartUpdate();
    void ShowDeviceInfo();
    bool CheckPassword(const char* szPassword);
    bool DownLoadCode();
    bool NeedPassword();
    bool IsVelmoraVersion();
    QString GetUpgradeType();
    QStringList GetBoardInfo();
    int32_t IsDirectUpdate() const { return m_bDirectUpdate; }
    int32_t GetErrorCode() const { return ErrorCode; }
    bool IsOnlyInstance();
    bool Exit();
    // Whether the last Init had a work folder of this copy's own; without
    // one it made no engine and ErrorCode says ERR_WORK_FOLDER.
    bool HasWorkFolder() const { return m_bMadeWorkFolder; }
    // From any thread (a termination signal): the engine gives up what it
    // does, and the unattended runs end at their next step.
    void RequestStop();

    IUpdateEngine* Engine() const { return m_pControl; }

public slots:
    void PublishStateChangedEvent(uint nState, uint nStateItem);
    void PublishStateChangedEvent(uint nState);
    bool RunUpgradeInSilent(int nTimes, char* szPassword);

private slots:
    void SearchDeviceTimerFun();
    void StartSearchDeviceTimer();

private:
    bool UpgradeProcessInSilent();
    void DestroyEngine();
    // Ends an unattended run that was asked to stop: the engine's exit.
    bool StopSilentRun();

    IUpdateEngine* m_pControl = nullptr;
    // Guards m_pControl's coming and going against RequestStop.
    QMutex m_mtxEngine;
    std::atomic<bool> m_bStopRequested{false};
    QTimer* m_pSearchTimer = nullptr;
    char m_szPassword[20] = {};
    DetectDashboard* m_pDetectDashboard = nullptr;
    bool m_bSilent = false;
    uint32_t m_nTimes = 0;
    std::vector<IStateChange*> m_vecObservers;
    int32_t m_bDirectUpdate = 1;
    // Init made a work folder of this copy's own; only then is one removed
    // at the end (a copy that stops at the single-instance test would
    // otherwise delete the running copy's folder).
    bool m_bMadeWorkFolder = false;

    // The search and the check are ordered once; the waiting ticks counted.
    bool m_bSearchOrdered = false;
    bool m_bCheckOrdered = false;
    int32_t m_nWaitTicks = 0;
};
