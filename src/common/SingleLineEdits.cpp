#include "common/SingleLineEdits.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

bool isControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Drops the control characters of every change before the edit's own validator (if any) sees it;
// the edit takes the cleaned text before it tells anyone of the change.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(const QValidator *own, QObject *parent) : QValidator(parent), m_own(own) {}

    State validate(QString &input, int &pos) const override
    {
        if (std::any_of(input.cbegin(), input.cend(), isControl)) {
            int before = 0;
            for (int i = 0; i < pos && i < input.size(); ++i)
                if (isControl(input.at(i)))
                    ++before;
            input = withoutControlCharacters(input);
            pos -= before;
        }
        return m_own ? m_own->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

// Gives each one-line edit the validator above as it is first made ready to be shown.
class LineEditWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                // A spin box's edit has a validator of its own kind that takes digits only.
                if (!qobject_cast<QAbstractSpinBox *>(edit->parent()) &&
                    !dynamic_cast<const SingleLineValidator *>(edit->validator()))
                    edit->setValidator(new SingleLineValidator(edit->validator(), edit));
        return false;
    }
};

} // namespace

QString withoutControlCharacters(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (!isControl(c))
            clean.append(c);
    return clean;
}

void keepLineEditsOnOneLine(QApplication &application)
{
    static LineEditWatcher *watcher = nullptr;
    if (watcher)
        return;
    watcher = new LineEditWatcher(&application);
    application.installEventFilter(watcher);
}
