#include "common/SingleLineEdits.h"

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

// Takes every change as one line before the edit's own validator (if any) sees it; the edit
// takes the new text before it tells anyone of the change.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(const QValidator *own, QObject *parent) : QValidator(parent), m_own(own) {}

    State validate(QString &input, int &pos) const override
    {
        if (std::any_of(input.cbegin(), input.cend(), isControl))
            input = oneLine(input, &pos);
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
            if (auto *edit = qobject_cast<QLineEdit *>(watched);
                edit && !dynamic_cast<const SingleLineValidator *>(edit->validator())) {
                // A spin box's edit keeps its own validator behind this one.
                edit->setValidator(new SingleLineValidator(edit->validator(), edit));
            }
        return false;
    }
};

} // namespace

QString oneLine(const QString &text, int *position)
{
    QString line;
    line.reserve(text.size());
    int moved = position ? *position : 0;
    bool pending = false; // a run of control characters inside the text, not yet written
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isControl(text.at(i))) {
            pending = !line.isEmpty();
            if (position && i < *position)
                --moved;
            continue;
        }
        if (pending) {
            line.append(QLatin1Char(' '));
            if (position && i <= *position)
                ++moved;
            pending = false;
        }
        line.append(text.at(i));
    }
    if (position)
        *position = std::clamp(moved, 0, int(line.size()));
    return line;
}

void keepLineEditsOnOneLine(QApplication &application)
{
    static LineEditWatcher *watcher = nullptr;
    if (watcher)
        return;
    watcher = new LineEditWatcher(&application);
    application.installEventFilter(watcher);
}
