#pragma once

struct sqlite3;

namespace db {
// Configures a freshly opened SQLite connection so that it compares, sorts and
// matches text as a Polish case-insensitive SQL Server does: text columns of the
// program's tables are declared "COLLATE PL"; LIKE is case-insensitive for every letter.
void configureSqliteConnection(sqlite3 *handle);
// Name of the Polish case-insensitive collation registered on every connection.
const char *polishCollationName();
}
