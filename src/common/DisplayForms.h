#pragma once

#include "common/DisplayText.h"

#include <QDoubleSpinBox>
#include <QStyledItemDelegate>

class QDateEdit;
class QHeaderView;
class QTableView;

// How the program's widgets show dates and figures: the Polish short date, and figures right-aligned.
namespace DisplayForms {

// A date edit showing the short date, wide enough for the widest date.
void setUpDateEdit(QDateEdit *edit);
// The width a header section needs for the text, in the font the header draws it with (bold
// where it highlights the current row or column).
int headerSectionWidth(const QHeaderView *header, const QString &text);

} // namespace DisplayForms

// The cells of the program's grids: figures right-aligned, texts in the display forms (a model
// that gives them as its display role is shown as it gives them). A model's own alignment wins.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    // Public, so that a test reads what a cell is painted with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A spin edit of an amount with two places, shown with thousands separated as the grids show it
// ("12 345,67"); typed or pasted with or without the separators (a blank of any kind). A point
// (the keypad's decimal key on many keyboards) is the decimal comma while the text has none:
// "12.5" is 12,50, never 125. No key is refused: an amount that cannot be read whole (a second
// separator, a third place) is never cut to another one; the value follows only an amount read
// whole, and such a text gives way to the kept value once the box is left.
class AmountSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit AmountSpinBox(QWidget *parent = nullptr);
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    // Whether the edit holds an amount the box can take whole.
    bool holdsAmount() const;
    // Takes what the edit holds as the value, or shows the value again when it holds no amount,
    // so that what the box shows is what is read.
    double settledValue();
};

// Gives a grid the program's cells, column headers in the plain font and row numbers shown whole;
// Tab leaves a grid whose cells are not edited.
void setUpGridCells(QTableView *grid);
// The row numbers of a grid shown whole: the row header grows with the largest number and is
// never narrower than two digits.
void fitRowNumbers(QTableView *grid);
