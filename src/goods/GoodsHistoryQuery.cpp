/*
 * Builds the list statement of one goods item's document lines: a fixed select of the documents,
 * left-joined to their employee, to which conditions are added through ListStatement::where, first
 * for the item and then, when a filter is given, for type, employee and date range. The base WHERE
 * leaves out every line with dok_status -1. The CASE gives Status null for any status other than 0
 * and 1.
 */
#include "goods/GoodsHistoryQuery.h"

#include "database/Dialect.h"

ListStatement GoodsHistoryQuery::statement(const db::Connection &connection, int goodsId, const GoodsHistoryFilter *filter)
{
    // The Pracownik column is the surname, a space and the first name, joined in the concatenation
    // form of the connection's dialect.
    const QString employee =
        connection.dialect().concat({QStringLiteral("prc_Nazwisko"), QStringLiteral("' '"), QStringLiteral("prc_imie")});
    ListStatement s(QStringLiteral("SELECT dok_id AS id, dok_nrpelny AS \"Numer pełny\",\n"
                                   "       dok_datadok AS \"Data dokumentu\",\n"
                                   "       CASE WHEN dok_status = 0 THEN 'B' WHEN dok_status = 1 THEN 'Z' END AS \"Status\",\n"
                                   "       dok_ilosc AS \"Ilość\", %1 AS \"Pracownik\"\n"
                                   "  FROM dokumenty\n"
                                   "  LEFT OUTER JOIN pracownicy ON dok_pracId = prc_id\n"
                                   " WHERE dok_status <> -1")
                        .arg(employee));
    s.where(QStringLiteral("dok_towid = :towId"), {{QStringLiteral(":towId"), goodsId}});
    if (!filter)
        return s;
    if (filter->type > 0)
        s.where(QStringLiteral("dok_typ = :typ"), {{QStringLiteral(":typ"), filter->type}});
    // Without byEmployee, employeeId is not read at all.
    if (filter->byEmployee) {
        // Ticked with nobody chosen: nobody's lines, as on the document list.
        if (filter->employeeId < 0)
            s.where(QStringLiteral("1 = 0"));
        else if (filter->employeeId > 0)
            s.where(QStringLiteral("dok_pracId = :prcId AND prc_Archiwum = 0"), {{QStringLiteral(":prcId"), filter->employeeId}});
    }
    // The range applies only when both ends are set. The upper bound is the day after `to`,
    // exclusive, so that the last day counts in full even if dok_datadok carries a time: 3 May to
    // 5 May gives >= 3 May and < 6 May.
    if (filter->from && filter->to)
        s.where(QStringLiteral("dok_datadok >= :od AND dok_datadok < :do"),
                {{QStringLiteral(":od"), connection.dateValue(*filter->from)},
                 {QStringLiteral(":do"), connection.dateValue(filter->to->addDays(1))}});
    return s;
}
