/*
 * Carries out the pending edit of a stored document's lines and settles it. Each change, removal
 * or addition stamps the line with this workstation in dok_stanowisko. A removal sets
 * dok_dousuniecia to 1, an addition sets it to 2, and dok_iloscold keeps the quantity the line was
 * opened with. commit then makes the marks final, and undo sets the lines back. Every write runs
 * inside StockFigures::refusableTransaction: documentRefusal is checked first, then a WriteGuard
 * whose shortfalls become a refusal. claimPendingEdit stamps existing marks for this workstation.
 * snapshot and DocumentLinesChanged compare line values against a taken copy.
 */
#include "documents/StoredDocumentEdit.h"

#include "common/ProgramFolder.h"
#include "common/TypedFigures.h"
#include "ledger/DocumentIdentity.h"
#include "ledger/DocumentLineInsert.h"
#include "ledger/DocumentTypes.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace StoredDocumentEdit {

namespace {

// Only purchase lines (DPZ) are held to this limit. A purchase of 1000001 pieces is refused.
constexpr int storeCapacity = 1000000;

// The live lines of one document.
const QString documentLines = QStringLiteral(
    "dok_typ = :typ AND dok_numer = :numer AND RTRIM(dok_nrpelny) = :nrPelny AND dok_status <> -1");

// The full number is trimmed so that it compares equal to RTRIM(dok_nrpelny) in documentLines.
db::Binds keyBinds(const DocumentKey &key)
{
    return {{QStringLiteral(":typ"), key.type},
            {QStringLiteral(":numer"), key.number},
            {QStringLiteral(":nrPelny"), key.fullNumber.trimmed()}};
}

// The lines that this workstation's pending edit wrote.
const QString ownLines = QStringLiteral("dok_stanowisko = :stanowisko");
// The lines of no other workstation's pending edit: this one's, and those of none (an edit of a
// program that did not mark its lines yet, as the opening makes its own).
const QString notOthersLines = QStringLiteral("(dok_stanowisko IS NULL OR dok_stanowisko = :stanowisko)");

// The binds are taken by value, so the caller's list stays without :stanowisko and can be reused
// for statements that do not name it.
db::Binds withWorkstation(db::Binds binds, const db::Connection &connection)
{
    binds.emplace_back(QStringLiteral(":stanowisko"), connection.workstation());
    return binds;
}

// Builds the refusal used for every case where the document is no longer as the edit read it. It
// carries the edit title and a warning icon.
WriteRefusal lostDocument(const QString &text)
{
    return {text, QStringLiteral("Edycja dokumentu"), MsgIcon::Warning, true};
}

QuantityRefusal wrongQuantity(const QString &text)
{
    return {text, QStringLiteral("Błędna ilość towaru"), MsgIcon::None};
}

// :pracId is bound only for the by-employee query, since the other query does not name it. The
// scalar is read as a 64-bit number.
qint64 figure(const db::Connection &connection, const QString &sql, const QuantityLine &line, bool byEmployee)
{
    db::Binds binds{{QStringLiteral(":towId"), line.goodsId},
                    {QStringLiteral(":dokId"), line.lineId},
                    {QStringLiteral(":dataDok"), line.documentDate}};
    if (byEmployee)
        binds.emplace_back(QStringLiteral(":pracId"), line.employeeId);
    return connection.scalar(sql, binds).toLongLong();
}

// An issue or scrapping of `wanted` pieces when `available` can go.
QuantityRefusal issueLimit(qint64 available, qint64 wanted)
{
    return {QStringLiteral("Możesz wydać maksymalnie %1 sztuk narzędzia.\nZmniejsz ilość przynajmniej o %2.")
                .arg(available)
                .arg(wanted - available),
            QStringLiteral("Brak dostępnych towarów"), MsgIcon::Warning};
}

// A take-back of `wanted` pieces when the employee holds `held`.
QuantityRefusal takeBackLimit(qint64 held, qint64 wanted)
{
    return {QStringLiteral("Możesz przyjąć maksymalnie %1 sztuk narzędzia.\nZmniejsz ilość przynajmniej o %2.")
                .arg(held)
                .arg(wanted - held),
            QStringLiteral("Pracownikowi wydano mniej towarów"), MsgIcon::Warning};
}

// A line whose new quantity `wanted` (unsigned) drove today's figure below zero.
QuantityRefusal lineShortfall(const StockFigures::Shortfall &s, qint64 wanted)
{
    using StockFigures::ShortfallKind;
    switch (s.kind) {
    case ShortfallKind::AvailableByIssue: return issueLimit(wanted + s.after, wanted);
    case ShortfallKind::HeldByTakeBack: return takeBackLimit(wanted + s.after, wanted);
    case ShortfallKind::AvailableGone:
        return {QStringLiteral("Część towaru została już wydana z magazynu.\n"
                               "Ilość nie może być mniejsza niż %1 sztuk narzędzia.")
                    .arg(wanted - s.after),
                QStringLiteral("Brak dostępnych towarów"), MsgIcon::Warning};
    case ShortfallKind::HeldReturned:
        return {QStringLiteral("Pracownik zwrócił już część towaru.\n"
                               "Ilość nie może być mniejsza niż %1 sztuk narzędzia.")
                    .arg(wanted - s.after),
                QStringLiteral("Pracownikowi wydano mniej towarów"), MsgIcon::Warning};
    }
    // A kind not listed above gives a default-built refusal.
    return {};
}

} // namespace

// The file lies under the program folder, in the script folder of the connection's SQL dialect, so
// each dialect reads its own copy.
QString linesFile(const db::Connection &connection)
{
    return ProgramFolder::file(QStringLiteral("data/%1/TO726W8.dat").arg(connection.dialect().scriptFolder()));
}

// The statement is narrowed to one document by type, number and trimmed full number, then by
// DocumentIdentity. It is ordered by dok_id, the same order shownLines uses.
ListStatement linesStatement(const QString &fileText, const DocumentKey &key)
{
    // Whole-line comments go: a quote in one would hide the bound names that follow from the driver.
    QStringList kept;
    // Only lines whose trimmed text starts with "--" are dropped. A comment that follows code on
    // the same line stays.
    for (const QString &line : fileText.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            kept << line;
    ListStatement statement(kept.join(QLatin1Char('\n')).trimmed());
    statement.where(QStringLiteral("dok_typ = :typ"), {{QStringLiteral(":typ"), key.type}});
    statement.where(QStringLiteral("dok_numer = :numer"), {{QStringLiteral(":numer"), key.number}});
    statement.where(QStringLiteral("RTRIM(dok_nrpelny) = :nrPelny"),
                    {{QStringLiteral(":nrPelny"), key.fullNumber.trimmed()}});
    DocumentIdentity::requireSameDocument(statement, key);
    statement.setOrderBy(QStringLiteral("dok_id"));
    return statement;
}

// A number that TypedFigures cannot take but that is still a plain signed digit string is too
// large to hold. It is clamped to the 64-bit limit of its sign, so checkQuantity refuses it as too
// large instead of as not a number. For example, "99999999999999999999" becomes the 64-bit
// maximum. Any other text throws AppError.
qint64 parseQuantity(const QString &typed)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = typed.trimmed();
    if (const std::optional<qint64> n = TypedFigures::wholeNumber(text))
        return *n;
    if (!wholeNumber.match(text).hasMatch())
        throw AppError(QStringLiteral("'%1' nie jest poprawną liczbą całkowitą.").arg(text));
    return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Issue types DWT and DRT store negative quantities. A positive n is negated, and a negative n is
// kept as it is, so for these types typed 5 and -5 both store -5.
qint64 storedQuantity(const QString &typeLetters, qint64 n)
{
    const int type = DocumentTypes::fromLetters(typeLetters);
    return (type == dtDWT || type == dtDRT) && n > 0 ? -n : n;
}

// The size check uses the stored form, so the sign flip for issue types is included before testing
// the 32-bit range.
std::optional<QuantityRefusal> checkQuantity(const db::Connection &connection, const QuantityLine &line, qint64 n)
{
    // dok_ilosc is a 32-bit column: a quantity whose stored form it cannot hold is refused as wrong.
    const qint64 stored = storedQuantity(line.typeLetters, n);
    const bool fits = stored >= std::numeric_limits<qint32>::min() && stored <= std::numeric_limits<qint32>::max();
    const QuantityRefusal tooLarge =
        wrongQuantity(QStringLiteral("Nie można zapisać tak dużej ilości towaru\nWpisz odpowiednią ilość"));
    switch (DocumentTypes::fromLetters(line.typeLetters)) {
    case dtDWT:
    case dtDRT: {
        if (n == 0)
            return wrongQuantity(QStringLiteral("Nie można wydać zerowej ilości towaru\nWpisz odpowiednią ilość"));
        if (!fits)
            return tooLarge;
        // Available without this line, counting only lines dated up to the document's date.
        const qint64 available =
            figure(connection,
                   QStringLiteral("SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)),0) AS ile FROM dokumenty "
                                  "WHERE dok_status <> -1 AND dok_towid = :towId "
                                  "AND dok_id <> :dokId AND dok_datadok <= :dataDok"),
                   line, false);
        // For example, typed 5 stores -5, so wanted is 5. With 3 available, the line is refused
        // with a maximum of 3 and a reduction of 2.
        const qint64 wanted = -stored;
        if (available < wanted)
            return issueLimit(available, wanted);
        return std::nullopt;
    }
    // A take-back must be positive and no more than the line's employee holds, counted without
    // this line and up to the document's date.
    case dtDPT: {
        if (n <= 0)
            return wrongQuantity(QStringLiteral("Nie można przyjąć ujemnej ilości towaru\nWpisz dodatnią ilość"));
        if (!fits)
            return tooLarge;
        // Held by the line's employee without this line, up to the document's date.
        const qint64 held = figure(connection,
                                   QStringLiteral("SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)),0) AS ile "
                                                  "FROM dokumenty "
                                                  "WHERE dok_status <> -1 AND dok_towid = :towId "
                                                  "AND dok_id <> :dokId AND dok_datadok <= :dataDok "
                                                  "AND dok_typ IN (1,2) AND dok_pracid = :pracId"),
                                   line, true);
        if (held < n)
            return takeBackLimit(held, n);
        return std::nullopt;
    }
    // A purchase needs no stock query. It must be positive, fit the column and stay within
    // storeCapacity.
    case dtDPZ:
        if (n <= 0)
            return wrongQuantity(QStringLiteral("Nie można wydać ujemnej ilości towaru\nWpisz dodatnią ilość"));
        if (!fits)
            return tooLarge;
        if (n > storeCapacity)
            return QuantityRefusal{
                QStringLiteral("Magazyn może pomieścić maksymalnie %1 sztuk narzędzia.").arg(storeCapacity),
                QStringLiteral("Za dużo zakupionego towaru!"), MsgIcon::Warning};
        return std::nullopt;
    // Other types are checked only for whether their stored form fits the column.
    default:
        return fits ? std::nullopt : std::optional<QuantityRefusal>(tooLarge);
    }
}

// The steps run in a fixed order: document state, then the quantity check, then the guarded
// UPDATE. The guard is created before the UPDATE of the line's rows, and its shortfalls are read
// after it.
std::optional<QuantityRefusal> changeQuantity(const db::Connection &connection, const DocumentKey &document,
                                              const QuantityLine &line, qint64 n)
{
    return StockFigures::refusableTransaction(connection, [&]() -> std::optional<QuantityRefusal> {
        if (auto refusal = documentRefusal(connection, document))
            return refusal;
        if (auto refusal = checkQuantity(connection, line, n))
            return refusal;
        const db::Binds id{{QStringLiteral(":dokId"), line.lineId}};
        const StockFigures::WriteGuard guard(connection, QStringLiteral("dok_id = :dokId AND dok_status <> -1"), id);
        const qint64 stored = storedQuantity(line.typeLetters, n);
        // The first change of a line keeps its quantity as opened in dok_iloscold.
        db::Binds binds = withWorkstation(keyBinds(document), connection);
        binds.emplace_back(QStringLiteral(":ilosc"), stored);
        binds.emplace_back(QStringLiteral(":dokId"), line.lineId);
        // The CASE keeps the value in dok_iloscold from the first change, so undo restores the
        // quantity as opened. Removed lines (state 1) and lines of another workstation's edit do
        // not match.
        auto update = connection.exec(
            QStringLiteral("UPDATE dokumenty SET "
                           "dok_iloscold = CASE WHEN dok_iloscold = 0 THEN dok_ilosc ELSE dok_iloscold END, "
                           "dok_ilosc = :ilosc, dok_stanowisko = :stanowisko "
                           "WHERE dok_id = :dokId AND dok_dousuniecia <> 1 AND ") +
                notOthersLines + QStringLiteral(" AND ") + documentLines,
            binds);
        // The line was removed from the document by an edit committed elsewhere since it was read.
        if (update.numRowsAffected() == 0)
            return lostDocument(changedElsewhereText(document.fullNumber.trimmed()));
        const QList<StockFigures::Shortfall> shortfalls = guard.shortfalls();
        if (shortfalls.isEmpty())
            return std::nullopt;
        // Only the first shortfall is reported, with the quantity made unsigned. For example,
        // stored -5 is reported as 5.
        return lineShortfall(shortfalls.first(), stored < 0 ? -stored : stored);
    });
}

// A line is either deleted, when this edit added it (state 2), or marked removed, when it is an
// ordinary line (state 0). A line already in state 1 matches neither statement, so removed stays 0
// and the edit is refused as changed elsewhere.
std::optional<WriteRefusal> removeLine(const db::Connection &connection, const DocumentKey &document, int lineId)
{
    const db::Binds id{{QStringLiteral(":dokId"), lineId}};
    return StockFigures::refusableTransaction(connection, [&]() -> std::optional<WriteRefusal> {
        if (auto refusal = documentRefusal(connection, document))
            return refusal;
        const StockFigures::WriteGuard guard(connection, QStringLiteral("dok_id = :dokId AND dok_status <> -1"), id);
        db::Binds binds = withWorkstation(keyBinds(document), connection);
        binds.emplace_back(QStringLiteral(":dokId"), lineId);
        // A line added in this edit was never part of the stored document: an undo that set
        // it back from "removed" to an ordinary line would keep it, so it goes at once.
        int removed = connection.exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_id = :dokId "
                                                     "AND dok_dousuniecia = 2 AND ") +
                                          notOthersLines + QStringLiteral(" AND ") + documentLines,
                                      binds)
                          .numRowsAffected();
        removed += connection.exec(QStringLiteral("UPDATE dokumenty SET dok_dousuniecia = 1, dok_stanowisko = :stanowisko "
                                                  "WHERE dok_id = :dokId AND dok_dousuniecia = 0 AND ") +
                                       notOthersLines + QStringLiteral(" AND ") + documentLines,
                                   binds)
                       .numRowsAffected();
        if (removed == 0)
            return lostDocument(changedElsewhereText(document.fullNumber.trimmed()));
        return StockFigures::shortfallReport(guard.shortfalls());
    });
}

// The new line is inserted with quantity 0, dok_dousuniecia 2 and this workstation. Undo therefore
// deletes it, and commit keeps it. Both audit dates take today's date from the connection.
std::optional<WriteRefusal> addLine(const db::Connection &connection, const StoredDocumentHeader &header, int goodsId,
                                    const QString &goodsCode, const QString &goodsName, const QString &userCode)
{
    const QVariant today = connection.dateValue(QDate::currentDate());
    return StockFigures::refusableTransaction(connection, [&]() -> std::optional<WriteRefusal> {
        if (auto refusal = documentRefusal(connection, header.key))
            return refusal;
        if (!goneGoods(connection, {{goodsId, goodsName}}).isEmpty())
            return WriteRefusal{QStringLiteral("Towar %1 został usunięty z bazy na innym stanowisku.")
                                    .arg(quotedNames({goodsName.trimmed()})),
                                QStringLiteral("Dokument"), MsgIcon::Warning};
        connection.exec(
            QStringLiteral("INSERT INTO dokumenty "
                           "(dok_typ, dok_typstring, dok_nrpelny, dok_numer, "
                           "dok_rok, dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod, "
                           "dok_townazwa, dok_ilosc, dok_pracid, dok_status, dok_iloscold, dok_dousuniecia, "
                           "dok_WprData, dok_WprUserKod, dok_ModData, dok_ModUserKod, dok_stanowisko) "
                           "VALUES (:typ, :typString, :nrPelny, :numer, "
                           ":rok, :miesiac, :dzien, :dataDok, :towId, :towKod, "
                           ":towNazwa, 0, :pracId, :status, 0, 2, "
                           ":wprData, :user, :modData, :user2, :stanowisko)"),
            {{QStringLiteral(":typ"), header.key.type},
             {QStringLiteral(":typString"), header.typeLetters},
             {QStringLiteral(":nrPelny"), header.key.fullNumber},
             {QStringLiteral(":numer"), header.key.number},
             {QStringLiteral(":rok"), header.year},
             {QStringLiteral(":miesiac"), header.month},
             {QStringLiteral(":dzien"), header.day},
             {QStringLiteral(":dataDok"), header.documentDate},
             {QStringLiteral(":towId"), goodsId},
             {QStringLiteral(":towKod"), goodsCode},
             {QStringLiteral(":towNazwa"), goodsName},
             {QStringLiteral(":pracId"), header.employeeId},
             {QStringLiteral(":status"), header.status},
             {QStringLiteral(":wprData"), today},
             {QStringLiteral(":user"), userCode},
             {QStringLiteral(":modData"), today},
             {QStringLiteral(":user2"), userCode},
             {QStringLiteral(":stanowisko"), connection.workstation()}});
        return std::nullopt;
    });
}

namespace {
// The document's lines that its sheet shows (all live lines but those removed in the pending
// edit), in the sheet's order.
QList<LineValues> shownLines(const db::Connection &connection, const DocumentKey &key)
{
    // Lines marked removed (state 1) are skipped, and the result is ordered by dok_id.
    QList<LineValues> lines;
    auto q = connection.exec(QStringLiteral("SELECT dok_towid, dok_ilosc, dok_id FROM dokumenty "
                                            "WHERE dok_dousuniecia <> 1 AND ") +
                                 documentLines + QStringLiteral(" ORDER BY dok_id"),
                             keyBinds(key));
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return lines;
}

// Both lists are copies, sorted by lineId before comparing, so two reads of the same lines in
// different orders compare equal.
bool sameLines(QList<LineValues> a, QList<LineValues> b)
{
    const auto byLine = [](const LineValues &x, const LineValues &y) { return x.lineId < y.lineId; };
    std::sort(a.begin(), a.end(), byLine);
    std::sort(b.begin(), b.end(), byLine);
    return a == b;
}
} // namespace

// When an approval (changed, not into the buffer) meets lines other than those read, the refusal
// has readAgain set so the caller reads the document again. Statuses are set before the removed
// lines are deleted and the marks cleared, and the guard's shortfalls are read only after all
// writes.
std::optional<WriteRefusal> commit(const db::Connection &connection, const DocumentKey &key, bool changed,
                                   bool inBuffer, const QString &userCode, bool ownEditLeft, int *firstLineAfter,
                                   const QList<LineValues> *linesAsRead)
{
    const db::Binds binds = keyBinds(key);
    const db::Binds own = withWorkstation(binds, connection);
    return StockFigures::refusableTransaction(connection, [&]() -> std::optional<WriteRefusal> {
        if (auto refusal = documentRefusal(connection, key))
            return refusal;
        // The caller expects marks of its own to remain. When none are left, another workstation
        // has taken the edit over.
        if (ownEditLeft && !hasOwnPendingEdit(connection, key))
            return lostDocument(changedElsewhereText(key.fullNumber.trimmed()) +
                                QStringLiteral(" Zmiany nie zostały zapisane."));
        // An approval covers the lines the user saw, not lines another workstation wrote since.
        if (changed && !inBuffer && linesAsRead && !sameLines(*linesAsRead, shownLines(connection, key))) {
            WriteRefusal refusal = lostDocument(changedElsewhereText(key.fullNumber.trimmed()));
            refusal.readAgain = true;
            return refusal;
        }
        // The guard covers every live line of the document.
        const StockFigures::WriteGuard guard(connection, documentLines, binds);
        if (changed) {
            db::Binds status = binds;
            status.emplace_back(QStringLiteral(":status"), inBuffer ? docBuffer : docApproved);
            connection.exec(QStringLiteral("UPDATE dokumenty SET dok_status = :status, dok_iloscold = 0 WHERE ") +
                                documentLines,
                            status);
        }
        connection.exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_dousuniecia = 1 AND ") + notOthersLines +
                            QStringLiteral(" AND ") + documentLines,
                        own);
        // A changed document clears the marks on all its live lines and stamps the modification
        // date and user. An unchanged one clears only its own or unmarked lines, including
        // dok_iloscold, and leaves the audit fields alone.
        if (changed) {
            db::Binds audit = binds;
            audit.emplace_back(QStringLiteral(":modData"), connection.dateValue(QDate::currentDate()));
            audit.emplace_back(QStringLiteral(":user"), userCode);
            connection.exec(QStringLiteral("UPDATE dokumenty SET dok_dousuniecia = 0, dok_stanowisko = NULL, "
                                           "dok_ModData = :modData, dok_ModUserKod = :user WHERE ") +
                                documentLines,
                            audit);
        } else {
            connection.exec(QStringLiteral("UPDATE dokumenty SET dok_dousuniecia = 0, dok_iloscold = 0, "
                                           "dok_stanowisko = NULL WHERE ") +
                                notOthersLines + QStringLiteral(" AND ") + documentLines,
                            own);
        }
        if (auto refusal = StockFigures::shortfallReport(guard.shortfalls()))
            return refusal;
        // The optional output receives the document's first line id as it stands after the writes.
        if (firstLineAfter)
            *firstLineAfter = DocumentIdentity::firstLineId(connection, key);
        return std::nullopt;
    });
}

// Undo restores removed lines, sets changed quantities back from dok_iloscold, deletes lines added
// in the edit, then clears the workstation stamp. All of this touches only this workstation's
// lines and unmarked lines. A line with dok_iloscold 0 keeps its current quantity.
std::optional<WriteRefusal> undo(const db::Connection &connection, const DocumentKey &key, bool ownEditLeft)
{
    const db::Binds binds = keyBinds(key);
    const db::Binds own = withWorkstation(binds, connection);
    const QString ownDocumentLines = notOthersLines + QStringLiteral(" AND ") + documentLines;
    return StockFigures::refusableTransaction(connection, [&]() -> std::optional<WriteRefusal> {
        if (auto refusal = documentRefusal(connection, key))
            return refusal;
        if (ownEditLeft && !hasOwnPendingEdit(connection, key))
            return lostDocument(changedElsewhereText(key.fullNumber.trimmed()));
        const StockFigures::WriteGuard guard(connection, ownDocumentLines, own);
        connection.exec(
            QStringLiteral("UPDATE dokumenty SET dok_dousuniecia = 0 WHERE dok_dousuniecia = 1 AND ") + ownDocumentLines,
            own);
        connection.exec(QStringLiteral("UPDATE dokumenty SET dok_ilosc = dok_iloscold, dok_iloscold = 0 "
                                       "WHERE dok_iloscold <> 0 AND ") +
                            ownDocumentLines,
                        own);
        connection.exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_dousuniecia = 2 AND ") + ownDocumentLines, own);
        connection.exec(QStringLiteral("UPDATE dokumenty SET dok_stanowisko = NULL WHERE ") + ownDocumentLines, own);
        return StockFigures::shortfallReport(guard.shortfalls());
    });
}

// Marks of any workstation count here, as do lines stamped with this one. One such line is enough
// to give true.
bool hasPendingMarks(const db::Connection &connection, const DocumentKey &key)
{
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty "
                                      "WHERE (dok_dousuniecia <> 0 OR dok_iloscold <> 0 OR ") +
                           ownLines + QStringLiteral(") AND ") + documentLines,
                       withWorkstation(keyBinds(key), connection))
               .toInt() > 0;
}

// True when at least one live line of the document carries this workstation's stamp.
bool hasOwnPendingEdit(const db::Connection &connection, const DocumentKey &key)
{
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty WHERE ") + ownLines + QStringLiteral(" AND ") +
                           documentLines,
                       withWorkstation(keyBinds(key), connection))
               .toInt() > 0;
}

// The checks run in order: identity lost, then no live lines (cancelled elsewhere), then lines
// stamped by another workstation (edited elsewhere), then a highest status other than docBuffer
// (approved elsewhere). The count query uses the dialect's locking-read hint. finish() ends it
// before the caller's next statements.
std::optional<WriteRefusal> documentRefusal(const db::Connection &connection, const DocumentKey &key)
{
    if (const auto lost = DocumentIdentity::lostText(connection, key))
        return lostDocument(*lost);
    auto q = connection.exec(
        QStringLiteral("SELECT COUNT(*), MAX(dok_status), "
                       "SUM(CASE WHEN dok_stanowisko IS NOT NULL AND dok_stanowisko <> :stanowisko THEN 1 ELSE 0 END) "
                       "FROM dokumenty%1 WHERE ")
                .arg(connection.dialect().lockingReadHint()) +
            documentLines,
        withWorkstation(keyBinds(key), connection));
    q.next();
    const int lines = q.value(0).toInt(), highestStatus = q.value(1).toInt(), othersLines = q.value(2).toInt();
    q.finish();
    if (lines == 0)
        return lostDocument(cancelledElsewhereText(key.fullNumber.trimmed()));
    if (othersLines > 0)
        return lostDocument(editedElsewhere(key.fullNumber));
    if (highestStatus != docBuffer)
        return lostDocument(
            QStringLiteral("Dokument : %1 został już zatwierdzony na innym stanowisku.").arg(key.fullNumber.trimmed()));
    return std::nullopt;
}

// When the document's identity is lost, the result is still true, so the caller goes on and
// documentRefusal refuses its first write. When another workstation holds lines and takeOver is
// false, nothing is written and the result is false. Otherwise every marked or stamped line is
// restamped with this workstation, taking over any other workstation's marks.
bool claimPendingEdit(const db::Connection &connection, const DocumentKey &key, bool takeOver)
{
    bool claimed = false;
    const db::Binds own = withWorkstation(keyBinds(key), connection);
    connection.transaction([&] {
        // A document that is no longer the one read has nothing of it to claim: its first write is refused.
        if (DocumentIdentity::lostText(connection, key)) {
            claimed = true;
            return;
        }
        const int others =
            connection
                .scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty%1 WHERE dok_stanowisko IS NOT NULL "
                                       "AND dok_stanowisko <> :stanowisko AND ")
                                .arg(connection.dialect().lockingReadHint()) +
                            documentLines,
                        own)
                .toInt();
        if (others > 0 && !takeOver)
            return;
        connection.exec(QStringLiteral("UPDATE dokumenty SET dok_stanowisko = :stanowisko "
                                       "WHERE (dok_stanowisko IS NOT NULL OR dok_dousuniecia <> 0 OR dok_iloscold <> 0) "
                                       "AND ") +
                            documentLines,
                        own);
        claimed = true;
    });
    return claimed;
}

QString editedElsewhere(const QString &fullNumber)
{
    return QStringLiteral("Dokument : %1 jest edytowany na innym stanowisku.").arg(fullNumber.trimmed());
}

// Index 0 of both lists holds an entry that is not a line. Lines start at index 1, so a snapshot
// of 2 lines has lists of size 3.
TDokument snapshot(bool inBuffer, const QList<LineValues> &lines)
{
    TDokument doc;
    doc.InBuffer = inBuffer;
    doc.GoodsIds.append(-1);
    doc.Quantities.append(-1000000);
    for (const LineValues &line : lines) {
        doc.GoodsIds.append(line.goodsId);
        doc.Quantities.append(line.quantity);
    }
    return doc;
}

// Sizes must equal lines + 1 because of the first entry. An empty line list always counts as
// changed. Lines are compared by position, unlike sameLines, and the buffer flag is compared last.
bool DocumentLinesChanged(const TDokument &snapshot, const QList<LineValues> &lines, bool inBuffer)
{
    if (snapshot.GoodsIds.size() != lines.size() + 1 || snapshot.Quantities.size() != lines.size() + 1)
        return true;
    if (lines.isEmpty())
        return true;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).goodsId != snapshot.GoodsIds.at(i + 1) || lines.at(i).quantity != snapshot.Quantities.at(i + 1))
            return true;
    return inBuffer != snapshot.InBuffer;
}

} // namespace StoredDocumentEdit
