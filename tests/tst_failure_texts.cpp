// What the engine reports in its own words reaches the clerk behind a Polish sentence that says
// what went wrong and what to do: no room on the disk, a database file that cannot be written.
#include "GoodsFixture.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/FailureText.h"
#include "common/XlsxExport.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QLineEdit>
#include <QTableView>
#include <cerrno>
#include <xlsxwriter.h>

namespace {

enum Cause { NoRoom, ReadOnly };

} // namespace

class FailureTextsTest : public QObject {
    Q_OBJECT
private slots:
    void sentenceByCause_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sentence"); // empty: the text stays as it is
        const QString noRoom = QStringLiteral("Brak miejsca na dysku. Zwolnij miejsce na dysku i spróbuj ponownie.");
        const QString database = QStringLiteral("Nie można zapisać pliku bazy danych. Sprawdź, czy folder bazy danych "
                                                "jest dostępny i czy wolno w nim zapisywać.");
        const QString file = QStringLiteral("Nie można utworzyć pliku w tym folderze. Wybierz folder, w którym wolno "
                                            "zapisywać.");
        QTest::newRow("engine: full") << "database or disk is full" << noRoom;
        QTest::newRow("system: no space") << "Nie można zapisać pliku /x.xlsx.\nNo space left on device" << noRoom;
        QTest::newRow("system: no space, in Polish") << "Nie udało się zapisać pliku PDF.\nBrak wolnego miejsca na urządzeniu"
                                                     << noRoom;
        QTest::newRow("spreadsheet library: full disk")
            << XlsxExport::errorText(LXW_ERROR_ZIP_FILE_OPERATION, ENOSPC) << noRoom;
        QTest::newRow("spreadsheet library: closing on a full disk")
            << XlsxExport::errorText(LXW_ERROR_ZIP_CLOSE, ENOSPC) << noRoom;
        // Without the system's cause the library's words are left as they are.
        QTest::newRow("spreadsheet library: no system cause") << XlsxExport::errorText(LXW_ERROR_ZIP_FILE_OPERATION, 0)
                                                              << QString();
        QTest::newRow("engine: I/O") << "disk I/O error" << database;
        QTest::newRow("engine: read-only") << "attempt to write a readonly database" << database;
        QTest::newRow("engine: cannot open") << "unable to open database file" << database;
        QTest::newRow("spreadsheet library") << "Error creating output xlsx file. Usually a permissions error." << file;
        QTest::newRow("system: permissions") << "Permission denied" << file;
        QTest::newRow("system: read-only disk") << "Read-only file system" << file;
        QTest::newRow("other engine text") << "no such table: towary" << QString();
        QTest::newRow("program's own text") << "Brak uprawnień do wykonania tej operacji." << QString();
    }
    void sentenceByCause()
    {
        QFETCH(QString, text);
        QFETCH(QString, sentence);
        const QString told = explainedFailure(text);
        QCOMPARE(told, sentence.isEmpty() ? text : sentence + QLatin1Char('\n') + text);
        // Told once, however many hands the text passes through.
        QCOMPARE(explainedFailure(told), told);
    }

    void aFailedSaveIsToldInPolish_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("no room on the disk")
            << int(NoRoom) << "Brak miejsca na dysku. Zwolnij miejsce na dysku i spróbuj ponownie."
            << "database or disk is full";
        QTest::newRow("database file not writable")
            << int(ReadOnly)
            << "Nie można zapisać pliku bazy danych. Sprawdź, czy folder bazy danych jest dostępny i czy wolno w nim "
               "zapisywać."
            << "attempt to write a readonly database";
    }
    void aFailedSaveIsToldInPolish()
    {
        QFETCH(int, cause);
        QFETCH(QString, sentence);
        QFETCH(QString, engineText);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // Rows that fill the leaf page of the goods: a longer description needs a new page.
        int id = 0;
        for (int i = 0; i < 3; ++i)
            id = store.goods({.code = QStringLiteral("M-%1").arg(i), .name = QStringLiteral("Młotek %1").arg(i)});
        app.database().exec(QStringLiteral("UPDATE towary SET tow_opis = :o"), {{QStringLiteral(":o"), QString(1000, QLatin1Char('x'))}});
        openGoodsList(app);
        const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), id);
        QVERIFY(row >= 0);
        app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(row, 1));
        app.click(QStringLiteral("TowarEdytuj"));
        app.find<QLineEdit>(QStringLiteral("TowAddOpis"))->setText(QString(1024, QChar(0x017C)));
        if (cause == NoRoom) {
            // The file may not grow beyond what it holds now: as a full disk, for SQLite.
            app.database().exec(QStringLiteral("VACUUM"));
            const QVariant pages = app.database().scalar(QStringLiteral("PRAGMA page_count"));
            app.database().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toLongLong()));
        } else {
            app.database().exec(QStringLiteral("PRAGMA query_only = 1"));
        }
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image8"));
        QCOMPARE(app.messages.records.size(), 2);
        const MessageRecord &error = app.messages.records.last();
        // The save button's own message, then the sentence.
        QVERIFY(error.kind == MsgKind::Simple);
        QCOMPARE(error.caption, QStringLiteral("Lomvara by TLV"));
        const QStringList lines = error.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Błąd aktualizacji towaru: "));
        QCOMPARE(lines.value(1), sentence);
        // The engine's own words follow, for whoever looks further.
        QVERIFY2(lines.mid(2).join(QLatin1Char('\n')).contains(engineText), qPrintable(error.text));
        // Nothing was written: the card stays open on the clerk's text.
        QVERIFY(app.window().router().screens.goodsList->card->isOpen());
        app.database().exec(QStringLiteral("PRAGMA query_only = 0"));
        QVERIFY(app.database().scalar(QStringLiteral("SELECT tow_opis FROM towary WHERE tow_id = :id"),
                                      {{QStringLiteral(":id"), id}})
                    .toString()
                    .startsWith(QLatin1Char('x')));
    }
};

LOMVARA_TEST_MAIN(FailureTextsTest)
#include "tst_failure_texts.moc"
