// The weekday of a date, a wait that keeps the window responsive, and the shut-down privilege.
#pragma once

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>

namespace helpers {

// Today's date on the machine's clock, as a form that shows or proposes it reads it. The source is
// replaceable for tests (an empty one is the clock again); returns the one it replaces.
QDate Today();
using TodaySource = std::function<QDate()>;
TodaySource setToday(TodaySource source);

// "星期" and the weekday character ("日一二三四五六", Sunday first) of a date given as its day
// number (days since 30 December 1899) or as a date.
QString WeekdayText(int dayNumber);
QString WeekdayText(const QDate &date);

// The day number of a date (days since 30 December 1899).
int DayNumber(const QDate &date);

// Waits n seconds while pending window events keep running. Measured on a monotonic clock, so the
// wait ends on time across midnight and when the wall clock is set. Nothing happens for n <= 0.
void Delay(int seconds);
void Delay(std::chrono::milliseconds wait);

// Kept for the callers of the shut-down button: on Linux a process needs no privilege of its own to
// ask for a shut-down, which goes through shell::shutDown (platform/shell), so this does nothing.
inline void EnableShutdownPrivilege() {}

} // namespace helpers
