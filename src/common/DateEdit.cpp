/*
 * Creates named calendar date edits set up by DisplayForms, and presets a from/to pair.
 */
#include "common/DateEdit.h"

#include "common/DisplayForms.h"

#include <QDateEdit>

QDateEdit *newDateEdit(QWidget *parent, const QString &name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    DisplayForms::setUpDateEdit(e);
    e->setDate(QDate(2000, 1, 1));
    return e;
}

void presetDateRange(QDateEdit *from, QDateEdit *to)
{
    from->setDate(QDate(2010, 1, 1));
    // Takes the system date, not Clock, so a fixed test clock leaves it unchanged.
    to->setDate(QDate::currentDate());
}
