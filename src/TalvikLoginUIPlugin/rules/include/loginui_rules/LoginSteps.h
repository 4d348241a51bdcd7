// What the login dialog decides, apart from its window: the text a refused
// login request is told with, the steps of the login line's modes, which
// register page may open, and how network losses and resumes are answered.
#pragma once

#include <optional>
#include <string>

namespace loginui {

// The text key that tells why the login logic refused a login request
// (IUIPLoginBasic::Login's result); NULL for a request it took.
const wchar_t* LoginRefusedKey(int result);

// What a mode of the login line (LOGIN_EVENT_LINE) does: whether the stored
// password is used, the login mode it sets (-1: unchanged), and whether it
// logs in at once. Nothing for a mode the line does not know.
struct LineStep {
    int useStored;
    int loginMode;
    bool login;
};
std::optional<LineStep> LoginLineStep(int mode);

// Only a web page opens, and in the user's own browser: an address of
// another kind from a settings file would run whatever it names.
bool IsWebAddress(const std::wstring& address);

// Network losses as the login dialog counts them. A loss makes the logic
// withdraw its registration and try again later; the first loss shows the
// notice, a resume after losses the resume notice, and one loss more than
// kLossLimit since the last resume tears the client down, once.
inline constexpr int kLossLimit = 300;
struct NetLossState {
    bool lost = false;
    int losses = 0;
    bool teardownSent = false;
};
struct NetLossStep {
    const wchar_t* noticeKey = nullptr;  // NULL: no notice
    int noticeStayMs = 0;                // 0: until closed
    bool teardown = false;
};
NetLossStep NextNetLossStep(NetLossState& state, bool resumed);

}  // namespace loginui
