/*
 * Owns the update engine and drives it along one of two paths. In window mode Init builds the
 * engine, StartSearchDevice starts a timer, and its ticks order the port search, then the board
 * check, then the update or the information page, with observers told of the progress. In
 * unattended mode RunUpgradeInSilent does the same steps in a blocking loop, with a fresh work
 * folder and engine for each run. Both need a successful Init first. RequestStop may come from
 * another thread, so the engine pointer is changed under a mutex and the stop flag is atomic.
 */
#include "EngineFacade.h"

#include "CommandLine.h"
#include "QtClass/DeviceInfoConfig.h"
#include "QtClass/Language.h"
#include "Host/LogFile.h"
#include "Host/MainControl.h"
#include "Host/ResourceFile.h"
#include "QtClass/Setting.h"
#include "QtClass/Skin.h"
#include "QtClass/SkinStyle.h"
#include "Host/Win/DetectDashboard.h"
#include "Host/Win/DeviceManager.h"
#include "win32/clock.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSource = "wizard\\MainControl";
constexpr int kSearchTicks = 120;
constexpr int kPortSearchTries = 15;
constexpr uint32_t kMaxRuns = 1000;

// The function-local static is built on first use, so a factory can be set before this file's
// other statics matter. While it is empty, Init makes a CMainControl.
MainControl::EngineFactory& Factory()
{
    static MainControl::EngineFactory factory;
    return factory;
}

}  // namespace

void MainControl::SetEngineFactory(EngineFactory factory) { Factory() = std::move(factory); }

MainControl::MainControl()
{
    // ErrorCode is not a member, so a value left by an earlier object has to be cleared here.
    ErrorCode = ERR_NONE;
}

MainControl::~MainControl()
{
    if (m_bMadeWorkFolder) {
        DeleteSettingsFile();
        DeleteTempFolder();
    }
    DestroyEngine();
    // The timer is also a Qt child of this object; deleting it here removes it from the child
    // list, so QObject does not delete it again.
    delete m_pSearchTimer;
    m_pSearchTimer = nullptr;
    if (m_pDetectDashboard != nullptr)
        DetectDashboard::ReleaseInstance();
}

// Detaches the pointer under the lock and deletes afterwards. RequestStop holds the same lock
// during Abort, so the engine cannot vanish under that call, and a later request finds null.
void MainControl::DestroyEngine()
{
    IUpdateEngine* engine = nullptr;
    {
        QMutexLocker lock(&m_mtxEngine);
        engine = m_pControl;
        m_pControl = nullptr;
    }
    delete engine;
}

void MainControl::RequestStop()
{
    Trace(kSource, "RequestStop", "enter");
    // The flag is raised before the engine is looked up, so a request arriving between two runs,
    // when there is no engine, still ends the loop. Nothing here lowers it again.
    m_bStopRequested = true;
    QMutexLocker lock(&m_mtxEngine);
    if (m_pControl != nullptr)
        m_pControl->Abort();
    Trace(kSource, "RequestStop", "exit");
}

// Returns false in every case, so that the run loop can return its result directly. The work
// folder is left to the destructor.
bool MainControl::StopSilentRun()
{
    if (m_pControl != nullptr) {
        m_pControl->Abort();
        m_pControl->Exit();
    }
    Trace(kSource, "RunUpgradeInSilent", "exit(stopped)");
    return false;
}

void MainControl::Init(bool bSilent)
{
    // This stays false even for a silent Init; RunUpgradeInSilent sets the flag and the password
    // afterwards, because both are reset here.
    m_bSilent = false;
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
    // The work folder is chosen and made in the start directory, which stays
    // the current one: every path into the folder is relative to it.
    LoadSettings();
    m_bMadeWorkFolder = GetTempFolderError() == nullptr;
    if (!m_bMadeWorkFolder) {
        ErrorCode = ERR_WORK_FOLDER;
        std::fprintf(stderr, "Flashmate: no work folder: %s\n", GetTempFolderError());
        Trace(kSource, "Init", "exit(no work folder)");
        return;
    }
    m_bDirectUpdate = CCommandLine::GetInstance()->IsDirectUpdate();

    QString upgradeType;
    QString softwareVersion;
    QString productId;
    GetSettingValue(QStringLiteral("IDS_UPGRADE_TYPE"), upgradeType);
    GetSettingValue(QStringLiteral("IDS_SOFTWARE_VERSION"), softwareVersion);
    if (upgradeType == QLatin1String("dashboard"))
        productId = QStringLiteral("Dashboard");
    else
        GetSettingValue(QStringLiteral("IDS_PRODUCT_ID"), productId);

    DestroyEngine();
    IUpdateEngine* engine = nullptr;
    if (Factory())
        engine = Factory()(upgradeType, productId, softwareVersion, GetBinFilePath());
    else
        engine = new CMainControl(upgradeType, productId, softwareVersion, GetBinFilePath());
    {
        // Only the assignment is locked; building the engine under the lock would make RequestStop
        // wait for it.
        QMutexLocker lock(&m_mtxEngine);
        m_pControl = engine;
    }
    // Each Init makes a new engine that knows no observers, so the remembered ones are registered
    // again.
    for (IStateChange* observer : m_vecObservers)
        m_pControl->AddObserver(observer);

    loadFile();
    m_pControl->SetPortNameTests(&IsPcuiPortName, &IsDiagPortName);

    if (!bSilent) {
        LoadLanguage();
        SaveImages();
        if (IsRightToLeft())
            SetRightToLeftLayout();
        SetAppIcon();
        if (IsSkinStyle())
            ChangSkin(qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
}

// Works before or after Init: the list serves later engines, the direct call the present one. Null
// is ignored, but a pointer added twice is notified twice.
void MainControl::AddObserver(IStateChange* pObserver)
{
    if (pObserver == nullptr)
        return;
    m_vecObservers.push_back(pObserver);
    if (m_pControl != nullptr)
        m_pControl->AddObserver(pObserver);
}

void MainControl::PublishStateChangedEvent(uint nState, uint nStateItem)
{
    for (IStateChange* observer : m_vecObservers)
        observer->OnStateChange(nState, nStateItem);
}

void MainControl::PublishStateChangedEvent(uint nState)
{
    PublishStateChangedEvent(nState, 0);
}

bool MainControl::StartSearchDevice()
{
    const bool started = m_pControl->Init();
    // The timer starts whatever the engine's Init returned; the caller only learns the result.
    StartSearchDeviceTimer();
    return started;
}

void MainControl::StartSearchDeviceTimer()
{
    m_pSearchTimer = new QTimer(this);
    connect(m_pSearchTimer, &QTimer::timeout, this, &MainControl::SearchDeviceTimerFun);
    m_pSearchTimer->start(static_cast<int>(win32::ToRealMs(1000)));
}

// One step per tick. The search order is repeated until the engine accepts it, and the check is
// ordered once, on the first tick that sees a port. Waiting for a port has no limit here; only
// ticks after the check order are counted.
void MainControl::SearchDeviceTimerFun()
{
    if (!m_bSearchOrdered) {
        if (m_pControl->SetCurState(CMD_SEARCH_PORT))
            m_bSearchOrdered = true;
    }
    if (!m_bCheckOrdered) {
        if (m_pControl->IsPortFound()) {
            m_bCheckOrdered = true;
            m_pControl->SetCurState(CMD_CHECK_BOARD);
        }
        return;
    }
    if (m_pControl->IsBoardChecked()) {
        m_pSearchTimer->stop();
        if (m_bDirectUpdate == 1)
            StartUpdate();
        else
            ShowDeviceInfo();
        return;
    }
    PublishStateChangedEvent(STATE_GET_DEVICE_INFO_WAIT);
    // Ticks 1 to 120 only report waiting; the 121st reports waiting and then failure, and stops
    // the timer.
    if (++m_nWaitTicks > kSearchTicks) {
        ErrorCode = ERR_GET_DEVICE_INFO;
        m_pSearchTimer->stop();
        PublishStateChangedEvent(STATE_GET_DEVICE_INFO_FAILED);
    }
}

// False does not always mean a failed download: when a password is needed, observers are told so
// and nothing has been started yet.
bool MainControl::StartUpdate()
{
    if (m_pControl->NeedPassword()) {
        PublishStateChangedEvent(STATE_NEED_PASSWORD);
        return false;
    }
    PublishStateChangedEvent(STATE_BEGIN_DOWNLOAD);
    if (!DownLoadCode()) {
        PublishStateChangedEvent(STATE_UPDATE_FAILED);
        return false;
    }
    return true;
}

void MainControl::ShowDeviceInfo()
{
    PublishStateChangedEvent(STATE_SHOW_UPDATE_INFO);
    // The item tells observers which identifier kind to show: 2 for id type 2, and 1 for all
    // others.
    if (m_pControl->IsCDMA())
        PublishStateChangedEvent(STATE_SHOW_DEVICE_INFO, m_pControl->GetIdType() == 2 ? 2 : 1);
}

bool MainControl::CheckPassword(const char* szPassword)
{
    if (szPassword == nullptr)
        return true;
    return m_pControl->CheckPassword(szPassword);
}

bool MainControl::DownLoadCode() { return m_pControl->DownLoadCode(); }
bool MainControl::NeedPassword() { return m_pControl->NeedPassword(); }
bool MainControl::IsVelmoraVersion() { return m_pControl->IsVelmoraVersion(); }
QString MainControl::GetUpgradeType() { return m_pControl->GetUpgradeType(); }
QStringList MainControl::GetBoardInfo() { return m_pControl->GetBoardInfo(); }

bool MainControl::IsOnlyInstance()
{
    if (m_pDetectDashboard == nullptr)
        m_pDetectDashboard = DetectDashboard::GetInstance();
    if (!m_pDetectDashboard->IsOtherRunning())
        return true;
    // In window mode the test ran while the work folder was made, before the
    // engine, whose construction put 255 back: the verdict carries its code.
    ErrorCode = ERR_ALREADY_RUNNING;
    return false;
}

bool MainControl::Exit()
{
    // With no engine there is nothing to close, which counts as success.
    return m_pControl != nullptr ? m_pControl->Exit() : true;
}

bool MainControl::RunUpgradeInSilent(int nTimes, char* szPassword)
{
    Trace(kSource, "RunUpgradeInSilent", "enter");
    // A negative count makes no run (it would otherwise wrap to the maximum).
    m_nTimes = nTimes < 0 ? 0 : static_cast<uint32_t>(nTimes);
    // A count of 5000 becomes 1000; a count of 0 skips the loop and returns true.
    if (m_nTimes > kMaxRuns)
        m_nTimes = kMaxRuns;
    for (uint32_t run = 0; run < m_nTimes; ++run) {
        if (m_bStopRequested)
            return StopSilentRun();
        Init(true);
        if (!HasWorkFolder()) {
            Trace(kSource, "RunUpgradeInSilent", "exit(no work folder)");
            return false;
        }
        if (szPassword != nullptr)
            std::strncpy(m_szPassword, szPassword, sizeof(m_szPassword) - 1);
        m_bSilent = true;
        // The second argument is the number of runs still to come: with three runs it is 2, 1 and
        // 0.
        m_pControl->SetSilentMode(true, static_cast<int32_t>(m_nTimes - run - 1));
        m_pControl->Init();

        bool found = false;
        for (int attempt = 0; attempt < kPortSearchTries && !found && !m_bStopRequested; ++attempt)
            found = m_pControl->FindPort(PCUI_PORT_KEY);
        // Tested before the search result, since a stop also ends the search without a port and
        // must not be reported as a missing one.
        if (m_bStopRequested)
            return StopSilentRun();
        if (!found) {
            Exit();
            // Set after Exit, so this code is the one that remains.
            ErrorCode = ERR_PORT_NOT_FOUND;
            Trace(kSource, "RunUpgradeInSilent", "exit(port not found)");
            return false;
        }
        m_pControl->Check_Board();
        if (m_bStopRequested)
            return StopSilentRun();
        if (!m_pControl->IsBoardChecked()) {
            Exit();
            Trace(kSource, "RunUpgradeInSilent", "exit(board check failed)");
            return false;
        }
        UpgradeProcessInSilent();
        if (m_bStopRequested)
            return StopSilentRun();

        m_pControl->Exit();
        // The next Init makes its own folder and engine, so this run's are removed first.
        DeleteSettingsFile();
        DeleteTempFolder();
        DestroyEngine();
    }
    Trace(kSource, "RunUpgradeInSilent", "exit");
    return true;
}

bool MainControl::UpgradeProcessInSilent()
{
    if (m_pControl->NeedPassword() && !m_pControl->CheckPassword(m_szPassword))
        return false;
    // The stop flag is read again so that no download begins after a request, and the wait is
    // entered only if DownLoadCode succeeded.
    if (!m_bStopRequested && m_pControl->DownLoadCode())
        m_pControl->WaitForSilentFinish();
    return true;
}
