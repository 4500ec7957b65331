// Two workstations saving issues of one type: every document gets its own number and
// the available stock never goes below zero.
#include "LogicTest.h"
#include "StoreRows.h"

#include "ledger/DocumentTypes.h"
#include "documents/NewDocumentSave.h"
#include "goods/GoodsRemoval.h"

#include <QSqlQuery>
#include <atomic>
#include <thread>

using namespace newdocfixture;

namespace {
// Builds an issue (DWT) of one piece each of goods a and b for the given employee, with the buffer
// off and dated today; each written save of it lowers the stock of both items by one, which is
// what the counts in the tests below are worked from.
NewDocumentData issue(int a, int b, int employee)
{
    NewDocumentData doc;
    doc.type = dtDWT;
    doc.employeeId = QString::number(employee);
    doc.employeeCode = QStringLiteral("P001");
    doc.lines = {{QString::number(a), QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QStringLiteral("1")},
                 {QString::number(b), QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QStringLiteral("1")}};
    doc.buffer = false;
    doc.documentDate = QDate::currentDate();
    doc.userCode = QStringLiteral("ADMIN");
    return doc;
}

// Atomic because the two threads of concurrentWorkstations add to the same tally; each attempted
// save lands in exactly one of the three counters.
struct Tally {
    std::atomic<int> written{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
};

// An exception is counted as failed rather than let through, so one broken save ends neither the
// loop nor the thread; a save that returns without writing is counted as a refusal.
void saveOnce(const db::Connection &c, const NewDocumentData &doc, Tally &tally)
{
    try {
        if (NewDocumentSave::save(c, doc).written)
            ++tally.written;
        else
            ++tally.refused;
    } catch (...) {
        ++tally.failed;
    }
}

// Goods A and B with their stock received, and one employee.
struct Stock {
    int a = 0, b = 0, e = 0;
};

// Creates both items and the employee, then receives the given quantities of each as DPZ number 1;
// these receipts are the stock that the issues in the tests draw on.
Stock receive(const db::Connection &c, int quantityA, int quantityB)
{
    Stock s;
    s.a = insertGoods(c, QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QString());
    s.b = insertGoods(c, QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QString());
    s.e = insertEmployee(c, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    insertLine(c, dtDPZ, 1, s.a, quantityA, 1);
    insertLine(c, dtDPZ, 1, s.b, quantityB, 1);
    return s;
}

// Every document has its own number, and each number carries exactly the two lines of one save.
void verifyNumbering(const db::Connection &c, int documents)
{
    // Together the four checks pin the numbering down: N distinct numbers and N distinct full
    // numbers, no number shared by two saves (it would carry four lines) or holding one item
    // twice, and a maximum of N, so 25 documents cannot use a number above 25.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT dok_numer) FROM dokumenty WHERE dok_typ = 2")).toInt(),
             documents);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT dok_nrpelny) FROM dokumenty WHERE dok_typ = 2")).toInt(),
             documents);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT dok_numer FROM dokumenty WHERE dok_typ = 2 "
                                     "GROUP BY dok_numer HAVING COUNT(*) <> 2 OR COUNT(DISTINCT dok_towid) <> 2)"))
                 .toInt(),
             0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT MAX(dok_numer) FROM dokumenty WHERE dok_typ = 2")).toInt(), documents);
}
} // namespace

class NewDocumentConcurrencyTest : public QObject {
    Q_OBJECT
private slots:
    // Forty saves alternate between two connections to one database; each takes one A and one B,
    // so with 25 A received the first 25 are written and the last 15 refused, A ends at 0 and B at
    // 30 - 25 = 5.
    void alternatingWorkstations()
    {
        LogicDatabase app;
        const db::Connection &first = app.database();
        const auto [a, b, e] = receive(first, 25, 30);

        // A second named connection with the same parameters acts as the other workstation: it
        // sees the same data through its own session.
        db::Connection second(QStringLiteral("secondWorkstation"));
        second.setParams(first.params());
        second.open();
        Tally tally;
        for (int i = 0; i < 40; ++i)
            saveOnce(i % 2 ? second : first, issue(a, b, e), tally);
        QCOMPARE(tally.failed.load(), 0);
        QCOMPARE(tally.written.load(), 25);
        QCOMPARE(tally.refused.load(), 15);
        verifyNumbering(first, 25);
        QCOMPARE(available(first, a), 0);
        QCOMPARE(available(first, b), 5);
    }

    // Stock taken by another workstation after the sheet was checked: the save itself refuses.
    void theSaveChecksAgainUnderItsTransaction()
    {
        LogicDatabase app;
        const db::Connection &c = app.database();
        const auto [a, b, e] = receive(c, 1, 1);
        QString report, caption;
        // The pre-save check passes with one of each in stock; the issue inserted next makes that
        // answer stale.
        QVERIFY(NewDocumentSave::checkStock(c, issue(a, b, e), report, caption));
        insertLine(c, dtDWT, 1, a, -1, e); // the other workstation's issue
        const int before = rowCount(c);
        // The save has to check again by itself: A now stands at 0 against the 1 asked, so it
        // refuses, naming a shortfall of 1, and the unchanged row count shows that nothing was
        // written.
        const NewDocumentOutcome outcome = NewDocumentSave::save(c, issue(a, b, e));
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.refusal, QStringLiteral("Nie ma tylu dostępnych towarów:\nWiertarka - jest mniej o 1 sztuk.\n"
                                                 "Zmniejsz ilość wydanych towarów."));
        QCOMPARE(outcome.refusalCaption, QStringLiteral("Brak dostępnych towarów"));
        QCOMPARE(rowCount(c), before);
    }

    void concurrentWorkstations()
    {
        LogicDatabase app;
        const db::Connection &c = app.database();
        // 30 A against 50 attempted saves (two threads of 25) makes A the limit: 30 are written,
        // 20 refused, and B is left at 100 - 30 = 70.
        const auto [a, b, e] = receive(c, 30, 100);
        // The parameters are copied here so the threads build their own connections from them and
        // never touch the main one.
        const db::ConnectionParams params = c.params();

        Tally tally;
        auto workstation = [&](int n) {
            // Each thread opens its own connection, since a Qt SQL connection is used only from
            // the thread that created it; a failed open counts once as failed and skips that
            // thread's saves.
            db::Connection own(QStringLiteral("workstation%1").arg(n));
            own.setParams(params);
            try {
                own.open();
            } catch (...) {
                ++tally.failed;
                return;
            }
            for (int i = 0; i < 25; ++i)
                saveOnce(own, issue(a, b, e), tally);
        };
        std::thread one(workstation, 1), two(workstation, 2);
        one.join();
        two.join();

        QCOMPARE(tally.failed.load(), 0);
        QCOMPARE(tally.written.load(), 30);
        QCOMPARE(tally.refused.load(), 20);
        verifyNumbering(c, 30);
        QCOMPARE(available(c, a), 0);
        QCOMPARE(available(c, b), 70);
    }

    // A receipt of a new item saved while another workstation deletes the item: either the item
    // stays with its line, or it goes and no line points at it.
    void receiptRacesTheDeletionOfItsGoods()
    {
        LogicDatabase app;
        const db::Connection &c = app.database();
        const int employee = insertEmployee(c, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        const db::ConnectionParams params = c.params();
        std::atomic<int> failed{0};
        int orphans = 0, saved = 0, deleted = 0;
        // Each of the 15 rounds creates a fresh item and races a one-line receipt of it against
        // its removal, each on a connection built from the same parameters.
        for (int round = 0; round < 15; ++round) {
            const int goods = insertGoods(c, QStringLiteral("N-%1").arg(round), QStringLiteral("Nowy"), QString());
            NewDocumentData receipt = issue(goods, goods, employee);
            receipt.type = dtDPZ;
            // issue puts two lines of the same item here; dropping one leaves a single receipt
            // line.
            receipt.lines.removeLast();
            // Only a false result from the race counts as a failure; the save's own outcome is not
            // checked, because either winner is acceptable.
            if (!raceOfTwoWorkstations(
                    params, [&](const db::Connection &own) { NewDocumentSave::save(own, receipt); },
                    [&](const db::Connection &own) { GoodsRemoval::remove(own, goods); }))
                ++failed;
            const bool exists = c.scalar(QStringLiteral("SELECT COUNT(*) FROM towary WHERE tow_id = :t"),
                                         {{QStringLiteral(":t"), goods}})
                                    .toInt() == 1;
            const int lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty WHERE dok_towid = :t"),
                                       {{QStringLiteral(":t"), goods}})
                                  .toInt();
            // An item that is gone while lines still point at it is the one forbidden outcome.
            orphans += !exists && lines > 0;
            saved += lines > 0;
            deleted += !exists;
        }
        QCOMPARE(failed.load(), 0);
        QCOMPARE(orphans, 0);
        // A round with both outcomes would be an orphan, and orphans are 0, so each round has at
        // most one; 15 rounds summing to 15 then means each round had exactly one.
        QCOMPARE(saved + deleted, 15);
    }
};

LOMVARA_LOGIC_TEST_MAIN(NewDocumentConcurrencyTest)
#include "tst_new_document_concurrency.moc"
