/*
 * Converts between DATE doubles and calendar fields by way of a whole day number. ToFields splits
 * the double into day and seconds and has CivilFromDays work out the date; FromFields validates
 * the fields and goes back through DaysFromCivil. Those helpers count from 1970, so both
 * directions shift by kEpoch. The two global functions add null checks and turn the result into
 * TRUE or FALSE. Output is written only on success.
 */
#include "calendar.h"

#include <cmath>

namespace com::calendar {
namespace {

// Days from 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the previous year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year. For 30 December, m becomes 9, (153 * 9 + 2) / 5 is 275, and
    // adding 29 gives 304.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years; 719468 is the distance from 0000-03-01
    // to 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters only for day 146096,
    // the 29 February that ends an era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Works out to -25569.
constexpr int64_t kEpoch = DaysFromCivil(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(int64_t y, unsigned m)
{
    static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

bool ToFields(double date, SYSTEMTIME& fields)
{
    // Written as a negated range test so that NaN is refused as well.
    if (!(date >= kMinDate && date <= kMaxDate))
        return false;
    int64_t day = static_cast<int64_t>(std::trunc(date));
    // The fraction counts forward even for negative dates: -1.25 gives day -1 and 21600 seconds,
    // 06:00 on 1899-12-29.
    int64_t seconds = std::llround(std::fabs(date - static_cast<double>(day)) * kSecondsPerDay);
    // Rounding can reach midnight: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00:00.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++day;
    }
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(kEpoch + day, y, m, d);
    if (y > 9999)
        return false;
    fields.wYear = static_cast<WORD>(y);
    fields.wMonth = static_cast<WORD>(m);
    fields.wDay = static_cast<WORD>(d);
    // The second modulo keeps days before the epoch positive: day -10 gives -4, then 3, a
    // Wednesday.
    fields.wDayOfWeek = static_cast<WORD>(((day + 6) % 7 + 7) % 7);  // 1899-12-30 was a Saturday
    fields.wHour = static_cast<WORD>(seconds / 3600);
    fields.wMinute = static_cast<WORD>(seconds / 60 % 60);
    fields.wSecond = static_cast<WORD>(seconds % 60);
    fields.wMilliseconds = 0;
    return true;
}

bool FromFields(const SYSTEMTIME& fields, double& date)
{
    // The month is tested before DaysInMonth uses it as an array index.
    if (fields.wYear < 100 || fields.wYear > 9999 || fields.wMonth < 1 || fields.wMonth > 12 || fields.wDay < 1 ||
        fields.wDay > DaysInMonth(fields.wYear, fields.wMonth) || fields.wHour > 23 || fields.wMinute > 59 ||
        fields.wSecond > 59)
        return false;
    const int64_t day = DaysFromCivil(fields.wYear, fields.wMonth, fields.wDay) - kEpoch;
    const double time =
        static_cast<double>(fields.wHour * 3600 + fields.wMinute * 60 + fields.wSecond) / kSecondsPerDay;
    // Before the epoch the time is subtracted, to match ToFields: day -1 at 06:00 becomes -1.25.
    date = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
    return true;
}

}  // namespace com::calendar

INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime == nullptr)
        return FALSE;
    return com::calendar::ToFields(vtime, *lpSystemTime) ? TRUE : FALSE;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime)
{
    if (lpSystemTime == nullptr || pvtime == nullptr)
        return FALSE;
    return com::calendar::FromFields(*lpSystemTime, *pvtime) ? TRUE : FALSE;
}
