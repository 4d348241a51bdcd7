// The call lists' pure rules: row texts, sorting, the delete question, the
// context menu and its greying, the own-number rule and the call-device
// numbers.
#include "callui_rules/CallLists.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PluginIdentity.h"

#include <gtest/gtest.h>

using namespace callui;

namespace {

// Start and duration default to empty, so tests of the name alone can leave them out.
CallLogInfo Record(const std::string& name, const std::string& number, const std::string& start = "",
                   const std::string& duration = "")
{
    CallLogInfo record;
    record.strName = name;
    record.strNumber = number;
    record.strStartTime = start;
    record.strDuration = duration;
    return record;
}

}  // namespace

TEST(CallListsRules, ARowShowsNameAndNumberOrTheNumberAndSortsByItsColumnsText)
{
    const CallLogInfo bob = Record("Bob", "123", "2024-03-01 10:01:00", "00:02:00");
    const CallLogInfo nameless = Record("", "456", "2024-03-01 10:02:00", "00:00:30");
    EXPECT_EQ("Bob(123)", RowName(bob));
    EXPECT_EQ("456", RowName(nameless));
    // Column 0 sorts by the name, or by the number when there is no name; 1 is the start time and
    // 2 the duration. A column outside these gives an empty key and no failure.
    EXPECT_EQ("Bob", SortKey(bob, 0));
    EXPECT_EQ("456", SortKey(nameless, 0));
    EXPECT_EQ("2024-03-01 10:01:00", SortKey(bob, 1));
    EXPECT_EQ("00:00:30", SortKey(nameless, 2));
    EXPECT_EQ("", SortKey(bob, 3));

    // The order lists indices into keys, first row first: {"b", "a", "c"} ascending gives {1, 0,
    // 2}.
    struct Row {
        const char* name;
        std::vector<std::string> keys;
        bool ascending;
        std::vector<size_t> order;
    };
    // Descending is the ascending order read backwards, equal keys included: {1, 0, 2, 3} becomes
    // {3, 2, 0, 1}. Keys compare as unsigned bytes, so the Chinese character, whose first byte is
    // above 0x7F, comes after "z"; a signed comparison would put it first.
    const Row rows[] = {
        {"ascending", {"b", "a", "c"}, true, {1, 0, 2}},
        {"descending", {"b", "a", "c"}, false, {2, 0, 1}},
        {"equal keys keep their order ascending", {"x", "a", "x", "x"}, true, {1, 0, 2, 3}},
        {"and come out reversed descending", {"x", "a", "x", "x"}, false, {3, 2, 0, 1}},
        {"a prefix first", {"abc", "ab"}, true, {1, 0}},
        {"bytes, not characters", {"中", "z"}, true, {1, 0}},
        {"no rows", {}, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.order, SortedOrder(row.keys, row.ascending));
    }
}

TEST(CallListsRules, HeaderClicksFlipTheirColumnAndMarkIt)
{
    // A fresh state marks no column. In the images 2 stands for unmarked, 1 for ascending and 0
    // for descending.
    SortState state;
    EXPECT_EQ((std::vector<int>{2, 2, 2}), HeaderImages(3, state));
    state = NextSort(state, 0);
    EXPECT_EQ(0, state.column);
    EXPECT_TRUE(state.ascending);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), HeaderImages(3, state));
    state = NextSort(state, 0);
    EXPECT_FALSE(state.ascending);
    EXPECT_EQ((std::vector<int>{0, 2, 2}), HeaderImages(3, state));
    // Another column starts ascending, whatever direction the last one had; only a click on the
    // same column flips it.
    state = NextSort(state, 1);
    EXPECT_EQ(1, state.column);
    EXPECT_TRUE(state.ascending);
    EXPECT_EQ((std::vector<int>{2, 1}), HeaderImages(2, state));
    // A click on no column must leave both the column and the direction as they were.
    const SortState same = NextSort(state, -1);
    EXPECT_EQ(state.column, same.column);
    EXPECT_EQ(state.ascending, same.ascending);
}

TEST(CallListsRules, ADeleteAsksByHowManyRowsAreSelected)
{
    struct Row {
        int selected, rows;
        const char* key;  // nullptr: no question
        bool cancelDefault;
    };
    // The single question goes before the one for all rows: 1 of 1 asks the single one, 5 of 5 the
    // one for all. Cancel is the default as soon as more than one row would go.
    const Row rows[] = {
        {0, 5, nullptr, false},
        {1, 5, "IDS_CALLLOG_INFO_DELETE_SINGLE_CALLLOG", false},
        {2, 5, "IDS_CALLLOG_INFO_DELETE_MULTI_CALLLOG", true},
        {5, 5, "IDS_CALLLOG_INFO_DELETE_ALL_CALLLOG", true},
        {1, 1, "IDS_CALLLOG_INFO_DELETE_SINGLE_CALLLOG", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.selected) + " of " + std::to_string(row.rows));
        const std::optional<DeleteQuestion> question = DeleteQuestionFor(row.selected, row.rows);
        // This stops the row when a question is missing or not expected, so row.key is not null
        // where it is compared below.
        ASSERT_EQ(row.key != nullptr, question.has_value());
        if (question) {
            EXPECT_STREQ(row.key, question->key);
            EXPECT_EQ(row.cancelDefault, question->cancelDefault);
        }
    }
}

TEST(CallListsRules, TheMenuTakesTheEntriesInPositionOrderAndGreysByKind)
{
    // The entries go in out of order on purpose, as the map's key is the position. The first field
    // is the group: positions 3 and 5 are group 1, 7 and 8 group 2, and the change of group puts
    // in a separator with id 0. Four entries so give five items.
    CallMenuMap entries;
    entries[8] = {2, 20235, "Clear", UIC_CALL_BASIC_ID, CALL_CMD_CLEAR_RECORDS};
    entries[3] = {1, 20232, "Call", UIC_CALL_BASIC_ID, CALL_CMD_AUDIO_CALL};
    entries[7] = {2, 20234, "Delete", UIC_CALL_BASIC_ID, CALL_CMD_DELETE_RECORD};
    entries[5] = {1, 20233, "Conference", UIC_CREATE_CONF_ID, 2};
    const ListMenu menu = BuildListMenu(entries);
    ASSERT_EQ(5u, menu.items.size());
    const std::vector<int> ids = {20232, 20233, 0, 20234, 20235};
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], menu.items[i].id) << i;
        EXPECT_EQ(ids[i] == 0, menu.items[i].separator) << i;
    }
    EXPECT_EQ("Call", menu.items[0].text);
    EXPECT_EQ(20233, menu.conferenceId);
    EXPECT_EQ(20234, menu.deleteId);
    EXPECT_TRUE(BuildListMenu({}).items.empty());

    const std::vector<bool> mixed = {false, true, false, true, false};
    struct Row {
        int kind;
        std::vector<bool> now;
        std::vector<bool> enabled;
    };
    // The flags run parallel to ids, with the separator in slot 2. Kind 0 turns every slot on and
    // kind 3 every slot off, while kind 4 changes nothing. Kind 2 turns slots 0 and 2 off, has the
    // conference and delete entries on, and leaves the last slot as it stood, which is why there
    // are two rows for it.
    const Row rows[] = {
        {0, mixed, {true, true, true, true, true}},
        {1, mixed, {true, true, false, true, true}},
        {2, {true, true, true, true, true}, {false, true, false, true, true}},
        {2, {true, true, true, true, false}, {false, true, false, true, false}},
        {3, {true, true, true, true, true}, {false, false, false, false, false}},
        {4, mixed, mixed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(row.enabled, ListMenuEnabled(ids, row.now, row.kind, menu.conferenceId, menu.deleteId));
    }
    // Kind 2 leaves a menu of one item alone.
    EXPECT_EQ((std::vector<bool>{false}), ListMenuEnabled({20232}, {false}, 2, 0, 0));
}

TEST(CallListsRules, ANumberIsTheUsersOwnWhenLongerThanSixAndEndingTheAccount)
{
    struct Row {
        std::string account, number;
        bool own;
    };
    // The number has to be a tail of the account, so a country code before the account does no
    // harm. Seven zeros end 13800000000 and count as own, six are too short. An account shorter
    // than the number, such as "000", or an empty one never matches.
    const Row rows[] = {
        {"13800000000", "13800000000", true},  {"8613800000000", "13800000000", true},
        {"13800000000", "0000000", true},      {"13800000000", "000000", false},
        {"13800000000", "13800000001", false}, {"", "13800000000", false},
        {"000", "13800000000", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.own, IsOwnNumber(row.account, row.number)) << row.account << " " << row.number;
}

TEST(CallListsRules, TheDeviceMenuTakesUpToThirtyNumbersAndChecksOneWhileTheFlagIsClear)
{
    CallSettingInfo settings;
    // The empty number is skipped and takes no id: "2" is the third entry but the second item,
    // with id 20202.
    settings.entries = {{"1", false}, {"", true}, {"2", true}, {"3", false}};
    DeviceMenu menu = BuildDeviceMenu(settings);
    ASSERT_EQ(3u, menu.numbers.size());
    EXPECT_EQ(20201, menu.numbers[0].id);
    EXPECT_EQ(20202, menu.numbers[1].id);
    EXPECT_EQ("2", menu.numbers[1].number);
    EXPECT_TRUE(menu.numbers[1].checked);
    EXPECT_EQ(std::optional<std::string>("2"), menu.bound);
    // Once the flag is set nothing is checked or bound, although the entry for "2" is still
    // marked.
    settings.byFlag = 1;
    menu = BuildDeviceMenu(settings);
    EXPECT_FALSE(menu.numbers[1].checked);
    EXPECT_FALSE(menu.bound.has_value());
    settings.entries.clear();
    for (int i = 0; i < 40; ++i)
        settings.entries.push_back({std::to_string(100 + i), false});
    menu = BuildDeviceMenu(settings);
    ASSERT_EQ(30u, menu.numbers.size());
    // The ids run on from 20201, so the thirtieth and last is 20201 + 29 = 20230.
    EXPECT_EQ(20230, menu.numbers.back().id);
}
