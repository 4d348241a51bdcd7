/*
 * Takes two named system objects, first the semaphore shared by copies of the wizard, then the
 * dashboard's mutex, and reads a name that already exists as a sign that its owner runs. The
 * constructor settles the answer at the first GetInstance, and the handles it keeps stay open
 * until ReleaseInstance.
 */
#include "DetectDashboard.h"

#include "EngineTypes.h"
#include "LogFile.h"
#include "Singleton.h"

namespace {
constexpr const char* kSource = "Host\\Win\\DetectDashboard";
}  // namespace

DetectDashboard* DetectDashboard::GetInstance() { return Singleton<DetectDashboard>::Get(); }

void DetectDashboard::ReleaseInstance() { Singleton<DetectDashboard>::Release(); }

DetectDashboard::DetectDashboard()
{
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, WIZARD_SEMAPHORE_NAME);
    // Creating a name that exists also returns a valid handle, so only the last error, read before
    // another call can change it, tells the cases apart.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ErrorCode = ERR_ALREADY_RUNNING;
        Trace(kSource, "DetectDashboard", "Error: Flashmate had been running.");
        CloseHandle(semaphore);
        m_bOtherRunning = true;
        return;
    }
    m_hSemaphore = semaphore;

    HANDLE mutex = CreateMutexA(nullptr, TRUE, DASHBOARD_MUTEX_NAME);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        ErrorCode = ERR_ALREADY_RUNNING;
        Trace(kSource, "DetectDashboard", "Error: Dashboard had been running.");
        m_bOtherRunning = true;
        return;
    }
    m_hMutex = mutex;
}

DetectDashboard::~DetectDashboard()
{
    if (m_hSemaphore != nullptr)
        CloseHandle(m_hSemaphore);
    if (m_hMutex != nullptr)
        CloseHandle(m_hMutex);
}
