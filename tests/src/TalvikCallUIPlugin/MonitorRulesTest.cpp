// The call monitor's pure rules: where its controls stand, what each view
// shows, its lines and the number field's cells, the dialled history and
// one key applied to the number.
#include "callui_rules/AddressBook.h"
#include "callui_rules/MonitorControls.h"
#include "callui_rules/MonitorLayout.h"
#include "callui_rules/MonitorText.h"
#include "callui_rules/MonitorViews.h"
#include "callui_rules/NumberEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace callui;

namespace {

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// Indexes the layout by control id. Two places with one id would collapse into the last, and the
// count of 23 in the test would then fail.
std::map<int, Rect> Places(int width, int height, int sizeWidth, const std::set<int>& modules)
{
    std::map<int, Rect> places;
    for (const MonitorPlace& place : MonitorLayout(width, height, sizeWidth, modules))
        places[place.id] = {place.x, place.y, place.width, place.height};
    return places;
}

}  // namespace

TEST(MonitorRules, FixedRowsFollowTheSizeAndTheOptionalOnesTheirKeys)
{
    // The monitor in the call window: 274 x 160.
    const std::map<int, Rect> standard = Places(274, 160, 274, {kModulePersonal, kModuleContacts});
    // The sliders and the history keys share the row at y 132 and overlap, 18 to 161 against 83 to
    // 171. That works because no view in the table of the next test shows both.
    const std::map<int, Rect> fixed = {
        {kMonitorLine1, {7, 7, 64, 20}},        {kMonitorLine2, {7, 7, 64, 20}},
        {kMonitorPrompt, {97, 75, 110, 40}},    {kMonitorTalkTime, {211, 11, 50, 20}},
        {kMonitorName, {97, 53, 177, 30}},      {kMonitorNumber, {27, 88, 237, 22}},
        {kMonitorDelete, {252, 10, 12, 12}},    {kMonitorSpeaker, {18, 132, 70, 18}},
        {kMonitorMike, {91, 132, 70, 18}},      {kMonitorSeparator, {12, 127, 250, 2}},
        {kMonitorHistoryPos, {83, 132, 40, 18}}, {kMonitorPrevious, {129, 132, 18, 18}},
        {kMonitorNext, {153, 132, 18, 18}},     {kMonitorMeasure, {28, 64, 226, 76}},
        {kMonitorField, {28, 64, 226, 76}},     {kMonitorCallState, {27, 110, 237, 16}},
        {kMonitorHeld, {12, 9, 195, 16}},
    };
    for (const auto& [id, rect] : fixed) {
        SCOPED_TRACE(id);
        EXPECT_EQ(rect, standard.at(id));
    }
    // The 17 fixed controls and the 6 optional ones. A key whose module is off keeps its entry
    // with a place of all zeros, so the count does not change with the modules.
    EXPECT_EQ(23u, standard.size());
    // The layout's order puts each later control above the earlier ones.
    const std::vector<MonitorPlace> order = MonitorLayout(274, 160, 274, {});
    ASSERT_EQ(23u, order.size());
    EXPECT_EQ(kMonitorLine1, order.front().id);
    EXPECT_EQ(kMonitorField, order[14].id);
    EXPECT_EQ(kMonitorHold, order.back().id);

    struct Row {
        const char* name;
        std::set<int> modules;
        std::map<int, Rect> optional;
    };
    // The keys at the right push the hold button left by 20 each: it stands at 200 without them,
    // at 180 beside the short message key and at 160 when the video key joins it. The short
    // message key gives way too, from 246 alone to 226 beside the video key.
    const Row rows[] = {
        {"the standard keys", {kModulePersonal, kModuleContacts},
         {{kMonitorPersonal, {20, 135, 70, 15}},
          {kMonitorContacts, {194, 135, 70, 15}},
          {kMonitorRecent, {0, 0, 0, 0}},
          {kMonitorVideo, {0, 0, 0, 0}},
          {kMonitorSms, {0, 0, 0, 0}},
          {kMonitorHold, {200, 130, 64, 20}}}},
        {"every key", {kModulePersonal, kModuleContacts, kModuleRecent, kModuleSms, kModuleVideo},
         {{kMonitorPersonal, {20, 135, 70, 15}},
          {kMonitorContacts, {194, 135, 70, 15}},
          {kMonitorRecent, {170, 135, 70, 15}},
          {kMonitorVideo, {246, 130, 18, 18}},
          {kMonitorSms, {226, 130, 18, 18}},
          {kMonitorHold, {160, 130, 64, 20}}}},
        {"none", {},
         {{kMonitorPersonal, {0, 0, 0, 0}},
          {kMonitorContacts, {0, 0, 0, 0}},
          {kMonitorRecent, {0, 0, 0, 0}},
          {kMonitorHold, {200, 130, 64, 20}}}},
        {"the recent contacts alone", {kModuleRecent}, {{kMonitorRecent, {10, 135, 70, 15}}}},
        {"the short message alone", {kModuleSms},
         {{kMonitorSms, {246, 130, 18, 18}}, {kMonitorHold, {180, 130, 64, 20}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::map<int, Rect> places = Places(274, 160, 274, row.modules);
        for (const auto& [id, rect] : row.optional) {
            SCOPED_TRACE(id);
            EXPECT_EQ(rect, places.at(id));
        }
    }
    // A view that resumes a held call puts the button between the links.
    const MonitorPlace middle = HoldButtonPlace(274, 160, 0, true);
    // The outer parentheses keep the preprocessor from taking the commas in the braces as
    // separators of macro arguments.
    EXPECT_EQ((Rect{105, 130, 64, 20}), (Rect{middle.x, middle.y, middle.width, middle.height}));
}

// Each row names what a view shows and what it leaves as it was; a control in neither list must
// come back Hidden, so one that wrongly stays visible fails too.
TEST(MonitorRules, EachViewShowsItsControlsAndLeavesTheRestAsTheTableSays)
{
    // The personal link leaves the talking views to the sliders; the hold
    // button and the call's state line show in them.
    const std::vector<int> talking = {kMonitorTalkTime, kMonitorSeparator, kMonitorName, kMonitorNumber, kMonitorSms,
                                      kMonitorSpeaker,  kMonitorMike,      kMonitorHold, kMonitorCallState};
    const std::vector<int> start = {kMonitorPrompt, kMonitorContacts, kMonitorSeparator, kMonitorPersonal};
    const std::vector<int> input = {kMonitorDelete, kMonitorField, kMonitorPersonal};
    const std::vector<int> setUp = {kMonitorName, kMonitorNumber, kMonitorPersonal, kMonitorCallState};
    const std::vector<int> history = {kMonitorName, kMonitorNumber, kMonitorPrevious, kMonitorNext, kMonitorPersonal};
    const auto with = [](std::vector<int> ids, std::initializer_list<int> more) {
        ids.insert(ids.end(), more);
        return ids;
    };
    struct Row {
        int state;
        int line;
        std::vector<int> shown;
        std::vector<int> unchanged;
    };
    // Two calls: the call waiting on hold is named; with the second line
    // idle the hold button resumes it.
    const std::vector<Row> rows = {
        {0, 0, start, {}},
        {1, 0, input, {}},
        {2, 0, setUp, {}},
        {3, 0, setUp, {}},
        {4, 0, talking, {kMonitorVideo}},
        {5, 0, with(start, {kMonitorLine2, kMonitorHeld, kMonitorHold}), {}},
        {6, 0, with(input, {kMonitorLine2, kMonitorHeld}), {}},
        {7, 0, with(setUp, {kMonitorLine2, kMonitorHeld}), {}},
        {8, 0, with(setUp, {kMonitorLine2, kMonitorHeld}), {}},
        {9, 1, with(talking, {kMonitorLine1, kMonitorHeld}), {kMonitorVideo}},
        {9, 2, with(talking, {kMonitorLine2, kMonitorHeld}), {kMonitorVideo}},
        {9, 0, with(talking, {kMonitorHeld}), {kMonitorVideo, kMonitorLine1, kMonitorLine2}},
        {10, 0, with(history, {kMonitorHistoryPos}), {}},
        {11, 0, with(history, {kMonitorLine2, kMonitorHeld}), {}},
    };
    const auto holds = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(row.state) + ", line " + std::to_string(row.line));
        const std::vector<ViewControl> controls = MonitorViewControls(row.state, row.line);
        // The loop below walks what the rules return, so it cannot notice an absent control; this
        // count does.
        ASSERT_EQ(24u, controls.size());
        for (const ViewControl& control : controls) {
            SCOPED_TRACE(control.id);
            // The recent-contacts link is never touched.
            EXPECT_NE(kMonitorRecent, control.id);
            const Visibility expected = holds(row.unchanged, control.id) ? Visibility::Unchanged
                                        : holds(row.shown, control.id)   ? Visibility::Shown
                                                                         : Visibility::Hidden;
            EXPECT_EQ(expected, control.visibility);
        }
    }
    // The valid states run from 0 to 11; -1 and 12 are the nearest values outside, and they give
    // no controls at all.
    for (int state : {-1, 12, 100})
        EXPECT_TRUE(MonitorViewControls(state, 1).empty()) << state;
}

TEST(MonitorRules, ViewsStartAndStopTheirTimersAndPictures)
{
    struct Row {
        int state;
        const char* animation;  // nullptr: none loaded
        bool stopAnimation, stopTalkTime, startTalkTime, fillLines, history;
        const wchar_t* stateKey;  // the call's state line
        const wchar_t* holdKey;   // the hold button's caption
    };
    const wchar_t* const calling = L"IDS_DIAL_STATIC_MONITOR_CALLING";
    const wchar_t* const ringing = L"IDS_DIAL_STATIC_MONITOR_RINGING";
    const wchar_t* const hold = L"IDS_DIAL_BTN_MONITOR_HOLD";
    const wchar_t* const swap = L"IDS_DIAL_BTN_MONITOR_SWAP";
    const wchar_t* const resume = L"IDS_DIAL_BTN_MONITOR_RESUME";
    // States 5 to 9 ask for the same pictures, timers and state lines as 0 to 4. What differs
    // among these columns is the hold button's caption: resume in 5, and swap in 9 where 4 has
    // hold. The talking views, 4 and 9, set both the stop and the start flag of the talk time.
    const Row rows[] = {
        {0, nullptr, true, true, false, false, false, nullptr, nullptr},
        {1, nullptr, false, false, false, false, false, nullptr, nullptr},
        {2, "images\\dial\\dial.gif", true, false, false, true, false, calling, nullptr},
        {3, "images\\dial\\shake.gif", true, false, false, false, false, ringing, nullptr},
        {4, "images\\dial\\talking.gif", true, true, true, true, false, nullptr, hold},
        {5, nullptr, true, true, false, false, false, nullptr, resume},
        {6, nullptr, false, false, false, false, false, nullptr, nullptr},
        {7, "images\\dial\\dial.gif", true, false, false, true, false, calling, nullptr},
        {8, "images\\dial\\shake.gif", true, false, false, false, false, ringing, nullptr},
        {9, "images\\dial\\talking.gif", true, true, true, true, false, nullptr, swap},
        {10, nullptr, false, false, false, false, true, nullptr, nullptr},
        {11, nullptr, false, false, false, false, true, nullptr, nullptr},
    };
    // Turns a null key into an empty string: a std::wstring must not be built from null, and
    // comparing the raw pointers would test addresses instead of text.
    const auto text = [](const wchar_t* key) { return std::wstring(key != nullptr ? key : L""); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        const ViewSteps steps = MonitorViewSteps(row.state);
        EXPECT_EQ(std::string(row.animation != nullptr ? row.animation : ""),
                  std::string(steps.animation != nullptr ? steps.animation : ""));
        EXPECT_EQ(row.stopAnimation, steps.stopAnimation);
        EXPECT_EQ(row.stopTalkTime, steps.stopTalkTime);
        EXPECT_EQ(row.startTalkTime, steps.startTalkTime);
        EXPECT_EQ(row.fillLines, steps.fillLines);
        EXPECT_EQ(row.history, steps.history);
        EXPECT_EQ(row.state == 0 || row.state == 5, steps.startView);
        EXPECT_EQ(text(row.stateKey), text(steps.stateKey));
        EXPECT_EQ(text(row.holdKey), text(steps.holdKey));
        EXPECT_EQ(row.state == 5, steps.holdResumes);
        // True for 5 to 9 and for 11, the same states whose views show kMonitorHeld in the test
        // above.
        EXPECT_EQ(row.state >= 5 && row.state != 10, steps.heldLine);
    }
}

// The maximum counts characters of the text, and the three dots come on top: 11 letters with a
// maximum of 10 give 10 letters and 3 dots, 13 in all. The last row has 11 Chinese characters,
// which count as one each whatever their size in bytes.
TEST(MonitorRules, NamesAndNumbersAreCutToTheirRoom)
{
    struct Row {
        std::wstring text;
        size_t maximum;
        std::wstring shown;
    };
    const Row rows[] = {
        {L"Annabellex", 10, L"Annabellex"},
        {L"Annabellexy", 10, L"Annabellex..."},
        {L"", 10, L""},
        {L"13800000000001", 14, L"13800000000001"},
        {L"1380000000000123", 14, L"13800000000001..."},
        {L"\u5F20\u4E09\u674E\u56DB\u738B\u4E94\u8D75\u516D\u5B59\u4E03\u5468", 10,
         L"\u5F20\u4E09\u674E\u56DB\u738B\u4E94\u8D75\u516D\u5B59\u4E03..."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.shown, InterceptString(row.text, row.maximum));
    // Centred up to 16 characters: 14, 16 and 17.
    EXPECT_TRUE(NumberLineCentred(std::wstring(14, L'1')));
    EXPECT_TRUE(NumberLineCentred(std::wstring(16, L'1')));
    // A number cut at 14 characters is 17 long with its dots, so it is not centred.
    EXPECT_FALSE(NumberLineCentred(std::wstring(17, L'1')));
}

TEST(MonitorRules, TheNumberFieldShowsTwentySixCellsOnTwoLines)
{
    const std::wstring digits30 = L"123456789012345678901234567890";
    const std::wstring gbk = L"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341\u4E00\u4E8C\u4E09"
                             L"\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D"
                             L"\u4E03\u516B";
    struct Row {
        const char* name;
        std::wstring number;
        int width;
        std::optional<std::wstring> shown;
    };
    const Row rows[] = {
        {"no number", L"", 60, std::nullopt},
        {"a width below a pixel a character", L"12345", 4, std::nullopt},
        {"five digits", L"12345", 30, std::wstring(13, L' ') + L"\r\n" + std::wstring(8, L' ') + L"12345"},
        {"thirteen", L"1234567890123", 78, std::wstring(13, L' ') + L"\r\n1234567890123"},
        {"fourteen", L"12345678901234", 84, std::wstring(12, L' ') + L"1\r\n2345678901234"},
        {"twenty-six", digits30.substr(0, 26), 156, L"1234567890123\r\n4567890123456"},
        {"thirty", digits30, 180, L"1234567890123\r\n4567890123456"},
        {"a double-byte number cut by characters", gbk, 300, gbk.substr(0, 13) + L"\r\n" + gbk.substr(13, 13)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.shown, NumberFieldText(row.number, row.width));
    }
}

TEST(MonitorRules, DigitsOfACallFollowTheNumberLineAndKeepItsLastSixteen)
{
    InCallLine line = AppendInCallDigits(L"1001", L"1");
    EXPECT_EQ(L"10011", line.text);
    EXPECT_TRUE(line.centred);
    line = AppendInCallDigits(L"13800000000001", L"23");
    EXPECT_EQ(L"1380000000000123", line.text);
    EXPECT_TRUE(line.centred);
    // Now 17 characters: the first one goes and the last 16 stay. The line is no longer centred
    // although 16 characters are shown, so the length before the cut decides.
    line = AppendInCallDigits(L"1380000000000123", L"4");
    EXPECT_EQ(L"3800000000001234", line.text);
    EXPECT_FALSE(line.centred);
}

TEST(MonitorRules, TheHistoryTakesTheFirstTwentyDistinctNumbersAndWraps)
{
    // 30 records holding 25 numbers: every sixth repeats the one before.
    std::vector<std::string> numbers;
    // Each block of five numbers gives six records, as the fifth is added twice. Five blocks give
    // the 30 records, so the loop ends at exactly that size after i = 24.
    for (int i = 0; numbers.size() < 30; ++i) {
        numbers.push_back(std::to_string(1000 + i));
        if (i % 5 == 4)
            numbers.push_back(std::to_string(1000 + i));
    }
    ASSERT_EQ(30u, numbers.size());
    // The result holds indexes into the records, not the numbers. Repeats take up none of the
    // twenty: 1019 is the twentieth distinct number although it first stands at index 22, behind
    // the repeats of 1004, 1009 and 1014.
    const std::vector<size_t> picked = FirstDistinctNumbers(numbers);
    ASSERT_EQ(20u, picked.size());
    std::set<std::string> seen;
    size_t last = 0;
    for (size_t i = 0; i < picked.size(); ++i) {
        EXPECT_TRUE(seen.insert(numbers[picked[i]]).second);
        // The first index is 0 and last starts at 0, so the comparison begins with the second.
        if (i > 0) {
            EXPECT_GT(picked[i], last);
        }
        last = picked[i];
    }
    EXPECT_EQ("1000", numbers[picked.front()]);
    EXPECT_EQ("1019", numbers[picked.back()]);
    EXPECT_TRUE(FirstDistinctNumbers({}).empty());

    struct Step {
        int index, count, next, previous;
    };
    // Places count from 1, and 0 lies before the first. Next goes from 5 of 5 back to 1 and
    // previous from 1 to 5, while previous from 0 gives -1. With one number both stay at 1, and
    // with none at 0.
    const Step steps[] = {{0, 5, 1, -1}, {1, 5, 2, 5}, {5, 5, 1, 4}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.index) + "/" + std::to_string(step.count));
        EXPECT_EQ(step.next, NextHistoryIndex(step.index, step.count));
        EXPECT_EQ(step.previous, PreviousHistoryIndex(step.index, step.count));
    }
}

TEST(MonitorRules, AKeyChangesTheNumberAtTheCaretOrItsSelection)
{
    using Outcome = NumberEdit::Outcome;
    const std::wstring thirty(30, L'7');
    const std::wstring forty(40, L'7');
    // text holds characters to insert, or one of the words bks and del for those keys. With cut
    // set the selection is removed and text, the cut characters, is not inserted. limited refuses
    // a character beyond the thirtieth.
    struct Row {
        const char* name;
        std::wstring buffer;
        long selStart, selEnd;
        std::wstring text;
        bool cut, limited;
        Outcome outcome;
        std::wstring after;
        long caret;
    };
    const Row rows[] = {
        {"the placeholder gives way to the first digit", L" ", 27, 27, L"5", false, false, Outcome::Commit, L"5", 27},
        {"a digit at the end", L"5", 27, 27, L"6", false, false, Outcome::Commit, L"56", 27},
        {"the first digit of an empty field", L"", 0, 0, L"5", false, false, Outcome::Commit, L"5", 27},
        {"a digit before the last", L"56", 26, 26, L"7", false, false, Outcome::Commit, L"576", 26},
        {"a digit among the blanks goes first", L"56", 3, 3, L"4", false, false, Outcome::Commit, L"456", 3},
        {"backspace at the end", L"123", 27, 27, L"bks", false, false, Outcome::Commit, L"12", 27},
        {"backspace of the first digit", L"12", 26, 26, L"bks", false, false, Outcome::Commit, L"2", 27},
        {"backspace before the first digit", L"123", 24, 24, L"bks", false, false, Outcome::Nothing, L"123", 27},
        {"backspace of the last digit", L"5", 27, 27, L"bks", false, false, Outcome::Emptied, L"", 27},
        {"delete at the end changes nothing but shows it", L"123", 27, 27, L"del", false, false, Outcome::Commit,
         L"123", 27},
        {"delete among the blanks", L"12", 5, 5, L"del", false, false, Outcome::Nothing, L"12", 27},
        {"delete before the last", L"123", 26, 26, L"del", false, false, Outcome::Commit, L"12", 27},
        {"delete of line 2's first from line 1's end", L"12345678901234", 13, 13, L"del", false, false,
         Outcome::Commit, L"1345678901234", 15},
        {"delete of line 1's last", L"12345678901234", 12, 12, L"del", false, false, Outcome::Commit,
         L"2345678901234", 14},
        {"typing at line 1's end", L"12345678901234", 13, 13, L"0", false, false, Outcome::Commit,
         L"102345678901234", 13},
        {"the thirty-first character with the limit", thirty, 27, 27, L"8", false, true, Outcome::Nothing, thirty,
         27},
        {"the thirty-first character without it", thirty, 27, 27, L"8", false, false, Outcome::Commit, thirty + L"8",
         27},
        {"a number beyond the cells: the end appends", forty, 27, 27, L"8", false, false, Outcome::Commit,
         forty + L"8", 27},
        {"a number beyond the cells: a shown place", L"1234567890123456789012345678", 5, 5, L"x", false, false,
         Outcome::Commit, L"12345x67890123456789012345678", 5},
        {"a selection replaced", L"123456", 22, 24, L"9", false, false, Outcome::Commit, L"19456", 24},
        {"a selection cut", L"123456", 22, 24, L"23", true, false, Outcome::Commit, L"1456", 24},
        {"a selection backspaced", L"123456", 22, 24, L"bks", false, false, Outcome::Commit, L"1456", 24},
        {"a selection of the blanks and digits", L"123456", 0, 27, L"", false, false, Outcome::Emptied, L"", 27},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NumberEdit edit = EditNumber(row.buffer, row.selStart, row.selEnd, row.text, row.cut, row.limited);
        EXPECT_EQ(row.outcome, edit.outcome);
        // Nothing means the key changes nothing, so the returned buffer and caret are not
        // compared.
        if (row.outcome == Outcome::Nothing)
            continue;
        EXPECT_EQ(row.after, edit.buffer);
        if (row.outcome == Outcome::Commit) {
            EXPECT_EQ(row.caret, edit.caret);
        }
    }
}

TEST(MonitorRules, AnAddressBookCarriesEveryTextAndGivesItsFirstNumber)
{
    // The name holds characters that XML must escape. It is read back below from the document's
    // text, where the escaping happens, to show that it survives.
    const CMarkupSTL document =
        BuildAddressBook({{"A&B <\"Co\">", "13800000001"}, {"Eli", "13800000002"}});
    EXPECT_EQ(std::optional<std::string>("13800000001"), FirstContactNumber(document));
    CMarkupSTL read;
    ASSERT_TRUE(read.SetDoc(document.GetDoc()));
    // Each step moves the position the next one starts from, so a failed one has to stop the test.
    ASSERT_TRUE(read.FindElem("AddressBook"));
    ASSERT_TRUE(read.IntoElem());
    ASSERT_TRUE(read.FindElem("Contact"));
    ASSERT_TRUE(read.IntoElem());
    ASSERT_TRUE(read.FindElem("Name"));
    EXPECT_EQ("A&B <\"Co\">", read.GetData());
    EXPECT_EQ(std::string::npos, document.GetDoc().find("<?xml"));

    struct Row {
        const char* name;
        const char* text;
        std::optional<std::string> number;
    };
    // A break anywhere in the path AddressBook, Contact, Number gives no number: the Person row
    // does have a Number, which must not be picked up. The number is taken as text, so 12ab stays
    // whole.
    const Row rows[] = {
        {"no AddressBook", "<Book><Contact><Name>a</Name><Number>1</Number></Contact></Book>", std::nullopt},
        {"no Contact", "<AddressBook><Person><Number>1</Number></Person></AddressBook>", std::nullopt},
        {"no Number", "<AddressBook><Contact><Name>a</Name></Contact></AddressBook>", std::nullopt},
        {"an empty book", "<AddressBook/>", std::nullopt},
        {"a number with letters, whole", "<AddressBook><Contact><Name>a</Name><Number>12ab</Number></Contact>"
                                         "</AddressBook>",
         std::string("12ab")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL doc;
        doc.SetDoc(row.text);
        EXPECT_EQ(row.number, FirstContactNumber(doc));
    }
}
