#include "common/DisplayText.h"

#include "common/XlsxExport.h"

#include <QRegularExpression>

namespace DisplayForms {

const QLocale &figureLocale()
{
    static const QLocale polish = [] {
        QLocale l(QLocale::Polish, QLocale::Poland);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return polish;
}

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

QDateTime storedDateTime(const QVariant &value, bool wholeFormOnly)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (wholeFormOnly) {
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(?: \\d{2}:\\d{2}:\\d{2})?$"));
        if (value.typeId() != QMetaType::QString || !form.match(value.toString()).hasMatch())
            return {};
    }
    const QString text = value.toString().trimmed();
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? when : QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
}

QDateTime cellDate(const QVariant &value)
{
    // Only the whole text in the engine's form: a code or a description is never taken for a date.
    return storedDateTime(value, true);
}

QString decimalText(double value) { return figureLocale().toString(value, 'f', 2); }

QString groupedDecimalText(double value)
{
    // Every three digits, as the regional settings group them: the locale's own grouping leaves
    // four-digit figures whole and misplaces the separators of a leading single digit.
    const QLocale &l = figureLocale();
    QString text = decimalText(value);
    qsizetype end = text.indexOf(l.decimalPoint());
    if (end < 0)
        end = text.size();
    qsizetype begin = 0;
    while (begin < end && !text.at(begin).isDigit())
        ++begin;
    const QString separator = QLocale(QLocale::Polish, QLocale::Poland).groupSeparator();
    for (qsizetype at = end - 3; at > begin; at -= 3)
        text.insert(at, separator);
    return text;
}

QString cellText(const QVariant &value, Form form)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (form != Form::Cell && XlsxExport::isNumber(value))
        return form == Form::Decimal ? decimalText(value.toDouble()) : groupedDecimalText(value.toDouble());
    const QDateTime when = cellDate(value);
    if (when.isValid())
        return when.time() == QTime(0, 0) ? dateText(when.date()) : when.toString(dateFormat + QStringLiteral(" HH:mm"));
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return figureLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // Whole numbers as written, without group separators: ids, years and racks read as numbers.
        return value.toString();
    }
}

} // namespace DisplayForms
