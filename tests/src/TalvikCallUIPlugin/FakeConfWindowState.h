// What the stand-in conference window (FakeConfWindow.so, loaded as
// TalvikConfUIPlugin.so) answers and was asked, shared with the tests in
// one library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FakeConfWindowState
{
    // IsInConference's answer.
    int result = 0;
    int inConference = 0;
    int conferenceId = 0;
    int isInConferenceCalls = 0;
    // Whether the creation page registers its call-list entry when it is
    // made, and RegisterCallMenu's answer then.
    bool registersMenu = true;
    int menuRegistration = 1;
    // Each OnCommandFunction as "type wParam lParam", and the text of each
    // AddressBook document one carried.
    std::vector<std::string> commands;
    std::vector<std::string> documents;

    static FakeConfWindowState& Get();
    void Reset();
};
