#include "documents/DocumentCancel.h"

#include "database/Connection.h"

#include <QSqlQuery>

int cancelDocument(const db::Connection &connection, const DocumentKey &document, const QString &userCode,
                   const QDateTime &when)
{
    QSqlQuery q = connection.exec(QStringLiteral("UPDATE dokumenty\n"
                                                 "SET dok_status = -1, dok_ModData = :kiedy, dok_ModUserKod = :user\n"
                                                 "WHERE dok_numer = :numer\n"
                                                 "  AND dok_typ = :typ\n"
                                                 "  AND dok_nrpelny = :nrPelny\n"
                                                 "  AND dok_status <> -1"),
                                  {{QStringLiteral(":kiedy"), connection.dateTimeValue(when)},
                                   {QStringLiteral(":user"), userCode},
                                   {QStringLiteral(":numer"), document.number},
                                   {QStringLiteral(":typ"), document.type},
                                   {QStringLiteral(":nrPelny"), document.fullNumber}});
    return q.numRowsAffected();
}
