/*
 * Checks the date helpers: day numbers counted from 1899-12-30, weekday names for a day number or
 * a date, and Delay, which waits on the steady clock while letting Qt events run.
 */
#include "shared/Dates.h"

#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

using namespace helpers;

namespace {

TEST(Dates, WeekdayText)
{
    // 2003-05-18 is day 37759, and day 0 falls on a Saturday.
    EXPECT_EQ(DayNumber(QDate(2003, 5, 18)), 37759);
    EXPECT_EQ(WeekdayText(37759), QStringLiteral("星期日")); // 2003-05-18, a Sunday
    EXPECT_EQ(WeekdayText(37760), QStringLiteral("星期一"));
    EXPECT_EQ(WeekdayText(QDate(2003, 5, 24)), QStringLiteral("星期六"));
    EXPECT_EQ(WeekdayText(0), QStringLiteral("星期六")); // 1899-12-30
}

TEST(Dates, DelayWaitsItsTimeOnTheSteadyClockAndKeepsEventsRunning)
{
    bool ran = false;
    // A zero-time timer fires only when events are processed, so ran being true shows that Delay
    // processed them.
    QTimer::singleShot(0, [&] { ran = true; });
    const auto start = std::chrono::steady_clock::now();
    Delay(std::chrono::milliseconds(20));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(ran);
    EXPECT_GE(waited, std::chrono::milliseconds(20)) << "never returns early";

    bool early = false;
    QTimer::singleShot(0, [&] { early = true; });
    Delay(0); // nothing to wait for: returns at once, before pending events
    EXPECT_FALSE(early);
}

} // namespace
