#pragma once

#include "stocktaking/CollectorReadingSequence.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class WholeNumberSpinBox;
class QTableView;
class Frame;

// The new-sheet dialog: rack and shelf; "Zapisz i dodaj towary" ends with 1, "Anuluj dodawanie" with 11.
class TfrmNowyArkusz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNowyArkusz(QWidget *parent);

private:
    // The stock-taking window that opens the dialog reads the rack and shelf.
    friend class TfrmInwentarz;

    WholeNumberSpinBox *speRegal, *spePolka;
    QPushButton *AdvGlowButton1, *AdvGlowButton2;
};

// The sheet editor: the lines of one sheet, the collector import and the hand entry of a
// counted quantity. View-only for a closed sheet.
class TfrmEdytujArkusz : public QDialog {
    Q_OBJECT
public:
    TfrmEdytujArkusz(Frame &window, QWidget *parent);

    int SheetId = 0;
    // Sets the sheet, its labels and the mode (editable only while open), and loads the lines.
    void load(int sheetId, const QString &fullNumber, bool open, const QString &openedAt, const QString &rack,
              const QString &shelf);
    bool isEditable() const { return m_editable; }

    void DBGPozArkuszaClick();
    // Enter released in the quantity edit: the typed quantity replaces the current line's count.
    void DBAdvEdit1KeyUp();
    // "Dodaj pozycje z kolektora".
    void sBitBtn15Click();

private:
    QTableView *DBGPozArkusza;
    QLineEdit *DBAdvEdit1;
    QPushButton *sBitBtn15, *btnPowrot;
    QLabel *lblCzasOtwarcia, *lblRegal, *lblPolka, *lblProszeCzekac;

    void loadLines();
    void standOn(int row);
    void sizeColumns();
    std::optional<int> currentLineRow() const;
    // The sheet was closed elsewhere: say so and show it view-only.
    void closedElsewhere();

    Frame &w;
    QString m_fullNumber;
    bool m_editable = false;
    CollectorReadingSequence m_reading;
};

// The list of stock-taking sheets.
class TfrmInwentarz : public QDialog {
    Q_OBJECT
public:
    TfrmInwentarz(Frame &window, QWidget *parent);

    void FormShow();
    void btnNowyArkuszClick();
    void btnEdytujArkuszClick();
    void btnZamknijArkuszClick();
    // The buttons follow the status of the current sheet.
    void currentSheetChanged();

private:
    QTableView *DBAdvGrid1;
    QPushButton *btnNowyArkusz, *btnEdytujArkusz, *btnZamknijArkusz, *AdvGlowButton1;
    QLabel *lblProszeCzekac;

    std::optional<int> currentRow() const;
    void reloadStandingOn(std::optional<int> sheetId);
    void sizeColumns();

    Frame &w;
};

// "Inwentaryzacja": creates the sheet tables when missing and shows the sheet list.
void openStockTaking(Frame &window);
