/*
 * Keeps a moment as a DATE, a count of days with the time as a fraction, together with a status
 * that says whether the number can be used. Calendar fields are not stored: constructors turn them
 * into the number, and getters and formatting convert it back each time. Sums and differences
 * first map the number onto a straight line and then back, because DATE values below zero do not
 * run evenly. A failed conversion shows in the status, after which field getters return -1 and
 * formatting gives a fixed text.
 */
#include "mfc/datetime.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr double kSecondsPerDay = 24.0 * 60 * 60;

// DATE values before 1899-12-30 count their fraction forward from
// midnight, so they are not a straight line; arithmetic goes through one.
double ToLinear(double date)
{
    if (date >= 0)
        return date;
    // The whole part is the day and the rest is time after its midnight. -1.25 is 6:00 on the day
    // before day zero: ceil gives -1, and -1 + 0.25 is -0.75, which really lies 18 hours before
    // day zero.
    const double day = std::ceil(date);
    return day + (day - date);
}

double FromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    // Undoes ToLinear: -0.75 has floor -1 and fraction 0.25, giving -1.25 again.
    const double day = std::floor(linear);
    const double fraction = linear - day;
    return fraction == 0 ? day : day - fraction;
}

std::wstring Two(int value, bool dropZero)
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, dropZero ? L"%d" : L"%02d", value);
    return buffer;
}

const wchar_t* const kDays[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                  L"July",    L"August",   L"September", L"October", L"November", L"December"};

}  // namespace

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // Parts may exceed their usual ranges or be negative, as they are simply added up: 36 hours
    // become 1.5 days.
    m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay;
    m_status = valid;
}

// The cast cuts toward zero, so -1.5 days gives -1 here and -12 from GetHours; the parts of a span
// share its sign.
LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(m_span); }

LONG COleDateTimeSpan::GetHours() const
{
    // Rounding to whole seconds comes first, because most times have no exact binary fraction of a
    // day and truncating could lose a second. 1.5 days is 129600 seconds, or 36 hours, leaving 12
    // after whole days.
    const long long seconds = std::llround(std::fabs(m_span) * kSecondsPerDay);
    return static_cast<LONG>((seconds / 3600) % 24) * (m_span < 0 ? -1 : 1);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    const long long seconds = std::llround(std::fabs(m_span) * kSecondsPerDay);
    return static_cast<LONG>((seconds / 60) % 60) * (m_span < 0 ? -1 : 1);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    const long long seconds = std::llround(std::fabs(m_span) * kSecondsPerDay);
    return static_cast<LONG>(seconds % 60) * (m_span < 0 ? -1 : 1);
}

COleDateTime::COleDateTime(DATE date) { *this = date; }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

COleDateTime::COleDateTime(time_t time)
{
    struct tm local{};
    // Fields are taken in local time. A time that cannot be expressed so makes the object invalid.
    if (localtime_r(&time, &local) == nullptr) {
        m_status = invalid;
        return;
    }
    SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

COleDateTime& COleDateTime::operator=(DATE date)
{
    m_dt = date;
    SYSTEMTIME fields{};
    // The conversion serves only as a range test and its fields are dropped. The number is kept
    // even when the status becomes invalid.
    m_status = VariantTimeToSystemTime(date, &fields) ? valid : invalid;
    return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Checked before narrowing to WORD, where year 67560 would wrap round to 2024. Whether month
    // and day make a real date is left to the conversion below.
    const bool inWord = year >= 0 && year <= 0xFFFF && month >= 0 && month <= 0xFFFF && day >= 0 && day <= 0xFFFF &&
                        hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    fields.wHour = static_cast<WORD>(hour);
    fields.wMinute = static_cast<WORD>(minute);
    fields.wSecond = static_cast<WORD>(second);
    double date = 0;
    if (inWord && SystemTimeToVariantTime(&fields, &date)) {
        m_dt = date;
        m_status = valid;
        return 0;
    }
    m_dt = 0;
    m_status = invalid;
    // Zero means success and 1 failure, the reverse of a bool.
    return 1;
}

bool COleDateTime::Fields(SYSTEMTIME& time) const
{
    // The field getters pass through here, so a null or invalid object is refused in one place.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &time) != FALSE;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const { return Fields(time); }

int COleDateTime::GetYear() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wYear : -1;
}

int COleDateTime::GetMonth() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wMonth : -1;
}

int COleDateTime::GetDay() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wDay : -1;
}

int COleDateTime::GetHour() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wHour : -1;
}

int COleDateTime::GetMinute() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wMinute : -1;
}

int COleDateTime::GetSecond() const
{
    SYSTEMTIME t;
    return Fields(t) ? t.wSecond : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME t;
    // SYSTEMTIME counts Sunday as 0; this class counts it as 1.
    return Fields(t) ? t.wDayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME t;
    if (!Fields(t))
        return -1;
    const COleDateTime first(t.wYear, 1, 1, 0, 0, 0);
    // Flooring on the straight line drops the time of day, also for dates before day zero. 1
    // February is 31 days after 1 January, so it gives 32.
    return static_cast<int>(std::floor(ToLinear(m_dt)) - std::floor(ToLinear(first.m_dt))) + 1;
}

CString COleDateTime::Format() const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME t;
    if (!Fields(t))
        return CString(L"Invalid DateTime");
    // A time of exactly midnight is taken as a date alone and printed without its time.
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0)
        return Format(L"%Y-%m-%d");
    return Format(L"%Y-%m-%d %H:%M:%S");
}

CString COleDateTime::Format(const wchar_t* format) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME t;
    if (!Fields(t))
        return CString(L"Invalid DateTime");
    std::wstring out;
    for (const wchar_t* p = format != nullptr ? format : L""; *p != 0; ++p) {
        // A percent sign at the very end has no code after it and is copied as it stands.
        if (*p != L'%' || p[1] == 0) {
            out += *p;
            continue;
        }
        ++p;
        // "#" drops leading zeros: "%#d" gives 5 where "%d" gives 05.
        const bool drop = *p == L'#';
        if (drop && *++p == 0)
            break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (*p) {
        case L'Y': out += std::to_wstring(t.wYear); break;
        case L'y': out += Two(t.wYear % 100, drop); break;
        case L'm': out += Two(t.wMonth, drop); break;
        case L'd': out += Two(t.wDay, drop); break;
        case L'H': out += Two(t.wHour, drop); break;
        case L'I': out += Two(hour12, drop); break;
        case L'M': out += Two(t.wMinute, drop); break;
        case L'S': out += Two(t.wSecond, drop); break;
        case L'p': out += t.wHour < 12 ? L"AM" : L"PM"; break;
        case L'A': out += kDays[t.wDayOfWeek % 7]; break;
        case L'a': out += std::wstring(kDays[t.wDayOfWeek % 7], 3); break;
        // Months count from 1 and the table from 0: (1 + 11) % 12 = 0 is January. The remainder
        // also keeps the index inside the table.
        case L'B': out += kMonths[(t.wMonth + 11) % 12]; break;
        case L'b': out += std::wstring(kMonths[(t.wMonth + 11) % 12], 3); break;
        case L'w': out += std::to_wstring(t.wDayOfWeek); break;
        case L'j': {
            wchar_t buffer[8];
            std::swprintf(buffer, 8, drop ? L"%d" : L"%03d", GetDayOfYear());
            out += buffer;
            break;
        }
        case L'%': out += L'%'; break;
        default:
            out += L'%';
            out += *p;
            break;
        }
    }
    return CString(out);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime out;
    // Assigning a DATE checks it again, so a sum outside the supported range comes out invalid.
    out = FromLinear(ToLinear(m_dt) + span.m_span);
    // The operand's own status wins over that check, so null stays null.
    if (m_status != valid)
        out.m_status = m_status;
    return out;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + COleDateTimeSpan(-span.m_span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // Subtracting raw values would be wrong across day zero: from -1.25 to 0.5 is 0.5 + 0.75 =
    // 1.25 days, not 1.75.
    COleDateTimeSpan span(ToLinear(m_dt) - ToLinear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        span.m_status = COleDateTimeSpan::invalid;
    return span;
}
