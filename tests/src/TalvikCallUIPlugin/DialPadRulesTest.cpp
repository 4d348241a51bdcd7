// The dial pad's pure rules: the key of each pad command, the key text of
// a typed character, and what each handset key does.
#include "callui_rules/DialKeys.h"

#include "talvik/public/IUICCallBasic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace callui;

TEST(DialPadRules, EachPadCommandHandsItsKey)
{
    struct Row {
        int id;
        int key;
        std::string text;
    };
    // The order of the rows counts, since their ids are compared with PadCommandIds() as a
    // sequence. The ids do not follow the digits: 19022 is the 5 and 19023 the 4, so a key cannot
    // be worked out from its id by subtraction.
    const Row rows[] = {
        {18560, CALL_KEY_GREEN, ""}, {18562, CALL_KEY_RED, ""}, {18561, CALL_KEY_CHAR, "bks"},
        {19033, CALL_KEY_CHAR, "*"}, {19017, CALL_KEY_CHAR, "#"}, {19018, CALL_KEY_CHAR, "0"},
        {19019, CALL_KEY_CHAR, "1"}, {19020, CALL_KEY_CHAR, "2"}, {19021, CALL_KEY_CHAR, "3"},
        {19023, CALL_KEY_CHAR, "4"}, {19022, CALL_KEY_CHAR, "5"}, {19024, CALL_KEY_CHAR, "6"},
        {19025, CALL_KEY_CHAR, "7"}, {19026, CALL_KEY_CHAR, "8"}, {19027, CALL_KEY_CHAR, "9"},
    };
    std::vector<int> ids;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const std::optional<PadKey> key = PadKeyOf(row.id);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(row.key, key->key);
        EXPECT_EQ(row.text, key->text);
        ids.push_back(row.id);
    }
    EXPECT_EQ(ids, PadCommandIds());
    // Mostly ids just outside the used ranges, such as 18559 and 18563 around the three call keys
    // and 19028 after the 9, to catch a range check that is one too wide.
    for (int id : {0, 18559, 18563, 19028, 19066, 19067})
        EXPECT_FALSE(PadKeyOf(id).has_value()) << id;
}

TEST(DialPadRules, ATypedCharacterGivesItsKeyTextAsTheSettingAllows)
{
    struct Row {
        int character;
        bool any;
        std::string text;
    };
    // With the setting off only digits, star, hash and backspace (8, as "bks") give a text. With
    // it on, printable ASCII from the space to the tilde passes too; 0x7F, control characters and
    // anything above stay empty.
    const Row rows[] = {
        {'5', false, "5"}, {'0', false, "0"}, {'*', false, "*"}, {'#', false, "#"}, {8, false, "bks"},
        {8, true, "bks"},  {'a', false, ""},  {'a', true, "a"},  {'A', true, "A"},  {' ', true, " "},
        {'~', true, "~"},  {0x7F, true, ""},  {0x1B, true, ""},  {'\r', true, ""}, {0x4E2D, true, ""},
        {0xE9, true, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, KeyTextOf(row.character, row.any)) << row.character << " " << row.any;
}

TEST(DialPadRules, HandsetKeysBringThePadUpAndPressItsKeys)
{
    using Kind = HandsetStep::Kind;
    const HandsetStep logs{Kind::Command, CALL_CMD_SHOW_LOGS, 0, 0};
    const auto press = [](int id) { return HandsetStep{Kind::Press, 0, 0, id}; };
    const auto history = [](intptr_t step) { return HandsetStep{Kind::Command, CALL_CMD_SHOW_HISTORY, step, 0}; };
    struct Row {
        int kind;
        int value;
        std::vector<HandsetStep> steps;
    };
    // Kind 1 shows the logs first for every value, even one without a key such as 14. Values 1 to
    // 9 press their digit and 10 presses the 0: {1, 4} gives the logs, then 19023, the pad's 4. In
    // kind 2 the red key (value 2) is pressed without the logs, the green key (value 3) after
    // them. Other kinds give no steps.
    const std::vector<Row> rows = {
        {1, 1, {logs, press(19019)}},  {1, 4, {logs, press(19023)}},  {1, 5, {logs, press(19022)}},
        {1, 9, {logs, press(19027)}},  {1, 10, {logs, press(19018)}}, {1, 11, {logs, press(19033)}},
        {1, 12, {logs, press(19017)}}, {1, 13, {logs, press(18561)}}, {1, 14, {logs}},
        {1, 15, {logs}},               {1, 16, {logs}},               {1, 0, {logs}},
        {2, 1, {}},                    {2, 2, {press(18562)}},        {2, 3, {logs, press(18560)}},
        {2, 4, {}},                    {2, 5, {}},                    {2, 6, {logs, history(1)}},
        {2, 7, {logs, history(2)}},    {2, 8, {}},                    {2, 9, {}},
        {2, 40, {}},                   {0, 1, {}},                    {3, 2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.value));
        EXPECT_EQ(row.steps, HandsetSteps(row.kind, row.value));
    }
}
