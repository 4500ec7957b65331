#pragma once

#include <QObject>
#include <QString>
#include <mutex>
#include <thread>

struct sqlite3;
class QSqlDatabase;

namespace db {

// The planner's statistics of a SQLite store (ANALYZE), gathered on a connection and a thread of
// their own: on a large store the pass reads every index for a second or more, and the window does
// not wait for it. When the pass has ended, the connection it was started for loads what it
// gathered (at its next start, when it is inside a transaction then).
class StatisticsPass : public QObject {
    Q_OBJECT
public:
    explicit StatisticsPass(QObject *parent = nullptr);
    // A pass still running is stopped (it leaves the statistics as they were) and its thread joined.
    ~StatisticsPass() override;

    // Starts the pass on the database file of this open SQLite connection; nothing on another engine.
    void start(const QSqlDatabase &database);
    bool running() const { return m_thread.joinable(); }
    // Waits for a started pass to end and loads its statistics.
    void wait();

signals:
    void finished();

private:
    void stop();
    void end();

    std::thread m_thread;
    std::mutex m_mutex;
    sqlite3 *m_worker = nullptr; // the pass's connection while it runs
    bool m_stopping = false;
    QString m_connectionName;    // the connection that loads the statistics
};

} // namespace db
