// BSTR, VARIANT and DATE: allocation, ownership, conversions.
#include "com/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Builders for table rows; each VARIANT owns what it holds.
VARIANT Of(VARTYPE vt)
{
    VARIANT v;
    // After this just the tag is set. The tests that clear Of(VT_BSTR) and Of(VT_UNKNOWN) as they
    // come count on the payload being null.
    VariantInit(&v);
    v.vt = vt;
    return v;
}
VARIANT Empty() { return Of(VT_EMPTY); }
VARIANT Null() { return Of(VT_NULL); }
VARIANT I2(SHORT value)
{
    VARIANT v = Of(VT_I2);
    v.iVal = value;
    return v;
}
VARIANT I4(LONG value)
{
    VARIANT v = Of(VT_I4);
    v.lVal = value;
    return v;
}
VARIANT Int(INT value)
{
    VARIANT v = Of(VT_INT);
    v.intVal = value;
    return v;
}
VARIANT R8(double value)
{
    VARIANT v = Of(VT_R8);
    v.dblVal = value;
    return v;
}
VARIANT Date(double value)
{
    VARIANT v = Of(VT_DATE);
    v.date = value;
    return v;
}
VARIANT Bool(bool value)
{
    VARIANT v = Of(VT_BOOL);
    // True is stored as -1, which is why the conversion table expects "-1" and I4(-1) from it.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT Text(const wchar_t* value)
{
    VARIANT v = Of(VT_BSTR);
    // The BSTR belongs to the returned VARIANT and is freed by VariantClear. Copying stops at the
    // first NUL, so L"a\0b" gives a text of one character.
    v.bstrVal = SysAllocString(value);
    return v;
}

// Puts type and value in one string, so a single comparison catches a right value in a wrong type.
// Reals go through std::to_string with six decimals, so smaller differences do not show.
std::string Describe(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I2:
        return "I2 " + std::to_string(v.iVal);
    case VT_I4:
        return "I4 " + std::to_string(v.lVal);
    case VT_INT:
        return "INT " + std::to_string(v.intVal);
    case VT_R8:
        return "R8 " + std::to_string(v.dblVal);
    case VT_DATE:
        return "DATE " + std::to_string(v.date);
    case VT_BOOL:
        return "BOOL " + std::to_string(v.boolVal);
    case VT_BSTR: {
        std::string text = "BSTR \"";
        // Runs by the stored length, not to a NUL, so a wrong length shows up. Characters are cut
        // to one byte, which suits the ASCII texts of the table.
        for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i)
            text += static_cast<char>(v.bstrVal[i]);
        return text + "\"";
    }
    // Also labels the row whose type the conversions do not support, as "vt 4".
    default:
        return "vt " + std::to_string(v.vt);
    }
}

// Each row owns its two values, and the loop below frees them, so a row can be used once.
struct ConversionRow {
    VARIANT in;
    VARTYPE to;
    HRESULT hr;
    VARIANT out;  // read only when hr succeeds
};

TEST(VariantTest, ConversionTable)
{
    // Not const, because the loop clears the rows. An out of {} is all zero and thus VT_EMPTY,
    // which can be cleared without harm. Text is rounded like a number, half to even: "12.5" gives
    // 12 and "13.5" gives 14.
    ConversionRow rows[] = {
        // Numbers to decimal text.
        {I4(42), VT_BSTR, S_OK, Text(L"42")},
        {Int(300), VT_BSTR, S_OK, Text(L"300")},
        {I2(-7), VT_BSTR, S_OK, Text(L"-7")},
        {I4(-2147483647 - 1), VT_BSTR, S_OK, Text(L"-2147483648")},
        {R8(2.5), VT_BSTR, S_OK, Text(L"2.5")},
        {R8(0.1), VT_BSTR, S_OK, Text(L"0.1")},
        {R8(-0.000125), VT_BSTR, S_OK, Text(L"-0.000125")},
        {R8(1e20), VT_BSTR, S_OK, Text(L"1E+20")},
        {R8(3.14159265358979), VT_BSTR, S_OK, Text(L"3.14159265358979")},
        {Bool(true), VT_BSTR, S_OK, Text(L"-1")},
        {Bool(false), VT_BSTR, S_OK, Text(L"0")},
        {Date(45000.5), VT_BSTR, S_OK, Text(L"2023-03-15 12:00:00")},
        {Date(45000), VT_BSTR, S_OK, Text(L"2023-03-15")},
        {Empty(), VT_BSTR, S_OK, Text(L"")},
        {Null(), VT_BSTR, S_OK, Text(L"")},
        // Decimal text to numbers.
        {Text(L"123"), VT_I4, S_OK, I4(123)},
        {Text(L"  -45 "), VT_I4, S_OK, I4(-45)},
        {Text(L"+7"), VT_I2, S_OK, I2(7)},
        {Text(L"300"), VT_INT, S_OK, Int(300)},
        {Text(L"12.5"), VT_I4, S_OK, I4(12)},
        {Text(L"13.5"), VT_I4, S_OK, I4(14)},
        {Text(L"2.5"), VT_R8, S_OK, R8(2.5)},
        {Text(L"1e3"), VT_R8, S_OK, R8(1000)},
        {Text(L".5"), VT_R8, S_OK, R8(0.5)},
        {Text(L"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(L""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(L"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(L"0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(L"inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {Text(L"1e"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {Text(L"-"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(L"3000000000"), VT_I4, DISP_E_OVERFLOW, {}},
        {Text(L"40000"), VT_I2, DISP_E_OVERFLOW, {}},
        {Text(L"1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        {Text(L"1e-400"), VT_R8, S_OK, R8(0)},
        {Text(L"true"), VT_BOOL, S_OK, Bool(true)},
        {Text(L" False "), VT_BOOL, S_OK, Bool(false)},
        {Text(L"0"), VT_BOOL, S_OK, Bool(false)},
        {Text(L"5"), VT_BOOL, S_OK, Bool(true)},
        {Text(L"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {Text(L"2023-03-15 12:00:00"), VT_DATE, S_OK, Date(45000.5)},
        {Text(L"2023-03-15"), VT_DATE, S_OK, Date(45000)},
        {Text(L"45000.5"), VT_DATE, S_OK, Date(45000.5)},
        {Text(L"2023-02-30"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        // Numbers among themselves: half to even, ranges kept.
        {R8(2.5), VT_I4, S_OK, I4(2)},
        {R8(3.5), VT_I4, S_OK, I4(4)},
        {R8(-2.5), VT_I4, S_OK, I4(-2)},
        {R8(2.6), VT_I2, S_OK, I2(3)},
        {R8(2147483647.4), VT_I4, S_OK, I4(2147483647)},
        {R8(2147483648.0), VT_I4, DISP_E_OVERFLOW, {}},
        {R8(std::numeric_limits<double>::quiet_NaN()), VT_I4, DISP_E_OVERFLOW, {}},
        {I4(70000), VT_I2, DISP_E_OVERFLOW, {}},
        {Int(300), VT_I2, S_OK, I2(300)},
        {I4(5), VT_INT, S_OK, Int(5)},
        {I2(5), VT_R8, S_OK, R8(5)},
        {R8(45000.5), VT_DATE, S_OK, Date(45000.5)},
        {Date(45000.5), VT_R8, S_OK, R8(45000.5)},
        {Date(45000.5), VT_I4, S_OK, I4(45000)},
        {R8(1e7), VT_DATE, DISP_E_OVERFLOW, {}},
        // Booleans and numbers.
        {Bool(true), VT_I4, S_OK, I4(-1)},
        {Bool(false), VT_R8, S_OK, R8(0)},
        {I4(0), VT_BOOL, S_OK, Bool(false)},
        {I4(7), VT_BOOL, S_OK, Bool(true)},
        {R8(0.5), VT_BOOL, S_OK, Bool(true)},
        // EMPTY and NULL.
        {Empty(), VT_I4, S_OK, I4(0)},
        {Empty(), VT_BOOL, S_OK, Bool(false)},
        {Empty(), VT_NULL, S_OK, Null()},
        {Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {I4(1), VT_NULL, DISP_E_TYPEMISMATCH, {}},
        // Neither numbers nor text.
        {I4(5), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        {Text(L"5"), VT_UNKNOWN, DISP_E_TYPEMISMATCH, {}},
        {I4(5), 4 /* VT_R4 */, DISP_E_BADVARTYPE, {}},
        {Of(4), VT_I4, DISP_E_BADVARTYPE, {}},
    };
    for (ConversionRow& row : rows) {
        // Built before the conversion, while the input is sure to be intact.
        const std::string label = Describe(row.in) + " to vt " + std::to_string(row.to);
        VARIANT out;
        // VariantChangeType releases what the destination holds, so it has to be a valid VARIANT
        // before the call.
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &row.in, 0, row.to), row.hr) << label;
        if (SUCCEEDED(row.hr))
            EXPECT_EQ(Describe(out), Describe(row.out)) << label;
        else
            EXPECT_EQ(out.vt, VT_EMPTY) << label;  // a failure leaves the destination alone
        VariantClear(&out);
        // VariantClear refuses type 4 with DISP_E_BADVARTYPE, and that row owns nothing to free.
        if (row.in.vt != 4)
            VariantClear(&row.in);
        VariantClear(&row.out);
    }
}

TEST(VariantTest, BooleansAsWordsOnRequest)
{
    VARIANT in = Bool(true);
    VARIANT out;
    VariantInit(&out);
    // The flag alone changes the text: with 0 the same input gives "-1" in the table above.
    ASSERT_EQ(VariantChangeType(&out, &in, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(std::wstring(out.bstrVal), L"True");
    VariantClear(&out);
}

TEST(VariantTest, ConvertsInPlaceAndFreesTheText)
{
    VARIANT v = Text(L"  17 ");
    // Source and destination are the same VARIANT, so the text has to be read before the number
    // replaces it.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 17);

    VARIANT bad = Text(L"seventeen");
    // A failed conversion in place must leave both the type and the text, or the caller would lose
    // its input.
    EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(bad.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(bad.bstrVal), L"seventeen");
    VariantClear(&bad);
}

COM_INTERFACE(IThing, "{5D31EE0B-DA93-4641-BD21-7DCE3DB15D15}") : public IDispatch{};

// Adds nothing to the base; it is here to be counted and queried.
class Thing final : public com::Object<IThing> {};

// Release returns the count after undoing the AddRef, which is the count before the call. The
// object must be held by someone, or this would destroy it.
ULONG CountOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

TEST(VariantTest, CopiesDuplicateTextAndCountInterfaces)
{
    Thing* thing = new Thing;
    // The test's own reference, which keeps the object alive until the last line.
    thing->AddRef();

    VARIANT object = Of(VT_DISPATCH);
    object.pdispVal = thing;
    // The VARIANT was filled by hand, so the reference that VariantClear will release has to be
    // added by hand. The count is now 2, and the copy below makes it 3.
    thing->AddRef();
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &object), S_OK);
    EXPECT_EQ(copy.pdispVal, static_cast<IDispatch*>(thing));
    EXPECT_EQ(CountOf(thing), 3u);

    // Copying over a value releases what the destination held.
    VARIANT text = Text(L"a\0b");
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    EXPECT_EQ(CountOf(thing), 2u);
    // Text is duplicated, not shared, so each VARIANT frees its own.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    // One character and not three, because Text already stopped at the NUL when it built the
    // source.
    EXPECT_EQ(SysStringLen(copy.bstrVal), 1u);

    // An interface as IUnknown and back.
    VARIANT unknown;
    VariantInit(&unknown);
    // The result holds its own reference beside that of object, hence 3; converting back to
    // VT_DISPATCH adds a fourth.
    ASSERT_EQ(VariantChangeType(&unknown, &object, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(CountOf(thing), 3u);
    VARIANT dispatch;
    VariantInit(&dispatch);
    ASSERT_EQ(VariantChangeType(&dispatch, &unknown, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(dispatch.pdispVal, static_cast<IDispatch*>(thing));
    EXPECT_EQ(CountOf(thing), 4u);

    // Clears the three interface values and the two texts, which takes the count from 4 to the
    // test's own 1.
    for (VARIANT* v : {&object, &copy, &text, &unknown, &dispatch})
        EXPECT_EQ(VariantClear(v), S_OK);
    EXPECT_EQ(CountOf(thing), 1u);
    thing->Release();
}

TEST(VariantTest, ClearingTolerantWhereItMustBe)
{
    VARIANT empty;
    VariantInit(&empty);
    EXPECT_EQ(VariantClear(&empty), S_OK);
    EXPECT_EQ(empty.vt, VT_EMPTY);
    VARIANT nullText = Of(VT_BSTR);  // a NULL BSTR is the empty text
    EXPECT_EQ(VariantClear(&nullText), S_OK);
    VARIANT nullObject = Of(VT_UNKNOWN);
    EXPECT_EQ(VariantClear(&nullObject), S_OK);

    VARIANT strange = Of(4);
    // An unsupported type is reported and not passed over as if cleared.
    EXPECT_EQ(VariantClear(&strange), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
    EXPECT_EQ(VariantCopy(nullptr, &empty), E_POINTER);
    EXPECT_EQ(VariantChangeType(&empty, nullptr, 0, VT_I4), E_POINTER);
}

TEST(BstrTest, CarriesItsLengthAheadOfTheText)
{
    BSTR text = SysAllocString(L"会议");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 2u);
    // The byte length follows the size of wchar_t: 4 for these two characters where it is 2 bytes
    // wide, 8 where it is 4.
    EXPECT_EQ(SysStringByteLen(text), 2 * sizeof(wchar_t));
    uint32_t prefix = 0;
    // The four bytes just before the text hold its length in bytes, without the terminator. They
    // are copied out with memcpy, so no uint32_t is read through a pointer of another type.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 2 * sizeof(wchar_t));
    EXPECT_EQ(text[2], L'\0');
    SysFreeString(text);

    BSTR cut = SysAllocStringLen(L"abcdef", 3);
    EXPECT_EQ(std::wstring(cut), L"abc");
    SysFreeString(cut);

    // A null source with a length asks for a buffer to fill in later, here four zero characters.
    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    // Runs to 4 inclusive to cover the terminator after the four characters.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(zeros[i], L'\0');
    SysFreeString(zeros);

    // With an explicit length a NUL inside the text is kept, unlike with SysAllocString.
    BSTR inner = SysAllocStringLen(L"a\0b", 3);
    EXPECT_EQ(SysStringLen(inner), 3u);
    EXPECT_EQ(inner[2], L'b');
    SysFreeString(inner);
}

TEST(BstrTest, NullReadsAsEmpty)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    // Empty text gives a real allocation of length 0, while null gives null; both read as length
    // 0, and both may be passed to SysFreeString.
    BSTR empty = SysAllocString(L"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    // With a 4-byte wchar_t this is 0x100000000 bytes, one more than the prefix can hold. The
    // source has a single character, so the refusal must come before any copying.
    EXPECT_EQ(SysAllocStringLen(L"x", 0x40000000u), nullptr);  // beyond a 32-bit byte count
}

struct TimeRow {
    // Days since 1899-12-30, with the time of day as the fraction.
    double date;
    SYSTEMTIME fields;  // year, month, day of week, day, hour, minute, second, ms
};

TEST(VariantTimeTest, DatesAndCalendarFieldsBothWays)
{
    // The fraction counts forward from midnight even before day 0: -1.25 is one day back, 29
    // December, plus a quarter of a day, 06:00. The last two rows are the ends of the range, 1
    // January 100 and the last second of 9999.
    const TimeRow rows[] = {
        {45000.5, {2023, 3, 3, 15, 12, 0, 0, 0}},
        {0.0, {1899, 12, 6, 30, 0, 0, 0, 0}},
        {-1.25, {1899, 12, 5, 29, 6, 0, 0, 0}},
        {2.75, {1900, 1, 1, 1, 18, 0, 0, 0}},
        {36526.0, {2000, 1, 6, 1, 0, 0, 0, 0}},
        {45351.0, {2024, 2, 4, 29, 0, 0, 0, 0}},
        {-657434.0, {100, 1, 5, 1, 0, 0, 0, 0}},
        {2958465.0 + 86399.0 / 86400.0, {9999, 12, 5, 31, 23, 59, 59, 0}},
    };
    for (const TimeRow& row : rows) {
        SYSTEMTIME fields{};
        ASSERT_TRUE(VariantTimeToSystemTime(row.date, &fields)) << row.date;
        EXPECT_EQ(fields.wYear, row.fields.wYear) << row.date;
        EXPECT_EQ(fields.wMonth, row.fields.wMonth) << row.date;
        EXPECT_EQ(fields.wDay, row.fields.wDay) << row.date;
        EXPECT_EQ(fields.wDayOfWeek, row.fields.wDayOfWeek) << row.date;
        EXPECT_EQ(fields.wHour, row.fields.wHour) << row.date;
        EXPECT_EQ(fields.wMinute, row.fields.wMinute) << row.date;
        EXPECT_EQ(fields.wSecond, row.fields.wSecond) << row.date;
        EXPECT_EQ(fields.wMilliseconds, 0);

        SYSTEMTIME in = row.fields;
        // Were they read, 900 ms would shift the date by about 0.00001 of a day, far beyond the
        // tolerance below.
        in.wMilliseconds = 900;  // not read
        double date = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&in, &date)) << row.date;
        // 1e-9 of a day is under a tenth of a millisecond, enough for rounding in the fraction but
        // not for a wrong second.
        EXPECT_NEAR(date, row.date, 1e-9);
    }
}

TEST(VariantTimeTest, RoundsToTheSecondAndRefusesWhatDoesNotExist)
{
    SYSTEMTIME fields{};
    // Rounding to the nearest second carries into the date: 14 March, 23:59:59.6 becomes 15 March,
    // 00:00:00.
    ASSERT_TRUE(VariantTimeToSystemTime(45000.0 - 0.4 / 86400.0, &fields));  // 0.4 s before midnight
    EXPECT_EQ(fields.wDay, 15);
    EXPECT_EQ(fields.wHour, 0);

    // One whole day beyond each end of the range, and a value that is no number.
    for (double outside : {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(VariantTimeToSystemTime(outside, &fields)) << outside;
    EXPECT_FALSE(VariantTimeToSystemTime(0, nullptr));

    // Each entry breaks one field: month 13, 29 February in a common year, 31 April, day 0, hour
    // 24, minute 60, second 60, and the years just outside 100 to 9999. They must be refused, not
    // carried over into the next unit.
    const SYSTEMTIME impossible[] = {
        {2023, 13, 0, 1, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0}, {2023, 4, 0, 31, 0, 0, 0, 0},
        {2023, 1, 0, 0, 0, 0, 0, 0},  {2023, 1, 0, 1, 24, 0, 0, 0}, {2023, 1, 0, 1, 0, 60, 0, 0},
        {2023, 1, 0, 1, 0, 0, 60, 0}, {99, 12, 0, 31, 0, 0, 0, 0},  {10000, 1, 0, 1, 0, 0, 0, 0},
    };
    for (SYSTEMTIME time : impossible) {
        double date = 0;
        EXPECT_FALSE(SystemTimeToVariantTime(&time, &date)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    }
}

}  // namespace
