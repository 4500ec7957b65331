/*
 * Makes sure an embedded SQLite connection can use the collation PL. It probes with a query that
 * names PL and, only if that fails, registers a comparison on the raw SQLite handle that ignores
 * trailing blanks and letter case.
 */
#include "database/ProvisionalCollation.h"

#include "database/Connection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>
#include <sqlite3.h>

namespace db {

namespace {
// E.g. "Abc  " and "ABC" compare equal, since the blanks are chopped before the case-insensitive
// comparison.
int compareCaseFolded(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    while (left.endsWith(QLatin1Char(' ')))
        left.chop(1);
    while (right.endsWith(QLatin1Char(' ')))
        right.chop(1);
    return QString::compare(left, right, Qt::CaseInsensitive);
}
} // namespace

void ensurePolishCollation(const Connection &connection)
{
    if (!connection.dialect().isEmbedded())
        return;
    QSqlQuery probe(connection.database());
    if (probe.exec(QStringLiteral("SELECT 'a' = 'A' COLLATE PL")))
        return;
    QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *db = *static_cast<sqlite3 **>(handle.data());
    if (db)
        sqlite3_create_collation_v2(db, "PL", SQLITE_UTF8, nullptr, compareCaseFolded, nullptr);
}

} // namespace db
