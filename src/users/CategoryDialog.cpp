/*
 * Builds the dialog that adds or edits a category and saves it through Categories. The caller sets
 * EditMode and then calls FormShow with a row of the shared dm->qKat list before running the
 * dialog. FormShow keeps that row's ID in KatId, which the save handler parses back to an int for
 * update. Save ends the dialog with result 1 only after the write succeeds, and cancel ends it
 * with 2. When saving throws, the error is shown and the dialog stays open.
 */
#include "users/CategoryDialog.h"

#include "frame/DataModule.h"
#include "common/DialogFit.h"
#include "common/MessageService.h"
#include "common/Pictures.h"
#include "users/Categories.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

// The parent must already have a layout, since the button is added to parent->layout(). Each
// caller creates an QHBoxLayout on the parent first.
QToolButton *categoryButton(QWidget *parent, const char *name, const QString &picture, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    Pictures::setPicture(b, picture, hint);
    parent->layout()->addWidget(b);
    return b;
}

TfrmDodajKat::TfrmDodajKat(Frame &, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDodajKat"));
    auto *form = new QFormLayout(this);
    edtKod = new QLineEdit(this);
    edtKod->setObjectName(QStringLiteral("edtKod"));
    edtKod->setMaxLength(100);
    edtNazwa = new QLineEdit(this);
    edtNazwa->setObjectName(QStringLiteral("edtNazwa"));
    // Goods keep the name in a column of 50 characters.
    edtNazwa->setMaxLength(50);
    chbAktywna = new QCheckBox(QStringLiteral("Aktywna"), this);
    chbAktywna->setObjectName(QStringLiteral("chbAktywna"));
    // New categories start active; in edit mode FormShow overrides this from the list.
    chbAktywna->setChecked(true);
    auto *buttons = new QWidget(this);
    // The layout is owned by the buttons widget and must exist before categoryButton adds to it.
    new QHBoxLayout(buttons);
    AdvGlowButton3 = categoryButton(buttons, "AdvGlowButton3", QStringLiteral("document-save"), QStringLiteral("Zapisz"));
    AdvGlowButton2 = categoryButton(buttons, "AdvGlowButton2", QStringLiteral("dialog-cancel"), QStringLiteral("Anuluj"));
    form->addRow(QStringLiteral("Kod"), edtKod);
    form->addRow(QStringLiteral("Nazwa"), edtNazwa);
    form->addRow(QString(), chbAktywna);
    form->addRow(buttons);
    DialogFit::keepTitleWhole(this);
    connect(AdvGlowButton3, &QToolButton::clicked, this, [this] { AdvGlowButton3Click(); });
    connect(AdvGlowButton2, &QToolButton::clicked, this, [this] { AdvGlowButton2Click(); });
}

void TfrmDodajKat::FormShow(int row)
{
    // Add mode leaves the fields at their built defaults; row is not read.
    if (!EditMode) {
        setWindowTitle(QStringLiteral("Dodawanie kategorii"));
        return;
    }
    ListQuery &q = *dm->qKat;
    KatId = q.value(row, QStringLiteral("ID")).toString();
    edtKod->setText(q.value(row, QStringLiteral("Kod")).toString());
    edtNazwa->setText(q.value(row, QStringLiteral("Nazwa")).toString());
    // The list gives Aktywna as the text "Tak" or "Nie" (see Categories::listStatement), so the
    // check box is restored by comparing that text.
    chbAktywna->setChecked(q.value(row, QStringLiteral("Aktywna")).toString() == QStringLiteral("Tak"));
    setWindowTitle(QStringLiteral("Edycja kategorii ") + edtKod->text());
}

void TfrmDodajKat::AdvGlowButton3Click()
{
    try {
        const Categories categories(dm->ADConnection1);
        const Categories::Input category{edtKod->text(), edtNazwa->text(), chbAktywna->isChecked()};
        // In edit mode a category deleted meanwhile makes update throw AppError with
        // Categories::missingText.
        if (EditMode)
            categories.update(KatId.toInt(), category);
        else
            categories.add(category);
    } catch (const std::exception &e) {
        messageBox(QStringLiteral("Błąd zapisu: ") + QString::fromUtf8(e.what()), QStringLiteral("Błąd zapisu"),
                   MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Result 1 tells the caller to reopen the category list.
    done(1);
}

void TfrmDodajKat::AdvGlowButton2Click() { done(2); }
