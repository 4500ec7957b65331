#pragma once

#include "common/ReportPrinter.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextDocument>
#include <memory>

// Records what the program prints instead of printing it. PDF jobs are written as the real
// printer writes them (tests read them back with pdftotext); a printed document can be
// written to a PDF afterwards. Installs itself while it lives.
class RecordingPrinter : public PrinterService {
public:
    struct Printed {
        PrintJob job;
        bool painted = false;
        QStringList pages;                       // plain text of each page (documents)
        QImage image;                            // the drawn page (painted jobs), as paintedPage draws it
        std::shared_ptr<QTextDocument> document; // a copy of what was printed (documents)
    };

    RecordingPrinter();
    ~RecordingPrinter() override;
    RecordingPrinter(const RecordingPrinter &) = delete;
    RecordingPrinter &operator=(const RecordingPrinter &) = delete;

    bool print(const QTextDocument &document, const PrintJob &job) override;
    bool printPainted(const PagePainter &paint, const PrintJob &job) override;
    // Counts the dialog; taken, the job prints on the chosen printer (a PDF printer here).
    bool choosePrinter(PrintJob &job) override;

    // The next job that shows the printer dialog is declined there (nothing printed or recorded).
    void declineNextDialog() { ++m_declines; }
    // The next job fails with this message, as a printer failure does.
    void failNext(const QString &message) { m_failures << message; }
    // The machine has no printer: no dialog shows, and printer jobs fail as the real service's do
    // (PDF files are still written).
    void removePrinters() { m_noPrinter = true; }

    // Writes a recorded document job as a PDF file, through the real printer code.
    void writePdf(int index, const QString &path);
    // The printer jobs only (PDF jobs left out).
    QList<Printed> printerJobs() const;

    QList<Printed> jobs;
    int dialogs = 0; // printer dialogs shown by choosePrinter

private:
    // Takes a queued failure or declined dialog, writes a PDF job, then records the job.
    bool record(const PrintJob &job, const std::function<void()> &writePdf, const std::function<void(Printed &)> &fill);

    int m_declines = 0;
    bool m_noPrinter = false;
    QStringList m_failures;
};
