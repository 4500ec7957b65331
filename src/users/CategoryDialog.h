#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QToolButton;
class Frame;

// Icon button of the categories panel and dialog, with its hint.
QToolButton *categoryButton(QWidget *parent, const char *name, const QString &picture, const QString &hint);

// Adds a goods category or edits the current one of the list.
class TfrmDodajKat : public QDialog {
    Q_OBJECT
public:
    TfrmDodajKat(Frame &window, QWidget *parent);

    bool EditMode = false;
    QString KatId;

    QLineEdit *edtKod, *edtNazwa;
    QCheckBox *chbAktywna;
    QToolButton *AdvGlowButton3, *AdvGlowButton2;

    // Edit mode: loads the category of this row of the list.
    void FormShow(int row);
    void AdvGlowButton3Click();
    void AdvGlowButton2Click();
};
