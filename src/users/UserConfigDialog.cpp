/*
 * Two dialogs for managing accounts. TfrmUserConfig shows the query dm->qUsers in a read-only grid
 * where one row can be selected, with buttons to add, edit and remove. openUserConfiguration must
 * open that query with listStatement before the dialog is built. The dialog restores column widths
 * when constructed and saves them when destroyed. Every afterOpen of the query sizes the columns
 * again. TfrmDodaj edits one account: its caller fills EditMode, UserId, the Old fields and the
 * edits, then runEditor calls FormShow and runs it. A result of 1 reopens the list.
 */
#include "users/UserConfigDialog.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "common/DialogFit.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "users/GridColumns.h"
#include "users/UserAccounts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A combo index is the level number itself: 0 Archiwalny through 3, in the same order as the CASE
// in listStatement.
const QStringList levelTexts = {QStringLiteral("Archiwalny"), QStringLiteral("Administrator"),
                                QStringLiteral("Użytkownik"), QStringLiteral("Moduł uproszczonej Lomvary")};
const QString widthsGroup = QStringLiteral("DBGridUsers");

QLineEdit *edit(QWidget *parent, const char *name, int maxLength, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in a field does not press the button.
    b->setAutoDefault(false);
    return b;
}

void refuse(QWidget *focus, const QString &text)
{
    showMessage(text);
    focus->setFocus();
}

void showLastAdministrator(const QString &text)
{
    messageBox(text, QStringLiteral("Uwaga!"), MsgButtons::Ok, MsgIcon::Warning);
}
} // namespace

TfrmDodaj::TfrmDodaj(Frame &window, QWidget *parent) : QDialog(parent), w(window)
{
    setObjectName(QStringLiteral("frmDodaj"));
    auto *form = new QFormLayout(this);
    edtKod = edit(this, "edtKod", 10, false);
    edtNazwisko = edit(this, "edtNazwisko", 50, false);
    edtImie = edit(this, "edtImie", 50, false);
    edtUserHaslo = edit(this, "edtUserHaslo", 50, true);
    AdvEdit4 = edit(this, "AdvEdit4", 50, true);
    cbDostep = new QComboBox(this);
    cbDostep->setObjectName(QStringLiteral("cbDostep"));
    cbDostep->addItems(levelTexts);
    // No level is chosen at first. save refuses that for every account except account 1.
    cbDostep->setCurrentIndex(-1);
    btnDodaj = button(this, "btnDodaj", QStringLiteral("Dodaj"));
    form->addRow(QStringLiteral("Kod:"), edtKod);
    form->addRow(QStringLiteral("Nazwisko:"), edtNazwisko);
    form->addRow(QStringLiteral("Imię:"), edtImie);
    form->addRow(QStringLiteral("Hasło:"), edtUserHaslo);
    form->addRow(QStringLiteral("Powtórz hasło:"), AdvEdit4);
    form->addRow(QStringLiteral("Dostęp:"), cbDostep);
    form->addRow(QString(), btnDodaj);
    DialogFit::keepTitleWhole(this);
    connect(btnDodaj, &QPushButton::clicked, this, [this] { btnDodajClick(); });
}

// This must run after UserId is set. On an add, UserId is still 0, so the choice stays enabled.
void TfrmDodaj::FormShow() { cbDostep->setEnabled(UserId != 1); }

void TfrmDodaj::btnDodajClick() { runGuarded([this] { save(); }); }

void TfrmDodaj::save()
{
    // The first account's level is never written, so its editor needs no choice.
    if (cbDostep->currentIndex() < 0 && UserId != 1)
        return refuse(cbDostep, QStringLiteral("Nie wybrano poziomu dostępu do aplikacji."));
    // The level is the combo index. For account 1 it may be -1, and update ignores it there.
    const AccountInput account{edtKod->text(), edtNazwisko->text(), edtImie->text(), edtUserHaslo->text(),
                               cbDostep->currentIndex()};
    // OldHaslo stays empty, so an edit counts as unchanged only when the password field is empty
    // too. Closing with 2 leaves the list unreopened.
    if (EditMode && edtKod->text() == OldKod && edtUserHaslo->text() == OldHaslo && edtNazwisko->text() == OldNazwisko &&
        edtImie->text() == OldImie && cbDostep->currentIndex() == OldDostep)
        return done(2);
    // Both password fields must match, even when both are empty. On an edit, empty means keep the
    // stored password.
    if (edtUserHaslo->text() != AdvEdit4->text())
        return refuse(edtUserHaslo, QStringLiteral("Niezgodne hasła"));

    const UserAccounts accounts(dm->ADConnection1);
    const UserAccounts::Outcome outcome =
        EditMode ? accounts.update(UserId, OldKod, account) : accounts.add(account);
    switch (outcome) {
    case UserAccounts::Outcome::DuplicateCode:
        return refuse(edtKod, UserAccounts::duplicateCodeText);
    case UserAccounts::Outcome::LastAdministrator:
        return showLastAdministrator(UserAccounts::lastAdministratorLevelText);
    case UserAccounts::Outcome::Missing:
    case UserAccounts::Outcome::Changed: // given only by a password change
        return showStandardError(UserAccounts::missingAccountText);
    case UserAccounts::Outcome::Written:
        break;
    }
    // Later audit values of the signed-in user name the account as it is now called.
    if (EditMode && UserId == w.session().userId)
        w.renameSignedInUser(account.code.trimmed());
    done(1);
}

TfrmUserConfig::TfrmUserConfig(Frame &window, QWidget *parent) : QDialog(parent), w(window)
{
    setObjectName(QStringLiteral("frmUserConfig"));
    setWindowTitle(QStringLiteral("Konfiguracja użytkowników"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Konfiguracja użytkowników"), this);
    auto *inner = new QVBoxLayout(group);
    DBAdvGrid2 = new QTableView(group);
    DBAdvGrid2->setObjectName(QStringLiteral("DBAdvGrid2"));
    DBAdvGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is the shared dm->qUsers. Its reopen refreshes this grid.
    DBAdvGrid2->setModel(dm->qUsers);
    setUpGridCells(DBAdvGrid2);
    inner->addWidget(DBAdvGrid2);
    auto *buttons = new QHBoxLayout;
    AdvGlowButton4 = button(group, "AdvGlowButton4", QStringLiteral("Dodaj"));
    AdvGlowButton7 = button(group, "AdvGlowButton7", QStringLiteral("Edytuj"));
    AdvGlowButton8 = button(group, "AdvGlowButton8", QStringLiteral("Usuń"));
    for (QPushButton *b : {AdvGlowButton4, AdvGlowButton7, AdvGlowButton8})
        buttons->addWidget(b);
    inner->addLayout(buttons);
    layout->addWidget(group);
    connect(AdvGlowButton4, &QPushButton::clicked, this, guarded([this] { AdvGlowButton4Click(); }));
    connect(AdvGlowButton7, &QPushButton::clicked, this, guarded([this] { AdvGlowButton7Click(); }));
    connect(AdvGlowButton8, &QPushButton::clicked, this, guarded([this] { AdvGlowButton8Click(); }));
    // Widths are restored from the group widthsGroup, keyed by header text, so the query must
    // already be open.
    restoreColumnWidths();
    DialogFit::keepTitleWhole(this);
    // Every refresh of the list (after an add, an edit or a removal) lays it out as on opening.
    connect(dm->qUsers, &ListQuery::afterOpen, this, [this] { sizeColumns(); });
}

// Widths are saved when the dialog is destroyed, whichever way it closed.
TfrmUserConfig::~TfrmUserConfig() { saveColumnWidths(); }

void TfrmUserConfig::saveColumnWidths() const { GridColumns::saveWidths(*DBAdvGrid2, widthsGroup); }
void TfrmUserConfig::restoreColumnWidths() { GridColumns::restoreWidths(*DBAdvGrid2, widthsGroup); }
void TfrmUserConfig::sizeColumns()
{
    // The level number stays in the list for the editor; the text column shows it.
    DBAdvGrid2->setColumnHidden(dm->qUsers->record().indexOf(QStringLiteral("Poziom")), true);
    GridColumns::sizeToContents(*DBAdvGrid2);
    GridColumns::showAllColumns(*DBAdvGrid2);
    DialogFit::growToContents(*this);
}

void TfrmUserConfig::FormShow() { sizeColumns(); }

int TfrmUserConfig::currentRow() const
{
    const QModelIndex current = DBAdvGrid2->currentIndex();
    // A current index beyond the rows of a reopened list counts as no row.
    return current.isValid() && current.row() < dm->qUsers->rowCount() ? current.row() : -1;
}

void TfrmUserConfig::runEditor(TfrmDodaj &editor)
{
    editor.FormShow();
    // Only a write, which closes with 1, refreshes the list. The afterOpen connection then resizes
    // the columns.
    if (DialogRunner::exec(editor) == 1)
        dm->qUsers->reopen();
}

void TfrmUserConfig::AdvGlowButton4Click()
{
    TfrmDodaj editor(w, this);
    editor.EditMode = false;
    editor.setWindowTitle(QStringLiteral("Dodawanie nowego uzytkownika"));
    editor.btnDodaj->setText(QStringLiteral("Dodaj"));
    runEditor(editor);
}

void TfrmUserConfig::AdvGlowButton7Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    ListQuery &q = *dm->qUsers;
    TfrmDodaj editor(w, this);
    editor.EditMode = true;
    const QString code = q.value(row, QStringLiteral("Kod")).toString();
    editor.setWindowTitle(QStringLiteral("Edycja uzytkownika ") + code);
    editor.edtKod->setText(code);
    editor.OldKod = code;
    editor.OldNazwisko = q.value(row, QStringLiteral("Nazwisko")).toString();
    editor.edtNazwisko->setText(editor.OldNazwisko);
    editor.OldImie = q.value(row, QStringLiteral("Imię")).toString();
    editor.edtImie->setText(editor.OldImie);
    // Chosen by the stored number, not by the shown text.
    const QVariant level = q.value(row, QStringLiteral("Poziom"));
    bool ok = false;
    const int number = level.isNull() ? -1 : level.toInt(&ok);
    editor.OldDostep = qint16(ok && number >= 0 && number < levelTexts.size() ? number : -1);
    editor.cbDostep->setCurrentIndex(editor.OldDostep);
    editor.UserId = q.value(row, QStringLiteral("ID")).toInt();
    editor.btnDodaj->setText(QStringLiteral("Zapisz"));
    runEditor(editor);
}

void TfrmUserConfig::AdvGlowButton8Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int id = dm->qUsers->value(row, QStringLiteral("ID")).toInt();
    // Account 1 is refused before the question is asked. remove refuses it as well.
    if (id == 1)
        return showLastAdministrator(UserAccounts::firstAdministratorText);
    if (messageBox(QStringLiteral("Czy na pewno chcesz usunąć tego użytkownika?\nOperacja jest nieodwracalna."),
                   QStringLiteral("Potwierdź usunięcie użytkownika"), MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    // Only LastAdministrator is reported. The list is reopened in every case, so a removed row
    // disappears.
    if (UserAccounts(dm->ADConnection1).remove(id) == UserAccounts::Outcome::LastAdministrator)
        showLastAdministrator(UserAccounts::firstAdministratorText);
    dm->qUsers->reopen();
}

void openUserConfiguration(Frame &window)
{
    // Only an administrator gets past checkAdministrator.
    if (!window.checkAdministrator())
        return;
    // The query is opened before the dialog is built, because the constructor restores widths from
    // the model's columns.
    dm->qUsers->open(UserAccounts::listStatement());
    TfrmUserConfig dialog(window, window.widget());
    dialog.FormShow();
    DialogRunner::exec(dialog);
}
