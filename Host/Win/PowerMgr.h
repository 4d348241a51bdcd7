// Keeps the PC from sleeping while the engine's worker runs. One instance
// per process; the layer holds one sleep inhibitor for it.
#pragma once

template <typename T>
class Singleton;

class PowerMgr {
public:
    static PowerMgr* GetInstance();
    // Lets the PC sleep again and deletes the instance.
    static void ReleaseInstance();

    bool PreventSleep();
    bool AllowSleep();

private:
    friend class Singleton<PowerMgr>;
    PowerMgr() = default;
    ~PowerMgr();
};
