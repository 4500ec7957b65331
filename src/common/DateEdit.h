#pragma once

#include <QString>

class QDateEdit;
class QWidget;

// A date filter's edit: calendar pop-up, year-month-day, 2000-01-01 until the start-up presets it.
QDateEdit *newDateEdit(QWidget *parent, const QString &name);
// The start-up preset of a date range: from 2010-01-01 to today.
void presetDateRange(QDateEdit *from, QDateEdit *to);
