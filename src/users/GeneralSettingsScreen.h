#pragma once

#include "frame/Screen.h"
#include "documents/DocumentPrint.h"

class QBoxLayout;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WholeNumberSpinBox;
class QTableView;
class QToolButton;

// The configuration pages: general settings (the account and password buttons and the goods
// categories) and printout settings (report file, data source, copies, PDF and printer options).
class GeneralSettingsScreen : public Screen {
    Q_OBJECT
public:
    explicit GeneralSettingsScreen(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void signedIn() override;
    // The program connection was opened or closed again: the page shows what it can.
    void connectionChanged();

    // The goods categories panel.
    void LoadCategoryList();
    // Add, or edit when the sender is the edit button.
    void AdvGlowButton3Click(QObject *sender);
    void AdvGlowButton6Click();

    void btnKonfOgolneClick();
    void AdvGlowButton22Click();
    void KonfPowrotClick();
    // Chooses the report file; a cancelled dialog leaves it as it was.
    void AdvGlowButton21Click();
    // Registers the report's ODBC data source for this user.
    void btnutworzODBCClick();
    PrintSettings printSettings() const;

signals:
    // One of the printout settings changed (typed, chosen or restored from the settings file).
    void printSettingsChanged(const PrintSettings &settings);

private:
    QFrame *tbKonfiguracja, *AdvToolBar1;
    QToolButton *btnKonfOgolne, *AdvGlowButton22, *KonfPowrot;
    QLineEdit *AdvEdit1, *AdvEdit2;
    QPushButton *AdvGlowButton21, *btnutworzODBC;
    WholeNumberSpinBox *AdvSpinEdit1;
    QCheckBox *chbExportPDF, *chbWyborDrukarki;

    QPushButton *btnZmienHaslo;
    QTableView *DBAdvGrid4;
    QToolButton *AdvGlowButton2, *AdvGlowButton3, *AdvGlowButton6;
    QWidget *tsKonf, *tsKonfWydruki;
    QPushButton *btnUserConfig;
    QGroupBox *pnKategorie;
    // What the page cannot show while the program database is not connected.
    QLabel *lblBrakPolaczenia;
    void showConnectionState();
    void buildCategoryPanel(QBoxLayout *column);
    void buildRibbon();
    void buildPrintoutPage();
    int currentCategoryRow() const;
};

// Registers the screens of users and settings.
void registerUserScreens(Frame &window);
