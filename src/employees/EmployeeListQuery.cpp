/*
 * Builds the SQL of the employee lists. build starts from one base SELECT over pracownicy and adds
 * conditions to a ListStatement, for the register or for a new document's pick. The sort helpers,
 * lendingList and activeEmployees serve the header sort, the lending screen and the pick-lists.
 * Every statement leaves out the row whose prc_id is -1, and user text reaches the SQL only
 * through named parameters.
 */
#include "employees/EmployeeListQuery.h"

#include "database/Dialect.h"
#include "ledger/DocumentTypes.h"
#include "ledger/StockFigures.h"

namespace {
// The column aliases are the grid's headings; Status is 'archiwalny' for archived rows and empty
// for the rest.
const QString kBase = QStringLiteral(
    "SELECT prc_id AS id,\n"
    "       prc_DataUr AS \"Data urodzenia\",\n"
    "       prc_kod AS Kod,\n"
    "       prc_nazwisko AS Nazwisko,\n"
    "       prc_imie AS \"Imię\",\n"
    "       prc_stanowisko AS Stanowisko,\n"
    "       CASE WHEN prc_archiwum = 1 THEN 'archiwalny' ELSE '' END AS Status\n"
    "FROM pracownicy\n"
    "WHERE prc_id <> -1");

// Employees who hold at present what the take-back is to receive.
void addHolderConditions(ListStatement &s, const QList<int> &goodsIds)
{
    // Ids of zero or below and repeated ids are dropped, so {5, 5, 0, 8} becomes {5, 8}.
    QList<int> ids;
    for (int id : goodsIds)
        if (id > 0 && !ids.contains(id))
            ids << id;
    // With no usable id, an employee qualifies when, for at least one dok_towid, the negated sum
    // of dok_ilosc over his documents with dok_status other than -1 and dok_typ 1 or 2 is above
    // zero.
    if (ids.isEmpty()) {
        s.where(QStringLiteral("EXISTS (SELECT 1 FROM dokumenty\n"
                               "        WHERE dok_pracid = prc_id AND dok_status <> -1 AND dok_typ IN (1, 2)\n"
                               "        GROUP BY dok_towid HAVING -SUM(dok_ilosc) > 0)"));
        return;
    }
    // Each id gets its own condition and a parameter named by its position, so {5, 8} binds
    // :heldGoods0 = 5 and :heldGoods1 = 8.
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral(":heldGoods%1").arg(i);
        s.where(StockFigures::heldByEmployee(name, QStringLiteral("prc_id")) + QStringLiteral(" > 0"),
                {{name, ids[i]}});
    }
}

// The user's text is a LIKE pattern (% and _ act as wildcards) matching the start of the column.
void addStartsWith(ListStatement &s, const QString &column, const QString &param, const QString &text)
{
    // Blank or whitespace-only text adds no condition, and " Kow " binds "Kow%".
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    s.where(column + QStringLiteral(" LIKE ") + param, {{param, t + QLatin1Char('%')}});
}
} // namespace

namespace EmployeeListQuery {

ListStatement build(const EmployeeListFilters *filters, const EmployeeListScope &scope)
{
    ListStatement s(kBase);
    // Holder conditions apply only while a new document of type dtDPT picks its employee; the
    // goods ids come from the scope.
    if (scope.purpose == EmployeeListPurpose::PickForNewDocument && scope.docType == dtDPT)
        addHolderConditions(s, scope.goodsIds);
    if (filters) {
        addStartsWith(s, QStringLiteral("prc_kod"), QStringLiteral(":kod"), filters->code);
        addStartsWith(s, QStringLiteral("prc_imie"), QStringLiteral(":imie"), filters->firstName);
        addStartsWith(s, QStringLiteral("prc_nazwisko"), QStringLiteral(":nazwisko"), filters->surname);
        addStartsWith(s, QStringLiteral("prc_stanowisko"), QStringLiteral(":stanowisko"), filters->position);
    }
    // Archived employees appear only when the filter panel asks for them outside a pick; with no
    // filters, or while picking, only prc_archiwum = 0 rows remain.
    if (filters && filters->showArchived && scope.purpose != EmployeeListPurpose::PickForNewDocument)
        s.where(QStringLiteral("prc_archiwum IN (0, 1)"));
    else
        s.where(QStringLiteral("prc_archiwum = 0"));
    return s;
}

QString defaultOrder() { return QStringLiteral("prc_nazwisko, prc_imie, prc_kod"); }

QStringList sortColumns(const QStringList &fields)
{
    QStringList columns;
    // field is a copy, so the caller's list is untouched; a"b becomes "a""b", a quoted identifier.
    for (QString field : fields)
        columns << QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return columns;
}

QString defaultSortOrder() { return QStringLiteral("prc_Nazwisko ASC, prc_Imie ASC"); }

} // namespace EmployeeListQuery

QString EmployeeListQuery::lendingList(const db::Connection &connection)
{
    // The PL collation is added only on an embedded connection; other connections sort without a
    // collation clause.
    const QString collate = connection.isEmbedded() ? QStringLiteral(" COLLATE PL") : QString();
    // The blank row has kolejnosc 0, so it sorts before every employee row whatever the names.
    return QStringLiteral("SELECT 0 AS prc_id, '' AS Pracownik, 0 AS kolejnosc"
                          " UNION ALL"
                          " SELECT prc_id, %1 AS Pracownik, 1 AS kolejnosc"
                          " FROM pracownicy"
                          " WHERE prc_id <> -1 AND prc_archiwum <> 1"
                          " ORDER BY kolejnosc, Pracownik%2")
        .arg(connection.dialect().concat({QStringLiteral("prc_nazwisko"), QStringLiteral("' '"), QStringLiteral("prc_imie")}),
             collate);
}

QList<EmployeeName> EmployeeListQuery::activeEmployees(const db::Connection &connection)
{
    auto q = connection.exec(QStringLiteral("SELECT prc_id, prc_nazwisko, prc_imie\n"
                                            "FROM pracownicy\n"
                                            "WHERE prc_archiwum = 0 AND prc_id <> -1\n"
                                            "ORDER BY prc_nazwisko, prc_imie, prc_id"));
    QList<EmployeeName> employees;
    while (q.next())
        employees.push_back({q.value(0).toInt(), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()});
    return employees;
}
