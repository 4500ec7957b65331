#include "common/DisplayForms.h"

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
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() != QMetaType::QString)
        return {};
    // Only the whole text in the engine's form: a code or a description is never taken for a date.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?))?$"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!m.hasMatch())
        return {};
    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    if (!date.isValid())
        return {};
    if (m.captured(2).isEmpty())
        return QDateTime(date, QTime(0, 0));
    const QTime time = QTime::fromString(m.captured(2), Qt::ISODateWithMs);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

bool isFigure(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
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
        if (DisplayForms::isFigure(value))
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
    if (DisplayForms::isFigure(index.data(Qt::DisplayRole)) || DisplayForms::isFigure(index.data(Qt::EditRole)))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void setUpGridCells(QTableView *grid) { grid->setItemDelegate(new GridDelegate(grid)); }
