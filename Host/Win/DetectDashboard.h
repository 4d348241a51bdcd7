// Decides once per process whether the wizard may run: not while another
// copy of it or the card's dashboard runs. While it runs, this copy keeps
// both names taken.
#pragma once

#include "win32/win32.h"

template <typename T>
class Singleton;

class DetectDashboard {
public:
    static DetectDashboard* GetInstance();
    static void ReleaseInstance();

    bool IsOtherRunning() const { return m_bOtherRunning; }

    DetectDashboard(const DetectDashboard&) = delete;
    DetectDashboard& operator=(const DetectDashboard&) = delete;

private:
    friend class Singleton<DetectDashboard>;
    DetectDashboard();
    ~DetectDashboard();

    bool m_bOtherRunning = false;
    HANDLE m_hSemaphore = nullptr;
    HANDLE m_hMutex = nullptr;
};

// The names are the contract with other copies and with the dashboard.
inline constexpr const wchar_t* WIZARD_SEMAPHORE_NAME = L"ZR40_SEMAPHORE_NAME";
inline constexpr const char* DASHBOARD_MUTEX_NAME = "Tarnex Portavo 1.00";
