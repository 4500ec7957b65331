// What the document sheets do with a write refused because it would drive stock below zero,
// and with a document cancelled meanwhile at another workstation: the box is shown, the
// sheet or the list stays as it was, and nothing is written.
#include "NewDocumentFixture.h"
#include "StockStore.h"

#include "documents/DocumentCancel.h"
#include "documents/StoredDocumentPage.h"

#include <QTableView>

using namespace stockstore;
using Store = StoreOn<AppFixture>;

namespace {

// Signs in and puts the document list's cursor on the document.
void chooseOnList(AppFixture &app, const QString &fullNumber)
{
    newdocfixture::openDocuments(app);
    app.window().OpenDocumentList();
    // findRow gives -1 when the number is not listed, and the check then reports that number.
    const int row = dm->qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
    QVERIFY2(row >= 0, qPrintable(fullNumber));
    app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"))->setCurrentIndex(dm->qDokumenty->index(row, 1));
}

void openStored(AppFixture &app, const QString &fullNumber)
{
    chooseOnList(app, fullNumber);
    // DocEdit must open the document in its view mode; clearing the messages afterwards leaves
    // only the boxes of the action under test.
    app.click(QStringLiteral("DocEdit"));
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
    app.messages.clear();
}

// Answers the question of a button and expects it to be followed by one refusal box.
void pressRefused(AppFixture &app, const QString &button, const QString &question, const QString &refusal)
{
    // The Yes is queued before the click because the question box is shown during it.
    app.messages.answer(IdYes);
    app.click(button);
    // Exactly two boxes: the question and the refusal, with nothing shown after the refusal.
    QCOMPARE(app.messages.texts(), (QStringList{question, refusal}));
    QCOMPARE(app.messages.records.last().icon, MsgIcon::Warning);
    // The screen stays in document view on the same sheet, so a refusal neither closes nor
    // switches it.
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
    QCOMPARE(app.window().currentSheet(), app.window().findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
}

// "Anuluj dokument" on the list's current row, answered Yes: the question, then one warning box.
void cancelOnList(AppFixture &app, const QString &box)
{
    // The panel is emptied first so the last check can show the cancel left it empty.
    app.window().setStatusPanel(1, QString());
    app.messages.clear();
    app.messages.answer(IdYes);
    app.click(QStringLiteral("DocAnuluj"));
    // The question comes first and the refusal or notice second, with no further box.
    QCOMPARE(app.messages.texts(), (QStringList{QStringLiteral("Czy na pewno chcesz anulować zaznaczony dokument ?"), box}));
    QCOMPARE(app.messages.records.last().icon, MsgIcon::Warning);
    QCOMPARE(app.window().statusPanel(1), QString());
}

} // namespace

class StockGuardSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void refusedUndoKeepsTheSheet();
    void refusedCommitKeepsTheSheet();
    void refusedRemovalKeepsTheLine();
    void refusedCancelKeepsTheDocument();
    void cancelOfADocumentCancelledElsewhere();
};

void StockGuardSheetsTest::refusedUndoKeepsTheSheet()
{
    Store s;
    // Same numbers as the logic test: the issue of 5 is lowered to 1 and those 4 are issued to
    // Ewa, so the undo falls 4 short; the sheet is opened before the edit.
    const StoredDoc issue = s.build({other(dtDPZ, 5, -10), target(dtDWT, -5)});
    openStored(s.app, issue.key.fullNumber);
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), issue.lineIds.first()), 1));
    s.add(dtDWT, docApproved, {{s.hammer, -4}}, 1, s.ewa);
    const QStringList before = tableDump(s.db());

    pressRefused(s.app, QStringLiteral("DocTwrAnulujMini"), QStringLiteral("Anulować wprowadzone zmiany?"),
                 QStringLiteral("Nie ma tylu dostępnych towarów:\nMłotek - jest mniej o 4 sztuk.\n"
                                "Zmniejsz ilość wydanych towarów."));
    QCOMPARE(tableDump(s.db()), before);
}

void StockGuardSheetsTest::refusedCommitKeepsTheSheet()
{
    Store s;
    const StoredDoc receipt = s.build({target(dtDPZ, 10)});
    s.add(dtDWT, docApproved, {{s.hammer, -10}}, 1, s.ewa);
    openStored(s.app, receipt.key.fullNumber);
    // The delete is answered Yes; it only marks the line, which still carries lesDeletedInEdit
    // after the refused commit.
    s.app.messages.answer(IdYes);
    s.app.click(QStringLiteral("DocTwrDeleteMini"));
    const QStringList before = tableDump(s.db());

    // The delete's question is cleared so pressRefused sees only the commit's two boxes.
    s.app.messages.clear();
    pressRefused(s.app, QStringLiteral("DocTwrZapiszMini"),
                 QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?"),
                 QStringLiteral("Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 10 sztuk.\n"
                                "Dostępna ilość nie może spaść poniżej zera."));
    QCOMPARE(tableDump(s.db()), before);
    QCOMPARE(lineState(s.db(), receipt.lineIds.first()), (QList<qint64>{10, 0, lesDeletedInEdit, docBuffer}));
}

void StockGuardSheetsTest::refusedRemovalKeepsTheLine()
{
    Store s;
    const StoredDoc receipt = s.build({target(dtDPZ, 1, true)});
    openStored(s.app, receipt.key.fullNumber);
    // A line added in the edit and given a quantity that has left the store since.
    const int added = s.addInEdit(receipt, s.hammer);
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), receipt.key, quantityLine(s.db(), added), 6));
    s.add(dtDWT, docApproved, {{s.hammer, -6}}, 1, s.ewa);
    // The line was added outside the sheet, so its query is reopened to show it in the grid's
    // second row.
    dm->ADQuery6->reopen();
    auto *grid = s.app.find<QTableView>(QStringLiteral("DBAdvGrid5"));
    // Row 1 is the added line and row 0 the original one.
    grid->setCurrentIndex(grid->model()->index(1, 0));

    pressRefused(s.app, QStringLiteral("DocTwrDeleteMini"),
                 QStringLiteral("Czy na pewno chcesz usunąć zaznaczoną pozycję ?\nPozycja zostanie trwale usunięta "
                                "z dokumentu."),
                 QStringLiteral("Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 6 sztuk.\n"
                                "Dostępna ilość nie może spaść poniżej zera."));
    QCOMPARE(lineState(s.db(), added), (QList<qint64>{6, 0, lesAddedInEdit, docBuffer}));
    // The grid still lists both lines after the refusal.
    QCOMPARE(grid->model()->rowCount(), 2);
}

void StockGuardSheetsTest::refusedCancelKeepsTheDocument()
{
    Store s;
    // 10 received and 3 issued, so cancelling the receipt would leave 10 - 10 - 3 = -3.
    const StoredDoc receipt = s.add(dtDPZ, docApproved, {{s.hammer, 10}});
    s.add(dtDWT, docApproved, {{s.hammer, -3}}, 1, s.ewa);
    chooseOnList(s.app, receipt.key.fullNumber);
    const QStringList before = tableDump(s.db());
    cancelOnList(s.app, QStringLiteral("Część tych towarów została już wydana z magazynu:\nMłotek - zabrakłoby 3 "
                                       "sztuk.\nDostępna ilość nie może spaść poniżej zera."));
    // The caption is the same as noStock in the logic tests.
    QCOMPARE(s.app.messages.records.last().caption, QStringLiteral("Brak dostępnych towarów"));
    QCOMPARE(tableDump(s.db()), before);
}

void StockGuardSheetsTest::cancelOfADocumentCancelledElsewhere()
{
    Store s;
    s.add(dtDPZ, docApproved, {{s.hammer, 10}}, -10);
    const StoredDoc issue = s.add(dtDWT, docApproved, {{s.hammer, -2}});
    chooseOnList(s.app, issue.key.fullNumber);
    // Another workstation cancels it while this one still lists it.
    QCOMPARE(cancelDocument(s.db(), issue.key, QStringLiteral("EWA"), QDateTime(documentDay(), QTime(0, 0))).linesChanged,
             1);
    const QStringList before = tableDump(s.db());

    // The box names the document; the database stays as the first cancel left it.
    cancelOnList(s.app,
                 QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(issue.key.fullNumber));
    QCOMPARE(s.app.messages.records.last().caption, QStringLiteral("Anulowanie dokumentu"));
    QCOMPARE(tableDump(s.db()), before);
    // The list no longer shows it.
    QCOMPARE(dm->qDokumenty->findRow(QStringLiteral("Dokument"), issue.key.fullNumber), -1);
}

LOMVARA_TEST_MAIN(StockGuardSheetsTest)
#include "tst_stock_guard_sheets.moc"
