#pragma once
// What a test of the logic library needs without the window: a fresh program folder, the
// program database as the start-up leaves it, and the test entry.

#include "database/Connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// A fresh program folder with the source tree's data/ in it; LOMVARA_HOME names it while it lives.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    QString path(const QString &relative) const { return m_home.filePath(relative); }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

// A fresh program folder with the embedded program database "Lomvara" open, its tables
// created and upgraded by the program's own steps, as the start-up leaves them.
class LogicDatabase {
public:
    LogicDatabase();

    db::Connection &database() { return m_connection; }
    const db::Connection &database() const { return m_connection; }
    QString path(const QString &relative) const { return m_folder.path(relative); }

private:
    ProgramFolderFixture m_folder;
    db::Connection m_connection{QStringLiteral("logic-test")};
};

// Two workstations at the same moment: each write runs in a thread of its own on a connection of its
// own to the database of params. False when either failed (threw).
bool raceOfTwoWorkstations(const db::ConnectionParams &params, const std::function<void(const db::Connection &)> &first,
                           const std::function<void(const db::Connection &)> &second);

// The entry of a test program: the statements Before, user settings of its own (grid widths),
// an application of the given class, the statements After (the program's own set-up), and the
// server's rule of one active result per connection, which holds on the embedded engine too.
#define LOMVARA_TEST_ENTRY(ApplicationClass, TestClass, Before, After)                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        Before                                                                                                         \
        QTemporaryDir userHome;                                                                                        \
        qputenv("HOME", userHome.path().toUtf8());                                                                     \
        qputenv("XDG_CONFIG_HOME", (userHome.path() + QStringLiteral("/.config")).toUtf8());                          \
        ApplicationClass app(argc, argv);                                                                              \
        db::Connection::setStrictResults(true);                                                                        \
        After                                                                                                          \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// Test entry of a logic test: no window.
#define LOMVARA_LOGIC_TEST_MAIN(TestClass) LOMVARA_TEST_ENTRY(QCoreApplication, TestClass, , )
