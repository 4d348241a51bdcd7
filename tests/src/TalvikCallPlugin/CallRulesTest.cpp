// What the call logic decides apart from the engine, directly: the user's
// own numbers, the live call states, the handset's display, the
// do-not-disturb flags, the texts of the engine's dates and of a store
// row's values, a name in the address book and the user-data folder.
#include "call_logic/CallRules.h"
#include "call_logic/HostConfig.h"
#include "call_logic/StorePaths.h"

#include "talvik/public/IHostServices.h"

#include "com/variant_t.h"
#include "mfc/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <string>

using calllogic::LoginResultInfo;

namespace {

// Prefix 86 and area code 10 are fixed, so a number that starts with 8610 has a short form:
// 861055501234 gives 55501234.
LoginResultInfo Reply(const std::string& accountNumber)
{
    LoginResultInfo reply;
    reply.strNativePrefix = "86";
    reply.strAreaCode = "10";
    reply.strAccountNumber = accountNumber;
    return reply;
}

// Builds a DATE span from whole days and a fraction: Days(1, 2, 3, 4) is 1 + 7384 / 86400.
DATE Days(int days, int hours, int minutes, int seconds)
{
    return days + (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

}  // namespace

TEST(CallDecisions, AnOwnNumberIsTheAccountOrTheReplysNumberWithOrWithoutThePrefix)
{
    struct Row
    {
        std::string number;
        std::string account;
        std::string replyNumber;
        bool own;
    };
    // The short form holds for the account as well as for the reply's number: 861012345678 gives
    // 12345678. Prefix and area code go together, so 1055501234 is not own. The comparison is
    // exact, so a trailing space or another case makes a foreign number.
    const Row rows[] = {
        {"13800000001", "13800000001", "sip1001", true},
        {"sip1001", "13800000001", "sip1001", true},
        {"55501234", "13800000001", "861055501234", true},  // prefix and area code before it
        {"12345678", "861012345678", "sip1001", true},
        {"5501234", "13800000001", "861055501234", false},  // needs more than the prefix
        {"1055501234", "13800000001", "861055501234", false},
        {"3800000001", "13800000001", "sip1001", false},
        {"13800000001 ", "13800000001", "sip1001", false},
        {"SIP1001", "13800000001", "sip1001", false},
        {"", "13800000001", "sip1001", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(calllogic::IsOwnNumber(row.number, row.account, Reply(row.replyNumber)), row.own);
    }
}

TEST(CallDecisions, TheAccountsTailOfSevenCharactersOrMoreIsTheUsersConferenceLine)
{
    // The number must be the end of the account, not just a part of it: 8000000 occurs inside
    // 13800000001 but is refused. 113800000001 ends with the whole account but is one character
    // longer, so it is no tail of it.
    const std::pair<std::string, bool> rows[] = {
        {"0000001", true},  {"13800000001", true}, {"000001", false},
        {"8000000", false}, {"113800000001", false}, {"", false},
    };
    for (const auto& [number, tail] : rows)
        EXPECT_EQ(calllogic::IsAccountTail(number, "13800000001"), tail) << number;
    // An account that is not known has no tail, so no number can pass for the conference line.
    EXPECT_FALSE(calllogic::IsAccountTail("0000001", ""));
}

TEST(CallDecisions, LiveStatesAndWhatTheHandsetShowsForEachCallState)
{
    struct Row
    {
        long state;
        bool live;
        int handset;
    };
    // The two answers are independent and neither can be derived from the other: states 1 and 3
    // both show 1 but just 3 is live, and 8 is live but shows 0. The values 0 and 99 stand for
    // states without a rule, which are not live and show 0.
    const Row rows[] = {
        {1, false, 1},  {2, false, 0},  {3, true, 1},   {4, true, 2},   {5, false, 0},  {6, false, 0},
        {7, false, 6},  {8, true, 0},   {13, true, 4},  {14, false, 6}, {16, false, 6}, {17, false, 6},
        {18, false, 6}, {19, false, 6}, {20, false, 6}, {21, false, 6}, {22, true, 0},  {23, true, 0},
        {24, true, 0},  {0, false, 0},  {99, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(calllogic::IsLiveCallState(row.state), row.live);
        EXPECT_EQ(calllogic::HandsetStateFor(row.state), row.handset);
    }
}

TEST(CallDecisions, DoNotDisturbFlagsComeFromTheFirstMatchingPairOfLegStates)
{
    constexpr long kNormal = 0;
    constexpr long kDnd = 1;
    constexpr long kPwd = 2;
    struct Row
    {
        long caller;
        long callee;
        int flags;
    };
    // One flag comes back, not a sum. A caller in kDnd gives 16 whatever the callee is, so kDnd on
    // both sides is not 16 + 8. A caller in kPwd gives 4 for a callee in kDnd and 2 otherwise; the
    // callee's state decides alone just for a normal caller.
    const Row rows[] = {
        {kPwd, kDnd, 4},    {kPwd, kNormal, 2}, {kPwd, kPwd, 2},       {kDnd, kNormal, 16}, {kDnd, kDnd, 16},
        {kDnd, kPwd, 16},   {kNormal, kDnd, 8}, {kNormal, kPwd, 1},    {kNormal, kNormal, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.caller) + "/" + std::to_string(row.callee));
        EXPECT_EQ(calllogic::DndFlags(row.caller, row.callee), row.flags);
    }
}

TEST(CallDecisions, TalkTimesCountTheDaysIntoTheHours)
{
    // Hours are not limited to two digits: four days and four hours are 100. Seconds are rounded
    // before they are split, so 59.6 becomes 00:01:00 and not 00:00:60. A negative span reads as
    // zero.
    const std::pair<DATE, const char*> rows[] = {
        {0, "00:00:00"},
        {Days(1, 2, 3, 4), "26:03:04"},
        {Days(0, 0, 1, 5), "00:01:05"},
        {Days(4, 4, 0, 0), "100:00:00"},
        {Days(0, 0, 0, 59) + 0.6 / 86400, "00:01:00"},
        {-0.5, "00:00:00"},
    };
    for (const auto& [duration, text] : rows)
        EXPECT_EQ(calllogic::TalkTimeText(duration), text) << duration;
}

TEST(CallDecisions, DatesReadAsDateAndTimeOrAsATimeOfDay)
{
    const DATE start = COleDateTime(2026, 3, 1, 10, 0, 5);
    EXPECT_EQ(calllogic::DateTimeText(start), "2026-03-01 10:00:05");
    // Day 0 of a DATE is 30 December 1899, so an unset start shows as that date and not as an
    // empty text.
    EXPECT_EQ(calllogic::DateTimeText(0), "1899-12-30 00:00:00");
    EXPECT_EQ(calllogic::TimeOfDayText(Days(0, 0, 1, 5)), "00:01:05");
    // The whole day is dropped here, where TalkTimeText turns the same value into 26:03:04.
    EXPECT_EQ(calllogic::TimeOfDayText(Days(1, 2, 3, 4)), "02:03:04");
}

TEST(CallDecisions, AStoreRowsValuesReadAsTheListsShowThem)
{
    _variant_t date;
    // The type is set by hand, since a DATE is a plain double in C++ and would not be marked as a
    // date by itself.
    date.vt = VT_DATE;
    date.date = COleDateTime(2026, 3, 1, 10, 0, 5);
    _variant_t null;
    null.vt = VT_NULL;
    const _variant_t empty;
    const _variant_t text(L"1002");
    const _variant_t number(42);
    const _variant_t real(1.5);
    const _variant_t truth(true);
    const _variant_t small(static_cast<short>(5));
    _variant_t integer;
    integer.vt = VT_INT;
    integer.intVal = 7;

    EXPECT_EQ(calllogic::DateFieldText(date, false), "2026-03-01 10:00:05");
    EXPECT_EQ(calllogic::DateFieldText(date, true), "10:00:05");
    // The variant's type decides, not its content: 1.5 could be read as a date but is not marked
    // as one, so the text stays empty.
    for (const _variant_t* noDate : std::initializer_list<const _variant_t*>{&null, &empty, &text, &real, &number})
        EXPECT_EQ(calllogic::DateFieldText(*noDate, false), "") << noDate->vt;

    EXPECT_EQ(calllogic::TextFieldText(text), "1002");
    // A number is turned into text, while null and empty values both read as an empty string.
    EXPECT_EQ(calllogic::TextFieldText(number), "42");
    EXPECT_EQ(calllogic::TextFieldText(null), "");
    EXPECT_EQ(calllogic::TextFieldText(empty), "");

    // Integers of different widths are accepted and widened to long.
    const std::pair<const _variant_t*, long> integers[] = {{&number, 42}, {&small, 5}, {&integer, 7}};
    for (const auto& [value, expected] : integers) {
        long read = 0;
        EXPECT_TRUE(calllogic::IntegerField(*value, read)) << value->vt;
        EXPECT_EQ(read, expected);
    }
    // Nothing is converted: the text 1002 is not parsed, and a truth value or a fraction is not
    // taken for an integer. The output keeps its -9, so a caller's default survives a refusal.
    for (const _variant_t* other : std::initializer_list<const _variant_t*>{&truth, &text, &empty, &null, &real}) {
        long read = -9;
        EXPECT_FALSE(calllogic::IntegerField(*other, read)) << other->vt;
        EXPECT_EQ(read, -9);
    }
}

namespace {

// An address book that answers as scripted: the characters it writes (as
// many as fit, the terminator only when asked and room is left) and what it
// answers.
class ScriptedBook : public IAddrBookService
{
public:
    std::wstring name;
    bool terminate = true;
    int answer = 1;
    bool raise = false;
    // The number as it reached the book, kept so a test can check its conversion to wide
    // characters.
    std::wstring asked;

    // The book lives on the test's stack, so a release must not delete it.
    void Release() override {}
    int GetStatus() override { return 0; }
    int FindNameByNumber(const wchar_t* number, wchar_t* buffer, int size) override
    {
        // Recorded before the throw, so the number asked for can be checked in that case too.
        asked = number;
        if (raise)
            throw std::runtime_error("book");
        // Cut to the caller's size, so a longer name does not run past the buffer.
        const size_t count = std::min(name.size(), static_cast<size_t>(size));
        std::wmemcpy(buffer, name.data(), count);
        // A name that fills the buffer gets no terminator even when one is asked for, so the
        // reader has to stop at the size.
        if (terminate && count < static_cast<size_t>(size))
            buffer[count] = L'\0';
        return answer;
    }
};

}  // namespace

TEST(CallDecisions, AnAddressBookNameIsReadToItsTerminatorOrToItsHundredthCharacter)
{
    struct Row
    {
        const char* name;
        std::wstring written;
        bool terminate;
        int answer;
        bool raise;
        bool found;
        std::string expected;
    };
    const std::wstring hundred(100, L'n');
    // The answer decides, not the buffer: Bob is written but answered with 0, so the old name is
    // kept. An empty name answered with 1 is a find and replaces it. Names without a terminator
    // end at 100 characters, and what is left of the longer one is lost.
    const Row rows[] = {
        {"a name", L"Alice", true, 1, false, true, "Alice"},
        {"a name in Chinese", L"\u4E2D\u6587", true, 1, false, true, "中文"},
        {"a hundred characters without a terminator", hundred, false, 1, false, true, std::string(100, 'n')},
        {"more than a hundred", hundred + L"tail", false, 1, false, true, std::string(100, 'n')},
        {"an empty name", L"", true, 1, false, true, ""},
        {"none", L"Bob", true, 0, false, false, "kept"},
        {"a book that throws", L"Bob", true, 1, true, false, "kept"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedBook book;
        book.name = row.written;
        book.terminate = row.terminate;
        book.answer = row.answer;
        book.raise = row.raise;
        std::string name = "kept";
        // A book that throws must come out as not found, with no exception reaching the caller.
        EXPECT_EQ(calllogic::FindAddressBookName(book, "中1002", name), row.found);
        EXPECT_EQ(name, row.expected);
        EXPECT_EQ(book.asked, L"\u4E2D1002");
    }
}

TEST(CallDecisions, TheUsersStoresLieInTheUserDataFolderWithEitherSeparator)
{
    // The separator given is kept and a backslash is put at the end, so the result can hold both
    // kinds. No separator is added before userdata, so the folder has to end with one.
    EXPECT_EQ(calllogic::UserDbFullPath(L"/h/"), "/h/userdata\\");
    EXPECT_EQ(calllogic::UserDbFullPath(L"/h/\u4E2D/"), "/h/中/userdata\\");
    // An empty folder gives an empty path, not a userdata folder relative to wherever the program
    // runs.
    EXPECT_EQ(calllogic::UserDbFullPath(L""), "");
}

TEST(CallDecisions, TheConferenceLegsRecordFileFollowsThePathGiven)
{
    struct Row
    {
        std::string current;
        std::string path;
        std::string conference;
        std::string name;
    };
    // With a current file, the path given decides and the conference file is ignored: a path that
    // ends in a separator takes over the name b.wav, and C:\old\b gets its .wav. Without a current
    // file, the conference file comes first and then the path as it stands, but a bare folder
    // gives an empty name, since no file name is known.
    const Row rows[] = {
        {"C:\\old\\b.wav", "D:\\rec\\a.wav", "", "D:\\rec\\a.wav"},
        {"C:\\old\\b.wav", "D:\\rec\\", "", "D:\\rec\\b.wav"},
        {"C:\\old\\b.wav", "a.wav", "", "a.wav"},
        {"C:\\old\\b.wav", "C:\\old\\b", "", "C:\\old\\b.wav"},
        {"C:\\old\\b.wav", "C:\\old\\c.wav", "", "C:\\old\\c.wav"},
        {"C:\\old\\b.wav", "C:\\old\\B.wav", "", "C:\\old\\B.wav"},
        {"C:\\old\\b.wav", "", "", "b.wav"},
        {"/rec/old/b.wav", "/rec/new/", "", "/rec/new/b.wav"},
        {"C:\\old\\b.wav", "D:\\rec\\a.wav", "E:\\conf.wav", "D:\\rec\\a.wav"},
        {"", "D:\\rec\\a.wav", "E:\\conf.wav", "E:\\conf.wav"},
        {"", "D:\\rec\\a.wav", "", "D:\\rec\\a.wav"},
        {"", "D:\\rec\\a", "", "D:\\rec\\a"},
        {"", "D:\\rec\\", "", ""},
        {"", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.current + " + " + row.path + " + " + row.conference);
        EXPECT_EQ(calllogic::TapeRecordName(row.current, row.path, row.conference), row.name);
    }
}
