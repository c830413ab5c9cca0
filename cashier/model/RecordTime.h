// The time of day the till writes into the records of a bill and its card bookings: "hh:mm".
#pragma once

#include <QString>
#include <QTime>

namespace till {

inline QString recordTime() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

} // namespace till
