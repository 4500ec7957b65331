#include "documents/DocumentListQuery.h"

#include "database/Dialect.h"

#include <QSqlRecord>

namespace DocumentListQuery {

ListStatement statement(const db::Dialect &dialect, const DocumentListFilter *filter)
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
                                   "  MIN(d.dok_id) AS IdPierwszejPozycji\n"
                                   "FROM dokumenty d\n"
                                   "LEFT OUTER JOIN pracownicy p ON d.dok_pracid = p.prc_id\n"
                                   "WHERE d.dok_status <> -1\n"
                                   "  AND d.dok_numer <> 0\n"
                                   "  AND d.dok_dousuniecia = 0")
                        .arg(employee));
    s.setGroupBy(QStringLiteral("d.dok_numer, d.dok_nrpelny, d.dok_datadok, d.dok_status, d.dok_typ, d.dok_typstring, "
                                "p.prc_nazwisko, p.prc_imie"));
    if (!filter)
        return s;
    if (filter->type > 0)
        s.where(QStringLiteral("d.dok_typ = :typ"), {{QStringLiteral(":typ"), filter->type}});
    s.where(filter->showBuffered ? QStringLiteral("d.dok_status IN (0, 1)") : QStringLiteral("d.dok_status = 1"));
    if (filter->day)
        s.where(QStringLiteral("d.dok_dzien = :dzien"), {{QStringLiteral(":dzien"), *filter->day}});
    if (filter->month)
        s.where(QStringLiteral("d.dok_miesiac = :miesiac"), {{QStringLiteral(":miesiac"), *filter->month}});
    if (filter->year)
        s.where(QStringLiteral("d.dok_rok = :rok"), {{QStringLiteral(":rok"), *filter->year}});
    if (filter->byEmployee && filter->employeeId != 0) {
        // No employee chosen yet: nobody's documents.
        if (filter->employeeId < 0)
            s.where(QStringLiteral("1 = 0"));
        else
            s.where(QStringLiteral("d.dok_pracid = :prcId AND p.prc_Archiwum = 0"),
                    {{QStringLiteral(":prcId"), filter->employeeId}});
    }
    return s;
}

QString defaultOrder()
{
    // Documents of one date keep the order in which they were numbered.
    return QStringLiteral("\"Data dokumentu\" ASC, typ ASC, NumerDok ASC");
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
