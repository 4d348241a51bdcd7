#include "FakeLoginState.h"

FakeLoginState& FakeLoginState::Get()
{
    static FakeLoginState state;
    return state;
}

void FakeLoginState::Reset()
{
    *this = FakeLoginState();
}

std::vector<std::string> FakeLoginState::CallsOf(const std::string& name) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // The added space keeps longer names out: "Login" finds "Login 1001|pw|0|1" but not
        // "LoginX 1".
        if (call == name || call.rfind(name + " ", 0) == 0)
            found.push_back(call);
    }
    return found;
}
