#pragma once

#include "common/AppError.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QPrinter;
class QRectF;
class QTextDocument;

// What a report gives its template: named values, and for a report with document lines
// the names of the line values and one set of values per line.
struct ReportData {
    QHash<QString, QString> fields;
    QStringList lineFields;                // empty: the report has no lines
    QList<QHash<QString, QString>> lines;  // a name missing from a line prints empty
    // Named parts "<!--name-->…<!--/name-->" the template must hold (name, what it is in a message);
    // they print as they stand, with the report's fields.
    QList<QPair<QString, QString>> requiredParts;
};

// A report file: HTML with named fields "{{name}}". The document lines are the part
// between "<!--lines-->" and "<!--/lines-->", repeated once per line, whose fields are
// "{{lines.name}}". Every value is HTML-escaped. A template with a field the report does not
// give, or without the lines part of a report that has lines or a required part, is refused
// (AppError naming it).
class ReportTemplate {
public:
    static ReportTemplate fromFile(const QString &path);
    // name: how the template is named in messages (its file).
    static ReportTemplate fromText(const QString &html, const QString &name);

    const QString &name() const { return m_name; }
    QString render(const ReportData &data) const;

private:
    QString m_html;
    QString m_name;
};

// One output of a print: the printer (the default one, or the one chosen in the printer
// dialog) or a PDF file.
struct PrintJob {
    QString title;                   // document name for the print queue
    QString pdfFile;                 // non-empty: write this PDF file instead of printing
    int copies = 1;                  // printer copies of the job
    bool showDialog = false;         // printer only: let the user choose the printer and settings
    std::optional<QPageLayout> page; // empty: the printer's own paper and margins
    int resolution = 0;              // dots per inch; 0: the printer's high resolution
    bool manualFeed = false;         // paper from the manual feed
    // The printer chosen in the printer dialog (choosePrinter), with the user's settings; empty:
    // the default printer, or the dialog when showDialog asks for it.
    std::shared_ptr<QPrinter> printer;
};

using PagePainter = std::function<void(QPainter &painter, const QRectF &page)>;

// The machine has no printer (a printer job, not a PDF file).
class NoPrinterError : public AppError {
public:
    NoPrinterError() : AppError(QStringLiteral("Nie znaleziono żadnej drukarki.")) {}
};

// Printing goes through one service, so that a test can record what was printed. Failures
// (no printer, a print that does not start, a PDF that cannot be written) throw AppError with
// the text for the standard error box.
class PrinterService {
public:
    virtual ~PrinterService() = default;
    // Prints every page of the document; false when the user declined the printer dialog.
    virtual bool print(const QTextDocument &document, const PrintJob &job);
    // Prints one page drawn by paint; page is the whole paper in the painter's (device) coordinates.
    virtual bool printPainted(const PagePainter &paint, const PrintJob &job);
    // Shows the printer dialog of a printer job that asks for it, before anything is printed: the
    // job then prints on the chosen printer, with its settings, as often as it is given, without
    // asking again. False when the user declined. Without any printer nothing is asked: the print says so.
    virtual bool choosePrinter(PrintJob &job);

protected:
    // Sets the printer up for the job; false when the user declined the dialog.
    bool prepare(QPrinter &printer, const PrintJob &job);
    // Paints a print on the job's chosen printer, or on a new one set up for the job; false when
    // the user declined the dialog.
    bool onPrinter(const PrintJob &job, const std::function<void(QPrinter &, QPainter &)> &paint);
};

PrinterService &printerService();
// Installs another service (tests); nullptr restores the real printer.
void setPrinterService(PrinterService *service);

// Fills a document with the report rendered from its template and data.
void loadReport(QTextDocument &document, const ReportTemplate &report, const ReportData &data);
// Puts the job's paper and resolution on a printer.
void setPaper(QPrinter &printer, const PrintJob &job);
// The page of a painted job drawn on a white picture at the job's resolution (150 dpi when it names none).
QImage paintedPage(const PagePainter &paint, const PrintJob &job);
// A copy of the document laid out on the printer's paper, in the pages that it prints as.
std::unique_ptr<QTextDocument> paginate(const QTextDocument &document, QPrinter &printer);
