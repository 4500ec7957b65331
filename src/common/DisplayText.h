#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// The texts the program shows for dates and figures, as Polish regional settings give them,
// whatever the machine's locale. Models give these as their display role; the value itself
// stays in the edit role for sorting, editing and spreadsheets.
namespace DisplayForms {

// The short date of every grid and date edit.
inline const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// How a column shows its values.
enum class Form {
    Cell,           // by the value: dates, whole numbers as written, fractions with a decimal comma
    Decimal,        // two places and a decimal comma: 129089,04
    GroupedDecimal, // two places, a decimal comma and thousands separated: 12 345,67
};

// The Polish locale the figures are written in.
const QLocale &figureLocale();

// The date as dd.MM.yyyy; empty for no date.
QString dateText(const QDate &date);
// Year first, with the separator of the short date (the audit labels of the cards and the
// stored document's date); empty for no date.
QString yearFirstDateText(const QDate &date);
// A date as either engine gives it back: a date value, or the text the embedded engine keeps
// dates in ("yyyy-MM-dd HH:mm:ss", else its first ten characters as "yyyy-MM-dd"); with
// wholeFormOnly, a text only when it is all in one of those two forms. Invalid for anything else.
QDateTime storedDateTime(const QVariant &value, bool wholeFormOnly);
// The date a list cell holds: a date value, or the text the embedded engine keeps dates in
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"); invalid for anything else.
QDateTime cellDate(const QVariant &value);

// Two places and a decimal comma, no thousands separator.
QString decimalText(double value);
// Two places, a decimal comma and every three digits of the whole part separated.
QString groupedDecimalText(double value);

// A value as a cell shows it in the given form: empty for null; a form for figures leaves
// anything that is not a number to the cell form.
QString cellText(const QVariant &value, Form form = Form::Cell);

} // namespace DisplayForms
