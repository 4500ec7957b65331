#pragma once

#include <QDate>
#include <QDateTime>

// The program's local clock: the workstation date, the times in file names, and the waits
// measured by the program itself. Tests fix "now" so that dates and names are known in advance;
// a fixed clock moves on by each wait at once.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    // Milliseconds on a clock that is never set back (the moment's, while the clock is fixed).
    static qint64 steadyMs();
    // Waits on the program's clock (the user-interface thread blocks, as the collector's link does).
    static void wait(int ms);

    // Until cleared, now() returns this moment (tests).
    static void setFixedNow(const QDateTime &moment);
    static void clearFixedNow();
};
