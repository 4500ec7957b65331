#pragma once

#include "app/ScreenMode.h"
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

// What a document sheet asks of the goods and employee lists while it picks from them.
// The sheet fills it before it opens a list in a pick mode.
struct PickContext {
    int docType = 0;          // type of the document being filled or edited (1 DPT ... 5 DRM), 0 none
    QString employeeCode;     // code of the document's employee, as the sheet shows it
    int employeeId = 0;       // id of the document's employee, 0 none
    QString documentNumber;   // full number of the stored document being edited (mode 105)
    QList<int> goodsIds;      // goods ids of the sheet's lines (the employee pick of a take-back)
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

    // Shared state.
    int ScreenMode = smMainWindow;
    int AccessLevel = 0;
    QString UserCode;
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
    // Shows a work sheet (and the nested sheets above it) and runs its show handler.
    void showSheet(QWidget *sheet);
    QWidget *currentSheet() const;
    void onSheetShown(QWidget *sheet, std::function<void()> handler);
    void setTitle(const QString &text);
    QString title() const;
    void setStatusPanel(int panel, const QString &text);
    QString statusPanel(int panel) const;
    void setRibbonTabVisible(QWidget *page, bool visible);
    // Leaves only this ribbon page's tab visible and makes it the active page (pickers, open documents).
    void showOnlyRibbonPage(QWidget *page);
    bool ribbonTabVisible(QWidget *page) const;
    bool allRibbonTabsVisible() const;

    // Ribbon tool bars and buttons are built by the parts that own them.
    QFrame *addToolBar(QWidget *ribbonPage, const QString &name, const QString &caption);
    QToolButton *addToolButton(QFrame *toolBar, const QString &name, const QString &caption);

    // Settings file of the program folder.
    IniFile &settings();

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

    // Sign-in, sign-out and access levels (app/SignIn.cpp).
    void LoadUserList();
    void LogZalogujClick();
    void SignIn();
    void btnZalogujClick();
    void edtHasloKeyUp(int key);
    void cbUzytkownicyChange();
    void LogWylogujClick();
    // Lending goods list of the simplified lending screen, set by that screen.
    std::function<void(bool)> LoadLendingGoodsList;

    // Sets every sort state of the slot to 0 except entry `column`.
    void ResetOtherSortColumns(int slot, int column);

    // Filled by the document sheets before they open a list in a pick mode.
    PickContext pickContext;
    // Pick commands: the lists call them when a row is chosen in a pick mode; each
    // document sheet provides what happens with the chosen row.
    std::function<void()> PracownikWybierzClick;       // employee list, mode 103: the new document's employee
    std::function<void()> GoodsPickedForNewDocument;   // goods list, mode 102: a line of the new document
    std::function<void()> GoodsPickedForStoredDocument; // goods list, mode 105: a line added to a stored document
    // Asked before the stored-document sheet is left other than by its own commands;
    // false keeps the sheet (a pending edit is settled or kept on screen, never stranded).
    std::function<bool()> LeavingStoredDocument;
    // The goods list's pick command: hands the current row to the sheet that picks.
    void TowarWybierzClick();

    // New-document sheet: puts a line on the sheet (goods id, code, name, quantity text);
    // the goods pick, the EAN entry and the collector panel use it.
    std::function<void(const QString &, const QString &, const QString &, const QString &)> AppendNewDocLine;
    // "Zapisz" of the document sheets (modes 101 and 105); true when the document was written.
    // The print command calls it with its own button as sender.
    std::function<bool(QObject *sender)> DocTwrZapiszClick;
    // Branches of the document edit bar in mode 105, provided by the stored-document sheet.
    std::function<bool()> StoredDocumentLinesInEdit; // its line set is being edited: the bar does nothing
    std::function<void()> AddGoodsToStoredDocument;  // "Dodaj towar"
    std::function<void()> RemoveStoredDocumentLine;  // "Usuń towar"
    std::function<void()> CommitDocumentEdit;        // "Zapisz"
    std::function<void()> UndoDocumentEdit;          // "Anuluj"

    // Openers of the ribbon pages, provided by the parts of each page.
    std::function<void()> ShowGoodsList;
    // Loads the goods list (the pickers call it before they show the list in mode 102 or 105).
    std::function<void(bool applyFilters, bool noOpen)> LoadGoodsList;
    std::function<void()> OpenDocumentList;
    std::function<void()> OpenEmployeeList;
    // Employee list: loads it (with the filter panel; statement only, for the header sort),
    // and opens it as the picker of the new document's employee (mode 103, reads pickContext).
    std::function<void(bool ApplyFilters, bool BuildOnly)> LoadEmployeeList;
    std::function<void()> OpenEmployeePick;
    // Refills the four employee drop-down lists (document list, goods history, analyses).
    void FillEmployeeCombos();
    std::function<void()> OpenAnalyses;
    std::function<void()> btnKonfOgolneClick;

    // Documents page: the list's filter command, the page's back command, and the reload
    // after a save that puts the list on the saved document (type, number).
    std::function<void()> DocFiltrClick;
    std::function<void()> Image2Click;
    std::function<void(int type, int number)> ReloadDocumentListAt;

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
    void createAndUpgradeSchema(); // start-up steps 8 and 9
    void initSortStates();          // start-up step 7

    bool m_terminate = false;
    QHash<QWidget *, std::function<void()>> m_sheetHandlers;
    std::unique_ptr<IniFile> m_settings;
};

extern TTMSForm3 *TMSForm3;
