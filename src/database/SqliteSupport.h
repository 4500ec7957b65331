#pragma once

struct sqlite3;
class QSqlDatabase;

namespace db {
// Configures a freshly opened SQLite connection so that it compares, sorts and
// matches text as a Polish case-insensitive SQL Server does: text columns of the
// program's tables are declared "COLLATE PL"; LIKE is case-insensitive for every letter.
void configureSqliteConnection(sqlite3 *handle);
// Name of the Polish case-insensitive collation registered on every connection.
const char *polishCollationName();
// The helper threads that a connection's large sorts may use beside it (one core is the
// connection's own): up to four.
int sortHelperThreads();
// How long a statement waits for another workstation's write lock.
inline constexpr int busyTimeoutMs = 10000;

// The planner's statistics (sqlite_stat1): without them it can take an index that reads most of
// a large table where another reads a few rows.
// Lets the engine gather anew the statistics that the connection's statements found missing or
// stale (PRAGMA optimize), on a store that keeps statistics (the start-up gathers the first ones).
// It never waits for another workstation's lock: a busy store keeps its statistics until the next
// chance. Does nothing on another engine, a closed connection or inside a transaction.
void refreshStatistics(const QSqlDatabase &database);
// Loads the statistics that another connection gathered; not inside a transaction (the connection
// then loads them at its next start). Does nothing on another engine or a closed connection.
void reloadStatistics(const QSqlDatabase &database);
// The SQLite handle of an open connection; null on another engine or a closed connection.
sqlite3 *sqliteHandle(const QSqlDatabase &database);
}
