#pragma once

#include "common/ReportPrinter.h"
#include "goods/GoodsCard.h"

#include <QString>

class QPainter;
class QRectF;
class QWidget;

// Draws the label on a page of 100.0 x 74.9 mm: the bar code at its picture's size (one picture
// pixel 25.4/96 mm), the location and the item's code and name.
void paintGoodsLabel(QPainter &painter, const QRectF &page, const GoodsLabel &label);
// The printer job of a label: 100.0 x 74.9 mm without margins, one copy, 203 dpi, manual feed.
PrintJob goodsLabelJob(const GoodsLabel &label);
// Shows the label in the modal print preview, from which the user prints it or saves it as a PDF file.
void previewGoodsLabel(const GoodsLabel &label, QWidget *parent);
