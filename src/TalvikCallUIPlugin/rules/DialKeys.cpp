/*
 * Translates between pad button ids, typed characters and handset keys. The pad table is the
 * common ground: PadKeyOf goes from id to key, and DigitCommand goes back from digit to id, so a
 * handset digit ends as a press of the same pad button a mouse click would hit. HandsetSteps only
 * returns a list of steps; the caller has to carry them out in order.
 */
#include "callui_rules/DialKeys.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"

namespace callui {

namespace {

// Pairs a pad button's command id with the key it stands for; PadCommandIds lists the ids in table
// order.
struct PadRow {
    int id;
    PadKey key;
};

// The digit ids are not in digit order at 4 and 5.
constexpr PadRow kPadKeys[] = {
    {kPadCall, {CALL_KEY_GREEN, ""}}, {kPadHangUp, {CALL_KEY_RED, ""}}, {kPadClear, {CALL_KEY_CHAR, "bks"}},
    {kPadStar, {CALL_KEY_CHAR, "*"}}, {kPadSharp, {CALL_KEY_CHAR, "#"}}, {19018, {CALL_KEY_CHAR, "0"}},
    {19019, {CALL_KEY_CHAR, "1"}},    {19020, {CALL_KEY_CHAR, "2"}},    {19021, {CALL_KEY_CHAR, "3"}},
    {19023, {CALL_KEY_CHAR, "4"}},    {19022, {CALL_KEY_CHAR, "5"}},    {19024, {CALL_KEY_CHAR, "6"}},
    {19025, {CALL_KEY_CHAR, "7"}},    {19026, {CALL_KEY_CHAR, "8"}},    {19027, {CALL_KEY_CHAR, "9"}},
};

// The engine's handset values.
constexpr int kHandsetZero = 10;
constexpr int kHandsetStar = 11;
constexpr int kHandsetSharp = 12;
constexpr int kHandsetBackspace = 13;
constexpr int kFunctionHangUp = 2;
constexpr int kFunctionBeginCall = 3;
constexpr int kFunctionPageUp = 6;
constexpr int kFunctionPageDown = 7;

HandsetStep Command(int command, intptr_t wParam = 0)
{
    return {HandsetStep::Kind::Command, command, wParam, 0};
}

HandsetStep Press(int padCommand)
{
    return {HandsetStep::Kind::Press, 0, 0, padCommand};
}

// Searches by key text instead of adding to a base id, because ids 19022 and 19023 are crossed:
// digit 4 gives 19023 and digit 5 gives 19022. Returns 0 if no row fits.
int DigitCommand(int digit)
{
    for (const PadRow& row : kPadKeys) {
        if (row.key.key == CALL_KEY_CHAR && row.key.text[0] == '0' + digit && row.key.text[1] == '\0')
            return row.id;
    }
    return 0;
}

}  // namespace

// An id that is not a pad button gives nullopt, so the caller can tell it from a key with empty
// text.
std::optional<PadKey> PadKeyOf(int commandId)
{
    for (const PadRow& row : kPadKeys) {
        if (row.id == commandId)
            return row.key;
    }
    return std::nullopt;
}

std::vector<int> PadCommandIds()
{
    std::vector<int> ids;
    for (const PadRow& row : kPadKeys)
        ids.push_back(row.id);
    return ids;
}

// Backspace, character 8, becomes the word bks, the same text the clear button carries. The letter
// a passes only with anyCharacter set; an empty result means the character is to be ignored.
std::string KeyTextOf(int character, bool anyCharacter)
{
    if (character == 8)
        return "bks";
    if ((character >= '0' && character <= '9') || character == '*' || character == '#')
        return std::string(1, static_cast<char>(character));
    // Only what prints: no control character reaches the number.
    if (anyCharacter && character >= 0x20 && character <= 0x7E)
        return std::string(1, static_cast<char>(character));
    return std::string();
}

// A keypad value of 5 gives two steps, show the window and press 19022. A keypad value with no
// key, such as 14, still shows the window, whereas an unknown function value or kind gives no
// steps.
std::vector<HandsetStep> HandsetSteps(int kind, int value)
{
    if (kind == USB_KEY_KIND_KEY) {
        // Every keypad key first brings the window up on its dial pad page.
        std::vector<HandsetStep> steps = {Command(CALL_CMD_SHOW_LOGS)};
        if (value >= 1 && value <= 9)
            steps.push_back(Press(DigitCommand(value)));
        else if (value == kHandsetZero)
            steps.push_back(Press(DigitCommand(0)));
        else if (value == kHandsetStar)
            steps.push_back(Press(kPadStar));
        else if (value == kHandsetSharp)
            steps.push_back(Press(kPadSharp));
        else if (value == kHandsetBackspace)
            steps.push_back(Press(kPadClear));
        return steps;
    }
    if (kind != USB_KEY_KIND_FUNCTION)
        return {};
    switch (value) {
    // Hanging up is the one function key that does not bring the window up first.
    case kFunctionHangUp:
        return {Press(kPadHangUp)};
    case kFunctionBeginCall:
        return {Command(CALL_CMD_SHOW_LOGS), Press(kPadCall)};
    case kFunctionPageUp:
        return {Command(CALL_CMD_SHOW_LOGS), Command(CALL_CMD_SHOW_HISTORY, 1)};
    case kFunctionPageDown:
        return {Command(CALL_CMD_SHOW_LOGS), Command(CALL_CMD_SHOW_HISTORY, 2)};
    default:
        return {};
    }
}

}  // namespace callui
