/*
 * Counts days from a fixed day zero, reads today from a source that tests can replace, and waits
 * by running a local event loop that a single-shot timer quits.
 */
#include "shared/Dates.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace helpers {
namespace {

// Stays empty until setToday installs a source; while it is empty, Today reads the system clock.
TodaySource todaySource;

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

} // namespace

QDate Today() { return todaySource ? todaySource() : QDate::currentDate(); }

TodaySource setToday(TodaySource source) { return std::exchange(todaySource, std::move(source)); }

QString WeekdayText(int dayNumber) { return WeekdayText(dayZero().addDays(dayNumber)); }

QString WeekdayText(const QDate &date)
{
    static const QString days = QStringLiteral("日一二三四五六");
    // dayOfWeek gives 1 for Monday through 7 for Sunday, and % 7 maps Sunday to 0. So Sunday takes
    // the first character and Monday the second.
    return QStringLiteral("星期") + days.at(date.dayOfWeek() % 7);
}

// Day zero gives 0, the next day 1, and earlier dates give negative numbers.
int DayNumber(const QDate &date) { return int(dayZero().daysTo(date)); }

void Delay(int seconds) { Delay(std::chrono::seconds(seconds)); }

void Delay(std::chrono::milliseconds wait)
{
    if (wait.count() <= 0)
        return;
    // Qt's timers run on the monotonic clock; the local loop keeps window events flowing meanwhile.
    QEventLoop loop;
    QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace helpers
