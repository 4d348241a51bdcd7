// The dial pad's keys: the command id of each pad key and the key it hands
// the call window, the key text of a typed character, and what each key
// of a USB handset does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace callui {

// The pad's command ids (its keys), the call-type menu and its messages.
inline constexpr int kPadCall = 18560;
inline constexpr int kPadClear = 18561;
inline constexpr int kPadHangUp = 18562;
inline constexpr int kPadSharp = 19017;
inline constexpr int kPadStar = 19033;
inline constexpr int kPadMenuAudio = 19066;
inline constexpr int kPadMenuVideo = 19067;

// A key of the pad: a CallKeyType and its text.
struct PadKey {
    int key;
    const char* text;
};

// The key of a pad command; nothing for an id outside the key table.
std::optional<PadKey> PadKeyOf(int commandId);
// The command ids of the key table, in the table's order.
std::vector<int> PadCommandIds();

// The key text of a typed character: "bks" for backspace, a digit, "*" or
// "#" itself, and with `anyCharacter` every other printable ASCII
// character; empty (no key) otherwise.
std::string KeyTextOf(int character, bool anyCharacter);

// One step of a handset key: a command of the call window
// (OnCommandFunction), or a press of a pad key.
struct HandsetStep {
    enum class Kind { Command, Press };
    Kind kind;
    int command;        // Command: the CallCommandCode
    intptr_t wParam;    // Command: its first value
    int padCommand;     // Press: the pad's command id
    bool operator==(const HandsetStep&) const = default;
};

// The steps of a handset key of `kind` (1 keypad, 2 function key) and
// `value` (the engine's key or function value); none for another kind or
// an unknown value.
std::vector<HandsetStep> HandsetSteps(int kind, int value);

}  // namespace callui
