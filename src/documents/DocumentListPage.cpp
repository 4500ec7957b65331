/*
 * The list state of the documents page. It builds a grid bound to the shared list query
 * dm->qDokumenty, a two-row filter panel, and a bar of small buttons that press their ribbon
 * twins. LoadDocumentList turns the panel into a DocumentListFilter and a statement.
 * openInDateOrder then opens the statement whole or, where DatePages is available, reads only the
 * last screen of dates and records m_earliestHeld, so that scrolling up, Ctrl+Home or a search
 * prepends earlier pages through readEarlier. Header clicks re-sort on the server through
 * SortStates. Cancelling reopens the list over the same dates. m_loading and m_readingEarlier mark
 * grid moves caused by reading, so scrolled ignores them.
 */
#include "documents/DocumentListPage.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "common/Controls.h"
#include "common/ProgramFolder.h"
#include "common/SortStates.h"
#include "documents/DocumentListQuery.h"
#include "documents/DocumentRibbon.h"
#include "common/KeyRelease.h"
#include "common/MouseMove.h"
#include "ledger/DocumentTypes.h"
#include "employees/EmployeePickLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Captions of the edit button. updateEditCaption picks kEdit for rows with status "B" and kPreview
// for status "Z" or type dtDRM.
const QString kPreview = QStringLiteral("Podgląd");
const QString kEdit = QStringLiteral("Edytuj");
} // namespace

// The sheet is added first because buildSheet parents every widget to TabSheet12.
DocumentListPage::DocumentListPage(Frame &window, DocumentRibbon &ribbon)
    : Screen(window, QStringLiteral("DocumentListPage")), m_ribbon(ribbon)
{
    TabSheet12 = w.addSheet(QStringLiteral("TabSheet12"), QStringLiteral("pcDokumenty"));
    buildSheet();
    connectRibbon();
}

// The page serves the single mode smDocumentList, and sheet returns the same tab whatever mode it
// is asked for.
QList<int> DocumentListPage::modes() const { return {smDocumentList}; }
QWidget *DocumentListPage::sheet(int) const { return TabSheet12; }

// Sets only the values of the three date boxes. Their checkboxes are left as they are, so a box
// takes part in a filter only once its checkbox is ticked.
void DocumentListPage::presetDateFilters()
{
    speDokDzien->setValue(1);
    speDokMiesiac->setValue(1);
    speDokRok->setValue(2010);
}
QWidget *DocumentListPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Documents); }
RibbonUse DocumentListPage::ribbonUse(int) const { return RibbonUse::All; }
QString DocumentListPage::title(int) const { return QStringLiteral("Lista dokumentów"); }

// Only Entry::Open refills the employee filter, resets the caption and reloads the list with the
// panel's filters. Other entries keep the list as it stands and only lay out the ribbon and the
// bar again.
void DocumentListPage::enter(int, Entry how)
{
    if (how == Entry::Open) {
        fillEmployeeFilter();
        setEditCaption(kPreview);
    }
    m_ribbon.layOut(DocumentRibbon::List, this);
    showListState();
    DocPowrotMini->show();
    DocFiltrWylacz->show();
    if (how == Entry::Open)
        LoadDocumentList(true, false);
}

// Once the sheet is on screen, the grid is made visible and enabled and takes the focus, so keys
// go straight to gridKey.
void DocumentListPage::shown(int, Entry)
{
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setEnabled(true);
    DBAdvGridListaDok->setFocus();
}

// Only cancel is wired here. The Delete key and the bar's cancel twin both reach DocAnulujClick by
// clicking this ribbon button, so they pass through the same guard.
void DocumentListPage::connectRibbon()
{
    connect(m_ribbon.DocAnuluj, &QToolButton::clicked, this, guarded([this] { DocAnulujClick(); }));
}

void DocumentListPage::buildSheet()
{
    QWidget *sheet = TabSheet12;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);

    // Qt's own sorting is off because header clicks sort on the server through
    // DBAdvGridListaDokCanSort. Single-row selection and no editing keep the grid a pure list.
    DBAdvGridListaDok = named(new QTableView(sheet), "DBAdvGridListaDok");
    DBAdvGridListaDok->setModel(dm->qDokumenty);
    DBAdvGridListaDok->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGridListaDok->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGridListaDok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGridListaDok->setSortingEnabled(false);
    setUpGridCells(DBAdvGridListaDok);
    DBAdvGridListaDok->verticalHeader()->hide();
    QHeaderView *header = DBAdvGridListaDok->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    header->setCursor(Qt::PointingHandCursor);
    layout->addWidget(DBAdvGridListaDok, 1);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { runGuarded([&] { DBAdvGridListaDokCanSort(logical); }); });
    // Moving to another row switches the edit button between preview and edit for that row's
    // status.
    connect(DBAdvGridListaDok->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateEditCaption(); });
    // Every scroll goes to scrolled, which reads earlier pages when the user nears the top.
    connect(DBAdvGridListaDok->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { runGuarded([&] { scrolled(value); }); });
    // Double-clicking a valid cell acts like Enter in gridKey: it presses the ribbon's edit
    // button.
    connect(DBAdvGridListaDok, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_ribbon.DocEdit->click();
    });

    // Filter panel.
    // Two rows, so that the list fits a 1280-pixel screen: type, buffer and date; employee and the buttons.
    sPanel5 = named(new QFrame(sheet), "sPanel5");
    auto *rows = new QVBoxLayout(sPanel5);
    rows->setContentsMargins(2, 2, 2, 2);
    auto *filters = new QHBoxLayout;
    auto *secondRow = new QHBoxLayout;
    rows->addLayout(filters);
    rows->addLayout(secondRow);
    filters->addWidget(named(new QLabel(QStringLiteral("Pokaż dokumenty"), sPanel5), "sLabel44"));
    cbTypyDok = named(new QComboBox(sPanel5), "cbTypyDok");
    // There is one entry per type from 0 to dtDRM, and the entry's index becomes filter.type.
    // Index -1 leaves nothing selected, which LoadDocumentList reads as 0 through qMax.
    for (int type = 0; type <= dtDRM; ++type)
        cbTypyDok->addItem(DocumentTypes::filterEntry(type));
    cbTypyDok->setCurrentIndex(-1);
    filters->addWidget(cbTypyDok);
    chbPokazDokWBuf = named(new QCheckBox(QStringLiteral("Pokaż dokumenty w buforze"), sPanel5), "chbPokazDokWBuf");
    chbPokazDokWBuf->setChecked(true);
    filters->addWidget(chbPokazDokWBuf);
    // Builds one checkbox and spin-box pair on the first row and returns the checkbox. The box
    // stays disabled until its checkbox is ticked.
    auto dateFilter = [&](const char *name, const QString &caption, WholeNumberSpinBox *&box, const char *boxName, int min,
                          int max, int value) {
        auto *check = named(new QCheckBox(caption, sPanel5), name);
        box = named(new WholeNumberSpinBox(sPanel5), boxName);
        box->setRange(min, max);
        box->setValue(value);
        box->setEnabled(false);
        filters->addWidget(check);
        filters->addWidget(box);
        connect(check, &QCheckBox::toggled, box, &QWidget::setEnabled);
        // A box the user empties stays empty (no filter) instead of taking its last value back
        // on Enter or on leaving it.
        if (auto *edit = box->findChild<QLineEdit *>())
            connect(edit, &QLineEdit::textEdited, box, [box] {
                // cleanText is the typed text without prefix or suffix. Clearing the box here
                // keeps it empty, and LoadDocumentList's typed helper reads an empty box as no
                // condition.
                if (box->cleanText().isEmpty())
                    box->clear();
            });
        return check;
    };
    // Each date box starts at today's day, month or year, so ticking a checkbox alone filters on
    // today.
    const QDate today = QDate::currentDate();
    chbDokDzien = dateFilter("chbDokDzien", QStringLiteral("Dzień"), speDokDzien, "speDokDzien", 1, 31, today.day());
    chbDokMisiac =
        dateFilter("chbDokMisiac", QStringLiteral("Miesiąc"), speDokMiesiac, "speDokMiesiac", 1, 12, today.month());
    chbDokRok = dateFilter("chbDokRok", QStringLiteral("Rok"), speDokRok, "speDokRok", 2000, 2100, today.year());
    chbDokPracownika = named(new QCheckBox(QStringLiteral("Pracownik"), sPanel5), "chbDokPracownika");
    cbDokListaPrac = named(new QComboBox(sPanel5), "cbDokListaPrac");
    cbDokListaPrac->setEnabled(false);
    cbDokListaPrac->setMinimumContentsLength(24);
    // Registering the combo lets EmployeePickLists::fillAll fill it along with the other employee
    // lists, with employee ids as item data.
    EmployeePickLists::registerCombo(cbDokListaPrac);
    connect(chbDokPracownika, &QCheckBox::toggled, cbDokListaPrac, &QWidget::setEnabled);
    filters->addStretch(1);
    secondRow->addWidget(chbDokPracownika);
    secondRow->addWidget(cbDokListaPrac);
    DocFiltr = named(new QPushButton(QStringLiteral("Filtruj"), sPanel5), "DocFiltr");
    DocFiltrWylacz = named(new QPushButton(QStringLiteral("Wyłącz filtr"), sPanel5), "DocFiltrWylacz");
    secondRow->addWidget(DocFiltr);
    secondRow->addWidget(DocFiltrWylacz);
    secondRow->addStretch(1);
    layout->addWidget(sPanel5);
    connect(DocFiltr, &QPushButton::clicked, this, guarded([this] { DocFiltrClick(); }));
    connect(DocFiltrWylacz, &QPushButton::clicked, this, guarded([this] { DocFiltrWylaczClick(); }));

    // Bottom bar with the small twins of the ribbon buttons.
    sPanel2 = named(new QFrame(sheet), "sPanel2");
    // The layout is created with sPanel2 as its parent, so it becomes sPanel2's layout. The
    // static_cast below relies on this.
    new QHBoxLayout(sPanel2);
    DocNowyDPTMini = addBarButton(sPanel2, "DocNowyDPTMini", QStringLiteral("Zwrot (DPT)"));
    DocNowyDWTMini = addBarButton(sPanel2, "DocNowyDWTMini", QStringLiteral("Wydanie (DWT)"));
    DocNowyDPZMini = addBarButton(sPanel2, "DocNowyDPZMini", QStringLiteral("Przyjęcie PZ (DPZ)"));
    DocNowyDRTMini = addBarButton(sPanel2, "DocNowyDRTMini", QStringLiteral("Zużycie RW (DRT)"));
    DocEditMini = addBarButton(sPanel2, "DocEditMini", kPreview);
    DocAnulujMini = addBarButton(sPanel2, "DocAnulujMini", QStringLiteral("Anuluj"));
    DocDodajzRWMini = addBarButton(sPanel2, "DocDodajzRWMini", QStringLiteral("Dodaj z dokumentu PM"));
    DocPowrotMini = addBarButton(sPanel2, "DocPowrotMini", QStringLiteral("Powrót"));
    static_cast<QHBoxLayout *>(sPanel2->layout())->addStretch(1);
    layout->addWidget(sPanel2);
    // A twin presses its ribbon button, so that whatever commands the ribbon button commands the twin.
    const std::pair<QToolButton *, QToolButton *> twins[] = {
        {DocNowyDPTMini, m_ribbon.DocNowyDPT},   {DocNowyDWTMini, m_ribbon.DocNowyDWT},
        {DocNowyDPZMini, m_ribbon.DocNowyDPZ},   {DocNowyDRTMini, m_ribbon.DocNowyDRT},
        {DocEditMini, m_ribbon.DocEdit},         {DocAnulujMini, m_ribbon.DocAnuluj},
        {DocDodajzRWMini, m_ribbon.DocDodajzRW}, {DocPowrotMini, m_ribbon.DocPowrot}};
    // The big button is captured by value, so each connection clicks its own ribbon button.
    for (const auto &[mini, big] : twins)
        connect(mini, &QToolButton::clicked, big, [big = big] { big->click(); });
    onMouseMove(DocPowrotMini, [this] { w.showBackHint(); });
    // Keys act on their release in the control where they were pressed.
    auto *keys = new KeyRelease(this, [this](QObject *control, QKeyEvent *e) {
        if (control == DBAdvGridListaDok)
            return gridKey(e->key(), e->modifiers());
        return filterKey(control, e->key());
    });
    // The ribbon buttons are watched too, so Escape on them leaves the page. filterKey lets push
    // and tool buttons keep their own Enter.
    keys->watch({DBAdvGridListaDok, cbTypyDok, chbPokazDokWBuf, chbDokDzien, chbDokMisiac, chbDokRok,
                 chbDokPracownika, cbDokListaPrac, DocFiltr, DocFiltrWylacz, m_ribbon.DocNowyDPT, m_ribbon.DocNowyDWT,
                 m_ribbon.DocNowyDPZ, m_ribbon.DocNowyDRT, m_ribbon.DocEdit, m_ribbon.DocAnuluj, DocNowyDPTMini,
                 DocNowyDWTMini, DocNowyDPZMini, DocNowyDRTMini, DocEditMini, DocAnulujMini});
    // Both the spin box and its inner line edit are watched, because the key events go to
    // whichever one has the focus.
    for (QSpinBox *box : {speDokDzien, speDokMiesiac, speDokRok}) {
        keys->watch(box);
        // The typing goes to the box's own edit.
        if (auto *edit = box->findChild<QLineEdit *>())
            keys->watch(edit);
    }
    // Ctrl+Home/End move on the release; the grid's own move on the press would come first.
    // Enter in a date box filters on the release; the box's own Enter would first put its last value back.
    keys->swallowPress([this](QObject *control, QKeyEvent *e) {
        // Returning true swallows the press, so only the release acts: Enter in a date box or its
        // edit, and Ctrl+Home or Ctrl+End in the grid. Every other press passes through.
        if (isEnterKey(e->key()))
            for (QSpinBox *box : {speDokDzien, speDokMiesiac, speDokRok})
                if (control == box || control == box->findChild<QLineEdit *>())
                    return true;
        return control == DBAdvGridListaDok && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) &&
               e->modifiers() == Qt::ControlModifier;
    });
}

// The pick lists are read over ADQuery8's connection.
void DocumentListPage::fillEmployeeFilter()
{
    // The shared employee pick-lists fill this filter too: ids as item data.
    EmployeePickLists::fillAll(dm->ADQuery8.connection());
}

void DocumentListPage::showListState()
{
    // The bar buttons and the filter button are shown each time the page is entered. The "add from
    // document" twin is visible only when the session's erpKind is "XL".
    for (QWidget *b : std::initializer_list<QWidget *>{DocNowyDPTMini, DocNowyDWTMini, DocNowyDPZMini, DocNowyDRTMini,
                                                         DocEditMini, DocAnulujMini, DocFiltr})
        b->show();
    DocDodajzRWMini->setVisible(w.session().erpKind == QLatin1String("XL"));
}

void DocumentListPage::OpenDocumentList() { router().open(smDocumentList); }

// The rollback restores m_loading on every return, including the early ones.
void DocumentListPage::LoadDocumentList(bool applyFilters, bool buildOnly)
{
    // The grid moves with the rows read: no scroll of the user's.
    const QScopedValueRollback loading(m_loading, true);
    // When the data file is missing from the program folder, a message goes to the status panel
    // and nothing else changes. The query is not yet closed at this point, so the old list stays.
    if (!QFile::exists(ProgramFolder::file(QStringLiteral("data/GRT120JT.dat")))) {
        w.setStatusPanel(1, QStringLiteral(" Nie można wykonać operacji ! [ Error:GRT120JT ]"));
        return;
    }
    w.showPleaseWait(QStringLiteral("Proszę czekać ... Trwa wczytywanie listy dokumentów ..."));
    // The query is closed before the new statement is built. With buildOnly it stays closed, and
    // the caller opens it.
    dm->qDokumenty->close();
    DocumentListFilter filter;
    if (applyFilters) {
        // qMax maps "no type chosen" (index -1) to entry 0.
        filter.type = qMax(0, cbTypyDok->currentIndex());
        filter.showBuffered = chbPokazDokWBuf->isChecked();
        // The box's text, not its value: an emptied box still holds its last value.
        auto typed = [](const QCheckBox *check, WholeNumberSpinBox *box) -> std::optional<int> {
            if (!check->isChecked() || box->cleanText().isEmpty())
                return std::nullopt;
            return box->settledValue();
        };
        filter.day = typed(chbDokDzien, speDokDzien);
        filter.month = typed(chbDokMisiac, speDokMiesiac);
        filter.year = typed(chbDokRok, speDokRok);
        filter.byEmployee = chbDokPracownika->isChecked();
        // With no employee chosen, the id is -1.
        filter.employeeId = cbDokListaPrac->currentIndex() < 0 ? -1 : cbDokListaPrac->currentData().toInt();
    }
    // A null filter builds the statement with no conditions. This is what the "switch filter off"
    // button uses.
    m_statement = DocumentListQuery::statement(dm->ADConnection1.dialect(), applyFilters ? &filter : nullptr);
    // The filter is kept because DatePages builds its page statements from the same conditions.
    m_filter = applyFilters ? std::optional(filter) : std::nullopt;
    m_hasStatement = true;
    // buildOnly stops with the statement ready and no ORDER BY set. DBAdvGridListaDokCanSort sets
    // its own order and opens the list.
    if (buildOnly)
        return;
    // Each load returns to the default order, so any earlier header sort is dropped.
    m_statement.setOrderBy(DocumentListQuery::defaultOrder());
    openInDateOrder();
    // The list is in its default order again: no header shows an arrow.
    DBAdvGridListaDok->horizontalHeader()->setSortIndicatorShown(false);
    layOutColumns();
    lastRow();
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setFocus();
    w.hidePleaseWait();
}

// The record is read while the query is still open. LoadDocumentList closes it a few lines further
// on.
void DocumentListPage::DBAdvGridListaDokCanSort(int column)
{
    // The grid moves with the rows read: no scroll of the user's.
    const QScopedValueRollback loading(m_loading, true);
    // Column c of the grid has entry c - 1 of the slot; the first column (the hidden
    // number) has none, and a click on it changes nothing.
    const QSqlRecord record = dm->qDokumenty->record();
    // Example: with 6 fields, grid columns 1 to 5 sort, while column 0 or any column past the
    // fields is ignored.
    if (column < 1 || column >= record.count())
        return;
    // The statement is rebuilt from the filter panel as it stands now.
    LoadDocumentList(true, true);
    if (!m_hasStatement)
        return;
    QStringList columns;
    // Entry c-1 of columns is the quoted field name of grid column c, which matches the SortStates
    // slot's layout.
    for (int c = 1; c < record.count(); ++c)
        columns << DocumentListQuery::quotedField(record.fieldName(c));
    const std::optional<QString> order =
        SortStates::headerClick(SortDocumentList, column, columns, DocumentListQuery::defaultOrder());
    if (!order)
        return;
    // State 0 is the default order, 1 ascending, and any other value descending, as the header
    // indicator below shows.
    const int state = SortStates::slot(SortDocumentList).at(column - 1);
    dm->qDokumenty->close();
    m_statement.setOrderBy(*order);
    // Only the default order can be read in date pages. Any other order opens whole, and m_pages
    // is dropped so the paging code sees a whole list.
    if (state == 0) {
        openInDateOrder();
    } else {
        m_pages.reset();
        dm->qDokumenty->open(m_statement.sql(), m_statement.binds());
    }
    QHeaderView *header = DBAdvGridListaDok->horizontalHeader();
    header->setSortIndicatorShown(state != 0);
    if (state != 0)
        header->setSortIndicator(column, state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    layOutColumns();
    // The default order stands on the last row, as after a load. A sorted list stands on its first
    // row.
    if (state == 0)
        lastRow();
    else
        standOnRow(0);
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setFocus();
    w.hidePleaseWait();
}

void DocumentListPage::layOutColumns()
{
    const QSqlRecord record = dm->qDokumenty->record();
    // These key columns are needed by keyOfRow, find and updateEditCaption but are never shown.
    for (const char *hidden : {"NumerDok", "typ", "TypStr", "IdPierwszejPozycji"})
        DBAdvGridListaDok->setColumnHidden(record.indexOf(QString::fromLatin1(hidden)), true);
    // The columns hold their texts (the rows fetched so far), and the three are never narrower than these.
    DBAdvGridListaDok->resizeColumnsToContents();
    // These are minimum widths. For example, a Pracownik column sized to 140 by its contents is
    // widened to 200, while one at 260 keeps its width.
    const std::pair<const char *, int> widths[] = {{"Dokument", 150}, {"Data dokumentu", 150}, {"Pracownik", 200}};
    for (const auto &[field, width] : widths) {
        const int c = record.indexOf(QString::fromLatin1(field));
        if (c >= 0 && DBAdvGridListaDok->columnWidth(c) < width)
            DBAdvGridListaDok->setColumnWidth(c, width);
    }
    // The scroll range follows the rows now, not at the next event.
    DBAdvGridListaDok->doItemsLayout();
}

// Any out-of-range row, including the -1 that an empty list's rowCount()-1 gives, clears the
// current index. The caption then keeps its last text.
void DocumentListPage::standOnRow(int row)
{
    ListQuery *q = dm->qDokumenty;
    if (row < 0 || row >= q->rowCount()) {
        DBAdvGridListaDok->setCurrentIndex(QModelIndex());
        updateEditCaption();
        return;
    }
    int column = 0;
    // The current cell is put on the first visible column, so it does not sit on one of the hidden
    // key columns. The loop stops at the last column in any case.
    while (column < q->columnCount() - 1 && DBAdvGridListaDok->isColumnHidden(column))
        ++column;
    const QModelIndex index = q->index(row, column);
    DBAdvGridListaDok->setCurrentIndex(index);
    DBAdvGridListaDok->scrollTo(index);
    updateEditCaption();
}

void DocumentListPage::lastRow()
{
    ListQuery *q = dm->qDokumenty;
    // All rows are fetched first, so that rowCount()-1 is the true last row of what is open. When
    // paged, that means of the dates held.
    q->fetchAll();
    standOnRow(q->rowCount() - 1);
}

// Without DatePages, the whole statement opens and m_pages is cleared. In the paged branch,
// m_statement's ORDER BY is not used, because DatePages supplies its own statements.
void DocumentListPage::openInDateOrder()
{
    ListQuery *q = dm->qDokumenty;
    if (!DocumentListQuery::DatePages::available(dm->ADConnection1)) {
        m_pages.reset();
        q->open(m_statement.sql(), m_statement.binds());
        return;
    }
    m_pages.emplace(dm->ADConnection1, m_filter);
    // pageStart gives the start date of the last screen of rows, or nothing when the whole list
    // fits in one screen. In that case rest(null) reads every row and m_earliestHeld stays null,
    // meaning "all held".
    const std::optional<QVariant> from = m_pages->pageStart(QVariant(), screenRows());
    const ListStatement s = from ? m_pages->page(*from, QVariant()) : m_pages->rest(QVariant());
    q->open(s.sql(), s.binds());
    q->fetchAll();
    m_earliestHeld = from.value_or(QVariant());
}

// A whole list simply reopens and returns 0. A paged list is read again from m_earliestHeld to its
// end, so new rows at the end appear as well.
int DocumentListPage::reopenList()
{
    ListQuery *q = dm->qDokumenty;
    if (!m_pages) {
        q->reopen();
        return 0;
    }
    const ListStatement s =
        m_earliestHeld.isNull() ? m_pages->rest(QVariant()) : m_pages->page(m_earliestHeld, QVariant());
    q->open(s.sql(), s.binds());
    q->fetchAll();
    // Rows that went since still leave a screen to show.
    const int held = q->rowCount();
    // When rows have gone and fewer than a screen remain, earlier pages are prepended until a
    // screen fills or nothing earlier is left.
    while (!m_earliestHeld.isNull() && q->rowCount() < screenRows())
        readEarlier(false);
    // Returns the number of rows prepended above the held ones. Example: 40 rows prepended turn
    // the old row 5 into row 45 in DocAnulujClick.
    return q->rowCount() - held;
}

void DocumentListPage::readEarlier(bool all)
{
    // m_readingEarlier stops a second read starting from the scroll signals that a prepend itself
    // causes.
    if (!m_pages || m_earliestHeld.isNull() || m_readingEarlier || !dm->qDokumenty->isOpen())
        return;
    const QScopedValueRollback reading(m_readingEarlier, true);
    const QVariant before = m_earliestHeld;
    // A page spans pageScreens screens before the earliest held date. all, or a pageStart that
    // finds no earlier start, reads the whole remainder instead.
    const std::optional<QVariant> from =
        all ? std::nullopt : m_pages->pageStart(before, DocumentListQuery::DatePages::pageScreens * screenRows());
    if (from) {
        const ListStatement s = m_pages->page(*from, before);
        dm->qDokumenty->prepend(s.sql(), s.binds());
        m_earliestHeld = *from;
        return;
    }
    // The rest of the list is read whole.
    w.showPleaseWait(QStringLiteral("Proszę czekać ... Trwa wczytywanie listy dokumentów ..."));
    const ListStatement s = m_pages->rest(before);
    dm->qDokumenty->prepend(s.sql(), s.binds());
    m_earliestHeld = QVariant();
    w.hidePleaseWait();
}

// Acts only when the user scrolls up to within one page step of the top while earlier rows remain.
// Moves made during loading or reading are ignored.
void DocumentListPage::scrolled(int value)
{
    QScrollBar *bar = DBAdvGridListaDok->verticalScrollBar();
    const bool up = value < m_lastScroll;
    m_lastScroll = value;
    if (!up || m_loading || m_readingEarlier || m_earliestHeld.isNull() || !dm->qDokumenty->isOpen()
        || value > bar->pageStep())
        return;
    const int held = dm->qDokumenty->rowCount();
    readEarlier(false);
    const int added = dm->qDokumenty->rowCount() - held;
    if (added > 0) {
        // The rows on the screen stay where they were: the new ones are above them.
        QMetaObject::invokeMethod(DBAdvGridListaDok, "updateGeometries");
        // Each added row shifts the view by one step. Example: at value 3 with 40 rows added,
        // per-item scrolling goes to 43, and per-pixel scrolling with 30-pixel rows goes to 1203.
        const int step = DBAdvGridListaDok->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                             ? 1
                             : DBAdvGridListaDok->verticalHeader()->defaultSectionSize();
        // The setValue below emits valueChanged again. The flag keeps that call from reading
        // another page, and m_lastScroll then starts from the new position.
        const QScopedValueRollback reading(m_readingEarlier, true);
        bar->setValue(value + added * step);
        m_lastScroll = bar->value();
    }
}

int DocumentListPage::screenRows() const
{
    // qMax(1, ...) avoids dividing by zero before the header has a size. Example: a 600-pixel
    // viewport with 30-pixel rows gives 22, unless leastScreen is larger.
    const int rowHeight = qMax(1, DBAdvGridListaDok->verticalHeader()->defaultSectionSize());
    return qMax(DBAdvGridListaDok->viewport()->height() / rowHeight + 2, DocumentListQuery::DatePages::leastScreen);
}

void DocumentListPage::reloadAndStandOn(int type, int number)
{
    // The grid moves with the rows read: no scroll of the user's.
    const QScopedValueRollback loading(m_loading, true);
    // An open list is re-read over the dates it holds. A closed one is loaded afresh with the
    // panel's filters.
    if (dm->qDokumenty->isOpen())
        reopenList();
    else
        LoadDocumentList(true, false);
    layOutColumns();
    ListQuery *q = dm->qDokumenty;
    q->fetchAll();
    // A document is matched by its typ and NumerDok columns. The first match wins, and -1 means
    // not found.
    auto find = [&] {
        for (int row = 0; row < q->rowCount(); ++row)
            if (q->value(row, QStringLiteral("typ")).toInt() == type
                && q->value(row, QStringLiteral("NumerDok")).toInt() == number)
                return row;
        return -1;
    };
    int row = find();
    // A document dated before the rows held is among the earlier ones.
    if (row < 0 && m_pages && !m_earliestHeld.isNull()) {
        readEarlier(true);
        row = find();
    }
    standOnRow(row >= 0 ? row : q->rowCount() - 1);
}

int DocumentListPage::currentRow() const
{
    // A list without a current row (an empty list) gives nothing to open.
    const QModelIndex current = DBAdvGridListaDok->currentIndex();
    ListQuery *q = dm->qDokumenty;
    // A current index past the rows held, or on a closed query, also counts as no row.
    return q->isOpen() && current.isValid() && current.row() < q->rowCount() ? current.row() : -1;
}

std::optional<DocumentKey> DocumentListPage::currentDocument() const
{
    const int row = currentRow();
    if (row < 0)
        return std::nullopt;
    return DocumentListQuery::keyOfRow(dm->qDokumenty->record(row));
}

std::optional<ListedDocument> DocumentListPage::currentListed() const
{
    const int row = currentRow();
    if (row < 0)
        return std::nullopt;
    // listedOfRow can throw. The error is shown to the user, and the caller gets nothing.
    try {
        return DocumentListQuery::listedOfRow(dm->qDokumenty->record(row));
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd pobierania danych: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void DocumentListPage::updateEditCaption()
{
    const QModelIndex current = DBAdvGridListaDok->currentIndex();
    if (!current.isValid())
        return;
    const QString status = dm->qDokumenty->value(current.row(), QStringLiteral("Status")).toString();
    const int type = dm->qDokumenty->value(current.row(), QStringLiteral("typ")).toInt();
    QString caption;
    // Status "Z" or type dtDRM means preview, and "B" means edit. Any other status leaves the
    // caption as it was.
    if (status == QLatin1String("Z") || type == dtDRM)
        caption = kPreview;
    else if (status == QLatin1String("B"))
        caption = kEdit;
    if (!caption.isEmpty())
        setEditCaption(caption);
}

void DocumentListPage::setEditCaption(const QString &caption)
{
    m_ribbon.DocEdit->setText(caption);
    // The small twin shows its hint as its label: both follow.
    DocEditMini->setText(caption);
    DocEditMini->setToolTip(caption);
}

void DocumentListPage::DocAnulujClick()
{
    // Each step that stops leaves the list untouched: rights, no current document, a dtDRM
    // document, or a "no" to the question.
    if (!w.checkRights())
        return;
    const std::optional<DocumentKey> current = currentDocument();
    if (!current)
        return;
    const DocumentKey document = *current;
    if (document.type == dtDRM) {
        showMessage(QStringLiteral("Nie można usunąć dokumentu powstałego z arkusza inwentaryzacyjnego."));
        return;
    }
    if (messageBox(QStringLiteral("Czy na pewno chcesz anulować zaznaczony dokument ?"),
                   QStringLiteral("Anulowanie dokumentu"), MsgButtons::YesNo, MsgIcon::Question) != IdYes) {
        DBAdvGridListaDok->setFocus();
        return;
    }
    // The cancel is stamped with today's date at midnight and the session's user code, over
    // ADQAnuluj's connection.
    const CancelOutcome outcome = cancelDocument(dm->ADQAnuluj.connection(), document, w.session().userCode,
                                                 QDateTime(QDate::currentDate(), QTime(0, 0)));
    // A refusal other than documentLost leaves the list exactly as it was and only shows the
    // refusal's message.
    if (outcome.refusal && !outcome.refusal->documentLost) {
        messageBox(outcome.refusal->text, outcome.refusal->caption, MsgButtons::Ok, outcome.refusal->icon);
        DBAdvGridListaDok->setFocus();
        return;
    }
    // The old row index plus the rows prepended by reopenList, clamped to the last row, keeps the
    // list on the same row.
    const int row = DBAdvGridListaDok->currentIndex().row();
    const QScopedValueRollback loading(m_loading, true);
    const int above = reopenList();
    layOutColumns();
    dm->qDokumenty->fetchAll();
    standOnRow(qMin(row + above, dm->qDokumenty->rowCount() - 1));
    // The row's document is no longer the one under its number: the list shows what there is now.
    if (outcome.refusal)
        messageBox(outcome.refusal->text, outcome.refusal->caption, MsgButtons::Ok, outcome.refusal->icon);
    else if (outcome.linesChanged == 0)
        messageBox(cancelledElsewhereText(document.fullNumber), QStringLiteral("Anulowanie dokumentu"), MsgButtons::Ok,
                   MsgIcon::Warning);
    else
        w.setStatusPanel(1, QStringLiteral("Anulowano dokument : ") + document.fullNumber);
    DBAdvGridListaDok->setFocus();
}

bool DocumentListPage::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Grid keys act only while the page is shown in its list mode. An unhandled key returns false
    // and goes on to the grid.
    if (!shownIn(smDocumentList))
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: m_ribbon.DocEdit->click(); return true;
    case Qt::Key_F5: DocFiltr->click(); return true;
    case Qt::Key_Escape: m_ribbon.Image2Click(); return true;
    // Delete clicks the ribbon button rather than calling DocAnulujClick, so it runs through the
    // same guarded connection.
    case Qt::Key_Delete: m_ribbon.DocAnuluj->click(); return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // A plain Home or End is left to the grid. Only the Ctrl forms, whose press was swallowed,
        // act here.
        if (modifiers != Qt::ControlModifier)
            return false;
        if (key == Qt::Key_Home) {
            // Ctrl+Home first reads every earlier row, so that row 0 is the list's true first row.
            readEarlier(true);
            standOnRow(0);
        }
        else
            lastRow();
        return true;
    default: return false;
    }
}

bool DocumentListPage::filterKey(QObject *control, int key)
{
    // Escape leaves the page from any watched control other than the grid.
    if (key == Qt::Key_Escape) {
        m_ribbon.Image2Click();
        return true;
    }
    // Enter in the filter panel filters; the buttons keep their own Enter.
    if (isEnterKey(key) && (!qobject_cast<QAbstractButton *>(control) || qobject_cast<QCheckBox *>(control))) {
        DocFiltr->click();
        return true;
    }
    return false;
}

// Printing takes the current row's document as read, or nothing when there is no current row.
std::optional<DocumentKey> DocumentListPage::documentToPrint(QObject *) { return currentDocument(); }
