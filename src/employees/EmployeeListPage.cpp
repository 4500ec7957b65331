/*
 * Builds and runs the employee list screen in its two modes: browsing (smEmployeeList) and picking
 * an employee for a new document (smPickEmployee). The constructor adds the ribbon toolbars, the
 * sheet with the grid, the filter row and two bottom button bars, then the editor panel, and
 * finally wires every command and key. layOutBrowse and layOutPick then show only the controls
 * each mode uses. A list is loaded by building an EmployeeListQuery statement into m_statement
 * from the filter edits and the router's pick context, then opening it on dm->ADQPrac, the grid's
 * model. A header click rebuilds the same statement with another order, and key releases from all
 * watched controls reach keyReleased, which dispatches by control group.
 */
#include "employees/EmployeeListPage.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/Controls.h"
#include "common/MessageService.h"
#include "common/DisplayForms.h"
#include "common/KeyRelease.h"
#include "common/SortStates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The same tooltip goes on both the ribbon and the bottom-bar archive buttons.
const QString kArchiveHint = QStringLiteral(
    "Przenieś pracowników do archiwum. Aby zobaczyć którzy pracownicy zostali przeniesieni do archiwum należy "
    "skorzystać z filtra \"Pokaż archiwalnych\".");

// Columns that the list keeps for the other pages but does not show.
const QStringList kHiddenFields = {QStringLiteral("id"), QStringLiteral("Data urodzenia"), QStringLiteral("Kod")};

// Callers cast layout() back to QHBoxLayout to add stretches, which relies on this frame always
// getting a horizontal layout.
QFrame *bar(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    auto *row = new QHBoxLayout(f);
    row->setContentsMargins(2, 2, 2, 2);
    return f;
}

} // namespace

// The order matters: buildSheet creates sPanel12 and the grid that buildEditor fills in, and
// connectCommands needs every widget built by the three before it.
EmployeeListPage::EmployeeListPage(Frame &window) : Screen(window, QStringLiteral("EmployeeListPage"))
{
    stsPracLista = w.addSheet(QStringLiteral("stsPracLista"), QStringLiteral("pcPracownicy"));
    buildRibbon();
    buildSheet();
    buildEditor();
    connectCommands();
}

QList<int> EmployeeListPage::modes() const { return {smEmployeeList, smPickEmployee}; }
void EmployeeListPage::PracownikAnalizyClick()
{
    if (const auto id = currentEmployeeId())
        router().ask(Request::EmployeeAnalysis, *id);
}

// Both modes share one sheet and one ribbon page. They differ only in which controls layOutBrowse
// or layOutPick shows.
QWidget *EmployeeListPage::sheet(int) const { return stsPracLista; }
QWidget *EmployeeListPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Employees); }

RibbonUse EmployeeListPage::ribbonUse(int mode) const
{
    // Browsing uses the whole ribbon, while picking gets it alone.
    return mode == smEmployeeList ? RibbonUse::All : RibbonUse::Alone;
}

QString EmployeeListPage::title(int mode) const
{
    return mode == smPickEmployee ? QStringLiteral("Wybór pracownika") : QStringLiteral("Lista pracowników");
}

void EmployeeListPage::enter(int mode, Entry how)
{
    // The layout also hides sPanel12, so an editor left open does not survive a re-entry.
    if (mode == smEmployeeList)
        layOutBrowse();
    else
        layOutPick();
    DBAdvGridPrac->setVisible(true);
    // The grid is re-enabled here because an add left open disables it.
    DBAdvGridPrac->setEnabled(true);
    // Only a fresh open reloads the list, with the filters as they stand. Other entries keep the
    // rows already loaded.
    if (how == Entry::Open)
        LoadEmployeeList(true, false);
}

void EmployeeListPage::shown(int mode, Entry)
{
    // In pick mode the focus is left where the router put it.
    if (mode == smEmployeeList)
        DBAdvGridPrac->setFocus();
}

// The four toolbars all go on the Employees ribbon page; the Wybierz toolbar shows only in pick
// mode.
void EmployeeListPage::buildRibbon()
{
    tbPracOperacje = w.addToolBar(w.ribbonPage(RibbonTab::Employees), QStringLiteral("tbPracOperacje"), QStringLiteral("Operacje"));
    PracownikDodaj = w.addToolButton(tbPracOperacje, QStringLiteral("PracownikDodaj"), QStringLiteral("Dodaj pracownika"));
    PracownikEdytuj = w.addToolButton(tbPracOperacje, QStringLiteral("PracownikEdytuj"), QStringLiteral("Edytuj pracownika"));
    PracownikArchiwum =
        w.addToolButton(tbPracOperacje, QStringLiteral("PracownikArchiwum"), QStringLiteral("Przenieś do archiwum"));
    PracownikUsun = w.addToolButton(tbPracOperacje, QStringLiteral("PracownikUsun"), QStringLiteral("Usuń pracownika"));
    tbPracAnaliza = w.addToolBar(w.ribbonPage(RibbonTab::Employees), QStringLiteral("tbPracAnaliza"), QStringLiteral("Analiza"));
    PracownikAnalizy = w.addToolButton(tbPracAnaliza, QStringLiteral("PracownikAnalizy"), QStringLiteral("Analizy"));
    tbPracWybierz = w.addToolBar(w.ribbonPage(RibbonTab::Employees), QStringLiteral("tbPracWybierz"), QStringLiteral("Wybierz"));
    PracownikWybierz =
        w.addToolButton(tbPracWybierz, QStringLiteral("PracownikWybierz"), QStringLiteral("Wybierz pracownika"));
    tbPracPowrot = w.addToolBar(w.ribbonPage(RibbonTab::Employees), QStringLiteral("tbPracPowrot"), QStringLiteral("Powrót"));
    PracownikPowrot = w.addToolButton(tbPracPowrot, QStringLiteral("PracownikPowrot"), QStringLiteral("Powrót"));
}

void EmployeeListPage::buildSheet()
{
    QWidget *sheet = stsPracLista;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *gridRow = new QHBoxLayout;
    DBAdvGridPrac = new QTableView(sheet);
    DBAdvGridPrac->setObjectName(QStringLiteral("DBAdvGridPrac"));
    DBAdvGridPrac->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGridPrac->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGridPrac->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpGridCells(DBAdvGridPrac);
    DBAdvGridPrac->setSortingEnabled(false); // the server sorts (header click)
    DBAdvGridPrac->horizontalHeader()->setSectionsMovable(true);
    DBAdvGridPrac->horizontalHeader()->setSectionsClickable(true);
    DBAdvGridPrac->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 means that no sort arrow shows until a header click sets one.
    DBAdvGridPrac->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBAdvGridPrac->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    // dm can be null here. openStatement attaches the model again before every open if the grid
    // lacks it.
    if (dm)
        DBAdvGridPrac->setModel(dm->ADQPrac);
    gridRow->addWidget(DBAdvGridPrac, 1);
    // Editor panel: filled by the employee editor; hidden while the list is browsed.
    sPanel12 = new QFrame(sheet);
    sPanel12->setObjectName(QStringLiteral("sPanel12"));
    sPanel12->hide();
    gridRow->addWidget(sPanel12);
    layout->addLayout(gridRow, 1);

    sPanel6 = new QFrame(sheet);
    sPanel6->setObjectName(QStringLiteral("sPanel6"));
    sPanel6->setFrameShape(QFrame::StyledPanel);
    auto *filters = new QGridLayout(sPanel6);
    // Each filter puts its caption in row 0 and its edit in row 1 of the given column. The
    // checkbox and the two buttons then take row 1 of columns 4 to 6.
    auto edit = [this](const char *name, const QString &caption, int column) {
        auto *e = named(new QLineEdit(sPanel6), name);
        auto *label = new QLabel(caption, sPanel6);
        label->setBuddy(e);
        static_cast<QGridLayout *>(sPanel6->layout())->addWidget(label, 0, column);
        static_cast<QGridLayout *>(sPanel6->layout())->addWidget(e, 1, column);
        return e;
    };
    sEdit4 = edit("sEdit4", QStringLiteral("Kod"), 0);
    sEdit5 = edit("sEdit5", QStringLiteral("Imię"), 1);
    sEdit6 = edit("sEdit6", QStringLiteral("Nazwisko"), 2);
    sEdit7 = edit("sEdit7", QStringLiteral("Stanowisko"), 3);
    sCheckBox15 = new QCheckBox(QStringLiteral("Pokaż archiwalnych"), sPanel6);
    sCheckBox15->setObjectName(QStringLiteral("sCheckBox15"));
    filters->addWidget(sCheckBox15, 1, 4);
    PracownikFiltruj = new QPushButton(QStringLiteral("Filtruj"), sPanel6);
    PracownikFiltruj->setObjectName(QStringLiteral("PracownikFiltruj"));
    filters->addWidget(PracownikFiltruj, 1, 5);
    PracownikFiltrWylacz = new QPushButton(QStringLiteral("Wyłącz filtr"), sPanel6);
    PracownikFiltrWylacz->setObjectName(QStringLiteral("PracownikFiltrWylacz"));
    filters->addWidget(PracownikFiltrWylacz, 1, 6);
    layout->addWidget(sPanel6);

    sPanel7 = bar(sheet, QStringLiteral("sPanel7"));
    PracownikAnalizyMini = addBarButton(sPanel7, "PracownikAnalizyMini", QStringLiteral("Analizy"));
    // The stretch keeps the analysis button at the left and pushes the editing buttons to the
    // right.
    static_cast<QHBoxLayout *>(sPanel7->layout())->addStretch(1);
    PracownikDodajMini = addBarButton(sPanel7, "PracownikDodajMini", QStringLiteral("Dodaj pracownika"));
    PracownikEdytujMini = addBarButton(sPanel7, "PracownikEdytujMini", QStringLiteral("Edytuj pracownika"));
    PracownikArchiwumMini = addBarButton(sPanel7, "PracownikArchiwumMini", QStringLiteral("Przenieś do archiwum"));
    PracownikUsunMini = addBarButton(sPanel7, "PracownikUsunMini", QStringLiteral("Usuń pracownika"));
    PracownikPowrotMini = addBarButton(sPanel7, "PracownikPowrotMini", QStringLiteral("Powrót"));
    layout->addWidget(sPanel7);

    sPanel8 = bar(sheet, QStringLiteral("sPanel8"));
    static_cast<QHBoxLayout *>(sPanel8->layout())->addStretch(1);
    AdvGlowButton5 = addBarButton(sPanel8, "AdvGlowButton5", QStringLiteral("Dodaj pracownika"));
    AdvGlowButton4 = addBarButton(sPanel8, "AdvGlowButton4", QStringLiteral("Edytuj pracownika"));
    AdvGlowButton7 = addBarButton(sPanel8, "AdvGlowButton7", QStringLiteral("Wybierz pracownika"));
    AdvGlowButton8 = addBarButton(sPanel8, "AdvGlowButton8", QStringLiteral("Powrót"));
    // The pick bar starts hidden, and only layOutPick shows it.
    sPanel8->hide();
    layout->addWidget(sPanel8);

    PracownikArchiwum->setToolTip(kArchiveHint);
    PracownikArchiwumMini->setToolTip(kArchiveHint);
}

void EmployeeListPage::connectCommands()
{
    // The bottom buttons run the ribbon commands, whoever provides them.
    const std::pair<QToolButton *, QToolButton *> sameCommand[] = {
        {PracownikDodajMini, PracownikDodaj},       {AdvGlowButton5, PracownikDodaj},
        {PracownikEdytujMini, PracownikEdytuj},     {AdvGlowButton4, PracownikEdytuj},
        {PracownikArchiwumMini, PracownikArchiwum}, {PracownikUsunMini, PracownikUsun},
        {PracownikAnalizyMini, PracownikAnalizy},   {AdvGlowButton7, PracownikWybierz},
    };
    // A bottom button clicks its ribbon button, so the guarded handler connected to the ribbon
    // button runs and its checks apply the same way. ribbon is copied into the lambda because a
    // structured binding cannot be captured before C++20.
    for (const auto &[mini, ribbon] : sameCommand)
        connect(mini, &QAbstractButton::clicked, ribbon, [ribbon = ribbon] { ribbon->click(); });
    // Every handler is wrapped by guarded or runGuarded, also for signals that carry arguments.
    connect(PracownikWybierz, &QAbstractButton::clicked, this, guarded([this] { PracownikWybierzClick(); }));
    connect(PracownikDodaj, &QAbstractButton::clicked, this, guarded([this] { PracownikDodajClick(); }));
    connect(PracownikEdytuj, &QAbstractButton::clicked, this, guarded([this] { PracownikEdytujClick(); }));
    connect(PracownikArchiwum, &QAbstractButton::clicked, this, guarded([this] { PracownikArchiwumClick(); }));
    connect(PracownikUsun, &QAbstractButton::clicked, this, guarded([this] { PracownikUsunClick(); }));
    connect(Image7, &QAbstractButton::clicked, this, guarded([this] { Image7Click(); }));
    connect(Image11, &QAbstractButton::clicked, this, guarded([this] { Image11Click(); }));
    connect(Image9, &QAbstractButton::clicked, this, guarded([this] { Image9Click(); }));
    connect(DBAdvGridPrac, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { runGuarded([&] { DBAdvGridPracClick(index); }); });
    // Watches application-wide focus changes to learn when the focus enters or leaves the editor
    // panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool wasIn = old && sPanel12->isAncestorOf(old);
        const bool isIn = now && sPanel12->isAncestorOf(now);
        // Focus going to no widget at all (now is null) does not count as leaving the panel.
        if (!wasIn && isIn)
            sPanel12Enter();
        else if (wasIn && !isIn && now)
            runGuarded([&] { sPanel12Exit(now); });
    });
    connect(PracownikAnalizy, &QAbstractButton::clicked, this, guarded([this] { PracownikAnalizyClick(); }));
    for (QToolButton *b : {PracownikPowrot, PracownikPowrotMini, AdvGlowButton8})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { Image3Click(); }));
    connect(PracownikFiltruj, &QAbstractButton::clicked, this, guarded([this] { PracownikFiltrujClick(); }));
    connect(PracownikFiltrWylacz, &QAbstractButton::clicked, this, guarded([this] { PracownikFiltrWylaczClick(); }));
    connect(DBAdvGridPrac, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        runGuarded([&] { DBAdvGridPracDblClickCell(index); });
    });
    connect(DBAdvGridPrac->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded([&] { DBAdvGridPracCanSort(column); }); });
    // Each time the query opens, the current cell goes back to the first row.
    if (dm)
        connect(dm->ADQPrac, &ListQuery::afterOpen, this, [this] { goToFirstRow(); });

    // These three lists sort the watched controls into groups, which keyReleased checks in turn.
    for (QObject *o : std::initializer_list<QObject *>{sEdit4, sEdit5, sEdit6, sEdit7, sCheckBox15})
        m_filterControls << o;
    for (QObject *o : std::initializer_list<QObject *>{
             PracownikDodaj, PracownikEdytuj, PracownikArchiwum, PracownikUsun, PracownikAnalizy, PracownikWybierz,
             PracownikPowrot, PracownikDodajMini, PracownikEdytujMini, PracownikArchiwumMini, PracownikUsunMini,
             PracownikAnalizyMini, PracownikPowrotMini, AdvGlowButton4, AdvGlowButton5, AdvGlowButton7, AdvGlowButton8,
             PracownikFiltruj, PracownikFiltrWylacz})
        m_escapeBack << o;
    // The release events of every watched control go through keyReleased.
    auto *keys = new KeyRelease(this, [this](QObject *control, QKeyEvent *e) { return keyReleased(control, e); });
    keys->watch(DBAdvGridPrac);
    // Ctrl+Home/End act on the release; the grid's own move on the press would come first.
    keys->swallowPress([this](QObject *control, QKeyEvent *e) {
        return control == DBAdvGridPrac && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) &&
               (e->modifiers() & Qt::ControlModifier);
    });
    for (QObject *o : std::initializer_list<QObject *>{PrcKod, PrcImie, PrcNazwisko, PrcStanowisko, PrcData,
                                                        PrcArchiwalny})
        m_panelControls << o;
    // The grid is watched separately above, so it is not in any of these lists.
    for (QObject *o : m_filterControls + m_escapeBack + m_panelControls)
        keys->watch(o);
}

bool EmployeeListPage::keyReleased(QObject *control, QKeyEvent *key)
{
    // The grid is checked first, so its keys never fall into the other groups.
    if (control == DBAdvGridPrac) {
        DBAdvGridPracKeyUp(key);
    } else if (m_filterControls.contains(control)) {
        if (isEnterKey(key->key()))
            PracownikFiltrujClick();
        else if (key->key() == Qt::Key_Escape)
            Image3Click();
    } else if (m_panelControls.contains(control)) {
        // Every key from a panel control goes to PrcKodKeyUp, whichever field it came from.
        runGuarded([&] { PrcKodKeyUp(key); });
    } else if (m_escapeBack.contains(control) && key->key() == Qt::Key_Escape) {
        Image3Click();
    }
    // The same false comes back for every control and key.
    return false;
}

void EmployeeListPage::OpenEmployeeList() { router().open(smEmployeeList); }

// Picking opens as a child of the current screen, while browsing opens on its own.
void EmployeeListPage::OpenEmployeePick() { router().openChild(smPickEmployee); }

void EmployeeListPage::layOutBrowse()
{
    // Browsing hides the pick toolbar, the pick bar and the editor panel.
    for (QWidget *hidden : std::initializer_list<QWidget *>{PracownikWybierz, tbPracWybierz, sPanel8, sPanel12})
        hidden->hide();
    for (QWidget *shown : std::initializer_list<QWidget *>{
             tbPracOperacje, PracownikDodaj, PracownikEdytuj, PracownikArchiwum, PracownikUsun, sPanel7,
             PracownikAnalizyMini, PracownikDodajMini, PracownikEdytujMini, PracownikArchiwumMini, PracownikUsunMini,
             PracownikPowrotMini, PracownikFiltruj, tbPracAnaliza, PracownikAnalizy})
        shown->show();
    sCheckBox15->setEnabled(true);
}

void EmployeeListPage::layOutPick()
{
    for (QWidget *hidden : std::initializer_list<QWidget *>{sPanel12, tbPracAnaliza, PracownikAnalizy,
                                                            PracownikAnalizyMini, PracownikArchiwum, PracownikUsun,
                                                            sPanel7})
        hidden->hide();
    for (QWidget *shown : std::initializer_list<QWidget *>{tbPracOperacje, PracownikDodaj, PracownikEdytuj,
                                                           tbPracWybierz, PracownikWybierz, sPanel8, AdvGlowButton4,
                                                           AdvGlowButton5, AdvGlowButton7, AdvGlowButton8,
                                                           PracownikFiltruj})
        shown->show();
    // The show-archived tick is cleared and locked, so the filters built while picking always have
    // it off.
    sCheckBox15->setChecked(false);
    sCheckBox15->setEnabled(false);
}

EmployeeListFilters EmployeeListPage::filters() const
{
    return {sEdit4->text(), sEdit5->text(), sEdit6->text(), sEdit7->text(), sCheckBox15->isChecked()};
}

void EmployeeListPage::LoadEmployeeList(bool applyFilters, bool buildOnly)
{
    showPleaseWait();
    // The query is closed before the statement is rebuilt, so the grid shows no stale rows while
    // the notice is up.
    dm->ADQPrac->close();
    const EmployeeListFilters f = filters();
    const PickContext &pick = router().pickContext();
    // While a new document picks its employee the list offers only whom the document may name.
    const EmployeeListPurpose purpose =
        openMode() == smPickEmployee ? EmployeeListPurpose::PickForNewDocument : EmployeeListPurpose::Browse;
    const EmployeeListScope scope{purpose, pick.docType, pick.goodsIds};
    // Without filters a null pointer is passed, so the edits are ignored but keep their text. For
    // example, "Wyłącz filtr" lists everyone while the typed code stays in sEdit4.
    m_statement = EmployeeListQuery::build(applyFilters ? &f : nullptr, scope);
    if (buildOnly)
        return; // the header sort sets the order, opens and takes the notice down
    // A full load always starts from the default order, and the header sort indicator is not
    // touched here.
    m_statement.setOrderBy(EmployeeListQuery::defaultOrder());
    openStatement();
}

void EmployeeListPage::openStatement()
{
    // The model is attached here as well, for the case where dm was missing when the sheet was
    // built.
    if (DBAdvGridPrac->model() != dm->ADQPrac)
        DBAdvGridPrac->setModel(dm->ADQPrac);
    dm->ADQPrac->open(m_statement.sql(), m_statement.binds());
    layoutColumns();
    DBAdvGridPrac->setFocus();
    hidePleaseWait();
}

void EmployeeListPage::DBAdvGridPracCanSort(int column)
{
    // The field names of the open result decide which header columns can sort, and a click past
    // them changes nothing.
    const QSqlRecord record = dm->ADQPrac->record();
    QStringList fields;
    for (int c = 0; c < record.count(); ++c)
        fields << record.fieldName(c);
    if (column < 0 || column >= fields.size())
        return;
    // This rebuilds the statement with the current filters but does not open it, leaving the query
    // closed and the wait notice up until openStatement below.
    LoadEmployeeList(true, true);
    // The grid's fixed first column counts as column 0 of the sort states.
    const auto order = SortStates::headerClick(SortEmployeeList, column + 1, EmployeeListQuery::sortColumns(fields),
                                               EmployeeListQuery::defaultSortOrder());
    // With no order returned, the list falls back to the default order.
    if (order)
        m_statement.setOrderBy(*order);
    else
        m_statement.setOrderBy(EmployeeListQuery::defaultOrder());
    openStatement();
    // The state from the sort slot picks the arrow: 0 shows none, 1 shows ascending, and any other
    // value shows descending.
    const int state = order ? SortStates::slot(SortEmployeeList).at(column) : 0;
    auto *header = DBAdvGridPrac->horizontalHeader();
    if (state == 0)
        header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        header->setSortIndicator(column, state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void EmployeeListPage::layoutColumns()
{
    DBAdvGridPrac->resizeColumnsToContents();
    const QSqlRecord record = dm->ADQPrac->record();
    for (int c = 0; c < record.count(); ++c) {
        // Each column gets 4 pixels beyond its fitted width; a column fitted to 80 becomes 84.
        DBAdvGridPrac->setColumnWidth(c, DBAdvGridPrac->columnWidth(c) + 4);
        // The hidden columns are matched by field name, so they stay hidden whatever order the
        // statement returns them in.
        DBAdvGridPrac->setColumnHidden(c, kHiddenFields.contains(record.fieldName(c)));
    }
}

void EmployeeListPage::goToFirstRow()
{
    if (dm->ADQPrac->rowCount() == 0)
        return;
    const QSqlRecord record = dm->ADQPrac->record();
    // If the result has no "Nazwisko" field, indexOf gives -1, so the cursor goes to column 0
    // instead of an invalid index.
    const int column = std::max(0, record.indexOf(QStringLiteral("Nazwisko")));
    DBAdvGridPrac->setCurrentIndex(dm->ADQPrac->index(0, column));
    DBAdvGridPrac->scrollToTop();
}

void EmployeeListPage::goToLastRow()
{
    // All rows are fetched before the count is taken, so rows - 1 addresses the last row read.
    dm->ADQPrac->fetchAll();
    const int rows = dm->ADQPrac->rowCount();
    if (rows == 0)
        return;
    const int column = std::max(0, dm->ADQPrac->record().indexOf(QStringLiteral("Nazwisko")));
    DBAdvGridPrac->setCurrentIndex(dm->ADQPrac->index(rows - 1, column));
    DBAdvGridPrac->scrollToBottom();
}

int EmployeeListPage::currentRow() const
{
    const QModelIndex index = DBAdvGridPrac->currentIndex();
    // -1 means that the grid has no current cell.
    return index.isValid() ? index.row() : -1;
}

std::optional<int> EmployeeListPage::currentEmployeeId() const
{
    const int row = currentRow();
    if (row < 0 || !dm->ADQPrac->isOpen())
        return std::nullopt;
    const QVariant id = dm->ADQPrac->value(row, QStringLiteral("id"));
    // A null id gives no employee rather than id 0.
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

std::optional<PickedEmployee> EmployeeListPage::currentPick() const
{
    const int row = currentRow();
    if (row < 0 || !dm->ADQPrac->isOpen())
        return std::nullopt;
    const ListQuery *q = dm->ADQPrac;
    // This reads the "Id" field, spelled with a capital letter, unlike the "id" that rowId and
    // currentEmployeeId read.
    return PickedEmployee{q->value(row, QStringLiteral("Id")).toInt(), q->value(row, QStringLiteral("Kod")).toString(),
                          q->value(row, QStringLiteral("Imię")).toString(),
                          q->value(row, QStringLiteral("Nazwisko")).toString()};
}

// The notice shown here is taken down in openStatement, so a build that never opens leaves it up.
void EmployeeListPage::showPleaseWait()
{
    w.showPleaseWait(QStringLiteral("Proszę czekać ... Trwa wczytywanie listy pracowników ..."));
}

void EmployeeListPage::hidePleaseWait() { w.hidePleaseWait(); }

// Enter in a filter control and F5 in the grid also come here.
void EmployeeListPage::PracownikFiltrujClick()
{
    LoadEmployeeList(true, false);
    DBAdvGridPrac->setFocus();
}

// Turning the filter off reloads without filters and leaves the edits and the focus as they are.
void EmployeeListPage::PracownikFiltrWylaczClick() { LoadEmployeeList(false, false); }

void EmployeeListPage::PracownikWybierzClick()
{
    // An open editor must be closed first, and if the user keeps the changes, nothing is picked.
    if (editorOpen()) {
        if (!mayDropChanges())
            return;
        giveListBack();
    }
    // Nothing to hand over from an empty list.
    if (!shownIn(smPickEmployee))
        return;
    if (const auto employee = currentPick())
        router().choose(*employee);
}

void EmployeeListPage::DBAdvGridPracKeyUp(QKeyEvent *event)
{
    const bool browse = shownIn(smEmployeeList);
    if (!browse && !shownIn(smPickEmployee))
        return;
    const int key = event->key();
    // Only Ctrl alone counts; Ctrl+Shift+Home does not jump to the first row.
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    // The commands run through the buttons' click(), so their guarded handlers, rights checks and
    // prompts apply as if clicked. Insert and Delete act only in browse mode.
    if (isEnterKey(key))
        (browse ? PracownikEdytuj : PracownikWybierz)->click();
    else if (key == Qt::Key_F5)
        PracownikFiltrujClick();
    else if (key == Qt::Key_Insert && browse)
        PracownikDodaj->click();
    else if (key == Qt::Key_Delete && browse)
        PracownikArchiwum->click(); // employees are deleted only by the delete button
    else if (key == Qt::Key_Escape)
        Image3Click();
    else if (key == Qt::Key_Home && ctrlOnly)
        goToFirstRow();
    else if (key == Qt::Key_End && ctrlOnly)
        goToLastRow();
}

void EmployeeListPage::DBAdvGridPracDblClickCell(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Rights are checked before either command, for picking as well as for editing.
    if (!w.checkRights())
        return;
    if (shownIn(smPickEmployee))
        PracownikWybierz->click();
    else if (shownIn(smEmployeeList))
        PracownikEdytuj->click();
}

void EmployeeListPage::Image3Click()
{
    // From the list to the main window, from the picker back to the document sheet.
    if (router().current() == this)
        router().back();
}

void registerEmployeeScreens(Frame &window)
{
    // The page is stored in the router's screen set before it is added, which makes it reachable
    // as screens.employeeList.
    window.router().screens.employeeList = new EmployeeListPage(window);
    window.router().add(window.router().screens.employeeList);
}
