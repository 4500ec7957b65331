#include "common/FigureEntry.h"

#include "common/TypedFigures.h"

#include <QLineEdit>

WholeNumberValidator::WholeNumberValidator(qint64 min, qint64 max, QObject *parent)
    : QValidator(parent), m_min(min), m_max(max)
{
}

QValidator::State WholeNumberValidator::validate(QString &input, int &) const
{
    return TypedFigures::wholeNumber(input, m_min, m_max) ? Acceptable : Intermediate;
}

void takeWholeNumbers(QLineEdit *edit, qint64 min, qint64 max)
{
    // The length is the reader's to judge: a cut-off digit would be another number too.
    edit->setMaxLength(32767);
    edit->setValidator(new WholeNumberValidator(min, max, edit));
}

WholeNumberSpinBox::WholeNumberSpinBox(QWidget *parent) : QSpinBox(parent) { setKeyboardTracking(false); }

QValidator::State WholeNumberSpinBox::validate(QString &text, int &) const
{
    return TypedFigures::wholeNumber(text, minimum(), maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

int WholeNumberSpinBox::valueFromText(const QString &text) const
{
    return int(TypedFigures::wholeNumber(text, minimum(), maximum()).value_or(value()));
}

// Nothing is mended into a number: a text that is none gives way to the kept value.
void WholeNumberSpinBox::fixup(QString &) const {}

int WholeNumberSpinBox::settledValue()
{
    interpretText();
    return value();
}
