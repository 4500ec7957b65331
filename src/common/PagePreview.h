#pragma once

#include "common/ReportPrinter.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// A modal preview of one painted page, zoomed to fit, from which the user prints the page
// (printer dialog, then the printer) or saves it as a PDF file. It stays open until closed.
class PagePreviewDialog : public QDialog {
    Q_OBJECT
public:
    // job: the printer job of "Drukuj"; pdfName: the file that "Zapisz PDF" proposes.
    PagePreviewDialog(PagePainter paint, PrintJob job, QString pdfName, QWidget *parent = nullptr);

    // The page as the preview shows it, at the job's resolution.
    const QImage &page() const { return m_page; }
    void btnPrintClick();
    void btnPdfClick();

    QLabel *lblPage;
    QPushButton *btnPrint, *btnPdf, *btnClose;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage();

    PagePainter m_paint;
    PrintJob m_job;
    QString m_pdfName;
    QImage m_page;
};

// Shows the preview through the dialog runner, maximised; returns when it is closed.
void previewPainted(const PagePainter &paint, const PrintJob &job, const QString &pdfName, QWidget *parent);
// A file name made of any text: characters that a file name cannot hold become "_".
QString safeFileName(const QString &text);
