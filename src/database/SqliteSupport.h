#pragma once

struct sqlite3;

namespace db {
// Configures a freshly opened SQLite connection so that it compares, sorts and
// matches text as a Polish case-insensitive SQL Server does.
void configureSqliteConnection(sqlite3 *handle);
}
