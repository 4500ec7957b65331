/*
 * The next number is read from the type's live lines under the locking read; for example, live
 * numbers 3 and 5 give 6.
 */
#include "ledger/DocumentNumbering.h"

#include "database/Connection.h"

int nextDocumentNumber(const db::Connection &connection, int type)
{
    // COALESCE makes a type with no live lines start at 1.
    const QString sql = QStringLiteral("SELECT COALESCE(MAX(dok_numer) + 1, 1) AS numerDok\n"
                                       "FROM dokumenty%1\n"
                                       "WHERE dok_status <> -1\n"
                                       "  AND dok_typ = :typ")
                            .arg(connection.dialect().lockingReadHint());
    return connection.scalar(sql, {{QStringLiteral(":typ"), type}}).toInt();
}
