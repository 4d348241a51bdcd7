// What the wizard's facade asks of the engine. The facade holds the engine
// through this interface alone, so that its tests can drive it with a
// scripted engine of their own.
#pragma once

#include "EngineTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class IUpdateEngine {
public:
    virtual ~IUpdateEngine() = default;

    virtual bool Init() = 0;
    virtual bool SetCurState(unsigned int nCommand) = 0;
    virtual bool Exit() = 0;
    virtual void AddObserver(IStateChange* pObserver) = 0;
    virtual bool WaitForSilentFinish() = 0;
    // From any thread: the engine gives up what it is doing (a handler, on
    // the worker or on the thread that runs the unattended check, stops at
    // its next step: no port is opened and nothing more is sent), a wait for
    // a silent run's end returns, and no pause is made for runs to come.
    // Its owner then ends it with Exit as usual.
    virtual void Abort() = 0;
    virtual void SetSilentMode(bool bSilent, int32_t nRemainRuns) = 0;
    virtual bool FindPort(const char* szFriendlyName) = 0;

    virtual QString GetUpgradeType() const = 0;
    virtual bool IsBoardChecked() = 0;
    virtual bool IsCDMA() const = 0;
    virtual bool IsVelmoraVersion() const = 0;
    virtual bool IsPortFound() const = 0;
    virtual QStringList GetBoardInfo() = 0;
    virtual int32_t GetIdType() const = 0;

    virtual bool Check_Board() = 0;
    virtual bool DownLoadCode() = 0;
    virtual bool CheckPassword(const char* szPassword) = 0;
    virtual bool NeedPassword() const = 0;

    // Tests of a port's friendly name that mark the card's PC UI and
    // diagnostic ports besides the names the engine knows itself (the
    // port-name configuration's); null for none.
    using PortNameTest = bool (*)(const char* friendlyName);
    virtual void SetPortNameTests(PortNameTest pcui, PortNameTest diag) = 0;
};
