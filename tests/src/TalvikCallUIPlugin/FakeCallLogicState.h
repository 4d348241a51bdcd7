// What the stand-in call logic (FakeCallLogic.so, loaded as
// TalvikCallPlugin.so) answers and was asked, shared with the tests in one
// library: the call settings, and the transfers the engine stand-in would
// refuse (it transfers talking calls only).
#pragma once

#include "talvik/public/CallRecords.h"

#include <string>
#include <vector>

struct FakeCallLogicState
{
    // LoadCallSettingInfo's answer and what it fills in.
    int loadResult = 0;
    CallSettingInfo settings;
    int loads = 0;
    // SaveCallSettingInfo's answer and each number it was given.
    int saveResult = 0;
    std::vector<std::string> saved;
    // TransforCall's answer and each transfer as "session number".
    int transferResult = -1;
    std::vector<std::string> transfers;

    static FakeCallLogicState& Get();
    void Reset();
};
