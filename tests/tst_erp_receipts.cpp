// Receipt documents (DPZ) built from ERP documents on the embedded ERP stand-in: typed RW and
// PM numbers, collector bar codes, the log of the sheet, all or nothing per document.
#include "CollectorFixture.h"
#include "ErpFixture.h"
#include "NewDocumentFixture.h"
#include "TestFiles.h"

#include "common/Clock.h"
#include "database/IniFile.h"
#include "ledger/DocumentTypes.h"
#include "stocktaking/CollectorReadingSequence.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

using namespace newdocfixture;
using namespace collectorfixture;

namespace {
// The DPZ number as the server's date makes it: "DPZ/001/MM/YYYY".
QString receiptNumber(int n)
{
    // Uses the real current date, not the program clock, so the numbers stay right when a test
    // fixes the clock to 2015. The last argument gives at least three digits.
    // numberHasAtLeastThreeDigits expects 9 to give "009" and 1000 to stay "1000".
    const QDate today = QDate::currentDate();
    return DocumentTypes::fullNumber(dtDPZ, n, today.month(), today.year(), 3);
}

// One row of dokumenty with dok_typ = 3, one per receipt position, filled in the column order of
// the SELECT in receiptLines. A receipt with two goods gives two DpzLines with the same full
// number.
struct DpzLine {
    QString full;
    int number, goods;
    QString code, name;
    qint64 quantity;
    int employee, status;
    QString date, user;
};
} // namespace

// Each test builds its own AppFixture, mostly through start(), and cleanup destroys it. No program
// state, database or collector folder carries over from one test to the next.
class ErpReceiptsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // The ids insertGoods returned for A-1 and B-2 in the latest start(). Tests compare them with
    // dok_towid to see which goods item a receipt line took.
    int a1 = 0, b2 = 0;

    // start() writes this folder into settings.ini under "kolektor". The handheld's readings are
    // written here, and the program takes them from here.
    QString deviceFolder() const { return app->path(QStringLiteral("urzadzenie")); }
    // The file the handheld's readings are written to. After a successful reading it is gone and
    // its content sits in the archive.
    QString deviceFile() const { return deviceFolder() + QStringLiteral("/odczyty.txt"); }
    QStringList archived() const
    {
        // Only file names, sorted by name. Tests count them to check that each reading is archived
        // exactly once.
        return QDir(app->path(QStringLiteral("archiwumOdczyty"))).entryList(QDir::Files, QDir::Name);
    }
    const db::Connection &db() const { return app->database(); }
    QStringList log() const
    {
        // Empty lines are dropped, so tests can compare the sheet's log line by line without the
        // blank lines between imports.
        return app->find<QPlainTextEdit>(QStringLiteral("Memo3"))->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The field on the receipts sheet where a PM or RW number is typed; Enter starts its import.
    QLineEdit *edit() const { return app->find<QLineEdit>(QStringLiteral("Edit11")); }

    // A program with the stand-in ERP, two goods, the receipts' employee, the collector folder;
    // signed in (or not) and on the receipts sheet.
    void start(bool openSheet = true)
    {
        // Runs before the fixture exists; cleanup() clears any fixed time again after each test.
        holdProgramClock();
        app = std::make_unique<AppFixture>();
        // settings.ini is written before app->start(), so the started program already knows the
        // collector folder. The folder is created so that reading it finds a directory and not a
        // missing path.
        app->writeEmbeddedSettings();
        IniFile ini(app->path(QStringLiteral("settings.ini")));
        ini.load();
        ini.writeString(QStringLiteral("kolektor"), deviceFolder());
        ini.save();
        QVERIFY(QDir().mkpath(deviceFolder()));
        QVERIFY(app->start());
        erpfixture::createErp(app->data().ADConnection2);
        // The first employee gets id 1, and every receipt line the tests check carries dok_pracid
        // 1.
        QCOMPARE(insertEmployee(db(), QStringLiteral("P1"), QStringLiteral("Jan"), QStringLiteral("Magazyn")), 1);
        a1 = insertGoods(db(), QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QString());
        b2 = insertGoods(db(), QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QString());
        // start(false) stops before the documents tab, for tests that sign in as another user or
        // use only the connections.
        if (!openSheet)
            return;
        openDocuments(*app);
        QVERIFY(app->click(QStringLiteral("DocDodajzRW")));
        // Messages from opening the sheet are dropped, so each test sees only those of its own
        // steps.
        app->messages.clear();
    }

    void typeNumber(const QString &text)
    {
        // The whole text arrives at once, as if pasted, then a single Return. The hand-scanner
        // test types key by key instead.
        edit()->setText(text);
        QTest::keyClick(edit(), Qt::Key_Return);
    }

    QList<DpzLine> receiptLines() const
    {
        QList<DpzLine> lines;
        // Ordered by dok_id, the insertion order, so lines of one receipt stay together and
        // earlier receipts come first.
        auto q = db().exec(QStringLiteral(
            "SELECT dok_nrpelny, dok_numer, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status,"
            " dok_datadok, dok_WprUserKod FROM dokumenty WHERE dok_typ = 3 ORDER BY dok_id"));
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toInt(),
                          q.value(8).toString(), q.value(9).toString().trimmed()});
        return lines;
    }
    // The full numbers of the receipts written, each once, in order.
    QStringList receiptNumbers() const
    {
        // Keeps the first place each number appears. Rows numbered 001, 001, 002 give {001, 002}.
        QStringList numbers;
        for (const DpzLine &l : receiptLines())
            if (!numbers.contains(l.full))
                numbers << l.full;
        return numbers;
    }
    int goodsWithCode(const QString &code) const
    {
        // The code is bound as a parameter and compared as written, so "a-1" and "A-1" are counted
        // separately.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM towary WHERE tow_kod = :k"), {{":k", code}}).toInt();
    }
    int goodsCount() const { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM towary")).toInt(); }

private slots:
    void cleanup()
    {
        // The program is destroyed before the fixed time is cleared, so the next test starts from
        // the real clock with no program running.
        app.reset();
        Clock::clearFixedNow();
    }

    // The ERP commands of a new installation find the stand-in's tables empty and say so in Polish,
    // also where an older stand-in file lacks the tables; what the older file holds stays.
    void aNewInstallationAnswersInPolish_data()
    {
        // False gives a fresh program folder. True gives a db/ERP.sqlite made in advance that
        // holds only an unrelated table.
        QTest::addColumn<bool>("olderStandIn");
        QTest::newRow("new program folder") << false;
        QTest::newRow("stand-in without the ERP tables") << true;
    }

    void aNewInstallationAnswersInPolish()
    {
        QFETCH(bool, olderStandIn);
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        if (olderStandIn) {
            QVERIFY(QDir().mkpath(app->path(QStringLiteral("db"))));
            // The older file gets its own named connection, so it is written without touching the
            // program's connections.
            QSqlDatabase older = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("olderStandIn"));
            older.setDatabaseName(app->path(QStringLiteral("db/ERP.sqlite")));
            QVERIFY(older.open());
            QSqlQuery q(older);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE notatki (tekst TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO notatki VALUES ('stara')")));
            // Finishing the query and closing the file before start() means the program opens a
            // file no other connection is writing.
            q.finish();
            older.close();
        }
        // Called outside the block, after older and q are destroyed, because Qt warns when a
        // connection that is still in use is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("olderStandIn"));
        QVERIFY(app->start());
        app->signInAdmin();
        TTMSForm3 &w = app->window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        app->messages.clear();
        QVERIFY(app->click(QStringLiteral("TowarImportXL")));
        QCOMPARE(app->messages.texts(), QStringList());
        QCOMPARE(goodsCount(), 0);

        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        QVERIFY(app->click(QStringLiteral("DocDodajzRW")));
        // Typed in lower case, yet the log line below shows PM-7/15/MG, so the number is
        // upper-cased before lookup and logging.
        typeNumber(QStringLiteral("pm-7/15/MG"));
        typeNumber(QStringLiteral("RW-11/10/WB"));
        QCOMPARE(app->messages.texts(), QStringList());
        QCOMPARE(log(), (QStringList{
                            QStringLiteral("Nie znaleziono dokumentu o numerze: PM-7/15/MG lub na dokumencie nie ma towarów"),
                            QStringLiteral("Nie znaleziono dokumentu o numerze: RW-11/10/WB lub na dokumencie nie ma towarów")}));
        QVERIFY(receiptLines().isEmpty());
        // The older file's own table is reached as cdn.notatki through the ERP connection, so the
        // file was opened and kept, not replaced.
        if (olderStandIn)
            QCOMPARE(app->data().ADConnection2.scalar(QStringLiteral("SELECT tekst FROM cdn.notatki")).toString(),
                     QStringLiteral("stara"));
    }

    void sheetImportsTypedNumberAndPowrotShowsTheReceipt()
    {
        start();
        TTMSForm3 &w = app->window();
        // Opening the sheet does not change ScreenMode; only the current sheet and the visible
        // bars tell it apart from the list.
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie pozycji z dokumentów PM / RW"));
        QVERIFY(w.currentSheet() == w.findChild<QWidget *>(QStringLiteral("TsDodajZDokRW")));
        // While the sheet is open, every main tab and the listed tool bars are hidden, leaving no
        // way out but btnPowrot.
        for (int i = 0; i < w.pgMain->count(); ++i)
            QVERIFY(!w.pgMain->isTabVisible(i));
        for (const char *bar : {"tbDokOperacje", "tbDokPowrot", "tbDokEdycja", "tbDokDane"})
            QVERIFY2(!app->find<QWidget>(QString::fromLatin1(bar))->isVisible(), bar);
        // "Drukuj" is never hidden.
        for (const char *printing : {"tbDrukuj", "btnWydrukDok"})
            QVERIFY2(app->find<QWidget>(QString::fromLatin1(printing))->isVisible(), printing);
        QVERIFY(log().isEmpty());

        // The entry date of new goods is the workstation's; the receipt's dates are the server's.
        Clock::setFixedNow(QDateTime(QDate(2015, 5, 20), QTime(10, 0)));
        typeNumber(QStringLiteral("rw-11/10/wb"));
        QVERIFY(app->messages.records.isEmpty());
        QCOMPARE(edit()->text(), QString());
        const QString number = receiptNumber(1);
        // New goods are checked and added before the DPZ is created, then each line is logged in
        // ERP order, then the closing line and the separator.
        QCOMPARE(log(), (QStringList{QStringLiteral("Sprawdzam nowe towary z dokumentu: RW-11/10/WB ..."),
                                     QStringLiteral(" Dodano do bazy nowy towar: NOWY-1 Klucz 'francuski'"),
                                     QStringLiteral("Tworzę dokument DPZ..."),
                                     QStringLiteral("Utworzono dokument ") + number,
                                     QStringLiteral("Trwa dodawanie pozycji dokumentu ") + number,
                                     QStringLiteral("Dodano towar A-1 do dokumentu."),
                                     QStringLiteral("Dodano towar NOWY-1 do dokumentu."),
                                     QStringLiteral("Zakończono tworzenie dokumentu DPZ"),
                                     QStringLiteral("----------------------------------------------")}));

        auto goods = db().exec(QStringLiteral(
            "SELECT tow_id, tow_nazwa, tow_numer, tow_ilosc, tow_Ean, tow_cdnXL, tow_archiwum, tow_dataWpr,"
            " tow_WprUserKod, tow_Cena FROM towary WHERE tow_kod = 'NOWY-1'"));
        QVERIFY(goods.next());
        // The id of the goods item the import just added; the second receipt line must point at
        // it.
        const int newId = goods.value(0).toInt();
        QCOMPARE(goods.value(1).toString(), QStringLiteral("Klucz 'francuski'"));
        // The columns tow_numer, tow_ilosc, tow_cdnXL and tow_archiwum of the new goods item are
        // all 0.
        for (int c : {2, 3, 5, 6})
            QCOMPARE(goods.value(c).toInt(), 0);
        QCOMPARE(goods.value(4).toString(), QString());
        // The 10:00 of the fixed clock is dropped; only the date is kept.
        QCOMPARE(goods.value(7).toString(), QStringLiteral("2015-05-20 00:00:00"));
        QCOMPARE(goods.value(8).toString().trimmed(), QStringLiteral("ADMIN"));
        QCOMPARE(goods.value(9).toDouble(), 0.0);
        QVERIFY(!goods.next());

        const QString midnight = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const QList<DpzLine> lines = receiptLines();
        QCOMPARE(lines.size(), 2);
        // Both lines share the full number and dok_numer 1, take quantity 2 from the ERP, employee
        // 1 from start(), status 0 and the signed-in ADMIN.
        const DpzLine expected[] = {
            {number, 1, a1, "A-1", "Wiertarka", 2, 1, 0, midnight, "ADMIN"},
            {number, 1, newId, "NOWY-1", "Klucz 'francuski'", 2, 1, 0, midnight, "ADMIN"},
        };
        for (int i = 0; i < 2; ++i) {
            const DpzLine &l = lines.at(i), &e = expected[i];
            QCOMPARE(l.full, e.full);
            QCOMPARE(l.number, e.number);
            QCOMPARE(l.goods, e.goods);
            QCOMPARE(l.code, e.code);
            QCOMPARE(l.name, e.name);
            QCOMPARE(l.quantity, e.quantity);
            QCOMPARE(l.employee, e.employee);
            QCOMPARE(l.status, e.status);
            QCOMPARE(l.date, e.date);
            QCOMPARE(l.user, e.user);
        }
        // dok_rok follows the receipt's date, so it is the real year even though the clock says
        // 2015.
        const int year = db().scalar(QStringLiteral("SELECT MIN(dok_rok) FROM dokumenty WHERE dok_typ = 3")).toInt();
        QCOMPARE(year, QDate::currentDate().year());

        // Powrot goes back to the document list, TabSheet12, and shows again every ribbon tab and
        // bar the sheet hid.
        QVERIFY(app->click(QStringLiteral("btnPowrot")));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        QVERIFY(w.currentSheet() == w.findChild<QWidget *>(QStringLiteral("TabSheet12")));
        QCOMPARE(w.title(), QStringLiteral("Lista dokumentów"));
        QVERIFY(w.allRibbonTabsVisible());
        for (const char *bar : {"tbDokOperacje", "tbDokPowrot", "tbDokDane", "DocDodajzRW", "tbDrukuj"})
            QVERIFY2(app->find<QWidget>(QString::fromLatin1(bar))->isVisible(), bar);
        auto *grid = app->find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        QStringList shown;
        // Walks every row the grid's model reports and reads the "Dokument" value, so the new
        // receipt must be among the listed documents.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << dm->qDokumenty->value(r, QStringLiteral("Dokument")).toString();
        QVERIFY2(shown.contains(number), qPrintable(shown.join(',')));

        // The list's small twin opens the sheet again, with an empty log.
        QVERIFY(app->click(QStringLiteral("DocDodajzRWMini")));
        QVERIFY(w.currentSheet() == w.findChild<QWidget *>(QStringLiteral("TsDodajZDokRW")));
        QVERIFY(log().isEmpty());
    }

    void referencesFindTheirDocument_data()
    {
        // typed is what goes into the field; firstLog is the first log line expected, or empty for
        // none; lines is how many receipt rows must follow.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firstLog");
        QTest::addColumn<int>("lines");
        // Case and trailing blanks do not matter: all three rows find RW-11/10/WB and give its two
        // lines.
        QTest::newRow("trade, lower case") << "rw-11/10/wb" << "Sprawdzam nowe towary z dokumentu: RW-11/10/WB ..." << 2;
        QTest::newRow("trade, upper case") << "RW-11/10/WB" << "Sprawdzam nowe towary z dokumentu: RW-11/10/WB ..." << 2;
        QTest::newRow("trailing blanks") << "RW-11/10/WB  " << "Sprawdzam nowe towary z dokumentu: RW-11/10/WB ..." << 2;
        QTest::newRow("warehouse") << "pm-7/15/mg" << "Sprawdzam nowe towary z dokumentu: PM-7/15/MG ..." << 1;
        // A prefix other than PM or RW, or a single letter, is dropped without a log line or a
        // message.
        QTest::newRow("other prefix") << "XY-1" << "" << 0;
        QTest::newRow("too short") << "R" << "" << 0;
        QTest::newRow("unknown") << "rw-99/10/wb"
                                 << "Nie znaleziono dokumentu o numerze: RW-99/10/WB lub na dokumencie nie ma towarów" << 0;
        // The quotes are logged as typed and match no document, so the number is looked up as a
        // value, not run as SQL.
        QTest::newRow("quote") << "PM-1' OR '1'='1"
                               << "Nie znaleziono dokumentu o numerze: PM-1' OR '1'='1 lub na dokumencie nie ma towarów"
                               << 0;
    }

    void referencesFindTheirDocument()
    {
        QFETCH(QString, typed);
        QFETCH(QString, firstLog);
        QFETCH(int, lines);
        start();
        const int goodsBefore = goodsCount();
        typeNumber(typed);
        QVERIFY(app->messages.records.isEmpty());
        QCOMPARE(edit()->text(), QString());
        const QStringList logged = log();
        QCOMPARE(logged.value(0), firstLog);
        // A failed number may write at most its one not-found line and must add no goods; found
        // numbers are checked only by first line and row count.
        if (lines == 0) {
            QCOMPARE(logged.size(), firstLog.isEmpty() ? 0 : 1);
            QCOMPARE(goodsCount(), goodsBefore);
        }
        QCOMPARE(receiptLines().size(), lines);
    }

    // A hand scanner types each number and Enter straight on: every number is an import of its own.
    void everyNumberOfAHandScannerIsImported()
    {
        start();
        // keyClicks types one key at a time, as a scanner does, with Return after each number.
        edit()->setFocus();
        for (const char *number : {"RW-11/10/WB", "XY-1", "PM-7/15/MG"}) {
            QTest::keyClicks(edit(), QString::fromLatin1(number));
            QTest::keyClick(edit(), Qt::Key_Return);
        }
        QCOMPARE(edit()->text(), QString());
        // XY-1 is dropped silently, so only two DPZ are finished: RW-11 gives receipt 001 with two
        // lines, PM-7 gives 002 with one, three rows in all.
        QCOMPARE(log().filter(QStringLiteral("Zakończono tworzenie dokumentu DPZ")).size(), 2);
        const QList<DpzLine> lines = receiptLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first().full, receiptNumber(1));
        QCOMPARE(lines.last().full, receiptNumber(2));
        QVERIFY(app->messages.records.isEmpty());
    }

    void knownGoodsStayAndEveryImportTakesTheNextNumber()
    {
        start();
        typeNumber(QStringLiteral("RW-11/10/WB"));
        // The same ERP document a second time is a new receipt, and NOWY-1, now in the register,
        // is not added again.
        typeNumber(QStringLiteral("RW-11/10/WB"));
        QCOMPARE(goodsWithCode(QStringLiteral("NOWY-1")), 1);
        const QStringList logged = log();
        QCOMPARE(logged.filter(QStringLiteral("Dodano do bazy nowy towar")).size(), 1);
        QCOMPARE(logged.filter(QStringLiteral("Zakończono tworzenie dokumentu DPZ")).size(), 2);
        QList<DpzLine> lines = receiptLines();
        // Rows 0 and 1 belong to 001; rows 2 and 3 to 002, whose dok_numer is 2.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0).full, receiptNumber(1));
        QCOMPARE(lines.at(2).full, receiptNumber(2));
        QCOMPARE(lines.at(3).number, 2);

        // A code that differs in case and trailing blanks is the register's item: no new goods, no log line.
        app->find<QPlainTextEdit>(QStringLiteral("Memo3"))->clear();
        // The log was cleared above, so the filter below sees only what RW-12 wrote.
        const int goodsBefore = goodsCount();
        typeNumber(QStringLiteral("RW-12/10/WB"));
        QCOMPARE(goodsCount(), goodsBefore);
        QVERIFY(log().filter(QStringLiteral("Dodano do bazy")).isEmpty());
        lines = receiptLines();
        QCOMPARE(lines.size(), 5);
        // RW-12's line lands on B-2 from start(), quantity 1, as the third receipt.
        QCOMPARE(lines.last().goods, b2);
        QCOMPARE(lines.last().quantity, qint64(1));
        QCOMPARE(lines.last().full, receiptNumber(3));
    }

    void numberHasAtLeastThreeDigits_data()
    {
        // highest is the DPZ number already in the database. The next import takes highest + 1: 8
        // gives 9, written "009"; 999 gives "1000", not cut to three digits.
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("digits");
        QTest::newRow("9") << 8 << "009";
        QTest::newRow("1000") << 999 << "1000";
    }

    void numberHasAtLeastThreeDigits()
    {
        QFETCH(int, highest);
        QFETCH(QString, digits);
        start();
        // Puts a DPZ numbered highest into dokumenty before the import, so the number is taken
        // from the database's highest.
        insertLine(db(), dtDPZ, highest, a1, 1, 1);
        typeNumber(QStringLiteral("PM-7/15/MG"));
        const QDate today = QDate::currentDate();
        QCOMPARE(receiptLines().last().full,
                 QStringLiteral("DPZ/%1/%2/%3").arg(digits).arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year()));
    }

    void aFailureAtTheLastLineLeavesNothing()
    {
        start();
        // Makes inserting a dokumenty row with dok_towkod NOWY-1 fail. That is the second line of
        // RW-11, so the A-1 line has already been written when it fails.
        erpfixture::failInsertWhen(db(), QStringLiteral("dokumenty"), QStringLiteral("dok_towkod"), QStringLiteral("NOWY-1"));
        typeNumber(QStringLiteral("RW-11/10/WB"));
        // One simple message names the receipt number and the database error.
        QCOMPARE(app->messages.texts(),
                 QStringList{QStringLiteral("Błąd zapytania dodającego pozycję dokumentu %1: awaria zapisu").arg(receiptNumber(1))});
        QCOMPARE(app->messages.records.first().kind, MsgKind::Simple);
        // Neither the A-1 line already written nor the NOWY-1 goods item added before it survive:
        // the goods and the lines of one document are kept together or not at all.
        QVERIFY(receiptLines().isEmpty());
        QCOMPARE(goodsWithCode(QStringLiteral("NOWY-1")), 0);
        // The log claims nothing that was not kept.
        QCOMPARE(log(), QStringList{QStringLiteral("Sprawdzam nowe towary z dokumentu: RW-11/10/WB ...")});

        // The number was not used up.
        db().exec(QStringLiteral("DROP TRIGGER awaria_dokumenty"));
        // With the trigger dropped, the same import gets 001 again, so the failed attempt did not
        // take a number.
        typeNumber(QStringLiteral("RW-11/10/WB"));
        QCOMPARE(receiptLines().size(), 2);
        QCOMPARE(receiptLines().first().full, receiptNumber(1));
    }

    void aCodeHeldTwiceTakesTheLowestIdAndALineWithoutCodeStops()
    {
        start();
        // A second goods item whose code differs only in case, inserted after A-1 and so with a
        // higher id.
        insertGoods(db(), QStringLiteral("a-1"), QStringLiteral("Wiertarka druga"), QString());
        typeNumber(QStringLiteral("RW-11/10/WB"));
        // Lookup ignores case and takes the lowest id, so the line still points at a1, and the new
        // item changes nothing else.
        QCOMPARE(receiptLines().first().goods, a1);
        QCOMPARE(receiptLines().size(), 2);

        // An ERP line without a goods code: no goods item can take it, and nothing of the document stays.
        const db::Connection &erp = app->data().ADConnection2;
        // A header typed below as RW-13/10/WB, whose two lines are NOWY-9 and one with a NULL
        // code.
        erp.exec(QStringLiteral("INSERT INTO cdn.tranag (trn_gidnumer, trn_gidtyp, trn_trntyp, trn_trnNumer, trn_trnRok,"
                                " trn_trnseria) VALUES (3, 1616, 1616, 13, 2010, 'WB')"));
        erp.exec(QStringLiteral("INSERT INTO cdn.traelem (tre_gidnumer, tre_gidlp, tre_twrkod, tre_twrnazwa, tre_ilosc)"
                                " VALUES (3, 1, 'NOWY-9', 'Nowy', 1), (3, 2, NULL, 'Bez kodu', 1)"));
        const int goodsBefore = goodsCount();
        // Adding the goods fails on the NULL code, and NOWY-9, though valid, is not kept either;
        // the receipts of the first import stay two lines.
        typeNumber(QStringLiteral("RW-13/10/WB"));
        QCOMPARE(app->messages.records.size(), 1);
        QVERIFY2(app->messages.lastText().startsWith(
                     QStringLiteral("Błąd zapytania dodającego nowe towary z pozycji dokumentu: ")),
                 qPrintable(app->messages.lastText()));
        QCOMPARE(goodsCount(), goodsBefore);
        QCOMPARE(receiptLines().size(), 2);
    }

    void aDocumentReadFailureIsReported()
    {
        start();
        // Without the ERP's line table the read itself fails: one message, and no receipt begun.
        app->data().ADConnection2.exec(QStringLiteral("DROP TABLE cdn.traelem"));
        typeNumber(QStringLiteral("RW-11/10/WB"));
        QCOMPARE(app->messages.records.size(), 1);
        QVERIFY2(app->messages.lastText().startsWith(QStringLiteral("Błąd zapytania pobierającego dokument:")),
                 qPrintable(app->messages.lastText()));
        QVERIFY(receiptLines().isEmpty());
    }

    void collectorBarcodesGiveOneReceiptEach()
    {
        start();
        // The empty line is skipped and the blanks around the second code are trimmed. Three bar
        // codes give three receipts, five lines in all, and RW-12 is read once.
        writeScans(deviceFile(), "161600001\r\n\r\n  161600002  \r\n16161\r\n");
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QVERIFY(app->messages.records.isEmpty());
        QCOMPARE(receiptNumbers(), (QStringList{receiptNumber(1), receiptNumber(2), receiptNumber(3)}));
        QCOMPARE(receiptLines().size(), 5);
        QCOMPARE(log().filter(QStringLiteral("Sprawdzam nowe towary z dokumentu: RW-12/10/WB ...")).size(), 1);
        // After a reading with no failure the device file is gone, and its content is a single
        // archive file.
        QVERIFY(!QFile::exists(deviceFile()));
        QCOMPARE(archived().size(), 1);
    }

    void collectorFailuresKeepTheReadings()
    {
        start();
        // An empty file: its message, nothing written, the device file stays.
        writeScans(deviceFile(), "");
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Nie ma żadnych danych do odczytu")});
        QVERIFY(receiptLines().isEmpty());
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{QByteArray()});

        // A code whose import fails: its message, the other codes imported, the readings archived.
        app->messages.clear();
        erpfixture::failInsertWhen(db(), QStringLiteral("dokumenty"), QStringLiteral("dok_towkod"), QStringLiteral("NOWY-1"));
        // The first code's import fails at NOWY-1, the second gives B-2, and 999 finds no
        // document.
        writeScans(deviceFile(), "161600001\r\n161600002\r\n999\r\n");
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QCOMPARE(app->messages.texts(),
                 QStringList{QStringLiteral("Błąd zapytania dodającego pozycję dokumentu %1: awaria zapisu").arg(receiptNumber(1))});
        const QList<DpzLine> lines = receiptLines();
        QCOMPARE(lines.size(), 1);
        // B-2's receipt is 001, since the failed import before it took no number.
        QCOMPARE(lines.first().full, receiptNumber(1));
        QCOMPARE(lines.first().goods, b2);
        QVERIFY(log().contains(QStringLiteral("Nie znaleziono dokumentu o numerze: 999 lub na dokumencie nie ma towarów")));
        // Failed codes do not hold the reading back: it leaves the device, and the archive keeps
        // the bytes as read, line ends included.
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        const QStringList kept = archived();
        QCOMPARE(kept.size(), 1);
        QFile archive(app->path(QStringLiteral("archiwumOdczyty/")) + kept.first());
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(archive.readAll(), QByteArray("161600001\r\n161600002\r\n999\r\n"));
    }

    // A bar code scanned while the readings are being taken gives its receipt at the next
    // reading; the codes read give theirs once.
    void aScanWrittenDuringTheReadingGivesOneReceiptNextTime_data()
    {
        QTest::addColumn<int>("moment");
        // The hook appends a second code after the device file is copied, while the copy is
        // compared, or between that comparison and the delete.
        QTest::newRow("after the copy") << int(Moment::AfterCopy);
        QTest::newRow("while the file is compared") << int(Moment::BeforeCompare);
        QTest::newRow("between the comparison and the delete") << int(Moment::BeforeDelete);
    }

    void aScanWrittenDuringTheReadingGivesOneReceiptNextTime()
    {
        QFETCH(int, moment);
        start();
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment(moment);
        // The hook appends 161600002 once at the chosen moment. device.writer is empty after the
        // click, which shows it ran.
        device.writer = [&](const QString &) { appendFile(deviceFile(), "161600002\r\n"); };
        app->window().setCollectorDevice(&device);
        writeScans(deviceFile(), "161600001\r\n");
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QVERIFY(!device.writer);
        QCOMPARE(app->messages.texts(), QStringList());
        // The first reading gives only RW-11's two lines; the code written during it waits.
        QCOMPARE(receiptLines().size(), 2);
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QCOMPARE(app->messages.texts(), QStringList());
        // The second reading gives 002 for RW-12, and RW-11 is not read again, so the appended
        // code was neither lost nor read twice.
        QCOMPARE(receiptNumbers(), (QStringList{receiptNumber(1), receiptNumber(2)}));
        QCOMPARE(log().filter(QStringLiteral("Sprawdzam nowe towary z dokumentu: ")),
                 (QStringList{QStringLiteral("Sprawdzam nowe towary z dokumentu: RW-11/10/WB ..."),
                              QStringLiteral("Sprawdzam nowe towary z dokumentu: RW-12/10/WB ...")}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        // Each reading took its own content, so two archive files.
        QCOMPARE(archived().size(), 2);
    }

    // The last bar code without its line end gives its receipt once, whole, whatever the
    // handheld's clock says: from a handheld that keeps its file open and ends the line while
    // the reading watches, at the next reading (the reading says so); from one that stopped,
    // at once.
    void aTornLastBarcodeGivesItsReceiptOnce_data()
    {
        // heldOpen is true for a handheld writing on into its open file, false for one that
        // stopped; clockOff is how many seconds the handheld's clock is off this computer's.
        QTest::addColumn<bool>("heldOpen"); // a handheld writing on into its open file, else one that stopped
        QTest::addColumn<int>("clockOff");  // seconds the handheld's clock is off this computer's
        // Each case runs once an hour behind and once an hour ahead, so the outcome cannot hang on
        // the file's time stamp.
        for (const int off : {-3600, 3600}) {
            const char *clock = off < 0 ? "an hour behind" : "an hour ahead";
            QTest::addRow("held open, ended while watched, clock %s", clock) << true << off;
            QTest::addRow("stopped without a line end, clock %s", clock) << false << off;
        }
    }

    void aTornLastBarcodeGivesItsReceiptOnce()
    {
        QFETCH(bool, heldOpen);
        QFETCH(int, clockOff);
        start();
        HeldOpenWriter handheld;
        HookedCollectorDevice device(deviceFolder());
        app->window().setCollectorDevice(&device);
        if (heldOpen) {
            // The handheld keeps the file open with one whole code and the start of a second,
            // "1616000", without its line end.
            QVERIFY(handheld.open(deviceFile()));
            QVERIFY(handheld.write("161600001\r\n1616000"));
            device.moment = Moment::Watching;
            // While the reading watches the file, the handheld finishes the code and sets the
            // file's time from its own clock.
            device.writer = [&](const QString &name) {
                QVERIFY(handheld.write("02\r\n"));
                stampedByHandheld(QDir(deviceFolder()).filePath(name), clockOff);
            };
        } else {
            writeScans(deviceFile(), "161600001\r\n161600002");
        }
        // The device file's time is set from the handheld's clock before the reading, in both
        // cases.
        stampedByHandheld(deviceFile(), clockOff);
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QVERIFY(!device.writer);
        // A file still being written gives CollectorReadingSequence::stillWrittenText; a stopped
        // handheld's file gives no message.
        QCOMPARE(app->messages.texts(),
                 heldOpen ? QStringList{CollectorReadingSequence::stillWrittenText} : QStringList());
        // Takes the sixth space-separated word of each "Sprawdzam nowe towary z dokumentu:
        // RW-11/10/WB ..." line, the document number.
        const auto documentsRead = [&] {
            QStringList read;
            for (const QString &line : log().filter(QStringLiteral("Sprawdzam nowe towary z dokumentu: ")))
                read << line.section(QLatin1Char(' '), 5, 5);
            return read;
        };
        if (heldOpen) {
            QCOMPARE(documentsRead(), QStringList{"RW-11/10/WB"});
            // Only the whole first code was read. The device keeps both codes, the second now
            // ended, for the next reading, which reads RW-12 without a message.
            QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"161600001\r\n161600002\r\n"});
            app->messages.clear();
            QVERIFY(app->click(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(), QStringList());
            QVERIFY(handheld.close());
        }
        QCOMPARE(documentsRead(), (QStringList{"RW-11/10/WB", "RW-12/10/WB"}));
        // The fragment "1616000" was never looked up as a number of its own.
        QCOMPARE(log().filter(QStringLiteral("Nie znaleziono")), QStringList()); // never the fragment
        app->messages.clear();
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        // A third reading finds nothing new, and no receipt was made twice.
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
        QCOMPARE(receiptNumbers(), (QStringList{receiptNumber(1), receiptNumber(2)}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
        // The window holds a pointer to the local device and is told to drop it before the device
        // goes out of scope.
        app->window().setCollectorDevice(nullptr);
    }

    // A program stopped after some receipts of a reading landed: the next reading gives the
    // receipts of the other bar codes only; stopped after all of them, it gives none.
    void aReadingStoppedMidwayGivesEachReceiptOnce_data()
    {
        // linesDone is how many lines of the device file KolektorPliki records as done when the
        // program stopped; again is the documents the next reading must read; messages is what it
        // must show.
        QTest::addColumn<int>("linesDone"); // lines of the file recorded when the program stopped
        QTest::addColumn<QStringList>("again"); // documents read by the next reading
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("after the first receipt") << 2 << QStringList{"RW-12/10/WB"} << QStringList();
        QTest::newRow("after the last receipt") << 3 << QStringList()
                                                << QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")};
    }

    void aReadingStoppedMidwayGivesEachReceiptOnce()
    {
        QFETCH(int, linesDone);
        QFETCH(QStringList, again);
        QFETCH(QStringList, messages);
        start();
        // Three file lines, the empty one between the codes included: 2 done means the first code
        // and the blank line, 3 means all.
        writeScans(deviceFile(), "161600001\r\n\r\n161600002\r\n");
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QCOMPARE(receiptLines().size(), 3);
        // What a stop leaves: the file on the device, recorded up to the receipts that landed.
        unarchiveLastReading(db(), app->path(QStringLiteral("archiwumOdczyty")), deviceFolder());
        // Sets kpl_Wiersze on every KolektorPliki row to the chosen count.
        db().exec(QStringLiteral("UPDATE KolektorPliki SET kpl_Wiersze = :l"), {{QStringLiteral(":l"), linesDone}});
        // When RW-12 is to be read again, its receipt 002 is removed as if it never landed, so the
        // next reading makes 002 once more.
        if (!again.isEmpty())
            db().exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_typ = 3 AND dok_numer = 2"));
        app->find<QPlainTextEdit>(QStringLiteral("Memo3"))->clear();
        // The next reading starts after the recorded lines: only the rest gives receipts, and
        // after all three it reports no new data.
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        QCOMPARE(app->messages.texts(), messages);
        QStringList read;
        for (const QString &line : log().filter(QStringLiteral("Sprawdzam nowe towary z dokumentu: ")))
            read << line.section(QLatin1Char(' '), 5, 5);
        QCOMPARE(read, again);
        QCOMPARE(receiptNumbers(), (QStringList{receiptNumber(1), receiptNumber(2)}));
        QCOMPARE(receiptLines().size(), 3);
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
    }

    // The program killed at a step of a collector import (after the copy, after the removal of
    // a counted file), a quiet file on the device whose last bar code has no line end: the next
    // import gives each receipt once, takes every file off the device, archives each once and
    // leaves no copy of the killed reading in the program folder.
    void aKilledImportGivesEachReceiptOnce_data()
    {
        QTest::addColumn<int>("moment"); // when the program is killed
        QTest::addColumn<int>("nth");    // at the n-th such moment
        QTest::newRow("after the take") << int(Moment::BeforeCopy) << 1;
        QTest::newRow("after the second copy") << int(Moment::AfterCopy) << 2;
        QTest::newRow("after the first removal") << int(Moment::AfterDelete) << 1;
        QTest::newRow("after the second removal") << int(Moment::AfterDelete) << 2;
    }

    void aKilledImportGivesEachReceiptOnce()
    {
        QFETCH(int, moment);
        QFETCH(int, nth);
        start();
        // A second file already on the device beside odczyty.txt, whose last code 161600002 has no
        // line end.
        writeScans(QDir(deviceFolder()).filePath(QStringLiteral("odczyty_pobrane_20260101080000000_001_0badf00d.txt")),
                   "161600001\r\n");
        writeScans(deviceFile(), "161600002");
        KilledProgram killed(deviceFolder(), app->path(QString()));
        HookedCollectorDevice device(deviceFolder());
        // The hook kills the program at the nth time the given moment comes, leaving the folders
        // as that moment left them.
        killAt(device, killed, Moment(moment), nth);
        app->window().setCollectorDevice(&device);
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        // The kill happened. With writer cleared, the second click runs a whole import with
        // nothing interrupting it.
        QVERIFY(killed.taken());
        device.writer = nullptr;
        killed.leaveAsKilled();
        app->messages.clear();
        QVERIFY(app->click(QStringLiteral("sBitBtn15")));
        // After the kill and a new import, each code has given one receipt, both files are
        // archived and off the device, and no odczyty* copy is left in the program folder.
        QCOMPARE(receiptNumbers(), (QStringList{receiptNumber(1), receiptNumber(2)}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 2);
        QCOMPARE(QDir(app->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files), QStringList());
        app->window().setCollectorDevice(nullptr);
    }

    void anArchivedUserIsRefused()
    {
        start(false);
        // user_dostep 0 makes a signed-in user alArchived, as the AccessLevel check below
        // confirms.
        db().exec(QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES ('ARCH', 'stare', 0)"));
        app->signIn(QStringLiteral("ARCH"), QStringLiteral("stare"));
        QCOMPARE(app->window().AccessLevel, int(alArchived));
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgDokumenty));
        app->messages.clear();
        QVERIFY(app->click(QStringLiteral("DocDodajzRW")));
        // The refused user gets the message and stays on the document list, and no receipt is
        // written.
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        QVERIFY(app->window().currentSheet() == app->window().findChild<QWidget *>(QStringLiteral("TabSheet12")));
        QVERIFY(receiptLines().isEmpty());
    }

    void theStandInAnswersAfterAReconnect()
    {
        start(false);
        db::Connection &erp = app->data().ADConnection2;
        erp.close();
        erp.open();
        // Builds the number from the header's fields: 7, 2015 and MG give "PM-7/15/MG".
        QCOMPARE(erp.scalar(QStringLiteral("SELECT numerDokumentuTrN(1605, 0, 1605, 7, 2015, 'MG')")).toString(),
                 QStringLiteral("PM-7/15/MG"));
        // Decodes the bar code; gidtyp * 1000 + gidnumer folds the two parts into one number to
        // compare.
        QCOMPARE(erp.scalar(QStringLiteral("SELECT gidtyp * 1000 + gidnumer FROM DokDekodujKodKreskowy('161600002')"))
                     .toInt(),
                 1616002);
        QCOMPARE(erp.scalar(QStringLiteral("SELECT COUNT(*) FROM cdn.tranag")).toInt(), 2);
    }
};

LOMVARA_TEST_MAIN(ErpReceiptsTest)
#include "tst_erp_receipts.moc"
