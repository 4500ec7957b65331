/*
 * Keeps one optional fixed moment. While it is valid, now, today and steadyMs read it and wait
 * advances it instead of sleeping.
 */
#include "Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
QDateTime fixedNow;
}

QDateTime Clock::now() { return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime(); }

QDate Clock::today() { return now().date(); }

qint64 Clock::steadyMs()
{
    if (fixedNow.isValid())
        return fixedNow.toMSecsSinceEpoch();
    // Started on the first unfixed call, so steady time counts from then.
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

void Clock::wait(int ms)
{
    if (fixedNow.isValid())
        fixedNow = fixedNow.addMSecs(ms);
    else
        QThread::msleep(ulong(qMax(0, ms)));
}

void Clock::setFixedNow(const QDateTime &moment) { fixedNow = moment; }

void Clock::clearFixedNow() { fixedNow = QDateTime(); }
