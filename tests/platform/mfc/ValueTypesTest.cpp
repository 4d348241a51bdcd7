// Rectangles, dates, locks, exceptions, fonts and text measure.
#include "mfc/datetime.h"
#include "mfc/exception.h"
#include "mfc/gdi_objects.h"
#include "mfc/geometry.h"
#include "mfc/sync.h"
#include "mfc/text_metrics.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ValueTypesTest, RectanglesPointsAndSizes)
{
    // The width is 110 - 10 and the height 70 - 20; the centre is the mean of the edges, (10 +
    // 110) / 2 = 60 and (20 + 70) / 2 = 45.
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(100, rect.Width());
    EXPECT_EQ(50, rect.Height());
    EXPECT_EQ(CPoint(60, 45), rect.CenterPoint());
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(rect.PtInRect(CPoint(110, 20)));
    rect.OffsetRect(5, -5);
    EXPECT_EQ(CRect(15, 15, 115, 65), rect);
    rect.DeflateRect(5, 5);
    EXPECT_EQ(CRect(20, 20, 110, 60), rect);
    EXPECT_EQ(CRect(50, 20, 110, 40), rect & CRect(50, 0, 200, 40));
    EXPECT_TRUE((rect & CRect(500, 500, 600, 600)).IsRectEmpty());
    // TopLeft gives a reference into the rectangle, so the assignment moves that corner and leaves
    // the other at (110, 60).
    rect.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(CRect(0, 0, 110, 60), rect);
    EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
    // MAKELPARAM packs two 16-bit halves. Each must be sign-extended on the way out, or -3 would
    // come back as 65533.
    EXPECT_EQ(CPoint(-3, 7), CPoint(static_cast<LPARAM>(MAKELPARAM(-3, 7))));
}

TEST(ValueTypesTest, DatesFromDateValuesWithParts)
{
    // The whole part counts days from 1899-12-30, and the fraction is the time: 0.75 of 24 hours
    // is 18:00.
    const COleDateTime date(45000.75);  // 2023-03-15 18:00
    ASSERT_EQ(COleDateTime::valid, date.GetStatus());
    EXPECT_EQ(2023, date.GetYear());
    EXPECT_EQ(3, date.GetMonth());
    EXPECT_EQ(15, date.GetDay());
    EXPECT_EQ(18, date.GetHour());
    EXPECT_EQ(0, date.GetMinute());
    // Days of the week count from Sunday as 1. The day of the year also starts at 1: 31 + 28 + 15
    // = 74.
    EXPECT_EQ(4, date.GetDayOfWeek());  // a Wednesday
    EXPECT_EQ(74, date.GetDayOfYear());
    EXPECT_STREQ(L"2023-03-15 18:00:00", date.Format(L"%Y-%m-%d %H:%M:%S").GetString());
    EXPECT_STREQ(L"3/15/23 06PM Wed", date.Format(L"%#m/%d/%y %I%p %a").GetString());
    // Without a pattern the time is written only when it is not midnight, as the next line shows.
    EXPECT_STREQ(L"2023-03-15 18:00:00", date.Format().GetString());
    EXPECT_STREQ(L"2023-03-15", COleDateTime(2023, 3, 15, 0, 0, 0).Format().GetString());
}

TEST(ValueTypesTest, ImpossibleDatesAreInvalidAndReadMinusOne)
{
    const COleDateTime february(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(COleDateTime::invalid, february.GetStatus());
    EXPECT_EQ(-1, february.GetYear());
    EXPECT_STREQ(L"Invalid DateTime", february.Format().GetString());
    // Thirty million days is about 82,000 years, far past the last date the type can hold.
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(3e7).GetStatus());
    COleDateTime leap;
    // SetDateTime returns the new status: 0 for valid, 1 for invalid. Hour 24 is refused and does
    // not roll over to the next day.
    EXPECT_EQ(0, leap.SetDateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(1, leap.SetDateTime(2024, 2, 29, 24, 0, 0));
}

TEST(ValueTypesTest, SpansCountAcrossTheEpoch)
{
    // Before the epoch the fraction still counts forward within the day, so this moment is stored
    // as -1.25 and the later one as 0.75. Plain subtraction would give 2 days where 1.5 have
    // passed, so spans need a linear scale first.
    const COleDateTime before(1899, 12, 29, 6, 0, 0);
    const COleDateTime after(1899, 12, 30, 18, 0, 0);
    EXPECT_DOUBLE_EQ(1.5, (after - before).GetTotalDays());
    EXPECT_EQ(after, before + COleDateTimeSpan(1, 12, 0, 0));
}

TEST(ValueTypesTest, CriticalSectionIsRecursive)
{
    CCriticalSection section;
    ASSERT_TRUE(section.Lock());
    ASSERT_TRUE(section.Lock());
    bool taken = true;
    // The attempt has to come from another thread, since the owner could enter again. Starting
    // taken at true means that a false can only come from the refused attempt.
    std::thread other([&] { taken = TryEnterCriticalSection(section) != FALSE; });
    other.join();
    EXPECT_FALSE(taken);
    // One Unlock is needed for each Lock. With one too few, the CSingleLock below would wait
    // forever and join would never return.
    section.Unlock();
    section.Unlock();
    std::thread later([&] {
        CSingleLock lock(&section, TRUE);
        taken = lock.IsLocked() != FALSE;
    });
    later.join();
    EXPECT_TRUE(taken);
}

TEST(ValueTypesTest, MemoryExceptionsAreCaughtAsPointersAndDeleted)
{
    // Eight places hold seven characters and the terminator, so the message is cut to "Out of ".
    // The buffer stands outside the try block to be read after the exception is deleted.
    wchar_t message[8];
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        EXPECT_TRUE(e->GetErrorMessage(message, 8));
        e->Delete();
    }
    EXPECT_STREQ(L"Out of ", message);
}

TEST(ValueTypesTest, FontsKeepTheirDescription)
{
    CFont font;
    LOGFONT description{};
    description.lfHeight = -12;
    description.lfWeight = FW_BOLD;
    std::wcscpy(description.lfFaceName, L"Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&description));
    LOGFONT read{};
    ASSERT_EQ(static_cast<int>(sizeof(LOGFONT)), font.GetLogFont(&read));
    EXPECT_EQ(-12, read.lfHeight);
    EXPECT_EQ(FW_BOLD, read.lfWeight);
    EXPECT_STREQ(L"Arial", read.lfFaceName);

    LOGFONT gui{};
    ASSERT_NE(0, GetObjectW(GetStockObject(DEFAULT_GUI_FONT), static_cast<int>(sizeof(gui)), &gui));
    EXPECT_EQ(-11, gui.lfHeight);

    // The handle is copied first because the CFont gives it up on deletion; the stale copy must
    // then describe nothing.
    const HGDIOBJ handle = font.m_hObject;
    ASSERT_TRUE(font.DeleteObject());
    EXPECT_EQ(0, GetObjectW(handle, static_cast<int>(sizeof(read)), &read));
    // Deleting a stock object reports success yet leaves it usable.
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_NE(0, GetObjectW(GetStockObject(DEFAULT_GUI_FONT), static_cast<int>(sizeof(gui)), &gui));
}

TEST(ValueTypesTest, TextMeasuresHalfTheFontHeightPerCharacter)
{
    // A character takes half the height, rounded up, and an ideograph twice that: at 11, "abc" is
    // 3 * 6 = 18 wide and two ideographs 2 * 12 = 24. A line is the height plus 2, the sign of the
    // height is ignored, and 0 measures like 11.
    struct Row {
        std::wstring text;
        LONG height;
        SIZE expected;
    };
    const Row rows[] = {
        {L"abc", -11, {18, 13}},
        {L"\x4E2D\x6587", -11, {24, 13}},
        {L"a\x4E2D", 12, {18, 14}},
        {L"", -11, {0, 13}},
        {L"xy", 0, {12, 13}},
    };
    for (const Row& row : rows) {
        const SIZE size = mfc::TextExtent(row.text, row.height);
        EXPECT_EQ(row.expected.cx, size.cx) << row.height;
        EXPECT_EQ(row.expected.cy, size.cy) << row.height;
    }
}
