/*
 * Renders HTML report templates and prints text documents or painted pages to a printer or a PDF
 * file, through a PrinterService that can be replaced. render first checks the required parts. It
 * then fills document fields outside the lines part, and fills the lines part once per line with
 * that line's fields. print and printPainted both go through onPrinter, which uses the printer
 * chosen earlier by choosePrinter or makes and prepares its own. runPrint then paints, turns each
 * failure into an AppError, and checks that a PDF file was written whole.
 */
#include "ReportPrinter.h"

#include "MessageService.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>

namespace {
PrinterService defaultService;
// printerService() returns this pointer; setPrinterService only changes where it points.
PrinterService *currentService = &defaultService;

const QString linesBegin = QStringLiteral("<!--lines-->");
const QString linesEnd = QStringLiteral("<!--/lines-->");
const QString linePrefix = QStringLiteral("lines.");

QString quoted(const QString &name) { return QStringLiteral("„%1”").arg(name); }

// Replaces every "{{name}}" of a piece of the template by the value that value() gives.
QString substitute(const QString &piece, const std::function<QString(const QString &)> &value)
{
    // A field name has no braces or blanks, and blanks may surround it: "{{ total }}" yields
    // "total", while "{{a b}}" is no field and stays as text.
    static const QRegularExpression field(QStringLiteral("\\{\\{\\s*([^{}\\s]+)\\s*\\}\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = field.globalMatch(piece); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(piece).mid(from, m.capturedStart() - from);
        // Escaped first, then line breaks added: the value "a<b" + newline + "c" becomes
        // "a&lt;b<br>c".
        out += value(m.captured(1)).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        from = m.capturedEnd();
    }
    out += QStringView(piece).mid(from);
    return out;
}
} // namespace

ReportTemplate ReportTemplate::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie można odczytać pliku raportu %1.").arg(quoted(path)));
    return fromText(QString::fromUtf8(file.readAll()), path);
}

ReportTemplate ReportTemplate::fromText(const QString &html, const QString &name)
{
    ReportTemplate t;
    t.m_html = html;
    t.m_name = name;
    return t;
}

QString ReportTemplate::render(const ReportData &data) const
{
    auto unknown = [this](const QString &field) {
        return AppError(QStringLiteral("Plik raportu %1 zawiera nieznane pole {{%2}}.").arg(quoted(m_name), field));
    };
    auto documentValue = [&](const QString &field) {
        // A known line field used outside the lines part gets its own message instead of the one
        // for an unknown field.
        if (field.startsWith(linePrefix) && data.lineFields.contains(field.mid(linePrefix.size())))
            throw AppError(QStringLiteral("Plik raportu %1 zawiera pole {{%2}} poza częścią z pozycjami dokumentu (%3 … %4).")
                               .arg(quoted(m_name), field, linesBegin, linesEnd));
        const auto it = data.fields.constFind(field);
        if (it == data.fields.constEnd())
            throw unknown(field);
        return *it;
    };
    auto lineValue = [&](const QHash<QString, QString> &line, const QString &field) {
        if (!field.startsWith(linePrefix))
            return documentValue(field);
        const QString name = field.mid(linePrefix.size());
        if (!data.lineFields.contains(name))
            throw unknown(field);
        // A line without this name gives the empty string, not an error.
        return line.value(name);
    };

    // A begin marker followed later by its end marker is enough; the text between them is filled
    // with document fields like the rest of the template.
    for (const auto &[part, what] : data.requiredParts) {
        const QString begin = QStringLiteral("<!--%1-->").arg(part), end = QStringLiteral("<!--/%1-->").arg(part);
        const qsizetype at = m_html.indexOf(begin);
        if (at < 0 || m_html.indexOf(end, at + begin.size()) < 0)
            throw AppError(QStringLiteral("Plik raportu %1 nie zawiera części %2 (%3 … %4).")
                               .arg(quoted(m_name), what, begin, end));
    }

    QString out;
    bool hasLinesPart = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = m_html.indexOf(linesBegin, from);
        // With no further lines part, mid(from, -1) takes the rest of the template.
        out += substitute(m_html.mid(from, begin < 0 ? -1 : begin - from), documentValue);
        if (begin < 0)
            break;
        const qsizetype partStart = begin + linesBegin.size();
        const qsizetype end = m_html.indexOf(linesEnd, partStart);
        const qsizetype nested = m_html.indexOf(linesBegin, partStart);
        // A second begin marker before the end means the first part was never closed.
        if (end < 0 || (nested >= 0 && nested < end))
            throw AppError(QStringLiteral("Plik raportu %1 nie zamyka części z pozycjami dokumentu (%2).")
                               .arg(quoted(m_name), linesEnd));
        const QString part = m_html.mid(partStart, end - partStart);
        // Checked once even without lines, so a wrong field is found on any document.
        const QHash<QString, QString> noLine;
        // Its result is discarded; it only throws for a wrong field, even when the document has no
        // lines.
        substitute(part, [&](const QString &f) { return lineValue(noLine, f); });
        for (const auto &line : data.lines)
            out += substitute(part, [&](const QString &f) { return lineValue(line, f); });
        hasLinesPart = true;
        // The scan continues after the end marker, so each of several lines parts is repeated for
        // the lines.
        from = end + linesEnd.size();
    }
    // A report that declares line fields needs at least one lines part, even if it currently has
    // no lines.
    if (!data.lineFields.isEmpty() && !hasLinesPart)
        throw AppError(QStringLiteral("Plik raportu %1 nie zawiera części z pozycjami dokumentu (%2 … %3).")
                           .arg(quoted(m_name), linesBegin, linesEnd));
    return out;
}

void loadReport(QTextDocument &document, const ReportTemplate &report, const ReportData &data)
{
    document.setHtml(report.render(data));
}

std::unique_ptr<QTextDocument> paginate(const QTextDocument &document, QPrinter &printer)
{
    std::unique_ptr<QTextDocument> pages(document.clone());
    // Laid out for the printer's resolution, so that the fonts keep their sizes on paper.
    pages->documentLayout()->setPaintDevice(&printer);
    // Page size in printer device pixels, so each layout page is one printed page.
    pages->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    return pages;
}

void setPaper(QPrinter &printer, const PrintJob &job)
{
    // 0 or less keeps the resolution the printer already has.
    if (job.resolution > 0)
        printer.setResolution(job.resolution);
    if (job.page)
        printer.setPageLayout(*job.page);
    if (job.manualFeed)
        printer.setPaperSource(QPrinter::Manual);
}

QImage paintedPage(const PagePainter &paint, const PrintJob &job)
{
    PrintJob shown = job;
    if (shown.resolution <= 0)
        shown.resolution = 150;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setPaper(printer, shown);
    // The picture covers the page rectangle in device pixels, so one inch of page is as many
    // pixels as the resolution.
    QImage image(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
    // Dots per inch to dots per metre: 150 dpi gives 150 / 0.0254 ≈ 5905.5, rounded to 5906.
    const int dotsPerMetre = qRound(printer.resolution() / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), image.size()));
    return image;
}

namespace {
// The machine must list at least one printer, and this QPrinter must also be valid.
bool hasPrinter(const QPrinter &printer) { return !QPrinterInfo::availablePrinterNames().isEmpty() && printer.isValid(); }

void setUp(QPrinter &printer, const PrintJob &job)
{
    setPaper(printer, job);
    printer.setDocName(job.title);
    // A copy count below 1 still prints one copy.
    printer.setCopyCount(qMax(1, job.copies));
}
} // namespace

bool PrinterService::choosePrinter(PrintJob &job)
{
    // No dialog: none was asked for, the job writes a PDF, or a printer was already chosen.
    if (!job.showDialog || !job.pdfFile.isEmpty() || job.printer)
        return true;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    setUp(*printer, job);
    // Without a printer this returns true without asking; the print itself then throws
    // NoPrinterError in prepare.
    if (!hasPrinter(*printer))
        return true;
    QPrintDialog dialog(printer.get());
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return false;
    // The printer is shared, so every copy of this job prints on it; clearing showDialog keeps
    // prepare from asking again.
    job.printer = printer;
    job.showDialog = false;
    return true;
}

bool PrinterService::prepare(QPrinter &printer, const PrintJob &job)
{
    setUp(printer, job);
    // A PDF job needs no printer, so it returns before the printer check.
    if (!job.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.pdfFile);
        return true;
    }
    // Qt only warns when there is no printer: the user is told instead.
    if (!hasPrinter(printer))
        throw NoPrinterError();
    if (job.showDialog) {
        QPrintDialog dialog(&printer);
        if (DialogRunner::exec(dialog) != QDialog::Accepted)
            return false;
    }
    return true;
}

namespace {
// Qt's PDF writer does not tell why a write failed, nor always that it did: a file that is not
// whole (no end-of-file mark) was cut short. The reason is the system's, asked by writing to the
// file again (a full disk says so); empty when that gives none.
std::optional<QString> pdfWriteFailure(const QString &path)
{
    QFile file(path);
    // The last 16 bytes, or the whole file if it is shorter, must contain the end-of-file mark; an
    // empty or unreadable file fails this check.
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(qMax<qint64>(0, file.size() - 16)) &&
        file.readAll().contains("%%EOF"))
        return std::nullopt;
    file.close();
    QFile probe(path);
    // ExistingOnly keeps the probe from creating a missing file; a missing file gives the empty
    // reason.
    if (!probe.open(QIODevice::Append | QIODevice::ExistingOnly))
        return probe.exists() ? probe.errorString() : QString();
    // The appended byte is only there to make the system report its error. Each path that reaches
    // this probe removes the file afterwards.
    if (probe.write("\n") != 1 || !probe.flush())
        return probe.errorString();
    // The file is known to be bad, but the system gives no reason.
    return QString();
}

// Runs a print on a prepared printer: begin, the pages drawn by paint, end; each failure
// becomes the message for the user.
void runPrint(QPrinter &printer, const std::function<void(QPainter &)> &paint)
{
    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target = toPdf ? printer.outputFileName() : printer.printerName();
    auto failed = [&](std::optional<QString> reason) {
        if (!toPdf)
            return AppError(QStringLiteral("Nie udało się rozpocząć wydruku na drukarce %1.").arg(quoted(target)));
        // What was left is not the copy.
        QFile::remove(target);
        const QString text = QStringLiteral("Nie udało się zapisać pliku PDF %1.").arg(quoted(target));
        // A non-empty reason goes on its own line under the message.
        return AppError(reason && !reason->isEmpty() ? text + QLatin1Char('\n') + *reason : text);
    };
    QPainter painter;
    if (!painter.begin(&printer))
        throw failed(toPdf ? pdfWriteFailure(target) : std::nullopt);
    paint(painter);
    const bool ended = painter.end();
    // Checked even when end() succeeded, because the PDF writer does not always report a failed
    // write.
    const std::optional<QString> cutShort = toPdf ? pdfWriteFailure(target) : std::nullopt;
    if (!ended || cutShort)
        throw failed(cutShort);
}

// Copies that the printer does not make itself are printed as repeated pages.
int repeatedCopies(const QPrinter &printer) { return printer.supportsMultipleCopies() ? 1 : printer.copyCount(); }
} // namespace

bool PrinterService::onPrinter(const PrintJob &job, const std::function<void(QPrinter &, QPainter &)> &paint)
{
    std::optional<QPrinter> own;
    // A PDF job always gets its own printer, even when one was chosen in the dialog.
    QPrinter *printer = job.pdfFile.isEmpty() ? job.printer.get() : nullptr;
    if (printer) {
        // Set up in the printer dialog, as the user left it.
        printer->setDocName(job.title);
    } else {
        printer = &own.emplace(QPrinter::HighResolution);
        if (!prepare(*printer, job))
            return false;
    }
    runPrint(*printer, [&](QPainter &painter) { paint(*printer, painter); });
    return true;
}

bool PrinterService::print(const QTextDocument &document, const PrintJob &job)
{
    return onPrinter(job, [&](QPrinter &printer, QPainter &painter) {
        const std::unique_ptr<QTextDocument> pages = paginate(document, printer);
        const QSizeF page = pages->pageSize();
        const int count = pages->pageCount();
        const int copies = repeatedCopies(printer);
        bool first = true;
        for (int copy = 0; copy < copies; ++copy)
            for (int i = 0; i < count; ++i) {
                // newPage only goes between pages, never before the first, and also between
                // copies; the message names the page within its copy.
                if (!first && !printer.newPage())
                    throw AppError(QStringLiteral("Nie udało się wydrukować strony %1.").arg(i + 1));
                first = false;
                painter.save();
                // With page height 1000 and i = 2, the layout's band from 2000 to 3000 is moved to
                // 0 to 1000 and clipped there, so only page 3 lands on this sheet.
                painter.translate(0, -i * page.height());
                QAbstractTextDocumentLayout::PaintContext context;
                context.clip = QRectF(QPointF(0, i * page.height()), page);
                painter.setClipRect(context.clip);
                pages->documentLayout()->draw(&painter, context);
                painter.restore();
            }
    });
}

bool PrinterService::printPainted(const PagePainter &paint, const PrintJob &job)
{
    return onPrinter(job, [&](QPrinter &printer, QPainter &painter) {
        // The whole page in device pixels, starting at 0,0, as PagePainter expects.
        const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
        const int copies = repeatedCopies(printer);
        for (int copy = 0; copy < copies; ++copy) {
            // Each copy after the first starts a new sheet; a failure names that copy's number as
            // the page.
            if (copy > 0 && !printer.newPage())
                throw AppError(QStringLiteral("Nie udało się wydrukować strony %1.").arg(copy + 1));
            painter.save();
            paint(painter, page);
            painter.restore();
        }
    });
}

PrinterService &printerService() { return *currentService; }

// nullptr restores the built-in service, so the pointer is never null.
void setPrinterService(PrinterService *service) { currentService = service ? service : &defaultService; }
