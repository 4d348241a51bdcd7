#include "loginui_rules/LoginSteps.h"

#include <cwctype>

namespace loginui {

const wchar_t* LoginRefusedKey(int result)
{
    if (result >= 0)
        return nullptr;
    if (result == -2)
        return L"IDS_LOGIN_LOGIN_OFFLINE_PWDERR";
    if (result == -3)
        return L"IDS_LOGIN_LOGIN_OFFLINE_NOUSER";
    if (result < -3)
        return L"IDS_LOGIN_LOGIN_OFFLIEN_FAIL";
    return L"IDS_LOGIN_STATIC_FAIL";
}

std::optional<LineStep> LoginLineStep(int mode)
{
    static constexpr LineStep kSteps[] = {{0, -1, false}, {1, 1, true}, {1, 0, true}, {0, 1, true}};
    if (mode < 0 || mode > 3)
        return std::nullopt;
    return kSteps[mode];
}

bool IsWebAddress(const std::wstring& address)
{
    auto startsWith = [&](const std::wstring& prefix) {
        if (address.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::towlower(static_cast<wint_t>(address[i])) != static_cast<wint_t>(prefix[i]))
                return false;
        }
        return true;
    };
    return startsWith(L"http://") || startsWith(L"https://");
}

NetLossStep NextNetLossStep(NetLossState& state, bool resumed)
{
    NetLossStep step;
    if (resumed) {
        if (state.lost) {
            state = NetLossState();
            step.noticeKey = L"IDS_NETERROR_SSRESUME";
            step.noticeStayMs = 30000;
        }
        return step;
    }
    ++state.losses;
    if (!state.lost) {
        state.lost = true;
        step.noticeKey = L"IDS_NETERROR_SSTIP";
    }
    if (state.losses > kLossLimit && !state.teardownSent) {
        state.teardownSent = true;
        step.teardown = true;
    }
    return step;
}

}  // namespace loginui
