/*
 * Reads the goods scanned on a handheld collector into the new-document sheet. CollectorTicks
 * shows the staged readings of dm->QKolektor, each with a tick, and every row is ticked on reload.
 * NewDocumentCollector's Button1Click reads the device, stages the readings into a session, opens
 * QKolektor on that session and shows a panel over the right half of the sheet's grid.
 * sBitBtn10Click first records the reading as counted in a transaction, and only then appends the
 * ticked rows that have a goods item through AppendNewDocLine. Every way out goes through
 * closePanel and endSession, which close the reading and the query and remove the staged session;
 * m_session is -1 while none is staged.
 */
#include "documents/NewDocumentCollector.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/Controls.h"
#include "documents/NewDocumentLines.h"
#include "documents/NewDocumentSheet.h"
#include "stocktaking/CollectorNotices.h"
#include "stocktaking/CollectorStaging.h"
#include "users/GridColumns.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kNoGoods = QStringLiteral("<brak w bazie>");
const QString kTitlePanel = QStringLiteral("Dodawanie pozycji z kolektora");
const QString kTitleSheet = QStringLiteral("Dodawanie dokumentu");
// Goods readings are numbered from 0 to 99,999.
constexpr int kSessionLimit = 100000;
} // namespace

// The model reads rows straight from the query it is given, so that query must outlive the model.
CollectorTicks::CollectorTicks(ListQuery &query, QObject *parent) : QAbstractTableModel(parent), m_query(query) {}

// Every row is fetched so that the tick vector covers the whole reading and rowCount is its full
// length. A closed query gives zero rows.
void CollectorTicks::reload()
{
    beginResetModel();
    if (m_query.isOpen())
        m_query.fetchAll();
    m_ticks = QVector<bool>(m_query.isOpen() ? m_query.rowCount() : 0, true);
    endResetModel();
}

// One dataChanged covers the tick column of all rows. It is skipped when there are no rows, since
// index(-1, colTick) would be invalid.
void CollectorTicks::setAll(bool ticked)
{
    m_ticks.fill(ticked);
    if (!m_ticks.isEmpty())
        emit dataChanged(index(0, colTick), index(int(m_ticks.size()) - 1, colTick), {Qt::CheckStateRole});
}

int CollectorTicks::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_ticks.size()); }
int CollectorTicks::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columnCount_; }

// Only the tick column carries a check state, and colFixed shows nothing. A reading whose tow_id
// is null, meaning no goods item was found for its EAN, shows kNoGoods as its code.
QVariant CollectorTicks::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ticks.size())
        return {};
    const int row = index.row();
    if (index.column() == colTick && role == Qt::CheckStateRole)
        return m_ticks.at(row) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case colEan: return m_query.value(row, QStringLiteral("kol_ean"));
    case colCode:
        return m_query.value(row, QStringLiteral("tow_id")).isNull() ? QVariant(kNoGoods)
                                                                     : m_query.value(row, QStringLiteral("tow_kod"));
    case colQuantity: return m_query.value(row, QStringLiteral("kol_ilosc"));
    default: return {};
    }
}

// Only the tick column's check state can be set; any value other than Qt::Checked unticks the row.
bool CollectorTicks::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != colTick || role != Qt::CheckStateRole || index.row() >= m_ticks.size())
        return false;
    m_ticks[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// The tick column is user-checkable, so the view toggles it by click even though the grid has no
// edit triggers.
Qt::ItemFlags CollectorTicks::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == colTick)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CollectorTicks::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case colTick: return QStringLiteral("Wybór");
    case colEan: return QStringLiteral("EAN");
    case colCode: return QStringLiteral("Kod");
    case colQuantity: return QStringLiteral("Ilość");
    default: return QString();
    }
}

// The panel stays hidden until a reading is ready. Key releases on the grid go to gridKeyReleased.
// The presses of Ctrl+Home and Ctrl+End are picked out for swallowPress, and the release then
// moves the current row.
NewDocumentCollector::NewDocumentCollector(Frame &window, NewDocumentSheet &sheet, QWidget *parent)
    : QObject(parent), w(window), m_sheet(sheet)
{
    m_reading.setWaitNotice(collectorWaitNotice(w));
    pnDodajZKolekt = named(new QFrame(parent), "pnDodajZKolekt");
    pnDodajZKolekt->setFrameShape(QFrame::Panel);
    pnDodajZKolekt->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(pnDodajZKolekt);
    DBAdvGrid7 = named(new QTableView(pnDodajZKolekt), "DBAdvGrid7");
    m_ticks = new CollectorTicks(*dm->QKolektor, this);
    DBAdvGrid7->setModel(m_ticks);
    setUpGridCells(DBAdvGrid7);
    DBAdvGrid7->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid7->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid7->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid7->verticalHeader()->hide();
    DBAdvGrid7->setColumnWidth(CollectorTicks::colFixed, 10);
    layout->addWidget(DBAdvGrid7, 1);
    auto *buttons = new QHBoxLayout;
    sBitBtn10 = named(new QPushButton(QStringLiteral("Dodaj zaznaczone"), pnDodajZKolekt), "sBitBtn10");
    btnZaznaczAll = named(new QPushButton(QStringLiteral("+ Zaznacz wszystkie"), pnDodajZKolekt), "btnZaznaczAll");
    sBitBtn13 = named(new QPushButton(QStringLiteral("- Odznacz wszystkie"), pnDodajZKolekt), "sBitBtn13");
    sBitBtn11 = named(new QPushButton(QStringLiteral("Anuluj"), pnDodajZKolekt), "sBitBtn11");
    for (QPushButton *b : {sBitBtn10, btnZaznaczAll, sBitBtn13, sBitBtn11})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    pnDodajZKolekt->hide();

    connect(sBitBtn10, &QAbstractButton::clicked, this, guarded([this] { sBitBtn10Click(); }));
    connect(btnZaznaczAll, &QAbstractButton::clicked, this, guarded([this] { btnZaznaczAllClick(); }));
    connect(sBitBtn13, &QAbstractButton::clicked, this, guarded([this] { sBitBtn13Click(); }));
    connect(sBitBtn11, &QAbstractButton::clicked, this, guarded([this] { sBitBtn11Click(); }));
    auto *keys = new KeyRelease(this, [this](QObject *, QKeyEvent *e) { return gridKeyReleased(e); });
    keys->watch({DBAdvGrid7});
    keys->swallowPress([](QObject *, QKeyEvent *e) {
        return (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && e->modifiers() == Qt::ControlModifier;
    });
}

bool NewDocumentCollector::isOpen() const { return !pnDodajZKolekt->isHidden(); }

// A second reading is not started while the panel is open. The notices of the reading are shown
// even when it is not ready.
void NewDocumentCollector::Button1Click()
{
    if (isOpen())
        return;
    // Steps 1 to 3 of the reading; a reading that stopped has ended the link.
    const auto reading = m_reading.read(w.collectorDevice(), dm->ADConnection1, CollectorReadings::Format::Goods);
    showCollectorNotices(reading.notices);
    if (!reading.ready)
        return;
    try {
        // A failed staging closes the reading, shows its notices and passes the exception on, so
        // no panel is shown.
        m_session = CollectorStaging::stage(dm->ADConnection1, m_reading.readings().readings, kSessionLimit);
    } catch (...) {
        showCollectorNotices(m_reading.close());
        throw;
    }
    // One row per reading, with the item the sheet's EAN entry would choose (the lowest id).
    try {
        const ListStatement readings = CollectorStaging::sessionReadings(m_session);
        dm->QKolektor->open(readings.sql(), readings.binds());
        m_ticks->reload();
    } catch (const AppError &e) {
        dm->QKolektor->close();
        m_ticks->reload();
        showMessage(QStringLiteral("Błąd otwarcia zapytania z danymi z kolektora:") + e.text());
    }
    // Each column as wide as its header and texts (a whole EAN); the fixed column stays narrow.
    GridColumns::sizeToContents(*DBAdvGrid7);
    // Sizing to contents would widen the fixed column, so it is set back to 10 pixels.
    DBAdvGrid7->setColumnWidth(CollectorTicks::colFixed, 10);
    placePanel();
    btnZaznaczAllClick();
    m_sheet.collectorPanelShown(true);
    pnDodajZKolekt->show();
    pnDodajZKolekt->raise();
    DBAdvGrid7->setFocus();
    w.setTitle(kTitlePanel);
}

// For example, a grid at x = 0 that is 801 wide gives half = qRound(400.5) = 401, so the panel
// starts at x = 401 and is 381 wide. Its top is 10 pixels below sPanel16, and it is 20 pixels
// shorter than the grid.
void NewDocumentCollector::placePanel()
{
    const QRect grid = m_sheet.AdvStringGrid1->geometry();
    const int half = qRound(grid.width() / 2.0);
    pnDodajZKolekt->setGeometry(grid.x() + half, m_sheet.sPanel16->height() + 10, half - 20, grid.height() - 20);
}

void NewDocumentCollector::btnZaznaczAllClick() { m_ticks->setAll(true); }

void NewDocumentCollector::sBitBtn13Click() { m_ticks->setAll(false); }

// The order matters: the archive is prepared, the reading is recorded as counted, the lines are
// appended, and then the reading is finished.
void NewDocumentCollector::sBitBtn10Click()
{
    if (!isOpen())
        return;
    if (messageBox(QStringLiteral("Czy na pewno chesz dodać wybrane towary?"), QStringLiteral("Dodaj z kolektora"),
                   MsgButtons::YesNo, MsgIcon::Question) != IdYes)
        return;
    // Nothing of a reading that was not shown is taken, nor are its files touched.
    if (!dm->QKolektor->isOpen()) {
        m_ticks->setAll(false);
        closePanel();
        return;
    }
    // A failed archive takes nothing.
    CollectorReadingSequence::prepareArchive();
    // The reading is recorded as taken before its lines join the document, so that it is never offered again.
    const db::Connection &db = dm->ADConnection1;
    bool recorded = false;
    // When another place has already counted the reading, nothing is appended: the panel closes,
    // which also removes the staged session, and the reason is shown.
    db.transaction([&] { recorded = m_reading.recordCounted(db); });
    if (!recorded) {
        closePanel();
        showMessage(CollectorReadingSequence::countedElsewhereText);
        return;
    }
    m_reading.committed();
    ListQuery &q = *dm->QKolektor;
    // Tick rows and query rows line up because reload built the ticks from the fully fetched
    // query. A ticked row without a goods item is skipped.
    for (int row = 0; row < m_ticks->rowCount(); ++row) {
        if (!m_ticks->ticked(row) || q.value(row, QStringLiteral("tow_id")).isNull())
            continue;
        m_sheet.AppendNewDocLine(q.value(row, QStringLiteral("tow_id")).toString(),
                                 q.value(row, QStringLiteral("tow_kod")).toString(),
                                 q.value(row, QStringLiteral("tow_nazwa")).toString(),
                                 q.value(row, QStringLiteral("kol_ilosc")).toString());
    }
    m_ticks->setAll(false);
    // finish() runs before closePanel, whose endSession closes the reading; the notices of finish
    // are shown last.
    const CollectorNotices finished = m_reading.finish();
    closePanel();
    showCollectorNotices(finished);
}

void NewDocumentCollector::sBitBtn11Click()
{
    if (isOpen())
        closePanel();
}

void NewDocumentCollector::closePanel()
{
    endSession();
    pnDodajZKolekt->hide();
    m_sheet.collectorPanelShown(false);
    w.setTitle(kTitleSheet);
    m_sheet.AdvStringGrid1->setFocus();
}

// m_session is cleared before the remove, so a remove that throws is not tried again by a later
// endSession.
void NewDocumentCollector::endSession()
{
    showCollectorNotices(m_reading.close());
    dm->QKolektor->close();
    m_ticks->reload();
    if (m_session >= 0) {
        const int session = m_session;
        m_session = -1;
        CollectorStaging::remove(dm->ADConnection1, session);
    }
}

// Escape cancels like the Anuluj button. Ctrl+Home and Ctrl+End jump to the first or last row,
// keeping the current column but never going left of the tick column, and only when there are
// rows.
bool NewDocumentCollector::gridKeyReleased(QKeyEvent *event)
{
    if (!isOpen())
        return false;
    const int rows = m_ticks->rowCount();
    if (event->key() == Qt::Key_Escape) {
        sBitBtn11Click();
        return true;
    }
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && event->modifiers() == Qt::ControlModifier &&
        rows > 0) {
        const int column = qMax(int(CollectorTicks::colTick), DBAdvGrid7->currentIndex().column());
        DBAdvGrid7->setCurrentIndex(m_ticks->index(event->key() == Qt::Key_Home ? 0 : rows - 1, column));
        return true;
    }
    return false;
}
