#pragma once

#include <QString>

class QPainter;
class QRectF;

// What the goods label prints, as the label query gives it (a location of 0 blank).
struct GoodsLabel {
    QString code, name, ean;
    QString rack, shelf, column;
};

// Draws the label on a page of 100.0 x 74.9 mm: the bar code at its picture's size, the
// location and the item's code and name.
void paintGoodsLabel(QPainter &painter, const QRectF &page, const GoodsLabel &label);
// Prints the label through the printer service: the user chooses the printer or a PDF file.
void printGoodsLabel(const GoodsLabel &label);
