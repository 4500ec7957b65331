/*
 * Shows the goods list of dm->Qtow, lets the user pick a goods item and an employee by typing the
 * start of a code, name or employee, and writes an issue or a take-back through
 * LendingDocument::write. LoadLendingGoodsList rebuilds m_statement from the "only available" box
 * and opens it ordered by name, while a header click rebuilds it and applies the order kept by
 * SortStates. The three search edits share m_typed, which remembers for each edit what was typed
 * and what was shown, so that deleting a selected completion steps back one letter. m_employeeRow
 * points into dm->Qprac; after each written document the goods list is read again and the employee
 * goes back to row 0.
 */
#include "documents/LendingScreen.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "common/Controls.h"
#include "common/MessageService.h"
#include "common/SortStates.h"
#include "ledger/DocumentTypes.h"
#include "documents/LendingDocument.h"
#include "ledger/StockFigures.h"
#include "employees/EmployeeListQuery.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kCode = QStringLiteral("Kod towaru");
const QString kName = QStringLiteral("Nazwa towaru");
const QString kEmployee = QStringLiteral("Pracownik");
} // namespace

// The order must match the grid's columns: a header click on column n (counted from 1) sorts by
// the field at index n - 1, and column 0, tow_id, is hidden by fitColumns.
const QStringList &LendingScreen::goodsFields()
{
    static const QStringList fields{QStringLiteral("tow_id"), kCode, kName, QStringLiteral("Magazyn"),
                                    QStringLiteral("Dostępne"), QStringLiteral("Wydane"), QStringLiteral("EAN"),
                                    QStringLiteral("Regał"), QStringLiteral("Półka"), QStringLiteral("Kolumna")};
    return fields;
}

LendingScreen::LendingScreen(Frame &window) : Screen(window, QStringLiteral("LendingScreen")) { buildSheet(); }

void LendingScreen::buildSheet()
{
    // TabSheet25 is what sheet() returns for every mode and what onScreen compares with the
    // frame's current sheet.
    QWidget *sheet = TabSheet25 = w.addSheet(QStringLiteral("TabSheet25"));
    auto *layout = new QVBoxLayout(sheet);
    DBAdvGrid3 = new QTableView(sheet);
    DBAdvGrid3->setObjectName(QStringLiteral("DBAdvGrid3"));
    DBAdvGrid3->setModel(dm->Qtow);
    setUpGridCells(DBAdvGrid3);
    DBAdvGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid3->setSortingEnabled(false); // the server sorts, on a header click
    QHeaderView *header = DBAdvGrid3->horizontalHeader();
    header->setSectionsClickable(true);
    header->setCursor(Qt::PointingHandCursor);
    // Header sections are counted from 0, while DBAdvGrid3CanSort counts the first field as 1,
    // hence the + 1.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        runGuarded([&] { DBAdvGrid3CanSort(logical + 1); });
    });
    // Passing no edit means neither search edit is being typed into, so both code and name are
    // refilled from the new row.
    connect(DBAdvGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showGoodsRow(nullptr); });
    layout->addWidget(DBAdvGrid3, 1);

    sPanel300 = new QFrame(sheet);
    sPanel300->setObjectName(QStringLiteral("sPanel300"));
    sPanel300->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(sPanel300);
    auto edit = [this](const char *name) {
        auto *e = named(new QLineEdit(sPanel300), name);
        return e;
    };
    auto label = [this](const QString &text) { return new QLabel(text, sPanel300); };
    auto button = [this](const char *name, const QString &text) {
        auto *b = named(new QPushButton(text, sPanel300), name);
        return b;
    };
    Label3 = label(QStringLiteral("1. WYDAJ / PRZYJMIJ NARZĘDZIE"));
    Label3->setObjectName(QStringLiteral("Label3"));
    JvDBSearchEdit1 = edit("JvDBSearchEdit1");
    JvDBSearchEdit2 = edit("JvDBSearchEdit2");
    // The quantity runs from 1 to 999 and starts at 1.
    sSpinEdit1 = new WholeNumberSpinBox(sPanel300);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setRange(1, 999);
    sSpinEdit1->setValue(1);
    JvDBSearchEdit3 = edit("JvDBSearchEdit3");
    JvDBSearchEdit4 = edit("JvDBSearchEdit4");
    // The hidden edit only mirrors the prc_id of the chosen employee; setEmployeeRow keeps it up
    // to date.
    JvDBSearchEdit4->setReadOnly(true);
    JvDBSearchEdit4->hide();
    sBitBtn16 = button("sBitBtn16", QStringLiteral("Wydaj Narzędzie"));
    sBitBtn17 = button("sBitBtn17", QStringLiteral("Przyjmij Narzędzie"));
    sBitBtn18 = button("sBitBtn18", QStringLiteral("Wyloguj"));
    sCheckBox13 = new QCheckBox(QStringLiteral("Tylko dostępne na magazynie"), sPanel300);
    sCheckBox13->setObjectName(QStringLiteral("sCheckBox13"));
    // Checked from the start, so the first load on Entry::Open lists only goods with pieces
    // available.
    sCheckBox13->setChecked(true);

    grid->addWidget(Label3, 0, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Kod towaru")), 1, 0);
    grid->addWidget(JvDBSearchEdit1, 1, 1);
    grid->addWidget(label(QStringLiteral("Nazwa towaru")), 2, 0);
    grid->addWidget(JvDBSearchEdit2, 2, 1);
    grid->addWidget(label(QStringLiteral("2. ILOŚĆ")), 0, 2);
    grid->addWidget(sSpinEdit1, 1, 2);
    grid->addWidget(label(QStringLiteral("3. PRACOWNIK")), 0, 3);
    grid->addWidget(JvDBSearchEdit3, 1, 3);
    grid->addWidget(JvDBSearchEdit4, 2, 3);
    grid->addWidget(label(QStringLiteral("4.")), 0, 4);
    grid->addWidget(sBitBtn16, 1, 4);
    grid->addWidget(sBitBtn17, 2, 4);
    grid->addWidget(sBitBtn18, 1, 5);
    grid->addWidget(label(QStringLiteral("FILTRY")), 0, 6);
    grid->addWidget(sCheckBox13, 1, 6);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    layout->addWidget(sPanel300);

    // Column 1 is the code and column 2 the name. The found row is made current in the searched
    // column, and showGoodsRow(edit) refills only the other edit; search then writes the value
    // into the typed edit itself, with its rest selected.
    auto goodsSearch = [this](QLineEdit *edit, const QString &field, int column) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field, column](const QString &text) {
            search(edit, *dm->Qtow, field, text, [this, edit, column](int row) {
                DBAdvGrid3->setCurrentIndex(dm->Qtow->index(row, column));
                showGoodsRow(edit);
            });
        });
    };
    goodsSearch(JvDBSearchEdit1, kCode, 1);
    goodsSearch(JvDBSearchEdit2, kName, 2);
    // A hand scanner types the next code straight after its Enter: that typing starts a new search.
    for (QLineEdit *edit : {JvDBSearchEdit1, JvDBSearchEdit2})
        connect(edit, &QLineEdit::returnPressed, edit, &QLineEdit::selectAll);
    // The found row becomes m_employeeRow; the edit being typed into is left for search to fill.
    connect(JvDBSearchEdit3, &QLineEdit::textEdited, this, [this](const QString &text) {
        search(JvDBSearchEdit3, *dm->Qprac, kEmployee, text, [this](int row) { setEmployeeRow(row, JvDBSearchEdit3); });
    });
    connect(sBitBtn16, &QPushButton::clicked, this, guarded([this] { sBitBtn16Click(); }));
    connect(sBitBtn17, &QPushButton::clicked, this, guarded([this] { sBitBtn17Click(); }));
    connect(sBitBtn18, &QPushButton::clicked, this, guarded([this] { w.signOut(); }));
    connect(sCheckBox13, &QCheckBox::clicked, this, guarded([this] { sCheckBox13Click(); }));
}

// The screen has no mode list; sheet() ignores the mode it is given.
QList<int> LendingScreen::modes() const { return {}; }
QWidget *LendingScreen::sheet(int) const { return TabSheet25; }

bool LendingScreen::onScreen() const { return w.currentSheet() == TabSheet25; }
QWidget *LendingScreen::ribbonPage(int) const { return nullptr; }
RibbonUse LendingScreen::ribbonUse(int) const { return RibbonUse::Keep; }
QString LendingScreen::title(int) const { return QStringLiteral("Moduł uproszczonej Lomvary"); }

// Only a fresh open resets the employee to row 0 and reloads the goods; other kinds of entry keep
// the list, the current row and the search texts.
void LendingScreen::enter(int, Entry how)
{
    if (how == Entry::Open) {
        setEmployeeRow(0);
        LoadLendingGoodsList(false);
    }
}

void LendingScreen::shown(int, Entry) { DBAdvGrid3->setFocus(); }

// A failed employee list is reported, but the screen still opens, with whatever dm->Qprac then
// holds. The screen is only opened over the router's current screen when it is not already
// current.
void LendingScreen::open()
{
    // The employees are read anew at every sign-in of the lending user.
    try {
        dm->Qprac->open(EmployeeListQuery::lendingList(dm->ADConnection1));
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd listy pracowników (moduł uproszczony) : ") + QString::fromUtf8(e.what()));
    }
    if (router().current() != this)
        router().openOver(this);
}

// Qtow is closed first in both modes. With buildOnly the header click sets its own order and opens
// the list itself. The default order by tow_nazwa matches no header state, so the sort indicator
// is hidden. A failing open is reported, and the columns are fitted all the same.
void LendingScreen::LoadLendingGoodsList(bool buildOnly)
{
    dm->Qtow->close();
    m_statement = LendingDocument::goodsList(sCheckBox13->isChecked());
    if (buildOnly)
        return;
    m_statement.setOrderBy(QStringLiteral("tow_nazwa"));
    DBAdvGrid3->horizontalHeader()->setSortIndicatorShown(false);
    try {
        openGoods();
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd listy towarów (mod. upr.) : ") + QString::fromUtf8(e.what()));
    }
    fitColumns();
}

// The first row is made current at column 1, because column 0 is hidden. showGoodsRow is called
// explicitly so that an empty list clears both search edits and an unchanged row still refills
// them.
void LendingScreen::openGoods()
{
    dm->Qtow->open(m_statement.sql(), m_statement.binds());
    if (dm->Qtow->rowCount() > 0)
        DBAdvGrid3->setCurrentIndex(dm->Qtow->index(0, 1));
    showGoodsRow(nullptr);
}

// Each column gets 4 extra pixels after fitting to its contents. Column 0 (tow_id) is hidden once
// the widths are set.
void LendingScreen::fitColumns()
{
    DBAdvGrid3->resizeColumnsToContents();
    for (int c = 0; c < dm->Qtow->columnCount(); ++c)
        DBAdvGrid3->setColumnWidth(c, DBAdvGrid3->columnWidth(c) + 4);
    DBAdvGrid3->setColumnHidden(0, true);
    DBAdvGrid3->setFocus();
}

// The sort expressions are the quoted field names in grid order. The statement is rebuilt first,
// which closes Qtow, so that the current filter is taken up. When headerClick gives no order the
// method returns here without opening the list. The slot state is 0 for no sort, 1 for ascending
// and any other value for descending, and the header indicator follows it.
void LendingScreen::DBAdvGrid3CanSort(int column)
{
    QStringList expressions;
    for (const QString &field : goodsFields())
        expressions << QLatin1Char('"') + field + QLatin1Char('"');
    LoadLendingGoodsList(true);
    const std::optional<QString> order = SortStates::headerClick(SortLendingGoods, column, expressions, QString());
    if (!order)
        return;
    m_statement.setOrderBy(*order);
    const int state = SortStates::slot(SortLendingGoods).at(column - 1);
    QHeaderView *header = DBAdvGrid3->horizontalHeader();
    header->setSortIndicatorShown(state != 0);
    if (state != 0)
        header->setSortIndicator(column - 1, state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    openGoods();
    fitColumns();
}

void LendingScreen::sCheckBox13Click() { LoadLendingGoodsList(false); }

void LendingScreen::sBitBtn16Click() { lend(dtDWT); }

void LendingScreen::sBitBtn17Click() { lend(dtDPT); }

// The employee is checked before the goods row: an id of 0 asks for an employee and moves focus to
// the employee edit, while a missing goods row returns silently. Declining the confirmation also
// moves focus to the employee edit. After a written document the list is read again, so the
// available and issued figures are fresh, and the employee goes back to row 0.
void LendingScreen::lend(int type)
{
    const int row = goodsRow();
    const QString name = row >= 0 ? dm->Qtow->value(row, kName).toString() : QString();
    const int n = sSpinEdit1->settledValue();
    const int employeeId = dm->Qprac->value(m_employeeRow, QStringLiteral("prc_id")).toInt();
    if (employeeId == 0) {
        messageBox(QStringLiteral("Wybierz pracownika"), QStringLiteral("Pracownik"), MsgButtons::Ok, MsgIcon::Warning);
        JvDBSearchEdit3->setFocus();
        return;
    }
    if (row < 0)
        return;
    const QString employee = dm->Qprac->value(m_employeeRow, kEmployee).toString();
    const QString question =
        (type == dtDWT ? QStringLiteral(" Wydanie narzędzia: ") : QStringLiteral(" Przyjęcie narzędzia: ")) + name +
        QStringLiteral("\n Pracownik: ") + employee +
        (type == dtDWT ? QStringLiteral("\n Ilość do wydania: ") : QStringLiteral("\n Ilość do przyjęcia: ")) +
        QString::number(n) + QStringLiteral("\n\n Czy kontynuować operację? ");
    if (messageBox(question, QStringLiteral("Potwierdź operację"), MsgButtons::YesNo, MsgIcon::Warning) != IdYes) {
        JvDBSearchEdit3->setFocus();
        return;
    }
    if (!CreateLendingDocument(type))
        return;
    showMessage(type == dtDWT ? QStringLiteral("Wydano towar") : QStringLiteral("Przyjęto towar"));
    LoadLendingGoodsList(false);
    setEmployeeRow(0);
}

// The goods row is read again here, and an empty selection writes nothing. A refusal from the
// stock check is shown in its own box, with its caption and icon, and focus moves to the quantity
// so it can be corrected. Otherwise the result is whatever write reports in written.
bool LendingScreen::CreateLendingDocument(int type)
{
    const int row = goodsRow();
    if (row < 0)
        return false;
    LendingRequest request;
    request.type = type;
    request.goodsId = dm->Qtow->value(row, QStringLiteral("tow_id")).toInt();
    request.goodsCode = dm->Qtow->value(row, kCode).toString();
    request.goodsName = dm->Qtow->value(row, kName).toString();
    request.quantity = sSpinEdit1->settledValue();
    request.employeeId = dm->Qprac->value(m_employeeRow, QStringLiteral("prc_id")).toInt();
    request.userCode = w.session().userCode;
    const LendingOutcome out = LendingDocument::write(dm->ADConnection1, request);
    if (out.refusal) {
        messageBox(out.refusal->text, out.refusal->caption, MsgButtons::Ok, out.refusal->icon);
        sSpinEdit1->setFocus();
        return false;
    }
    return out.written;
}

// The result is -1 both when no cell is current and when Qtow is closed, since the model may keep
// a stale index.
int LendingScreen::goodsRow() const
{
    const QModelIndex current = DBAdvGrid3->currentIndex();
    return current.isValid() && dm->Qtow->isOpen() ? current.row() : -1;
}

// The edit being typed into is skipped so that its text is not overwritten. The refilled edits
// lose their m_typed record, so the next typing in them is not mistaken for deleting a shown
// completion.
void LendingScreen::showGoodsRow(QLineEdit *typing)
{
    const int row = goodsRow();
    for (const auto &[edit, field] : {std::pair{JvDBSearchEdit1, kCode}, std::pair{JvDBSearchEdit2, kName}}) {
        if (edit == typing)
            continue;
        edit->setText(row >= 0 ? dm->Qtow->value(row, field).toString() : QString());
        m_typed.remove(edit);
    }
}

// The row is stored even when it is out of range; then both edits are emptied. The hidden id edit
// is refilled in every case, including while the employee edit is being typed into.
void LendingScreen::setEmployeeRow(int row, QLineEdit *typing)
{
    m_employeeRow = row;
    const bool has = dm->Qprac->isOpen() && row >= 0 && row < dm->Qprac->rowCount();
    if (typing != JvDBSearchEdit3) {
        JvDBSearchEdit3->setText(has ? dm->Qprac->value(row, kEmployee).toString() : QString());
        m_typed.remove(JvDBSearchEdit3);
    }
    JvDBSearchEdit4->setText(has ? dm->Qprac->value(row, QStringLiteral("prc_id")).toString() : QString());
}

// Rows are fetched in batches only as the scan passes the loaded count, so a match near the top
// does not load the whole list. An empty text matches row 0, because every value starts with it.
int LendingScreen::findPrefix(ListQuery &list, const QString &field, const QString &text)
{
    if (!list.isOpen())
        return -1;
    for (int row = 0;; ++row) {
        while (row >= list.rowCount() && list.canFetchMore())
            list.fetchMore();
        if (row >= list.rowCount())
            return -1;
        if (list.value(row, field).toString().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
}

// For example, with a list holding "Wiertarka", typing "Wi" shows "Wiertarka" with "ertarka"
// selected and records {"Wi", "Wiertarka"}. A Backspace that removes the selection leaves "Wi",
// which equals last.typed and is shorter than the shown text, so the search runs for "W". When
// nothing matches, {text, text} is recorded, so the next deletion is not chopped.
void LendingScreen::search(QLineEdit *edit, ListQuery &list, const QString &field, const QString &text,
                           const std::function<void(int)> &choose)
{
    const Typed last = m_typed.value(edit);
    QString typed = text;
    // Deleting the shown rest takes back the last letter typed too, else the same rest came back.
    if (text == last.typed && last.shown.size() > text.size() && last.shown.startsWith(text, Qt::CaseInsensitive))
        typed.chop(1);
    const int row = findPrefix(list, field, typed);
    if (row < 0) {
        m_typed.insert(edit, {text, text});
        return;
    }
    choose(row);
    const QString value = list.value(row, field).toString();
    // The value starts with the typed text, so kept is normally the typed length; qMin keeps the
    // selection within the value.
    const qsizetype kept = qMin(typed.size(), value.size());
    edit->setText(value);
    // The rest is selected from its end back to the typed letters, where the cursor stays, so that
    // a long name keeps its start in view.
    edit->setSelection(int(value.size()), -int(value.size() - kept));
    // The typed part is stored in the value's own letter case, because that is what the edit now
    // shows and what a later deletion will leave.
    m_typed.insert(edit, {value.left(kept), value});
}

// The router keeps the only instance, and the frame's sign-in and sign-out reach it through that
// pointer.
void registerLendingScreen(Frame &window)
{
    window.router().screens.lending = new LendingScreen(window);
}
