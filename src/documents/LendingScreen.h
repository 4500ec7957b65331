#pragma once

#include "frame/Screen.h"
#include "database/ListStatement.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WholeNumberSpinBox;
class QTableView;
class ListQuery;

// The simplified lending screen of level-3 users: the goods list with its stock figures, search
// edits for a goods item and an employee, a quantity, and "Wydaj Narzędzie" / "Przyjmij Narzędzie",
// each writing a one-line document in the buffer. It has no screen mode of its own: the level-3
// sign-in opens it over the main window, and signing out closes it.
class LendingScreen : public Screen {
    Q_OBJECT
public:
    explicit LendingScreen(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;

    // Opens the screen at the level-3 sign-in, its employee list read anew.
    void open();
    // The lending sheet is the one shown.
    bool onScreen() const;
    // Builds the goods statement; unless buildOnly, opens it in the default order by name.
    void LoadLendingGoodsList(bool buildOnly);
    // Header click on grid column `column` (the first field is column 1).
    void DBAdvGrid3CanSort(int column);
    void sCheckBox13Click();
    void sBitBtn16Click();
    void sBitBtn17Click();
    // Writes the one-line document of the type (1 DPT, 2 DWT) for the current rows; true when written.
    bool CreateLendingDocument(int type);

    // The field names of the goods list, in order.
    static const QStringList &goodsFields();

private:
    QTableView *DBAdvGrid3;
    QFrame *sPanel300;
    QLabel *Label3;
    QLineEdit *JvDBSearchEdit1, *JvDBSearchEdit2, *JvDBSearchEdit3, *JvDBSearchEdit4;
    WholeNumberSpinBox *sSpinEdit1;
    QPushButton *sBitBtn16, *sBitBtn17, *sBitBtn18;
    QCheckBox *sCheckBox13;
    QWidget *TabSheet25 = nullptr;
    void buildSheet();
    void openGoods();
    void fitColumns();
    void lend(int type);
    // Current goods row, or -1.
    int goodsRow() const;
    void showGoodsRow(QLineEdit *typing);
    void setEmployeeRow(int row, QLineEdit *typing = nullptr);
    // First row of the list whose field begins with the text, regardless of case; -1 for none.
    static int findPrefix(ListQuery &list, const QString &field, const QString &text);
    // Incremental search of a search edit: choose() makes the first row whose field begins with
    // the typed text current, and the edit shows that row's value with the part not typed selected.
    void search(QLineEdit *edit, ListQuery &list, const QString &field, const QString &text,
                const std::function<void(int row)> &choose);

    // What a search edit was last given by typing and what it showed then.
    struct Typed {
        QString typed;
        QString shown;
    };

    ListStatement m_statement;
    QHash<const QLineEdit *, Typed> m_typed;
    int m_employeeRow = 0;
};

void registerLendingScreen(Frame &window);
