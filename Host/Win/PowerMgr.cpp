#include "PowerMgr.h"

#include "Singleton.h"

#include "win32/win32.h"


// Made on the main thread by the engine's Init and released by the worker
// as it ends: Singleton makes and releases it under a lock.
PowerMgr* PowerMgr::GetInstance() { return Singleton<PowerMgr>::Get(); }

void PowerMgr::ReleaseInstance() { Singleton<PowerMgr>::Release(); }

PowerMgr::~PowerMgr() { AllowSleep(); }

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
