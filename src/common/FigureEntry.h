#pragma once

#include <QSpinBox>
#include <QValidator>

class QLineEdit;

// The one rule of every box and grid cell that takes a whole number: no key is refused, so that a
// separator, a minus or a letter stays where it was typed, and whoever reads the box refuses the
// whole text (with its message, or by keeping the value it held) instead of reading the rest of
// it as another number ("12,5" is never 125). Only a whole number within the bounds is acceptable.
class WholeNumberValidator : public QValidator {
    Q_OBJECT
public:
    WholeNumberValidator(qint64 min, qint64 max, QObject *parent);
    State validate(QString &input, int &pos) const override;

private:
    qint64 m_min, m_max;
};

// Gives a one-line edit the rule: its text stays as typed, its reader refuses what is not a whole
// number within the bounds.
void takeWholeNumbers(QLineEdit *edit, qint64 min, qint64 max);

// A spin box under the same rule. Its value follows only a whole number within its range, never a
// part of the typing: a text it cannot hold leaves the value as it was and gives way to it once the
// box is left, Enter is pressed in it or it is read.
class WholeNumberSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit WholeNumberSpinBox(QWidget *parent = nullptr);
    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
    // What the box holds once its typing is taken: the typed number, or the value it kept.
    int settledValue();
};
