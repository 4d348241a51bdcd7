// What the stand-in login logic answers and what it was asked, shared by
// the stand-in module (FakeLoginLogic.so) and the tests in one library.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

struct FakeLoginState {
    // Documents handed out.
    std::string historyDoc;
    std::string loginInfoDoc;
    std::string advanceDoc;
    std::map<std::string, std::string> passwordRecords;  // by number
    int historyResult = 0;
    int advanceResult = 0;
    // Login results in turn; 0 once they run out.
    std::deque<int> loginResults;

    // Every call, as "Name arg|arg|...".
    std::vector<std::string> calls;
    std::string loginInfoGiven;
    std::string advanceInfoGiven;

    static FakeLoginState& Get();
    void Reset();
    // The calls whose text starts with `name`.
    std::vector<std::string> CallsOf(const std::string& name) const;
};
