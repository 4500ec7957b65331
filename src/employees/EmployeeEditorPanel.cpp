// The employee list's editor panel, archiving and deleting: the widgets and commands; the
// checks and writes are EmployeeEditor's.
#include "employees/EmployeeListPage.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "common/Controls.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/SingleLineEdits.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>


namespace {
const QString kCaption = QStringLiteral("Pracownik");
const QString kDuplicateCode = QStringLiteral("Pracownik o podanym kodzie już istnieje.");
const QString kHoldsGoods =
    QStringLiteral("Nie można przenieść zaznaczonego pracownika do archiwum,\nponieważ ma wypożyczone towary.");
const QString kSaveQuestion = QStringLiteral("Czy na pewno chcesz zapisać wprowadzone zmiany?");
const QString kUpdated = QStringLiteral(" Zakończono aktualizację danych pracownika.");
} // namespace

// Builds the editor panel inside sPanel12, which buildSheet must have created already: four
// length-limited edits, the archived tick, a hidden date picker, the "Modyfikacje" audit box with
// four labels, and the add, save and cancel buttons. The field lengths come from EmployeeEditor's
// constants, so typing cannot exceed what the editor accepts.
void EmployeeListPage::buildEditor()
{
    auto *form = new QFormLayout(sPanel12);
    auto edit = [this, form](const char *name, const QString &caption, int length) {
        auto *e = new QLineEdit(sPanel12);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        form->addRow(caption, e);
        return e;
    };
    PrcKod = edit("PrcKod", QStringLiteral("Kod"), EmployeeEditor::CodeLength);
    PrcImie = edit("PrcImie", QStringLiteral("Imię"), EmployeeEditor::NameLength);
    PrcNazwisko = edit("PrcNazwisko", QStringLiteral("Nazwisko"), EmployeeEditor::NameLength);
    PrcStanowisko = edit("PrcStanowisko", QStringLiteral("Stanowisko"), EmployeeEditor::PositionLength);
    PrcArchiwalny = new QCheckBox(QStringLiteral("Archiwalny"), sPanel12);
    PrcArchiwalny->setObjectName(QStringLiteral("PrcArchiwalny"));
    form->addRow(PrcArchiwalny);
    // The birth date is kept as loaded; its picker and label are never shown.
    PrcData = new QDateEdit(sPanel12);
    PrcData->setObjectName(QStringLiteral("PrcData"));
    DisplayForms::setUpDateEdit(PrcData);
    PrcData->hide();

    GroupBox2 = new QGroupBox(QStringLiteral("Modyfikacje"), sPanel12);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *audit = new QFormLayout(GroupBox2);
    auto label = [this, audit](const char *name, const QString &caption) {
        return addFormLabel(audit, GroupBox2, name, caption);
    };
    Label22 = label("Label22", QStringLiteral("Wprowadził:"));
    Label23 = label("Label23", QStringLiteral("Data wprowadzenia:"));
    Label24 = label("Label24", QStringLiteral("Zmodyfikował:"));
    Label25 = label("Label25", QStringLiteral("Data ost. modyfikacji:"));
    form->addRow(GroupBox2);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &hint) {
        auto *b = new QToolButton(sPanel12);
        b->setObjectName(QString::fromLatin1(name));
        // An empty hint gives the button the "Anuluj" caption and no tooltip; only Image9 is built
        // this way.
        b->setText(hint.isEmpty() ? QStringLiteral("Anuluj") : hint);
        b->setToolTip(hint);
        // With NoFocus, clicking a button leaves the focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    Image7 = button("Image7", QStringLiteral("Dodaj pracownika"));
    Image11 = button("Image11", QStringLiteral("Zapisz zmiany"));
    Image9 = button("Image9", QString());
    form->addRow(buttons);
}

// A new EmployeeEditor is made on dm->ADConnection1 at every call, so nothing carries over between
// loads and writes.
EmployeeEditor EmployeeListPage::editor() const { return EmployeeEditor(dm->ADConnection1); }

// The panel's visibility is the only "editor open" flag.
bool EmployeeListPage::editorOpen() const { return !sPanel12->isHidden(); }
// The mode lives only in which button is visible: PracownikDodajClick shows Image7 and hides
// Image11, and PracownikEdytujClick does the reverse.
bool EmployeeListPage::editorAdding() const { return editorOpen() && !Image7->isHidden(); }

bool EmployeeListPage::editorChanged() const
{
    // EditedEmployee is the snapshot taken when the panel was filled, so only edits made since
    // then count. A closed panel never reports changes.
    return editorOpen() && EmployeeEditor::differs(EditedEmployee, panelInput());
}

EmployeeInput EmployeeListPage::panelInput() const
{
    // The birth date comes from m_panelBirthDate, not from the hidden picker, so it goes back
    // exactly as it was loaded.
    return {PrcKod->text(),    PrcImie->text(),   PrcNazwisko->text(), PrcStanowisko->text(),
            m_panelBirthDate, PrcArchiwalny->isChecked()};
}

void EmployeeListPage::fillPanel(const TPracownik &e)
{
    PrcKod->setText(e.Code);
    PrcImie->setText(e.FirstName);
    PrcNazwisko->setText(e.Surname);
    PrcStanowisko->setText(e.Position);
    // m_panelBirthDate is always overwritten. The picker is set only for a valid date, so after an
    // employee with no date it keeps whatever date it showed before.
    m_panelBirthDate = e.BirthDate;
    if (e.BirthDate.isValid())
        PrcData->setDate(e.BirthDate);
    PrcArchiwalny->setChecked(e.Archived);
    showTextsFromStart(sPanel12);
}

// toInt gives 0 when the row has no usable id, and callers such as employeeToRemove treat 0 as "no
// employee".
int EmployeeListPage::rowId(int row) const { return dm->ADQPrac->value(row, QStringLiteral("id")).toInt(); }

void EmployeeListPage::loadRow(int row)
{
    const int id = rowId(row);
    EmployeeAudit audit;
    // The load also fills the audit record that the four labels in GroupBox2 show.
    const std::optional<TPracownik> employee = editor().load(id, &audit);
    if (!employee)
        EmployeeEditor::missing(id);
    // The snapshot is stored before the panel is filled, so editorChanged compares the panel
    // against this row.
    EditedEmployee = *employee;
    fillPanel(*employee);
    Label22->setText(audit.enteredBy);
    Label23->setText(DisplayForms::yearFirstDateText(audit.entered));
    Label24->setText(audit.modifiedBy);
    Label25->setText(DisplayForms::yearFirstDateText(audit.modified));
}

// This is the common exit after a save, a cancel or an empty list. It also restores the grid's
// focus and the title of the current mode, which mayLeave does not.
void EmployeeListPage::giveListBack()
{
    sPanel12->hide();
    DBAdvGridPrac->setEnabled(true);
    DBAdvGridPrac->setFocus();
    w.setTitle(title(openMode()));
}

// Returns true when nothing was changed or the user agrees to drop the changes. On "No" it puts
// the focus back on the code field and returns false, so callers abort their own action.
bool EmployeeListPage::mayDropChanges()
{
    if (!editorChanged())
        return true;
    // The question names either the add or the edits, depending on which button the panel shows.
    const QString what = editorAdding() ? QStringLiteral("dodawanie pracownika") : QStringLiteral("wprowadzone zmiany");
    if (messageBox(QStringLiteral("Czy na pewno chcesz anulować ") + what + QStringLiteral("?"), kCaption,
                   MsgButtons::YesNo, MsgIcon::Question) == IdYes)
        return true;
    PrcKod->setFocus();
    return false;
}

// The screen may be left only once any changes are dropped. The panel is then hidden and the grid
// re-enabled; the title and focus are left to the next screen.
bool EmployeeListPage::mayLeave(int)
{
    if (!editorOpen())
        return true;
    if (!mayDropChanges())
        return false;
    sPanel12->hide();
    DBAdvGridPrac->setEnabled(true);
    return true;
}

void EmployeeListPage::refreshList()
{
    // Rows are re-read with the statement already in place, so filters and sort order survive the
    // refresh.
    dm->ADQPrac->reopen();
    layoutColumns();
}

void EmployeeListPage::PracownikDodajClick()
{
    if (!w.checkRights())
        return;
    if (editorOpen() && !mayDropChanges())
        return;
    // During an add the grid is disabled, and DBAdvGridPracClick also ignores clicks in add mode,
    // so the list cannot switch the panel to another employee.
    DBAdvGridPrac->setEnabled(false);
    Image11->hide();
    Image7->show();
    EditedEmployee = EmployeeEditor::newEmployee();
    fillPanel(EditedEmployee);
    // A new employee has no audit data, so the audit box stays hidden until an edit shows it
    // again.
    GroupBox2->hide();
    sPanel12->show();
    PrcKod->setFocus();
    w.setTitle(QStringLiteral("Dodawanie pracownika"));
}

void EmployeeListPage::PracownikEdytujClick()
{
    if (!w.checkRights())
        return;
    const int row = currentRow();
    // With no current row nothing happens, and an open editor is left untouched.
    if (row < 0)
        return;
    if (editorOpen() && !mayDropChanges())
        return;
    loadRow(row);
    Image7->hide();
    Image11->show();
    // An add left open is dropped: the list is usable again.
    DBAdvGridPrac->setEnabled(true);
    GroupBox2->show();
    sPanel12->show();
    PrcKod->setFocus();
    w.setTitle(QStringLiteral("Edycja danych pracownika"));
}

bool EmployeeListPage::requiredFilled(const EmployeeInput &input)
{
    if (!EmployeeEditor::requiredMissing(input))
        return true;
    messageBox(QStringLiteral("Proszę uzupełnić pola wymagane : Kod, Imię, Nazwisko."), kCaption, MsgButtons::Ok,
               MsgIcon::Warning);
    PrcKod->setFocus();
    return false;
}

void EmployeeListPage::Image7Click()
{
    // Guards the Enter key path from PrcKodKeyUp as well as the button, so an insert runs only in
    // add mode.
    if (!editorAdding())
        return;
    const EmployeeInput input = panelInput();
    if (!requiredFilled(input))
        return;
    if (messageBox(QStringLiteral("Czy na pewno chcesz dodać nowego pracownika?"), kCaption, MsgButtons::YesNo,
                   MsgIcon::Question) != IdYes)
        return;
    // Only DuplicateCode is refused here. Every other result goes on to refresh the list, report
    // the add and close the panel.
    if (editor().insert(input, w.session().userCode) == EmployeeWrite::DuplicateCode) {
        // The panel keeps what was typed, as after every other refusal.
        messageBox(kDuplicateCode, kCaption, MsgButtons::Ok, MsgIcon::Information);
        PrcKod->setFocus();
        return;
    }
    refreshList();
    w.setStatusPanel(1, QStringLiteral(" Zakończono dodawanie pracownika."));
    giveListBack();
}

bool EmployeeListPage::writeEdits(const EmployeeInput &input)
{
    // Returns false after telling the user why the write was refused. DuplicateCode moves the
    // focus to the code field and HoldsGoods moves it to the archive tick, the field to change in
    // each case. Every other result counts as written.
    switch (editor().update(EditedEmployee, input, w.session().userCode)) {
    case EmployeeWrite::DuplicateCode:
        messageBox(kDuplicateCode, kCaption, MsgButtons::Ok, MsgIcon::Information);
        PrcKod->setFocus();
        return false;
    case EmployeeWrite::HoldsGoods:
        messageBox(kHoldsGoods, kCaption, MsgButtons::Ok, MsgIcon::Information);
        PrcArchiwalny->setFocus();
        return false;
    default:
        return true;
    }
}

void EmployeeListPage::Image11Click()
{
    // Only edit mode saves: an open add uses Image7Click instead.
    if (!editorOpen() || editorAdding())
        return;
    const EmployeeInput input = panelInput();
    // An unchanged panel just closes, without asking or writing.
    if (!EmployeeEditor::differs(EditedEmployee, input)) {
        giveListBack();
        return;
    }
    if (!requiredFilled(input))
        return;
    if (messageBox(kSaveQuestion, kCaption, MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    if (!writeEdits(input))
        return;
    refreshList();
    w.setStatusPanel(1, kUpdated);
    giveListBack();
}

// Clicking another row while editing first offers to save the current edits. If the user declines,
// the edits are dropped without another question and the clicked row is loaded.
void EmployeeListPage::DBAdvGridPracClick(const QModelIndex &index)
{
    if (!editorOpen() || editorAdding() || !index.isValid())
        return;
    // The id is read before any save, because refreshList reopens the query and row numbers can
    // shift.
    const int clickedId = rowId(index.row());
    const EmployeeInput input = panelInput();
    if (EmployeeEditor::differs(EditedEmployee, input) &&
        messageBox(kSaveQuestion, kCaption, MsgButtons::YesNo, MsgIcon::Question) == IdYes) {
        // A failed check or write returns here and keeps the panel on the unsaved edits.
        if (!requiredFilled(input) || !writeEdits(input))
            return;
        refreshList();
        w.setStatusPanel(1, kUpdated);
        // The list stands on the clicked employee again, when the list still shows him.
        const int row = dm->ADQPrac->findRow(QStringLiteral("id"), clickedId);
        if (row >= 0)
            DBAdvGridPrac->setCurrentIndex(dm->ADQPrac->index(row, index.column()));
    }
    // After a save this is the reselected row if it was found, otherwise wherever the reopened
    // list stands. If no row is current, the panel closes.
    const int row = currentRow();
    if (row < 0) {
        giveListBack();
        return;
    }
    loadRow(row);
}

void EmployeeListPage::Image9Click()
{
    if (editorOpen() && mayDropChanges())
        giveListBack();
}

// Runs when the focus moves into the panel from outside it and restores the title matching the
// panel's mode.
void EmployeeListPage::sPanel12Enter()
{
    if (!editorOpen())
        return;
    w.setTitle(editorAdding() ? QStringLiteral("Dodawanie pracownika") : QStringLiteral("Edycja pracownika"));
}

void EmployeeListPage::sPanel12Exit(QWidget *now)
{
    // Message boxes and other windows take the focus on their own; only a move within the window counts.
    if (m_askingOnExit || !editorAdding() || !now || now->window() != sPanel12->window())
        return;
    // Leaving an untouched add only restores the list title, and the panel stays open.
    if (!editorChanged()) {
        w.setTitle(title(openMode()));
        return;
    }
    // The flag stays set while the question is up, so focus changes caused by the question cannot
    // ask a second time.
    m_askingOnExit = true;
    const int answer = messageBox(QStringLiteral("Czy na pewno chcesz anulować dodawanie pracownika ?"), kCaption,
                                  MsgButtons::YesNo, MsgIcon::Question);
    m_askingOnExit = false;
    if (answer == IdYes) {
        sPanel12->hide();
        DBAdvGridPrac->setEnabled(true);
        w.setTitle(title(openMode()));
    } else {
        PrcKod->setFocus();
    }
}

// Every control in the panel sends its key releases here. Escape cancels like Image9, and Enter
// adds or saves depending on the mode.
void EmployeeListPage::PrcKodKeyUp(QKeyEvent *event)
{
    if (!editorOpen())
        return;
    if (event->key() == Qt::Key_Escape)
        Image9Click();
    else if (isEnterKey(event->key()))
        editorAdding() ? Image7Click() : Image11Click();
}

int EmployeeListPage::employeeToRemove()
{
    const int row = currentRow();
    // Returns 0 for "nothing to do": the page is not showing the browse list, no row is current,
    // or the user keeps the editor's changes.
    if (!shownIn(smEmployeeList) || row < 0)
        return 0;
    const int id = rowId(row);
    // The editor open on this employee is closed first, so that a stale tick cannot undo the archive.
    if (editorOpen() && !editorAdding() && EditedEmployee.Id == id) {
        // An editor open on a different employee, or an add, stays open.
        if (!mayDropChanges())
            return 0;
        giveListBack();
    }
    return id;
}

void EmployeeListPage::PracownikArchiwumClick()
{
    const int id = employeeToRemove();
    if (id == 0)
        return;
    if (messageBox(QStringLiteral("Czy na pewno chcesz przenieść zaznaczonego pracownika do archiwum?"), kCaption,
                   MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    // Any result other than HoldsGoods re-reads the list. The focus goes back to the grid either
    // way.
    if (editor().archive(id, w.session().userCode) == EmployeeWrite::HoldsGoods)
        messageBox(kHoldsGoods, kCaption, MsgButtons::Ok, MsgIcon::Information);
    else
        refreshList();
    DBAdvGridPrac->setFocus();
}

void EmployeeListPage::PracownikUsunClick()
{
    const int id = employeeToRemove();
    if (id == 0)
        return;
    if (messageBox(QStringLiteral("Czy na pewno chcesz usunąć zaznaczonego pracownika?\nOperacja jest "
                                  "nieodwracalna.\nUsunięcie pracownika spowoduje jego trwałe usunięcie z bazy."),
                   kCaption, MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    // Unlike archiving, a successful delete rebuilds the list with the current filters instead of
    // reopening the old statement.
    if (editor().remove(id) == EmployeeWrite::HasDocuments)
        messageBox(QStringLiteral("Nie można usunąć zaznaczonego pracownika,\nponieważ istnieją powiązania z "
                                  "dokumentami."),
                   kCaption, MsgButtons::Ok, MsgIcon::Information);
    else
        LoadEmployeeList(true, false);
    DBAdvGridPrac->setFocus();
}
