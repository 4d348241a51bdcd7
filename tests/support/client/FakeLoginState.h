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
    std::string advanceDoc;  // the server list (GetAdvanceInfo)
    std::map<std::string, std::string> passwordRecords;  // by number
    int historyResult = 0;
    int advanceResult = 0;
    // The login in force: the server's reply (GetLoginXMLInfo), the server
    // settings (GetCurrentAdvanceInfo) and the account
    // (GetUserAndPassWord), each with what the call answers.
    std::string replyDoc;
    int replyResult = 0;
    std::string currentAdvanceDoc;
    int currentAdvanceResult = 0;
    std::string account;
    std::string password;
    int accountResult = 0;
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
