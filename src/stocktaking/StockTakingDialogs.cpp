/*
 * Builds the three stock-taking dialogs on the data module's shared queries: the sheet list, the
 * new-sheet form and the sheet editor. The list (TfrmInwentarz) creates, opens and closes sheets,
 * reloading itself after each, and opens the editor modally on its current row. The editor lists a
 * sheet's lines and writes the count typed for the current line before moving on. It imports
 * collector readings through a CollectorReadingSequence: read, then import with recordCounted in
 * the same transaction, then committed and finish, or close on any other outcome. PleaseWait shows
 * a busy label and the wait cursor for as long as it lives.
 */
#include "stocktaking/StockTakingDialogs.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/Clock.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/Controls.h"
#include "database/SchemaBuilder.h"
#include "stocktaking/CollectorNotices.h"
#include "stocktaking/StockTakingSheets.h"
#include "users/GridColumns.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace {
// The range matches the one takeWholeNumbers gives the editor's count field.
const QString kBadCount = QStringLiteral("Ilość na stanie musi być liczbą całkowitą od 0 do 2147483647.");

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    // A focused button then does not become the dialog's default and take Enter, which the
    // KeyRelease handlers below use instead.
    b->setAutoDefault(false);
    return b;
}

QTableView *grid(QWidget *parent, const char *name, ListQuery *model)
{
    auto *g = named(new QTableView(parent), name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setModel(model);
    setUpGridCells(g);
    // The fixed first column.
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return g;
}

QLabel *waitLabel(QWidget *parent)
{
    auto *l = named(new QLabel(parent), "lblProszeCzekac");
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    // Stays hidden until a PleaseWait shows it.
    l->hide();
    return l;
}

// Every shown column as wide as its contents with 10 pixels to spare.
void sizeShownColumns(QTableView &g)
{
    g.resizeColumnsToContents();
    for (int c = 0; c < g.model()->columnCount(); ++c)
        if (!g.isColumnHidden(c))
            g.setColumnWidth(c, g.columnWidth(c) + 10);
}

// The please-wait notice of a dialog while a long statement runs.
class PleaseWait {
public:
    PleaseWait(QLabel *label, const QString &text) : m_label(label)
    {
        m_label->setText(text);
        m_label->show();
        // Painted at once because the long statement that follows keeps the event loop from
        // painting it.
        m_label->repaint();
        // Override cursors stack, so each PleaseWait sets one and its destructor restores exactly
        // that one.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~PleaseWait()
    {
        QApplication::restoreOverrideCursor();
        m_label->hide();
    }
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;

private:
    QLabel *m_label;
};

int column(const ListQuery &q, const char *field) { return q.record().indexOf(QString::fromUtf8(field)); }
} // namespace

// ---- new sheet ----

TfrmNowyArkusz::TfrmNowyArkusz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNowyArkusz"));
    auto *form = new QFormLayout(this);
    // Spin boxes from 0 to the int limit, starting at 0.
    auto spin = [this](const char *name) {
        auto *s = named(new WholeNumberSpinBox(this), name);
        s->setRange(0, std::numeric_limits<int>::max());
        s->setValue(0);
        return s;
    };
    speRegal = spin("speRegal");
    spePolka = spin("spePolka");
    form->addRow(QStringLiteral("Regał"), speRegal);
    form->addRow(QStringLiteral("Półka"), spePolka);
    AdvGlowButton1 = button(this, "AdvGlowButton1", QStringLiteral("Zapisz i dodaj towary"));
    AdvGlowButton2 = button(this, "AdvGlowButton2", QStringLiteral("Anuluj dodawanie"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AdvGlowButton1);
    buttons->addWidget(AdvGlowButton2);
    form->addRow(buttons);
    // Result 1 means save; btnNowyArkuszClick creates a sheet only on 1, and 11 means cancel.
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { done(1); });
    connect(AdvGlowButton2, &QPushButton::clicked, this, [this] { done(11); });
    setWindowTitle(QStringLiteral("Dodawanie nowego arkusza"));
}

// ---- sheet editor ----

TfrmEdytujArkusz::TfrmEdytujArkusz(Frame &window, QWidget *parent) : QDialog(parent), w(window)
{
    setObjectName(QStringLiteral("frmEdytujArkusz"));
    auto *layout = new QVBoxLayout(this);
    auto *labels = new QHBoxLayout;
    lblCzasOtwarcia = named(new QLabel(this), "lblCzasOtwarcia");
    lblRegal = named(new QLabel(this), "lblRegal");
    lblPolka = named(new QLabel(this), "lblPolka");
    labels->addWidget(new QLabel(QStringLiteral("Data otwarcia arkusza:"), this));
    labels->addWidget(lblCzasOtwarcia);
    labels->addSpacing(20);
    labels->addWidget(new QLabel(QStringLiteral("Regał:"), this));
    labels->addWidget(lblRegal);
    labels->addSpacing(20);
    labels->addWidget(new QLabel(QStringLiteral("Półka:"), this));
    labels->addWidget(lblPolka);
    labels->addStretch(1);
    layout->addLayout(labels);
    lblProszeCzekac = waitLabel(this);
    layout->addWidget(lblProszeCzekac);
    // std::function needs a copyable callable and PleaseWait cannot be copied, so the lambda
    // shares one optional through a shared_ptr. true builds a PleaseWait; false resets it, which
    // restores the cursor and hides the label.
    m_reading.setWaitNotice([this, wait = std::make_shared<std::optional<PleaseWait>>()](bool waiting) {
        if (waiting)
            wait->emplace(lblProszeCzekac, CollectorReadingSequence::waitNoticeText);
        else
            wait->reset();
    });
    DBGPozArkusza = grid(this, "DBGPozArkusza", dm->ADQPozArk);
    layout->addWidget(DBGPozArkusza, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Ilość na stanie:"), this));
    DBAdvEdit1 = named(new QLineEdit(QStringLiteral("0"), this), "DBAdvEdit1");
    // The count field accepts only whole numbers in the range that kBadCount names.
    takeWholeNumbers(DBAdvEdit1, 0, std::numeric_limits<qint32>::max());
    bottom->addWidget(DBAdvEdit1);
    sBitBtn15 = button(this, "sBitBtn15", QStringLiteral("Dodaj pozycje z kolektora"));
    btnPowrot = button(this, "btnPowrot", QStringLiteral("Powrót"));
    bottom->addWidget(sBitBtn15);
    bottom->addStretch(1);
    bottom->addWidget(btnPowrot);
    layout->addLayout(bottom);
    resize(900, 550);

    connect(DBGPozArkusza, &QAbstractItemView::clicked, this, guarded([this] { DBGPozArkuszaClick(); }));
    connect(sBitBtn15, &QPushButton::clicked, this, guarded([this] { sBitBtn15Click(); }));
    connect(btnPowrot, &QPushButton::clicked, this, [this] { done(2); });
    // Releasing Enter in the count field writes the count; any other key is passed on, since the
    // handler returns false.
    auto *keys = new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        if (!isEnterKey(e->key()))
            return false;
        DBAdvEdit1KeyUp();
        return true;
    });
    keys->watch(DBAdvEdit1);
}

void TfrmEdytujArkusz::load(int sheetId, const QString &fullNumber, bool open, const QString &openedAt,
                            const QString &rack, const QString &shelf)
{
    SheetId = sheetId;
    m_fullNumber = fullNumber;
    // Only an open sheet is editable; this gates both the count field and the import button.
    m_editable = open;
    lblCzasOtwarcia->setText(openedAt);
    lblRegal->setText(rack);
    lblPolka->setText(shelf);
    setWindowTitle((open ? QStringLiteral("Edycja arkusza ") : QStringLiteral("Podgląd arkusza ")) + fullNumber);
    sBitBtn15->setEnabled(open);
    loadLines();
}

void TfrmEdytujArkusz::loadLines()
{
    ListQuery &q = *dm->ADQPozArk;
    // When the statement fails, the query is closed and the user told; the editor then shows no
    // lines and the count field stays disabled.
    try {
        const ListStatement lines = StockTakingSheets::sheetLines(SheetId);
        q.open(lines.sql(), lines.binds());
    } catch (const AppError &e) {
        q.close();
        showMessage(QStringLiteral("Błąd pobierania pozycji arkusza: ") + e.text());
    }
    if (q.isOpen())
        DBGPozArkusza->setColumnHidden(column(q, "are_Id"), true);
    sizeColumns();
    DBAdvEdit1->setEnabled(m_editable && q.isOpen() && q.rowCount() > 0);
    if (q.rowCount() > 0)
        standOn(0);
}

void TfrmEdytujArkusz::standOn(int row)
{
    dm->ADQPozArk->value(row, QStringLiteral("are_Id")); // fetches the lines up to it
    const int rows = dm->ADQPozArk->rowCount();
    if (rows == 0)
        return;
    // Clamped so that after the last line is written, standOn(row + 1) stays on that line: with 5
    // rows, row 5 becomes 4.
    row = qBound(0, row, rows - 1);
    DBGPozArkusza->setCurrentIndex(dm->ADQPozArk->index(row, 0));
}

void TfrmEdytujArkusz::sizeColumns()
{
    sizeShownColumns(*DBGPozArkusza);
    // Long codes and names widen the editor so that no column scrolls out of sight.
    GridColumns::showAllColumns(*DBGPozArkusza);
}

std::optional<int> TfrmEdytujArkusz::currentLineRow() const
{
    const QModelIndex current = DBGPozArkusza->currentIndex();
    // Nothing when the query is closed, no row is current, or the current index points past the
    // rows.
    if (!dm->ADQPozArk->isOpen() || !current.isValid() || current.row() >= dm->ADQPozArk->rowCount())
        return std::nullopt;
    return current.row();
}

void TfrmEdytujArkusz::DBGPozArkuszaClick()
{
    if (const auto row = currentLineRow())
        DBAdvEdit1->setText(dm->ADQPozArk->value(*row, QStringLiteral("Ilość na stanie")).toString());
}

// Shows the sheet-closed text and reloads the sheet read-only, which disables the count field and
// the import button.
void TfrmEdytujArkusz::closedElsewhere()
{
    showMessage(StockTakingSheets::sheetClosedText);
    load(SheetId, m_fullNumber, false, lblCzasOtwarcia->text(), lblRegal->text(), lblPolka->text());
}

void TfrmEdytujArkusz::DBAdvEdit1KeyUp()
{
    if (!m_editable || !DBAdvEdit1->isEnabled())
        return;
    const auto row = currentLineRow();
    // Stops without a current line or when the rights check fails.
    if (!row || !w.checkRights())
        return;
    int counted = 0;
    // Text that is not a valid count gives the message and writes nothing.
    if (!StockTakingSheets::parseCounted(DBAdvEdit1->text(), counted)) {
        showMessage(kBadCount);
        return;
    }
    const int lineId = dm->ADQPozArk->value(*row, QStringLiteral("are_Id")).toInt();
    // setCounted returns false when the sheet was closed meanwhile; the editor then switches to
    // the read-only view.
    if (!StockTakingSheets::setCounted(dm->ADConnection1, SheetId, lineId, counted, w.session().userCode))
        return closedElsewhere();
    // Reloading shows the written count; then the next line becomes current.
    loadLines();
    standOn(*row + 1);
    // The count stays for Enter to write into the next line; a count typed now replaces it.
    DBAdvEdit1->selectAll();
}

void TfrmEdytujArkusz::sBitBtn15Click()
{
    if (!m_editable || !w.checkRights())
        return;
    const db::Connection &db = dm->ADConnection1;
    // Connect, take and read the device file; a reading that stopped has ended the link.
    const auto reading = m_reading.read(w.collectorDevice(), db, CollectorReadings::Format::Whole);
    // Shown even when ready, since the notices then name the skipped lines.
    showCollectorNotices(reading.notices);
    if (!reading.ready)
        return;
    StockTakingSheets::ImportOutcome outcome;
    {
        PleaseWait wait(lblProszeCzekac, QStringLiteral("Proszę czekać ... Trwa dodawanie pozycji z kolektora ..."));
        try {
            // The archive folder is made before the import, so a failure to make it throws before
            // anything is committed.
            CollectorReadingSequence::prepareArchive();
            // The readings land with the record of the files they came from, or not at all.
            outcome = StockTakingSheets::importReadings(db, SheetId, m_reading.readings().readings, w.session().userCode,
                                                        [&] { return m_reading.recordCounted(db); });
        } catch (const db::DbError &e) {
            showCollectorNotices(m_reading.close());
            showMessage(QStringLiteral("Błąd otwarcia zapytania z danymi z kolektora: ") + e.text());
            return;
        } catch (...) {
            showCollectorNotices(m_reading.close());
            throw;
        }
    }
    // PleaseWait's scope has already ended here, so the busy label is hidden before any message
    // box appears.
    switch (outcome) {
    case StockTakingSheets::ImportOutcome::SheetClosed:
        showCollectorNotices(m_reading.close());
        return closedElsewhere();
    case StockTakingSheets::ImportOutcome::Abandoned:
        // Another window recorded these files meanwhile; nothing of this import landed.
        showCollectorNotices(m_reading.close());
        showMessage(CollectorReadingSequence::countedElsewhereText);
        return;
    case StockTakingSheets::ImportOutcome::Imported:
        break;
    }
    // committed comes first, so finish works on the records that have landed; loadLines runs
    // before finish so that the new lines are already on screen.
    m_reading.committed();
    loadLines();
    showCollectorNotices(m_reading.finish());
}

// ---- sheet list ----

TfrmInwentarz::TfrmInwentarz(Frame &window, QWidget *parent) : QDialog(parent), w(window)
{
    setObjectName(QStringLiteral("frmInwentarz"));
    setWindowTitle(QStringLiteral("Arkusze inwentaryzacyjne"));
    auto *layout = new QVBoxLayout(this);
    lblProszeCzekac = waitLabel(this);
    layout->addWidget(lblProszeCzekac);
    DBAdvGrid1 = grid(this, "DBAdvGrid1", dm->ADQInw);
    layout->addWidget(DBAdvGrid1, 1);
    auto *buttons = new QHBoxLayout;
    btnNowyArkusz = button(this, "btnNowyArkusz", QStringLiteral("Nowy arkusz"));
    btnEdytujArkusz = button(this, "btnEdytujArkusz", QStringLiteral("Edytuj arkusz"));
    btnZamknijArkusz = button(this, "btnZamknijArkusz", QStringLiteral("Zamknij arkusz"));
    AdvGlowButton1 = button(this, "AdvGlowButton1", QStringLiteral("Zamknij okno"));
    buttons->addWidget(btnNowyArkusz);
    buttons->addWidget(btnEdytujArkusz);
    buttons->addStretch(1);
    buttons->addWidget(btnZamknijArkusz);
    buttons->addWidget(AdvGlowButton1);
    layout->addLayout(buttons);
    resize(700, 450);

    connect(btnNowyArkusz, &QPushButton::clicked, this, guarded([this] { btnNowyArkuszClick(); }));
    connect(btnEdytujArkusz, &QPushButton::clicked, this, guarded([this] { btnEdytujArkuszClick(); }));
    connect(btnZamknijArkusz, &QPushButton::clicked, this, guarded([this] { btnZamknijArkuszClick(); }));
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { done(11); });
    // Double-clicking a sheet, or releasing Enter in the grid, acts as the edit button.
    connect(DBAdvGrid1, &QAbstractItemView::doubleClicked, this, [this] { btnEdytujArkusz->click(); });
    connect(DBAdvGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentSheetChanged(); });
    auto *keys = new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        if (!isEnterKey(e->key()))
            return false;
        btnEdytujArkusz->click();
        return true;
    });
    keys->watch(DBAdvGrid1);
}

// Reloads with no sheet given, so the first row becomes current.
void TfrmInwentarz::FormShow() { reloadStandingOn(std::nullopt); }

void TfrmInwentarz::reloadStandingOn(std::optional<int> sheetId)
{
    ListQuery &q = *dm->ADQInw;
    const ListStatement sheets = StockTakingSheets::sheetList();
    q.open(sheets.sql(), sheets.binds());
    // Every row is fetched so that findRow can find any sheet.
    q.fetchAll();
    // These columns are hidden but still read through value().
    for (const char *hidden : {"ark_Id", "ark_Rok", "ark_Status", "ark_numer"})
        DBAdvGrid1->setColumnHidden(column(q, hidden), true);
    // "Czas otwarcia" before "Status".
    QHeaderView *header = DBAdvGrid1->horizontalHeader();
    const int opened = header->visualIndex(column(q, "Czas otwarcia"));
    const int status = header->visualIndex(column(q, "Status"));
    // Moved only when out of order, so repeated reloads keep the same layout.
    if (opened > status)
        header->moveSection(opened, status);
    // Stands on the given sheet if the list has it, else on the first row, else on none.
    int row = sheetId ? q.findRow(QStringLiteral("ark_Id"), *sheetId) : -1;
    if (row < 0 && q.rowCount() > 0)
        row = 0;
    if (row >= 0)
        DBAdvGrid1->setCurrentIndex(q.index(row, column(q, "Numer arkusza")));
    sizeColumns();
    currentSheetChanged();
}

void TfrmInwentarz::sizeColumns() { sizeShownColumns(*DBAdvGrid1); }

std::optional<int> TfrmInwentarz::currentRow() const
{
    const QModelIndex current = DBAdvGrid1->currentIndex();
    if (!dm->ADQInw->isOpen() || !current.isValid() || current.row() >= dm->ADQInw->rowCount())
        return std::nullopt;
    return current.row();
}

void TfrmInwentarz::currentSheetChanged()
{
    const auto row = currentRow();
    // A nonzero ark_Status means closed: the close button disappears, and the edit button reads as
    // a preview.
    const bool closed = row && dm->ADQInw->value(*row, QStringLiteral("ark_Status")).toInt() != 0;
    btnZamknijArkusz->setVisible(row && !closed);
    btnEdytujArkusz->setText(closed ? QStringLiteral("Podgląd arkusza") : QStringLiteral("Edytuj arkusz"));
}

void TfrmInwentarz::btnNowyArkuszClick()
{
    if (!w.checkRights())
        return;
    TfrmNowyArkusz dialog(this);
    // Only result 1 (save) creates a sheet.
    if (DialogRunner::exec(dialog) != 1)
        return;
    const StockTakingSheets::NewSheet sheet =
        StockTakingSheets::createSheet(dm->ADConnection1, Clock::today().year(), dialog.speRegal->settledValue(),
                                       dialog.spePolka->settledValue(), w.session().userCode);
    // Standing on the new sheet lets the following btnEdytujArkuszClick open it at once.
    reloadStandingOn(sheet.id);
    btnEdytujArkuszClick();
}

void TfrmInwentarz::btnEdytujArkuszClick()
{
    const auto row = currentRow();
    if (!row)
        return;
    const ListQuery &q = *dm->ADQInw;
    TfrmEdytujArkusz editor(w, this);
    // The opening time in the form the sheet list shows it.
    const QString openedAt = DisplayForms::cellText(q.value(*row, QStringLiteral("Czas otwarcia")));
    // The editor is editable exactly when ark_Status is 0.
    editor.load(q.value(*row, QStringLiteral("ark_Id")).toInt(), q.value(*row, QStringLiteral("Numer arkusza")).toString(),
                q.value(*row, QStringLiteral("ark_Status")).toInt() == 0, openedAt,
                q.value(*row, QStringLiteral("Regał")).toString(), q.value(*row, QStringLiteral("Półka")).toString());
    DialogRunner::exec(editor);
}

void TfrmInwentarz::btnZamknijArkuszClick()
{
    const auto row = currentRow();
    // Nothing happens without a current row, on a closed sheet, or when the rights check fails.
    if (!row || dm->ADQInw->value(*row, QStringLiteral("ark_Status")).toInt() != 0 || !w.checkRights())
        return;
    const int sheetId = dm->ADQInw->value(*row, QStringLiteral("ark_Id")).toInt();
    if (messageBox(QStringLiteral("Czy na pewno chcesz zamknąć wybrany arkusz inwentaryzacyjny?\nSpowoduje to "
                                  "wygenerowanie dokumentu różnic magazynowych."),
                   QStringLiteral("Potwierdź zamknięcie arkusza"), MsgButtons::YesNo, MsgIcon::None) != IdYes)
        return;
    // The failure text is shown only after the PleaseWait scope, including one left by an
    // exception, has hidden the busy label.
    QString failure;
    try {
        PleaseWait wait(lblProszeCzekac, QStringLiteral("Proszę czekać ... Trwa zamykanie arkusza ..."));
        // A false result means the sheet was no longer open, as when another window closed it
        // first.
        if (!StockTakingSheets::closeSheet(dm->ADConnection1, sheetId, w.session().userCode).closed)
            failure = StockTakingSheets::sheetClosedText;
    } catch (const AppError &e) {
        failure = QStringLiteral("Błąd dodawania dokumentu różnic magazynowych: ") + e.text();
    }
    if (!failure.isEmpty())
        showMessage(failure);
    // Reloads standing on the same sheet whatever the outcome, so its shown status is current.
    reloadStandingOn(sheetId);
}

void openStockTaking(Frame &window)
{
    // The schema builder runs for the stock-taking tables before the list queries them.
    db::SchemaBuilder(dm->ADConnection1).createStockTakingTables();
    TfrmInwentarz dialog(window, window.widget());
    dialog.FormShow();
    DialogRunner::exec(dialog);
}
