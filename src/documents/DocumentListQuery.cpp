#include "documents/DocumentListQuery.h"

#include "database/Dialect.h"

#include <QSqlRecord>

namespace DocumentListQuery {

namespace {

// The live lines with their employees; walkingDates: the lines are read first, by the date index,
// and the employee of each looked up (not the lines of each employee through the employee index).
QString lines(const db::Dialect &dialect, bool walkingDates)
{
    const QString employee = QStringLiteral("d.dok_pracid");
    return QStringLiteral("FROM dokumenty d\n"
                          "LEFT OUTER JOIN pracownicy p ON p.prc_id = %1\n"
                          "WHERE d.dok_status <> -1\n"
                          "  AND d.dok_numer <> 0\n"
                          "  AND d.dok_dousuniecia = 0")
        .arg(walkingDates ? dialect.withoutIndex(employee) : employee);
}

// The filter panel's conditions; walkingDates: no filter column may be answered from an index, so
// that the planner walks the lines' date index.
void applyFilter(ListStatement &s, const db::Dialect &dialect, const DocumentListFilter *filter, bool walkingDates)
{
    if (!filter)
        return;
    auto column = [&](const char *name) {
        const QString c = QString::fromLatin1(name);
        return walkingDates ? dialect.withoutIndex(c) : c;
    };
    if (filter->type > 0)
        s.where(column("d.dok_typ") + QStringLiteral(" = :typ"), {{QStringLiteral(":typ"), filter->type}});
    s.where(column("d.dok_status") +
            (filter->showBuffered ? QStringLiteral(" IN (0, 1)") : QStringLiteral(" = 1")));
    if (filter->day)
        s.where(column("d.dok_dzien") + QStringLiteral(" = :dzien"), {{QStringLiteral(":dzien"), *filter->day}});
    if (filter->month)
        s.where(column("d.dok_miesiac") + QStringLiteral(" = :miesiac"), {{QStringLiteral(":miesiac"), *filter->month}});
    if (filter->year)
        s.where(column("d.dok_rok") + QStringLiteral(" = :rok"), {{QStringLiteral(":rok"), *filter->year}});
    if (filter->byEmployee && filter->employeeId != 0) {
        // No employee chosen yet: nobody's documents.
        if (filter->employeeId < 0)
            s.where(QStringLiteral("1 = 0"));
        else if (!walkingDates)
            s.where(QStringLiteral("d.dok_pracid = :prcId AND p.prc_Archiwum = 0"),
                    {{QStringLiteral(":prcId"), filter->employeeId}});
        else
            // The employee's own row says whether it is archived: with no condition on the joined
            // employees, the planner keeps reading the lines first.
            s.where(column("d.dok_pracid") + QStringLiteral(" = :prcId AND EXISTS (SELECT 1 FROM pracownicy a "
                                                             "WHERE a.prc_id = :prcIdArch AND a.prc_Archiwum = 0)"),
                    {{QStringLiteral(":prcId"), filter->employeeId}, {QStringLiteral(":prcIdArch"), filter->employeeId}});
    }
}

ListStatement listStatement(const db::Dialect &dialect, const DocumentListFilter *filter, bool walkingDates)
{
    QString employee = QStringLiteral("(%1)").arg(
        dialect.concat({QStringLiteral("p.prc_nazwisko"), QStringLiteral("' '"), QStringLiteral("p.prc_imie")}));
    // The embedded engine drops the name columns' Polish collation in a concatenation; the header sort needs it.
    if (dialect.isEmbedded())
        employee += QStringLiteral(" COLLATE PL");
    // One row per document: its header values, which every line repeats, and its first listed line,
    // which tells the document from a later one that takes its number.
    ListStatement s(QStringLiteral("SELECT\n"
                                   "  d.dok_numer AS NumerDok,\n"
                                   "  d.dok_nrpelny AS Dokument,\n"
                                   "  d.dok_datadok AS \"Data dokumentu\",\n"
                                   "  CASE WHEN d.dok_status = 0 THEN 'B' WHEN d.dok_status = 1 THEN 'Z' END AS Status,\n"
                                   "  d.dok_typ AS typ,\n"
                                   "  d.dok_typstring AS TypStr,\n"
                                   "  %1 AS Pracownik,\n"
                                   "  MIN(d.dok_id) AS IdPierwszejPozycji\n")
                        .arg(employee) +
                    lines(dialect, walkingDates));
    s.setGroupBy(QStringLiteral("d.dok_numer, d.dok_nrpelny, d.dok_datadok, d.dok_status, d.dok_typ, d.dok_typstring, "
                                "p.prc_nazwisko, p.prc_imie"));
    applyFilter(s, dialect, filter, walkingDates);
    return s;
}

const QString kBefore = QStringLiteral(":przedData");

db::Binds withBind(db::Binds binds, const QString &name, const QVariant &value)
{
    binds.emplace_back(name, value);
    return binds;
}
const QString kFrom = QStringLiteral(":odDaty");

} // namespace

ListStatement statement(const db::Dialect &dialect, const DocumentListFilter *filter)
{
    return listStatement(dialect, filter, false);
}

bool DatePages::available(const db::Connection &connection) { return connection.dialect().isEmbedded(); }

DatePages::DatePages(const db::Connection &connection, std::optional<DocumentListFilter> filter)
    : m_connection(connection), m_filter(std::move(filter))
{
}

std::optional<QVariant> DatePages::pageStart(const QVariant &before, int rows) const
{
    const db::Dialect &dialect = m_connection.dialect();
    // The lines the walk may look at: the last `window` lines by date before the bound, read from
    // the date index alone.
    ListStatement last(QStringLiteral("SELECT dok_datadok FROM dokumenty WHERE dok_datadok IS NOT NULL"));
    if (!before.isNull())
        last.where(QStringLiteral("dok_datadok < ") + kBefore, {{kBefore, before}});
    last.setOrderBy(QStringLiteral("dok_datadok DESC"));
    const QVariant earliest = m_connection.scalar(last.sql() + QStringLiteral("\nLIMIT 1 OFFSET :okno"),
                                                  withBind(last.binds(), QStringLiteral(":okno"), window));
    // The documents among those lines, newest first: the date of the rows-th one. Each distinct
    // date, type and number is at least one row of the list.
    ListStatement walk(QStringLiteral("SELECT DISTINCT d.dok_datadok, d.dok_typ, d.dok_numer\n") + lines(dialect, true));
    applyFilter(walk, dialect, m_filter ? &*m_filter : nullptr, true);
    walk.where(QStringLiteral("d.dok_datadok IS NOT NULL"));
    if (!before.isNull())
        walk.where(QStringLiteral("d.dok_datadok < ") + kBefore, {{kBefore, before}});
    if (!earliest.isNull())
        walk.where(QStringLiteral("d.dok_datadok >= :okienko"), {{QStringLiteral(":okienko"), earliest}});
    walk.setOrderBy(QStringLiteral("d.dok_datadok DESC"));
    const QVariant from = m_connection.scalar(walk.sql() + QStringLiteral("\nLIMIT 1 OFFSET :wiersze"),
                                              withBind(walk.binds(), QStringLiteral(":wiersze"), qMax(0, rows - 1)));
    if (from.isNull())
        return std::nullopt;
    return from;
}

ListStatement DatePages::page(const QVariant &from, const QVariant &before) const
{
    ListStatement s = listStatement(m_connection.dialect(), m_filter ? &*m_filter : nullptr, true);
    s.where(QStringLiteral("d.dok_datadok >= ") + kFrom, {{kFrom, from}});
    if (!before.isNull())
        s.where(QStringLiteral("d.dok_datadok < ") + kBefore, {{kBefore, before}});
    s.setOrderBy(defaultOrder());
    return s;
}

ListStatement DatePages::rest(const QVariant &before) const
{
    ListStatement s = listStatement(m_connection.dialect(), m_filter ? &*m_filter : nullptr, false);
    // Documents without a date come first in the date order: they belong to the earliest rows.
    if (!before.isNull())
        s.where(QStringLiteral("d.dok_datadok < %1 OR d.dok_datadok IS NULL").arg(kBefore), {{kBefore, before}});
    s.setOrderBy(defaultOrder());
    return s;
}

QString defaultOrder()
{
    // Documents of one date keep the order in which they were numbered; the first line tells apart
    // two documents of one number.
    return QStringLiteral("\"Data dokumentu\" ASC, typ ASC, NumerDok ASC, IdPierwszejPozycji ASC");
}

QVariant field(const QSqlRecord &row, const QString &name)
{
    const int i = row.indexOf(name);
    if (i < 0)
        throw db::DbError(QStringLiteral("Brak pola \"%1\" w liście dokumentów.").arg(name));
    return row.value(i);
}

DocumentKey keyOfRow(const QSqlRecord &row)
{
    return {field(row, QStringLiteral("typ")).toInt(), field(row, QStringLiteral("NumerDok")).toInt(),
            field(row, QStringLiteral("Dokument")).toString().trimmed(),
            field(row, QStringLiteral("IdPierwszejPozycji")).toInt()};
}

ListedDocument listedOfRow(const QSqlRecord &row)
{
    return {keyOfRow(row), field(row, QStringLiteral("Data dokumentu")),
            field(row, QStringLiteral("Status")).toString().trimmed()};
}

QString quotedField(const QString &field)
{
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace DocumentListQuery
