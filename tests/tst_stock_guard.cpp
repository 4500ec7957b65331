// Writes that change stored document lines never drive stock below zero: the quantity edit of
// a stored document (besides its own checks up to the document date, today's figures over all
// live lines), the removal of a line added in the edit, the commit, the undo and the cancel.
// Quantities the column cannot hold are refused, and every figure is summed in 64 bits.
#include "LogicTest.h"
#include "StockStore.h"

#include "documents/DocumentCancel.h"
#include "documents/NewDocumentSave.h"
#include "ledger/StockFigures.h"

using namespace stockstore;
using Store = StoreOn<LogicDatabase>;

namespace {

// Captions of the refusal boxes: noStock goes with checks on available stock, employeeHoldsLess
// with checks on what an employee holds, and wrongQuantity with a quantity the column cannot
// store.
const QString noStock = QStringLiteral("Brak dostępnych towarów");
const QString employeeHoldsLess = QStringLiteral("Pracownikowi wydano mniej towarów");
const QString wrongQuantity = QStringLiteral("Błędna ilość towaru");
// The text shown under the wrongQuantity caption for any quantity outside the column, whether or
// not it still parses into 64 bits.
const QString tooLarge = QStringLiteral("Nie można zapisać tak dużej ilości towaru\nWpisz odpowiednią ilość");

// A refused write: its box, and nothing written since `before` was taken.
void verifyRefused(const std::optional<WriteRefusal> &refusal, const QString &text, const QString &caption,
                   const Store &s, const QStringList &before)
{
    // Every refusal this helper accepts must carry a warning icon; quantity-format refusals carry
    // none and are checked in quantityEdit instead.
    QVERIFY(refusal);
    QCOMPARE(refusal->text, text);
    QCOMPARE(refusal->caption, caption);
    QCOMPARE(refusal->icon, MsgIcon::Warning);
    // Comparing the whole table dump shows the refused call left every row as it was, not only the
    // line it was aimed at.
    QCOMPARE(tableDump(s.db()), before);
}

} // namespace

// Each slot builds its own Store, so no stock, document or employee state carries from one case to
// the next.
class StockGuardTest : public QObject {
    Q_OBJECT
private slots:
    void quantityEdit_data();
    void quantityEdit();
    void undoThatWouldTakeIssuedPiecesIsRefused();
    void undoThatWouldLowerWhatTheEmployeeHoldsIsRefused();
    void commitThatWouldDeleteIssuedReceiptIsRefused();
    void removingAnAddedLineWhosePiecesLeftIsRefused();
    void cancel_data();
    void cancel();
    void cancelOfADocumentCancelledElsewhereChangesNothing();
    void figuresBeyond32Bits();
    void newDocumentChecksBeyond32Bits();
};

void StockGuardTest::quantityEdit_data()
{
    QTest::addColumn<QList<Line>>("lines"); // the store; the target line is the edited one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");      // the refusal, empty when accepted
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("stored");     // the line's quantity afterwards
    QTest::addColumn<qint64>("available");  // the hammer's available quantity afterwards

    // Ten received before the document date, and the issue of 1 raised to 5: it is stored as -5
    // because issues are negative, leaving 10 - 5 = 5 available.
    QTest::newRow("issue raised within today's stock")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -1)} << "5" << "" << "" << qint64(-5) << qint64(5);
    // Five received, then 4 issued after the document date, so at its date the target may take
    // only 5 - 4 = 1 and 5 is 4 too many; today's figure stays 5 - 4 - 1 = 0.
    QTest::newRow("old-dated issue raised past what was issued after its date")
        << QList<Line>{other(dtDPZ, 5, -10), other(dtDWT, -4, 5, true), target(dtDWT, -1)} << "5"
        << "Możesz wydać maksymalnie 1 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 4." << noStock << qint64(-1)
        << qint64(0);
    // The 10 received after the date give 9 today but nothing at the document date, so the check
    // at the date refuses the edit on its own.
    QTest::newRow("stock received after the document date still does not count")
        << QList<Line>{other(dtDPZ, 10, 3), target(dtDWT, -1)} << "5"
        << "Możesz wydać maksymalnie 0 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 5." << noStock << qint64(-1)
        << qint64(9);
    // Scrapping is checked like an issue: 3 received and 2 issued since leave at most 1 for the
    // scrapping line.
    QTest::newRow("scrapping raised past what was issued since")
        << QList<Line>{other(dtDPZ, 3, -10), other(dtDWT, -2, 2, true), target(dtDRT, -1)} << "2"
        << "Możesz wydać maksymalnie 1 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 1." << noStock << qint64(-1)
        << qint64(0);
    // Lowering a receipt is bounded by what has been issued from it: all 10 went out, so the
    // receipt cannot fall below 10.
    QTest::newRow("receipt lowered below what was issued")
        << QList<Line>{other(dtDWT, -10, 1, true), target(dtDPZ, 10)} << "1"
        << "Część towaru została już wydana z magazynu.\nIlość nie może być mniejsza niż 10 sztuk narzędzia."
        << noStock << qint64(10) << qint64(0);
    // The boundary: lowering to exactly the 4 issued leaves 0 available and is accepted.
    QTest::newRow("receipt lowered to exactly what was issued")
        << QList<Line>{other(dtDWT, -4, 1, true), target(dtDPZ, 10)} << "4" << "" << "" << qint64(4) << qint64(0);
    // Raising a receipt is accepted even while the figure stays negative: 6 - 8 = -2.
    QTest::newRow("receipt raised while the stock is below zero")
        << QList<Line>{other(dtDWT, -8, 1, true), target(dtDPZ, 5)} << "6" << "" << "" << qint64(6) << qint64(-2);
    // The employee got 5 and already returned 4, so the target take-back can be at most 5 - 4 = 1;
    // typing 5 is 4 too many, and today's 10 - 5 + 4 + 1 = 10 is unchanged.
    QTest::newRow("take-back raised past what the employee holds today")
        << QList<Line>{other(dtDPZ, 10, -10), other(dtDWT, -5, -5), other(dtDPT, 4, 3), target(dtDPT, 1)} << "5"
        << "Możesz przyjąć maksymalnie 1 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 4." << employeeHoldsLess
        << qint64(1) << qint64(10);
    // The 5 taken back were issued again, so lowering the take-back to 1 would leave 5 - 5 + 1 - 5
    // = -4 in stock; 5 is the least it may hold.
    QTest::newRow("take-back lowered below what was issued again since")
        << QList<Line>{other(dtDPZ, 5, -10), other(dtDWT, -5, -5), other(dtDWT, -5, 3, true), target(dtDPT, 5)}
        << "1" << "Część towaru została już wydana z magazynu.\nIlość nie może być mniejsza niż 5 sztuk narzędzia."
        << noStock << qint64(5) << qint64(0);
    // Lowering an issue is bounded by what the employee returned: with 4 back, an issue of 1 would
    // leave him 1 - 4 = -3.
    QTest::newRow("issue lowered below what the employee returned")
        << QList<Line>{other(dtDPZ, 10, -10), other(dtDPT, 4, 3), target(dtDWT, -5)} << "1"
        << "Pracownik zwrócił już część towaru.\nIlość nie może być mniejsza niż 4 sztuk narzędzia."
        << employeeHoldsLess << qint64(-5) << qint64(9);
    // A stock difference is stored as typed, sign included, and may drive the figure to 3 - 5 = -2
    // without a refusal.
    QTest::newRow("stock difference counted lower is recorded")
        << QList<Line>{other(dtDPZ, 3, -10), target(dtDRM, -1)} << "-5" << "" << "" << qint64(-5) << qint64(-2);
    // Quantities at and beyond the 32-bit column.
    QTest::newRow("issue of -2147483648 against the available stock")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -1)} << "-2147483648"
        << "Możesz wydać maksymalnie 10 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 2147483638." << noStock
        << qint64(-1) << qint64(9);
    // Unlike -2147483648 above, which fits the column and is refused only on stock (2147483648 -
    // 10 = 2147483638 too many), 2147483649 is one past the 32-bit maximum and gets the too-large
    // box.
    QTest::newRow("issue the column cannot hold")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -1)} << "2147483649" << tooLarge << wrongQuantity
        << qint64(-1) << qint64(9);
    // A number that cannot even fit 64 bits gets the same box and caption as one that fits 64 but
    // not 32.
    QTest::newRow("issue beyond 64 bits")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -1)} << "-99999999999999999999" << tooLarge
        << wrongQuantity << qint64(-1) << qint64(9);
    // Take-backs are bounded by the column too; today's 11 is the 10 received plus the line's 1
    // taken back.
    QTest::newRow("take-back the column cannot hold")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDPT, 1)} << "3000000000" << tooLarge << wrongQuantity
        << qint64(1) << qint64(11);
    QTest::newRow("receipt beyond 64 bits")
        << QList<Line>{target(dtDPZ, 1)} << "99999999999999999999" << tooLarge << wrongQuantity << qint64(1)
        << qint64(1);
    // The lower end of the column: -2147483649 is one below the 32-bit minimum.
    QTest::newRow("stock difference the column cannot hold")
        << QList<Line>{target(dtDRM, 1)} << "-2147483649" << tooLarge << wrongQuantity << qint64(1) << qint64(1);
    // Four billion pieces received: the figures do not wrap at 32 bits.
    QTest::newRow("issue from four billion received")
        << QList<Line>{other(dtDPZ, 2000000000, -10), other(dtDPZ, 2000000000, -9), target(dtDWT, -1)} << "5" << ""
        << "" << qint64(-5) << qint64(3999999995);
}

// Builds the store, types the row's text into the first target line, then checks either the new
// line state or that the line is untouched, and on both paths the hammer's figure today.
void StockGuardTest::quantityEdit()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(qint64, stored);
    QFETCH(qint64, available);

    Store s;
    const StoredDoc doc = s.build(lines);
    // The first id is the target line the table's rows describe.
    const int lineId = doc.lineIds.first();
    const QuantityLine line = quantityLine(s.db(), lineId);
    // Taken before the edit so a refusal can be shown to leave the line exactly as it was.
    const QList<qint64> before = lineState(s.db(), lineId);

    // The typed text goes through parseQuantity unchecked, so the too-large refusals come back
    // from changeQuantity like the stock ones.
    const auto refusal = StoredDocumentEdit::changeQuantity(s.db(), doc.key, line, StoredDocumentEdit::parseQuantity(typed));
    if (text.isEmpty()) {
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->text) : "");
        // An accepted edit stores the new quantity, keeps the quantity from before in the second
        // field and leaves the line at docBuffer until a commit sets docApproved.
        QCOMPARE(lineState(s.db(), lineId), (QList<qint64>{stored, before.first(), 0, docBuffer}));
    } else {
        QVERIFY(refusal);
        QCOMPARE(refusal->text, text);
        QCOMPARE(refusal->caption, caption);
        // Quantity-format refusals come with no icon, stock refusals with a warning.
        QCOMPARE(refusal->icon, caption == wrongQuantity ? MsgIcon::None : MsgIcon::Warning);
        QCOMPARE(lineState(s.db(), lineId), before);
    }
    // Checked on both paths, so a refusal must leave today's figure where the row expects it.
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), available);
}

// Lowering the issue from 5 to 1 frees 4 pieces; once another issue takes those 4, undoing back to
// 5 would need 4 that are no longer there.
void StockGuardTest::undoThatWouldTakeIssuedPiecesIsRefused()
{
    Store s;
    const StoredDoc issue = s.build({other(dtDPZ, 5, -10), target(dtDWT, -5)});
    const int lineId = issue.lineIds.first();
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), lineId), 1));
    // The four pieces the lowered issue freed are issued to someone else.
    s.add(dtDWT, docApproved, {{s.hammer, -4}}, 1, s.ewa);
    const QStringList before = tableDump(s.db());

    verifyRefused(StoredDocumentEdit::undo(s.db(), issue.key),
                  QStringLiteral("Nie ma tylu dostępnych towarów:\nMłotek - jest mniej o 4 sztuk.\n"
                                 "Zmniejsz ilość wydanych towarów."),
                  noStock, s, before);
    // 5 received - 1 - 4 issued = 0, untouched by the refused undo.
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), 0);

    // Once the other issue is cancelled the undo goes through.
    s.db().exec(QStringLiteral("UPDATE dokumenty SET dok_status = -1 WHERE dok_pracid = :e"), {{":e", s.ewa}});
    // With Ewa's documents set to status -1 her issue no longer blocks the undo, which restores -5
    // and clears the second and third fields.
    QVERIFY(!StoredDocumentEdit::undo(s.db(), issue.key));
    QCOMPARE(lineState(s.db(), lineId), (QList<qint64>{-5, 0, 0, docBuffer}));
}

// Both lines are raised and the employee then returns the raised amounts, so undoing to 1 each
// would leave him 1 - 5 = -4 hammers and 1 - 2 = -1 drill; both shortfalls appear in one report.
void StockGuardTest::undoThatWouldLowerWhatTheEmployeeHoldsIsRefused()
{
    Store s;
    const StoredDoc issue = s.build({other(dtDPZ, 10, -10), target(dtDWT, -1), target(dtDWT, -1, true)});
    // Drills are received first so the drill line's raise passes the stock check and only the
    // employee check can fail on the undo.
    s.add(dtDPZ, docApproved, {{s.drill, 10}}, -10);
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), issue.lineIds.at(0)), 5));
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), issue.lineIds.at(1)), 2));
    // Jan gives back all five hammers he now holds, and both drills.
    s.add(dtDPT, docApproved, {{s.hammer, 5}, {s.drill, 2}}, 1);
    const QStringList before = tableDump(s.db());

    verifyRefused(StoredDocumentEdit::undo(s.db(), issue.key),
                  QStringLiteral("Pracownik zwrócił już część tych towarów:\nMłotek - zabrakłoby 4 sztuk.\n"
                                 "Wiertarka - zabrakłoby 1 sztuk.\nIlość u pracownika nie może spaść poniżej zera."),
                  employeeHoldsLess, s, before);
}

void StockGuardTest::commitThatWouldDeleteIssuedReceiptIsRefused()
{
    Store s;
    const StoredDoc receipt = s.build({target(dtDPZ, 10), target(dtDPZ, 3, true)});
    // Ewa's issue uses all 10 of the receipt, so dropping its line would leave the hammer at -10.
    s.add(dtDWT, docApproved, {{s.hammer, -10}}, 1, s.ewa);
    // Removing the line only marks it: it still counts until the commit deletes it.
    QVERIFY(!StoredDocumentEdit::removeLine(s.db(), receipt.key, receipt.lineIds.first()));
    const QStringList before = tableDump(s.db());

    // The outcome is the same whether the changed flag is true or false.
    for (bool changed : {true, false})
        verifyRefused(StoredDocumentEdit::commit(s.db(), receipt.key, changed, false, QStringLiteral("ADMIN")),
                      QStringLiteral("Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 10 "
                                     "sztuk.\nDostępna ilość nie może spaść poniżej zera."),
                      noStock, s, before);
    // The undo brings the line back; the receipt then commits whole.
    QVERIFY(!StoredDocumentEdit::undo(s.db(), receipt.key));
    // After the undo the receipt commits whole: the line keeps its 10, its edit fields are zeroed
    // and it becomes docApproved, with 10 - 10 = 0 available.
    QVERIFY(!StoredDocumentEdit::commit(s.db(), receipt.key, true, false, QStringLiteral("ADMIN")));
    QCOMPARE(lineState(s.db(), receipt.lineIds.first()), (QList<qint64>{10, 0, 0, docApproved}));
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), 0);
}

// The added line is set to 10 and 7 of them then go out in another issue; removing it would take
// the hammer from 3 to 3 - 10 = -7.
void StockGuardTest::removingAnAddedLineWhosePiecesLeftIsRefused()
{
    Store s;
    const StoredDoc receipt = s.build({target(dtDPZ, 1, true)});
    const int added = s.addInEdit(receipt, s.hammer);
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), receipt.key, quantityLine(s.db(), added), 10));
    s.add(dtDWT, docApproved, {{s.hammer, -7}}, 1, s.ewa);

    verifyRefused(StoredDocumentEdit::removeLine(s.db(), receipt.key, added),
                  QStringLiteral("Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 7 sztuk.\n"
                                 "Dostępna ilość nie może spaść poniżej zera."),
                  noStock, s, tableDump(s.db()));
    // The line is still the added, uncommitted one with its 10.
    QCOMPARE(lineState(s.db(), added), (QList<qint64>{10, 0, lesAddedInEdit, docBuffer}));
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), 3);
}

void StockGuardTest::cancel_data()
{
    QTest::addColumn<QList<Line>>("lines"); // the target lines form the cancelled document
    QTest::addColumn<QString>("text");      // the refusal, empty when cancelled
    QTest::addColumn<QString>("caption");

    // Cancelling the receipt takes its 10 hammers away while 4 of them were issued onward, leaving
    // 10 - 10 - 4 = -4.
    QTest::newRow("receipt whose pieces were issued onwards")
        << QList<Line>{target(dtDPZ, 10), target(dtDPZ, 3, true), other(dtDWT, -4, 1, true)}
        << "Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 4 sztuk.\n"
           "Dostępna ilość nie może spaść poniżej zera."
        << noStock;
    // 5 received - 5 issued + 5 taken back - 5 issued again = 0, so cancelling the take-back
    // leaves -5.
    QTest::newRow("take-back whose pieces were issued again")
        << QList<Line>{other(dtDPZ, 5, -10), other(dtDWT, -5, -5), target(dtDPT, 5), other(dtDWT, -5, 1, true)}
        << "Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 5 sztuk.\n"
           "Dostępna ilość nie może spaść poniżej zera."
        << noStock;
    // 5 issued and 3 returned: cancelling the issue would leave the employee holding 0 - 3 = -3.
    QTest::newRow("issue the employee has given back")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -5), other(dtDPT, 3, 1)}
        << "Pracownik zwrócił już część tych towarów:\nMłotek - zabrakłoby 3 sztuk.\n"
           "Ilość u pracownika nie może spaść poniżej zera."
        << employeeHoldsLess;
    // 20 received - 4 issued = 16, so cancelling 10 leaves 6 and the cancel goes through.
    QTest::newRow("receipt whose issued pieces other stock covers")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDPZ, 10), other(dtDWT, -4, 1, true)} << "" << "";
    QTest::newRow("issue of which nothing came back")
        << QList<Line>{other(dtDPZ, 10, -10), target(dtDWT, -5), other(dtDPT, 2, 1, true)} << "" << "";
    // Cancelling the scrapping returns its 5 to stock, so the figure only rises.
    QTest::newRow("scrapping") << QList<Line>{other(dtDPZ, 10, -10), target(dtDRT, -5)} << "" << "";
}

// Cancels as ADMIN dated today at midnight; a refusal must change no line, and success must mark
// every target line docCancelled.
void StockGuardTest::cancel()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, text);
    QFETCH(QString, caption);

    Store s;
    const StoredDoc doc = s.build(lines);
    const QStringList before = tableDump(s.db());
    const CancelOutcome outcome =
        cancelDocument(s.db(), doc.key, QStringLiteral("ADMIN"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (text.isEmpty()) {
        QVERIFY2(!outcome.refusal, outcome.refusal ? qPrintable(outcome.refusal->text) : "");
        // The count covers exactly the target lines, since the other lines belong to other
        // documents.
        QCOMPARE(outcome.linesChanged, int(doc.lineIds.size()));
        for (int id : doc.lineIds)
            QCOMPARE(lineState(s.db(), id).last(), docCancelled);
    } else {
        verifyRefused(outcome.refusal, text, caption, s, before);
        QCOMPARE(outcome.linesChanged, 0);
    }
}

// A second cancel by another user and date reports 0 lines and no refusal and writes nothing.
void StockGuardTest::cancelOfADocumentCancelledElsewhereChangesNothing()
{
    Store s;
    const StoredDoc doc = s.build({other(dtDPZ, 10, -10), target(dtDWT, -2), target(dtDWT, -1, true)});
    const QDateTime first(documentDay(), QTime(0, 0));
    // The first cancel changes both target lines.
    QCOMPARE(cancelDocument(s.db(), doc.key, QStringLiteral("EWA"), first).linesChanged, 2);
    const QStringList cancelled = tableDump(s.db());
    const CancelOutcome again =
        cancelDocument(s.db(), doc.key, QStringLiteral("ADMIN"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(again.linesChanged, 0);
    QVERIFY(!again.refusal);
    QCOMPARE(tableDump(s.db()), cancelled);
}

void StockGuardTest::figuresBeyond32Bits()
{
    // Every quantity fits 32 bits while the sums do not: the two receipts give 4000000000 and the
    // issues 5000000000.
    const QList<StockLine> lines{{dtDPZ, 7, 2000000000, 1, docApproved, 0},
                                 {dtDPZ, 7, 2000000000, 1, docBuffer, 0},
                                 {dtDWT, 7, -2000000000, 3, docApproved, 0},
                                 {dtDWT, 7, -2000000000, 3, docApproved, 0},
                                 {dtDWT, 7, -1000000000, 3, docApproved, 0},
                                 {dtDPT, 7, 500000000, 3, docApproved, 0}};
    // 4000000000 - 5000000000 + 500000000 = -500000000, so the buffered receipt counts here as
    // well as the approved one.
    QCOMPARE(qint64(StockFigures::available(lines, 7)), Q_INT64_C(-500000000));
    QCOMPARE(qint64(StockFigures::warehouse(lines, 7)), Q_INT64_C(4000000000));
    // 5000000000 issued - 500000000 taken back = 4500000000, and all of it is with employee 3.
    QCOMPARE(qint64(StockFigures::held(lines, 7)), Q_INT64_C(4500000000));
    QCOMPARE(qint64(StockFigures::heldByEmployee(lines, 7, 3)), Q_INT64_C(4500000000));

    // The statements give the same figures.
    Store s;
    // Employee 3 maps to s.ewa and any other to s.jan, so heldByEmployee for s.ewa must match the
    // figure for 3.
    for (const StockLine &l : lines)
        s.add(l.type, l.status, {{s.hammer, l.quantity}}, -10, l.employeeId == 3 ? s.ewa : s.jan);
    // Called with placeholder names, the StockFigures functions give SQL expressions; selecting
    // all four at once checks the database's sums against the in-memory ones.
    auto q = s.db().exec(QStringLiteral("SELECT %1, %2, %3, %4")
                                  .arg(StockFigures::available(":g"), StockFigures::warehouse(":g"),
                                       StockFigures::held(":g"), StockFigures::heldByEmployee(":g", ":e")),
                              {{":g", s.hammer}, {":e", s.ewa}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), Q_INT64_C(-500000000));
    QCOMPARE(q.value(1).toLongLong(), Q_INT64_C(4000000000));
    QCOMPARE(q.value(2).toLongLong(), Q_INT64_C(4500000000));
    QCOMPARE(q.value(3).toLongLong(), Q_INT64_C(4500000000));
}

void StockGuardTest::newDocumentChecksBeyond32Bits()
{
    Store s;
    // 4000000000 pieces received in two lines, each within the column.
    s.add(dtDPZ, docApproved, {{s.hammer, 2000000000}, {s.hammer, 2000000000}}, -10);
    NewDocumentData doc;
    doc.type = dtDWT;
    doc.employeeId = QString::number(s.jan);
    doc.employeeCode = QStringLiteral("P001");
    doc.documentDate = QDate::currentDate();
    doc.userCode = QStringLiteral("ADMIN");
    const NewDocLine half{QString::number(s.hammer), QStringLiteral("MLT-1"), QStringLiteral("Młotek"),
                          QStringLiteral("2000000000")};
    // 2000000000 + 2000000000 + 2147483647 = 6147483647 against 4000000000 is 2147483647 short;
    // each line fits the column while the total does not.
    doc.lines = {half, half, {half.goodsId, half.code, half.name, QStringLiteral("2147483647")}};
    QString report, caption;
    // checkStock returns false and fills report and caption when the document cannot go through.
    QVERIFY(!NewDocumentSave::checkStock(s.db(), doc, report, caption));
    QCOMPARE(report, QStringLiteral("Nie ma tylu dostępnych towarów:\nMłotek - jest mniej o 2147483647 sztuk.\n"
                                    "Zmniejsz ilość wydanych towarów."));
    // Without the last line the issue takes exactly the 4000000000 and is written, leaving 0.
    doc.lines.removeLast();
    const NewDocumentOutcome saved = NewDocumentSave::save(s.db(), doc);
    QVERIFY2(saved.written, qPrintable(saved.refusal));
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), 0);
    // A take-back of more than the employee's four billion is reported in full.
    doc.type = dtDPT;
    // The employee now holds 4000000000, so taking back one more must report the 1 rather than a
    // wrapped value.
    doc.lines = {half, half, {half.goodsId, half.code, half.name, QStringLiteral("1")}};
    QVERIFY(!NewDocumentSave::checkStock(s.db(), doc, report, caption));
    QCOMPARE(report, QStringLiteral("Pracownikowi wydano mniej towarów:\nMłotek - o 1 sztuk.\n"
                                    "Zmniejsz ilość przyjętych towarów."));
}

LOMVARA_LOGIC_TEST_MAIN(StockGuardTest)
#include "tst_stock_guard.moc"
