/*
 * Gives the current date on the layer's clock. The first NowDate call reads the wall clock once;
 * later calls only add the layer's clock to that start, so changing the system time afterwards
 * does not move the dates.
 */
#include "clock_date.h"

#include "win32/clock.h"

#include <ctime>

namespace zoph {

namespace {

DATE WallDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SYSTEMTIME time{};
    // tm counts years from 1900 and months from 0: March 2024 is 124 and 2 there, 2024 and 3 in
    // SYSTEMTIME.
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    DOUBLE date = 0;
    SystemTimeToVariantTime(&time, &date);
    return date;
}

}  // namespace

DATE NowDate()
{
    // Where the clock started, on the wall: taken once.
    static const DATE start = WallDate() - DaysFromMs(win32::NowMs());
    return start + DaysFromMs(win32::NowMs());
}

}  // namespace zoph
