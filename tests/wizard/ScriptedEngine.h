// An engine without a device, for the facade's and the window's tests: it
// answers the facade from its fields and records what it was told.
#pragma once

#include "Host/UpdateEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ScriptedEngine : public IUpdateEngine {
public:
    // Calls onInit from inside the start, so a test can see what the window shows at that moment.
    bool Init() override
    {
        if (onInit)
            onInit();
        return true;
    }
    bool SetCurState(unsigned int command) override
    {
        orders.push_back(command);
        return true;
    }
    bool Exit() override
    {
        ++exits;
        return true;
    }
    // The observer is dropped: this engine never reports a state by itself, and the tests feed the
    // reports.
    void AddObserver(IStateChange*) override {}
    bool WaitForSilentFinish() override { return true; }
    void Abort() override {}
    void SetSilentMode(bool, int32_t) override {}
    // Answers from the same field as IsPortFound, just as IsBoardChecked and Check_Board share
    // theirs, so the two ways of asking cannot disagree.
    bool FindPort(const char*) override { return portFound; }
    QString GetUpgradeType() const override { return upgradeType; }
    bool IsBoardChecked() override { return boardChecked; }
    bool IsCDMA() const override { return cdma; }
    bool IsVelmoraVersion() const override { return false; }
    bool IsPortFound() const override { return portFound; }
    QStringList GetBoardInfo() override { return board; }
    int32_t GetIdType() const override { return idType; }
    bool Check_Board() override { return boardChecked; }
    bool DownLoadCode() override
    {
        // Counted before the hook and whatever downloadStarts says, so this is the number of
        // attempts, not of successes.
        ++downloads;
        if (onDownload)
            onDownload();
        return downloadStarts;
    }
    // Takes `acceptedCode` only; a wrong one leaves the engine's code 14.
    bool CheckPassword(const char* szPassword) override;
    bool NeedPassword() const override { return needPassword; }
    void SetPortNameTests(PortNameTest, PortNameTest) override {}

    QString upgradeType = "dashboard";
    // By position: 2 is the version before the update, 3 the one after it, 4 the identity number.
    QStringList board = {"COM7", "Connected", "11.608.10.01.00", "11.608.12.02.00", "356789012345678",
                         "Normal"};
    bool portFound = false;
    bool boardChecked = false;
    bool cdma = false;
    // As the item of a device report, 1 captions the identity ESN and 2 MEID.
    int32_t idType = 0;
    bool needPassword = false;
    QString acceptedCode = "123456";
    std::vector<QByteArray> codes;  // every code handed to the engine
    bool downloadStarts = true;
    // Commands in the order given, so tests can check the sequence as well as the number.
    std::vector<unsigned int> orders;
    int downloads = 0;
    int exits = 0;
    std::function<void()> onInit;
    std::function<void()> onDownload;
};
