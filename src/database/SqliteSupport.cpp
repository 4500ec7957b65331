#include "database/SqliteSupport.h"

#include <sqlite3.h>

namespace db {

void configureSqliteConnection(sqlite3 *handle)
{
    // An unknown double-quoted name is an error, never a string literal.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, 10000);
}

} // namespace db
