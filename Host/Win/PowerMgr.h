// Keeps the PC from sleeping while the engine's worker runs. One instance
// per process; the layer holds one sleep inhibitor for it.
#pragma once

class PowerMgr {
public:
    static PowerMgr* GetInstance();
    static void ReleaseInstance();

    bool PreventSleep();
    bool AllowSleep();

    virtual ~PowerMgr() = default;

private:
    PowerMgr() = default;
};
