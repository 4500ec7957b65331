#pragma once

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QToolButton>

// Gives a new control its object name (by which tests and the settings find it) and returns it.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Adds a named label to a form, in a row after its caption.
inline QLabel *addFormLabel(QFormLayout *form, QWidget *parent, const char *name, const QString &caption)
{
    auto *label = named(new QLabel(parent), name);
    form->addRow(caption, label);
    return label;
}

// Adds a small named button to a bar; its caption is also its hint.
template <typename Button>
Button *addBarButton(QBoxLayout *bar, QWidget *parent, const char *name, const QString &caption)
{
    auto *button = named(new Button(parent), name);
    button->setText(caption);
    button->setToolTip(caption);
    bar->addWidget(button);
    return button;
}

// Adds a small named tool button to a bar that has its layout; its caption is also its hint.
inline QToolButton *addBarButton(QWidget *bar, const char *name, const QString &caption)
{
    return addBarButton<QToolButton>(static_cast<QBoxLayout *>(bar->layout()), bar, name, caption);
}
