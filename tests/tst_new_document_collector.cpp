// The collector panel of the new-document sheet: reading a device folder, the panel's rows
// and ticks, taking the ticked readings, and what stays on the device and in the archive.
#include "CollectorFixture.h"
#include "NewDocumentFixture.h"
#include "TestFiles.h"

#include "database/IniFile.h"
#include "documents/NewDocumentSheet.h"
#include "ledger/DocumentTypes.h"
#include "stocktaking/CollectorReadingSequence.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QTableView>

using namespace newdocfixture;
using namespace collectorfixture;

namespace {
int kolektorRows(const db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Kolektor")).toInt(); }
} // namespace

class NewDocumentCollectorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    int a = 0, b = 0, b2 = 0;
    int leftover = 0;

    QString deviceFolder() const { return app->path(QStringLiteral("urzadzenie")); }
    QString deviceFile() const { return deviceFolder() + QStringLiteral("/odczyty.txt"); }
    // Copies of device files that readings left in the program folder.
    QStringList localCopies() const
    {
        return QDir(app->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files, QDir::Name);
    }
    QStringList archived() const
    {
        return QDir(app->path(QStringLiteral("archiwumOdczyty"))).entryList(QDir::Files, QDir::Name);
    }
    // What a reading says when its copy of the device file does not land in the program folder.
    QString copyFailedText() const
    {
        return QStringLiteral("Błąd kopiowania pliku z kolektora: nie udało się zapisać kopii pliku w folderze programu "
                              "(%1), na przykład z braku miejsca na dysku. Odczyty zostają na kolektorze i zostaną "
                              "pobrane przy następnym odczycie.")
            .arg(app->path(QString()));
    }
    QTableView *panelGrid() const { return app->find<QTableView>(QStringLiteral("DBAdvGrid7")); }
    bool panelShown() const { return !app->find<QFrame>(QStringLiteral("pnDodajZKolekt"))->isHidden(); }
    int lineCount() const { return lineGrid(*app)->model()->rowCount(); }
    QString lineCell(int row, int column) const { return lineGrid(*app)->model()->index(row, column).data().toString(); }
    QString panelCell(int row, int column) const { return panelGrid()->model()->index(row, column).data().toString(); }
    QStringList panelQuantities() const
    {
        QStringList q;
        for (int r = 0; r < panelGrid()->model()->rowCount(); ++r)
            q << panelCell(r, 4);
        return q;
    }
    QStringList documentQuantities() const
    {
        QStringList q;
        for (int r = 0; r < lineCount(); ++r)
            q << lineCell(r, NewDocumentLines::colQuantity);
        return q;
    }

    // A fresh program whose settings name the device folder (or none), with a new DWT open.
    void openNew(bool withKey = true, bool deviceThere = true)
    {
        holdProgramClock();
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        if (withKey) {
            IniFile ini(app->path(QStringLiteral("settings.ini")));
            ini.load();
            ini.writeString(QStringLiteral("kolektor"), deviceFolder());
            ini.save();
        }
        if (deviceThere)
            QVERIFY(QDir().mkpath(deviceFolder()));
        QVERIFY(app->start());
        const db::Connection &db = app->database();
        a = insertGoods(db, QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QStringLiteral("1111"));
        b = insertGoods(db, QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QStringLiteral("2222"));
        b2 = insertGoods(db, QStringLiteral("B-3"), QStringLiteral("Szlifierka druga"), QStringLiteral("2222"));
        for (int g : {a, b, b2})
            insertLine(db, dtDPZ, 1, g, 10, 1);
        // Rows of earlier readings left in the staging table under many session numbers.
        db.transaction([&] {
            for (int s = 0; s < 2000; ++s)
                db.exec(QStringLiteral("INSERT INTO Kolektor (kol_Sesja, kol_EAN, kol_Ilosc) VALUES (:s, '1111', 7)"),
                        {{QStringLiteral(":s"), s * 50}});
        });
        leftover = kolektorRows(db);
        openDocuments(*app);
        app->click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(app->window().ScreenMode, int(smNewDocument));
        app->messages.clear();
    }

    void read(const QByteArray &bytes)
    {
        writeScans(deviceFile(), bytes);
        app->click(QStringLiteral("sBitBtn14"));
    }

private slots:
    void cleanup()
    {
        app.reset();
        Clock::clearFixedNow();
    }

    void readingOffersOneRowPerReadingAndTakesTheTicked()
    {
        openNew();
        read("1111.2\r\n9876\r\n2222\r\n\r\n1111.\r\n");
        QVERIFY(app->messages.records.isEmpty());
        QVERIFY(panelShown());
        QCOMPARE(app->window().title(), QStringLiteral("Dodawanie pozycji z kolektora"));
        QCOMPARE(panelGrid()->model()->rowCount(), 4);
        QStringList codes, quantities;
        for (int r = 0; r < 4; ++r) {
            codes << panelCell(r, 3);
            quantities << panelCell(r, 4);
            QCOMPARE(panelGrid()->model()->index(r, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        }
        QCOMPARE(codes, (QStringList{"A-1", "<brak w bazie>", "B-2", "A-1"}));
        QCOMPARE(quantities, (QStringList{"2", "1", "1", "1"}));
        QCOMPARE(kolektorRows(app->database()), leftover + 4);
        // The sheet's own commands wait while the panel is open.
        QVERIFY(!lineGrid(*app)->isEnabled());
        QVERIFY(!app->find<QWidget>(QStringLiteral("sBitBtn14"))->isEnabled());

        // Untick B-2; the unknown EAN is skipped though ticked.
        QVERIFY(panelGrid()->model()->setData(panelGrid()->model()->index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().text, QStringLiteral("Czy na pewno chesz dodać wybrane towary?"));
        QCOMPARE(app->messages.records.first().caption, QStringLiteral("Dodaj z kolektora"));
        QCOMPARE(lineCount(), 2);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(lineCell(r, NewDocumentLines::colId), QString::number(a));
            QCOMPARE(lineCell(r, NewDocumentLines::colCode), QStringLiteral("A-1"));
        }
        QCOMPARE(lineCell(0, NewDocumentLines::colQuantity), QStringLiteral("2"));
        QCOMPARE(lineCell(1, NewDocumentLines::colQuantity), QStringLiteral("1"));
        QCOMPARE(app->window().router().screens.newDocument->NewDocLineCount, 2);
        QVERIFY(!panelShown());
        QCOMPARE(app->window().title(), QStringLiteral("Dodawanie dokumentu"));
        QVERIFY(!QFile::exists(deviceFile()));
        QCOMPARE(localCopies(), QStringList());
        QCOMPARE(archived().size(), 1);
        QCOMPARE(kolektorRows(app->database()), leftover);
        QVERIFY(lineGrid(*app)->isEnabled());
    }

    // While the panel is open the ribbon's buttons for the sheet wait, as their twins on the sheet
    // do; they serve again once it closes, however it closes.
    void ribbonButtonsWaitWhileThePanelIsOpen_data()
    {
        QTest::addColumn<QString>("closing"); // the panel's button that closes it; empty: Esc in its grid
        QTest::newRow("Dodaj zaznaczone") << QStringLiteral("sBitBtn10");
        QTest::newRow("Anuluj") << QStringLiteral("sBitBtn11");
        QTest::newRow("Esc") << QString();
    }
    void ribbonButtonsWaitWhileThePanelIsOpen()
    {
        QFETCH(QString, closing);
        openNew();
        const QStringList ribbon{"btnWydrukDok", "DocTwrDodaj", "DocTwrDelete", "DocPracDodaj", "DocTwrZapisz",
                                 "DocTwrAnuluj"};
        const QStringList twins{"AdvGlowButton14", "AdvGlowButton15", "AdvGlowButton16", "AdvGlowButton17",
                                "AdvGlowButton18"};
        auto enabled = [this](const QStringList &names, bool expected) {
            for (const QString &name : names) {
                auto *b = app->find<QAbstractButton>(name);
                QVERIFY2(b && b->isVisible(), qPrintable(name));
                QVERIFY2(b->isEnabled() == expected, qPrintable(name + (expected ? " waits" : " serves")));
            }
        };
        enabled(ribbon, true);
        QCOMPARE(app->find<QAbstractButton>(QStringLiteral("DocTwrAnuluj"))->text(), QStringLiteral("Anuluj dodawanie"));
        read("1111\r\n");
        QVERIFY(panelShown());
        enabled(ribbon, false);
        enabled(twins, false);
        if (closing.isEmpty()) {
            panelGrid()->setFocus();
            QTest::keyClick(panelGrid(), Qt::Key_Escape);
        } else {
            if (closing == QLatin1String("sBitBtn10"))
                app->messages.answer(IdYes);
            app->click(closing);
        }
        QVERIFY(!panelShown());
        enabled(ribbon, true);
        enabled(twins, true);
    }

    void noReturnsToThePanelAndAnulujKeepsBothFiles()
    {
        openNew();
        read("1111.3\r\n");
        QVERIFY(panelShown());
        app->messages.answer(IdNo);
        app->click(QStringLiteral("sBitBtn10"));
        QVERIFY(panelShown());
        QCOMPARE(lineCount(), 0);
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111.3\r\n"});

        app->click(QStringLiteral("sBitBtn11"));
        QVERIFY(!panelShown());
        QCOMPARE(app->window().title(), QStringLiteral("Dodawanie dokumentu"));
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111.3\r\n"});
        QCOMPARE(localCopies(), QStringList());
        QVERIFY(archived().isEmpty());
        QCOMPARE(kolektorRows(app->database()), leftover);

        // The next reading offers the same scans again; Esc released in the grid closes it.
        app->click(QStringLiteral("sBitBtn14"));
        QVERIFY(panelShown());
        QCOMPARE(panelCell(0, 4), QStringLiteral("3"));
        panelGrid()->setFocus();
        QTest::keyClick(panelGrid(), Qt::Key_Escape);
        QVERIFY(!panelShown());
        QCOMPARE(lineCount(), 0);
    }

    void untickedAllTakesNothingButArchives()
    {
        openNew();
        read("1111\r\n2222\r\n");
        app->click(QStringLiteral("sBitBtn13"));
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 0);
        QVERIFY(!QFile::exists(deviceFile()));
        QCOMPARE(archived().size(), 1);
    }

    // Scans written on the device after the reading are not taken with it; the next reading
    // offers them, and only them.
    void scansAfterTheReadingAreOfferedOnceNextTime()
    {
        openNew();
        read("1111\r\n");
        appendFile(deviceFile(), "2222\r\n");
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 1);
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"2222\r\n"});
        QCOMPARE(archived().size(), 1);
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(panelGrid()->model()->rowCount(), 1);
        QCOMPARE(panelCell(0, 3), QStringLiteral("B-2"));
    }

    // A scan written while the panel's readings are being taken is offered at the next reading,
    // alone: the readings taken are never offered again.
    void aScanWrittenWhileTakingIsOfferedAloneNextTime_data()
    {
        QTest::addColumn<int>("moment");
        QTest::newRow("while the file is compared") << int(Moment::BeforeCompare);
        QTest::newRow("between the comparison and the delete") << int(Moment::BeforeDelete);
    }

    void aScanWrittenWhileTakingIsOfferedAloneNextTime()
    {
        QFETCH(int, moment);
        openNew();
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment(moment);
        device.writer = [&](const QString &) { appendFile(deviceFile(), "2222\r\n"); };
        app->window().setCollectorDevice(&device);
        read("1111.2\r\n");
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QVERIFY(!device.writer);
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(lineCount(), 1);
        QCOMPARE(lineCell(0, NewDocumentLines::colQuantity), QStringLiteral("2"));
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(panelGrid()->model()->rowCount(), 1);
        QCOMPARE(panelCell(0, 2), QStringLiteral("2222"));
        app->window().setCollectorDevice(nullptr);
    }

    // A program stopped after the readings were taken and before their archive: the next
    // reading offers none of them again.
    void readingsTakenBeforeAStopAreNotOfferedAgain()
    {
        openNew();
        read("1111.2\r\n2222\r\n");
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 2);
        unarchiveLastReading(app->database(), app->path(QStringLiteral("archiwumOdczyty")), deviceFolder());
        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
        QVERIFY(!panelShown());
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
    }

    // Readings left after "Anuluj" are offered again with the scans written since, in order.
    void readingsLeftAreOfferedWithTheNewScans()
    {
        openNew();
        read("1111.3\r\n");
        app->click(QStringLiteral("sBitBtn11"));
        read("2222\r\n");
        QCOMPARE(panelGrid()->model()->rowCount(), 2);
        QCOMPARE(panelCell(0, 4), QStringLiteral("3"));
        QCOMPARE(panelCell(1, 3), QStringLiteral("B-2"));
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 2);
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 2);
    }

    // A copy into the program folder that fails, or does not land whole (a full disk), tells
    // so in Polish, offers nothing and leaves the readings on the device, offered once the copy
    // lands.
    void aCopyFailureTellsItsReasonInPolish_data()
    {
        QTest::addColumn<bool>("fullDisk"); // the copy is made but the disk takes none of it; else no folder for it
        QTest::newRow("no folder for the copy") << false;
        QTest::newRow("a full disk") << true;
    }

    void aCopyFailureTellsItsReasonInPolish()
    {
        QFETCH(bool, fullDisk);
        openNew();
        struct FailingCopy : FolderCollectorDevice {
            FailingCopy(const QString &folder, bool full) : FolderCollectorDevice(folder), fullDisk(full) {}
            DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override
            {
                if (!fullDisk)
                    return FolderCollectorDevice::copyFrom(name, localPath + QStringLiteral(".brak/kopia"));
                const DeviceFileStamp copied = FolderCollectorDevice::copyFrom(name, localPath);
                QFile(localPath).resize(0);
                return copied;
            }
            bool fullDisk;
        } device(deviceFolder(), fullDisk);
        app->window().setCollectorDevice(&device);
        read("1111\r\n");
        QCOMPARE(app->messages.texts(), QStringList{copyFailedText()});
        QVERIFY(!panelShown());
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111\r\n"});
        QCOMPARE(localCopies(), QStringList());
        app->window().setCollectorDevice(nullptr);
        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QVERIFY(panelShown());
        QCOMPARE(panelGrid()->model()->rowCount(), 1);
    }

    // A last reading without its line end is taken once, whole: a file written a moment ago
    // by a handheld that has stopped is offered whole at once, after the reading has watched it
    // quiet on its own clock with the please-wait notice; one whose line end comes while the
    // reading watches is offered without it (the reading says so) and the rest next time.
    // "Anuluj" leaves the file on the device.
    void aTornLastReadingIsTakenOnceWhole_data()
    {
        QTest::addColumn<bool>("ended");         // the rest is written while the reading watches
        QTest::addColumn<QStringList>("first");  // the panel's quantities at the first reading
        QTest::addColumn<bool>("takeFirst");     // "Dodaj zaznaczone" at the first reading, else "Anuluj"
        QTest::addColumn<QStringList>("second"); // the panel's quantities at the next reading
        QTest::newRow("ended while watched") << true << QStringList{"2"} << true << QStringList{"12"};
        QTest::newRow("written a moment ago, taken") << false << QStringList{"2", "1"} << true << QStringList();
        QTest::newRow("written a moment ago, cancelled") << false << QStringList{"2", "1"} << false
                                                         << QStringList{"2", "1"};
    }

    void aTornLastReadingIsTakenOnceWhole()
    {
        QFETCH(bool, ended);
        QFETCH(QStringList, first);
        QFETCH(bool, takeFirst);
        QFETCH(QStringList, second);
        openNew();
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment::Watching;
        device.everyTime = true;
        QStringList noticesSeen;
        bool lineEnded = false;
        device.writer = [&](const QString &name) {
            const QLabel *notice = app->find<QLabel>(QStringLiteral("sPanel32"));
            noticesSeen << (notice->isVisible() ? notice->text() : QString());
            if (ended && !std::exchange(lineEnded, true))
                appendFile(QDir(deviceFolder()).filePath(name), "2\r\n");
        };
        app->window().setCollectorDevice(&device);
        appendFile(deviceFile(), "1111.2\r\n2222.1");
        stampedByHandheld(deviceFile(), -1);
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), ended ? QStringList{CollectorReadingSequence::stillWrittenText} : QStringList());
        QCOMPARE(panelQuantities(), first);
        // The reading waited for the handheld under the please-wait notice, then hid it.
        QVERIFY(!noticesSeen.isEmpty());
        if (!ended)
            QVERIFY(noticesSeen.contains(CollectorReadingSequence::waitNoticeText));
        QVERIFY(!app->find<QLabel>(QStringLiteral("sPanel32"))->isVisible());
        device.writer = nullptr;
        if (takeFirst) {
            app->messages.answer(IdYes);
            app->click(QStringLiteral("sBitBtn10"));
        } else {
            app->click(QStringLiteral("sBitBtn11"));
        }
        QCOMPARE(documentQuantities(), takeFirst ? first : QStringList());
        QCOMPARE(localCopies(), QStringList());
        const bool stays = ended || !takeFirst;
        const QByteArray written = ended ? QByteArray("1111.2\r\n2222.12\r\n") : QByteArray("1111.2\r\n2222.1");
        QCOMPARE(deviceReadings(deviceFolder()), stays ? QByteArrayList{written} : QByteArrayList());

        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        if (second.isEmpty()) {
            QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
        } else {
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(panelQuantities(), second);
            app->messages.answer(IdYes);
            app->click(QStringLiteral("sBitBtn10"));
        }
        QCOMPARE(documentQuantities(), (QStringList{"2", ended ? "12" : "1"}));
        QCOMPARE(lineCell(1, NewDocumentLines::colCode), QStringLiteral("B-2"));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
        QCOMPARE(localCopies(), QStringList());
        app->window().setCollectorDevice(nullptr);
    }

    // A handheld that keeps its file open and stamps it by a clock an hour behind or ahead,
    // caught writing a reading's quantity: the panel offers the readings before it, and the rest
    // at the next reading, never a fragment and never a reading lost.
    void aHandheldHoldingItsFileOpenLosesNoReading_data()
    {
        QTest::addColumn<int>("clockOff"); // seconds the handheld's clock is off this computer's
        QTest::newRow("clock an hour behind") << -3600;
        QTest::newRow("clock an hour ahead") << 3600;
    }

    void aHandheldHoldingItsFileOpenLosesNoReading()
    {
        QFETCH(int, clockOff);
        openNew();
        HeldOpenWriter handheld;
        HookedCollectorDevice device(deviceFolder());
        app->window().setCollectorDevice(&device);
        QVERIFY(handheld.open(deviceFile()));
        QVERIFY(handheld.write("1111.2\r\n2222.1"));
        stampedByHandheld(deviceFile(), clockOff);
        // The handheld writes on while the reading watches its file.
        const auto writesWhileWatched = [&](const QByteArray &bytes) {
            device.moment = Moment::Watching;
            device.writer = [&, bytes](const QString &name) {
                QVERIFY(handheld.write(bytes));
                stampedByHandheld(QDir(deviceFolder()).filePath(name), clockOff);
            };
        };
        writesWhileWatched("2\r\n1111\r\n");
        app->click(QStringLiteral("sBitBtn14"));
        QVERIFY(!device.writer);
        QCOMPARE(app->messages.texts(), QStringList{CollectorReadingSequence::stillWrittenText});
        QCOMPARE(panelQuantities(), QStringList{"2"});
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111.2\r\n2222.12\r\n1111\r\n"});

        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), QStringList());
        QCOMPARE(panelQuantities(), (QStringList{"12", "1"}));
        // Taken while the handheld writes again: the file stays on the device.
        writesWhileWatched("2222.3\r\n");
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QVERIFY(!device.writer);
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111.2\r\n2222.12\r\n1111\r\n2222.3\r\n"});

        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), QStringList());
        QCOMPARE(panelQuantities(), QStringList{"3"});
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(documentQuantities(), (QStringList{"2", "12", "1", "3"}));

        QVERIFY(handheld.close());
        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
        QCOMPARE(localCopies(), QStringList());
        QCOMPARE(documentQuantities(), (QStringList{"2", "12", "1", "3"}));
        app->window().setCollectorDevice(nullptr);
    }

    // The window closed with the panel open (or the program stopped there), its file's last
    // reading without a line end: the device keeps every reading, and the next program offers
    // them all, its copy of the stopped reading gone from the program folder.
    void theWindowClosedWithThePanelOpenLosesNoReading()
    {
        openNew();
        read("1111.2\r\n2222.1");
        QCOMPARE(panelQuantities(), (QStringList{"2", "1"}));
        QCOMPARE(localCopies().filter(QStringLiteral(".txt")).size(), 1);
        QVERIFY(app->restart());
        openDocuments(*app);
        app->click(QStringLiteral("DocNowyDWT"));
        app->messages.clear();
        app->click(QStringLiteral("sBitBtn14"));
        QCOMPARE(app->messages.texts(), QStringList());
        QCOMPARE(panelQuantities(), (QStringList{"2", "1"}));
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(documentQuantities(), (QStringList{"2", "1"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived().size(), 1);
        QCOMPARE(localCopies(), QStringList());
    }

    void aFailedArchiveTakesNothing()
    {
        openNew();
        writeFile(app->path(QStringLiteral("archiwumOdczyty")), "not a folder");
        read("1111\r\n");
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 0);
        QVERIFY(panelShown());
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111\r\n"});
        QVERIFY(app->messages.lastText().startsWith(QStringLiteral("Nie można utworzyć ")));
        // Once the archive can take them, the same readings are taken, once.
        QVERIFY(QFile::remove(app->path(QStringLiteral("archiwumOdczyty"))));
        app->messages.answer(IdYes);
        app->click(QStringLiteral("sBitBtn10"));
        QCOMPARE(lineCount(), 1);
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
    }

    void readingFailures_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("deviceThere");
        QTest::addColumn<QByteArray>("bytes"); // null: no device file
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("skipped"); // the message naming skipped lines, shown first; empty: none
        QTest::newRow("no key") << false << true << QByteArray("1111") << "Nie podłączono kolektora" << "";
        QTest::newRow("no device") << true << false << QByteArray() << "Nie podłączono kolektora" << "";
        QTest::newRow("no file") << true << true << QByteArray() << "Na Kolektorze nie ma nowych danych" << "";
        QTest::newRow("empty file") << true << true << QByteArray("") << "Nie ma żadnych danych do odczytu" << "";
        QTest::newRow("blank lines") << true << true << QByteArray("\r\n  \r\n") << "Nie ma żadnych danych do odczytu" << "";
        QTest::newRow("no usable line") << true << true << QByteArray("1111.0\r\n.5\r\n") << "Nie ma żadnych danych do odczytu"
                                       << "Pominięto błędne wiersze pliku z kolektora (2): 1, 2";
    }

    void readingFailures()
    {
        QFETCH(bool, withKey);
        QFETCH(bool, deviceThere);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(QString, skipped);
        openNew(withKey, deviceThere);
        if (!bytes.isNull() && deviceThere)
            writeScans(deviceFile(), bytes);
        app->click(QStringLiteral("sBitBtn14"));
        const QStringList shown = skipped.isEmpty() ? QStringList{message} : QStringList{skipped, message};
        QCOMPARE(app->messages.texts(), shown);
        QVERIFY(!panelShown());
        QCOMPARE(kolektorRows(app->database()), leftover);
        if (!bytes.isNull() && deviceThere)
            QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{bytes});
    }

    void rejectedLinesAreNamedAndTheRestGoesAhead()
    {
        openNew();
        read("1111.x\r\n2222.4\r\n12'3\r\n1111.99999999999\r\n");
        QCOMPARE(app->messages.records.size(), 1);
        QVERIFY(app->messages.lastText().contains(QStringLiteral("(2)")));
        QVERIFY(app->messages.lastText().contains(QStringLiteral("1, 4")));
        QVERIFY(panelShown());
        QCOMPARE(panelGrid()->model()->rowCount(), 2);
        QCOMPARE(panelCell(1, 2), QStringLiteral("12'3"));
    }

    void randomFilesLeaveNothingPartial()
    {
        openNew();
        QRandomGenerator random(7);
        for (int round = 0; round < 6; ++round) {
            QByteArray bytes;
            const int size = int(random.bounded(400));
            for (int i = 0; i < size; ++i)
                bytes.append(round % 2 ? char(random.bounded(256)) : "12.\r\n '"[random.bounded(7)]);
            app->messages.clear();
            read(bytes);
            if (panelShown()) {
                app->messages.answer(IdYes);
                app->click(QStringLiteral("sBitBtn10"));
                QVERIFY(!panelShown());
            }
            QCOMPARE(kolektorRows(app->database()), leftover);
        }
    }
};

LOMVARA_TEST_MAIN(NewDocumentCollectorTest)
#include "tst_new_document_collector.moc"
