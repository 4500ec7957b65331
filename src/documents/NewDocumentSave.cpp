/*
 * Checks and writes a new document against the dokumenty table without any widget. The sheet calls
 * firstBadQuantity and checkStock first, without locking. save then repeats the employee, goods
 * and stock tests inside one transaction with locking reads, draws the numbers, reads the server
 * date and inserts one row per line, plus one scrapping row per line when asked. The stock checks
 * fold each goods item's lines together through demandByItem and compare each total with one
 * scalar query per item, collecting the short items into a report. Refusals come back in
 * NewDocumentOutcome, while malformed ids or quantities and failing statements throw.
 */
#include "documents/NewDocumentSave.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "common/TypedFigures.h"
#include "ledger/DocumentIdentity.h"
#include "ledger/DocumentLineInsert.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/DocumentTypes.h"
#include "ledger/StockFigures.h"

#include <QSqlQuery>
#include <QVariant>

namespace NewDocumentSave {

namespace {

// The lines of one goods item taken together: a second line of an item must not pass
// against the stock that the first one already needs.
struct ItemDemand {
    int goodsId = 0;
    QString name;
    qint64 quantity = 0;
};

// Leaves 0 in value when the text is no whole number, so callers must test the returned flag
// rather than the value.
bool parseQuantity(const QString &text, qint64 &value)
{
    const std::optional<qint64> typed = TypedFigures::wholeNumber(text);
    value = typed.value_or(0);
    return typed.has_value();
}

int goodsIdOf(const NewDocLine &line)
{
    bool ok = false;
    // The id is trimmed before parsing, so " 12 " reads as 12; any other text throws AppError
    // rather than quietly becoming 0.
    const int id = line.goodsId.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Błędny identyfikator towaru: %1").arg(line.goodsId));
    return id;
}

// Keeps items in the order of their first line and folds later lines of the same id into it.
// Example: ids 7, 3, 7 with quantities 2, 1, 4 give 7:6 and 3:1, each named by its first line. A
// quantity that does not parse throws.
QList<ItemDemand> demandByItem(const QList<NewDocLine> &lines)
{
    QList<ItemDemand> items;
    for (const NewDocLine &line : lines) {
        const int id = goodsIdOf(line);
        qint64 quantity = 0;
        if (!parseQuantity(line.quantity, quantity))
            throw AppError(QStringLiteral("Błędna ilość towaru: %1").arg(line.quantity));
        auto it = std::find_if(items.begin(), items.end(), [id](const ItemDemand &d) { return d.goodsId == id; });
        if (it == items.end())
            items.append({id, line.name, quantity});
        else
            it->quantity += quantity;
    }
    return items;
}

// Runs the figure statement for each goods item and builds the report of the short ones.
bool checkItems(const db::Connection &connection, const QList<NewDocLine> &lines, const QString &sql,
                db::Binds extraBinds, const QString &first, const QString &shortText, const QString &closing,
                QString &report)
{
    report.clear();
    QList<std::pair<QString, qint64>> shortItems;
    for (const ItemDemand &item : demandByItem(lines)) {
        // The binds are copied for each item, so each query carries only its own :towId next to
        // the shared binds.
        db::Binds binds = extraBinds;
        binds.emplace_back(QStringLiteral(":towId"), item.goodsId);
        // One scalar per goods item; the COALESCE in both statements makes an item with no counted
        // rows read 0.
        const qint64 figure = connection.scalar(sql, binds).toLongLong();
        // Example: a demand of 7 against a figure of 5 lists the item as short by 2; a figure
        // equal to the demand passes.
        if (figure < item.quantity)
            shortItems.append({item.name, item.quantity - figure});
    }
    if (shortItems.isEmpty())
        return true;
    // The report is built only when at least one item is short; on success it stays empty.
    report = StockFigures::itemReport(first, shortItems, shortText, closing);
    return false;
}

QString lockHint(const db::Connection &connection, bool locking)
{
    // The hint fills the %1 placed right after the table name; when not locking it is empty and
    // the FROM clause stays plain.
    return locking ? connection.dialect().lockingReadHint() : QString();
}

} // namespace

QString quantityMessage(int type)
{
    return type == dtDWT || type == dtDRT ? QStringLiteral("Ilość wydanego towaru musi być liczbą dodatnią")
                                          : QStringLiteral("Ilość przyjętego towaru musi być liczbą dodatnią");
}

int firstBadQuantity(const QList<NewDocLine> &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        qint64 value = 0;
        if (!parseQuantity(lines.at(i).quantity, value) || value <= 0 || value > std::numeric_limits<int>::max())
            return i;
    }
    return -1;
}

bool CheckGoodsAvailable(const db::Connection &connection, const QList<NewDocLine> &lines, QString &report,
                         bool locking)
{
    // Every row of the item counts except those with status -1, summed as BIGINT to match the
    // qint64 demand. Because save writes signed quantities, this is the item's balance.
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(CAST(d.dok_ilosc AS BIGINT)), 0) AS Ilosc"
                                       " FROM dokumenty d%1"
                                       " WHERE d.dok_towid = :towId AND d.dok_status <> -1")
                            .arg(lockHint(connection, locking));
    return checkItems(connection, lines, sql, {}, QStringLiteral("Nie ma tylu dostępnych towarów:\n"),
                      QStringLiteral(" - jest mniej o "), QStringLiteral("Zmniejsz ilość wydanych towarów."), report);
}

bool CheckEmployeeHolds(const db::Connection &connection, const QList<NewDocLine> &lines, const QString &employeeId,
                        QString &report, bool locking)
{
    // Negates the signed sum over this employee's rows of types 1 and 2, so a negative balance of
    // those rows reads as a positive held figure.
    const QString sql = QStringLiteral("SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)), 0) AS Ilosc"
                                       " FROM dokumenty%1"
                                       " WHERE dok_towid = :towId AND dok_status <> -1"
                                       " AND dok_typ IN (1, 2) AND dok_pracid = :pracId")
                            .arg(lockHint(connection, locking));
    // The employee id text is trimmed and parsed; text that is not a number binds as 0.
    return checkItems(connection, lines, sql, {{QStringLiteral(":pracId"), employeeId.trimmed().toInt()}},
                      QStringLiteral("Pracownikowi wydano mniej towarów:\n"), QStringLiteral(" - o "),
                      QStringLiteral("Zmniejsz ilość przyjętych towarów."), report);
}

bool checkStock(const db::Connection &connection, const NewDocumentData &doc, QString &report, QString &caption,
                bool locking)
{
    // DWT and DRT test the available stock, and DPT tests what the employee holds. Any other type
    // passes with the report and caption cleared.
    if (doc.type == dtDWT || doc.type == dtDRT) {
        caption = QStringLiteral("Brak dostępnych towarów");
        return CheckGoodsAvailable(connection, doc.lines, report, locking);
    }
    if (doc.type == dtDPT) {
        caption = QStringLiteral("Pracownikowi wydano mniej towarów");
        return CheckEmployeeHolds(connection, doc.lines, doc.employeeId, report, locking);
    }
    report.clear();
    caption.clear();
    return true;
}

QString employeeGone(const db::Connection &connection, int employeeId)
{
    // Locking read of the employee row, held until the caller's transaction ends.
    auto q = connection.exec(
        QStringLiteral("SELECT prc_Archiwum FROM pracownicy%1 WHERE prc_id = :id").arg(lockHint(connection, true)),
        {{QStringLiteral(":id"), employeeId}});
    // No row means the employee was deleted; a prc_Archiwum of 1 means archived. Either way the
    // text is the refusal shown to the user.
    if (!q.next())
        return QStringLiteral("Pracownik wybrany na dokumencie został usunięty z bazy.\nDokument nie został zapisany.");
    if (q.value(0).toInt() == 1)
        return QStringLiteral("Pracownik wybrany na dokumencie został przeniesiony do archiwum.\nDokument nie został "
                              "zapisany.");
    return QString();
}

std::optional<NewDocLine> goodsByEan(const db::Connection &connection, const QString &ean)
{
    // ORDER BY tow_id with only the first row read picks the lowest id when several items carry
    // the same EAN.
    auto q = connection.exec(QStringLiteral("SELECT tow_id, tow_kod, tow_nazwa\n"
                                            "FROM towary\n"
                                            "WHERE tow_ean = :ean\n"
                                            "ORDER BY tow_id"),
                             {{QStringLiteral(":ean"), ean}});
    if (!q.next())
        return std::nullopt;
    // The quantity is left empty; the caller sets it when appending the line.
    return NewDocLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString()};
}

ServerDate readServerDate(const db::Connection &connection)
{
    const db::Dialect &d = connection.dialect();
    const QString now = d.now();
    // Year, month and day come from the server's own now expression through the dialect, so
    // numbers and row dates do not depend on the workstation clock.
    auto q = connection.exec(
        QStringLiteral("SELECT %1 AS rok, %2 AS miesiac, %3 AS dzien").arg(d.year(now), d.month(now), d.day(now)));
    if (!q.next())
        throw db::DbError(QStringLiteral("Brak daty serwera."));
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

NewDocumentOutcome save(const db::Connection &connection, const NewDocumentData &doc)
{
    NewDocumentOutcome out;
    // The document date is the one from the sheet, while the workstation date is today on the
    // local clock; both are converted by the connection.
    const QVariant documentDate = connection.dateValue(doc.documentDate);
    const QVariant workstationDate = connection.dateValue(QDate::currentDate());
    const int status = doc.buffer ? docBuffer : docApproved;

    // Every early return below comes before the first insert, so a refusal leaves out.written
    // false and nothing written.
    connection.transaction([&] {
        // The employee may have been archived or deleted elsewhere since the sheet picked him.
        const QString employeeRefusal = employeeGone(connection, doc.employeeId.trimmed().toInt());
        if (!employeeRefusal.isEmpty()) {
            out.refusal = employeeRefusal;
            out.refusalCaption = QStringLiteral("Nowy dokument");
            return;
        }
        // So may a goods item of the lines have been deleted: a line must never point at no item.
        QList<std::pair<int, QString>> goods;
        for (const NewDocLine &line : doc.lines)
            goods.append({goodsIdOf(line), line.name});
        const QStringList gone = goneGoods(connection, goods);
        if (!gone.isEmpty()) {
            // One deleted item gets the singular message, and two or more get the plural one.
            out.refusal = (gone.size() == 1 ? QStringLiteral("Towar %1 wybrany na dokumencie został usunięty z bazy.")
                                            : QStringLiteral("Towary %1 wybrane na dokumencie zostały usunięte z bazy."))
                              .arg(quotedNames(gone)) +
                          QStringLiteral("\nDokument nie został zapisany.");
            out.refusalCaption = QStringLiteral("Nowy dokument");
            return;
        }
        // Checked again under the transaction: another workstation may have saved since the sheet was checked.
        QString report, caption;
        // Same test as the sheet's, but with locking reads, so the stock it passes stays as read
        // until the inserts commit.
        if (!checkStock(connection, doc, report, caption, true)) {
            out.refusal = report;
            out.refusalCaption = caption;
            return;
        }
        // The scrapping number is drawn before the document's own, under the same transaction.
        if (doc.withScrapping)
            out.scrapNumber = nextDocumentNumber(connection, dtDRT);
        out.number = nextDocumentNumber(connection, doc.type);
        const ServerDate date = readServerDate(connection);
        // Both full numbers use the server month and year read once above, so a document and its
        // scrapping document share one period.
        out.fullNumber = DocumentTypes::fullNumber(doc.type, out.number, date.month, date.year);
        if (doc.withScrapping)
            out.scrapFullNumber = DocumentTypes::fullNumber(dtDRT, out.scrapNumber, date.month, date.year);

        // Every row of both documents shares the server date, the employee, the status, the
        // workstation date and the user code; only type, numbers and quantity differ.
        auto writeRow = [&](int type, const QString &fullNumber, int number, const NewDocLine &line, qint64 quantity) {
            insertDocumentLine(connection, {type, fullNumber, number, date.year, date.month, date.day, documentDate,
                                            goodsIdOf(line), line.code, line.name, quantity,
                                            doc.employeeId.trimmed().toInt(), status, workstationDate, doc.userCode});
        };
        for (const NewDocLine &line : doc.lines) {
            qint64 quantity = 0;
            // The quantity is parsed again here; a bad text throws AppError in mid-loop and leaves
            // the transaction by exception.
            if (!parseQuantity(line.quantity, quantity))
                throw AppError(QStringLiteral("Błędna ilość towaru: %1").arg(line.quantity));
            // Example: for a line of 5 the document row stores DocumentTypes::sign(type) times 5,
            // and the scrapping row stores -5.
            writeRow(doc.type, out.fullNumber, out.number, line, DocumentTypes::sign(doc.type) * quantity);
            if (doc.withScrapping)
                writeRow(dtDRT, out.scrapFullNumber, out.scrapNumber, line, -quantity);
        }
        // Looked up after the inserts, so it finds the rows just written.
        out.firstLineId = DocumentIdentity::firstLineId(connection, {doc.type, out.number, out.fullNumber});
        // Set last, only once every step above has succeeded.
        out.written = true;
    });
    return out;
}

} // namespace NewDocumentSave
