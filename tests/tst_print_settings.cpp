// The configuration pages and printing a document from the document list, with copies and PDF files.
#include "RecordingPrinter.h"
#include "ScriptedFileDialogs.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/Clock.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QFileInfo>

namespace {

QString pdfText(const QString &pdf, bool layout)
{
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    p.start(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool startedAsAdmin(AppFixture &app)
{
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    app.signInAdmin();
    return true;
}

} // namespace

class TestPrintSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))); }
    void cleanup() { Clock::clearFixedNow(); }

    void pageSwitching_data();
    void pageSwitching();
    void reportFileDialog();
    void printFromList_data();
    void printFromList();
    void printEscapesValues();
    void pdfFolderBlockedByFile();
    void odbcSource();
    void odbcEmptyName();
};

void TestPrintSettings::pageSwitching_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ogólne") << "btnKonfOgolne" << int(smGeneralSettings) << "tsKonf" << "Konfiguracja ogólna";
    QTest::newRow("Wydruki") << "AdvGlowButton22" << int(smPrintSettings) << "tsKonfWydruki" << "Konfiguracja wydruków";
    QTest::newRow("Powrót") << "KonfPowrot" << int(smMainWindow) << "TabSheet1" << "Okno główne";
}

void TestPrintSettings::pageSwitching()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QCOMPARE(w.ScreenMode, int(smGeneralSettings));
    // From the other page, so that each command changes the page.
    if (button == QLatin1String("btnKonfOgolne"))
        QVERIFY(app.click("AdvGlowButton22"));
    QVERIFY(app.click(button));
    QCOMPARE(w.ScreenMode, mode);
    QCOMPARE(w.currentSheet()->objectName(), sheet);
    QCOMPARE(w.title(), title);
    QCOMPARE(w.pgMain->currentWidget(), mode == smMainWindow ? w.pgLogowanie : w.pgKonf);
}

void TestPrintSettings::reportFileDialog()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    ScriptedFileDialogs dialogs;
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QVERIFY(app.click("AdvGlowButton22"));
    auto *edit = app.find<QLineEdit>("AdvEdit1");
    QCOMPARE(edit->text(), app.path("data/raport_dokument.html"));
    QCOMPARE(app.find<QLineEdit>("AdvEdit2")->text(), QStringLiteral("Lomvara_DSN"));
    dialogs.cancelNext();
    QVERIFY(app.click("AdvGlowButton21"));
    QCOMPARE(edit->text(), app.path("data/raport_dokument.html"));
    QCOMPARE(dialogs.asked.last().dir, QDir(app.path(QString())).absolutePath());
    dialogs.setNextFileName(app.path("data/inny.html"));
    QVERIFY(app.click("AdvGlowButton21"));
    QCOMPARE(edit->text(), app.path("data/inny.html"));
}

namespace {
// A document on the list, current, with the printout page set to copies and PDF.
StoreBuilder::Written listedDocument(AppFixture &app, int copies, bool pdf, const QString &goodsName)
{
    StoreBuilder store(app.database());
    const int employee = store.employee({.code = "P1", .firstName = "Jan", .surname = "Kowalski"});
    const int hammer = store.goods({.code = "MLT-1", .name = goodsName});
    const int drill = store.goods({.code = "WRT-22", .name = "Wiertarka udarowa"});
    StoreBuilder::Written doc =
        store.document({.type = dtDPT, .employeeId = employee, .lines = {{hammer, 5}, {drill, 12}}});
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    app.click("AdvGlowButton22");
    app.find<QSpinBox>("AdvSpinEdit1")->setValue(copies);
    app.find<QCheckBox>("chbExportPDF")->setChecked(pdf);
    w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
    const int row = app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc.fullNumber);
    app.find<QTableView>("DBAdvGridListaDok")->setCurrentIndex(app.data().qDokumenty->index(row, 1));
    return doc;
}
} // namespace

void TestPrintSettings::printFromList_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QStringList>("files");
    const QString stamp = QStringLiteral("_20260305140709.pdf");
    QTest::newRow("0 copies, no PDF") << 0 << false << QStringList{};
    QTest::newRow("2 copies, no PDF") << 2 << false << QStringList{};
    QTest::newRow("0 copies, PDF") << 0 << true << QStringList{"dokument_DPT_01_03_2026" + stamp};
    QTest::newRow("2 copies, PDF") << 2 << true
                                   << QStringList{"dokument_DPT_01_03_2026" + stamp, "kopia1_dokument_DPT_01_03_2026" + stamp,
                                                  "kopia2_dokument_DPT_01_03_2026" + stamp};
}

void TestPrintSettings::printFromList()
{
    QFETCH(int, copies);
    QFETCH(bool, pdf);
    QFETCH(QStringList, files);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, copies, pdf, QStringLiteral("Młotek ślusarski"));
    const int linesBefore = app.database().scalar("SELECT COUNT(*) FROM dokumenty").toInt();
    QVERIFY(app.click("btnWydrukDok"));

    QCOMPARE(printer.printerJobs().size(), 1);
    QCOMPARE(printer.printerJobs().first().job.copies, copies + 1);
    QStringList expected = files;
    expected.replaceInStrings(QStringLiteral("DPT_01_03_2026"), QString(doc.fullNumber).replace('/', '_'));
    QStringList written = QDir(app.path("PDF")).entryList(QDir::Files, QDir::Name);
    expected.sort();
    QCOMPARE(written, expected);
    QCOMPARE(QFileInfo::exists(app.path("PDF")), pdf);
    // Each line of the document is one text line, with and without the layout of the page.
    for (const QString &file : written) {
        for (bool layout : {false, true}) {
            const QString text = pdfText(app.path("PDF/" + file), layout);
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("1\\.\\s+MLT-1\\s+Młotek ślusarski\\s+5\\n"))),
                     qPrintable(text));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("2\\.\\s+WRT-22\\s+Wiertarka udarowa\\s+12\\n"))),
                     qPrintable(text));
            QVERIFY(text.contains(doc.fullNumber));
            QVERIFY(text.contains(QStringLiteral("Jan Kowalski")));
        }
    }
    // Printing from the list writes nothing.
    QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM dokumenty").toInt(), linesBefore);
    QVERIFY(app.messages.records.isEmpty());
}

void TestPrintSettings::printEscapesValues()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    listedDocument(app, 0, false, QStringLiteral("<b>&\"x"));
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(printer.jobs.size(), 1);
    QVERIFY(printer.jobs.first().pages.join('\n').contains(QStringLiteral("<b>&\"x")));
}

void TestPrintSettings::pdfFolderBlockedByFile()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    QFile blocker(app.path("PDF"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    listedDocument(app, 1, true, QStringLiteral("Młotek"));
    QVERIFY(app.click("btnWydrukDok"));
    QVERIFY(printer.jobs.isEmpty());
    QCOMPARE(app.messages.lastText(), QStringLiteral("Nie można utworzyć ") + QDir::toNativeSeparators(app.path("PDF")));
}

namespace {
QString odbcinst(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// unixODBC reads the user's sources from ODBCINI, not from HOME.
struct UserOdbcIni {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("odbc.ini"));
    UserOdbcIni()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("[Inne_DSN]\nDriver=FreeTDS\nServer=serwer\n");
        f.close();
        qputenv("ODBCINI", file.toUtf8());
    }
    ~UserOdbcIni() { qunsetenv("ODBCINI"); }
};

void openPrintoutPage(AppFixture &app)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QVERIFY(app.click("AdvGlowButton22"));
}
} // namespace

void TestPrintSettings::odbcSource()
{
    UserOdbcIni ini;
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    openPrintoutPage(app);
    QVERIFY(app.click("btnutworzODBC"));
    QCOMPARE(app.messages.lastText(), QStringLiteral("Utworzono poprawnie ODBC"));
    const QString listed = odbcinst({"-q", "-s"});
    QVERIFY2(listed.contains("[Lomvara_DSN]") && listed.contains("[Inne_DSN]"), qPrintable(listed));
    const QString shown = odbcinst({"-q", "-s", "-n", "Lomvara_DSN"});
    const QString database = app.data().ADConnection1.database().databaseName();
    QVERIFY2(shown.contains("Driver=SQLite3"), qPrintable(shown));
    QVERIFY2(shown.contains("Database=" + QFileInfo(database).absoluteFilePath()), qPrintable(shown));
    QVERIFY2(shown.contains("Trusted_Connection=No"), qPrintable(shown));
    QVERIFY(odbcinst({"-q", "-s", "-n", "Inne_DSN"}).contains("Server=serwer"));
}

void TestPrintSettings::odbcEmptyName()
{
    UserOdbcIni ini;
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    openPrintoutPage(app);
    app.find<QLineEdit>("AdvEdit2")->setText(QString());
    QVERIFY(app.click("btnutworzODBC"));
    QVERIFY(!app.messages.lastText().isEmpty());
    QVERIFY(app.messages.lastText() != QStringLiteral("Utworzono poprawnie ODBC"));
    QVERIFY(odbcinst({"-q", "-s"}).contains("[Inne_DSN]"));
}

LOMVARA_TEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
