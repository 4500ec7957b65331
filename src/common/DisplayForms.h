#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

class QDateEdit;
class QHeaderView;
class QTableView;

// How the program shows dates and figures: the Polish short date, and figures right-aligned.
namespace DisplayForms {

// The short date of every grid and date edit.
inline const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// The date as dd.MM.yyyy; empty for no date.
QString dateText(const QDate &date);
// Year first, with the separator of the short date (the audit labels of the cards and the
// stored document's date); empty for no date.
QString yearFirstDateText(const QDate &date);
// The date a list cell holds: a date value, or the text the embedded engine keeps dates in
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"); invalid for anything else.
QDateTime cellDate(const QVariant &value);
// A date edit showing the short date, wide enough for the widest date.
void setUpDateEdit(QDateEdit *edit);
// The width a header section needs for the text, in the font the header draws it with (bold
// where it highlights the current row or column).
int headerSectionWidth(const QHeaderView *header, const QString &text);

} // namespace DisplayForms

// The cells of the program's grids: figures right-aligned, whole numbers without group
// separators, dates as dd.MM.yyyy (with the time when it is not midnight). A model's own
// alignment wins.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    // Public, so that a test reads what a cell is painted with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Gives a grid the program's cells, column headers in the plain font and row numbers shown whole.
void setUpGridCells(QTableView *grid);
// The row numbers of a grid shown whole: the row header grows with the largest number and is
// never narrower than two digits.
void fitRowNumbers(QTableView *grid);
