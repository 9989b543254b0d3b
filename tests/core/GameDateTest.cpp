/*
 * Checks how a count of days becomes a date, both as text and in ISO form, at the edges of the
 * four-year cycle and at the largest 32-bit count.
 */
#include <gtest/gtest.h>

#include "format/GameDate.h"

TEST(GameDate, CountsDaysFromTheFirstOfJanuary1800WithALeapDayEveryFourthYear)
{
    struct Case { const char* why; uint32_t days; const char* text; const char* iso; };
    // A cycle has 366 + 3 * 365 = 1461 days and starts with its leap year. For 48286, 33 cycles
    // make 48213 days and lead to 1932; the remaining 73 days pass January and February, 31 + 29 =
    // 60, and 13 more days after 1 March give 14 March.
    const Case cases[] = {
        {"day 0", 0, "1 January 1800", "1800-01-01"},
        {"the last day of the first leap February", 59, "29 February 1800", "1800-02-29"},
        {"the day after it", 60, "1 March 1800", "1800-03-01"},
        {"the last day of the leap year", 365, "31 December 1800", "1800-12-31"},
        {"31 December of a year after a leap year", 730, "31 December 1801", "1801-12-31"},
        {"a February without a leap day", 366 + 365 + 59, "1 March 1802", "1802-03-01"},
        {"the last day of the first cycle", 1460, "31 December 1803", "1803-12-31"},
        {"the first day of the second cycle", 1461, "1 January 1804", "1804-01-01"},
        {"a leap day in the second cycle", 1461 + 59, "29 February 1804", "1804-02-29"},
        {"1900 has a leap day too", 25 * 1461 + 59, "29 February 1900", "1900-02-29"},
        {"a date of a real game", 48286, "14 March 1932", "1932-03-14"},
        {"the largest count", 0xFFFFFFFF, "4 August 11760779", "11760779-08-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const GameDate date = GameDate::FromDays(c.days);
        EXPECT_EQ(date.Text(), c.text);
        EXPECT_EQ(date.Iso(), c.iso);
    }
}
