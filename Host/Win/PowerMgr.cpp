#include "PowerMgr.h"

#include "win32/win32.h"

#include <atomic>

namespace {
// Created on the main thread by the engine's Init, released by the worker
// as it ends; the pointer is swapped atomically so the two never race.
std::atomic<PowerMgr*> g_pPowerMgr{nullptr};
}  // namespace

PowerMgr* PowerMgr::GetInstance()
{
    PowerMgr* current = g_pPowerMgr.load();
    if (current != nullptr)
        return current;
    auto* created = new PowerMgr();
    if (g_pPowerMgr.compare_exchange_strong(current, created))
        return created;
    delete created;
    return current;
}

void PowerMgr::ReleaseInstance()
{
    PowerMgr* current = g_pPowerMgr.exchange(nullptr);
    if (current == nullptr)
        return;
    current->AllowSleep();
    delete current;
}

bool PowerMgr::PreventSleep()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    return true;
}

bool PowerMgr::AllowSleep()
{
    SetThreadExecutionState(ES_CONTINUOUS);
    return true;
}
