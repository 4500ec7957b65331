#pragma once

#include "employees/EmployeeListQuery.h"

#include <QObject>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
class TTMSForm3;

// The employee list page: browse mode (200) and the picker of a new document's employee (103).
class EmployeeListPage : public QObject {
    Q_OBJECT
public:
    explicit EmployeeListPage(TTMSForm3 &window);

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

    // Row of the list that the grid stands on, -1 when none.
    int currentRow() const;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRibbon();
    void buildSheet();
    void connectCommands();
    void showTitle();
    void layoutColumns();
    void openStatement();
    void goToFirstRow();
    void goToLastRow();
    void showPleaseWait();
    void hidePleaseWait();
    void DBAdvGridPracKeyUp(QKeyEvent *event);
    void DBAdvGridPracDblClickCell(const QModelIndex &index);
    EmployeeListFilters filters() const;

    TTMSForm3 &w;
    ListStatement m_statement;
    QList<QObject *> m_escapeBack;     // buttons on which Esc runs the back command
    QList<QObject *> m_filterControls; // Enter filters, Esc goes back
};

// Builds the page into the main window and sets its opener hooks.
void installEmployeeListPage(TTMSForm3 &window);
// Row of the employee list that its grid stands on (-1 none): the pick command reads it.
int employeeListCurrentRow();
