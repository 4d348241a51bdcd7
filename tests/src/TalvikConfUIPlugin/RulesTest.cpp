// The conference window's pure rules, by tables: menu-item registrations,
// where tabs and pages stand, the history's order, menu and selection, the
// detail dialog's columns and causes, the shown conference id and the join
// request.
#include "confui_rules/ConfDocuments.h"
#include "confui_rules/HistoryRules.h"
#include "confui_rules/MemberStates.h"
#include "confui_rules/MenuRegistry.h"
#include "confui_rules/PageLayout.h"
#include "confui_rules/TapePath.h"
#include "confui_rules/WindowLayout.h"

#include "talvik/public/PluginIdentity.h"

#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include <string>
#include <vector>

using namespace confui;

TEST(ConfUIRules, MenuRegistrationsTakeTheIdsOfTheirRangeAndKeepTheFirstItemOfAPosition)
{
    ConfMenuRegistry registry(kCreateMenuBase, kCreateMenuLast);
    for (int position = 0; position < 14; ++position) {
        SCOPED_TRACE(position);
        // The 14 calls go twice through positions 0 to 6. Call 10, for example, asks for position
        // 3, which "item 3" already holds with id 28005; it still returns 0 and uses up id 28012,
        // but its item is not kept.
        EXPECT_EQ(0, registry.Register(position % 7, "item " + std::to_string(position), 0x9013, position));
    }
    // Fourteen ids after 28001; the fifteenth call and every later one fail.
    EXPECT_EQ(-1, registry.Register(20, "late", 0x9013, 20));
    // A failed call does not free anything: the range stays exhausted although only seven items
    // are held.
    EXPECT_EQ(-1, registry.Register(21, "later", 0x9013, 21));
    ASSERT_EQ(7u, registry.Items().size());
    for (const auto& [position, item] : registry.Items()) {
        SCOPED_TRACE(position);
        // The ids kept are those of the first round, 28002 to 28008, and text and command value
        // must come from that round too: position 3 has value 3, not 10.
        EXPECT_EQ(28002 + position, item.nCommandId);
        EXPECT_EQ("item " + std::to_string(position), item.strText);
        EXPECT_EQ(position, item.nCommandValue);
    }

    ConfMenuRegistry history(kHistoryMenuBase, kHistoryMenuLast);
    for (int position = 0; position < 13; ++position)
        ASSERT_EQ(0, history.Register(position, "x", 0x9013, 3));
    // Thirteen ids ending at 28030 put the first history item at 28018, clear of the create menu's
    // last id, 28015. The command value is 3 in each call, so a repeated value is no obstacle;
    // only a repeated position is.
    EXPECT_EQ(28030, history.Items().at(12).nCommandId);
    EXPECT_EQ(-1, history.Register(13, "x", 0x9013, 3));
}

TEST(ConfUIRules, TabsStandEightyApartAndPagesTakeTheirPlaces)
{
    const struct {
        int position;
        int command;
        int left;
    } tabs[] = {{0, 70022, 16}, {1, 70023, 96}, {2, 70024, 176}};
    // Left is 16 + 80 * position and the command is 70022 + position; TabPosition has to undo the
    // latter.
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.position);
        EXPECT_EQ(tab.command, TabAt(tab.position).command);
        EXPECT_EQ(tab.left, TabAt(tab.position).left);
        EXPECT_EQ(tab.position, TabPosition(tab.command));
    }
    // In a 400 by 500 window the create and join pages keep 9 free on both sides (400 - 18 = 382),
    // start at 70 and end 7 above the bottom (500 - 70 - 7 = 423). The history page takes the full
    // width and all the height below 62. The window's own id and an unknown id have no place.
    const struct {
        int componentId;
        std::optional<PagePlace> place;
    } pages[] = {
        {UIC_CREATE_CONF_ID, PagePlace{9, 70, 382, 423}},
        {UIC_CONF_LOG_ID, PagePlace{0, 62, 400, 438}},
        {UIC_JOIN_CONF_ID, PagePlace{9, 70, 382, 423}},
        {UIC_CONF_BASIC_ID, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.componentId);
        EXPECT_EQ(page.place, PageAt(page.componentId, 400, 500));
    }
}

TEST(ConfUIRules, TheHistoryTurnsOnItsColumnAndStartsAnotherDescending)
{
    // The page opens on begin time, ascending.
    HistorySort sort;
    // The second member of the sort is true for ascending. Header image 2 marks a descending
    // column, 1 an ascending one and 0 a column that is not sorted by.
    const struct {
        int clicked;
        HistorySort after;
        int images[3];
    } clicks[] = {
        {1, {1, false}, {0, 2, 0}}, {1, {1, true}, {0, 1, 0}}, {2, {2, false}, {0, 0, 2}},
        {-1, {2, false}, {0, 0, 2}}, {0, {0, false}, {2, 0, 0}}, {0, {0, true}, {1, 0, 0}},
    };
    // The sort is carried from one row to the next, so the order of the table matters. Clicking
    // column 1 turns it from ascending to descending and back, column 2 then starts descending,
    // and a click on -1 changes nothing.
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.clicked);
        sort = NextSort(sort, click.clicked);
        EXPECT_EQ(click.after, sort);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(click.images[column], HeaderImage(sort, column)) << column;
    }
}

TEST(ConfUIRules, TheHistoryMenuFollowsTheSelectionAndARunningConference)
{
    // The first flag needs exactly one selected row and the second at least one; the third is on
    // in all five rows. The fourth needs one selected row and no running conference, so it is off
    // for a single row while one runs.
    const struct {
        int selected;
        bool running;
        HistoryMenuState state;
    } rows[] = {
        {1, false, {true, true, true, true}},  {1, true, {true, true, true, false}},
        {2, false, {false, true, true, false}}, {2, true, {false, true, true, false}},
        {0, false, {false, false, true, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.selected) + (row.running ? " running" : ""));
        EXPECT_EQ(row.state, HistoryMenu(row.selected, row.running));
    }
}

TEST(ConfUIRules, AfterADeleteTheRowAtTheLastIndexOrTheLastRowIsSelected)
{
    // The result is the smaller of the deleted index and the last remaining index. With index 4
    // deleted and 2 rows left it is row 1; with no rows left it is -1, meaning no selection.
    const struct {
        int lastDeleted;
        int rows;
        int selected;
    } cases[] = {{1, 3, 1}, {2, 2, 1}, {0, 1, 0}, {0, 0, -1}, {4, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.selected, SelectionAfterDelete(c.lastDeleted, c.rows)) << c.lastDeleted << " of " << c.rows;
}

TEST(ConfUIRules, DetailColumnsTakeTwelfthsOfTheList)
{
    EXPECT_EQ((std::array<int, 4>{50, 100, 75, 75}), DetailColumnWidths(300));
    // The width is divided by 12 first and then multiplied by 2, 4, 3 and 3: 329 gives 27, hence
    // 54, 108, 81 and 81, with 5 left over. Multiplying first would give 109 for the second
    // column. Below 12 the columns vanish.
    EXPECT_EQ((std::array<int, 4>{54, 108, 81, 81}), DetailColumnWidths(329));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), DetailColumnWidths(11));
}

TEST(ConfUIRules, DepartureCausesHaveTheirTextsAndOutOfBoundsOnesNone)
{
    // Leading digits are read and the rest ignored, so "2x" is 2, while "abc" and the empty text
    // count as 0. Length is judged before value: ten characters overflow even when they spell 2,
    // whereas the nine of 999999999 are read and merely have no text, like 7. A null key can
    // therefore come with or without a problem.
    const struct {
        const char* cause;
        const wchar_t* key;
        CauseProblem problem;
    } rows[] = {
        {"0", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_MEMLEAVE", CauseProblem::None},
        {"1", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_KICKOUT", CauseProblem::None},
        {"2", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_CONFOVER", CauseProblem::None},
        {"3", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_ERROR", CauseProblem::None},
        {"7", nullptr, CauseProblem::None},
        {"abc", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_MEMLEAVE", CauseProblem::None},
        {"", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_MEMLEAVE", CauseProblem::None},
        {"2x", L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_CONFOVER", CauseProblem::None},
        {"-1", nullptr, CauseProblem::Negative},
        {"0000000002", nullptr, CauseProblem::Overflowed},
        {"999999999", nullptr, CauseProblem::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cause);
        const DepartCause found = DepartCauseKey(row.cause);
        EXPECT_EQ(row.problem, found.problem);
        // Null keys are turned into empty strings on both sides, because a wstring must not be
        // built from a null pointer and comparing the bare pointers would compare addresses, not
        // texts.
        EXPECT_EQ(row.key == nullptr ? std::wstring() : std::wstring(row.key),
                  found.key == nullptr ? std::wstring() : std::wstring(found.key));
    }
}

TEST(ConfUIRules, TheShownConferenceIdIsReadFromOneToNineCharacters)
{
    // Only the length decides whether there is an id: empty and ten-character texts give none.
    // Within one to nine characters the leading digits count, so "12ab" is 12 and "ab" is 0, which
    // is a value and not the same as no id.
    const struct {
        const wchar_t* text;
        std::optional<int> id;
    } rows[] = {
        {L"123", 123}, {L"1", 1}, {L"123456789", 123456789}, {L"", std::nullopt}, {L"1234567890", std::nullopt},
        {L"12ab", 12}, {L"ab", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text, row.text + std::wcslen(row.text)));
        EXPECT_EQ(row.id, ShownConfId(row.text));
    }
}

TEST(ConfUIRules, TheJoinRequestCarriesTheTextsAsTyped)
{
    const struct {
        const char* id;
        const char* password;
    } rows[] = {{"12345", "secret"}, {"", ""}, {"<1&2>", "a\"b'c&"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        CMarkupSTL doc;
        ASSERT_TRUE(WriteJoinRequest(doc, row.id, row.password));
        // The request goes out without an XML declaration, unlike the option document further
        // below.
        EXPECT_EQ(std::string::npos, doc.GetDoc().find("<?xml"));
        // Reading back through a second document takes the texts through escaping and unescaping,
        // so "<1&2>" and the quotes must return exactly as typed.
        CMarkupSTL read;
        ASSERT_TRUE(read.SetDoc(doc.GetDoc()));
        ASSERT_TRUE(read.FindElem("confinfo"));
        ASSERT_TRUE(read.FindChildElem("confid"));
        EXPECT_EQ(row.id, read.GetChildData());
        // The search for a child goes on from the current one, so this also fixes the order:
        // confid before confpsw.
        ASSERT_TRUE(read.FindChildElem("confpsw"));
        EXPECT_EQ(row.password, read.GetChildData());
    }
}

TEST(ConfUIRules, EngineStatesBecomeThePagesByName)
{
    // Engine numbers and page states are different scales: engine 16 becomes ADD_ERROR, while 16
    // taken as a page state has no written text in the table below. Numbers the engine mapping
    // does not know, such as 17 and -1, pass through unchanged.
    const std::pair<int, int> rows[] = {{0, READY},         {5, ADD_MEETING},   {6, ADD_HOLDCONF}, {7, ADD_LEAVED},
                                        {13, ADD_NO_ANSWER}, {16, ADD_ERROR},    {17, 17},          {-1, -1}};
    for (const auto& [engine, page] : rows)
        EXPECT_EQ(page, PageStateOfEngine(engine)) << engine;
}

TEST(ConfUIRules, EachStateHasItsTextsAndItsMenu)
{
    // The first flag is recall and the last is delete; the three between them apply to a member in
    // the conference. All flags off is still a menu state, unlike the nullopt of an unknown state.
    const MemberMenuState none{};
    const MemberMenuState recallDelete{true, false, false, false, true};
    const MemberMenuState inConference{false, true, true, true, false};
    // The written key names the state itself, while the live key folds several into one:
    // ADD_HOLDCONF and ADD_SETRIGHT show as ADD_MEETING, ADD_REMOVING as ADD_LEAVED. For the
    // unknown 16 and -1 there is no written key and no menu, but the live key falls back to
    // ADD_JOIN_FAIL.
    const struct {
        int state;
        const char* written;
        const char* live;
        std::optional<MemberMenuState> menu;
    } rows[] = {
        {READY, "READY", "READY", MemberMenuState{false, false, false, false, true}},
        {ADD_MEMBER, "ADD_MEMBER", "ADD_INVITING", none},
        {ADD_NEWCALL, "ADD_NEWCALL", "ADD_INVITING", none},
        {ADD_NEEDPASSWORD, "ADD_NEEDPASSWORD", "ADD_JOIN_FAIL", recallDelete},
        {ADD_INVITING, "ADD_INVITING", "ADD_INVITING", none},
        {ADD_MEETING, "ADD_MEETING", "ADD_MEETING", inConference},
        {ADD_LEAVED, "ADD_LEAVED", "ADD_LEAVED", recallDelete},
        {ADD_HOLDCONF, "ADD_HOLDCONF", "ADD_MEETING", inConference},
        {ADD_SETRIGHT, "ADD_SETRIGHT", "ADD_MEETING", inConference},
        {ADD_REMOVING, "ADD_REMOVING", "ADD_LEAVED", recallDelete},
        {ADD_REMOVED, "ADD_REMOVED", "ADD_LEAVED", recallDelete},
        {ADD_BUSY, "ADD_BUSY", "ADD_BUSY", none},
        {ADD_NO_ANSWER, "ADD_NO_ANSWER", "ADD_JOIN_FAIL", recallDelete},
        {ADD_JOIN_FAIL, "ADD_JOIN_FAIL", "ADD_JOIN_FAIL", recallDelete},
        {ADD_REJECT, "ADD_REJECT", "ADD_JOIN_FAIL", recallDelete},
        {ADD_ERROR, "ADD_ERROR", "ADD_JOIN_FAIL", recallDelete},
        {16, nullptr, "ADD_JOIN_FAIL", std::nullopt},
        {-1, nullptr, "ADD_JOIN_FAIL", std::nullopt},
    };
    const auto key = [](const char* name) {
        return name == nullptr ? std::wstring() : L"IDS_CONF_CREATE_LISTCONTROL_" + std::wstring(name, name + std::strlen(name));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        const wchar_t* written = WrittenStateKey(row.state);
        EXPECT_EQ(key(row.written), written == nullptr ? std::wstring() : std::wstring(written));
        // Unlike the written key, the live key is used without a null check, so LiveStateKey has
        // to return a text even for unknown states.
        EXPECT_EQ(key(row.live), std::wstring(LiveStateKey(row.state)));
        EXPECT_EQ(row.menu, MenuOfState(row.state));
    }
}

TEST(ConfUIRules, TheMemberMenuFollowsTheSelectionTheChairmanRowAndTheType)
{
    const MemberMenuState deleteOnly{false, false, false, false, true};
    // The context holds the state, the number of selected rows, whether the chairman's row is
    // among them, whether the conference runs and whether it is video.
    const struct {
        const char* name;
        MemberMenuContext context;
        std::optional<MemberMenuState> menu;
    } rows[] = {
        {"a member in the conference", {ADD_MEETING, 1, false, true, false}, MemberMenuState{false, true, true, true, false}},
        {"video: no speak rights", {ADD_MEETING, 1, false, true, true}, MemberMenuState{false, false, false, true, false}},
        {"the chairman in the conference", {ADD_MEETING, 1, true, true, false}, MemberMenuState{}},
        {"the chairman who left", {ADD_LEAVED, 1, true, true, false}, MemberMenuState{true, false, false, false, false}},
        {"the chairman inviting", {ADD_INVITING, 1, true, true, false}, MemberMenuState{}},
        {"row 0 before Start", {READY, 1, true, false, false}, deleteOnly},
        {"two rows before Start", {ADD_MEETING, 2, false, false, false}, deleteOnly},
        {"two rows while running", {ADD_LEAVED, 2, false, true, false}, MemberMenuState{}},
        {"a state of none", {16, 1, false, true, false}, std::nullopt},
        {"a state of none, two rows", {-3, 2, false, false, false}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.menu, MemberContextMenu(row.context));
    }
}

TEST(ConfUIRules, RecordingPathsLoseWhatTheyCannotHoldAndGetTheirFolder)
{
    // Stray colons go, doubled backslashes become one, and .wav is added unless the name already
    // ends in it in either case, so talk.mp3 becomes talk.mp3.wav. A bare name or a file in the
    // drive's root asks for no folder. If the folder cannot be had, only the file name remains,
    // which is empty for a path that ends in a backslash.
    const struct {
        const wchar_t* typed;
        bool folderThere;
        const wchar_t* path;
        std::vector<std::wstring> folders;
    } rows[] = {
        {L"", true, L"", {}},
        {L"talk:1", true, L"talk1.wav", {}},
        {L"talk.mp3", true, L"talk.mp3.wav", {}},
        {L"talk.WAV", true, L"talk.WAV", {}},
        {L"C:\\talk", true, L"C:\\talk.wav", {}},
        {L"C:\\rec\\talk.mp3", true, L"C:\\rec\\talk.mp3.wav", {L"C:\\rec\\"}},
        {L"C:\\rec\\ta:lk.wav", false, L"talk.wav", {L"C:\\rec\\"}},
        {L"C:\\rec\\", true, L"C:\\rec\\", {L"C:\\rec\\"}},
        {L"C:\\rec\\", false, L"", {L"C:\\rec\\"}},
        {L"C:\\\\rec\\\\x.WAV", true, L"C:\\rec\\x.WAV", {L"C:\\rec\\"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed, row.typed + std::wcslen(row.typed)));
        std::vector<std::wstring> made;
        // The callback stands in for making the folder: it notes what was asked for, trailing
        // backslash included, and its answer decides whether the folder part of the path survives.
        EXPECT_EQ(row.path, RewriteTapePath(row.typed, [&](const std::wstring& folder) {
                      made.push_back(folder);
                      return row.folderThere;
                  }));
        EXPECT_EQ(row.folders, made);
    }
    for (const wchar_t* bad : {L"a<b", L"a>b", L"a?b", L"a*b", L"a\"b", L"a|b"})
        EXPECT_TRUE(TapePathHasBadCharacter(bad));
    // A colon, backslashes and a space are not bad characters here; the rewriting above deals with
    // the stray colons.
    EXPECT_FALSE(TapePathHasBadCharacter(L"C:\\rec\\a b.wav"));
}

TEST(ConfUIRules, TheCreatePageStandsItsRowsByTheTypeAndTheIdRow)
{
    // Rows are 28 apart. Video adds one above the number row (36 to 64) and the id row adds one
    // below it, so with both the list starts at 64 + 28 + 28 = 120.
    const struct {
        bool video;
        bool idRow;
        int numberY;
        int listY;
    } rows[] = {{false, false, 36, 64}, {false, true, 36, 92}, {true, false, 64, 92}, {true, true, 64, 120}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.video) + std::to_string(row.idRow));
        // 382 by 423 is the size the create page gets in a 400 by 500 window.
        const std::vector<ControlPlace> places = CreatePageLayout(382, 423, row.video, row.idRow);
        // An id without a place yields an empty ControlPlace, so the zeros expected for 27003 and
        // 26997 below stand for rows that are not there.
        const auto at = [&](int id) {
            for (const ControlPlace& place : places) {
                if (place.id == id)
                    return place;
            }
            return ControlPlace{};
        };
        EXPECT_EQ((ControlPlace{26969, 66, row.numberY, 250, 20}), at(26969));
        EXPECT_EQ((ControlPlace{26970, 320, row.numberY, 54, 20}), at(26970));
        // The list's bottom stays at 387 whatever its top, so each extra row shortens it: 323 high
        // from 64, 267 from 120. That leaves 8 above the buttons at 395.
        EXPECT_EQ((ControlPlace{26971, 66, row.listY, 308, 387 - row.listY}), at(26971));
        EXPECT_EQ((ControlPlace{26965, 320, 395, 54, 20}), at(26965));
        EXPECT_EQ(at(26965).y, at(26964).y);
        EXPECT_EQ(row.video ? 36 : 0, at(27003).y);
        EXPECT_EQ(row.idRow ? row.numberY + 28 : 0, at(26997).y);
    }
}

TEST(ConfUIRules, TheOptionsErrorLinePushesTheRowsBelowIt)
{
    // Here -1 means that the layout has no place for the id, which is how the shorter row sets are
    // told from the full one.
    const auto y = [](const std::vector<ControlPlace>& places, int id) {
        for (const ControlPlace& place : places) {
            if (place.id == id)
                return place.y;
        }
        return -1;
    };
    const std::vector<ControlPlace> normal = OptionNormalPlaces(OptionRows::All);
    EXPECT_EQ(33, y(normal, 26951));
    EXPECT_EQ(73, y(normal, 26989));
    EXPECT_EQ(113, y(normal, 26954));
    EXPECT_EQ(178, y(normal, 26958));
    EXPECT_EQ(-1, y(OptionNormalPlaces(OptionRows::FromChairman), 26951));
    EXPECT_EQ(73, y(OptionNormalPlaces(OptionRows::FromChairman), 26952));
    EXPECT_EQ(-1, y(OptionNormalPlaces(OptionRows::FromRecording), 26952));
    // The error line is 20 high and the row below it moves down to make room. For type 0 the line
    // at 63 puts the chairman row at 83 instead of 73; for types 1 and 2 it stands at 103, so the
    // chairman row stays and the tape row goes to 123. Type 3 places neither of these two rows.
    const struct {
        int type;
        ControlPlace line;
        int chairmanY;
        int tapeY;
        int musicY;
    } rows[] = {
        {0, {26999, 25, 63, 240, 20}, 83, 123, 188},
        {1, {26999, 25, 103, 240, 20}, 73, 123, 188},
        {2, {26999, 25, 103, 200, 20}, 73, 123, 188},
        {3, {26999, 25, 165, 208, 20}, -1, -1, 188},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const std::vector<ControlPlace> places = OptionErrorPlaces(row.type);
        // The line's index in the result depends on the type: first for type 3, third for the
        // others. Reordering the places would break this check even with the right coordinates.
        EXPECT_EQ(row.line, places[row.type == 3 ? 0 : 2]);
        EXPECT_EQ(row.chairmanY, y(places, 26952));
        EXPECT_EQ(row.tapeY, y(places, 26954));
        EXPECT_EQ(row.musicY, y(places, 26957));
    }
}

TEST(ConfUIRules, ConfOptionGoesAndComesBackWholeAndIsReadAsFarAsItGoes)
{
    const ConfOptionValues values{"1234", "8001", true, "C:\\rec\\a.wav", ""};
    CMarkupSTL doc;
    ASSERT_TRUE(WriteConfOption(doc, values));
    EXPECT_EQ(0u, doc.GetDoc().find("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<ConfOption>"));
    ConfOptionValues read;
    // Four elements are counted for five values, since the chairman's flag travels as the selected
    // attribute of its element.
    EXPECT_EQ(4, ReadConfOption(doc, false, read));
    EXPECT_EQ(values, read);
    ConfOptionValues running;
    // The same document is read a second time, so the reader must not depend on where the first
    // pass stopped. With the flag on only one element is counted, and the number, the chairman and
    // the recording path stay out of the result.
    EXPECT_EQ(1, ReadConfOption(doc, true, running));
    EXPECT_EQ(ConfOptionValues{}, running);

    // Elements are looked for in their fixed order, and reading ends at the first one not found.
    // With ChairMan before Pwd, Pwd is found but nothing follows it, so the count is 1. A foreign
    // root gives -1, apart from a count of 0.
    const struct {
        const char* text;
        int taken;
    } partial[] = {
        {"<ConfOption><Pwd>1</Pwd><ChairMan selected=\"\">2</ChairMan></ConfOption>", 2},
        {"<ConfOption><ChairMan>2</ChairMan><Pwd>1</Pwd></ConfOption>", 1},
        {"<Other/>", -1},
    };
    for (const auto& row : partial) {
        SCOPED_TRACE(row.text);
        CMarkupSTL part;
        ASSERT_TRUE(part.SetDoc(row.text));
        ConfOptionValues taken;
        EXPECT_EQ(row.taken, ReadConfOption(part, false, taken));
    }
}
