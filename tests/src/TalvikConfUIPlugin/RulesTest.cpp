// The conference window's pure rules, by tables: menu-item registrations,
// where tabs and pages stand, the history's order, menu and selection, the
// detail dialog's columns and causes, the shown conference id and the join
// request.
#include "confui_rules/ConfDocuments.h"
#include "confui_rules/HistoryRules.h"
#include "confui_rules/MenuRegistry.h"
#include "confui_rules/WindowLayout.h"

#include "talvik/public/PluginIdentity.h"

#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace confui;

TEST(ConfUIRules, MenuRegistrationsTakeTheIdsOfTheirRangeAndKeepTheFirstItemOfAPosition)
{
    ConfMenuRegistry registry(kCreateMenuBase, kCreateMenuLast);
    for (int position = 0; position < 14; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(0, registry.Register(position % 7, "item " + std::to_string(position), 0x9013, position));
    }
    // Fourteen ids after 28001; the fifteenth call and every later one fail.
    EXPECT_EQ(-1, registry.Register(20, "late", 0x9013, 20));
    EXPECT_EQ(-1, registry.Register(21, "later", 0x9013, 21));
    ASSERT_EQ(7u, registry.Items().size());
    for (const auto& [position, item] : registry.Items()) {
        SCOPED_TRACE(position);
        EXPECT_EQ(28002 + position, item.nCommandId);
        EXPECT_EQ("item " + std::to_string(position), item.strText);
        EXPECT_EQ(position, item.nCommandValue);
    }

    ConfMenuRegistry history(kHistoryMenuBase, kHistoryMenuLast);
    for (int position = 0; position < 13; ++position)
        ASSERT_EQ(0, history.Register(position, "x", 0x9013, 3));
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
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.position);
        EXPECT_EQ(tab.command, TabAt(tab.position).command);
        EXPECT_EQ(tab.left, TabAt(tab.position).left);
        EXPECT_EQ(tab.position, TabPosition(tab.command));
    }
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
    const struct {
        int clicked;
        HistorySort after;
        int images[3];
    } clicks[] = {
        {1, {1, false}, {0, 2, 0}}, {1, {1, true}, {0, 1, 0}}, {2, {2, false}, {0, 0, 2}},
        {-1, {2, false}, {0, 0, 2}}, {0, {0, false}, {2, 0, 0}}, {0, {0, true}, {1, 0, 0}},
    };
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
    EXPECT_EQ((std::array<int, 4>{54, 108, 81, 81}), DetailColumnWidths(329));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), DetailColumnWidths(11));
}

TEST(ConfUIRules, DepartureCausesHaveTheirTextsAndOutOfBoundsOnesNone)
{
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
        EXPECT_EQ(row.key == nullptr ? std::wstring() : std::wstring(row.key),
                  found.key == nullptr ? std::wstring() : std::wstring(found.key));
    }
}

TEST(ConfUIRules, TheShownConferenceIdIsReadFromOneToNineCharacters)
{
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
        EXPECT_EQ(std::string::npos, doc.GetDoc().find("<?xml"));
        CMarkupSTL read;
        ASSERT_TRUE(read.SetDoc(doc.GetDoc()));
        ASSERT_TRUE(read.FindElem("confinfo"));
        ASSERT_TRUE(read.FindChildElem("confid"));
        EXPECT_EQ(row.id, read.GetChildData());
        ASSERT_TRUE(read.FindChildElem("confpsw"));
        EXPECT_EQ(row.password, read.GetChildData());
    }
}
