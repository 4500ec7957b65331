/*
 * Stands in for the program's printer service and records each job instead of printing it. The
 * constructor installs it, and the destructor removes it only while it is still the installed
 * service. print and printPainted both go through record, which first applies any queued failure,
 * a missing printer or a declined dialog. For PDF jobs it then writes the file through the real
 * base service, and it appends a Printed entry filled by the caller's lambda. pageTexts gives a
 * document's text per page, and writePdf later replays a recorded document into a PDF.
 */
#include "RecordingPrinter.h"

#include "common/MessageService.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>

namespace {
// Text of each page as the printer lays the document out on the job's paper.
QStringList pageTexts(const QTextDocument &document, const PrintJob &job)
{
    // A high-resolution PDF printer needs no real device, yet it gives the paper size that
    // paginate lays the pages out on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setPaper(printer, job);
    const std::unique_ptr<QTextDocument> pages = paginate(document, printer);
    const qreal height = pages->pageSize().height();
    QStringList texts(pages->pageCount());
    QAbstractTextDocumentLayout *layout = pages->documentLayout();
    for (QTextBlock block = pages->begin(); block.isValid(); block = block.next()) {
        const qreal top = layout->blockBoundingRect(block).top();
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // Page index = (block top + line y) / page height, clamped into range. With a height
            // of 1000, a block top of 1800 and a line y of 150, 1950 / 1000 gives 1, the second
            // page. A line past the last page is kept on the last page.
            const int page = qBound(0, int((top + line.y()) / height), int(texts.size()) - 1);
            // Lines that are blank after trimming add nothing, so a page never gains empty lines.
            const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
            if (text.isEmpty())
                continue;
            if (!texts[page].isEmpty())
                texts[page] += QLatin1Char('\n');
            texts[page] += text;
        }
    }
    return texts;
}

} // namespace

RecordingPrinter::RecordingPrinter() { setPrinterService(this); }

RecordingPrinter::~RecordingPrinter()
{
    // Another instance may have installed itself since; clearing it here would remove that one.
    if (&printerService() == this)
        setPrinterService(nullptr);
}

bool RecordingPrinter::record(const PrintJob &job, const std::function<void()> &writePdf,
                              const std::function<void(Printed &)> &fill)
{
    // Queued failures come first and are used up in the order they were queued; the job throws
    // before anything is written or recorded.
    if (!m_failures.isEmpty())
        throw AppError(m_failures.takeFirst());
    // Without a printer, only printer jobs fail; a PDF job goes on.
    if (m_noPrinter && job.pdfFile.isEmpty())
        throw NoPrinterError();
    // A decline is used only by a job that would still show a dialog; choosePrinter draws on the
    // same count.
    if (job.showDialog && job.pdfFile.isEmpty() && m_declines > 0) {
        --m_declines;
        return false;
    }
    // The PDF is written before recording, so a write that throws leaves no entry in jobs.
    if (!job.pdfFile.isEmpty())
        writePdf();
    Printed p;
    p.job = job;
    fill(p);
    jobs.append(p);
    return true;
}

bool RecordingPrinter::print(const QTextDocument &document, const PrintJob &job)
{
    return record(
        job, [&] { PrinterService::print(document, job); },
        [&](Printed &p) {
            p.pages = pageTexts(document, job);
            // A clone is kept so that writePdf can print it after the caller's document is gone.
            p.document.reset(document.clone());
        });
}

bool RecordingPrinter::printPainted(const PagePainter &paint, const PrintJob &job)
{
    return record(
        job, [&] { PrinterService::printPainted(paint, job); },
        [&](Printed &p) {
            p.painted = true;
            p.image = paintedPage(paint, job);
        });
}

bool RecordingPrinter::choosePrinter(PrintJob &job)
{
    // No dialog applies here, so the job proceeds without counting one.
    if (!job.showDialog || !job.pdfFile.isEmpty() || job.printer || m_noPrinter)
        return true;
    ++dialogs;
    if (m_declines > 0) {
        --m_declines;
        return false;
    }
    // Clearing showDialog after choosing a printer stops record from taking a second decline for
    // the same job.
    job.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    job.printer->setOutputFormat(QPrinter::PdfFormat);
    job.showDialog = false;
    return true;
}

void RecordingPrinter::writePdf(int index, const QString &path)
{
    const Printed &p = jobs.at(index);
    // Only document jobs hold a copy; painted jobs cannot be replayed.
    Q_ASSERT(p.document);
    PrintJob job = p.job;
    job.pdfFile = path;
    job.showDialog = false;
    // The replay never shows a dialog and writes one copy, whatever the recorded job asked for.
    job.copies = 1;
    PrinterService::print(*p.document, job);
}

QList<RecordingPrinter::Printed> RecordingPrinter::printerJobs() const
{
    QList<Printed> out;
    for (const Printed &p : jobs)
        if (p.job.pdfFile.isEmpty())
            out << p;
    return out;
}
