/*
 * Runs ANALYZE on a second SQLite connection that a worker thread opens on the same file. The
 * thread queues end() back to this object's thread, where the thread is joined and the starting
 * connection reloads the statistics. wait() runs end() early, and the queued call then finds
 * nothing running. stop(), used by the destructor, interrupts the thread and joins it without a
 * reload. m_mutex guards m_worker and m_stopping, which stop() and the thread share.
 */
#include "database/StatisticsPass.h"

#include "database/SqliteSupport.h"

#include <QSqlDatabase>
#include <sqlite3.h>

namespace db {

StatisticsPass::StatisticsPass(QObject *parent) : QObject(parent) {}

StatisticsPass::~StatisticsPass() { stop(); }

void StatisticsPass::start(const QSqlDatabase &database)
{
    sqlite3 *handle = sqliteHandle(database);
    if (!handle || running())
        return;
    const char *name = sqlite3_db_filename(handle, "main");
    if (!name || !*name)
        return;
    const QByteArray file(name);
    m_connectionName = database.connectionName();
    m_stopping = false;
    m_thread = std::thread([this, file] {
        sqlite3 *worker = nullptr;
        if (sqlite3_open_v2(file.constData(), &worker, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // The indexes compare text in the program's collation.
            configureSqliteConnection(worker);
            // The flag is read under the same lock that publishes the handle, so either stop()
            // finds m_worker and interrupts it, or the thread finds m_stopping and skips ANALYZE.
            bool stopping = false;
            {
                const std::lock_guard lock(m_mutex);
                stopping = m_stopping;
                m_worker = worker;
            }
            if (!stopping)
                sqlite3_exec(worker, "ANALYZE", nullptr, nullptr, nullptr);
            const std::lock_guard lock(m_mutex);
            m_worker = nullptr;
        }
        // A failed open still leaves a handle to release, and closing a null handle does nothing.
        sqlite3_close(worker);
        // The call is queued so that end(), which joins the thread, runs on the object's thread
        // and not on the thread being joined.
        QMetaObject::invokeMethod(this, [this] { end(); }, Qt::QueuedConnection);
    });
}

void StatisticsPass::wait()
{
    if (running())
        end();
}

void StatisticsPass::end()
{
    if (!running())
        return;
    m_thread.join();
    // The connection is looked up by name without being opened; on a closed connection the reload
    // does nothing.
    reloadStatistics(QSqlDatabase::database(m_connectionName, false));
    emit finished();
}

void StatisticsPass::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_worker)
            sqlite3_interrupt(m_worker);
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace db
