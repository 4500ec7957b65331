/*
 * Paints a goods label with QPainter: the EAN bars in a clipped box, then the rack, shelf and
 * column captions and values, and the item's code and name, all placed in millimetres.
 * goodsLabelJob gives the page size, resolution and feed for the same label. previewGoodsLabel
 * hands both of these to previewPainted, together with a PDF file name built from the code.
 */
#include "goods/GoodsLabel.h"

#include "common/PagePreview.h"
#include "common/ProgramFolder.h"
#include "goods/BarcodeWindow.h"
#include "goods/Ean.h"

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPrinter>
#include <cmath>

namespace {

constexpr qreal mmPerInch = 25.4;
// The bar-code picture is a 96 dpi image.
constexpr qreal pictureDpi = 96.0;

// A PDF file is read at any resolution: its bars are drawn to scale. A printer or a picture makes
// whole dots, where modules of fractional dots come out of unequal widths that scanners misread.
bool drawnToScale(const QPaintDevice *device)
{
    return device->devType() == QInternal::Printer &&
           static_cast<const QPrinter *>(device)->outputFormat() == QPrinter::PdfFormat;
}

} // namespace

void paintGoodsLabel(QPainter &p, const QRectF &page, const GoodsLabel &label)
{
    // Every position is in millimetres times this factor from the device's logical dpi, so one
    // layout serves the screen, a 203 dpi printer and a PDF.
    const qreal dpi = p.device()->logicalDpiX();
    const qreal mm = dpi / mmPerInch;
    p.fillRect(page, Qt::white);

    // The picture's box shows its top left 42.6 x 21.4 mm, at the picture's own size.
    const QRectF pictureBox(2.1 * mm, 2.1 * mm, 42.6 * mm, 21.4 * mm);
    // Without a valid EAN the bar box stays white; the texts are drawn either way.
    if (Ean::isEanCode(label.ean)) {
        p.save();
        // The clip keeps the bars inside their box, and save/restore drops the clip again before
        // the texts are drawn.
        p.setClipRect(pictureBox);
        const bool toScale = drawnToScale(p.device());
        // Size of one picture pixel in device units. For a PDF it is exact: 203 / 96 ≈ 2.11.
        // Otherwise it is rounded to whole dots: at 203 dpi round(2.11) = 2 dots, so the bars come
        // out a little narrower than the picture's millimetres, and at 96 dpi or lower it stays at
        // least 1.
        const qreal pixel = toScale ? dpi / pictureDpi : qMax(1.0, std::round(dpi / pictureDpi));
        // On whole-dot devices the origin is rounded as well, so that each bar edge falls on a dot
        // boundary.
        const QPointF origin = toScale ? pictureBox.topLeft()
                                       : QPointF(std::round(pictureBox.left()), std::round(pictureBox.top()));
        drawEanBars(p, origin, pixel, Ean::pattern(label.ean), label.ean);
        p.restore();
    }

    // Points to pixels at the device dpi: 12 pt at 203 dpi is 12 * 203 / 72 ≈ 33.8, which rounds
    // to 34 px; never below 1 px.
    auto font = [dpi](qreal points, bool bold) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(qMax(1, qRound(points * dpi / 72.0)));
        f.setBold(bold);
        return f;
    };
    p.setPen(Qt::black);
    auto text = [&](qreal left, qreal top, qreal width, qreal height, const QFont &f, const QString &value, bool wrap) {
        p.setFont(f);
        p.drawText(QRectF(left * mm, top * mm, width * mm, height * mm),
                   Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), value);
    };
    const QFont caption = font(12, true), location = font(14, true);
    text(52.9, 6.35, 40, 8, caption, QStringLiteral("Regał:"), false);
    text(67.7, 6.35, 32, 8, location, label.rack, false);
    text(52.9, 12.7, 40, 8, caption, QStringLiteral("Półka:"), false);
    text(67.7, 12.7, 32, 8, location, label.shelf, false);
    text(46.6, 19.05, 40, 8, caption, QStringLiteral("Kolumna:"), false);
    text(67.7, 19.05, 32, 8, location, label.column, false);
    // Code and name wrap inside the full 93.4 mm width, one under the other.
    text(2.1, 25.4, 93.4, 4.5, font(10, true), label.code, true);
    text(2.1, 29.6, 93.4, 4.5, font(10, false), label.name, true);
}

PrintJob goodsLabelJob(const GoodsLabel &label)
{
    PrintJob job;
    job.title = QStringLiteral("Nalepka ") + label.code.trimmed();
    job.copies = 1;
    // ExactMatch keeps the custom 100 x 74.9 mm size instead of letting it be matched to a nearby
    // standard page size.
    job.page = QPageLayout(QPageSize(QSizeF(100.0, 74.9), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    job.resolution = 203;
    job.manualFeed = true;
    return job;
}

void previewGoodsLabel(const GoodsLabel &label, QWidget *parent)
{
    // The file goes to the program's PDF folder when that folder exists, or into the program
    // folder otherwise; the code passes through safeFileName before it becomes part of the name.
    const QString name = QStringLiteral("nalepka_") + safeFileName(label.code) + QStringLiteral(".pdf");
    const QString pdfFolder = ProgramFolder::file(QStringLiteral("PDF"));
    const QString pdfName = QFileInfo(pdfFolder).isDir() ? pdfFolder + QLatin1Char('/') + name : ProgramFolder::file(name);
    // The label is captured by reference, so it has to stay alive for as long as previewPainted
    // may paint.
    previewPainted([&label](QPainter &painter, const QRectF &page) { paintGoodsLabel(painter, page, label); },
                   goodsLabelJob(label), pdfName, parent);
}
