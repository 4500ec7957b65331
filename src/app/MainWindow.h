#pragma once

#include "app/FormStorage.h"
#include "app/ScreenRouter.h"
#include "common/ScreenMode.h"
#include "common/Records.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QDateEdit;
class IniFile;
class CollectorDevice;
class FolderCollectorDevice;
class MainScreen;
class InformationScreen;
class LendingScreen;
class GoodsListPage;
class DocumentListPage;
class DocumentRibbon;
class NewDocumentSheet;
class StoredDocumentPage;
class GoodsHistoryPage;
class ErpReceiptScreen;
class EmployeeListPage;
class GeneralSettingsScreen;
class AnalysesPage;

// The screens as the composition registers them: typed references for the calls between screens.
struct ScreenSet {
    MainScreen *main = nullptr;
    InformationScreen *information = nullptr;
    GoodsListPage *goodsList = nullptr;
    GoodsHistoryPage *goodsHistory = nullptr;
    DocumentListPage *documentList = nullptr;
    DocumentRibbon *documentRibbon = nullptr;
    NewDocumentSheet *newDocument = nullptr;
    StoredDocumentPage *storedDocument = nullptr;
    ErpReceiptScreen *erpReceipts = nullptr;
    EmployeeListPage *employeeList = nullptr;
    GeneralSettingsScreen *generalSettings = nullptr;
    AnalysesPage *analyses = nullptr;
    LendingScreen *lending = nullptr;
};

// The program's one main window: ribbon, work area, title line and status bar,
// and the state that every part of the program shares.
class TTMSForm3 : public QMainWindow {
    Q_OBJECT
public:
    explicit TTMSForm3(QWidget *parent = nullptr);
    ~TTMSForm3() override;

    // Start-up sequence; returns false when the program is to end.
    bool FormCreate();
    bool terminateRequested() const { return m_terminate; }

    // Shared state. The screen mode is written by the router alone.
    const int &ScreenMode = m_screenMode;
    int AccessLevel = 0;
    QString UserCode;
    int UserId = 0; // user_id of the signed-in account
    QString ErpKind;
    int AnalysisReturnTarget = 0;
    int NewDocLineCount = 0;
    QString NewDocEmployeeId;
    QString OpenDocType;
    QString OpenDocNumber;
    TPracownik EditedEmployee;
    TTowar EditedGoods;
    TDokument OpenDocument;
    bool LabelGoodsSaved = false;

    // Frame.
    void resetFrame();
    void pgMainTabClick(int tabIndex);
    void CenterPanels();
    void hideSignInPanel();
    // Shows a work sheet (and the nested sheets above it).
    void showSheet(QWidget *sheet);
    QWidget *currentSheet() const;
    void setTitle(const QString &text);
    QString title() const;
    void setStatusPanel(int panel, const QString &text);
    QString statusPanel(int panel) const;
    void setRibbonTabVisible(QWidget *page, bool visible);
    // Leaves only this ribbon page's tab visible and makes it the active page (pickers, open documents).
    void showOnlyRibbonPage(QWidget *page);
    // The ribbon page whose commands can run (the current screen's); the others' are disabled.
    void setCommandRibbonPage(QWidget *page);
    bool ribbonTabVisible(QWidget *page) const;
    bool allRibbonTabsVisible() const;
    // Hides the page's tab but keeps the page on screen as the active one.
    void showRibbonPageWithoutTab(QWidget *page);

    // Ribbon tool bars and buttons are built by the parts that own them.
    QFrame *addToolBar(QWidget *ribbonPage, const QString &name, const QString &caption);
    // Every ribbon tab visible, this page active.
    void showAllRibbonPages(QWidget *page);
    QToolButton *addToolButton(QFrame *toolBar, const QString &name, const QString &caption);

    // Settings file of the program folder.
    IniFile &settings();
    // The collector the readers use: the device folder named by the settings (key kolektor), read
    // at the start, or the one set in its place; no link before the start.
    CollectorDevice &collectorDevice();
    // Puts another device in place of the settings' one (tests); nullptr goes back to it.
    void setCollectorDevice(CollectorDevice *device) { m_collectorDeviceSet = device; }
    // Chosen values of the configuration pages and the window placement, kept in section Form:
    // restored at the first showing, written when the window is asked to close.
    FormStorage JvFormStorage1{QStringLiteral("Form")};
    // Writes the storage's keys into settings.ini; throws AppError when the file cannot be written.
    void saveFormStorage();

    // Caption and version.
    static bool GetVersionText(int &major, int &minor, int &release, QString &text);
    static QString (*versionTextProvider)();

    // Connections (start-up steps 2 to 5 and the configuration page).
    bool ConfigureConnection(bool erp);
    // Over the Windows-1250 bytes of a password (passwords::storedForm gives the file form).
    static QByteArray ScrambleStoredPassword(const QByteArray &text, bool scramble);
    // "Konfiguruj" buttons of the configuration page: the connection dialog, then a reconnect.
    void btnKonfSQLClick();
    void btnKonfSQLERPClick();
    void buildConnectionConfiguration();

    // Rights check: false (after the message) when the signed-in user may not change anything.
    bool checkRights();
    // Same, for the commands of administrators (access level 1) only.
    bool checkAdministrator();

    // Sign-in, sign-out and access levels (app/SignIn.cpp).
    void LoadUserList();
    void LogZalogujClick();
    void SignIn();
    void btnZalogujClick();
    void edtHasloKeyUp(int key);
    void cbUzytkownicyChange();
    void LogWylogujClick();
    // True from a sign-in at levels 0 to 2 until sign-out: the work pages belong on the ribbon.
    bool signedInForWork() const { return m_signedInForWork; }
    // Sets every sort state of the slot to 0 except entry `column`.
    void ResetOtherSortColumns(int slot, int column);

    // The screen router and the screens.
    ScreenRouter &router() { return *m_router; }
    ScreenSet screens;

    // Commands that the Parts name on the main window; each calls the screen that owns it.
    void ShowGoodsList();
    void OpenDocumentList();
    void OpenEmployeeList();
    void Image1Click();
    void Image2Click();
    void Image3Click();
    // "Wybierz" of the goods and employee lists in a pick mode.
    void TowarWybierzClick();
    void PracownikWybierzClick();
    // "Inwentaryzacja": the stock-taking sheets.
    void TowarInwentClick();
    // "Analizy" of the employee list and "Analiza" of the goods list: the analyses page for the current row.
    void PracownikAnalizyClick();
    void TowarAnalizaClick();
    void OpenAnalyses();
    // "Zapisz" of the document sheets (modes 101 and 105); true when the document was written.
    bool DocTwrZapiszClick(QObject *sender);
    // Refills the four employee drop-down lists (document list, goods history, analyses).
    void FillEmployeeCombos();
    // General settings page: the account list and the own password.
    void btnUserConfigClick();
    void btnZmienHasloClick();
    // Goods categories of the general settings page.
    void LoadCategoryList();
    void AdvGlowButton3Click(QObject *sender);
    void AdvGlowButton6Click();
    // Mouse moves over the back buttons of the goods and document screens: the status-bar hint.
    void Image1MouseMove();
    void Image2MouseMove();

    // Frame controls.
    QTabWidget *pgMain;
    QWidget *pgLogowanie, *pgTowary, *pgDokumenty, *pgPracownicy, *pgAnalizy, *pgKonf;
    QFrame *tbLogowanie, *tbInformacje, *tbInfoPowrot, *tbTowDane;
    QToolButton *LogZaloguj, *LogWyloguj, *Informacje, *InfoPowrot, *TowarImportXL;
    QStackedWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *tsTowary, *tsDokumenty, *tsPracownicy, *tsAnalizy, *tsInformacje,
        *TabSheet22, *TabSheet25, *tsKonf, *tsKonfWydruki;
    QStackedWidget *pcTowary, *pcDokumenty, *pcPracownicy;
    QWidget *stsTowLista, *stsTowPodglad, *TabSheet12, *TabSheet14, *stsDokPodglEdycja, *TsDodajZDokRW,
        *stsPracLista;
    QLabel *TopPanel;
    QLabel *sPanel32; // the main please-wait notice under the title line
    void showPleaseWait(const QString &text);
    void hidePleaseWait();
    QWidget *sPanel18;
    QFrame *pnLogowanie;
    QComboBox *cbUzytkownicy;
    QLineEdit *edtHaslo;
    QPushButton *btnZaloguj;
    QPushButton *TowImportMini;
    QGroupBox *AdvGroupBox2;
    QTableView *DBAdvGridAnal0;
    QLabel *statusPanel0, *statusPanel1;

    // Connection settings mirrored on the configuration page.
    QLineEdit *edtSerwer, *edtBaza, *edtUser, *edtPassword;
    QLineEdit *Edit16, *Edit17, *Edit18, *Edit19;
    QCheckBox *AdvOfficeCheckBox1, *AdvOfficeCheckBox2;
    QPushButton *btnKonfSQL, *btnKonfSQLERP, *btnUserConfig;

    // Date-filter controls preset at start.
    QDateEdit *dtpDataOd, *dtpDataDo, *DateTimePicker2, *DateTimePicker3, *DateTimePicker4, *DateTimePicker5;
    QSpinBox *speDokDzien, *speDokMiesiac, *speDokRok;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    void buildRibbon();
    void buildWorkArea();
    void buildConfigurationControls();
    void buildPages(); // each part builds its own pages, tool bars and handlers
    void setDateFilterDefaults();
    void setCaption();
    bool connectProgramDatabase(); // start-up steps 2 to 5
    bool createAndUpgradeSchema(); // start-up steps 8 and 9; false: the program ends
    void initSortStates();          // start-up step 7

    bool m_terminate = false;
    bool m_formRestored = false;
    int m_screenMode = smMainWindow;
    bool m_signedInForWork = false;
    ScreenRouter *m_router = nullptr;
    std::unique_ptr<IniFile> m_settings;
    // The collector's device folder named by the settings (key kolektor).
    std::unique_ptr<FolderCollectorDevice> m_collectorDevice;
    CollectorDevice *m_collectorDeviceSet = nullptr;
    void useCollectorFolder();
};

extern TTMSForm3 *TMSForm3;
