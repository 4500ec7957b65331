// Archiving an employee while another workstation issues goods to him: he never ends
// archived while holding goods, and a document for an archived or deleted employee is refused.
#include "LogicTest.h"
#include "StoreRows.h"

#include "ledger/DocumentTypes.h"
#include "documents/NewDocumentSave.h"
#include "employees/EmployeeEditor.h"

#include <atomic>
#include <thread>

using namespace newdocfixture;

namespace {
// The document issues one unit of goods to the employee, dated today and not buffered.
NewDocumentData issueTo(int goodsId, int employee)
{
    NewDocumentData doc;
    doc.type = dtDWT;
    doc.employeeId = QString::number(employee);
    doc.employeeCode = QStringLiteral("P001");
    doc.lines = {{QString::number(goodsId), QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QStringLiteral("1")}};
    doc.buffer = false;
    doc.documentDate = QDate::currentDate();
    doc.userCode = QStringLiteral("ADMIN");
    return doc;
}

qint64 held(const db::Connection &c, int employee)
{
    // Issues are summed with their sign flipped, so a holding reads positive. Cancelled rows, with
    // status −1, are left out, and COALESCE turns "no rows" into 0.
    return c.scalar(QStringLiteral("SELECT COALESCE(-SUM(dok_ilosc), 0) FROM dokumenty"
                                   " WHERE dok_pracid = :p AND dok_status <> -1 AND dok_typ IN (1, 2)"),
                    {{QStringLiteral(":p"), employee}})
        .toLongLong();
}

int archived(const db::Connection &c, int employee)
{
    return c.scalar(QStringLiteral("SELECT prc_Archiwum FROM pracownicy WHERE prc_id = :p"),
                    {{QStringLiteral(":p"), employee}})
        .toInt();
}
// One goods item (id 1) with its stock received and one employee.
bool startStore(LogicDatabase &app, int stock)
{
    const db::Connection &c = app.database();
    const int goods = insertGoods(c, QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QString());
    insertEmployee(c, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    insertLine(c, dtDPZ, 1, goods, stock, -1);
    return goods == 1;
}

int storeEmployee(const db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT prc_id FROM pracownicy WHERE prc_kod = 'P001'")).toInt();
}
} // namespace

class EmployeeArchiveConcurrencyTest : public QObject {
    Q_OBJECT
private slots:
    void documentForAGoneEmployeeIsRefused_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("active") << "active" << QString();
        QTest::newRow("archived") << "archived"
                                  << "Pracownik wybrany na dokumencie został przeniesiony do archiwum.\n"
                                     "Dokument nie został zapisany.";
        QTest::newRow("deleted") << "deleted"
                                 << "Pracownik wybrany na dokumencie został usunięty z bazy.\n"
                                    "Dokument nie został zapisany.";
    }
    void documentForAGoneEmployeeIsRefused()
    {
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        LogicDatabase app;
        QVERIFY(startStore(app, 5));
        const db::Connection &c = app.database();
        const int goods = 1, employee = storeEmployee(c);
        // Another workstation, after the sheet picked the employee.
        const EmployeeEditor editor(c);
        // The employee is archived or deleted after the sheet has already chosen him, as another
        // workstation would do.
        if (state == "archived")
            QCOMPARE(editor.archive(employee, QStringLiteral("ADMIN")), EmployeeWrite::Written);
        else if (state == "deleted")
            QCOMPARE(editor.remove(employee), EmployeeWrite::Written);
        const NewDocumentOutcome outcome = NewDocumentSave::save(c, issueTo(goods, employee));
        QCOMPARE(outcome.written, refusal.isEmpty());
        QCOMPARE(outcome.refusal, refusal);
        // A written issue leaves exactly the one unit with him; a refusal must leave nothing.
        QCOMPARE(held(c, employee), refusal.isEmpty() ? 1 : 0);
    }

    void archiveRacesAnIssue()
    {
        LogicDatabase app;
        QVERIFY(startStore(app, 1000));
        const db::Connection &c = app.database();
        const int goods = 1, employee = storeEmployee(c);
        const db::ConnectionParams params = c.params();
        std::atomic<int> failed{0};
        int archivedWithGoods = 0, archivedCount = 0, issuedCount = 0;
        // Each of the 15 rounds first clears his documents and unarchives him, so every race
        // starts from the same state.
        for (int round = 0; round < 15; ++round) {
            c.exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_pracid = :p"), {{QStringLiteral(":p"), employee}});
            c.exec(QStringLiteral("UPDATE pracownicy SET prc_Archiwum = 0 WHERE prc_id = :p"),
                   {{QStringLiteral(":p"), employee}});
            // Each side runs on its own connection built from the same parameters; a false result
            // counts as a failed race.
            if (!raceOfTwoWorkstations(
                    params, [&](const db::Connection &own) { NewDocumentSave::save(own, issueTo(goods, employee)); },
                    [&](const db::Connection &own) { EmployeeEditor(own).archive(employee, QStringLiteral("ADMIN")); }))
                ++failed;
            const bool isArchived = archived(c, employee) == 1;
            const bool holds = held(c, employee) > 0;
            archivedCount += isArchived;
            issuedCount += holds;
            archivedWithGoods += isArchived && holds;
        }
        QCOMPARE(failed.load(), 0);
        QCOMPARE(archivedWithGoods, 0);
        // With no round both archived and holding, a total of 15 means every round ended with
        // exactly one side winning, never neither.
        QCOMPARE(archivedCount + issuedCount, 15);
    }
};

LOMVARA_LOGIC_TEST_MAIN(EmployeeArchiveConcurrencyTest)
#include "tst_employee_archive_concurrency.moc"
