/*
 * Converts a day count, with day 0 being 1 January 1800, into year, month and day, and formats the
 * result as text. Every fourth year from 1800 on counts as a leap year, 1900 included.
 */
#include "format/GameDate.h"

namespace {

// Four years, the first of them a leap year: 366 + 365 + 365 + 365 days.
constexpr uint32_t DaysPerCycle = 1461;
constexpr unsigned MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

unsigned YearDays(bool leap)
{
    return leap ? 366 : 365;
}

}  // namespace

GameDate GameDate::FromDays(uint32_t days)
{
    GameDate date;
    date.year = 1800 + days / DaysPerCycle * 4;
    uint32_t left = days % DaysPerCycle;
    unsigned yearInCycle = 0;
    // Day 1500 is one cycle and 39 days: the year is 1804, January takes 31 and the remaining 8
    // make it 9 February.
    while (left >= YearDays(yearInCycle == 0)) {
        left -= YearDays(yearInCycle == 0);
        ++yearInCycle;
    }
    date.year += yearInCycle;
    const bool leap = yearInCycle == 0;
    unsigned month = 0;
    // What is left is less than the year's length, so the loop ends by December.
    for (;; ++month) {
        const unsigned length = MonthDays[month] + (leap && month == 1 ? 1 : 0);
        if (left < length)
            break;
        left -= length;
    }
    date.month = month + 1;
    date.day = unsigned(left) + 1;
    return date;
}

wxString GameDate::Text() const
{
    // The remainder keeps the index inside the table whatever month holds.
    return wxString::Format("%u %s %u", day, MonthNames[(month - 1) % 12], unsigned(year));
}

wxString GameDate::Iso() const
{
    return wxString::Format("%04u-%02u-%02u", unsigned(year), month, day);
}
