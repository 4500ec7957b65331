#include "stocktaking/StockTakingSheets.h"

#include "common/TypedFigures.h"
#include "database/Connection.h"
#include "database/SqliteSupport.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/DocumentTypes.h"
#include "stocktaking/CollectorStaging.h"

#include <QHash>
#include <QSqlQuery>
#include <limits>

namespace StockTakingSheets {

namespace {

// Thrown inside a transaction to roll it back without an error.
struct Withdrawn {};

QDateTime serverNow(const db::Connection &connection)
{
    const QDateTime now =
        db::dateTimeFromDb(connection.scalar(QStringLiteral("SELECT %1").arg(connection.dialect().now())));
    if (!now.isValid())
        throw db::DbError(QStringLiteral("Brak daty serwera."));
    return now;
}

// Reads the sheet under the locking read: true when it exists and is open.
bool lockOpenSheet(const db::Connection &connection, int sheetId)
{
    auto q = connection.exec(QStringLiteral("SELECT ark_Status FROM ArkuszeInw%1 WHERE ark_Id = :ark")
                                      .arg(connection.dialect().lockingReadHint()),
                                  {{QStringLiteral(":ark"), sheetId}});
    return q.next() && q.value(0).toInt() == 0;
}

// The staged readings of a session grouped once, one row per EAN (in the server's comparison),
// each with the goods item that carries the EAN (the lowest id when several do, as the EAN entry of
// a new document chooses), NULL when none does, and the sheet line it adds to: a table of the
// connection's own, which the merge reads instead of grouping the staged rows again for each of its
// statements.
const QString groupsTable = QStringLiteral("KolektorGrupy");
// The same readings summed per sheet line they add to.
const QString lineSumsTable = QStringLiteral("KolektorLinie");

// The readings summed once per EAN as scanned (an EAN scanned five times stages one row), each
// sum within the quantity column's range; the merge sums them per EAN again as the server
// compares EANs, over far fewer rows.
QList<CollectorReading> perEan(const QList<CollectorReading> &readings)
{
    QList<CollectorReading> rows;
    QHash<QString, qsizetype> open; // EAN -> its row still taking quantities
    for (const CollectorReading &r : readings) {
        const auto it = open.constFind(r.ean);
        if (it != open.cend() && rows[*it].quantity <= std::numeric_limits<qint32>::max() - r.quantity) {
            rows[*it].quantity += r.quantity;
            continue;
        }
        open.insert(r.ean, rows.size());
        rows << r;
    }
    return rows;
}

} // namespace

ListStatement sheetList()
{
    return ListStatement(QStringLiteral("SELECT ark_Id, ark_Rok, ark_Status, ark_Numer AS ark_numer, ark_NrPelny AS [Numer arkusza],"
                                        " ark_Regal AS [Regał], ark_polka AS [Półka],"
                                        " CASE ark_Status WHEN 0 THEN :otwarty ELSE :zamkniety END AS [Status],"
                                        " ark_CzasOtw AS [Czas otwarcia]"
                                        " FROM ArkuszeInw"),
                         {{QStringLiteral(":otwarty"), QStringLiteral("Otwarty")},
                          {QStringLiteral(":zamkniety"), QStringLiteral("Zamknięty")}},
                         QStringLiteral("ark_Rok, ark_Numer, ark_Id"));
}

ListStatement sheetLines(int sheetId)
{
    return ListStatement(QStringLiteral("SELECT tow_Regal AS [Regał], tow_polka AS [Półka], tow_aleja AS [Kolumna],"
                                        " are_towEAN AS [EAN], are_towKod AS [Kod], are_towNazwa AS [Nazwa],"
                                        " are_IloscDok AS [Ilość wg dokumentów], are_IloscStan AS [Ilość na stanie], are_Id"
                                        " FROM ArkuszeInwElem"
                                        " LEFT OUTER JOIN towary ON tow_id = are_TowId"
                                        " WHERE are_arkId = :ark"),
                         {{QStringLiteral(":ark"), sheetId}}, QStringLiteral("are_Id"));
}

QString fullNumber(int number, int year)
{
    return QStringLiteral("AI/%1/%2").arg(number, 2, 10, QLatin1Char('0')).arg(year);
}

NewSheet createSheet(const db::Connection &connection, int year, int rack, int shelf, const QString &userCode)
{
    NewSheet sheet;
    sheet.year = year;
    connection.transaction([&] {
        sheet.number = connection
                           .scalar(QStringLiteral("SELECT COALESCE(MAX(ark_Numer), 0) + 1 FROM ArkuszeInw%1"
                                                  " WHERE ark_Rok = :rok")
                                       .arg(connection.dialect().lockingReadHint()),
                                   {{QStringLiteral(":rok"), year}})
                           .toInt();
        sheet.fullNumber = fullNumber(sheet.number, year);
        const QVariant now = connection.dateTimeValue(serverNow(connection));
        connection.exec(QStringLiteral("INSERT INTO ArkuszeInw"
                                       " (ark_Status, ark_Numer, ark_Rok, ark_NrPelny, ark_Regal, ark_polka,"
                                       " ark_CzasOtw, ark_OpeOtwKod, ark_CzasMod, ark_OpeModKod)"
                                       " VALUES (0, :numer, :rok, :nrPelny, :regal, :polka,"
                                       " :czasOtw, :opeOtw, :czasMod, :opeMod)"),
                        {{QStringLiteral(":numer"), sheet.number},
                         {QStringLiteral(":rok"), year},
                         {QStringLiteral(":nrPelny"), sheet.fullNumber},
                         {QStringLiteral(":regal"), rack},
                         {QStringLiteral(":polka"), shelf},
                         {QStringLiteral(":czasOtw"), now},
                         {QStringLiteral(":opeOtw"), userCode},
                         {QStringLiteral(":czasMod"), now},
                         {QStringLiteral(":opeMod"), userCode}});
        // The year and number are the new sheet's own while the numbering is locked.
        sheet.id = connection
                       .scalar(QStringLiteral("SELECT MAX(ark_Id) FROM ArkuszeInw WHERE ark_Rok = :rok AND ark_Numer = :numer"),
                               {{QStringLiteral(":rok"), year}, {QStringLiteral(":numer"), sheet.number}})
                       .toInt();
    });
    return sheet;
}

bool parseCounted(const QString &text, int &value)
{
    const auto v = TypedFigures::wholeNumber(text, 0, std::numeric_limits<qint32>::max());
    if (!v)
        return false;
    value = int(*v);
    return true;
}

bool setCounted(const db::Connection &connection, int sheetId, int lineId, int counted, const QString &userCode)
{
    bool written = false;
    connection.transaction([&] {
        if (!lockOpenSheet(connection, sheetId))
            return;
        connection.exec(QStringLiteral("UPDATE ArkuszeInwElem"
                                       " SET are_IloscStan = :ilosc, are_CzasMod = %1, are_OpeModKod = :ope"
                                       " WHERE are_Id = :are AND are_arkId = :ark")
                            .arg(connection.dialect().now()),
                        {{QStringLiteral(":ilosc"), counted},
                         {QStringLiteral(":ope"), userCode},
                         {QStringLiteral(":are"), lineId},
                         {QStringLiteral(":ark"), sheetId}});
        written = true;
    });
    return written;
}

QStringList mergeStatements(const db::Dialect &dialect)
{
    const QString g = dialect.temporaryTable(groupsTable);
    const QString l = dialect.temporaryTable(lineSumsTable);
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (ean %2 NOT NULL PRIMARY KEY, ilosc INT NOT NULL, towId INT NULL,"
                                " lineId INT NULL)")
                      .arg(g, dialect.temporaryText(QStringLiteral("VARCHAR(255)")));
    statements << QStringLiteral("INSERT INTO %1 (ean, ilosc, towId)"
                                " SELECT k.kol_EAN, SUM(k.kol_Ilosc),"
                                "  (SELECT MIN(t.tow_id) FROM towary t WHERE t.tow_Ean = k.kol_EAN)"
                                " FROM Kolektor k"
                                " WHERE k.kol_Sesja = :ses"
                                " GROUP BY k.kol_EAN")
                      .arg(g);
    // The line each EAN adds to: the line of a goods item made under the EAN that was read (an
    // old label counts for the item whatever EAN it carries now); else the line of the item that
    // carries the EAN now, made under another EAN; else, for an EAN that no item carries, the
    // line made under it. An EAN without such a line gets a line of its own.
    statements << QStringLiteral("UPDATE %1 SET lineId = COALESCE("
                                "  (SELECT MIN(e.are_Id) FROM ArkuszeInwElem e"
                                "   WHERE e.are_arkId = :ark AND e.are_towEAN = ean AND e.are_TowId <> 0"
                                "     AND EXISTS (SELECT 1 FROM towary t WHERE t.tow_id = e.are_TowId)),"
                                "  (SELECT MIN(e.are_Id) FROM ArkuszeInwElem e"
                                "   WHERE e.are_arkId = :ark AND e.are_TowId = towId),"
                                "  (SELECT MIN(e.are_Id) FROM ArkuszeInwElem e"
                                "   WHERE e.are_arkId = :ark AND e.are_towEAN = ean AND towId IS NULL))")
                      .arg(g);
    // The scans summed once per line, keyed by the line, so that each line finds its sum by the key
    // instead of looking through every EAN read.
    statements << QStringLiteral("CREATE TABLE %1 (lineId INT NOT NULL PRIMARY KEY, ilosc INT NOT NULL)").arg(l);
    statements << QStringLiteral("INSERT INTO %1 (lineId, ilosc)"
                                " SELECT g.lineId, SUM(g.ilosc) FROM %2 g WHERE g.lineId IS NOT NULL GROUP BY g.lineId")
                      .arg(l, g);
    statements << QStringLiteral("UPDATE ArkuszeInwElem"
                                " SET are_IloscStan = are_IloscStan +"
                                "     (SELECT s.ilosc FROM %1 s WHERE s.lineId = ArkuszeInwElem.are_Id),"
                                "     are_CzasMod = :czas, are_OpeModKod = :ope"
                                " WHERE are_arkId = :ark"
                                "   AND are_Id IN (SELECT s.lineId FROM %1 s)")
                      .arg(l);
    // The book quantity of a new line is the available quantity now and stays as it is.
    statements << QStringLiteral("INSERT INTO ArkuszeInwElem"
                                " (are_arkId, are_Kolumna, are_IloscStan, are_IloscDok, are_TowId, are_towKod,"
                                " are_towEAN, are_towNazwa, are_CzasMod, are_OpeModKod)"
                                " SELECT :ark, COALESCE(t.tow_aleja, 0), g.ilosc,"
                                "  COALESCE((SELECT SUM(d.dok_ilosc) FROM dokumenty d"
                                "            WHERE d.dok_status <> -1 AND d.dok_towid = t.tow_id), 0),"
                                "  COALESCE(t.tow_id, 0), COALESCE(t.tow_kod, '%2'), g.ean,"
                                "  COALESCE(t.tow_nazwa, '%2'), :czas, :ope"
                                " FROM %1 g"
                                " LEFT OUTER JOIN towary t ON t.tow_id = g.towId"
                                " WHERE g.lineId IS NULL"
                                " ORDER BY g.ean")
                      .arg(g, noGoodsText);
    statements << QStringLiteral("DROP TABLE %1").arg(l);
    statements << QStringLiteral("DROP TABLE %1").arg(g);
    return statements;
}

void mergeSession(const db::Connection &connection, int sheetId, int session, const QString &userCode)
{
    const db::Binds binds = {{QStringLiteral(":ses"), session},
                             {QStringLiteral(":ark"), sheetId},
                             {QStringLiteral(":czas"), connection.dateTimeValue(serverNow(connection))},
                             {QStringLiteral(":ope"), userCode}};
    for (const QString &statement : mergeStatements(connection.dialect())) {
        db::Binds used;
        for (const auto &bind : binds)
            if (statement.contains(bind.first))
                used.push_back(bind);
        connection.exec(statement, used);
    }
}

QString closeStatement()
{
    return QStringLiteral("UPDATE ArkuszeInw"
                          " SET ark_Status = 1, ark_CzasMod = :czasMod, ark_CzasZamk = :czasZamk,"
                          "     ark_OpeModKod = :opeMod, ark_OpeZamkKod = :opeZamk"
                          " WHERE ark_Id = :ark AND ark_Status = 0");
}

QString documentStatement()
{
    // A line of a goods item books, beside its own count, the count of the sheet's lines made
    // under its EAN when no item carried it (scans of the item's label before the item came, or
    // of its old label on a sheet filled before such scans found the item's line); the item's
    // first line made under that EAN takes them.
    return QStringLiteral("INSERT INTO dokumenty"
                          " (dok_typ, dok_typstring, dok_nrpelny, dok_numer,"
                          " dok_rok, dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod,"
                          " dok_townazwa, dok_ilosc, dok_pracid, dok_status, dok_iloscold, dok_dousuniecia,"
                          " dok_WprData, dok_WprUserKod, dok_ModData, dok_ModUserKod)"
                          " SELECT 5, 'DRM', a.ark_NrPelny, :numer,"
                          "  :rok, :miesiac, :dzien, :dataDok, t.tow_id, t.tow_kod,"
                          "  t.tow_nazwa, x.roznica, 1, 0, 0, 0,"
                          "  :wprData, :wprUser, :modData, :modUser"
                          " FROM (SELECT e.are_Id, e.are_TowId, e.are_arkId,"
                          "        e.are_IloscStan - e.are_IloscDok + COALESCE("
                          "         (SELECT SUM(b.are_IloscStan) FROM ArkuszeInwElem b"
                          "          WHERE b.are_arkId = e.are_arkId AND b.are_towEAN = e.are_towEAN AND b.are_TowId = 0"
                          "            AND NOT EXISTS (SELECT 1 FROM ArkuszeInwElem f"
                          "                            INNER JOIN towary tf ON tf.tow_id = f.are_TowId"
                          "                            WHERE f.are_arkId = e.are_arkId AND f.are_towEAN = e.are_towEAN"
                          "                              AND f.are_Id < e.are_Id)), 0) AS roznica"
                          "       FROM ArkuszeInwElem e"
                          "       WHERE e.are_arkId = :ark AND e.are_TowId <> 0) x"
                          " INNER JOIN towary t ON x.are_TowId = t.tow_id"
                          " INNER JOIN ArkuszeInw a ON x.are_arkId = a.ark_Id"
                          " WHERE x.roznica <> 0"
                          " ORDER BY x.are_Id");
}

ImportOutcome importReadings(const db::Connection &connection, int sheetId, const QList<CollectorReading> &readings,
                             const QString &userCode, const std::function<bool()> &beforeCommit)
{
    ImportOutcome outcome = ImportOutcome::Imported;
    try {
        connection.transaction([&] {
            if (!lockOpenSheet(connection, sheetId)) {
                outcome = ImportOutcome::SheetClosed;
                return;
            }
            const int session = CollectorStaging::stage(connection, perEan(readings), sessionLimit);
            mergeSession(connection, sheetId, session, userCode);
            CollectorStaging::remove(connection, session);
            if (beforeCommit && !beforeCommit())
                throw Withdrawn{};
        });
    } catch (const Withdrawn &) {
        outcome = ImportOutcome::Abandoned;
    }
    db::refreshStatistics(connection.database());
    return outcome;
}

CloseOutcome closeSheet(const db::Connection &connection, int sheetId, const QString &userCode)
{
    CloseOutcome out;
    try {
        connection.transaction([&] {
            if (!lockOpenSheet(connection, sheetId))
                return;
            const QDateTime now = serverNow(connection);
            const auto closing = connection.exec(
                closeStatement(),
                {{QStringLiteral(":czasMod"), connection.dateTimeValue(now)},
                 {QStringLiteral(":czasZamk"), connection.dateTimeValue(now)},
                 {QStringLiteral(":opeMod"), userCode},
                 {QStringLiteral(":opeZamk"), userCode},
                 {QStringLiteral(":ark"), sheetId}});
            if (closing.numRowsAffected() != 1)
                throw Withdrawn{}; // rolls back whatever the update did
            const int number = nextDocumentNumber(connection, dtDRM);
            const QVariant midnight = connection.dateValue(now.date());
            const auto insert = connection.exec(
                documentStatement(),
                {{QStringLiteral(":numer"), number},
                 {QStringLiteral(":rok"), now.date().year()},
                 {QStringLiteral(":miesiac"), now.date().month()},
                 {QStringLiteral(":dzien"), now.date().day()},
                 {QStringLiteral(":dataDok"), midnight},
                 {QStringLiteral(":wprData"), midnight},
                 {QStringLiteral(":wprUser"), userCode},
                 {QStringLiteral(":modData"), midnight},
                 {QStringLiteral(":modUser"), userCode},
                 {QStringLiteral(":ark"), sheetId}});
            out.documentLines = insert.numRowsAffected();
            out.documentNumber = out.documentLines > 0 ? number : 0;
            out.closed = true;
        });
    } catch (const Withdrawn &) {
        out = {};
    }
    db::refreshStatistics(connection.database());
    return out;
}

} // namespace StockTakingSheets
