#include "MainControl.h"

#include "ConditionWait.h"
#include "LogFile.h"
#include "Win/PowerMgr.h"
#include "win32/clock.h"
#include "win32/win32.h"

#include <QDeadlineTimer>

namespace {
// Real milliseconds between two cuts of a handler's reply wait while the
// engine is being ended.
constexpr int kCutWaitsEveryMs = 10;
}  // namespace

CMainControl::CMainControl(const QString& upgradeType, const QString& productId,
                           const QString& softwareVersion, const QString& binFilePath)
    : m_strUpgradeType(upgradeType),
      m_strProductId(productId),
      m_strSoftwareVersion(softwareVersion),
      m_strBinFilePath(binFilePath)
{
    ErrorCode = ERR_NONE;
}

CMainControl::~CMainControl()
{
    // The worker must be out of its loop before any member goes away.
    if (isRunning()) {
        RequestExit();
        SetCurState(CMD_EXIT);
        WaitForWorker();
    }
    Close();
    FreeWriteBuffer();
    ReleasePackageFile();
}

void CMainControl::RequestExit()
{
    QMutexLocker pauseLock(&m_mtxPause);
    m_bExitRequested = true;
    m_condPause.wakeAll();
}

bool CMainControl::GivingUp() const
{
    return m_bExitRequested && !m_bReleasingCard;
}

void CMainControl::LockEngineCuttingWaits()
{
    // A handler in a long reply wait gives up its exchange when the wait
    // ends, so the lock comes free within moments instead of a time-out.
    while (!m_mtxEngine.tryLock(kCutWaitsEveryMs))
        m_Hdlc.CancelWait();
}

void CMainControl::WaitForWorker()
{
    if (QThread::currentThread() == this)
        return;
    while (!wait(QDeadlineTimer(kCutWaitsEveryMs)))
        m_Hdlc.CancelWait();
}

bool CMainControl::Init()
{
    Trace(kSource, "Init", "enter");
    {
        QMutexLocker engineLock(&m_mtxEngine);
        {
            QMutexLocker busyLock(&m_mtxBusy);
            m_bBoardChecked = false;
            m_bBusy = false;
        }
        ErrorCode = ERR_NONE;
        m_bExitRequested = false;
        start(QThread::InheritPriority);
        PowerMgr::GetInstance()->PreventSleep();
    }
    Trace(kSource, "Init", "exit");
    return true;
}

bool CMainControl::NeedLock(unsigned int nCommand) const
{
    return nCommand == CMD_DOWNLOAD || nCommand == CMD_SEARCH_PORT || nCommand == CMD_CHECK_BOARD;
}

bool CMainControl::SetCurState(unsigned int nCommand)
{
    Trace(kSource, "SetCurState", "enter");
    {
        QMutexLocker busyLock(&m_mtxBusy);
        // Once the engine is being ended, a handler's follow-up order must
        // not replace the exit order the worker is to leave on.
        if (m_bExitRequested && nCommand != CMD_EXIT) {
            Trace(kSource, "SetCurState", "exit(the engine is being ended)");
            return false;
        }
        if (NeedLock(nCommand)) {
            if (m_bBusy) {
                Trace(kSource, "SetCurState", "exit(TryToLock == FALSE)");
                return false;
            }
            m_bBusy = true;
        }
        switch (nCommand) {
        case CMD_IDLE:
            m_nCurState = CMD_IDLE;
            m_bBusy = false;
            m_Hdlc.SetLeadingFlag(false);
            break;
        case CMD_DOWNLOAD:
            m_nCurState = CMD_DOWNLOAD;  // the busy flag is held for the whole download
            m_Hdlc.SetLeadingFlag(true);
            break;
        case CMD_EXIT:
            m_nCurState = CMD_EXIT;
            m_bBusy = false;
            break;
        case CMD_BACKUP_NV:
        case CMD_RESUME_NV:
            m_nCurState = static_cast<int32_t>(nCommand);
            m_bBusy = false;
            m_Hdlc.SetLeadingFlag(false);
            break;
        case CMD_SEARCH_PORT:
            m_nCurState = CMD_SEARCH_PORT;
            m_bBusy = false;
            break;
        case CMD_CHECK_BOARD:
            m_nCurState = CMD_CHECK_BOARD;
            m_bBusy = false;
            m_Hdlc.SetLeadingFlag(false);
            break;
        default:
            break;
        }
    }
    m_evtCommand.Set();
    Trace(kSource, "SetCurState", "exit");
    return true;
}

bool CMainControl::Exit()
{
    Trace(kSource, "Exit", "enter");
    // Handlers give up at their next pause or exchange, so the engine lock
    // comes free soon.
    RequestExit();
    LockEngineCuttingWaits();
    // Under the engine lock: never at the same time as a handler's exchange.
    if (g_bCardChecked) {
        // Waits that an Abort ended are allowed again for the release alone.
        m_bReleasingCard = true;
        m_Hdlc.AllowWaits();
        if (m_bInDldMode) {
            if (!DLD_Reset())
                Trace(kSource, "Exit", "Reset the data card failed.");
        } else if (Reset(1)) {
            Reset(2);
        } else {
            Trace(kSource, "Exit", "Set data card OFFLINE failed.");
        }
        m_bReleasingCard = false;
    }
    m_mtxEngine.unlock();
    SetCurState(CMD_EXIT);
    if (m_bSilent && m_nRemainRuns > 0) {
        Trace(kSource, "Exit", "In silent upgrade mode, finishing download, sleep 30 seconds.");
        // Cut short by Abort: then no run follows.
        QMutexLocker pauseLock(&m_mtxPause);
        const QDeadlineTimer deadline(win32::ToRealMs(30000));
        while (!m_bAborted && WaitOnCondition(m_condPause, m_mtxPause, deadline)) {
        }
    }
    Sleep(100);
    WaitForWorker();
    Trace(kSource, "Exit", "exit");
    return true;
}

void CMainControl::SetPortNameTests(PortNameTest pcui, PortNameTest diag)
{
    m_DeviceManager.SetPortNameTests(pcui, diag);
}

void CMainControl::AddObserver(IStateChange* pObserver)
{
    if (pObserver != nullptr)
        m_vecStateObservers.push_back(pObserver);
}

void CMainControl::NotifyStateChange(unsigned int nState, unsigned int nStateItem)
{
    for (IStateChange* observer : m_vecStateObservers)
        observer->OnStateChange(nState, nStateItem);
    if (m_bSilent && IsFinalState(nState))
        m_evtSilentFinish.Set();
}

void CMainControl::Abort()
{
    Trace(kSource, "Abort", "enter");
    {
        QMutexLocker pauseLock(&m_mtxPause);
        m_bAborted = true;
        m_nRemainRuns = 0;
    }
    RequestExit();
    // Also the wait that a thread is just about to begin.
    m_Hdlc.EndWaits();
    m_evtSilentFinish.Set();
    Trace(kSource, "Abort", "exit");
}

bool CMainControl::WaitForSilentFinish()
{
    m_evtSilentFinish.Wait(-1);
    return true;
}

void CMainControl::SetSilentMode(bool bSilent, int32_t nRemainRuns)
{
    m_bSilent = bSilent;
    m_nRemainRuns = nRemainRuns;
}

bool CMainControl::IsBoardChecked()
{
    QMutexLocker busyLock(&m_mtxBusy);
    return m_bBoardChecked;
}

QStringList CMainControl::GetBoardInfo()
{
    QMutexLocker busyLock(&m_mtxBusy);
    return m_bBoardChecked ? m_BoardInfo : QStringList();
}

bool CMainControl::FindPort(const char* szFriendlyName)
{
    if (Pause(1000))
        return false;
    return m_DeviceManager.FindCommPort(szFriendlyName);
}

bool CMainControl::OpenPort()
{
    Trace(kSource, "OpenPort", "enter");
    if (m_bInited) {
        Trace(kSource, "OpenPort", "exit");
        return true;
    }
    // An engine that is being ended talks to the card no more.
    if (GivingUp() || Pause(500)) {
        Trace(kSource, "OpenPort", "exit(the engine is being ended)");
        return false;
    }
    m_bInited = true;
    const bool opened = m_Hdlc.Init(m_DeviceManager.GetCommPort());
    if (!opened) {
        m_bInited = false;
        ErrorCode = ERR_OPEN_PORT;
        Trace(kSource, "OpenPort", "OpenPort FAILED");
    } else {
        ClearErrorCode(ERR_OPEN_PORT);
    }
    Pause(500);
    Trace(kSource, "OpenPort", opened ? "exit" : "exit(FALSE)");
    return opened;
}

bool CMainControl::ClosePort()
{
    Trace(kSource, "ClosePort", "enter");
    // The rests around the close serve a card that is talked to again; an
    // engine that is being ended closes at once.
    PauseUnless(500, m_bExitRequested);
    if (!m_bInited) {
        Trace(kSource, "ClosePort", "exit (FALSE == m_bInited)");
        return true;
    }
    if (!m_Hdlc.Close()) {
        if (!m_bDldMode)
            NotifyStateChange(STATE_UPDATE_FAILED, 0);
        ErrorCode = ERR_CLOSE_PORT;
        Trace(kSource, "ClosePort", "exit(failed)");
        return false;
    }
    m_bInited = false;
    PauseUnless(500, m_bExitRequested);
    ClearErrorCode(ERR_CLOSE_PORT);
    Trace(kSource, "ClosePort", "exit");
    return true;
}

void CMainControl::run()
{
    WorkingThread();
}

void CMainControl::WorkingThread()
{
    Trace(kSource, "WorkingThread", "enter");
    for (;;) {
        m_evtCommand.Wait(-1);
        if (m_nCurState == CMD_EXIT)
            break;
        ProcessNotify();
    }
    Close();
    Trace(kSource, "WorkingThread", "exit");
}

int32_t CMainControl::ProcessNotify()
{
    QMutexLocker engineLock(&m_mtxEngine);
    const int32_t command = m_nCurState;
    if (m_bExitRequested)
        return command;  // the engine is being ended: start nothing new
    switch (command) {
    case CMD_DOWNLOAD: DLD_Process(); break;
    case CMD_BACKUP_NV: BackupUserInfo(); break;
    case CMD_RESUME_NV: ResumeUserInfo(); break;
    case CMD_SEARCH_PORT: SearchPort(); break;
    case CMD_CHECK_BOARD: Check_Board(); break;
    default: break;
    }
    return m_nCurState;
}

void CMainControl::Close()
{
    QMutexLocker engineLock(&m_mtxEngine);
    if (m_bInited)
        ClosePort();
    m_nCurState = CMD_IDLE;
    PowerMgr::ReleaseInstance();
}

bool CMainControl::Pause(uint32_t milliseconds)
{
    return PauseUnless(milliseconds, m_bExitRequested);
}

bool CMainControl::PauseUnless(uint32_t milliseconds, const std::atomic<bool>& cut)
{
    QMutexLocker pauseLock(&m_mtxPause);
    const QDeadlineTimer deadline(win32::ToRealMs(milliseconds));
    while (!cut) {
        if (!WaitOnCondition(m_condPause, m_mtxPause, deadline))
            break;
    }
    return cut;
}

bool CMainControl::PauseInExchange(uint32_t milliseconds)
{
    if (m_bReleasingCard) {
        Sleep(milliseconds);
        return false;
    }
    return Pause(milliseconds);
}
