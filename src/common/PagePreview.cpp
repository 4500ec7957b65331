/*
 * A print preview dialog and two helpers. The constructor paints the page once into an image;
 * showPage only rescales that image into the label, at construction and on every resize. Each
 * print takes a copy of the stored job: the print button forces the printer dialog and clears any
 * PDF file, while the PDF button asks for a file name, adds the extension and writes one copy.
 * Both clicks run guarded, so a print error is shown and the preview stays open.
 */
#include "common/PagePreview.h"

#include "common/FileDialogs.h"
#include "common/MessageService.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

PagePreviewDialog::PagePreviewDialog(PagePainter paint, PrintJob job, QString pdfName, QWidget *parent)
    : QDialog(parent), m_paint(std::move(paint)), m_job(std::move(job)), m_pdfName(std::move(pdfName))
{
    setObjectName(QStringLiteral("PagePreviewDialog"));
    setWindowTitle(QStringLiteral("Podgląd wydruku") +
                   (m_job.title.isEmpty() ? QString() : QStringLiteral(" – ") + m_job.title));
    // Painted once here; later resizes scale this image and never call the painter again.
    m_page = paintedPage(m_paint, m_job);

    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setMinimumSize(200, 150);
    lblPage->setStyleSheet(QStringLiteral("background: #808080;"));
    btnPrint = new QPushButton(QStringLiteral("Drukuj..."), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPdf = new QPushButton(QStringLiteral("Zapisz PDF..."), this);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    btnClose = new QPushButton(QStringLiteral("Zamknij"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnPdf);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(lblPage, 1);

    // guarded: an AppError from the printer service, such as a missing printer or an unwritable
    // PDF, goes to the standard error box and the dialog stays open.
    connect(btnPrint, &QPushButton::clicked, this, guarded([this] { btnPrintClick(); }));
    connect(btnPdf, &QPushButton::clicked, this, guarded([this] { btnPdfClick(); }));
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    resize(900, 700);
    showPage();
}

void PagePreviewDialog::btnPrintClick()
{
    PrintJob job = m_job;
    // Cleared so that this button always prints, even when the caller's job named a PDF file.
    job.pdfFile.clear();
    job.showDialog = true;
    printerService().printPainted(m_paint, job);
}

void PagePreviewDialog::btnPdfClick()
{
    QString file = fileDialogs().getSaveFileName(this, QStringLiteral("Zapisz jako PDF"), m_pdfName,
                                                 QStringLiteral("Pliki PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    // The name as the user chose it: choosing "raport" writes "raport.pdf", and
    // mayReplaceCompletedName gets both names and may end the save there.
    const QString chosen = file;
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    if (!mayReplaceCompletedName(chosen, file))
        return;
    PrintJob job = m_job;
    job.pdfFile = file;
    job.showDialog = false;
    // A PDF file is written once, whatever number of printer copies the job asks for.
    job.copies = 1;
    printerService().printPainted(m_paint, job);
}

void PagePreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showPage();
}

void PagePreviewDialog::showPage()
{
    // The whole page in view, whatever the window's size.
    const QSize room = lblPage->size() - QSize(16, 16);
    // A label that is not laid out yet, or is too small, leaves no room; the previous pixmap then
    // stays.
    if (room.width() <= 0 || room.height() <= 0)
        return;
    lblPage->setPixmap(
        QPixmap::fromImage(m_page.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void previewPainted(const PagePainter &paint, const PrintJob &job, const QString &pdfName, QWidget *parent)
{
    PagePreviewDialog preview(paint, job, pdfName, parent);
    // Set before exec, so the preview opens at full size.
    preview.setWindowState(Qt::WindowMaximized);
    DialogRunner::exec(preview);
}

QString safeFileName(const QString &text)
{
    QString name;
    for (const QChar c : text.trimmed())
        name += c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    // Empty or all-blank text still gives a usable name, "_".
    return name.isEmpty() ? QStringLiteral("_") : name;
}
