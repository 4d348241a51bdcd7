// The call window's pure rules: the failure texts' keys, the list menu's
// entries, the pop-up's buttons and places, and the followers' places.
#include "callui_rules/CallFailureText.h"
#include "callui_rules/CallMenuTable.h"
#include "callui_rules/CurCallInfo.h"
#include "callui_rules/Followers.h"
#include "callui_rules/RaiseBoxLayout.h"

#include "window_snap/WindowSnap.h"

#include <gtest/gtest.h>

#include <string>

using namespace callui;

// The table is read back through the lookup, so two rows sharing a code but naming different keys
// would fail here, as the lookup gives one key for a code.
TEST(CallUIRules, EveryFailureCodeHasItsKeyAndTheRestNoReason)
{
    // The loop below would pass over a missing row, or an empty table, without a word. The count
    // pins the table's size, so adding or dropping a row means changing 41 too.
    ASSERT_EQ(41u, FailureKeyRows().size());
    for (const FailureKeyRow& row : FailureKeyRows())
        EXPECT_STREQ(row.key, FailureKey(row.code)) << row.code;
    // These three are spelled out because the loop compares the table with itself: a key changed
    // in its row would still agree with the lookup there.
    EXPECT_STREQ("IDS_DIAL_ERRMSG_FORBIDDEN", FailureKey(504));
    EXPECT_STREQ("IDS_ZOPH_CTDEVENT_SEND_COMMAND_FAILED", FailureKey(-103));
    EXPECT_STREQ("IDS_ZOPH_CTDEVENT_CALL_CLOSE", FailureKey(4));
    // Several of these are neighbours of listed codes, such as 503 beside 504, 5 beside 4 and -104
    // beside -103, so a lookup by range instead of by exact code would be caught.
    for (int code : {0, -6, -7, -11, 201, 503, 5, -104, 506})
        EXPECT_STREQ("IDS_DIAL_ERRMSG_NOREASON", FailureKey(code)) << code;
}

TEST(CallUIRules, MenuEntriesSpendAnIdEachUntilTheIdsRunOut)
{
    CallMenuTable table;
    EXPECT_EQ(MenuRefusal::None, table.Register(1, 3, "Call", 0x9021, 6));
    // The position alone decides: the first argument differs from that of the entry at position 3,
    // yet the place counts as taken. The entry already there is kept, as the count of two below
    // shows.
    EXPECT_EQ(MenuRefusal::PositionTaken, table.Register(2, 3, "Again", 0x9021, 8));
    EXPECT_EQ(MenuRefusal::EmptyText, table.Register(2, 4, "", 0x9021, 8));
    EXPECT_EQ(MenuRefusal::None, table.Register(1, 5, "Conference", 0x9013, 2));
    ASSERT_EQ(2u, table.Items().size());
    EXPECT_EQ(20232, table.Items().at(3).nCommandId);
    // The refused two spent 20233 and 20234.
    EXPECT_EQ(20235, table.Items().at(5).nCommandId);
    EXPECT_EQ(0x9013, table.Items().at(5).nComponentId);
    EXPECT_EQ(2, table.Items().at(5).nCommandValue);
    // The four calls above spent 20232 to 20235, refused ones included. These fifteen positions
    // take 20236 to 20250, which is the last id a table has.
    for (int position = 10; position < 25; ++position)
        EXPECT_EQ(MenuRefusal::None, table.Register(2, position, "x", 0x9021, 8)) << position;
    EXPECT_EQ(20250, table.Items().rbegin()->second.nCommandId);
    // Position 30 is free and the text is not empty, so the used-up ids are the one reason left to
    // refuse.
    EXPECT_EQ(MenuRefusal::IdsUsedUp, table.Register(2, 30, "x", 0x9021, 8));
    // Emptied, the table still gives out no id twice.
    table.Clear();
    EXPECT_EQ(MenuRefusal::IdsUsedUp, table.Register(2, 31, "x", 0x9021, 8));
    // A new table starts afresh.
    CallMenuTable fresh;
    // The id counter belongs to the table object. Were it shared between tables, this call would
    // be refused like the one before it.
    EXPECT_EQ(MenuRefusal::None, fresh.Register(1, 3, "Call", 0x9021, 6));
    EXPECT_EQ(20232, fresh.Items().at(3).nCommandId);
}

TEST(CallUIRules, ButtonSetsGiveTheirIdsAndPlaces)
{
    const RECT client{0, 0, 300, 100};  // R = 300, B = 100
    struct Row {
        int set;
        // A zero id means that the set lacks that button: set 3 has no accept, and no place for
        // 3020 either. Sets 7, 1 and 9 have four zeros and still give places, whose ids come from
        // RaiseBoxPlaces alone.
        RaiseBoxIds ids;
        std::vector<std::pair<int, RECT>> places;
    };
    // The buttons of a row stand 64 px apart, at 100, 164 and 228, and the last ends 12 px before
    // the right edge (288 of 300). Set 4 moves its row down from 60 to 77 to make room for 3300
    // above it.
    const Row rows[] = {
        {0, {3020, 3120, 0, 0}, {{3020, {164, 60, 224, 83}}, {3120, {228, 60, 288, 83}}}},
        {6, {3020, 3120, 0, 0}, {{3020, {164, 60, 224, 83}}, {3120, {228, 60, 288, 83}}}},
        {2, {3020, 3120, 3220, 0}, {{3020, {100, 60, 160, 83}}, {3220, {164, 60, 224, 83}}, {3120, {228, 60, 288, 83}}}},
        {3, {0, 3120, 3220, 0}, {{3220, {164, 60, 224, 83}}, {3120, {228, 60, 288, 83}}}},
        {4,
         {3020, 3120, 3220, 3300},
         {{3300, {208, 51, 286, 74}}, {3020, {100, 77, 160, 100}}, {3220, {164, 77, 224, 100}},
          {3120, {228, 77, 288, 100}}}},
        {5, {0, 3120, 3220, 3300}, {{3300, {100, 60, 166, 83}}, {3220, {164, 60, 224, 83}}, {3120, {228, 60, 288, 83}}}},
        {7, {}, {{3329, {100, 77, 160, 100}}, {3330, {228, 77, 288, 100}}}},
        {1, {}, {{2375, {100, 60, 160, 83}}}},
        {9, {}, {{2375, {100, 60, 160, 83}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("set " + std::to_string(row.set));
        const RaiseBoxIds ids = RaiseBoxButtonIds(row.set);
        EXPECT_EQ(row.ids.accept, ids.accept);
        EXPECT_EQ(row.ids.refuse, ids.refuse);
        EXPECT_EQ(row.ids.transfer, ids.transfer);
        EXPECT_EQ(row.ids.conference, ids.conference);
        const std::vector<RaiseBoxPlace> places = RaiseBoxPlaces(row.set, 0, client);
        // The loop indexes the expected places by the size of the actual ones, so a difference in
        // size has to stop the test here. The order counts as well: in set 4, 3300 comes first.
        ASSERT_EQ(row.places.size(), places.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(row.places[i].first, places[i].id);
            const RECT& want = row.places[i].second;
            // RECT has no comparison of its own. Tuples compare the four edges at once and show
            // all of them when one is wrong.
            EXPECT_EQ(std::make_tuple(want.left, want.top, want.right, want.bottom),
                      std::make_tuple(places[i].rect.left, places[i].rect.top, places[i].rect.right,
                                      places[i].rect.bottom))
                << places[i].id;
        }
    }
    // The message form's view button stands where refuse would.
    const std::vector<RaiseBoxPlace> message = RaiseBoxPlaces(0, 2, client);
    // With 2 instead of 0 as the second argument, set 0 still has two places, but the second id
    // changes from 3120 to 3315.
    ASSERT_EQ(2u, message.size());
    EXPECT_EQ(3315, message[1].id);
    EXPECT_EQ(228, message[1].rect.left);
}

TEST(CallUIRules, EachButtonAnswersWithItsKind)
{
    struct Row {
        int id;
        // Hiding and destroying are told apart from executing: 3220 executes yet does neither, so
        // the pop-up stays up while a transfer is being chosen.
        bool hides, fixedCommand, withSession;
        // The kind alone does not identify a button. 3120, 3315 and 3330 all answer 0, and differ
        // in whether the session goes along and whether the command is a fixed one.
        int kind;
        bool destroys;
    };
    const Row rows[] = {
        {3020, true, false, true, 1, true},   {3099, true, false, true, 1, true},
        {3120, true, false, true, 0, true},   {3220, false, false, true, 3, false},
        {3300, true, false, true, 2, true},   {3301, true, false, true, 2, true},
        {3315, true, false, false, 0, true},  {3329, true, true, false, 1, true},
        {3330, true, true, false, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const RaiseBoxAnswer answer = RaiseBoxAnswerFor(row.id);
        EXPECT_TRUE(answer.known);
        EXPECT_TRUE(answer.executes);
        EXPECT_EQ(row.hides, answer.hides);
        EXPECT_EQ(row.fixedCommand, answer.fixedCommand);
        EXPECT_EQ(row.withSession, answer.withSession);
        EXPECT_EQ(row.kind, answer.answerKind);
        EXPECT_EQ(row.destroys, answer.destroys);
    }
    EXPECT_TRUE(RaiseBoxAnswerFor(19999).endsDialog);
    EXPECT_FALSE(RaiseBoxAnswerFor(19999).executes);
    // The first ids after 3301 and 3315 are unknown, which pins the upper ends of those ids: 3301
    // still answers like 3300, 3302 does not.
    EXPECT_FALSE(RaiseBoxAnswerFor(3302).known);
    EXPECT_FALSE(RaiseBoxAnswerFor(3316).known);
}

TEST(CallUIRules, OnlyANumberAboveZeroAllowsTheTransferButton)
{
    for (const char* flag : {"", "abc", "0", "-3", " 0", "x1"})
        EXPECT_FALSE(TransferAllowed(flag)) << '"' << flag << '"';
    // Leading spaces are skipped and reading stops at the first character that is no digit, as
    // atoi does: " 7" gives 7 and "2abc" gives 2, while "x1" above gives 0.
    for (const char* flag : {"1", "12", " 7", "2abc"})
        EXPECT_TRUE(TransferAllowed(flag)) << '"' << flag << '"';
}

TEST(CallUIRules, AFollowerKeepsItsOffsetFromTheCornerOfItsSide)
{
    const RECT window{100, 100, 428, 575};  // 328 x 475
    struct Row {
        const char* name;
        RECT follower;
        int side;
        int dx, dy;
        POINT after;  // the call window moved to (200, 50)
    };
    // The corner depends on the side. On the right it is the top-right one, (428, 100), so 432 -
    // 428 = 4 and 120 - 100 = 20. Left and above use the top-left. Below and none use the
    // bottom-left, (100, 575), so the overlapping window gets 150 - 575 = -425.
    const Row rows[] = {
        {"right, 4 px off", {432, 120, 532, 220}, snap::kSnapRight, 4, 20, {532, 70}},
        {"left", {0, 300, 95, 400}, snap::kSnapLeft, -100, 200, {100, 250}},
        {"above", {150, 20, 250, 96}, snap::kSnapAbove, 50, -80, {250, -30}},
        {"below", {120, 580, 220, 680}, snap::kSnapBelow, 20, 5, {220, 530}},
        {"inside: none, from the bottom-left", {150, 150, 250, 250}, 0, 50, -425, {250, 100}},
        {"far away: none", {900, 900, 950, 950}, 0, 800, 325, {1000, 850}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Follower follower = MakeFollower(window, row.follower);
        EXPECT_EQ(row.side, follower.side);
        EXPECT_EQ(row.dx, follower.dx);
        EXPECT_EQ(row.dy, follower.dy);
        // The same corner is worked out again from the new origin and size: on the right 200 + 328
        // + 4 = 532 and 50 + 20 = 70, below 50 + 475 + 5 = 530.
        const POINT at = FollowerPlace(follower, 200, 50, 328, 475);
        EXPECT_EQ(row.after.x, at.x);
        EXPECT_EQ(row.after.y, at.y);
    }
}

TEST(CallUIRules, LinesKeepASingleCallOnLineOneAndTheCurrentLineAlone)
{
    // The session number is the one mark that tells calls apart here: 5 and 6 were there before, 9
    // is the call being stored.
    const auto call = [](int session) {
        CurCallInfo info;
        info.nSessionID = session;
        return info;
    };
    const auto sessions = [](const CurCallMap& lines) {
        std::vector<std::pair<int, int>> out;
        for (const auto& [line, info] : lines)
            out.push_back({line, info.nSessionID});
        return out;
    };
    using Lines = std::vector<std::pair<int, int>>;
    struct Row {
        const char* name;
        Lines before;
        bool update;  // else delete
        int line;
        int result;
        Lines after;
    };
    const Row rows[] = {
        {"line 1 of none is stored", {}, true, 1, 0, {{1, 9}}},
        {"line 2 of none stores nothing", {}, true, 2, 0, {}},
        {"line 1 of one is replaced", {{1, 5}}, true, 1, 0, {{1, 9}}},
        {"line 2 of one is added", {{1, 5}}, true, 2, 0, {{1, 5}, {2, 9}}},
        {"line 2 of two is replaced", {{1, 5}, {2, 6}}, true, 2, 0, {{1, 5}, {2, 9}}},
        {"line 1 of two is replaced", {{1, 5}, {2, 6}}, true, 1, 0, {{1, 9}, {2, 6}}},
        {"deleting the one call", {{1, 5}}, false, 1, 0, {}},
        {"deleting line 2 of one", {{1, 5}}, false, 2, -1, {{1, 5}}},
        {"deleting line 2 of two", {{1, 5}, {2, 6}}, false, 2, 0, {{1, 5}}},
        {"deleting line 1 of two moves line 2 up", {{1, 5}, {2, 6}}, false, 1, 0, {{1, 6}}},
        {"deleting of none", {}, false, 1, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CurCallMap lines;
        for (const auto& [line, session] : row.before)
            lines[line] = call(session);
        const char* failure = nullptr;
        const int result =
            row.update ? UpdateLine(lines, row.line, call(9), &failure) : DeleteLine(lines, row.line, &failure);
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(row.after, sessions(lines));
        if (result == -1) {
            EXPECT_STREQ("Delete One CallInfo Is Failed!", failure);
        }
    }
}
