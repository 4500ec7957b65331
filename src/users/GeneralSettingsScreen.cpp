/*
 * Builds the two configuration pages: the general page and the printout page. The general page
 * holds the connection panel, the user-configuration and password buttons, and the goods-category
 * grid over the shared dm->qKat list. The printout page's fields are kept by the form storage, and
 * each change is reported through printSettingsChanged. The router shows one page per mode. On the
 * general page, enter and connectionChanged both call showConnectionState, which enables the
 * database parts and loads or clears the category list. Adding, editing and removing categories go
 * through TfrmDodajKat and Categories, then reopen qKat, and each reopening resizes the grid's
 * columns.
 */
#include "users/GeneralSettingsScreen.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "frame/FormStorage.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/FileDialogs.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "database/OdbcRegistration.h"
#include "users/Categories.h"
#include "users/CategoryDialog.h"
#include "users/GridColumns.h"
#include "users/PasswordChangeDialog.h"
#include "users/UserConfigDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QHeaderView>
#include <QToolButton>

GeneralSettingsScreen::GeneralSettingsScreen(Frame &window) : Screen(window, QStringLiteral("GeneralSettingsScreen"))
{
    tsKonf = w.addSheet(QStringLiteral("tsKonf"));
    tsKonfWydruki = w.addSheet(QStringLiteral("tsKonfWydruki"));
    // One column as wide as its contents ask, the rest of the page empty to its right.
    auto *page = new QHBoxLayout(tsKonf);
    auto *layout = new QVBoxLayout;
    page->addLayout(layout);
    page->addStretch(1);
    layout->addWidget(w.connectionSettingsPanel());
    lblBrakPolaczenia = new QLabel(QStringLiteral("Brak połączenia z bazą danych: konta użytkowników, zmiana hasła i "
                                                  "kategorie towarów są niedostępne. Popraw ustawienia połączenia "
                                                  "przyciskiem „Konfiguruj”."),
                                   tsKonf);
    lblBrakPolaczenia->setObjectName(QStringLiteral("lblBrakPolaczenia"));
    lblBrakPolaczenia->setWordWrap(true);
    // Shown only by showConnectionState when the program connection is closed.
    lblBrakPolaczenia->hide();
    layout->addWidget(lblBrakPolaczenia);
    btnUserConfig = new QPushButton(QStringLiteral("Konfiguracja użytkowników programu"), tsKonf);
    btnUserConfig->setObjectName(QStringLiteral("btnUserConfig"));
    // Stays hidden until signedIn shows it, and only for the administrator access level.
    btnUserConfig->hide();
    layout->addWidget(btnUserConfig, 0, Qt::AlignLeft);
    btnZmienHaslo = new QPushButton(QStringLiteral("Zmień hasło"), tsKonf);
    btnZmienHaslo->setObjectName(QStringLiteral("btnZmienHaslo"));
    layout->addWidget(btnZmienHaslo, 0, Qt::AlignLeft);
    buildCategoryPanel(layout);
    layout->addStretch(1);
    buildRibbon();
    buildPrintoutPage();
    connect(btnUserConfig, &QPushButton::clicked, this, guarded([this] { openUserConfiguration(w); }));
    connect(btnZmienHaslo, &QPushButton::clicked, this, guarded([this] { changeOwnPassword(w); }));
}

void GeneralSettingsScreen::buildCategoryPanel(QBoxLayout *layout)
{
    auto *panel = new QGroupBox(QStringLiteral("Konfiguracja kategorii towarów"), tsKonf);
    panel->setObjectName(QStringLiteral("pnKategorie"));
    pnKategorie = panel;
    auto *inner = new QVBoxLayout(panel);
    DBAdvGrid4 = new QTableView(panel);
    DBAdvGrid4->setObjectName(QStringLiteral("DBAdvGrid4"));
    DBAdvGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid shows dm->qKat directly, so a grid row index is also a row of qKat for FormShow and
    // for remove.
    DBAdvGrid4->setModel(dm->qKat);
    setUpGridCells(DBAdvGrid4);
    // Several rows in view however little room the page leaves.
    DBAdvGrid4->setMinimumHeight(DBAdvGrid4->horizontalHeader()->sizeHint().height() +
                                 6 * DBAdvGrid4->verticalHeader()->defaultSectionSize() + 2 * DBAdvGrid4->frameWidth());
    inner->addWidget(DBAdvGrid4);
    auto *bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("sPanel36"));
    new QHBoxLayout(bar);
    AdvGlowButton2 = categoryButton(bar, "AdvGlowButton2", QStringLiteral("document-edit"), QStringLiteral("Edytuj"));
    AdvGlowButton3 = categoryButton(bar, "AdvGlowButton3", QStringLiteral("list-add"), QStringLiteral("Dodaj"));
    AdvGlowButton6 = categoryButton(bar, "AdvGlowButton6", QStringLiteral("edit-delete"), QStringLiteral("Usuń"));
    inner->addWidget(bar);
    layout->addWidget(panel, 1);
    // Edit and add share one handler, which tells them apart by the button pointer it is given.
    for (QToolButton *b : {AdvGlowButton2, AdvGlowButton3})
        connect(b, &QToolButton::clicked, this, guarded([this, b] { AdvGlowButton3Click(b); }));
    connect(AdvGlowButton6, &QToolButton::clicked, this, guarded([this] { AdvGlowButton6Click(); }));
    // Every column in view beside the rows' scroll bar, one scroll bar at the most: after each
    // opening, also the refresh after an add, an edit or a removal.
    connect(dm->qKat, &ListQuery::afterOpen, this, [this] {
        GridColumns::sizeToContents(*DBAdvGrid4);
        GridColumns::showAllColumns(*DBAdvGrid4);
    });
}

void GeneralSettingsScreen::buildRibbon()
{
    tbKonfiguracja = w.addToolBar(w.ribbonPage(RibbonTab::Configuration), QStringLiteral("tbKonfiguracja"), QStringLiteral("Konfiguracja"));
    btnKonfOgolne = w.addToolButton(tbKonfiguracja, QStringLiteral("btnKonfOgolne"), QStringLiteral("Ogólne"));
    AdvGlowButton22 = w.addToolButton(tbKonfiguracja, QStringLiteral("AdvGlowButton22"), QStringLiteral("Wydruki"));
    AdvToolBar1 = w.addToolBar(w.ribbonPage(RibbonTab::Configuration), QStringLiteral("AdvToolBar1"), QStringLiteral("Powrót"));
    KonfPowrot = w.addToolButton(AdvToolBar1, QStringLiteral("KonfPowrot"), QStringLiteral("Powrót"));
    connect(btnKonfOgolne, &QToolButton::clicked, this, guarded([this] { btnKonfOgolneClick(); }));
    connect(AdvGlowButton22, &QToolButton::clicked, this, guarded([this] { AdvGlowButton22Click(); }));
    connect(KonfPowrot, &QToolButton::clicked, this, guarded([this] { KonfPowrotClick(); }));
}

void GeneralSettingsScreen::buildPrintoutPage()
{
    // One column as wide as its texts ask (the two long options), the rest of the page empty to
    // its right; only the file path's edit stretches across the column.
    auto *page = new QHBoxLayout(tsKonfWydruki);
    auto *layout = new QVBoxLayout;
    page->addLayout(layout);
    page->addStretch(1);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // The default report file lies under the program folder; the form storage registered below
    // also keeps this text.
    AdvEdit1 = new QLineEdit(ProgramFolder::file(QStringLiteral("data/raport_dokument.html")), tsKonfWydruki);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvGlowButton21 = new QPushButton(QStringLiteral("..."), tsKonfWydruki);
    AdvGlowButton21->setObjectName(QStringLiteral("AdvGlowButton21"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(AdvEdit1, 1);
    fileRow->addWidget(AdvGlowButton21);
    form->addRow(QStringLiteral("Plik wydruku dokumentu"), fileRow);
    // Read-only, so only the form storage can change the data source name; btnutworzODBC registers
    // whatever name it holds.
    AdvEdit2 = new QLineEdit(QStringLiteral("Lomvara_DSN"), tsKonfWydruki);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setReadOnly(true);
    btnutworzODBC = new QPushButton(QStringLiteral("utwórz ODBC"), tsKonfWydruki);
    btnutworzODBC->setObjectName(QStringLiteral("btnutworzODBC"));
    auto *odbcRow = new QHBoxLayout;
    odbcRow->addWidget(AdvEdit2);
    odbcRow->addWidget(btnutworzODBC);
    odbcRow->addStretch(1);
    form->addRow(QStringLiteral("Źródło danych ODBC:"), odbcRow);
    AdvSpinEdit1 = new WholeNumberSpinBox(tsKonfWydruki);
    AdvSpinEdit1->setObjectName(QStringLiteral("AdvSpinEdit1"));
    // 0 to 99 copies, starting at 0.
    AdvSpinEdit1->setRange(0, 99);
    AdvSpinEdit1->setValue(0);
    form->addRow(QStringLiteral("Ilość kopii:"), AdvSpinEdit1);
    layout->addLayout(form);
    chbExportPDF = new QCheckBox(QStringLiteral("Eksportuj wydruk do PDF (jeśli zaznaczone, to program dodatkowo "
                                                "wyeksportuje wydruk do pliku pdf w podkatalogu PDF)"),
                                 tsKonfWydruki);
    chbExportPDF->setObjectName(QStringLiteral("chbExportPDF"));
    chbWyborDrukarki = new QCheckBox(QStringLiteral("Pokaż okno wyboru drukarki (jeśli nie zaznaczone, to wydrukuje "
                                                    "na drukarkę domyślną)"),
                                     tsKonfWydruki);
    chbWyborDrukarki->setObjectName(QStringLiteral("chbWyborDrukarki"));
    layout->addWidget(chbExportPDF);
    layout->addWidget(chbWyborDrukarki);
    layout->addStretch(1);
    for (QLineEdit *e : {AdvEdit1, AdvEdit2})
        w.formStorage().addText(e);
    w.formStorage().addValue(AdvSpinEdit1);
    w.formStorage().addChecked(chbExportPDF);
    w.formStorage().addChecked(chbWyborDrukarki);
    connect(AdvGlowButton21, &QPushButton::clicked, this, guarded([this] { AdvGlowButton21Click(); }));
    connect(btnutworzODBC, &QPushButton::clicked, this, guarded([this] { btnutworzODBCClick(); }));
    // Any change, from any of the five fields, emits the whole PrintSettings built by
    // printSettings, not just the changed value.
    auto changed = [this] { emit printSettingsChanged(printSettings()); };
    for (QLineEdit *e : {AdvEdit1, AdvEdit2})
        connect(e, &QLineEdit::textChanged, this, changed);
    connect(AdvSpinEdit1, &QSpinBox::valueChanged, this, changed);
    for (QCheckBox *box : {chbExportPDF, chbWyborDrukarki})
        connect(box, &QCheckBox::toggled, this, changed);
}

QList<int> GeneralSettingsScreen::modes() const { return {smGeneralSettings, smPrintSettings}; }
QWidget *GeneralSettingsScreen::sheet(int mode) const
{
    // Every mode other than smPrintSettings gets the general page.
    return mode == smPrintSettings ? tsKonfWydruki : tsKonf;
}
QWidget *GeneralSettingsScreen::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Configuration); }
RibbonUse GeneralSettingsScreen::ribbonUse(int) const { return RibbonUse::All; }
QString GeneralSettingsScreen::title(int mode) const
{
    return mode == smPrintSettings ? QStringLiteral("Konfiguracja wydruków") : QStringLiteral("Konfiguracja ogólna");
}

void GeneralSettingsScreen::signedIn() { btnUserConfig->setVisible(w.session().accessLevel == alAdministrator); }

void GeneralSettingsScreen::enter(int mode, Entry)
{
    // Only the general page depends on the database; the printout page needs no refresh.
    if (mode == smGeneralSettings)
        showConnectionState();
}

void GeneralSettingsScreen::connectionChanged()
{
    // A page not shown now is refreshed by enter when it is next opened.
    if (shownIn(smGeneralSettings))
        showConnectionState();
}

void GeneralSettingsScreen::showConnectionState()
{
    // Without a connection the page still opens: its "Konfiguruj" buttons are the way to repair it.
    const bool connected = dm->ADConnection1.isOpen();
    lblBrakPolaczenia->setVisible(!connected);
    // The casts give the initializer list one element type.
    for (QWidget *needsDatabase : {static_cast<QWidget *>(btnUserConfig), static_cast<QWidget *>(btnZmienHaslo),
                                   static_cast<QWidget *>(pnKategorie)})
        needsDatabase->setEnabled(connected);
    // A closed connection empties the grid rather than leaving rows that can no longer be edited.
    if (connected)
        LoadCategoryList();
    else
        dm->qKat->clear();
}

void GeneralSettingsScreen::btnKonfOgolneClick() { w.router().open(smGeneralSettings); }
void GeneralSettingsScreen::AdvGlowButton22Click() { w.router().open(smPrintSettings); }
void GeneralSettingsScreen::KonfPowrotClick() { w.router().open(smMainWindow); }

void GeneralSettingsScreen::AdvGlowButton21Click()
{
    const QString chosen = fileDialogs().getOpenFileName(w.widget(), QString(), ProgramFolder::path(),
                                                         QStringLiteral("Pliki wydruku (*.html *.htm)"));
    // A cancelled dialog returns an empty string, so the path is kept.
    if (!chosen.isEmpty())
        AdvEdit1->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void GeneralSettingsScreen::btnutworzODBCClick()
{
    // An empty error text means the data source was registered.
    const QString error = db::registerUserDataSource(db::programDataSource(dm->ADConnection1, AdvEdit2->text()));
    showMessage(error.isEmpty() ? QStringLiteral("Utworzono poprawnie ODBC") : error);
}

PrintSettings GeneralSettingsScreen::printSettings() const
{
    return {AdvEdit1->text(), AdvEdit2->text(), AdvSpinEdit1->value(), chbExportPDF->isChecked(),
            chbWyborDrukarki->isChecked()};
}

void GeneralSettingsScreen::LoadCategoryList()
{
    dm->qKat->open(Categories::listStatement());
}

int GeneralSettingsScreen::currentCategoryRow() const
{
    const QModelIndex current = DBAdvGrid4->currentIndex();
    // Returns -1 when there is no current index, or when that index lies past the rows qKat now
    // holds.
    return current.isValid() && current.row() < dm->qKat->rowCount() ? current.row() : -1;
}

void GeneralSettingsScreen::AdvGlowButton3Click(QObject *sender)
{
    const bool edit = sender == AdvGlowButton2;
    const int row = currentCategoryRow();
    // Editing needs a selected row; adding needs only the rights check.
    if ((edit && row < 0) || !w.checkRights())
        return;
    TfrmDodajKat dialog(w, w.widget());
    dialog.EditMode = edit;
    dialog.FormShow(row);
    // Only a saved dialog (result 1) refreshes the list; cancelling leaves it as it was.
    if (DialogRunner::exec(dialog) != 1)
        return;
    dm->qKat->reopen();
}

void GeneralSettingsScreen::AdvGlowButton6Click()
{
    const int row = currentCategoryRow();
    if (row < 0 || !w.checkRights())
        return;
    // The ID column of the selected row is the category id that remove deletes under its lock.
    const int used = Categories(dm->ADConnection1).remove(dm->qKat->value(row, QStringLiteral("ID")).toInt());
    if (used > 0)
        return void(messageBox(Categories::usedText(used), QStringLiteral("Uwaga!"), MsgButtons::Ok, MsgIcon::Warning));
    dm->qKat->reopen();
}

void registerUserScreens(Frame &window)
{
    // The screen is kept in the router's screens and also added to its list.
    window.router().screens.generalSettings = new GeneralSettingsScreen(window);
    window.router().add(window.router().screens.generalSettings);
}
