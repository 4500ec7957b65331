/*
 * Shows the documents of one goods item: a header with its code, name and stock levels, a filter
 * strip (document type, employee, date range) and a read-only grid over the shared dm->ADQTDok
 * query. showFor stores the item and opens the screen as a child through the router, and enter
 * then fills the header, refills the employee list and loads the filtered history.
 * LoadGoodsHistory rebuilds the statement from GoodsHistoryQuery, reopens the query ordered by
 * document date and drops any header sort; sortByHeader later sorts through the HistorySort proxy
 * after fetching every row. Escape in the filters or the grid goes back through the router, and
 * Enter in a filter control runs the filter.
 */
#include "goods/GoodsHistoryPage.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "common/DateEdit.h"
#include "frame/ScreenRouter.h"
#include "common/DisplayForms.h"
#include "common/Controls.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "database/ListStatement.h"
#include "ledger/DocumentTypes.h"
#include "employees/EmployeePickLists.h"
#include "goods/GoodsHistoryQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sorts the loaded rows by value: dates and quantities as such, texts in the locale's order.
class HistorySort : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Null values sort first: a null left is less only when the right is not null, so two nulls
    // count as equal. Two strings use the locale's order; any other pair uses QVariant::compare,
    // where an unordered result counts as not less.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // The edit role gives the raw value, so dates and numbers compare as values rather than as
        // their shown text.
        const QVariant a = left.data(Qt::EditRole), b = right.data(Qt::EditRole);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        const auto ordering = QVariant::compare(a, b);
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        return ordering == QPartialOrdering::Less;
    }
};

} // namespace

GoodsHistoryPage::GoodsHistoryPage(Frame &window) : Screen(window, QStringLiteral("GoodsHistoryPage"))
{
    stsTowPodglad = w.addSheet(QStringLiteral("stsTowPodglad"), QStringLiteral("pcTowary"));
    QWidget *sheet = stsTowPodglad;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);

    sPanel27 = new QFrame(sheet);
    sPanel27->setObjectName(QStringLiteral("sPanel27"));
    sPanel27->setFrameShape(QFrame::StyledPanel);
    auto *header = new QFormLayout(sPanel27);
    auto value = [this, header](const char *name, const QString &caption) {
        return addFormLabel(header, sPanel27, name, caption);
    };
    lblKod = value("lblHistKod", QStringLiteral("Kod :"));
    lblNazwa = value("lblHistNazwa", QStringLiteral("Nazwa :"));
    lblMagazyn = value("lblHistMagazyn", QStringLiteral("Ilość w magazynie:"));
    lblMin = value("lblHistMin", QStringLiteral("Ilość minimalna :"));
    lblMax = value("lblHistMax", QStringLiteral("Ilość maksymalna :"));
    layout->addWidget(sPanel27);

    sPanel1 = new QFrame(sheet);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFrameShape(QFrame::StyledPanel);
    auto *filters = new QGridLayout(sPanel1);
    sComboBox4 = new QComboBox(sPanel1);
    sComboBox4->setObjectName(QStringLiteral("sComboBox4"));
    sComboBox4->addItem(QStringLiteral("[ wszystkie dokumenty ]"));
    for (int type : {dtDPT, dtDWT, dtDPZ, dtDRT})
        sComboBox4->addItem(DocumentTypes::filterEntry(type));
    // No type is chosen at first; index 0 is all documents and 1 to 4 are the four types in the
    // order added, and LoadGoodsHistory passes this index as the filter type.
    sComboBox4->setCurrentIndex(-1);
    filters->addWidget(new QLabel(QStringLiteral("Pokaż dokumenty"), sPanel1), 0, 0);
    filters->addWidget(sComboBox4, 1, 0);
    sCheckBox12 = new QCheckBox(QStringLiteral("Pracownik"), sPanel1);
    sCheckBox12->setObjectName(QStringLiteral("sCheckBox12"));
    sComboBox6 = new QComboBox(sPanel1);
    sComboBox6->setObjectName(QStringLiteral("sComboBox6"));
    // The employee list and the two dates stay disabled until their check boxes turn them on.
    sComboBox6->setEnabled(false);
    EmployeePickLists::registerCombo(sComboBox6);
    filters->addWidget(sCheckBox12, 0, 1);
    filters->addWidget(sComboBox6, 1, 1);
    sCheckBox7 = new QCheckBox(QStringLiteral("Data od"), sPanel1);
    sCheckBox7->setObjectName(QStringLiteral("sCheckBox7"));
    DateTimePicker4 = newDateEdit(sPanel1, QStringLiteral("DateTimePicker4"));
    DateTimePicker5 = newDateEdit(sPanel1, QStringLiteral("DateTimePicker5"));
    DateTimePicker4->setEnabled(false);
    DateTimePicker5->setEnabled(false);
    filters->addWidget(sCheckBox7, 0, 2);
    filters->addWidget(DateTimePicker4, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Data do"), sPanel1), 0, 3);
    filters->addWidget(DateTimePicker5, 1, 3);
    TowHistFiltr = new QPushButton(QStringLiteral("Filtruj"), sPanel1);
    TowHistFiltr->setObjectName(QStringLiteral("TowHistFiltr"));
    TowHistFiltrWylacz = new QPushButton(QStringLiteral("Wyłącz filtr"), sPanel1);
    TowHistFiltrWylacz->setObjectName(QStringLiteral("TowHistFiltrWylacz"));
    filters->addWidget(TowHistFiltr, 0, 4);
    filters->addWidget(TowHistFiltrWylacz, 1, 4);
    filters->setColumnStretch(5, 1);
    layout->addWidget(sPanel1);

    DBAdvGrid2 = new QTableView(sheet);
    DBAdvGrid2->setObjectName(QStringLiteral("DBAdvGrid2"));
    // The grid shows the proxy, so the grid's indexes are proxy indexes over dm->ADQTDok.
    m_sorted = new HistorySort(this);
    m_sorted->setSourceModel(dm->ADQTDok);
    DBAdvGrid2->setModel(m_sorted);
    setUpGridCells(DBAdvGrid2);
    DBAdvGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid2->horizontalHeader()->setSectionsClickable(true);
    DBAdvGrid2->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    layout->addWidget(DBAdvGrid2, 1);
    connect(DBAdvGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded([&] { sortByHeader(column); }); });

    connect(sCheckBox7, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker4->setEnabled(on);
        DateTimePicker5->setEnabled(on);
    });
    connect(sCheckBox12, &QCheckBox::toggled, this, [this](bool on) {
        sComboBox6->setEnabled(on);
        // Unchecking also drops the employee choice, so the next load sends employee id -1.
        if (!on)
            sComboBox6->setCurrentIndex(-1);
    });
    connect(TowHistFiltr, &QPushButton::clicked, this, guarded([this] { TowarDokumentyClick(); }));
    connect(TowHistFiltrWylacz, &QPushButton::clicked, this, guarded([this] { TowHistFiltrWylaczClick(); }));

    auto *filterKeys =
        new KeyRelease(this, [this](QObject *control, QKeyEvent *e) { return filterKeyUp(control, e->key()); });
    // Watches key releases in every filter control; filterKeyUp decides which ones act.
    filterKeys->watch({sComboBox4, sCheckBox12, sComboBox6, sCheckBox7, DateTimePicker4, DateTimePicker5,
                       TowHistFiltr, TowHistFiltrWylacz});
    auto *gridKeys =
        new KeyRelease(this, [this](QObject *, QKeyEvent *e) { return gridKeyUp(e->key(), e->modifiers()); });
    gridKeys->watch(DBAdvGrid2);
    // Ctrl+Home and Ctrl+End presses are swallowed so the view's own move does not run; gridKeyUp
    // does the move on release, fetching all rows first for End.
    gridKeys->swallowPress([](QObject *, QKeyEvent *e) {
        return (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && (e->modifiers() & Qt::ControlModifier);
    });
}

QList<int> GoodsHistoryPage::modes() const { return {smGoodsHistory}; }
QWidget *GoodsHistoryPage::sheet(int) const { return stsTowPodglad; }

void GoodsHistoryPage::presetDateFilters() { presetDateRange(DateTimePicker4, DateTimePicker5); }
QWidget *GoodsHistoryPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Goods); }
RibbonUse GoodsHistoryPage::ribbonUse(int) const { return RibbonUse::Alone; }
QString GoodsHistoryPage::title(int) const { return QStringLiteral("Historia towaru"); }

// The item stays stored until the next call, and enter reads it from there.
void GoodsHistoryPage::showFor(const GoodsHistoryItem &item)
{
    m_item = item;
    router().openChild(smGoodsHistory, this);
}

void GoodsHistoryPage::enter(int, Entry how)
{
    // Only a fresh open reloads; any other entry keeps the grid, its sort and its current row.
    if (how != Entry::Open)
        return;
    lblKod->setText(m_item.code);
    lblNazwa->setText(m_item.name);
    lblMagazyn->setText(m_item.warehouse);
    lblMin->setText(m_item.minimum);
    lblMax->setText(m_item.maximum);
    refillEmployees();
    dm->ADQTDok->close();
    // A wrong date range opens the history empty, with its box.
    LoadGoodsHistory(true, false);
}

void GoodsHistoryPage::shown(int, Entry) { DBAdvGrid2->setFocus(); }

void GoodsHistoryPage::leave() { dm->ADQTDok->close(); }

void GoodsHistoryPage::refillEmployees()
{
    // The refill keeps the chosen employee (by id) and the choice of all employees.
    const int index = sComboBox6->currentIndex();
    // The chosen id is read before the refill, which replaces the combo's entries.
    const std::optional<int> chosen = EmployeePickLists::chosenEmployeeId(sComboBox6);
    EmployeePickLists::fillAll(dm->ADQuery8.connection());
    if (chosen)
        sComboBox6->setCurrentIndex(sComboBox6->findData(*chosen));
    else if (index == 0)
        sComboBox6->setCurrentIndex(0);
}

// applyFilters false ignores the filter controls while leaving their values in place; noOpen true
// only closes the query.
void GoodsHistoryPage::LoadGoodsHistory(bool applyFilters, bool noOpen)
{
    QDateEdit *from = DateTimePicker4, *to = DateTimePicker5;
    // The range check runs whenever the date box is checked, even when the filters are to be
    // ignored, so Wyłącz filtr is refused over a wrong range too.
    if (sCheckBox7->isChecked() && to->date() < from->date()) {
        messageBox(QStringLiteral("Zmniejsz datę od lub zwiększ datę do"), QStringLiteral("Błędny zakres dat"),
                   MsgButtons::Ok, MsgIcon::Warning);
        from->setFocus();
        return;
    }
    GoodsHistoryFilter filter;
    filter.type = sComboBox4->currentIndex();
    filter.byEmployee = sCheckBox12->isChecked();
    // -1 when no entry is chosen; otherwise the entry's employee id, or 0 when the chosen entry
    // carries none.
    filter.employeeId = sComboBox6->currentIndex() < 0 ? -1 : EmployeePickLists::chosenEmployeeId(sComboBox6).value_or(0);
    // Without the date box the filter's dates keep their defaults.
    if (sCheckBox7->isChecked()) {
        filter.from = from->date();
        filter.to = to->date();
    }
    ListStatement s = GoodsHistoryQuery::statement(dm->ADConnection1, m_item.goodsId, applyFilters ? &filter : nullptr);
    dm->ADQTDok->close();
    if (noOpen)
        return;
    s.setOrderBy(QStringLiteral("dok_dataDok"));
    // Sorting the proxy by -1 restores the query's own order by document date, and m_sortColumn -1
    // makes the next header click start ascending.
    m_sortColumn = -1;
    m_sorted->sort(-1);
    DBAdvGrid2->horizontalHeader()->setSortIndicatorShown(false);
    dm->ADQTDok->open(s.sql(), s.binds());
    DBAdvGrid2->resizeColumnsToContents();
    // Each column gets 4 pixels beyond its fitted width.
    for (int c = 0; c < dm->ADQTDok->columnCount(); ++c)
        DBAdvGrid2->setColumnWidth(c, DBAdvGrid2->columnWidth(c) + 4);
    const int id = dm->ADQTDok->record().indexOf(QStringLiteral("id"));
    if (id >= 0)
        DBAdvGrid2->setColumnHidden(id, true);
    // When id is column 0 the cursor starts in column 1, so it never sits on the hidden cell; with
    // no id column it starts in column 0.
    if (m_sorted->rowCount() > 0)
        DBAdvGrid2->setCurrentIndex(m_sorted->index(0, id == 0 ? 1 : 0));
    DBAdvGrid2->setFocus();
    // Status panel 1 carries the load message.
    w.setStatusPanel(1, QStringLiteral(" Wczytano listę dokumentów."));
}

void GoodsHistoryPage::TowarDokumentyClick() { LoadGoodsHistory(true, false); }
void GoodsHistoryPage::TowHistFiltrWylaczClick() { LoadGoodsHistory(false, false); }

void GoodsHistoryPage::sortByHeader(int column)
{
    // The sort covers every row: the rest is fetched first.
    dm->ADQTDok->fetchAll();
    // A second click on the same ascending column turns it descending; any other click sorts
    // ascending, so clicks on column 3 give ascending, descending, ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_sorted->sort(column, m_sortOrder);
    DBAdvGrid2->horizontalHeader()->setSortIndicatorShown(true);
    DBAdvGrid2->horizontalHeader()->setSortIndicator(column, m_sortOrder);
}

void GoodsHistoryPage::goBack()
{
    // Goes back only while this screen is the router's current one, so it never pops another
    // screen.
    if (router().current() == this)
        router().back();
}

bool GoodsHistoryPage::filterKeyUp(QObject *control, int key)
{
    if (key == Qt::Key_Escape) {
        goBack();
        return true;
    }
    // Enter on the two buttons returns false, leaving the key to the button's usual handling.
    if (isEnterKey(key) && control != TowHistFiltr && control != TowHistFiltrWylacz) {
        TowarDokumentyClick();
        return true;
    }
    return false;
}

bool GoodsHistoryPage::gridKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        goBack();
        return true;
    }
    // Only Ctrl, alone or with the keypad flag, together with Home or End is handled;
    // Ctrl+Shift+Home returns false and moves as usual.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier || (key != Qt::Key_Home && key != Qt::Key_End))
        return false;
    if (key == Qt::Key_End)
        dm->ADQTDok->fetchAll();
    const int rows = m_sorted->rowCount();
    if (rows > 0) {
        const QModelIndex current = DBAdvGrid2->currentIndex();
        DBAdvGrid2->setCurrentIndex(
            m_sorted->index(key == Qt::Key_Home ? 0 : rows - 1, current.isValid() ? current.column() : 1));
    }
    // The key counts as handled even over an empty grid.
    return true;
}

void registerGoodsHistoryScreen(Frame &window)
{
    // The page is kept among the router's screens and then registered, so showFor and the router
    // reach the same page.
    window.router().screens.goodsHistory = new GoodsHistoryPage(window);
    window.router().add(window.router().screens.goodsHistory);
}
