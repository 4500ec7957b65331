// Export of the goods list to a workbook, read back by a real spreadsheet reader.
#include "BusyWatch.h"
#include "ScriptedFileDialogs.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSqlRecord>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

namespace {

const QString question = QStringLiteral("Czy na pewno chcesz uruchomić zapis danych do pliku MS EXCEL (*.xls) ?\n"
                                        "Proces zapisu może potrwać kilka minut !");

// The first sheet's cells as JSON rows (values as openpyxl reads them, with their types).
QJsonArray readBack(const QString &path)
{
    // Runs python3 with openpyxl so the workbook is read by a reader other than the one that wrote
    // it. Each cell becomes a triple: type name, value, number format. Values that are not None,
    // int, float or str are turned into their str form so json.dumps can print them. Rows come in
    // sheet order, so row 0 is the header row.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys,openpyxl\n"
                            "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                            "print(json.dumps([[[type(c.value).__name__, c.value if c.value is None or "
                            "isinstance(c.value,(int,float,str)) else str(c.value), c.number_format] for c in r] "
                            "for r in ws.iter_rows()]))"),
             path});
    // Waits at most 60 seconds. On a nonzero exit code the reader's stderr is logged. If nothing
    // was printed, fromJson gives a null document and array() is empty, so the callers' size
    // checks fail instead of indexing into missing rows.
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Goes to the goods tab, ticks chbWszystkieTow and then clicks TowarFiltr, so the grid is loaded
// with that box applied. Callers sign in first.
void openGoods(AppFixture &app)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    app.find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
    app.click(QStringLiteral("TowarFiltr"));
}

// The goods list of a store with one item, open for the administrator.
bool openOneItem(AppFixture &app)
{
    // Settings must be written before start(). A false return lets the caller QVERIFY the start.
    // The store gets a single item whose code and name are both "A", so an export of this list
    // reads back as two rows: the header and that item.
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    StoreBuilder(app.database()).goods({.code = QStringLiteral("A"), .name = QStringLiteral("A")});
    app.signInAdmin();
    openGoods(app);
    return true;
}

} // namespace

// Every slot builds its own AppFixture, so no database or window state carries from one case to
// the next. ScriptedFileDialogs supplies the file name the save dialog returns and records each
// dialog it was asked for in asked.
class GoodsExportTest : public QObject {
    Q_OBJECT
private slots:
    void levelZeroIsRefused()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        ScriptedFileDialogs dialogs;
        // User U gets level alArchived, the level the test name calls zero. Ctrl+E in the grid
        // must then give only the permission message and never reach the file dialog.
        StoreBuilder(app.database()).user(QStringLiteral("U"), QStringLiteral("u"), alArchived);
        app.signIn(QStringLiteral("U"), QStringLiteral("u"));
        openGoods(app);
        // Messages raised while signing in and loading are dropped, so the comparison below sees
        // only what Ctrl+E raised.
        app.messages.clear();
        QTest::keyClick(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        QVERIFY(dialogs.asked.isEmpty());
    }

    void noWritesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        ScriptedFileDialogs dialogs;
        app.signInAdmin();
        openGoods(app);
        // A No to the confirmation must end the export at once: the question is the only message,
        // and dialogs.asked stays empty, so no file dialog was opened.
        app.messages.answer(IdNo);
        app.click(QStringLiteral("TowarExcel"));
        QCOMPARE(app.messages.texts(), QStringList{question});
        QVERIFY(dialogs.asked.isEmpty());
    }

    // A column the user moved is written where the grid shows it, whether the rows come from the
    // list or, not read yet, from the statement straight into the file.
    void yesWritesEveryRowAndTheVisibleColumns_data()
    {
        // Each data row sets how many filler items join the tested one. 300 leaves the list only
        // partly fetched after opening, and 3 leaves it complete. The check after loading pins
        // that split, so each row really covers the path its name gives.
        QTest::addColumn<int>("others");
        QTest::newRow("rows not read") << 300;
        QTest::newRow("rows read") << 3;
    }
    void yesWritesEveryRowAndTheVisibleColumns()
    {
        QFETCH(int, others);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // The tested item. Its code and EAN have leading zeros, which must survive as text, and
        // its price has a fraction, which must stay a number.
        store.goods({.code = QStringLiteral("007"), .name = QStringLiteral("Żmija"), .ean = QStringLiteral("0012345678905"),
                     .price = 12.5});
        for (int i = 0; i < others; ++i)
            store.goods({.code = QStringLiteral("G-%1").arg(i, 3, 10, QLatin1Char('0')), .name = QStringLiteral("Towar")});
        app.signInAdmin();
        openGoods(app);
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        // notRead is true when the model holds fewer rows than the others + 1 items in the store,
        // which means rows are still waiting to be fetched.
        const bool notRead = dm->qTowary->rowCount() < others + 1;
        QCOMPARE(notRead, others > 100);
        QHeaderView *header = grid->horizontalHeader();
        const int nameColumn = dm->qTowary->record().indexOf(QStringLiteral("Nazwa towaru"));
        // Moves the name column to the leftmost visual place. The export must follow the header's
        // visual order, not the model's column order.
        header->moveSection(header->visualIndex(nameColumn), 0);
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        // The dialog returns a name without an extension, and the file checked afterwards is
        // towary.xlsx, so the export adds the extension itself.
        dialogs.setNextFileName(dir.filePath(QStringLiteral("towary")));
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarExcel"));
        // A single record (the question) means no error box was shown. On failure, every recorded
        // text is printed.
        QVERIFY2(app.messages.records.size() == 1, qPrintable(app.messages.texts().join('|')));
        // The save dialog must offer both spreadsheet extensions.
        QCOMPARE(dialogs.asked.first().filter, QStringLiteral("Pliki MS EXCEL (*.xls *.xlsx)"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("towary.xlsx"))));
        // The rows not read yet went into the file, not into the list.
        QCOMPARE(dm->qTowary->rowCount() < others + 1, notRead);
        const QJsonArray rows = readBack(dir.filePath(QStringLiteral("towary.xlsx")));
        // There is one header row, one row for the tested item and one for each filler. For
        // example, 300 fillers give 302 rows, which proves that rows the grid had not fetched also
        // reached the file.
        QCOMPARE(rows.size(), others + 2);
        QStringList headers, shown;
        // Each header text is element 1 (the value) of the cell triples in row 0.
        for (const QJsonValue &c : rows.at(0).toArray())
            headers << c.toArray().at(1).toString();
        // The expected headers are built by walking visual positions and skipping hidden sections.
        // Hidden columns must be missing from the file, and the order must match the screen.
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                shown << dm->qTowary->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        QCOMPARE(headers, shown);
        QCOMPARE(headers.first(), QStringLiteral("Nazwa towaru"));
        QVERIFY(headers.contains(QStringLiteral("Cena")));
        int item = -1;
        // Finds the item's row by the value in column 0, which holds the name after the move. The
        // order of data rows in the file is not assumed.
        for (int r = 1; r < rows.size(); ++r)
            if (rows.at(r).toArray().at(0).toArray().at(1).toString() == QStringLiteral("Żmija"))
                item = r;
        QVERIFY(item > 0);
        const QJsonArray cells = rows.at(item).toArray();
        // cell looks a column up by its header text, so the checks below hold wherever the other
        // columns end up.
        auto cell = [&](const QString &h) { return cells.at(headers.indexOf(h)).toArray(); };
        // A str type keeps the EAN's leading zeros in "0012345678905"; as a number they would be
        // lost.
        QCOMPARE(cell(QStringLiteral("EAN")).at(0).toString(), QStringLiteral("str"));
        QCOMPARE(cell(QStringLiteral("EAN")).at(1).toString(), QStringLiteral("0012345678905"));
        QCOMPARE(cell(QStringLiteral("Kod towaru")).at(1).toString(), QStringLiteral("007"));
        // The price must be a float cell with number format "0.00", and the stock quantity must
        // come back as an int.
        QCOMPARE(cell(QStringLiteral("Cena")).at(0).toString(), QStringLiteral("float"));
        QCOMPARE(cell(QStringLiteral("Cena")).at(1).toDouble(), 12.5);
        QCOMPARE(cell(QStringLiteral("Cena")).at(2).toString(), QStringLiteral("0.00"));
        QCOMPARE(cell(QStringLiteral("Ilosc w magazynie")).at(0).toString(), QStringLiteral("int"));
    }

    // An export ended by a kill leaves its temporary file beside the chosen one. The next export
    // of that name removes it, but not the one another program instance is writing right then
    // (it holds the file's lock), nor any other file.
    void leftoversOfAnEarlierExportAreRemoved()
    {
        // openOneItem puts a single item in the store, so each export in this test reads back as
        // two rows.
        AppFixture app;
        QVERIFY(openOneItem(app));
        QTemporaryDir dir;
        QDir folder(dir.path());
        // A writer that holds its temporary file locked, as an export does, until it is killed.
        auto writer = [&](const QString &name) {
            // The child creates the file, writes 8192 bytes ('PK' repeated 4096 times), takes an
            // exclusive flock, prints "locked" and then blocks reading stdin. Waiting for that
            // line ensures the lock is held before any export runs. qFatal ends the run if the
            // line does not come within 30 seconds.
            auto *p = new QProcess(this);
            p->start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import fcntl, sys\n"
                                     "f = open(sys.argv[1], 'wb'); f.write(b'PK' * 4096); f.flush()\n"
                                     "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                     "print('locked', flush=True)\n"
                                     "sys.stdin.read()\n"),
                      folder.filePath(name)});
            if (!p->waitForReadyRead(30000) || p->readLine().trimmed() != "locked")
                qFatal("the writer did not start");
            return p;
        };
        // Both names have the shape of a temporary file of towary.xlsx. The first writer is
        // killed, which releases its lock because the process ends but leaves its file. The second
        // stays alive and keeps holding its lock.
        const QString killed = QStringLiteral(".towary.xlsx.0badcafe.tmp");
        const QString running = QStringLiteral(".towary.xlsx.12345678.tmp");
        QProcess *earlier = writer(killed);
        earlier->kill();
        QVERIFY(earlier->waitForFinished(30000));
        QProcess *other = writer(running);
        // Each unrelated name differs from the killed one in one part: another target name,
        // another middle part, or an extra suffix at the end. None of them may be removed.
        const QStringList unrelated{QStringLiteral(".inne.xlsx.0badcafe.tmp"), QStringLiteral(".towary.xlsx.kopia.tmp"),
                                    QStringLiteral(".towary.xlsx.0badcafe.tmp.old")};
        for (const QString &name : unrelated) {
            QFile f(folder.filePath(name));
            // Empty files are enough, because only their names are compared.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The list includes hidden files, since every temporary name starts with a dot. It is
        // sorted so the comparison is stable.
        auto files = [&] {
            QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
            names.sort();
            return names;
        };
        // Each export gets a fresh scripted dialog and a queued Yes to the question. Exactly one
        // message is required, so an error box fails the test.
        auto exportTo = [&](const QString &name) {
            ScriptedFileDialogs dialogs;
            dialogs.setNextFileName(folder.filePath(name));
            app.messages.clear();
            app.messages.answer(IdYes);
            app.click(QStringLiteral("TowarExcel"));
            QCOMPARE(app.messages.records.size(), 1);
        };

        // Another name leaves them all.
        exportTo(QStringLiteral("towar.xlsx"));
        // An export to towar.xlsx must leave the leftovers of towary.xlsx and the unrelated files
        // alone.
        QVERIFY(folder.exists(killed));
        QVERIFY(folder.exists(unrelated.first()));

        // Exporting to towary.xlsx removes the killed writer's file. The running one stays because
        // its lock is still held.
        exportTo(QStringLiteral("towary.xlsx"));
        QVERIFY(!folder.exists(killed));
        QVERIFY(folder.exists(running));
        QStringList expected = unrelated + QStringList{running, QStringLiteral("towar.xlsx"), QStringLiteral("towary.xlsx")};
        expected.sort();
        // The folder must hold exactly the unrelated files, the locked one and the two exports, so
        // the export also left no temporary file of its own behind.
        QCOMPARE(files(), expected);
        QCOMPARE(readBack(folder.filePath(QStringLiteral("towary.xlsx"))).size(), 2);

        // Once that other export is gone too, its file is a leftover as well.
        other->kill();
        QVERIFY(other->waitForFinished(30000));
        // With the second writer dead its lock is gone, so this export removes that file too, and
        // the rest of the folder stays the same.
        exportTo(QStringLiteral("towary.xlsx"));
        expected.removeOne(running);
        QCOMPARE(files(), expected);
        QCOMPARE(readBack(folder.filePath(QStringLiteral("towary.xlsx"))).size(), 2);
    }

    // The dialog confirmed "towary" only: an existing "towary.xlsx" is replaced after a question.
    void aCompletedNameAsksBeforeReplacingAFile()
    {
        AppFixture app;
        QVERIFY(openOneItem(app));
        QTemporaryDir dir;
        // A file under the completed name holding the bytes "earlier", so the test can tell
        // whether it was replaced.
        const QString existing = dir.filePath(QStringLiteral("towary.xlsx"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        f.close();
        // The replace question names the file with native separators.
        const QString replaceQuestion =
            QStringLiteral("Plik %1 już istnieje.\nCzy chcesz go zastąpić?").arg(QDir::toNativeSeparators(existing));
        ScriptedFileDialogs dialogs;

        // First round: Yes to the export and No to replacing. The file must keep its old bytes.
        dialogs.setNextFileName(dir.filePath(QStringLiteral("towary")));
        app.messages.clear();
        app.messages.answer(IdYes);
        app.messages.answer(IdNo);
        app.click(QStringLiteral("TowarExcel"));
        QCOMPARE(app.messages.texts(), (QStringList{question, replaceQuestion}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
        f.close();

        // Second round: Yes to both questions. The old bytes are replaced by a workbook that
        // openpyxl reads as two rows.
        dialogs.setNextFileName(dir.filePath(QStringLiteral("towary")));
        app.messages.clear();
        app.messages.answer(IdYes);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarExcel"));
        QCOMPARE(app.messages.texts(), (QStringList{question, replaceQuestion}));
        QCOMPARE(readBack(existing).size(), 2);
    }

    void theNoticeAndTheBusyCursorWhileWriting()
    {
        AppFixture app;
        QVERIFY(openOneItem(app));
        // notice watches sPanel32 and gathers what it showed in seen. Each entry carries text,
        // overridden, cursor and geometry, all checked below.
        BusyWatch notice(app.find<QLabel>(QStringLiteral("sPanel32")));
        // On screen, where painting is seen.
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        dialogs.setNextFileName(dir.filePath(QStringLiteral("towary.xlsx")));
        app.messages.answer(IdYes);
        // The question comes before any notice: the clerk may still say no.
        app.messages.whileShown = [&](const MessageRecord &) { QVERIFY(notice.seen.isEmpty()); };
        app.click(QStringLiteral("TowarExcel"));
        QCOMPARE(app.messages.texts(), QStringList{question});
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("towary.xlsx"))));
        QVERIFY(!notice.seen.isEmpty());
        QCOMPARE(notice.seen.first().text, QStringLiteral("Proszę czekać ... Trwa zapis danych do pliku ..."));
        // While writing, an override cursor is set and it is Qt::WaitCursor. The label is at least
        // its minimum height.
        QVERIFY(notice.seen.first().overridden);
        QCOMPARE(notice.seen.first().cursor, Qt::WaitCursor);
        QVERIFY(notice.seen.first().geometry.height() >= app.find<QLabel>(QStringLiteral("sPanel32"))->minimumHeight());
        // Done: the notice and the cursor are gone, and the status bar says where the rows went.
        QVERIFY(!app.find<QLabel>(QStringLiteral("sPanel32"))->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(app.window().statusPanel(1), QStringLiteral(" Zakończono zapis danych do pliku %1.")
                                                  .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("towary.xlsx")))));
    }

    void aFolderThatCannotBeWrittenIsToldInPolish()
    {
        AppFixture app;
        QVERIFY(openOneItem(app));
        // The status text is captured first, so the test can show a failed export leaves it
        // unchanged.
        const QString before = app.window().statusPanel(1);
        // A folder in which no file can be made, whoever runs the test.
        const QString path = QStringLiteral("/proc/towary.xlsx");
        ScriptedFileDialogs dialogs;
        dialogs.setNextFileName(path);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarExcel"));
        // There are two records: the confirmation question and then the error box.
        QCOMPARE(app.messages.records.size(), 2);
        const MessageRecord &error = app.messages.records.last();
        QCOMPARE(error.kind, MsgKind::StandardError);
        // The error text is split into lines: the file that could not be written, a Polish hint
        // about the folder, and then the library's own message.
        const QStringList lines = error.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Nie można zapisać pliku /proc/towary.xlsx."));
        QCOMPARE(lines.value(1), QStringLiteral("Nie można utworzyć pliku w tym folderze. Wybierz folder, w którym wolno "
                                                "zapisywać."));
        // The library's own words stay for whoever looks further.
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("Error creating output xlsx file")), qPrintable(error.text));
        // After the failure no file exists, the notice is hidden, no override cursor remains and
        // the status text is the same as before.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!app.find<QLabel>(QStringLiteral("sPanel32"))->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(app.window().statusPanel(1), before);
    }

    void anUnwritableFolderReportsAnError()
    {
        AppFixture app;
        QVERIFY(openOneItem(app));
        ScriptedFileDialogs dialogs;
        // A path whose parent folders do not exist. Only a second, non-empty message and the
        // missing file are required here, not the wording.
        const QString path = QStringLiteral("/nonexistent-folder/sub/towary.xlsx");
        dialogs.setNextFileName(path);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarExcel"));
        QCOMPARE(app.messages.records.size(), 2);
        QVERIFY(!app.messages.lastText().isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

LOMVARA_TEST_MAIN(GoodsExportTest)
#include "tst_goods_export.moc"
