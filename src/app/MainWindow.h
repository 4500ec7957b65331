#pragma once

#include "frame/FormStorage.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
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
class QStackedWidget;
class QTabWidget;
class QToolButton;
class IniFile;
class CollectorDevice;
class FolderCollectorDevice;

// The configuration page's controls that mirror one connection's settings.
struct ConnectionSettingsControls {
    QLineEdit *server, *database, *user, *password;
    QCheckBox *windows;
};

// The program's one main window and the frame of every screen: ribbon, work area, title line,
// status bar, the session and the composition of the screens. The screens own their sheets,
// controls and state; they see the window only as a Frame.
class TTMSForm3 : public QMainWindow, public Frame {
    Q_OBJECT
public:
    explicit TTMSForm3(QWidget *parent = nullptr);
    ~TTMSForm3() override;

    // Start-up sequence; returns false when the program is to end.
    bool FormCreate();
    bool terminateRequested() const { return m_terminate; }

    // The session and the screen mode (written by the router alone).
    const int &ScreenMode = m_screenMode;
    int AccessLevel = 0;
    QString UserCode;
    int UserId = 0; // user_id of the signed-in account
    QString ErpKind;

    // Frame.
    void pgMainTabClick(int tabIndex);
    void CenterPanels();
    QWidget *widget() override { return this; }
    Session session() const override { return {UserCode, UserId, AccessLevel, ErpKind}; }
    void renameSignedInUser(const QString &code) override;
    void signOut() override { LogWylogujClick(); }
    QWidget *ribbonPage(RibbonTab tab) const override;
    QFrame *addToolBar(QWidget *ribbonPage, const QString &name, const QString &caption) override;
    QToolButton *addToolButton(QFrame *toolBar, const QString &name, const QString &caption) override;
    void setRibbonTabVisible(QWidget *page, bool visible) override;
    bool ribbonTabVisible(QWidget *page) const override;
    bool allRibbonTabsVisible() const override;
    void setCurrentRibbonPage(QWidget *page) override;
    void showOnlyRibbonPage(QWidget *page) override;
    void showAllRibbonPages(QWidget *page) override;
    void showRibbonPageWithoutTab(QWidget *page) override;
    void setCommandRibbonPage(QWidget *page) override;
    QWidget *addSheet(const QString &name, const QString &group = QString()) override;
    void showSheet(QWidget *sheet) override;
    QWidget *currentSheet() const override;
    void hideSignInPanel() override;
    void setTitle(const QString &text) override;
    QString title() const override;
    void showPleaseWait(const QString &text) override;
    void hidePleaseWait() override;
    void setStatusPanel(int panel, const QString &text) override;
    QString statusPanel(int panel) const override;
    FormStorage &formStorage() override { return JvFormStorage1; }
    // The connection settings of the configuration page, for the page that shows them.
    QWidget *connectionSettingsPanel() override { return m_connectionPanel; }

    // Settings file of the program folder.
    IniFile &settings();
    // The collector the readers use: the device folder named by the settings (key kolektor), read
    // at the start, or the one set in its place; no link before the start.
    CollectorDevice &collectorDevice() override;
    // Puts another device in place of the settings' one (tests); nullptr goes back to it.
    void setCollectorDevice(CollectorDevice *device) { m_collectorDeviceSet = device; }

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

    bool checkRights() override;
    bool checkAdministrator() override;

    // Sign-in, sign-out and access levels (app/SignIn.cpp).
    void LoadUserList();
    void LogZalogujClick();
    void SignIn();
    void btnZalogujClick();
    void edtHasloKeyUp(int key);
    void cbUzytkownicyChange();
    void LogWylogujClick();
    // True from a sign-in at levels 0 to 2 until sign-out: the work pages belong on the ribbon.
    bool signedInForWork() const override { return m_signedInForWork; }
    // Sets every sort state of the slot to 0 except entry `column`.
    void ResetOtherSortColumns(int slot, int column);

    // The screen router and the screens.
    ScreenRouter &router() override { return *m_router; }

    // Commands that the Parts name on the main window; each calls the screen that owns it.
    void ShowGoodsList();
    void OpenDocumentList();
    void Image2Click();
    // "Wybierz" of the goods and employee lists in a pick mode.
    void TowarWybierzClick();
    void PracownikWybierzClick();
    // "Inwentaryzacja": the stock-taking sheets.
    void TowarInwentClick();
    // "Analizy" of the employee list and "Analiza" of the goods list: the analyses page for the current row.
    void PracownikAnalizyClick();
    void TowarAnalizaClick();
    void OpenAnalyses();
    // Refills the four employee drop-down lists (document list, goods history, analyses).
    void FillEmployeeCombos();
    // General settings page: the account list and the own password.
    void btnUserConfigClick();
    void btnZmienHasloClick();
    // Goods categories of the general settings page.
    void AdvGlowButton3Click(QObject *sender);
    void AdvGlowButton6Click();
    // Mouse moves over the back buttons of the goods and document screens: the status-bar hint.
    void Image1MouseMove();
    void Image2MouseMove();

    // The ribbon: its tab widget and pages (the tab click above takes a page's index).
    QTabWidget *pgMain;
    QWidget *pgLogowanie, *pgTowary, *pgDokumenty, *pgPracownicy, *pgAnalizy, *pgKonf;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The main window's own screens: the sign-in sheet (mode 0) and the information page.
    friend class MainScreen;
    friend class InformationScreen;

    // Chosen values of the configuration pages and the window placement, kept in section Form:
    // restored at the first showing, written when the window is asked to close.
    FormStorage JvFormStorage1{QStringLiteral("Form")};
    // Writes the storage's keys into settings.ini; throws AppError when the file cannot be written.
    void saveFormStorage();
    void resetFrame();
    void buildConnectionConfiguration();
    void buildSignIn(); // the sign-in commands (app/SignIn.cpp)
    ConnectionSettingsControls connectionControls(bool erp) const;

    // Frame controls.
    QFrame *tbLogowanie, *tbInformacje, *tbInfoPowrot;
    QToolButton *LogZaloguj, *LogWyloguj, *Informacje, *InfoPowrot;
    QStackedWidget *PageControl1;
    QWidget *TabSheet1; // the sign-in sheet
    QLabel *TopPanel;
    QLabel *sPanel32; // the main please-wait notice under the title line
    QWidget *sPanel18;
    QFrame *pnLogowanie;
    QComboBox *cbUzytkownicy;
    QLineEdit *edtHaslo;
    QPushButton *btnZaloguj;
    QGroupBox *AdvGroupBox2;
    QLabel *statusPanel0, *statusPanel1;

    // Connection settings mirrored on the configuration page.
    QLineEdit *edtSerwer, *edtBaza, *edtUser, *edtPassword;
    QLineEdit *Edit16, *Edit17, *Edit18, *Edit19;
    QCheckBox *AdvOfficeCheckBox1, *AdvOfficeCheckBox2;
    QPushButton *btnKonfSQL, *btnKonfSQLERP;

    void buildFrame();
    void buildRibbon();
    void buildWorkArea();
    void buildConfigurationControls();
    void buildPages(); // each part builds its own pages, tool bars and handlers
    void setDateFilterDefaults();
    void setCaption();
    bool connectProgramDatabase(); // start-up steps 2 to 5
    // Start-up steps 8 and 9, also after a reconnect to another database; false: the database
    // has no tables (at start the program then ends).
    bool createAndUpgradeSchema(bool atStart = true);
    // The status bar and the configuration page follow the program connection, open or closed.
    void connectionChanged();
    // Status panel 0: the connection, and who is signed in (nobody after sign-out).
    void showSignInState();
    // The focus on the sign-in panel where the next key belongs.
    void focusSignIn();
    void initSortStates();          // start-up step 7

    bool m_terminate = false;
    bool m_formRestored = false;
    int m_screenMode = smMainWindow;
    bool m_signedInForWork = false;
    bool m_signedIn = false; // at any level, until sign-out
    ScreenRouter *m_router = nullptr;
    QWidget *m_connectionPanel = nullptr;
    std::unique_ptr<IniFile> m_settings;
    // The collector's device folder named by the settings (key kolektor).
    std::unique_ptr<FolderCollectorDevice> m_collectorDevice;
    CollectorDevice *m_collectorDeviceSet = nullptr;
    void useCollectorFolder();
};

extern TTMSForm3 *TMSForm3;
