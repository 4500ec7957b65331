#include "common/DisplayForms.h"

#include "common/TypedFigures.h"
#include "common/XlsxExport.h"

#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <cmath>
#include <optional>

namespace DisplayForms {

namespace {

// The widest text of the date format: each of its figures as the font's widest digit.
QString widestDate(const QFontMetrics &metrics)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    QString text = dateFormat;
    for (QChar &c : text)
        if (c.isLetter())
            c = widest;
    return text;
}

// What the edit's frame and buttons take from its width, shown as a spin box or with its
// calendar button, whichever takes more.
int editFieldOverhead(QDateEdit *edit)
{
    const QRect probe(0, 0, 400, edit->sizeHint().height());
    QStyleOptionSpinBox spin;
    spin.initFrom(edit);
    spin.rect = probe;
    spin.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    spin.buttonSymbols = edit->buttonSymbols();
    spin.frame = edit->hasFrame();
    QStyleOptionComboBox combo;
    combo.initFrom(edit);
    combo.rect = probe;
    combo.editable = true;
    combo.subControls = QStyle::SC_ComboBoxEditField;
    QStyle *style = edit->style();
    const int spinField = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, edit).width();
    const int comboField = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, edit).width();
    return probe.width() - qMin(spinField, comboField);
}

} // namespace

void setUpDateEdit(QDateEdit *edit)
{
    edit->setDisplayFormat(dateFormat);
    // Qt's own hint leaves the field a pixel short of a date in some styles, and the last digit
    // is cut: the field holds the widest date, its line edit's margins and the cursor.
    const QMargins text = edit->findChild<QLineEdit *>()->textMargins();
    const int field = edit->fontMetrics().horizontalAdvance(widestDate(edit->fontMetrics())) + 2 * 2 + 1 + text.left() +
                      text.right();
    edit->setMinimumWidth(field + editFieldOverhead(edit));
}

int headerSectionWidth(const QHeaderView *header, const QString &text)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = header->orientation();
    option.text = text;
    QFont font = header->font();
    font.setBold(header->highlightSections());
    option.fontMetrics = QFontMetrics(font);
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

} // namespace DisplayForms

QString GridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return QStyledItemDelegate::displayText(DisplayForms::cellText(value), locale);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(Qt::TextAlignmentRole).isValid())
        return;
    // A model may show a figure as text (two decimals); its value still tells.
    if (XlsxExport::isNumber(index.data(Qt::DisplayRole)) || XlsxExport::isNumber(index.data(Qt::EditRole)))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

AmountSpinBox::AmountSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setGroupSeparatorShown(true); // the separators typed or shown are taken as such
    setKeyboardTracking(false);   // never the value of a part of the typing
}

QString AmountSpinBox::textFromValue(double value) const { return DisplayForms::groupedDecimalText(value); }

namespace {

std::optional<double> amountOf(const QString &text, const QDoubleSpinBox &box)
{
    const std::optional<qint64> units = TypedFigures::amountUnits(text, box.decimals());
    if (!units)
        return std::nullopt;
    const double value = double(*units) / std::pow(10.0, box.decimals());
    if (value < box.minimum() || value > box.maximum())
        return std::nullopt;
    return value;
}

} // namespace

double AmountSpinBox::valueFromText(const QString &text) const { return amountOf(text, *this).value_or(value()); }

QValidator::State AmountSpinBox::validate(QString &text, int &) const
{
    const QString comma = locale().decimalPoint();
    if (!text.contains(comma))
        text.replace(QLatin1Char('.'), comma);
    return amountOf(text, *this) ? QValidator::Acceptable : QValidator::Intermediate;
}

// Nothing is mended into an amount: dropping the separators of "5 6" would make it 56.
void AmountSpinBox::fixup(QString &) const {}

bool AmountSpinBox::holdsAmount() const { return amountOf(text(), *this).has_value(); }

double AmountSpinBox::settledValue()
{
    interpretText();
    return value();
}

namespace {

// Tab in a list grid (its cells never edited) goes on to the next control, as in any other
// control; a grid whose cells are edited keeps Tab for moving from cell to cell.
class ListGridTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *grid = static_cast<QAbstractItemView *>(watched);
            grid->setTabKeyNavigation(grid->editTriggers() != QAbstractItemView::NoEditTriggers);
        }
        return false;
    }
};

} // namespace

void setUpGridCells(QTableView *grid)
{
    grid->installEventFilter(new ListGridTab(grid));
    grid->setItemDelegate(new GridDelegate(grid));
    // Column headers stay in the plain font: a bold current column would outgrow its section.
    grid->horizontalHeader()->setHighlightSections(false);
    fitRowNumbers(grid);
}

void fitRowNumbers(QTableView *grid)
{
    // The header's own hint follows the largest row number (in bold, as the current row's number
    // is drawn); the least width keeps two digits, so that the tenth row does not shift the grid.
    QHeaderView *rows = grid->verticalHeader();
    rows->setMinimumWidth(DisplayForms::headerSectionWidth(rows, QStringLiteral("99")));
}
