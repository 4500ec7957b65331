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

// Puts the cursor of an edit at the start of each text the program sets. The user's own changes
// are told by textEdited just before their textChanged; a change the program makes while such a
// signal is handled (a search that completes the typed text) comes in between and is the
// program's.
class ProgramTextAtStart : public QObject {
public:
    explicit ProgramTextAtStart(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_typed = text;
            m_typing = true;
        });
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (m_typing && text == m_typed) {
                m_typing = false;
                return;
            }
            // A late signal of an earlier text says nothing of the text shown now.
            if (text == m_edit->text())
                m_edit->setCursorPosition(0);
        });
        // The same text set again changes no text; it only puts the cursor at the end and forgets
        // what was typed. In the active window only the program moves the cursor of an edit
        // without the focus.
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
            if (now > 0 && now == m_edit->text().size() && m_edit->isActiveWindow() && !m_edit->hasFocus() &&
                !m_edit->hasSelectedText() && !m_edit->isUndoAvailable())
                m_edit->setCursorPosition(0);
        });
    }

private:
    QLineEdit *m_edit;
    QString m_typed;
    bool m_typing = false;
};

// Gives each one-line edit the two above as it is first made ready to be shown.
class LineEditWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *edit = qobject_cast<QLineEdit *>(watched);
                edit && !dynamic_cast<const SingleLineValidator *>(edit->validator())) {
                // A spin box's edit keeps its own validator behind this one, and its cursor.
                edit->setValidator(new SingleLineValidator(edit->validator(), edit));
                if (!qobject_cast<QAbstractSpinBox *>(edit->parent())) {
                    new ProgramTextAtStart(edit);
                    // Whatever it holds before it is first shown, the program put there.
                    if (!edit->hasSelectedText())
                        edit->setCursorPosition(0);
                }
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

void showTextsFromStart(const QWidget *container)
{
    for (QLineEdit *edit : container->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parent()))
            edit->setCursorPosition(0);
}
