#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class Frame;

// The account dialog: adds an account or edits one of the list.
class TfrmDodaj : public QDialog {
    Q_OBJECT
public:
    TfrmDodaj(Frame &window, QWidget *parent);

    bool EditMode = false;
    int UserId = 0;
    QString OldKod;
    QString OldHaslo; // stays empty: a stored password is never loaded into the editor
    QString OldNazwisko;
    QString OldImie;
    qint16 OldDostep = -1;

    QLineEdit *edtKod, *edtNazwisko, *edtImie, *edtUserHaslo, *AdvEdit4;
    QComboBox *cbDostep;
    QPushButton *btnDodaj;

    void FormShow();
    void btnDodajClick();

private:
    void save();

    Frame &w;
};

// The list of the program's user accounts.
class TfrmUserConfig : public QDialog {
    Q_OBJECT
public:
    TfrmUserConfig(Frame &window, QWidget *parent);
    ~TfrmUserConfig() override;

    QTableView *DBAdvGrid2;
    QPushButton *AdvGlowButton4, *AdvGlowButton7, *AdvGlowButton8;

    void FormShow();
    void AdvGlowButton4Click();
    void AdvGlowButton7Click();
    void AdvGlowButton8Click();

private:
    // Row of the list the commands act on; -1 when there is none.
    int currentRow() const;
    void sizeColumns();
    void runEditor(TfrmDodaj &editor);
    void saveColumnWidths() const;
    void restoreColumnWidths();

    Frame &w;
};

// Opens the account list (administrators only).
void openUserConfiguration(Frame &window);
