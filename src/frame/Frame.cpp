/*
 * BusyWork shows the please-wait notice and the wait cursor for as long as it lives, and supplies
 * the texts of a spreadsheet export.
 */
#include "frame/Frame.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>

BusyWork::BusyWork(Frame &frame, const QString &notice) : m_frame(frame)
{
    // Each override is pushed here and popped once in the destructor, so nested BusyWork objects
    // unwind in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_frame.showPleaseWait(notice);
}

BusyWork::~BusyWork()
{
    m_frame.hidePleaseWait();
    QGuiApplication::restoreOverrideCursor();
}

void BusyWork::done(const QString &word) { m_frame.setStatusPanel(1, word); }

QString BusyWork::exportNotice() { return QStringLiteral("Proszę czekać ... Trwa zapis danych do pliku ..."); }

QString BusyWork::exportDone(const QString &path)
{
    return QStringLiteral(" Zakończono zapis danych do pliku ") + QDir::toNativeSeparators(path) + QLatin1Char('.');
}
