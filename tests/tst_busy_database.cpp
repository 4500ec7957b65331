// Another workstation holding the database's write lock: every write reports it in Polish,
// writes nothing, and goes through once the lock is gone; the new-document sheet keeps what
// was typed.
#include "NewDocumentFixture.h"
#include "StockStore.h"

#include "documents/DocumentCancel.h"
#include "documents/NewDocumentSave.h"
#include "documents/NewDocumentSheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>

using namespace stockstore;
using Store = StoreOn<AppFixture>;

namespace {

// The exact text every refused write must raise, and the only message the new-document sheet may
// show while the lock is held.
const QString busyText = QStringLiteral("Baza danych jest zajęta przez inne stanowisko. Spróbuj ponownie za chwilę.");

// A second workstation on the same database file, holding its write lock until released.
class OtherWorkstation {
public:
    // Opens a second Qt SQL connection, registered under `name`, to the same SQLite file as
    // `mine`, so that lock, release and the destructor can all reach it through
    // QSqlDatabase::database.
    explicit OtherWorkstation(const db::Connection &mine)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(mine.database().databaseName());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // The waiting side gives up at once rather than after the program's busy timeout.
        mine.exec(QStringLiteral("PRAGMA busy_timeout = 20"));
    }
    // Closing and removing the named connection lets the next data row add a connection under the
    // same name again.
    ~OtherWorkstation()
    {
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    // BEGIN IMMEDIATE takes SQLite's write lock at once without writing anything, so any write
    // from `mine` waits out its busy timeout and then fails with a busy error; ROLLBACK in release
    // ends that transaction and frees the lock, leaving the file unchanged.
    void lock() const { QVERIFY(QSqlQuery(QSqlDatabase::database(name)).exec(QStringLiteral("BEGIN IMMEDIATE"))); }
    void release() const { QVERIFY(QSqlQuery(QSqlDatabase::database(name)).exec(QStringLiteral("ROLLBACK"))); }

private:
    const QString name = QStringLiteral("otherWorkstation");
};

// Builds the payload of a new DWT issue, one line of hammers for employee jan, with the quantity
// passed as typed text.
NewDocumentData issueOfHammers(const Store &s, const QString &quantity)
{
    NewDocumentData doc;
    doc.type = dtDWT;
    doc.employeeId = QString::number(s.jan);
    doc.employeeCode = QStringLiteral("P001");
    doc.lines = {{QString::number(s.hammer), QStringLiteral("MLT-1"), QStringLiteral("Młotek"), quantity}};
    doc.documentDate = QDate::currentDate();
    doc.userCode = QStringLiteral("ADMIN");
    return doc;
}

} // namespace

class BusyDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void everyWriteReportsTheLock_data();
    void everyWriteReportsTheLock();
    void newDocumentSheetKeepsWhatWasTyped();
};

// Adds one row per write path; run below uses the row name to choose which call it makes.
void BusyDatabaseTest::everyWriteReportsTheLock_data()
{
    QTest::addColumn<QString>("write");
    for (const char *write : {"new document", "quantity edit", "removed line", "commit", "undo", "cancel"})
        QTest::newRow(write) << QString::fromLatin1(write);
}

void BusyDatabaseTest::everyWriteReportsTheLock()
{
    QFETCH(QString, write);
    Store s;
    s.add(dtDPZ, docApproved, {{s.hammer, 10}}, -10);
    const StoredDoc issue = s.add(dtDWT, docBuffer, {{s.hammer, -2}, {s.drill, 0}});
    // The quantity edit is made before any lock is held, so the buffered issue already carries an
    // edit when the `before` snapshot is taken.
    QVERIFY(!StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), issue.lineIds.first()), 3));
    // Runs once under the lock, where it must throw, and once after release, where it must change
    // the tables; the final else covers the "cancel" row.
    const auto run = [&] {
        if (write == QLatin1String("new document"))
            NewDocumentSave::save(s.db(), issueOfHammers(s, QStringLiteral("1")));
        else if (write == QLatin1String("quantity edit"))
            StoredDocumentEdit::changeQuantity(s.db(), issue.key, quantityLine(s.db(), issue.lineIds.first()), 4);
        else if (write == QLatin1String("removed line"))
            StoredDocumentEdit::removeLine(s.db(), issue.key, issue.lineIds.last());
        else if (write == QLatin1String("commit"))
            StoredDocumentEdit::commit(s.db(), issue.key, true, false, QStringLiteral("ADMIN"));
        else if (write == QLatin1String("undo"))
            StoredDocumentEdit::undo(s.db(), issue.key);
        else
            cancelDocument(s.db(), issue.key, QStringLiteral("ADMIN"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    // The snapshot covers every table, so the comparison after release shows that the refused
    // write left nothing behind, not even part of its rows.
    const QStringList before = tableDump(s.db());

    // Constructed after the snapshot; its constructor also lowers the busy timeout on s.db(), so
    // the run under the lock fails within about 20 ms.
    OtherWorkstation other(s.db());
    other.lock();
    // If run returns without throwing, QFAIL ends the test; an exception other than db::DbError is
    // not caught here.
    try {
        run();
        QFAIL("the write went through a held lock");
    } catch (const db::DbError &e) {
        QCOMPARE(e.text(), busyText);
    }
    other.release();
    QCOMPARE(tableDump(s.db()), before);
    // The connection is usable again: the same write lands.
    run();
    // Any change to any table counts as the write having landed.
    QVERIFY(tableDump(s.db()) != before);
}

// Goes through the window: it opens the DWT sheet, picks jan and the hammer, and types 3 against
// the 10 hammers received by the approved DPZ.
void BusyDatabaseTest::newDocumentSheetKeepsWhatWasTyped()
{
    Store s;
    s.add(dtDPZ, docApproved, {{s.hammer, 10}}, -10);
    AppFixture &app = s.app;
    TTMSForm3 &w = app.window();
    newdocfixture::openDocuments(app);
    app.click(QStringLiteral("DocNowyDWT"));
    newdocfixture::pickEmployee(app, s.jan);
    newdocfixture::pickGoods(app, s.hammer);
    newdocfixture::typeQuantity(app, 0, QStringLiteral("3"));
    const QStringList before = tableDump(s.db());

    OtherWorkstation other(s.db());
    other.lock();
    app.messages.clear();
    // While the lock is held, saving must show busyText exactly once, as a StandardError, and
    // leave the sheet open with its one line, P001 in Edit1 and quantity "3".
    app.click(QStringLiteral("DocTwrZapisz"));
    QCOMPARE(app.messages.texts(), QStringList{busyText});
    QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
    QCOMPARE(w.ScreenMode, int(smNewDocument));
    QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
    QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("P001"));
    QAbstractItemModel *lines = newdocfixture::lineGrid(app)->model();
    QCOMPARE(lines->index(0, NewDocumentLines::colQuantity).data().toString(), QStringLiteral("3"));
    other.release();
    QCOMPARE(tableDump(s.db()), before);

    app.messages.clear();
    // The same sheet is saved again with nothing retyped; no message and a return to the document
    // list mean it went through.
    app.click(QStringLiteral("DocTwrZapisz"));
    QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
    QCOMPARE(w.ScreenMode, int(smDocumentList));
    // 10 hammers taken in by the DPZ, less the 3 typed, gives 7.
    QCOMPARE(newdocfixture::available(s.db(), s.hammer), 7);
}

LOMVARA_TEST_MAIN(BusyDatabaseTest)
#include "tst_busy_database.moc"
