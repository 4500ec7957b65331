#pragma once

#include "analyses/AnalysisQuery.h"
#include "frame/Screen.h"

#include <optional>

class AnalysisGridModel;
class GoodsPickModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QToolButton;

// The analyses page (mode 400): the choice of one of eight analyses, its parameter sheet,
// the result grid over ADQuery9, the run checks, the layout of the result and its export.
// Opened from the ribbon, or from the employee or goods list on top of that list (back
// returns there) locked to analysis 2 or 4 for the list's row.
class AnalysesPage : public Screen {
    Q_OBJECT
public:
    explicit AnalysesPage(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    bool back(int mode) override;
    void leave() override;
    void reset() override;
    void presetDateFilters() override;

    void OpenAnalyses();
    void cbAnalizyChange();
    void FillGoodsCombos();
    void sComboBox5Change();
    void sComboBox8Change();
    void sComboBox9Change();
    void sComboBox91Change();
    void srbTowarClick();
    void srbTowar1Click();
    void sCheckBox5Click();
    void CheckBox1Click();
    void AnalRunClick();
    void AnalExcelClick();
    void Image28Click();
    // Analysis 2 for an employee of the employee list (by id), analysis 4 for a goods item of the goods list.
    // Where the analyses page returns: 0 its own page, 1 the employee list, 2 the goods list.
    int AnalysisReturnTarget = 0;

    void PracownikAnalizyClick(int employeeId);
    void TowarAnalizaClick(int goodsId);

    AnalysisGridModel *gridModel;
    // Every row of the shown result (the export, a header sort).
    void fetchWholeResult();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *cbAnalizy;
    QTableView *DBAdvGridAnal0;
    QStackedWidget *PageControl6;
    QWidget *TabSheet17, *TabSheet18, *TabSheet19, *tsTowObrOkres;
    QCheckBox *sCheckBox4, *sCheckBox5, *CheckBox1, *sCheckBox11;
    QComboBox *sComboBox5, *sComboBox8, *sComboBox9, *sComboBox91;
    GoodsPickModel *m_goodsPicks = nullptr; // the rows of sComboBox9 (codes) and sComboBox91 (names)
    QDateEdit *DateTimePicker2, *DateTimePicker3, *dtpDataOd, *dtpDataDo;
    QLabel *sLabel62, *Label1;
    QRadioButton *srbTowar, *srbTowar1;
    QLineEdit *sEdit22, *sEdit23;
    QFrame *sPanel19, *tbAnalizy;
    QToolButton *AnalRun, *AnalExcel, *AnalPowrot, *AdvGlowButton10, *AdvGlowButton11, *AdvGlowButton12;
    QWidget *tsAnalizy;
    enum class Origin { Ribbon, EmployeeList, GoodsList };
    void buildRibbon();
    void buildSheet();
    void connectCommands();
    bool keyReleased(QObject *control, QKeyEvent *event);
    void closeResult();
    // The run checks of the chosen analysis; false after the message (focus set).
    bool passChecks(int kind);
    bool refuse(const QString &text, const QString &caption, QWidget *focus);
    // The chosen item of an employee list: nullopt for all employees; -1 when nothing valid is chosen.
    std::optional<int> chosenEmployee(QComboBox *combo, bool &valid) const;
    // The same, where only an item chosen from the list counts (typed text is none).
    std::optional<int> chosenFromList(QComboBox *combo, bool &valid) const;
    // The goods id of the shown goods list, 0 when no item is chosen.
    int chosenGoods() const;
    void mirrorEmployee(QComboBox *from, QComboBox *to);
    void mirrorGoods(QComboBox *from, QComboBox *to);
    void setEmployeeLabels(const QString &id);
    AnalysisRequest request(int kind) const;
    void layoutColumns();
    void selectEmployee(int employeeId);
    void selectGoods(int goodsId);
    void ensureGoodsCombos();

    Origin m_origin = Origin::Ribbon;
    bool m_kindLocked = false;      // cbAnalizy read-only: opened from a list, until the next ribbon opening
    bool m_mirroring = false;
    QStringList m_decimals;  // decimal columns of the shown result
    QString m_wholeSql;      // the shown result's faster statement for every row, if any
    db::Binds m_wholeBinds;
    QString m_unlistedName;  // name of an employee opened from the list but not on the pick-list
    QList<QObject *> m_runControls; // Enter presses AnalRun, Esc goes back
    QList<QObject *> m_buttons;     // Esc goes back
};

// Registers the analyses page.
void registerAnalysesScreens(Frame &window);
