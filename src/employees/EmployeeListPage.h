#pragma once

#include "common/Records.h"
#include "frame/Screen.h"
#include "employees/EmployeeEditor.h"
#include "employees/EmployeeListQuery.h"

#include <optional>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

// The employee list page: browse mode (200) and the picker of a new document's employee (103).
class EmployeeListPage : public Screen {
    Q_OBJECT
public:
    explicit EmployeeListPage(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    bool mayLeave(int mode) override;

    void OpenEmployeeList();
    void OpenEmployeePick();
    void LoadEmployeeList(bool applyFilters, bool buildOnly);
    // Header click on model column `column` (the grid column after the fixed one).
    void DBAdvGridPracCanSort(int column);
    void PracownikFiltrujClick();
    void PracownikFiltrWylaczClick();
    void PracownikWybierzClick();
    // Back command of both modes (Esc, the three back buttons).
    void Image3Click();

    // Employee editor.
    void PracownikDodajClick();
    void PracownikEdytujClick();
    void Image7Click();
    void Image11Click();
    void DBAdvGridPracClick(const QModelIndex &index);
    void Image9Click();
    void sPanel12Enter();
    void sPanel12Exit(QWidget *now);
    void PrcKodKeyUp(QKeyEvent *event);
    // Archiving and deleting the current employee.
    void PracownikArchiwumClick();
    void PracownikUsunClick();
    // The editor panel is open (in add or edit mode) and holds changes against the snapshot.
    bool editorOpen() const;
    bool editorAdding() const;
    bool editorChanged() const;

    // Row of the list that the grid stands on, -1 when none.
    int currentRow() const;
    // Id of the employee that the grid stands on.
    std::optional<int> currentEmployeeId() const;
    // The employee that the grid stands on, as a pick hands him over.
    std::optional<PickedEmployee> currentPick() const;

    // The editor's snapshot of the employee it shows.
    TPracownik EditedEmployee;

    // "Analizy": the analyses page for the current row's employee.
    void PracownikAnalizyClick();

private:
    QTableView *DBAdvGridPrac;
    QFrame *sPanel6, *sPanel7, *sPanel8, *sPanel12;
    QLineEdit *sEdit4, *sEdit5, *sEdit6, *sEdit7;
    QCheckBox *sCheckBox15;
    QPushButton *PracownikFiltruj, *PracownikFiltrWylacz;
    QFrame *tbPracOperacje, *tbPracAnaliza, *tbPracWybierz, *tbPracPowrot;
    QToolButton *PracownikDodaj, *PracownikEdytuj, *PracownikArchiwum, *PracownikUsun, *PracownikAnalizy,
        *PracownikWybierz, *PracownikPowrot;
    QToolButton *PracownikDodajMini, *PracownikEdytujMini, *PracownikArchiwumMini, *PracownikUsunMini,
        *PracownikAnalizyMini, *PracownikPowrotMini;
    QToolButton *AdvGlowButton4, *AdvGlowButton5, *AdvGlowButton7, *AdvGlowButton8;
    QLineEdit *PrcKod, *PrcImie, *PrcNazwisko, *PrcStanowisko;
    QCheckBox *PrcArchiwalny;
    QDateEdit *PrcData;
    QGroupBox *GroupBox2;
    QLabel *Label22, *Label23, *Label24, *Label25;
    QToolButton *Image7, *Image11, *Image9;
    QWidget *stsPracLista;
    bool keyReleased(QObject *control, QKeyEvent *event);
    void layOutBrowse();
    void layOutPick();
    void buildRibbon();
    void buildSheet();
    void connectCommands();
    void layoutColumns();
    void openStatement();
    void goToFirstRow();
    void goToLastRow();
    void showPleaseWait();
    void hidePleaseWait();
    void DBAdvGridPracKeyUp(QKeyEvent *event);
    void DBAdvGridPracDblClickCell(const QModelIndex &index);
    EmployeeListFilters filters() const;
    void buildEditor();
    EmployeeEditor editor() const;
    EmployeeInput panelInput() const;
    void fillPanel(const TPracownik &employee);
    // Loads the employee of a list row into the editor (by id, from the table).
    void loadRow(int row);
    int rowId(int row) const;
    // Hides the panel and gives the list back to the user.
    void giveListBack();
    // Asks the cancel question when the panel holds changes; true when they may be dropped.
    bool mayDropChanges();
    // Writes the panel to the edited employee; false (after the refusal message) when a check refused.
    bool writeEdits(const EmployeeInput &input);
    bool requiredFilled(const EmployeeInput &input);
    // Reopens the list (it then stands on its first row).
    void refreshList();
    // Id of the list's current employee for archiving or deleting, 0 for none; closes the
    // editor when it shows him (0 when the user keeps its changes).
    int employeeToRemove();

    ListStatement m_statement;
    QList<QObject *> m_escapeBack;     // buttons on which Esc runs the back command
    QList<QObject *> m_filterControls; // Enter filters, Esc goes back
    QList<QObject *> m_panelControls;  // Enter saves, Esc cancels
    QDate m_panelBirthDate;            // the birth date as loaded (may be empty); the picker cannot hold empty
    bool m_askingOnExit = false;
};

// Registers the screens of the employees page.
void registerEmployeeScreens(Frame &window);
