/*
 * Sets up what a logic test runs in. A temporary program folder, filled with a copy of the source
 * data folder, is named by LOMVARA_HOME while the fixture lives. An embedded database is built
 * there by the program's own schema steps. A helper runs two pieces of database work at once on
 * separate threads and connections. LogicDatabase relies on member order: its folder fixture is
 * constructed before the constructor body creates tables from path("data").
 */
#include "LogicTest.h"

#include "database/SchemaBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

namespace {
void copyTree(const QString &from, const QString &to)
{
    // Walks files in every subfolder and rebuilds each one's relative path under to, e.g.
    // from/a/b.txt becomes to/a/b.txt, making missing folders first.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}
} // namespace

ProgramFolderFixture::ProgramFolderFixture()
{
    // The old value is kept so the destructor can restore it.
    m_oldHome = qgetenv("LOMVARA_HOME");
    qputenv("LOMVARA_HOME", m_home.path().toUtf8());
    copyTree(QStringLiteral(LOMVARA_SOURCE_DATA_DIR), m_home.filePath(QStringLiteral("data")));
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // An empty saved value counts as unset, so a variable that was set but empty ends up removed.
    if (m_oldHome.isEmpty())
        qunsetenv("LOMVARA_HOME");
    else
        qputenv("LOMVARA_HOME", m_oldHome);
}

LogicDatabase::LogicDatabase()
{
    m_connection.setParams({QStringLiteral("Lomvara"), {}, {}, db::embeddedServerName(), true});
    m_connection.createDatabase(QStringLiteral("Lomvara"));
    m_connection.open();
    const db::SchemaBuilder schema(m_connection);
    // The default accounts' passwords are the settings' defaults.
    schema.createTables(path(QStringLiteral("data")), QStringLiteral("quorb"), QStringLiteral("tersilk"));
    // The upgrade steps run one after another, in this listed order, on top of the created tables.
    for (auto step : {&db::SchemaBuilder::addAuditColumns, &db::SchemaBuilder::addCategoryColumns,
                      &db::SchemaBuilder::addPriceColumn, &db::SchemaBuilder::createCategoryTable,
                      &db::SchemaBuilder::addUserNameColumns, &db::SchemaBuilder::widenPasswordColumn,
                      &db::SchemaBuilder::createStockTakingTables, &db::SchemaBuilder::addStockTakingIndexes,
                      &db::SchemaBuilder::createCollectorFilesTable, &db::SchemaBuilder::addPendingEditOwnerColumn})
        (schema.*step)();
}

bool raceOfTwoWorkstations(const db::ConnectionParams &params, const std::function<void(const db::Connection &)> &first,
                           const std::function<void(const db::Connection &)> &second)
{
    std::atomic<bool> failed{false};
    // Any exception from opening or from the work is caught in its own thread and only recorded,
    // so the other thread still runs to its end.
    auto onOwnConnection = [&](int n, const std::function<void(const db::Connection &)> &work) {
        // Each thread gets its own connection name, workstation1 or workstation2, so the two
        // connections are distinct.
        db::Connection own(QStringLiteral("workstation%1").arg(n));
        own.setParams(params);
        try {
            own.open();
            work(own);
        } catch (...) {
            failed = true;
        }
    };
    // Both threads are joined before the flag is read, so the result covers both works.
    std::thread one(onOwnConnection, 1, first), two(onOwnConnection, 2, second);
    one.join();
    two.join();
    return !failed;
}
