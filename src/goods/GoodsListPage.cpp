/*
 * Runs the goods list screen: a grid over the shared query dm->qTowary with a filter panel under
 * it, ribbon and small toolbar buttons, and a goods card panel beside the grid. It serves browsing
 * (smGoodsList) and picking goods for a document; enter lays out the controls for the mode and
 * reloads the list on a fresh Open. Loading goes LoadGoodsList, then currentRequest, then
 * openList, which chooses the statement shape for the order; the query's afterOpen signal then
 * leads to qTowaryAfterOpen, which hides and sizes the columns. Buttons and key releases reach the
 * *Click handlers, mostly through guarded or runGuarded, and column widths are kept in QSettings.
 */
#include "goods/GoodsListPage.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "common/GridExport.h"
#include "common/MessageService.h"
#include "common/XlsxExport.h"
#include "common/KeyRelease.h"
#include "common/MouseMove.h"
#include "common/SortStates.h"
#include "common/Clock.h"
#include "database/StatementExport.h"
#include "goods/ErpGoodsImport.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsHistoryPage.h"
#include "goods/GoodsRemoval.h"
#include "stocktaking/StockTakingDialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <limits>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace F = GoodsListFields;

namespace {

// Where the grid keeps its column widths between runs (organisation, application, section).
const QString settingsOrganisation = QStringLiteral("TLV");
const QString settingsApplication = QStringLiteral("Ostravik");
const QString settingsGroup = QStringLiteral("dbadvgrid1");

// Hides a panel when the scope ends, whether the load succeeded or threw.
struct HideOnExit {
    // The widget has to outlive the guard.
    QWidget *w;
    ~HideOnExit() { w->hide(); }
};

// Returns -1 when the field is not in the query's current record.
int modelColumn(const QString &field) { return dm->qTowary->record().indexOf(field); }

// Runs an action each time the watched widget changes its size.
class ResizeWatch : public QObject {
public:
    // Parented to the watched widget, so it is deleted together with it.
    ResizeWatch(QWidget *watched, std::function<void()> action) : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_action();
        // Returning false lets the resize reach the widget as usual.
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

GoodsListPage::GoodsListPage(Frame &window) : Screen(window, QStringLiteral("GoodsListPage"))
{
    // The order matters here: buildGrid creates m_gridRow, which the card's panel joins next, and
    // buildFilterPanel adds the panel to the sheet's layout after the grid row, so it sits below
    // it.
    stsTowLista = w.addSheet(QStringLiteral("stsTowLista"), QStringLiteral("pcTowary"));
    buildGrid();
    card = new GoodsCardPanel(window, *this, stsTowLista);
    m_gridRow->addWidget(card->pnTowarEdit);
    buildFilterPanel();
    buildRibbon();
    // Ribbon, small toolbar and pick panel buttons of the same command map through one table to
    // one member function.
    const std::pair<QAbstractButton *, void (GoodsListPage::*)()> commands[] = {
        {TowarDodaj, &GoodsListPage::TowarDodajClick},     {TowDodajMini, &GoodsListPage::TowarDodajClick},
        {AdvGlowButton27, &GoodsListPage::TowarDodajClick}, {TowarPodobny, &GoodsListPage::TowarPodobnyClick},
        {TowPodobnyMini, &GoodsListPage::TowarPodobnyClick}, {AdvGlowButton26, &GoodsListPage::TowarPodobnyClick},
        {TowarEdytuj, &GoodsListPage::TowarEdytujClick},   {TowEdytujMini, &GoodsListPage::TowarEdytujClick},
        {AdvGlowButton25, &GoodsListPage::TowarEdytujClick}, {TowarArchiwum, &GoodsListPage::TowarArchiwumClick},
        {TowArchiwumMini, &GoodsListPage::TowarArchiwumClick}, {TowarUsun, &GoodsListPage::TowarUsunClick},
        {TowUsunMini, &GoodsListPage::TowarUsunClick}, {TowarHistoria, &GoodsListPage::TowarHistoriaClick},
        {TowarExcel, &GoodsListPage::TowarExcelClick}};
    for (const auto &[button, command] : commands)
        connect(button, &QAbstractButton::clicked, this, guarded([this, command = command] { (this->*command)(); }));
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(TowarImportXL), static_cast<QAbstractButton *>(TowImportMini)})
        connect(button, &QAbstractButton::clicked, this, guarded([this] { TowarImportXLClick(); }));
    // A click on a grid cell goes to the card, which follows the clicked row.
    connect(DBAdvGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { runGuarded([&] { card->DBAdvGrid1Click(index); }); });
    // Each open of the list, reopens included, re-lays out the columns.
    connect(dm->qTowary, &ListQuery::afterOpen, this, [this] { qTowaryAfterOpen(); });

    auto *keys = new KeyRelease(
        this, [this](QObject *control, QKeyEvent *e) { return keyReleased(control, e->key(), e->modifiers()); });
    // The grid's own Ctrl+Home / Ctrl+End (stopping at the last fetched row) give way to the key table.
    keys->swallowPress([this](QObject *control, QKeyEvent *e) {
        return control == DBAdvGrid1 && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) &&
               (e->modifiers() & Qt::ControlModifier);
    });
    // Key releases of the grid and of the filter controls go to keyReleased.
    keys->watch({DBAdvGrid1, sEdit2, sEdit3, sEdit15, sEdit19, sEdit20, sEdit21, chbWszystkieTow, chbArchiwalneTow,
                 TowarFiltr, TowarFiltrWylacz});
    // On any of these buttons, Escape is the back action.
    auto *buttonKeys = new KeyRelease(this, [this](QObject *, QKeyEvent *e) { return TowarDodajKeyUp(e->key()); });
    buttonKeys->watch({TowarDodaj, TowarPodobny, TowarEdytuj, TowarHistoria, TowarUsun, TowarArchiwum, TowarInwent,
                       TowarAnaliza, TowarExcel, TowarWybierz, TowarPowrot, TowarImportXL, TowImportMini,
                       TowPowrotMini, AdvGlowButton34, TowDodajMini, TowPodobnyMini, TowEdytujMini, AdvGlowButton25,
                       AdvGlowButton26, AdvGlowButton27, TowArchiwumMini, TowUsunMini, TowInwMini, TowAnalizaMini,
                       AdvGlowButton31});
}

void GoodsListPage::TowarDodajClick() { card->TowarDodajClick(); }
void GoodsListPage::TowarPodobnyClick() { card->TowarPodobnyClick(); }
void GoodsListPage::TowarEdytujClick() { card->TowarEdytujClick(); }

// Only Escape is taken; any other key is left for the button.
bool GoodsListPage::TowarDodajKeyUp(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    runGuarded([this] { Image1Click(); });
    return true;
}

// -1 on an empty list; with no current index the first row counts; otherwise the row is clamped
// into 0..rows-1.
int GoodsListPage::currentRow() const
{
    const int rows = dm->qTowary->rowCount();
    if (rows == 0)
        return -1;
    const QModelIndex current = DBAdvGrid1->currentIndex();
    return current.isValid() ? qBound(0, current.row(), rows - 1) : 0;
}

// Clamps the row, so after a removal the cursor lands on the row that took its place or, past the
// end, on the new last row: row 9 of a list now 9 rows long goes to row 8. The current column is
// kept, or the code column when there is none.
void GoodsListPage::standOnRow(int row)
{
    const int rows = dm->qTowary->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = DBAdvGrid1->currentIndex();
    const int column = current.isValid() ? current.column() : modelColumn(F::Code);
    DBAdvGrid1->setCurrentIndex(dm->qTowary->index(qBound(0, row, rows - 1), column));
}

void GoodsListPage::TowarArchiwumClick()
{
    // Archiving is open to every access level.
    const int row = currentRow();
    if (row < 0)
        return;
    if (messageBox(QStringLiteral("Czy na pewno chcesz przenieść zaznaczony towar do archiwum?"), QStringLiteral("Towar"),
                   MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    // The id is read from the row before the reopen, after which that row number can hold another
    // item.
    const int goodsId = dm->qTowary->value(row, QStringLiteral("tow_id")).toInt();
    const QString refusal = GoodsRemoval::archive(dm->ADConnection1, goodsId, w.session().userCode);
    // An empty refusal means the archiving was done; otherwise the reason is shown and the list is
    // left as it was.
    if (!refusal.isEmpty()) {
        messageBox(refusal, QStringLiteral("Towar"), MsgButtons::Ok, MsgIcon::Information);
        DBAdvGrid1->setFocus();
        return;
    }
    dm->qTowary->reopen();
    standOnRow(row);
    DBAdvGrid1->viewport()->update();
    DBAdvGrid1->setFocus();
}

void GoodsListPage::TowarUsunClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Removal asks for rights after the row check and before the question.
    if (!w.checkRights())
        return;
    if (messageBox(QStringLiteral("Czy na pewno chcesz usunąć towar ?\nOperacja jest nieodwracalna.\n"
                                  "Usunięcie towaru spowoduje jego trwałe usunięcie z bazy."),
                   QStringLiteral("Towar"), MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    const int goodsId = dm->qTowary->value(row, QStringLiteral("tow_id")).toInt();
    // As with archiving, an empty text is success and any other text is the reason shown.
    const QString refusal = GoodsRemoval::remove(dm->ADConnection1, goodsId);
    if (!refusal.isEmpty()) {
        messageBox(refusal, QStringLiteral("Towar"), MsgButtons::Ok, MsgIcon::Information);
        DBAdvGrid1->setFocus();
        return;
    }
    messageBox(QStringLiteral("Towar został usunięty pomyślnie."), QStringLiteral("Towar"), MsgButtons::Ok,
               MsgIcon::Information);
    dm->qTowary->reopen();
    standOnRow(row);
    DBAdvGrid1->viewport()->update();
    DBAdvGrid1->setFocus();
}

// Leaving the screen waits on the card settling its unsaved changes.
bool GoodsListPage::mayLeave(int) { return card->mayClose(); }

void GoodsListPage::standOn(int goodsId)
{
    // Does nothing when the id is not found among the list's rows.
    const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), goodsId);
    if (row < 0)
        return;
    const QModelIndex current = DBAdvGrid1->currentIndex();
    DBAdvGrid1->setCurrentIndex(dm->qTowary->index(row, current.isValid() ? current.column() : modelColumn(F::Code)));
}

void GoodsListPage::reloadStandingOn(int goodsId)
{
    dm->qTowary->reopen();
    standOn(goodsId);
    DBAdvGrid1->viewport()->update();
}

QList<int> GoodsListPage::modes() const { return {smGoodsList, smPickGoodsForNewDocument}; }
QWidget *GoodsListPage::sheet(int) const { return stsTowLista; }
QWidget *GoodsListPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Goods); }
// While picking, the ribbon page is used alone.
RibbonUse GoodsListPage::ribbonUse(int mode) const { return mode == smGoodsList ? RibbonUse::All : RibbonUse::Alone; }

QString GoodsListPage::title(int mode) const
{
    return mode == smGoodsList ? QStringLiteral("Lista towarów") : QStringLiteral("Wybór towaru");
}

// The document view mode counts as picking too.
bool GoodsListPage::picking() const { return shownIn(smPickGoodsForNewDocument) || shownIn(smDocumentView); }

QString GoodsListPage::listTitle() const { return title(openMode()); }

// smNewDocument and the pick mode pick for a new document, smDocumentView picks for a stored one,
// and every other mode browses.
GoodsListPurpose GoodsListPage::purposeOf(int mode)
{
    switch (mode) {
    case smNewDocument:
    case smPickGoodsForNewDocument: return GoodsListPurpose::PickForNewDocument;
    case smDocumentView: return GoodsListPurpose::PickForStoredDocument;
    default: return GoodsListPurpose::Browse;
    }
}

void GoodsListPage::enter(int mode, Entry how)
{
    // Only a fresh Open hides the card and reloads with the filters; other entries keep the list
    // and the filters as they were. The layout follows the mode each time.
    if (how == Entry::Open) {
        card->pnTowarEdit->hide();
        LoadGoodsList(true, false);
    }
    if (mode == smGoodsList)
        layOutBrowse();
    else
        layOutPick();
}

void GoodsListPage::shown(int, Entry)
{
    DBAdvGrid1->show();
    DBAdvGrid1->setFocus();
    w.hidePleaseWait();
}

void GoodsListPage::buildGrid()
{
    QWidget *sheet = stsTowLista;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    sPanel3 = new QFrame(sheet);
    sPanel3->setObjectName(QStringLiteral("sPanel3"));
    sPanel25 = new QFrame(sheet);
    sPanel25->setObjectName(QStringLiteral("sPanel25"));
    // The pick toolbar shows only in pick mode, through layOutPick.
    sPanel25->hide();
    auto *tools = new QHBoxLayout;
    tools->addWidget(sPanel3);
    tools->addWidget(sPanel25);
    tools->addStretch(1);
    auto *mini = new QHBoxLayout(sPanel3);
    mini->setContentsMargins(0, 0, 0, 0);
    TowImportMini = new QPushButton(QStringLiteral("Import z XL"), sPanel3);
    TowImportMini->setObjectName(QStringLiteral("TowImportMini"));
    TowImportMini->setToolTip(QStringLiteral("Import z CDN XL"));
    TowImportMini->hide();
    mini->addWidget(TowImportMini);
    TowPowrotMini = new QPushButton(QStringLiteral("Powrót"), sPanel3);
    TowPowrotMini->setObjectName(QStringLiteral("TowPowrotMini"));
    mini->addWidget(TowPowrotMini);
    auto miniButton = [](QWidget *parent, QHBoxLayout *row, const char *name, const QString &hint) {
        auto *b = new QPushButton(hint, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // A mouse click leaves the focus where it is, so that it never counts as leaving the goods card.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
        return b;
    };
    TowDodajMini = miniButton(sPanel3, mini, "TowDodajMini", QStringLiteral("Dodaj towar"));
    TowPodobnyMini = miniButton(sPanel3, mini, "TowPodobnyMini", QStringLiteral("Dodaj podobny"));
    TowEdytujMini = miniButton(sPanel3, mini, "TowEdytujMini", QStringLiteral("Edytuj towar"));
    TowArchiwumMini = miniButton(sPanel3, mini, "TowArchiwumMini", QStringLiteral("Przenieś do archiwum"));
    TowUsunMini = miniButton(sPanel3, mini, "TowUsunMini", QStringLiteral("Usuń towar"));
    TowInwMini = miniButton(sPanel3, mini, "TowInwMini", QStringLiteral("Inwentaryzacja"));
    TowAnalizaMini = miniButton(sPanel3, mini, "TowAnalizaMini", QStringLiteral("Analiza"));
    auto *pickMini = new QHBoxLayout(sPanel25);
    pickMini->setContentsMargins(0, 0, 0, 0);
    AdvGlowButton34 = new QPushButton(QStringLiteral("Powrót"), sPanel25);
    AdvGlowButton34->setObjectName(QStringLiteral("AdvGlowButton34"));
    pickMini->addWidget(AdvGlowButton34);
    AdvGlowButton27 = miniButton(sPanel25, pickMini, "AdvGlowButton27", QStringLiteral("Dodaj towar"));
    AdvGlowButton26 = miniButton(sPanel25, pickMini, "AdvGlowButton26", QStringLiteral("Dodaj podobny"));
    AdvGlowButton25 = miniButton(sPanel25, pickMini, "AdvGlowButton25", QStringLiteral("Edytuj towar"));
    AdvGlowButton31 = miniButton(sPanel25, pickMini, "AdvGlowButton31", QStringLiteral("Wybierz"));
    for (QPushButton *b : {TowPowrotMini, AdvGlowButton34})
        connect(b, &QPushButton::clicked, this, guarded([this] { Image1Click(); }));
    layout->addLayout(tools);

    sPanelTowOdswiez = new QLabel(sheet);
    sPanelTowOdswiez->setObjectName(QStringLiteral("sPanelTowOdswiez"));
    sPanelTowOdswiez->setAlignment(Qt::AlignCenter);
    sPanelTowOdswiez->setFrameShape(QFrame::StyledPanel);
    sPanelTowOdswiez->setAutoFillBackground(true);
    sPanelTowOdswiez->hide(); // laid over the top of the grid while the list loads

    DBAdvGrid1 = new QTableView(sheet);
    DBAdvGrid1->setObjectName(QStringLiteral("DBAdvGrid1"));
    DBAdvGrid1->setModel(dm->qTowary);
    // Prices show as grouped decimals, in the grid and in contentsWidth's measuring through the
    // delegate.
    dm->qTowary->setDisplayForm(F::Price, DisplayForms::Form::GroupedDecimal);
    setUpGridCells(DBAdvGrid1);
    DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid1->setSortingEnabled(false); // the server sorts, on a header click
    DBAdvGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height from the font; openList divides the viewport's height by it to size the
    // first batch.
    DBAdvGrid1->verticalHeader()->setDefaultSectionSize(DBAdvGrid1->fontMetrics().height() + 6);
    QHeaderView *header = DBAdvGrid1->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setCursor(Qt::PointingHandCursor);
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        // The model column is mapped to its place in gridFields; DBAdvGrid1CanSort takes that
        // place 1-based, and columns outside gridFields do not sort.
        const int entry = GoodsListQuery::gridFields().indexOf(dm->qTowary->record().fieldName(logical));
        if (entry >= 0)
            runGuarded([&] { DBAdvGrid1CanSort(entry + 1); });
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
        // m_sizing is set while the code itself sets widths, so only the user's drags are saved
        // and free a column from fitting.
        if (m_sizing)
            return;
        // A width the user set is kept as it is.
        m_setWidths.removeIf([logical](const SetWidth &w) { return w.column == logical; });
        saveColumnWidths();
    });
    // Each resize of the viewport fits the set widths to it again.
    new ResizeWatch(DBAdvGrid1->viewport(), [this] { fitColumnsToView(); });
    connect(DBAdvGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // A double click chooses the row while picking and opens its history while browsing.
        if (picking())
            runGuarded([this] { TowarWybierzClick(); });
        else if (shownIn(smGoodsList))
            runGuarded([this] { TowarHistoriaClick(); });
    });
    // From the rows, Tab goes to "Wybierz" while the list picks (a hidden button is passed over).
    QWidget::setTabOrder(DBAdvGrid1, AdvGlowButton31);
    // The card's panel is added next to the grid in this row by the constructor.
    m_gridRow = new QHBoxLayout;
    m_gridRow->addWidget(DBAdvGrid1, 1);
    layout->addLayout(m_gridRow, 1);
}

void GoodsListPage::buildFilterPanel()
{
    QWidget *sheet = stsTowLista;
    sPanel4 = new QFrame(sheet);
    sPanel4->setObjectName(QStringLiteral("sPanel4"));
    sPanel4->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(sPanel4);
    // Each field has its caption in the given row and the edit in the row below; the label's buddy
    // is the edit.
    auto edit = [this](const char *name, const QString &caption, int row, int column, int width) {
        auto *e = new QLineEdit(sPanel4);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        auto *label = new QLabel(caption, sPanel4);
        label->setBuddy(e);
        auto *grid = static_cast<QGridLayout *>(sPanel4->layout());
        grid->addWidget(label, row, column);
        grid->addWidget(e, row + 1, column);
        return e;
    };
    sEdit2 = edit("sEdit2", F::Code, 0, 0, 120);
    sEdit3 = edit("sEdit3", F::Name, 0, 1, 240);
    sEdit15 = edit("sEdit15", F::Ean, 0, 2, 120);
    sEdit19 = edit("sEdit19", F::Rack, 0, 3, 50);
    sEdit20 = edit("sEdit20", F::Shelf, 0, 4, 50);
    sEdit21 = edit("sEdit21", F::Column, 0, 5, 50);
    // Rack, shelf and column take only whole numbers within int's range.
    for (QLineEdit *e : {sEdit19, sEdit20, sEdit21})
        takeWholeNumbers(e, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    chbWszystkieTow = new QCheckBox(QStringLiteral("Pokaż wszystkie towary (z zerowym stanem)"), sPanel4);
    chbWszystkieTow->setObjectName(QStringLiteral("chbWszystkieTow"));
    chbArchiwalneTow = new QCheckBox(QStringLiteral("Pokaż archiwalne"), sPanel4);
    chbArchiwalneTow->setObjectName(QStringLiteral("chbArchiwalneTow"));
    grid->addWidget(chbWszystkieTow, 0, 6);
    grid->addWidget(chbArchiwalneTow, 1, 6);
    TowarFiltr = new QPushButton(QStringLiteral("Filtruj"), sPanel4);
    TowarFiltr->setObjectName(QStringLiteral("TowarFiltr"));
    TowarFiltrWylacz = new QPushButton(QStringLiteral("Wyłącz filtr"), sPanel4);
    TowarFiltrWylacz->setObjectName(QStringLiteral("TowarFiltrWylacz"));
    grid->addWidget(TowarFiltr, 0, 7);
    grid->addWidget(TowarFiltrWylacz, 1, 7);
    // The stretch in column 8 keeps the filter controls to the left.
    grid->setColumnStretch(8, 1);
    connect(TowarFiltr, &QPushButton::clicked, this, guarded([this] { TowarFiltrClick(); }));
    connect(TowarFiltrWylacz, &QPushButton::clicked, this, guarded([this] { TowarFiltrWylaczClick(); }));
    sheet->layout()->addWidget(sPanel4);
}

void GoodsListPage::buildRibbon()
{
    QWidget *page = w.ribbonPage(RibbonTab::Goods);
    tbTowDane = w.addToolBar(page, QStringLiteral("tbTowDane"), QStringLiteral("Dane"));
    TowarImportXL = w.addToolButton(tbTowDane, QStringLiteral("TowarImportXL"), QStringLiteral("Import\nz CDN XL"));
    // The import button stays hidden until reset or layOutBrowse shows it for an XL session.
    TowarImportXL->hide();
    tbTowOperacje = w.addToolBar(page, QStringLiteral("tbTowOperacje"), QStringLiteral("Operacje"));
    TowarDodaj = w.addToolButton(tbTowOperacje, QStringLiteral("TowarDodaj"), QStringLiteral("Dodaj towar"));
    TowarPodobny = w.addToolButton(tbTowOperacje, QStringLiteral("TowarPodobny"), QStringLiteral("Dodaj podobny"));
    TowarEdytuj = w.addToolButton(tbTowOperacje, QStringLiteral("TowarEdytuj"), QStringLiteral("Edytuj towar"));
    TowarHistoria = w.addToolButton(tbTowOperacje, QStringLiteral("TowarHistoria"), QStringLiteral("Historia"));
    TowarUsun = w.addToolButton(tbTowOperacje, QStringLiteral("TowarUsun"), QStringLiteral("Usuń towar"));
    TowarArchiwum =
        w.addToolButton(tbTowOperacje, QStringLiteral("TowarArchiwum"), QStringLiteral("Przenieś do archiwum"));
    TowarInwent = w.addToolButton(tbTowOperacje, QStringLiteral("TowarInwent"), QStringLiteral("Inwentaryzacja"));
    tbTowAnaliza = w.addToolBar(page, QStringLiteral("tbTowAnaliza"), QStringLiteral("Analiza"));
    TowarAnaliza = w.addToolButton(tbTowAnaliza, QStringLiteral("TowarAnaliza"), QStringLiteral("Analiza"));
    // The Excel button goes in the "Dane" toolbar, after the import button.
    TowarExcel = w.addToolButton(tbTowDane, QStringLiteral("TowarExcel"), QStringLiteral("Eksport do Excel"));
    tbTowWybierz = w.addToolBar(page, QStringLiteral("tbTowWybierz"), QStringLiteral("Wybierz"));
    TowarWybierz = w.addToolButton(tbTowWybierz, QStringLiteral("TowarWybierz"), QStringLiteral("Wybierz"));
    tbTowWybierz->hide();
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(TowarWybierz), static_cast<QAbstractButton *>(AdvGlowButton31)})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { TowarWybierzClick(); }));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(TowarAnaliza), static_cast<QAbstractButton *>(TowAnalizaMini)})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { TowarAnalizaClick(); }));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(TowarInwent), static_cast<QAbstractButton *>(TowInwMini)})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { openStockTaking(w); }));
    tbTowPowrot = w.addToolBar(page, QStringLiteral("tbTowPowrot"), QStringLiteral("Powrót"));
    TowarPowrot = w.addToolButton(tbTowPowrot, QStringLiteral("TowarPowrot"), QStringLiteral("Powrót"));
    connect(TowarPowrot, &QToolButton::clicked, this, guarded([this] { Image1Click(); }));
    for (QWidget *back : {static_cast<QWidget *>(TowarPowrot), static_cast<QWidget *>(TowPowrotMini),
                          static_cast<QWidget *>(AdvGlowButton34)})
        onMouseMove(back, [this] { w.showBackHint(); });
}

// Hides this screen's toolbars, ribbon buttons and both small toolbars when another screen takes
// over.
void GoodsListPage::leave()
{
    for (QWidget *c : std::initializer_list<QWidget *>{tbTowDane, TowarExcel, TowarImportXL, tbTowAnaliza, TowarAnaliza,
                                                       sPanel25, sPanel3, tbTowOperacje, TowarDodaj, TowarPodobny,
                                                       TowarEdytuj, TowarHistoria, TowarUsun, TowarArchiwum, TowarInwent,
                                                       tbTowWybierz})
        c->hide();
}

void GoodsListPage::TowarHistoriaClick()
{
    const int row = currentRow();
    // The history opens from the browse mode only.
    if (row < 0 || !shownIn(smGoodsList))
        return;
    // The history hides the card: its changes are settled first.
    if (!card->mayClose())
        return;
    // The history's header shows the texts copied here from the row; the history then runs on the
    // id alone.
    auto text = [row](const QString &field) { return dm->qTowary->value(row, field).toString(); };
    GoodsHistoryItem item;
    item.goodsId = dm->qTowary->value(row, QStringLiteral("tow_id")).toInt();
    item.code = text(F::Code);
    item.name = text(F::Name);
    item.warehouse = text(F::Warehouse);
    item.minimum = text(F::Min);
    item.maximum = text(F::Max);
    w.router().screens.goodsHistory->showFor(item);
}

void GoodsListPage::TowarExcelClick()
{
    if (!w.checkRights())
        return;
    // The grid gets the focus back on every way out: a cancelled dialog, an error or the end of
    // the export.
    struct FocusOnExit {
        QWidget *grid;
        ~FocusOnExit() { grid->setFocus(); }
    } focus{DBAdvGrid1};
    const QString target = GridExport::askForFile(w.widget(), QStringLiteral("Zapis danych"));
    if (target.isEmpty())
        return;
    BusyWork busy(w, BusyWork::exportNotice());
    // Every row of the open list, the visible columns in the grid's order.
    ListQuery *q = dm->qTowary;
    const QSqlRecord rec = q->record();
    QList<XlsxExport::Column> columns = GridExport::shownColumns(*DBAdvGrid1->horizontalHeader());
    // Prices are written as decimals, and code, EAN and name as text, so they are not read as
    // numbers.
    for (XlsxExport::Column &column : columns) {
        const QString name = rec.fieldName(column.section);
        if (name == F::Price)
            column.kind = XlsxExport::CellKind::Decimal;
        else if (name == F::Code || name == F::Ean || name == F::Name)
            column.kind = XlsxExport::CellKind::Text;
    }
    // A fully fetched list is written from the rows it holds. Otherwise the grouped statement is
    // built from the same m_request and m_order as the list, so the file holds the list's rows
    // with its filters and in its order.
    if (!q->canFetchMore()) {
        XlsxExport::write(target, *q, columns);
    } else {
        // The rows not read yet are not read into the list: the grouped statement, which gives the
        // list's rows in its order, is written straight into the file.
        const ListStatement whole =
            GoodsListQuery::build(dm->ADConnection1.dialect(), m_request, m_order, GoodsListQuery::Shape::Grouped);
        db::writeXlsx(target, dm->ADConnection1, whole.sql(), whole.binds(), columns);
    }
    busy.done(BusyWork::exportDone(target));
}

void GoodsListPage::Image1Click()
{
    // From the browse list to the main window, from a picker back to the sheet that picks, from
    // the history (on this ribbon page) back to the list; an open card is settled on the way (its
    // question over changes: "Nie" keeps list and card).
    if (router().current() == this || router().current() == w.router().screens.goodsHistory)
        router().back();
}

// Unlike currentRow, gives -1 instead of the first row when there is no current index or it lies
// past the rows.
int GoodsListPage::standingRow() const
{
    const QModelIndex current = DBAdvGrid1->currentIndex();
    return current.isValid() && current.row() < dm->qTowary->rowCount() ? current.row() : -1;
}

std::optional<int> GoodsListPage::currentGoodsId() const
{
    const int row = standingRow();
    if (row < 0)
        return std::nullopt;
    const QVariant id = dm->qTowary->value(row, F::Id);
    // A row with a null id gives no id.
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

std::optional<PickedGoods> GoodsListPage::currentPick() const
{
    const int row = standingRow();
    if (row < 0)
        return std::nullopt;
    const ListQuery *q = dm->qTowary;
    return PickedGoods{q->value(row, F::Id).toInt(), q->value(row, F::Code).toString(), q->value(row, F::Name).toString()};
}

void GoodsListPage::TowarWybierzClick()
{
    if (!picking())
        return;
    // Without a current row there is nothing to hand over: the picker stays.
    if (const auto goods = currentPick())
        router().choose(*goods);
}

bool GoodsListPage::keyReleased(QObject *control, int key, Qt::KeyboardModifiers modifiers)
{
    // Grid keys have their own table.
    if (control == DBAdvGrid1)
        return DBAdvGrid1KeyUp(key, modifiers);
    // Enter in a filter field presses "Filtruj"; Esc in the filter panel is the back action.
    if (key == Qt::Key_Escape) {
        Image1Click();
        return true;
    }
    // On the filter buttons, Enter is left to the button itself.
    const bool filterButton = control == TowarFiltr || control == TowarFiltrWylacz;
    if (!filterButton && isEnterKey(key)) {
        TowarFiltr->click();
        // A hand scanner types the next code straight after this Enter: it replaces this one.
        if (control == sEdit15) {
            sEdit15->setFocus();
            sEdit15->selectAll();
        }
        return true;
    }
    return false;
}

bool GoodsListPage::DBAdvGrid1KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Not while another screen, such as the history, is current.
    if (router().current() != this)
        return false;
    const bool browse = shownIn(smGoodsList);
    // Exactly Ctrl, with the keypad flag ignored; Ctrl+Shift and the like fall through and are not
    // handled.
    const bool ctrl = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Home: standOnRow(0); return true;
        case Qt::Key_End:
            // The whole list is fetched first, so that the row it lands on is the real last one
            // and not the last fetched.
            fetchWholeList();
            standOnRow(dm->qTowary->rowCount() - 1);
            return true;
        case Qt::Key_E:
            if (browse)
                runGuarded([this] { TowarExcelClick(); });
            // Returning false outside the browse mode leaves the key unhandled.
            return browse;
        case Qt::Key_I:
            if (browse)
                TowarImportXL->click();
            return browse;
        default: return false;
        }
    }
    // Any other Ctrl or Alt combination is not handled.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (browse)
            runGuarded([this] { TowarHistoriaClick(); });
        return browse;
    case Qt::Key_F4: runGuarded([this] { TowarEdytujClick(); }); return true;
    case Qt::Key_F5: runGuarded([this] { TowarFiltrClick(); }); return true;
    case Qt::Key_Insert: runGuarded([this] { TowarDodajClick(); }); return true;
    case Qt::Key_Delete:
        if (browse)
            runGuarded([this] { TowarUsunClick(); });
        return browse;
    case Qt::Key_Escape: runGuarded([this] { Image1Click(); }); return true;
    default: return false;
    }
}

void GoodsListPage::ShowGoodsList() { router().open(smGoodsList); }

void GoodsListPage::TowarAnalizaClick()
{
    if (const auto id = currentGoodsId())
        router().ask(Request::GoodsAnalysis, *id);
}

void GoodsListPage::reset()
{
    if (w.session().erpKind == QLatin1String("XL")) {
        // 160 wide, or wider when its buttons' captions need it.
        tbTowDane->setMinimumWidth(160);
        TowarImportXL->show();
    }
}

void GoodsListPage::layOutBrowse()
{
    sPanel25->hide();
    tbTowWybierz->hide();
    TowarWybierz->hide();
    sPanel3->show();
    for (QWidget *c : std::initializer_list<QWidget *>{tbTowOperacje, TowarDodaj, TowarPodobny, TowarEdytuj, TowarHistoria,
                                                       TowarUsun, TowarArchiwum, TowarInwent, TowarFiltr, TowarFiltrWylacz,
                                                       tbTowAnaliza, TowarAnaliza, tbTowDane, TowarExcel})
        c->show();
    // The import buttons show only for an XL session.
    const bool xl = w.session().erpKind == QLatin1String("XL");
    TowarImportXL->setVisible(xl);
    TowImportMini->setVisible(xl);
}

void GoodsListPage::layOutPick()
{
    for (QWidget *c : std::initializer_list<QWidget *>{sPanel3, tbTowAnaliza, TowarAnaliza, tbTowDane, TowarExcel,
                                                       TowarImportXL, TowarHistoria, TowarInwent, TowarUsun,
                                                       TowarArchiwum})
        c->hide();
    for (QWidget *c : std::initializer_list<QWidget *>{sPanel25, tbTowOperacje, TowarDodaj, TowarPodobny, TowarEdytuj,
                                                       TowarFiltr, tbTowWybierz, TowarWybierz})
        c->show();
}

GoodsListRequest GoodsListPage::currentRequest(bool applyFilters) const
{
    GoodsListRequest r;
    r.purpose = purposeOf(openMode());
    // The pick context is read only when picking; browsing gets the request's own defaults.
    const PickContext &pick = router().pickContext();
    if (r.purpose != GoodsListPurpose::Browse) {
        r.docType = pick.docType;
        r.employeeId = pick.employeeId;
        r.documentNumber = pick.documentNumber;
    }
    // The filter fields are always read; applyFilters says whether the statement uses them.
    r.applyFilters = applyFilters;
    r.filters.code = sEdit2->text();
    r.filters.name = sEdit3->text();
    r.filters.ean = sEdit15->text();
    r.filters.rack = sEdit19->text();
    r.filters.shelf = sEdit20->text();
    r.filters.column = sEdit21->text();
    r.filters.allGoods = chbWszystkieTow->isChecked();
    r.filters.archived = chbArchiwalneTow->isChecked();
    return r;
}

void GoodsListPage::showWaitPanel()
{
    sPanelTowOdswiez->setText(QStringLiteral("Proszę czekać ... Trwa wczytywanie listy towarów ..."));
    // Over the top of the list area, painted at once: the query blocks the window until it returns.
    sPanelTowOdswiez->setGeometry(DBAdvGrid1->x(), DBAdvGrid1->y(), DBAdvGrid1->width(), 40);
    sPanelTowOdswiez->raise();
    sPanelTowOdswiez->show();
    // repaint paints it at once, before the blocking query, where update would wait for the event
    // loop.
    sPanelTowOdswiez->repaint();
}

void GoodsListPage::LoadGoodsList(bool applyFilters, bool noOpen)
{
    const GoodsListRequest request = currentRequest(applyFilters);
    // A filter that is not a number is refused before anything changes.
    GoodsListQuery::build(dm->ADConnection1.dialect(), request, {});
    showWaitPanel();
    dm->qTowary->close();
    m_request = request;
    // With noOpen the list stays closed under the wait panel; DBAdvGrid1CanSort opens it with its
    // new order.
    if (!noOpen)
        openList({});
}

void GoodsListPage::openList(const GoodsListOrder &order)
{
    // The wait panel goes away whether the open succeeds or throws.
    HideOnExit hide{sPanelTowOdswiez};
    m_order = order;
    const db::Dialect &dialect = dm->ADConnection1.dialect();
    // The first rows fetched are the ones the grid shows (as last laid out).
    const int rowHeight = DBAdvGrid1->verticalHeader()->defaultSectionSize();
    // First batch = visible rows + 2: a viewport 400 px high with 22 px rows gives 400 / 22 = 18,
    // so 20 rows. A hidden grid keeps the query's last batch size.
    if (DBAdvGrid1->isVisible() && rowHeight > 0)
        dm->qTowary->setFirstBatch(DBAdvGrid1->viewport()->height() / rowHeight + 2);
    // An order that no index of the goods gives: the first screen chosen from one sum per goods
    // item, the rows after it from the grouped statement.
    if (const auto first = GoodsListQuery::firstRows(dialect, m_request, order, dm->qTowary->firstBatch())) {
        const ListStatement whole = GoodsListQuery::build(dialect, m_request, order, GoodsListQuery::Shape::Grouped);
        dm->qTowary->open(first->sql(), first->binds(), {whole.sql(), whole.binds()});
        return;
    }
    const ListStatement st = GoodsListQuery::build(dialect, m_request, order);
    if (GoodsListQuery::shapeFor(order) == GoodsListQuery::Shape::PerRow) {
        // Row by row shows the first screens at once; a list read on past them is read faster in
        // one grouped pass, which gives the same rows in the same order.
        const ListStatement whole = GoodsListQuery::build(dialect, m_request, order, GoodsListQuery::Shape::Grouped);
        // A per-row list goes over to the grouped statement once it reads past firstBatch +
        // LaterBatch rows.
        dm->qTowary->open(st.sql(), st.binds(),
                          {whole.sql(), whole.binds(), dm->qTowary->firstBatch() + ListQuery::LaterBatch});
        return;
    }
    // Any other order opens with a single statement.
    dm->qTowary->open(st.sql(), st.binds());
}

void GoodsListPage::fetchWholeList()
{
    ListQuery *q = dm->qTowary;
    // A list opened row by row shows its first screen without summing every line; its whole is
    // faster in one grouped pass, which gives the same rows in the same order.
    if (q->isOpen() && q->canFetchMore() && !q->onWhole()
        && GoodsListQuery::shapeFor(m_order) == GoodsListQuery::Shape::PerRow) {
        const std::optional<int> current = currentGoodsId();
        const int column = DBAdvGrid1->currentIndex().column();
        const ListStatement st =
            GoodsListQuery::build(dm->ADConnection1.dialect(), m_request, m_order, GoodsListQuery::Shape::Grouped);
        // The columns stay as they were: widths, order, hidden ones and the sort indicator.
        const QByteArray layout = DBAdvGrid1->horizontalHeader()->saveState();
        const QList<SetWidth> setWidths = m_setWidths;
        q->open(st.sql(), st.binds());
        DBAdvGrid1->horizontalHeader()->restoreState(layout);
        m_setWidths = setWidths;
        q->fetchAll();
        // The cursor goes back to the same goods item by id, since the reopen put it on the first
        // row.
        const int row = current ? q->findRow(F::Id, *current) : -1;
        if (row >= 0 && column >= 0)
            DBAdvGrid1->setCurrentIndex(q->index(row, column));
    }
    q->fetchAll();
}

void GoodsListPage::DBAdvGrid1CanSort(int column)
{
    // column is 1-based: column 1 is gridFields' entry 0; any value out of range does nothing.
    const int entry = column - 1;
    const QStringList &fields = GoodsListQuery::gridFields();
    if (entry < 0 || entry >= fields.size())
        return;
    // Reads the filters again, closes the list and shows the wait panel without opening.
    LoadGoodsList(true, true);
    HideOnExit hide{sPanelTowOdswiez};
    // The shared cycle; the statement's order (and with it its shape) follows the new state.
    SortStates::headerClick(SortGoodsList, column, fields, QString());
    const int state = SortStates::slot(SortGoodsList).at(entry);
    GoodsListOrder order;
    // State 0 means unsorted; state 1 sorts ascending and state 2 descending, as the indicator
    // below shows.
    if (state != 0)
        order = {fields.at(entry), state == 2};
    openList(order);
    QHeaderView *header = DBAdvGrid1->horizontalHeader();
    // The indicator is set after openList, because the open's afterOpen hides it.
    header->setSortIndicatorShown(state != 0);
    if (state != 0)
        header->setSortIndicator(modelColumn(fields.at(entry)), state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    DBAdvGrid1->viewport()->update();
    DBAdvGrid1->setFocus();
}

void GoodsListPage::TowarFiltrClick()
{
    LoadGoodsList(true, false);
    DBAdvGrid1->setFocus();
}

void GoodsListPage::TowarFiltrWylaczClick()
{
    LoadGoodsList(false, false);
    DBAdvGrid1->setFocus();
}

void GoodsListPage::TowarImportXLClick()
{
    if (!w.checkRights())
        return;
    // The wait panel goes away on success and on error alike.
    HideOnExit hide{sPanelTowOdswiez};
    showWaitPanel();
    sPanelTowOdswiez->setText(QStringLiteral("Proszę czekać ... Trwa importowanie listy towarów z Comarch CDN XL ..."));
    sPanelTowOdswiez->repaint();
    try {
        // The names of the two databases as the connections hold them (the configuration page mirrors them).
        ErpGoodsImport::run(dm->ADConnection2, dm->ADConnection1,
                            {dm->ADConnection1.params().database, dm->ADConnection2.params().database, w.session().userCode,
                             Clock::today()});
        // After a successful import the list reloads with the current filters; any std::exception
        // is shown as a message instead.
        TowarFiltrClick();
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd importu towarów : ") + QString::fromUtf8(e.what()));
    }
    DBAdvGrid1->setFocus();
}

void GoodsListPage::applyColumnLayout()
{
    ListQuery *q = dm->qTowary;
    const QStringList &fields = GoodsListQuery::gridFields();
    const QSqlRecord rec = q->record();
    // The holder column follows the list's request, whatever reopens the list (a filter, a save, a removal).
    const bool holderShown = GoodsListQuery::showsEmployeeHolding(m_request);
    for (int c = 0; c < rec.count(); ++c) {
        const QString field = rec.fieldName(c);
        // Any field outside gridFields is hidden; the holder column shows only when the request
        // asks for it.
        DBAdvGrid1->setColumnHidden(c, !fields.contains(field) || (field == F::HeldByEmployee && !holderShown));
    }
    const int price = rec.indexOf(F::Price);
    if (price >= 0)
        q->setHeaderData(price, Qt::Horizontal, GoodsListQuery::header(F::Price));
}

void GoodsListPage::qTowaryAfterOpen()
{
    standOnRow(0);
    // m_sizing keeps these width changes from being saved or from dropping set widths.
    m_sizing = true;
    applyColumnLayout();
    DBAdvGrid1->horizontalHeader()->setSortIndicatorShown(false);
    const QSqlRecord rec = dm->qTowary->record();
    // In the order they give up room when the grid is narrower than the columns.
    const std::pair<QString, int> fixedWidths[] = {{F::Name, 300}, {F::Code, 100}, {F::Ean, 100}};
    m_setWidths.clear();
    for (int c = 0; c < rec.count(); ++c) {
        if (DBAdvGrid1->isColumnHidden(c))
            continue;
        const auto fixed = std::find_if(std::begin(fixedWidths), std::end(fixedWidths),
                                        [&](const auto &f) { return f.first == rec.fieldName(c); });
        // A set width that cannot hold the texts in this font (a 13-digit EAN) grows to them.
        const int content = contentsWidth(c) + 4;
        // A fixed column gets its width or its content, whichever is wider; all others get their
        // content. Name with 180 px of text gets 300 px and is recorded as {300, 180}; Code with
        // 130 px of text gets 130 px and is not recorded, since it has no room to give.
        const int width = fixed != std::end(fixedWidths) ? qMax(fixed->second, content) : content;
        DBAdvGrid1->setColumnWidth(c, width);
        if (width > content)
            m_setWidths.append({c, width, content});
    }
    // Sorted by place in fixedWidths, so Name gives up room first, then Code, then EAN.
    std::sort(m_setWidths.begin(), m_setWidths.end(), [&](const SetWidth &a, const SetWidth &b) {
        auto rank = [&](int column) {
            return std::find_if(std::begin(fixedWidths), std::end(fixedWidths),
                                [&](const auto &f) { return f.first == rec.fieldName(column); }) -
                   std::begin(fixedWidths);
        };
        return rank(a.column) < rank(b.column);
    });
    // The widths the user left last time apply once, when the grid first gets its columns.
    if (!m_widthsRestored) {
        m_widthsRestored = true;
        // Restored widths win over the computed ones, and restoreColumnWidths drops those columns
        // from fitting.
        restoreColumnWidths();
    }
    const int holder = rec.indexOf(F::HeldByEmployee);
    // 100 pixels, or as wide as its header and figures when they need more.
    if (holder >= 0 && !DBAdvGrid1->isColumnHidden(holder))
        DBAdvGrid1->setColumnWidth(holder, qMax(100, contentsWidth(holder) + 4));
    m_sizing = false;
    fitColumnsToView();
}

void GoodsListPage::fitColumnsToView()
{
    if (m_setWidths.isEmpty() || m_sizing)
        return;
    // The set widths as they stand, less what the columns take beyond the grid's width; never
    // narrower than the texts.
    QHeaderView *header = DBAdvGrid1->horizontalHeader();
    int total = 0;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            total += header->sectionSize(c);
    // Each fitted column counts at its set width rather than its current, possibly shrunk, one, so
    // the fit does not depend on earlier fits.
    for (const SetWidth &w : std::as_const(m_setWidths))
        total += w.set - header->sectionSize(w.column);
    int excess = total - DBAdvGrid1->viewport()->width();
    m_sizing = true;
    for (const SetWidth &w : std::as_const(m_setWidths)) {
        // Each column gives at most down to its text width, in the sorted order. With a viewport
        // 150 px too narrow and Name {300, 180}, Name gives 120 and goes to 180, and the next
        // column gives the other 30. A wider viewport makes excess negative, so every column keeps
        // its set width.
        const int give = qBound(0, excess, w.set - w.texts);
        DBAdvGrid1->setColumnWidth(w.column, w.set - give);
        excess -= give;
    }
    m_sizing = false;
}

int GoodsListPage::contentsWidth(int column)
{
    // The widest of the header and the cells on screen, measured by the font alone: the
    // grid's own sizing lays out every cell's text and costs more than the first rows' query.
    int width = DisplayForms::headerSectionWidth(DBAdvGrid1->horizontalHeader(),
                                                 dm->qTowary->headerData(column, Qt::Horizontal).toString());
    auto *delegate = qobject_cast<QStyledItemDelegate *>(DBAdvGrid1->itemDelegateForColumn(column));
    if (!delegate)
        delegate = qobject_cast<QStyledItemDelegate *>(DBAdvGrid1->itemDelegate());
    const QFontMetrics metrics(DBAdvGrid1->font());
    // The delegate's text margin on each side plus one pixel for the grid line.
    const int margins = 2 * (DBAdvGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBAdvGrid1) + 1) +
                        (DBAdvGrid1->showGrid() ? 1 : 0);
    // Measures the visible rows; when the bottom of the viewport has no row, down to the last
    // fetched row.
    const int first = qMax(0, DBAdvGrid1->rowAt(0));
    int last = DBAdvGrid1->rowAt(DBAdvGrid1->viewport()->height() - 1);
    if (last < 0)
        last = dm->qTowary->rowCount() - 1;
    // A grid not laid out yet (opened before its sheet is shown) shows a row or two: measure
    // at least the rows of a full screen.
    last = qMin(dm->qTowary->rowCount() - 1, qMax(last, first + 60));
    // Laying out a text is the costly part, and the list repeats its texts from open to open:
    // each text is measured once for the grid's font.
    if (m_textWidthsFont != DBAdvGrid1->font() || m_textWidths.size() > 20000) {
        m_textWidths.clear();
        m_textWidthsFont = DBAdvGrid1->font();
    }
    for (int row = first; row <= last; ++row) {
        const QVariant value = dm->qTowary->data(dm->qTowary->index(row, column));
        // The delegate's display text is what the cell shows, such as grouped prices, so the width
        // fits that text.
        const QString text = delegate ? delegate->displayText(value, DBAdvGrid1->locale()) : value.toString();
        auto known = m_textWidths.constFind(text);
        if (known == m_textWidths.constEnd())
            known = m_textWidths.insert(text, metrics.horizontalAdvance(text));
        width = qMax(width, *known + margins);
    }
    return width;
}

void GoodsListPage::saveColumnWidths()
{
    QSettings s(settingsOrganisation, settingsApplication);
    s.beginGroup(settingsGroup);
    const QSqlRecord rec = dm->qTowary->record();
    // Each visible column's width is saved under its field name, so the widths follow the fields
    // whatever order the columns come in.
    for (int c = 0; c < rec.count(); ++c)
        if (!DBAdvGrid1->isColumnHidden(c))
            s.setValue(rec.fieldName(c), DBAdvGrid1->columnWidth(c));
}

void GoodsListPage::restoreColumnWidths()
{
    QSettings s(settingsOrganisation, settingsApplication);
    s.beginGroup(settingsGroup);
    const QSqlRecord rec = dm->qTowary->record();
    for (const QString &field : s.childKeys()) {
        const int c = rec.indexOf(field);
        const int width = s.value(field).toInt();
        // Only fields in the current record, visible, with a positive width are restored.
        if (c >= 0 && width > 0 && !DBAdvGrid1->isColumnHidden(c)) {
            DBAdvGrid1->setColumnWidth(c, width);
            m_setWidths.removeIf([c](const SetWidth &w) { return w.column == c; });
        }
    }
}

void registerGoodsScreens(Frame &window)
{
    // The goods list is created and added to the router before the history is registered.
    window.router().screens.goodsList = new GoodsListPage(window);
    window.router().add(window.router().screens.goodsList);
    registerGoodsHistoryScreen(window);
}
