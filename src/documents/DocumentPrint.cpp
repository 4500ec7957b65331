/*
 * Builds the report values of a stored document from its lines and prints them, each printout
 * optionally written first as a timestamped PDF file in the program folder's PDF subfolder.
 * documentData runs the lines statement, read as text from the file StoredDocumentEdit::linesFile
 * names, for the key; it takes the header fields from the first row and a numbered line from every
 * row. print renders once, asks for a printer once and then loops over the copies. The overload
 * with a ReportLogOn only chooses the connection: the program's own on the embedded engine, else a
 * new ODBC connection named "report".
 */
#include "documents/DocumentPrint.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DisplayForms.h"
#include "common/ProgramFolder.h"
#include "common/ReportPrinter.h"
#include "database/Connection.h"
#include "database/Dialects.h"
#include "ledger/DocumentTypes.h"
#include "documents/StoredDocumentEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>

namespace DocumentPrint {

namespace {
// The five known document types get their long Polish name; any other type falls back to its
// letters from DocumentTypes.
QString typeName(int type)
{
    switch (type) {
    case dtDPT: return QStringLiteral("Dokument przyjęcia towaru");
    case dtDWT: return QStringLiteral("Dokument wydania towaru");
    case dtDPZ: return QStringLiteral("Dokument przyjęcia zewnętrznego");
    case dtDRT: return QStringLiteral("Dokument rozchodu towaru");
    case dtDRM: return QStringLiteral("Dokument różnic magazynowych");
    default: return DocumentTypes::letters(type);
    }
}

// A value that converts to a valid date and time is formatted through DisplayForms; otherwise the
// first ten characters of its text are shown.
QString dateText(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? DisplayForms::dateText(moment.date()) : value.toString().left(10);
}
} // namespace

ReportData documentData(const db::Connection &connection, const DocumentKey &key)
{
    // An unreadable statement file is an AppError naming the file with native separators, raised
    // before any query runs.
    QFile file(StoredDocumentEdit::linesFile(connection));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("Nie można odczytać pliku %1.").arg(QDir::toNativeSeparators(file.fileName())));
    const ListStatement statement = StoredDocumentEdit::linesStatement(QString::fromUtf8(file.readAll()), key);
    auto q = connection.exec(statement.sql(), statement.binds());

    ReportData data;
    data.lineFields = {QStringLiteral("lp"), QStringLiteral("kod"), QStringLiteral("nazwa"), QStringLiteral("ilosc")};
    data.requiredParts = {{QStringLiteral("Pieczatka firmy"), QStringLiteral("z pieczątką firmy")}};
    while (q.next()) {
        auto v = [&q](const char *field) { return q.value(QString::fromUtf8(field)); };
        // Header fields come from the first row alone; later rows only add lines. With no rows
        // both fields and lines stay empty, which print takes as a cancelled document.
        if (data.lines.isEmpty()) {
            data.fields = {
                {QStringLiteral("dokNumer"), key.fullNumber.trimmed()},
                // Printed from the list or a document sheet.
                {QStringLiteral("dodawanie"), QStringLiteral("-1")},
                {QStringLiteral("typNazwa"), typeName(key.type)},
                {QStringLiteral("data"), dateText(v("Data dokumentu"))},
                {QStringLiteral("pracownik"),
                 (v("prc_imie").toString().trimmed() + QLatin1Char(' ') + v("prc_nazwisko").toString().trimmed()).trimmed()},
                {QStringLiteral("pracownikKod"), v("prc_kod").toString().trimmed()},
                {QStringLiteral("wystawil"), v("dok_WprUserKod").toString().trimmed()},
                {QStringLiteral("wydrukowano"),
                 DisplayForms::dateText(Clock::now().date()) + Clock::now().toString(QStringLiteral(" HH:mm"))},
            };
        }
        // lp counts from the lines already appended, so the third row gets "3".
        data.lines.append({{QStringLiteral("lp"), QString::number(data.lines.size() + 1)},
                           {QStringLiteral("kod"), v("Kod towaru").toString().trimmed()},
                           {QStringLiteral("nazwa"), v("Nazwa towaru").toString().trimmed()},
                           {QStringLiteral("ilosc"), v("Ilość").toString()}});
    }
    return data;
}

namespace {
// The full number as a file's name holds it: every "/" becomes "_".
QString fileNamePart(const QString &fullNumber)
{
    // trimmed() yields a copy, so replace changes that copy; for example "A/1/B" becomes "A_1_B".
    return fullNumber.trimmed().replace(QLatin1Char('/'), QLatin1Char('_'));
}
} // namespace

QString pdfFileName(const QString &fullNumber, int copy)
{
    const QString number = fileNamePart(fullNumber);
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Copy 0 is named dokument_<number>_<stamp>.pdf and copy 2
    // kopia2_dokument_<number>_<stamp>.pdf, the stamp holding the clock down to the second.
    const QString prefix = copy == 0 ? QStringLiteral("dokument_") : QStringLiteral("kopia%1_dokument_").arg(copy);
    return ProgramFolder::file(QStringLiteral("PDF/") + prefix + number + QLatin1Char('_') + stamp + QStringLiteral(".pdf"));
}

namespace {
void makePdfFolder()
{
    const QString folder = ProgramFolder::file(QStringLiteral("PDF"));
    // A file named like the folder makes mkpath fail too.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw AppError(QStringLiteral("Nie można utworzyć ") + QDir::toNativeSeparators(folder));
}
} // namespace

PrintOutcome print(const db::Connection &connection, const DocumentKey &key, const DocumentPrintOptions &options)
{
    // Negative copies print nothing and report Printed without reading the template or the
    // document.
    if (options.copies < 0)
        return PrintOutcome::Printed;
    const ReportTemplate report = ReportTemplate::fromFile(options.reportFile);
    const ReportData data = documentData(connection, key);
    // No live line: nothing is rendered and no printer is asked for.
    if (data.lines.isEmpty())
        return PrintOutcome::Cancelled;
    QTextDocument document;
    loadReport(document, report, data);

    // A print to a file proposes the job's name as the file's: no folders made of the number.
    const QString title = fileNamePart(key.fullNumber);
    PrintJob job;
    job.title = title;
    job.showDialog = options.choosePrinter;
    // Before anything is written: declined, nothing prints and no PDF file is made.
    if (!printerService().choosePrinter(job))
        return PrintOutcome::Declined;
    // copy runs from 0 to copies inclusive, so copies = 2 gives three printouts, each with its own
    // PDF file when exportPdf is set.
    for (int copy = 0; copy <= options.copies; ++copy) {
        QString pdfWritten;
        // The PDF is written before the paper print, so a missing printer still leaves the file
        // for this copy; the PDF print's result is not checked.
        if (options.exportPdf) {
            makePdfFolder();
            PrintJob pdf;
            pdf.title = title;
            pdf.pdfFile = pdfFileName(key.fullNumber, copy);
            printerService().print(document, pdf);
            pdfWritten = pdf.pdfFile;
        }
        try {
            if (!printerService().print(document, job))
                return PrintOutcome::Declined;
        } catch (const NoPrinterError &e) {
            // A missing printer becomes an AppError that ends the loop: it names the PDF just
            // written, or, without one, points to the PDF export setting. Earlier copies have
            // already printed.
            if (!pdfWritten.isEmpty())
                throw AppError(e.text() + QStringLiteral(" Kopię dokumentu zapisano w pliku PDF: %1")
                                              .arg(QDir::toNativeSeparators(pdfWritten)));
            throw AppError(e.text() + QStringLiteral(" Przy zaznaczonym ustawieniu „Eksportuj wydruk do PDF” "
                                                     "(Konfiguracja → Wydruki) dokument zapisuje się jako plik PDF "
                                                     "w podkatalogu PDF."));
        }
    }
    return PrintOutcome::Printed;
}

PrintOutcome print(const db::Connection &program, const ReportLogOn &logOn, const DocumentKey &key,
                   const DocumentPrintOptions &options)
{
    // On the embedded engine the report reads through the program connection and the logon is not
    // used.
    if (program.isEmbedded())
        return print(program, key, options);
    // Without the source the name would be taken for a server's.
    if (!db::odbcDataSources().contains(logOn.dataSource.trimmed()))
        throw AppError(QStringLiteral("Nie znaleziono źródła danych ODBC „%1”.").arg(logOn.dataSource));
    // This connection is local to the call, so it lives only for this print.
    db::Connection report(QStringLiteral("report"));
    report.setParams({logOn.database, logOn.user, logOn.password, logOn.dataSource, false});
    report.open();
    return print(report, key, options);
}

} // namespace DocumentPrint
