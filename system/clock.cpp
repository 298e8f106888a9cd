/*
 * Reads the local time through Qt: seconds since midnight and the date and time as fixed-width
 * text.
 */
#include "system/clock.h"

#include <QDateTime>

namespace painter {

float SystemClock::secondsSinceMidnight() {
    // Dividing by 1000.0 keeps the fraction: 3723500 ms gives 3723.5.
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

std::string SystemClock::date() { return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toStdString(); }

std::string SystemClock::time() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString(); }

}  // namespace painter
