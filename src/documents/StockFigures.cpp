#include "documents/StockFigures.h"

namespace StockFigures {

QString available(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1)")
        .arg(g);
}

QString warehouse(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (3, 4, 5))")
        .arg(g);
}

QString held(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2))")
        .arg(g);
}

QString heldByEmployee(const QString &g, const QString &e)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2) AND dok_pracid = %2)")
        .arg(g, e);
}

} // namespace StockFigures
