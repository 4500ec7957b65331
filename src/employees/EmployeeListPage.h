#pragma once

#include "app/Screen.h"
#include "employees/EmployeeListQuery.h"

#include <optional>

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

// The employee list page: browse mode (200) and the picker of a new document's employee (103).
class EmployeeListPage : public Screen {
    Q_OBJECT
public:
    explicit EmployeeListPage(TTMSForm3 &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;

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
    // Id of the employee that the grid stands on.
    std::optional<int> currentEmployeeId() const;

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

private:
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

    ListStatement m_statement;
    QList<QObject *> m_escapeBack;     // buttons on which Esc runs the back command
    QList<QObject *> m_filterControls; // Enter filters, Esc goes back
};

// Registers the screens of the employees page.
void registerEmployeeScreens(TTMSForm3 &window);
