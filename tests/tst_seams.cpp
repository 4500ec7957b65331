// The seams that tests stand in for: report templates, the printer and its PDF output, the
// collector's device folder, and the builder of test data.
#include "TestBase.h"

#include "RecordingPrinter.h"
#include "StoreBuilder.h"

#include "common/Clock.h"
#include "common/CollectorDevice.h"
#include "common/PasswordHash.h"
#include "common/ReportPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>
#include <thread>

namespace {

// Runs pdftotext with UTF-8 output and "-" as the target, so the text arrives on standard output.
// It waits up to 30 s. On a timeout or a nonzero exit it returns a marker string holding the
// tool's error output instead of throwing, so a later comparison fails and shows why.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext ends every page with a form feed.
QStringList pdfPages(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    // A two-page output "a\fb\f" splits into "a", "b" and "", and the trailing blank piece is
    // dropped, so the count equals the pages. An empty output splits into one empty piece, which
    // is dropped too, leaving no pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns the text of an AppError thrown by f, or an empty string when f finishes normally. Other
// exception types pass through to the test. Callers compare the result with an expected message,
// so a call that throws nothing fails with an empty string.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.text();
    }
    return QString();
}

// Builds a document with fixed header fields and lineCount numbered lines. The quantity i % 7 + 1
// cycles through 2..7 and then 1: i=1 gives 2, i=6 gives 7, i=7 gives 1. The number, employee,
// first and last line names and print time are the values that shippedTemplatePrintsEveryPageToPdf
// looks for in the PDF.
ReportData documentData(int lineCount)
{
    ReportData d;
    d.fields = {{QStringLiteral("dokNumer"), QStringLiteral("DWT/07/03/2024")},
                {QStringLiteral("typNazwa"), QStringLiteral("Dokument wydania towaru")},
                {QStringLiteral("data"), QStringLiteral("2024-03-15")},
                {QStringLiteral("pracownik"), QStringLiteral("Jan Kowalski")},
                {QStringLiteral("pracownikKod"), QStringLiteral("P001")},
                {QStringLiteral("wystawil"), QStringLiteral("ADMIN")},
                {QStringLiteral("wydrukowano"), QStringLiteral("2024-03-15 10:20:30")}};
    d.lineFields = {QStringLiteral("lp"), QStringLiteral("kod"), QStringLiteral("nazwa"), QStringLiteral("ilosc")};
    for (int i = 1; i <= lineCount; ++i)
        d.lines.append({{QStringLiteral("lp"), QString::number(i)},
                        {QStringLiteral("kod"), QStringLiteral("KOD-%1").arg(i)},
                        {QStringLiteral("nazwa"), QStringLiteral("Młotek ślusarski nr %1").arg(i)},
                        {QStringLiteral("ilosc"), QString::number(i % 7 + 1)}});
    return d;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate matters when the file already exists and is longer, as the local copy in
    // copyThenRemoveOnlyWhatWasCopied is, so no old tail stays behind.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so it never compares equal to an existing
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each private slot is one QtTest test function, run in order; cleanup runs after each of them.
class SeamsTest : public QObject {
    Q_OBJECT

private slots:
    // storeBuilderWritesAsTheProgramStores fixes the clock, and clearing it here keeps that time
    // from reaching any later test.
    void cleanup() { Clock::clearFixedNow(); }

    // --- report templates ---

    void templateRendersEscapedValuesAndRepeatsTheLinesPart()
    {
        ReportData d;
        d.fields = {{QStringLiteral("tytul"), QStringLiteral("<Młotki & \"syn\">\nłódź")},
                    {QStringLiteral("x"), QStringLiteral("{{x}}")}};
        d.lineFields = {QStringLiteral("kod")};
        d.lines = {{{QStringLiteral("kod"), QStringLiteral("A<1>")}}, {{QStringLiteral("kod"), QStringLiteral("B&2")}}};
        // Placeholders may have spaces inside the braces. The text between <!--lines--> and
        // <!--/lines--> is repeated once for each entry in d.lines.
        const ReportTemplate t = ReportTemplate::fromText(
            QStringLiteral("<h1>{{ tytul }}</h1>{{x}}<ul><!--lines--><li>{{lines.kod}}/{{x}}</li><!--/lines--></ul>"),
            QStringLiteral("t.html"));
        // Values are HTML-escaped and a newline becomes <br>. The value of x, which itself reads
        // {{x}}, is inserted once and not expanded again; inside the lines part {{x}} still takes
        // the document field. The two marker comments do not appear in the output.
        QCOMPARE(t.render(d), QStringLiteral("<h1>&lt;Młotki &amp; &quot;syn&quot;&gt;<br>łódź</h1>{{x}}"
                                             "<ul><li>A&lt;1&gt;/{{x}}</li><li>B&amp;2/{{x}}</li></ul>"));
    }

    void templateRefused_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("message");
        // Every expected message names "r.html", the name given to fromText in templateRefused.
        const QString missingPart = QStringLiteral("Plik raportu „r.html” nie zawiera części z pozycjami dokumentu "
                                                   "(<!--lines--> … <!--/lines-->).");
        QTest::newRow("unknown document field") << "<p>{{dokNumer}} {{nieznane}}</p><!--lines-->{{lines.kod}}<!--/lines-->"
                                                << "Plik raportu „r.html” zawiera nieznane pole {{nieznane}}.";
        QTest::newRow("unknown line field") << "<!--lines-->{{lines.kod}} {{lines.cena}}<!--/lines-->"
                                            << "Plik raportu „r.html” zawiera nieznane pole {{lines.cena}}.";
        QTest::newRow("line field outside the part")
            << "<p>{{lines.kod}}</p><!--lines--><!--/lines-->"
            << "Plik raportu „r.html” zawiera pole {{lines.kod}} poza częścią z pozycjami dokumentu "
               "(<!--lines--> … <!--/lines-->).";
        QTest::newRow("no lines part") << "<p>{{dokNumer}}</p>" << missingPart;
        QTest::newRow("part not closed") << "<!--lines-->{{lines.kod}}"
                                         << "Plik raportu „r.html” nie zamyka części z pozycjami dokumentu (<!--/lines-->).";
        // A second opening marker before any close counts as an unclosed part and gives the same
        // message as a missing close.
        QTest::newRow("part opened twice") << "<!--lines--><!--lines-->{{lines.kod}}<!--/lines-->"
                                           << "Plik raportu „r.html” nie zamyka części z pozycjami dokumentu (<!--/lines-->).";
    }
    void templateRefused()
    {
        QFETCH(QString, html);
        QFETCH(QString, message);
        ReportData d;
        d.fields = {{QStringLiteral("dokNumer"), QStringLiteral("DWT/01/01/2024")}};
        d.lineFields = {QStringLiteral("kod")};
        // Refused with or without lines: a wrong template is found on any document.
        const ReportTemplate t = ReportTemplate::fromText(html, QStringLiteral("r.html"));
        QCOMPARE(errorOf([&] { t.render(d); }), message);
        // Rendering again with one line must give the same refusal. errorOf returns an empty
        // string if render does not throw, so that case fails the comparison.
        d.lines = {{{QStringLiteral("kod"), QStringLiteral("K")}}};
        QCOMPARE(errorOf([&] { t.render(d); }), message);
    }

    void missingTemplateFileIsNamed()
    {
        const QString path = QStringLiteral("/nonexistent/raport.html");
        // Reading a file that does not exist throws an AppError whose text holds the full path as
        // given.
        QCOMPARE(errorOf([&] { ReportTemplate::fromFile(path); }),
                 QStringLiteral("Nie można odczytać pliku raportu „/nonexistent/raport.html”."));
    }

    // --- printing ---

    // The shipped template, many lines: every page reaches the PDF, and the recorded pages
    // match the pages that the PDF holds.
    void shippedTemplatePrintsEveryPageToPdf()
    {
        QTemporaryDir dir;
        RecordingPrinter printer;
        // The data-folder macro is a string literal, joined at compile time with the file name.
        const ReportTemplate t =
            ReportTemplate::fromFile(QStringLiteral(LOMVARA_SOURCE_DATA_DIR "/raport_dokument.html"));
        QTextDocument doc;
        loadReport(doc, t, documentData(120));
        PrintJob job;
        // With pdfFile set the job is written to that PDF, and it is still recorded in printer, as
        // the checks at the end show.
        job.pdfFile = dir.filePath(QStringLiteral("dokument.pdf"));
        QVERIFY(printerService().print(doc, job));

        const QStringList pages = pdfPages(job.pdfFile);
        // A hundred and twenty lines must spill past one page; on failure the message shows the
        // page count found.
        QVERIFY2(pages.size() > 1, qPrintable(QString::number(pages.size())));
        QVERIFY(pages.first().contains(QStringLiteral("Nr DWT/07/03/2024")));
        QVERIFY(pages.first().contains(QStringLiteral("Jan Kowalski")));
        QVERIFY(pages.first().contains(QStringLiteral("Młotek ślusarski nr 1")));
        QVERIFY(pages.last().contains(QStringLiteral("Młotek ślusarski nr 120")));
        QVERIFY(pages.last().contains(QStringLiteral("Wydrukowano: 2024-03-15 10:20:30")));

        QCOMPARE(printer.jobs.size(), 1);
        const RecordingPrinter::Printed &p = printer.jobs.first();
        // The recorded job holds as many pages as pdftotext finds in the PDF.
        QCOMPARE(p.pages.size(), pages.size());
        QVERIFY(p.pages.first().contains(QStringLiteral("Młotek ślusarski nr 1")));
        QVERIFY(p.pages.last().contains(QStringLiteral("Młotek ślusarski nr 120")));
        // The first page must not hold the last line, so the content really was split across pages
        // and not repeated.
        QVERIFY(!p.pages.first().contains(QStringLiteral("Młotek ślusarski nr 120")));
    }

    void printerJobIsRecordedAndCanBeWrittenAsPdf()
    {
        QTemporaryDir dir;
        RecordingPrinter printer;
        QTextDocument doc;
        doc.setHtml(QStringLiteral("<p>Zażółć gęślą jaźń</p>"));
        PrintJob job;
        job.title = QStringLiteral("DWT/01/01/2024");
        job.copies = 3;
        QVERIFY(printerService().print(doc, job));
        QCOMPARE(printer.printerJobs().size(), 1);
        QCOMPARE(printer.jobs.first().job.copies, 3);
        // A one-paragraph document is recorded as a single page holding its plain text, with the
        // copy count kept as given.
        QCOMPARE(printer.jobs.first().pages, QStringList{QStringLiteral("Zażółć gęślą jaźń")});

        const QString pdf = dir.filePath(QStringLiteral("wydruk.pdf"));
        // Writes recorded job 0 to a PDF; reading it back checks that the Polish letters survive
        // into the file.
        printer.writePdf(0, pdf);
        QCOMPARE(pdfText(pdf).trimmed(), QStringLiteral("Zażółć gęślą jaźń"));
    }

    void declinedDialogAndPrinterFailure()
    {
        RecordingPrinter printer;
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("x"));
        PrintJob job;
        job.showDialog = true;
        // With showDialog set, a declined dialog makes print return false without an error. The
        // next print goes through, since only one dialog is declined.
        printer.declineNextDialog();
        QVERIFY(!printerService().print(doc, job));
        QVERIFY(printerService().print(doc, job));
        printer.failNext(QStringLiteral("Nie znaleziono żadnej drukarki."));
        // failNext makes the next print throw an AppError carrying the given text.
        QCOMPARE(errorOf([&] { printerService().print(doc, job); }), QStringLiteral("Nie znaleziono żadnej drukarki."));
        // Of the three prints only the one that went through is recorded; the declined and the
        // failed ones leave no job.
        QCOMPARE(printer.jobs.size(), 1);
    }

    // A PDF that cannot be written reaches the user (Qt itself would only warn).
    void unwritablePdfIsRefused()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("x"));
        PrintJob job;
        job.pdfFile = QStringLiteral("/nonexistent/PDF/dokument.pdf");
        QCOMPARE(errorOf([&] { printerService().print(doc, job); }),
                 QStringLiteral("Nie udało się zapisać pliku PDF „/nonexistent/PDF/dokument.pdf”."));
        // Painted output to the same unwritable path gives the same error as a document.
        QCOMPARE(errorOf([&] { printerService().printPainted([](QPainter &, const QRectF &) {}, job); }),
                 QStringLiteral("Nie udało się zapisać pliku PDF „/nonexistent/PDF/dokument.pdf”."));
    }

    // A label drawn with a painter goes through the same printer, on its own paper.
    void paintedLabelOnItsOwnPaper()
    {
        QTemporaryDir dir;
        RecordingPrinter printer;
        PrintJob job;
        // Label paper is 100 × 74.9 mm with no margins, printed at 203 dots per inch.
        job.page = QPageLayout(QPageSize(QSizeF(100.0, 74.9), QPageSize::Millimeter), QPageLayout::Portrait,
                               QMarginsF(0, 0, 0, 0));
        job.resolution = 203;
        job.pdfFile = dir.filePath(QStringLiteral("etykieta.pdf"));
        const PagePainter label = [](QPainter &painter, const QRectF &page) {
            // Fills the top-left quarter black and puts the text in the bottom-right corner, so
            // the checks below can tell where the painting landed.
            painter.fillRect(QRectF(page.topLeft(), QSizeF(page.width() / 2, page.height() / 2)), Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            painter.drawText(page, Qt::AlignBottom | Qt::AlignRight, QStringLiteral("Wkrętarka"));
        };
        QVERIFY(printerService().printPainted(label, job));

        QCOMPARE(pdfText(job.pdfFile).trimmed(), QStringLiteral("Wkrętarka"));
        const QImage image = printer.jobs.first().image;
        // The paper in whole dots of the label printer.
        QVERIFY(qAbs(image.width() - qRound(100.0 / 25.4 * 203)) <= 1);
        QVERIFY(qAbs(image.height() - qRound(74.9 / 25.4 * 203)) <= 1);
        // (10, 10) lies inside the black quarter.
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::black));
        // Three quarters across on the top row is outside the black quarter and far from the
        // bottom-right text, so it stays white.
        QCOMPARE(image.pixelColor(image.width() * 3 / 4, 10), QColor(Qt::white));
    }

    // --- collector device ---

    void noLinkOrMissingFolderFailsToConnect()
    {
        QTemporaryDir dir;
        FolderCollectorDevice noLink{QString()};
        QElapsedTimer t;
        t.start();
        // An empty folder path fails at once, well under one second, even though 3000 ms were
        // allowed.
        QVERIFY(!noLink.connect(3000));
        QVERIFY(t.elapsed() < 1000);

        FolderCollectorDevice device(dir.filePath(QStringLiteral("urzadzenie")));
        t.restart();
        // A folder that does not exist is waited for through the whole timeout before connect
        // gives up, as the elapsed-time check shows.
        QVERIFY(!device.connect(300));
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(!device.isConnected());
        QVERIFY(!device.exists(QStringLiteral("odczyty.txt")));
    }

    void connectWaitsForTheFolderToAppear()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("urzadzenie"));
        FolderCollectorDevice device(folder);
        // The folder appears 200 ms into a 5000 ms wait, and connect must notice it.
        std::thread plugIn([folder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            QDir().mkpath(folder);
        });
        const bool connected = device.connect(5000);
        // Joining before QVERIFY matters because a failing QVERIFY returns at once, and destroying
        // a std::thread that can still be joined calls std::terminate.
        plugIn.join();
        QVERIFY(connected);
    }

    void copyThenRemoveOnlyWhatWasCopied()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("urzadzenie"));
        QVERIFY(QDir().mkpath(folder));
        const QString deviceFile = QDir(folder).filePath(QStringLiteral("odczyty.txt"));
        const QString local = dir.filePath(QStringLiteral("odczyty.txt"));
        writeFile(deviceFile, "5901234123457.2\r\n5901234123458.1\r\n");
        writeFile(local, "stara kopia, dłuższa niż nowa ............................................");

        FolderCollectorDevice device(folder);
        // Copying before connect throws a CollectorError.
        QVERIFY_THROWS_EXCEPTION(CollectorError, device.copyFrom(QStringLiteral("odczyty.txt"), local));
        QVERIFY(device.connect(1000));
        // A leading backslash is accepted in device names: "\\odczyty.txt" and "odczyty.txt" reach
        // the same file, which is why the stamps at 307 match.
        QVERIFY(device.exists(QStringLiteral("\\odczyty.txt")));

        // copyFrom returns the stamp of what it copied, and that stamp is later given to
        // removeIfUnchanged.
        const DeviceFileStamp copied = device.copyFrom(QStringLiteral("\\odczyty.txt"), local);
        QCOMPARE(readFile(local), readFile(deviceFile));
        QVERIFY(copied.isValid());
        QCOMPARE(device.stamp(QStringLiteral("odczyty.txt")), copied);

        // The collector rewrites the file with the same size and time: the digest still tells.
        const QDateTime modified = QFileInfo(deviceFile).lastModified();
        writeFile(deviceFile, "5901234123457.3\r\n5901234123458.1\r\n");
        QFile touched(deviceFile);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // The rewrite changes one digit and keeps the length; restoring the old modification time
        // leaves only the content different.
        QVERIFY(touched.setFileTime(modified, QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(!device.removeIfUnchanged(QStringLiteral("odczyty.txt"), copied));
        QVERIFY(QFile::exists(deviceFile));

        // A scan added after the copy keeps the file as well.
        const DeviceFileStamp second = device.copyFrom(QStringLiteral("odczyty.txt"), local);
        QFile appended(deviceFile);
        QVERIFY(appended.open(QIODevice::Append));
        appended.write("5901234123459.1\r\n");
        appended.close();
        // One appended line after the second copy is enough for removeIfUnchanged to keep the file
        // and return false.
        QVERIFY(!device.removeIfUnchanged(QStringLiteral("odczyty.txt"), second));

        const DeviceFileStamp third = device.copyFrom(QStringLiteral("odczyty.txt"), local);
        // With nothing changed since the third copy, the file is removed, and the local copy holds
        // all three lines.
        QVERIFY(device.removeIfUnchanged(QStringLiteral("odczyty.txt"), third));
        QVERIFY(!QFile::exists(deviceFile));
        QVERIFY(!device.exists(QStringLiteral("odczyty.txt")));
        QCOMPARE(readFile(local), QByteArray("5901234123457.3\r\n5901234123458.1\r\n5901234123459.1\r\n"));

        device.disconnect();
        // After disconnect, remove returns false.
        QVERIFY(!device.remove(QStringLiteral("odczyty.txt")));
    }

    void copyFailures_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << "odczyty.txt" << "kopia.txt" << "Unable to open the remote file";
        // poza.txt exists just outside the device folder (see copyFailures), so the failure shows
        // that a name leading out of the folder is refused and is not just missing.
        QTest::newRow("name leading out of the device") << "../poza.txt" << "kopia.txt" << "Unable to open the remote file";
        // The local folder "brak" is never created, so the copy cannot create its target file.
        QTest::newRow("local folder missing") << "jest.txt" << "brak/kopia.txt" << "Unable to create the local file";
    }
    void copyFailures()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, localName);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("urzadzenie"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(QDir(folder).filePath(QStringLiteral("jest.txt")), "1\r\n");
        writeFile(dir.filePath(QStringLiteral("poza.txt")), "1\r\n");
        FolderCollectorDevice device(folder);
        QVERIFY(device.connect(1000));
        // error stays empty if copyFrom does not throw, which fails the comparison.
        QString error;
        try {
            device.copyFrom(deviceName, dir.filePath(localName));
        } catch (const CollectorError &e) {
            error = e.text();
        }
        QCOMPARE(error, message);
    }

    // A rename on the device is one step and never replaces a file; names stay in its root.
    void renameTakesTheFileAndNeverReplaces()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("urzadzenie"));
        QVERIFY(QDir().mkpath(folder));
        writeFile(QDir(folder).filePath(QStringLiteral("odczyty.txt")), "1\r\n");
        writeFile(QDir(folder).filePath(QStringLiteral("zajety.txt")), "2\r\n");
        FolderCollectorDevice device(folder);
        // Before connect, rename returns false and files() lists nothing.
        QVERIFY(!device.rename(QStringLiteral("odczyty.txt"), QStringLiteral("pobrany.txt"))); // not connected
        QVERIFY(device.files().isEmpty());
        QVERIFY(device.connect(1000));
        QCOMPARE(device.files(), (QStringList{"odczyty.txt", "zajety.txt"}));
        // Renaming onto an existing name is refused, and both files keep their contents, as
        // checked at the end.
        QVERIFY(!device.rename(QStringLiteral("odczyty.txt"), QStringLiteral("zajety.txt")));
        // A target leading out of the folder is refused and creates nothing outside it.
        QVERIFY(!device.rename(QStringLiteral("odczyty.txt"), QStringLiteral("../poza.txt")));
        QVERIFY(!device.rename(QStringLiteral("brak.txt"), QStringLiteral("pobrany.txt")));
        // The leading backslash is accepted here as it is by copyFrom.
        QVERIFY(device.rename(QStringLiteral("\\odczyty.txt"), QStringLiteral("pobrany.txt")));
        QCOMPARE(device.files(), (QStringList{"pobrany.txt", "zajety.txt"}));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("pobrany.txt"))), QByteArray("1\r\n"));
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("zajety.txt"))), QByteArray("2\r\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("poza.txt"))));
    }

    void emptyDeviceFileGivesAnEmptyCopy()
    {
        QTemporaryDir dir;
        // The empty file is written straight into dir, which serves as the device folder itself.
        writeFile(dir.filePath(QStringLiteral("odczyty.txt")), QByteArray());
        FolderCollectorDevice device(dir.path());
        QVERIFY(device.connect(1000));
        const QString local = dir.filePath(QStringLiteral("kopia.txt"));
        // An empty device file gives size 0, yet the local file is still created.
        QCOMPARE(device.copyFrom(QStringLiteral("odczyty.txt"), local).size, 0);
        QVERIFY(QFile::exists(local));
        QCOMPARE(QFileInfo(local).size(), 0);
    }

    // --- test data ---

    void storeBuilderWritesAsTheProgramStores()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The fixed time gives every document the date 2024-03-15; cleanup clears it after the
        // test.
        Clock::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        db::Connection &c = app.database();
        StoreBuilder store(c);

        store.user(QStringLiteral("JANEK"), QStringLiteral("tajne"), 2);
        const QString stored =
            c.scalar(QStringLiteral("SELECT user_pass FROM Users WHERE user_kod = 'JANEK'")).toString();
        QVERIFY(PasswordHash::isHash(stored));
        // The password is stored as a hash that verifies against the plain text, not as the plain
        // text.
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("tajne")));

        const int hammer = store.goods({.code = QStringLiteral("MLT-1"), .name = QStringLiteral("Młotek"),
                                        .ean = QStringLiteral("5901234123457"), .rack = 2});
        const int jan = store.employee({.code = QStringLiteral("P001"), .firstName = QStringLiteral("Jan"),
                                        .surname = QStringLiteral("Kowalski")});
        // The receipt of 10 comes first, so that the issues of 3 + 1 and then 2 draw from stock.
        store.document({.type = dtDPT, .lines = {{hammer, 10}}});
        const StoreBuilder::Written issue =
            store.document({.type = dtDWT, .employeeId = jan, .lines = {{hammer, 3}, {hammer, 1}}});
        const StoreBuilder::Written next = store.document({.type = dtDWT, .employeeId = jan, .lines = {{hammer, 2}}});

        // The receipt does not use up a DWT number, so the first issue is number 01, followed by
        // the month 03 and the year 2024; the second issue gets number 2.
        QCOMPARE(issue.fullNumber, QStringLiteral("DWT/01/03/2024"));
        QCOMPARE(next.number, 2);
        QCOMPARE(issue.lineIds.size(), 2);
        auto q = c.exec(QStringLiteral("SELECT dok_ilosc, dok_towkod, dok_townazwa, dok_pracid, dok_datadok"
                                            " FROM dokumenty WHERE dok_id = :id"),
                             {{QStringLiteral(":id"), issue.lineIds.first()}});
        QVERIFY(q.next());
        // An issue line is stored with a negative quantity, and the goods code and name are copied
        // into the line.
        QCOMPARE(q.value(0).toInt(), -3);
        QCOMPARE(q.value(1).toString(), QStringLiteral("MLT-1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Młotek"));
        QCOMPARE(q.value(3).toInt(), jan);
        QCOMPARE(db::dateFromDb(q.value(4)), QDate(2024, 3, 15));
        // finish releases the result before the next statement on the same connection, which
        // allows one active result.
        q.finish();
        // 10 received minus 3, 1 and 2 issued leaves 4.
        QCOMPARE(c.scalar(QStringLiteral("SELECT SUM(dok_ilosc) FROM dokumenty WHERE dok_towid = :t"),
                          {{QStringLiteral(":t"), hammer}})
                     .toInt(),
                 4);
    }
};

LOMVARA_TEST_MAIN(SeamsTest)
#include "tst_seams.moc"
