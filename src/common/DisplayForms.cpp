#include "common/DisplayForms.h"

#include "common/XlsxExport.h"
#include "database/Connection.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QTableView>

namespace DisplayForms {

QString dateText(const QDate &date) { return date.isValid() ? date.toString(dateFormat) : QString(); }

QString yearFirstDateText(const QDate &date)
{
    if (!date.isValid())
        return {};
    QString separator = QStringLiteral(".");
    for (const QChar c : dateFormat)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    return date.toString(QStringLiteral("yyyy%1MM%1dd").arg(separator));
}

QDateTime cellDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return db::dateTimeFromDb(value);
    if (value.typeId() != QMetaType::QString || value.isNull())
        return {};
    // Only the whole text in the engine's form: a code or a description is never taken for a date.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(?: \\d{2}:\\d{2}:\\d{2})?$"));
    return form.match(value.toString()).hasMatch() ? db::dateTimeFromDb(value) : QDateTime();
}

void setUpDateEdit(QDateEdit *edit) { edit->setDisplayFormat(dateFormat); }

} // namespace DisplayForms

QString GridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.isNull())
        return {};
    const QDateTime when = DisplayForms::cellDate(value);
    if (when.isValid())
        return when.time() == QTime(0, 0) ? DisplayForms::dateText(when.date())
                                          : when.toString(DisplayForms::dateFormat + QStringLiteral(" HH:mm"));
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    default:
        // Whole numbers as written, without group separators: ids, years and racks read as numbers.
        if (XlsxExport::isNumber(value))
            return value.toString();
        return QStyledItemDelegate::displayText(value, locale);
    }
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

void setUpGridCells(QTableView *grid) { grid->setItemDelegate(new GridDelegate(grid)); }
