#pragma once

#include <QDate>
#include <QDateTime>

// The program's local clock: the workstation date and the times in file names.
// Tests fix "now" so that dates and names are known in advance.
class Clock {
public:
    static QDateTime now();
    static QDate today();

    // Until cleared, now() returns this moment (tests).
    static void setFixedNow(const QDateTime &moment);
    static void clearFixedNow();
};
