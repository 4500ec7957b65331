/*
 * Answers getSaveFileName and getOpenFileName from a first-in, first-out queue of paths, where an
 * empty path means cancel. Every call is appended to asked, and the constructor installs the
 * object as the file dialog service.
 */
#include "ScriptedFileDialogs.h"

#include <QTest>

ScriptedFileDialogs::ScriptedFileDialogs() { setFileDialogService(this); }

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    if (&fileDialogs() == this)
        setFileDialogService(nullptr);
}

QString ScriptedFileDialogs::getSaveFileName(QWidget *, const QString &caption, const QString &dir,
                                             const QString &filter)
{
    return answer(Kind::Save, caption, dir, filter);
}

QString ScriptedFileDialogs::getOpenFileName(QWidget *, const QString &caption, const QString &dir,
                                             const QString &filter)
{
    return answer(Kind::Open, caption, dir, filter);
}

void ScriptedFileDialogs::setNextFileName(const QString &path) { m_answers.push_back(path); }

void ScriptedFileDialogs::cancelNext() { m_answers.push_back(QString()); }

QString ScriptedFileDialogs::answer(Kind kind, const QString &caption, const QString &dir, const QString &filter)
{
    // The request is recorded first, so even an unexpected dialog shows up in asked.
    asked.append({kind, caption, dir, filter});
    if (m_answers.empty()) {
        // With nothing queued, the test fails and the dialog acts as cancelled.
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: \"%1\"").arg(caption)), __FILE__, __LINE__);
        return QString();
    }
    const QString path = m_answers.front();
    m_answers.pop_front();
    return path;
}
