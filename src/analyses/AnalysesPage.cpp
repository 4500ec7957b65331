/*
 * Runs a screen of ready-made analyses. A combo picks the analysis kind, a stack of filter pages
 * shows the filters for that kind, and a grid shows dm->ADQuery9 through AnalysisGridModel; ribbon
 * buttons and bottom-bar buttons share the same handlers. cbAnalizyChange switches the filter page
 * and closes any result. AnalRunClick checks the filters (passChecks), turns them into an
 * AnalysisRequest, builds the statement with AnalysisQuery::build, opens the query and lays out
 * the columns. Paired employee lists and paired goods lists copy each other's choice, with
 * m_mirroring muting their handlers meanwhile; requests from the employee and goods lists set the
 * kind, lock it (m_kindLocked) and set m_origin, so that shown() runs the analysis at once.
 */
#include "analyses/AnalysesPage.h"

#include "analyses/AnalysisGridModel.h"
#include "analyses/GoodsPickModel.h"
#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/Controls.h"
#include "common/Clock.h"
#include "common/DateEdit.h"
#include "common/DisplayForms.h"
#include "common/GridExport.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/XlsxExport.h"
#include "database/StatementExport.h"
#include "employees/EmployeePickLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool isCtrlEnd(const QKeyEvent *e)
{
    // The keypad bit is masked off, so Ctrl+End on the numeric keypad matches too, while
    // Shift+Ctrl+End does not.
    return e->key() == Qt::Key_End && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Looked up by name in the result's record in layoutColumns, which gives this column a fixed width
// of 35.
const QString kLp = QStringLiteral("Lp");
// In the employee analyses this column gets width 0 once a single employee is chosen, since every
// row would show that same name.
const QString kEmployeeColumn = QStringLiteral("Nazwisko i imię");
// Shown in the status panel when either file of the employee-tools analysis is absent; no query is
// opened then.
const QString kMissingFiles = QStringLiteral(" Nie można wykonać operacji ! [ Error:AN1800 ]");
// Floor width for every pick list; fitGoodsPickList never sets a goods list narrower than this.
constexpr int kPickListWidth = 280;


QComboBox *pickList(QWidget *parent, const QString &name)
{
    // Editable so the user can type a name; the handlers match the typed text against the items
    // rather than adding it.
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert); // typed text never becomes an item
    c->setMinimumWidth(kPickListWidth);
    return c;
}

// A pick-list of goods showing one column of the goods model; its width is set when it is filled
// (fitGoodsPickList), not from its items.
QComboBox *goodsPickList(QWidget *parent, const QString &name, GoodsPickModel *goods, int column)
{
    QComboBox *c = pickList(parent, name);
    // The list does not size itself from its items; its width comes only from the minimum width
    // that fitGoodsPickList sets.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setModel(goods);
    c->setModelColumn(column);
    return c;
}

// Makes a pick-list of goods as wide as its widest text without measuring each of them as the
// list's own sizing does when it is first shown (a hundred thousand goods took a third of a second
// there). A text is no wider than the sum of its characters' advances (kerning and ligatures only
// narrow it).
void fitGoodsPickList(QComboBox *combo, const QStringList &texts)
{
    const QFontMetrics fm = combo->fontMetrics();
    // Cache of advances by UTF-16 unit, so each distinct character is measured once across all
    // texts rather than once per occurrence.
    QHash<char16_t, int> advances;
    int widest = 0;
    for (const QString &text : texts) {
        int width = 0;
        bool composed = false;
        for (const QChar c : text) {
            // Surrogate halves and combining marks make the per-character sum unreliable, so such
            // a text is also measured whole.
            composed = composed || c.isSurrogate() || c.isMark();
            auto advance = advances.constFind(c.unicode());
            if (advance == advances.cend())
                advance = advances.insert(c.unicode(), fm.horizontalAdvance(c));
            width += *advance;
        }
        // For example, "AB" with advances 7 and 8 gives 15 without measuring the string; a
        // composed text takes the larger of its sum and its measured width.
        widest = qMax(widest, composed ? qMax(width, fm.horizontalAdvance(text)) : width);
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The style adds its frame, arrow and margins around a text box of the widest width and one
    // line's height.
    const QSize size = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fm.height()), combo);
    combo->setMinimumWidth(qMax(kPickListWidth, size.width()));
}

// Plain check box with an object name; the name lets findChild locate it.
QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}
} // namespace

// The order matters: connectCommands and the served requests use the widgets that buildRibbon and
// buildSheet create.
AnalysesPage::AnalysesPage(Frame &window) : Screen(window, QStringLiteral("AnalysesPage"))
{
    tsAnalizy = w.addSheet(QStringLiteral("tsAnalizy"));
    buildRibbon();
    buildSheet();
    connectCommands();
    // Other screens ask for an analysis by id through the router; these handlers set up and open
    // the page over them.
    router().serve(Request::EmployeeAnalysis, [this](int id) { PracownikAnalizyClick(id); });
    router().serve(Request::GoodsAnalysis, [this](int id) { TowarAnalizaClick(id); });
}

// Only the grid is disabled; the filters and the open result are kept as they are.
void AnalysesPage::reset() { DBAdvGridAnal0->setEnabled(false); }

void AnalysesPage::presetDateFilters()
{
    // Presets both date pairs: the goods turnover period and the employee period.
    presetDateRange(dtpDataOd, dtpDataDo);
    presetDateRange(DateTimePicker2, DateTimePicker3);
}

QList<int> AnalysesPage::modes() const { return {smAnalyses}; }
QWidget *AnalysesPage::sheet(int) const { return tsAnalizy; }
QWidget *AnalysesPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Analyses); }
// Opened from the ribbon (target 0) the full ribbon is used; opened for a list's row (target 1 or
// 2) the page uses it alone.
RibbonUse AnalysesPage::ribbonUse(int) const { return AnalysisReturnTarget == 0 ? RibbonUse::All : RibbonUse::Alone; }
QString AnalysesPage::title(int) const { return QStringLiteral("Analizy"); }

void AnalysesPage::buildRibbon()
{
    tbAnalizy = w.addToolBar(w.ribbonPage(RibbonTab::Analyses), QStringLiteral("tbAnalizy"), QStringLiteral("Analizy"));
    AnalRun = w.addToolButton(tbAnalizy, QStringLiteral("AnalRun"), QStringLiteral("Uruchom"));
    AnalExcel = w.addToolButton(tbAnalizy, QStringLiteral("AnalExcel"), QStringLiteral("Eksport do Excel"));
    AnalPowrot = w.addToolButton(tbAnalizy, QStringLiteral("AnalPowrot"), QStringLiteral("Powrót"));
}

void AnalysesPage::buildSheet()
{
    QWidget *sheet = tsAnalizy;
    auto *layout = new QVBoxLayout(sheet);
    DBAdvGridAnal0 = new QTableView(sheet);
    DBAdvGridAnal0->setObjectName(QStringLiteral("DBAdvGridAnal0"));
    setUpGridCells(DBAdvGridAnal0);

    auto *top = new QFrame(sheet);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(2, 2, 2, 2);
    cbAnalizy = new QComboBox(top);
    cbAnalizy->setObjectName(QStringLiteral("cbAnalizy"));
    cbAnalizy->addItems(AnalysisQuery::titles());
    // No analysis is chosen at first; AnalRunClick refuses to run while the index is -1.
    cbAnalizy->setCurrentIndex(-1);
    cbAnalizy->setMinimumWidth(420);
    topRow->addWidget(new QLabel(QStringLiteral("Analiza"), top));
    topRow->addWidget(cbAnalizy, 1);
    layout->insertWidget(0, top);

    DBAdvGridAnal0->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGridAnal0->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGridAnal0->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGridAnal0->setSortingEnabled(false); // the header sort is the model's own
    DBAdvGridAnal0->verticalHeader()->hide(); // no fixed column: a result numbers its rows itself ("Lp")
    auto *header = DBAdvGridAnal0->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Column -1 shows no arrow: the unsorted state that closeResult and a third header click
    // return to.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setCursor(Qt::PointingHandCursor);
    // Zero minimum lets layoutColumns hide the employee column by setting its width to 0.
    header->setMinimumSectionSize(0);
    gridModel = new AnalysisGridModel(this);
    // Without a data module the grid gets a model with no source and the page stays empty.
    if (dm)
        gridModel->setSourceModel(dm->ADQuery9);
    DBAdvGridAnal0->setModel(gridModel);
    DBAdvGridAnal0->setEnabled(false);

    PageControl6 = new QStackedWidget(sheet);
    PageControl6->setObjectName(QStringLiteral("PageControl6"));
    // Pages are added to the stack in creation order; cbAnalizyChange chooses among them by
    // widget, not by index.
    auto page = [this](const char *name) {
        auto *p = new QWidget(PageControl6);
        p->setObjectName(QString::fromLatin1(name));
        PageControl6->addWidget(p);
        return p;
    };
    TabSheet17 = page("TabSheet17");
    TabSheet18 = page("TabSheet18");
    TabSheet19 = page("TabSheet19");
    tsTowObrOkres = page("tsTowObrOkres");

    // Sheet of analyses 0 and 1.
    auto *g17 = new QGridLayout(TabSheet17);
    sCheckBox4 = checkBox(TabSheet17, QStringLiteral("sCheckBox4"), QStringLiteral("Pracownik"));
    sCheckBox4->setChecked(true);
    // Both analyses on this page need an employee, so the box stays ticked and cannot be unticked.
    sCheckBox4->setEnabled(false);
    sComboBox5 = pickList(TabSheet17, QStringLiteral("sComboBox5"));
    sCheckBox5 = checkBox(TabSheet17, QStringLiteral("sCheckBox5"), QStringLiteral("Data od"));
    DateTimePicker2 = newDateEdit(TabSheet17, QStringLiteral("DateTimePicker2"));
    DateTimePicker3 = newDateEdit(TabSheet17, QStringLiteral("DateTimePicker3"));
    sLabel62 = new QLabel(TabSheet17);
    sLabel62->setObjectName(QStringLiteral("sLabel62"));
    // Hidden holder of the chosen employee's id as text, set by setEmployeeLabels alongside
    // Label1.
    sLabel62->hide();
    g17->addWidget(sCheckBox4, 0, 0);
    g17->addWidget(sComboBox5, 0, 1);
    g17->addWidget(sCheckBox5, 1, 0);
    g17->addWidget(DateTimePicker2, 1, 1);
    g17->addWidget(new QLabel(QStringLiteral("Data do"), TabSheet17), 1, 2);
    g17->addWidget(DateTimePicker3, 1, 3);
    g17->addWidget(sLabel62, 2, 0);
    g17->setColumnStretch(4, 1);

    // Sheet of analysis 3.
    auto *g18 = new QHBoxLayout(TabSheet18);
    CheckBox1 = checkBox(TabSheet18, QStringLiteral("CheckBox1"), QStringLiteral("Pokaż archiwalne"));
    CheckBox1->hide();
    g18->addWidget(CheckBox1);
    g18->addStretch(1);

    // Sheet of analyses 2, 4, 6 and 7.
    auto *g19 = new QGridLayout(TabSheet19);
    sCheckBox11 = checkBox(TabSheet19, QStringLiteral("sCheckBox11"), QStringLiteral("Pracownik"));
    sComboBox8 = pickList(TabSheet19, QStringLiteral("sComboBox8"));
    srbTowar = new QRadioButton(QStringLiteral("Towar kod"), TabSheet19);
    srbTowar->setObjectName(QStringLiteral("srbTowar"));
    srbTowar->setAutoExclusive(false); // the handlers tick and untick the pair
    srbTowar1 = new QRadioButton(QStringLiteral("Towar nazwa"), TabSheet19);
    srbTowar1->setObjectName(QStringLiteral("srbTowar1"));
    srbTowar1->setAutoExclusive(false);
    // Both goods lists show columns 0 and 1 of this one model, so a given index is the same goods
    // item in each; mirrorGoods and selectGoods rely on that.
    m_goodsPicks = new GoodsPickModel(this);
    sComboBox9 = goodsPickList(TabSheet19, QStringLiteral("sComboBox9"), m_goodsPicks, 0);
    sComboBox91 = goodsPickList(TabSheet19, QStringLiteral("sComboBox91"), m_goodsPicks, 1);
    Label1 = new QLabel(TabSheet19);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    g19->addWidget(sCheckBox11, 0, 0);
    g19->addWidget(sComboBox8, 0, 1);
    g19->addWidget(srbTowar, 1, 0);
    g19->addWidget(srbTowar1, 2, 0);
    g19->addWidget(sComboBox9, 1, 1);
    g19->addWidget(sComboBox91, 2, 1);
    g19->addWidget(Label1, 3, 0);
    g19->setColumnStretch(2, 1);
    // Registered lists are the ones that EmployeePickLists::fillAll fills with employees.
    for (QComboBox *c : {sComboBox5, sComboBox8})
        EmployeePickLists::registerCombo(c);

    // Sheet of analysis 5.
    auto *gt = new QGridLayout(tsTowObrOkres);
    dtpDataOd = newDateEdit(tsTowObrOkres, QStringLiteral("dtpDataOd"));
    dtpDataDo = newDateEdit(tsTowObrOkres, QStringLiteral("dtpDataDo"));
    sEdit22 = new QLineEdit(tsTowObrOkres);
    sEdit22->setObjectName(QStringLiteral("sEdit22"));
    sEdit23 = new QLineEdit(tsTowObrOkres);
    sEdit23->setObjectName(QStringLiteral("sEdit23"));
    gt->addWidget(new QLabel(QStringLiteral("Data od"), tsTowObrOkres), 0, 0);
    gt->addWidget(dtpDataOd, 0, 1);
    gt->addWidget(new QLabel(QStringLiteral("Data do"), tsTowObrOkres), 0, 2);
    gt->addWidget(dtpDataDo, 0, 3);
    gt->addWidget(new QLabel(QStringLiteral("Kod towaru"), tsTowObrOkres), 1, 0);
    gt->addWidget(sEdit22, 1, 1);
    gt->addWidget(new QLabel(QStringLiteral("Nazwa towaru"), tsTowObrOkres), 1, 2);
    gt->addWidget(sEdit23, 1, 3);
    gt->setColumnStretch(4, 1);
    // Each pair starts disabled: sCheckBox5Click enables the employee period, and cbAnalizyChange
    // enables the turnover dates.
    for (QDateEdit *d : {DateTimePicker2, DateTimePicker3, dtpDataOd, dtpDataDo}) {
        d->setEnabled(false);
        d->show();
    }

    layout->addWidget(DBAdvGridAnal0, 1);
    layout->addWidget(PageControl6);
    // The page with only the archive box is shown until an analysis is chosen.
    PageControl6->setCurrentWidget(TabSheet18);

    sPanel19 = new QFrame(sheet);
    sPanel19->setObjectName(QStringLiteral("sPanel19"));
    auto *bottom = new QHBoxLayout(sPanel19);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->addStretch(1);
    AdvGlowButton12 = addBarButton(sPanel19, "AdvGlowButton12", QStringLiteral("Uruchom"));
    AdvGlowButton11 = addBarButton(sPanel19, "AdvGlowButton11", QStringLiteral("Eksport do Excel"));
    AdvGlowButton10 = addBarButton(sPanel19, "AdvGlowButton10", QStringLiteral("Powrót"));
    layout->addWidget(sPanel19);
}

void AnalysesPage::connectCommands()
{
    // A ribbon button and its bottom-bar twin run the same handler.
    for (QToolButton *b : {AnalRun, AdvGlowButton12})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { AnalRunClick(); }));
    for (QToolButton *b : {AnalExcel, AdvGlowButton11})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { AnalExcelClick(); }));
    for (QToolButton *b : {AnalPowrot, AdvGlowButton10})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { Image28Click(); }));
    connect(cbAnalizy, &QComboBox::currentIndexChanged, this, guarded([this] { cbAnalizyChange(); }));
    for (QComboBox *c : {sComboBox5, sComboBox8, sComboBox9, sComboBox91}) {
        auto changed = [this, c] {
            // A programmatic change that copies a choice between paired lists must not copy it
            // back.
            if (m_mirroring)
                return;
            if (c == sComboBox5)
                sComboBox5Change();
            else if (c == sComboBox8)
                sComboBox8Change();
            else if (c == sComboBox9)
                sComboBox9Change();
            else
                sComboBox91Change();
        };
        // The user's choice or typing only: a fill or a programmatic choice calls the handler itself.
        connect(c, &QComboBox::activated, this, guarded(changed));
        connect(c->lineEdit(), &QLineEdit::textEdited, this, guarded(changed));
    }
    connect(srbTowar, &QAbstractButton::clicked, this, guarded([this] { srbTowarClick(); }));
    connect(srbTowar1, &QAbstractButton::clicked, this, guarded([this] { srbTowar1Click(); }));
    connect(sCheckBox5, &QAbstractButton::clicked, this, guarded([this] { sCheckBox5Click(); }));
    connect(CheckBox1, &QAbstractButton::clicked, this, guarded([this] { CheckBox1Click(); }));
    // The model sorts only the rows it holds, so the whole result is read first; headerClick
    // returns 0 for unsorted, 1 for ascending and any other value for descending.
    connect(DBAdvGridAnal0->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runGuarded([&] {
            fetchWholeResult();
            const int state = gridModel->headerClick(column);
            auto *header = DBAdvGridAnal0->horizontalHeader();
            if (state == 0)
                header->setSortIndicator(-1, Qt::AscendingOrder);
            else
                header->setSortIndicator(column, state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
        });
    });
    if (dm) {
        // The grid is usable exactly while a result is open.
        connect(dm->ADQuery9, &ListQuery::afterOpen, this, [this] { DBAdvGridAnal0->setEnabled(true); });
        connect(dm->ADQuery9, &ListQuery::afterClose, this, [this] { DBAdvGridAnal0->setEnabled(false); });
    }

    // Enter released on any of these controls runs the analysis through keyReleased.
    m_runControls = {sComboBox5, sCheckBox4,  sCheckBox5, DateTimePicker2, DateTimePicker3, sCheckBox11,
                     sComboBox8, srbTowar,    srbTowar1,  sComboBox9,      sComboBox91,     dtpDataOd,
                     dtpDataDo,  sEdit22,     sEdit23};
    // Enter on a button is left to the button itself, so it does not also run the analysis.
    m_buttons = {AnalRun, AnalExcel, AnalPowrot, AdvGlowButton10, AdvGlowButton11, AdvGlowButton12};
    // Handlers act on key release; the callback's return tells whether the key was taken.
    auto *keys = new KeyRelease(this, [this](QObject *control, QKeyEvent *e) { return keyReleased(control, e); });
    keys->watch(cbAnalizy);
    // The grid's own Ctrl+End stops at the last row read so far.
    keys->swallowPress([this](QObject *control, QKeyEvent *e) { return control == DBAdvGridAnal0 && isCtrlEnd(e); });
    keys->watch(DBAdvGridAnal0);
    // The filter only acts while m_kindLocked is set, so the analysis kind can be read but not
    // changed.
    cbAnalizy->installEventFilter(this);
    for (QObject *o : m_runControls + m_buttons) {
        // The editable lists take their keys in their line edits (a key passed on to the list would count twice).
        auto *combo = qobject_cast<QComboBox *>(o);
        keys->watch(combo && combo->lineEdit() ? static_cast<QObject *>(combo->lineEdit()) : o);
    }
}

bool AnalysesPage::eventFilter(QObject *watched, QEvent *event)
{
    // Read-only: the list keeps its analysis, while Enter, Esc and the focus keys still work.
    if (watched != cbAnalizy || !m_kindLocked)
        return false;
    // A mouse press only gives focus; double clicks and the wheel are swallowed; keys other than
    // Enter, Esc, Tab and Backtab are swallowed, so arrows and letters cannot change the kind.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        cbAnalizy->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        return !isEnterKey(key) && key != Qt::Key_Escape && key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    default: return false;
    }
}

bool AnalysesPage::keyReleased(QObject *control, QKeyEvent *event)
{
    const int key = event->key();
    // On the grid only Ctrl+End is handled: every row is read first, then the last row is made
    // current in the current column, or column 0 if none.
    if (control == DBAdvGridAnal0) {
        if (!isCtrlEnd(event))
            return false;
        fetchWholeResult();
        const int rows = gridModel->rowCount();
        const QModelIndex current = DBAdvGridAnal0->currentIndex();
        if (rows > 0)
            DBAdvGridAnal0->setCurrentIndex(gridModel->index(rows - 1, current.isValid() ? current.column() : 0));
        return true;
    }
    // Esc leaves the page from any watched control, as the back button does.
    if (key == Qt::Key_Escape) {
        Image28Click();
        return true;
    }
    if (!isEnterKey(key))
        return false;
    // Enter on the analysis list runs the analysis directly, so focus stays there.
    if (control == cbAnalizy) {
        AnalRunClick();
        return true;
    }
    if (m_buttons.contains(control))
        return false;
    // Any other watched control clicks the run button, which goes through its guarded connection.
    AnalRun->click();
    return true;
}

void AnalysesPage::enter(int, Entry how)
{
    // Coming back to the page keeps its filters and result; only an open from the ribbon starts
    // afresh.
    if (how == Entry::Return)
        return;
    if (m_origin == Origin::Ribbon)
        OpenAnalyses();
}

void AnalysesPage::shown(int, Entry how)
{
    const Origin origin = m_origin;
    // The origin counts for one showing only; the next open defaults to the ribbon unless a
    // request sets it again.
    m_origin = Origin::Ribbon;
    if (how == Entry::Open && origin != Origin::Ribbon) {
        // Locked to a list's row: the configuration stays reachable beside the analyses.
        w.setRibbonTabVisible(w.ribbonPage(RibbonTab::Configuration), true);
        // Runs the analysis that PracownikAnalizyClick or TowarAnalizaClick set up, then puts
        // focus on its result.
        runGuarded([this] { AnalRunClick(); });
        DBAdvGridAnal0->setFocus();
    } else if (how == Entry::Open) {
        cbAnalizy->setFocus();
    }
}

bool AnalysesPage::back(int)
{
    AnalysisReturnTarget = 0;
    return false; // the router returns to whoever opened the page
}

// The page opens nothing on top of itself: left means closed (back, another tab, sign-out).
void AnalysesPage::leave() { AnalysisReturnTarget = 0; }

// Returns the page to its empty starting state: no analysis, no employee, an end date of today, no
// result.
void AnalysesPage::OpenAnalyses()
{
    AnalysisReturnTarget = 0;
    m_unlistedName.clear();
    // "-1" is the id text that the labels hold while no employee is chosen.
    setEmployeeLabels(QStringLiteral("-1"));
    dtpDataDo->setDate(Clock::today());
    CheckBox1->hide();
    m_kindLocked = false;
    closeResult();
    {
        // Blocking signals keeps cbAnalizyChange from running while the analysis index is cleared.
        const QSignalBlocker b1(sComboBox5), b2(cbAnalizy);
        sComboBox5->setCurrentIndex(-1);
        sComboBox5->clearEditText();
        cbAnalizy->setCurrentIndex(-1);
    }
    PageControl6->setCurrentWidget(TabSheet18);
}

void AnalysesPage::closeResult()
{
    // Without a data module there is no query to close.
    if (!dm)
        return;
    // The sort state and its header arrow are cleared together, so a new result starts unsorted.
    gridModel->clearSort();
    DBAdvGridAnal0->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    dm->ADQuery9->close();
    DBAdvGridAnal0->setEnabled(false);
}

void AnalysesPage::cbAnalizyChange()
{
    const int kind = cbAnalizy->currentIndex();
    switch (kind) {
    case akIssuedToEmployee:
    case akReceivedFromEmployee:
        // The employee lists are filled only once, the first time they are found empty.
        if (sComboBox5->count() == 0)
            EmployeePickLists::fillAll(dm->ADQuery8.connection());
        closeResult();
        sCheckBox4->setChecked(true);
        sCheckBox4->setEnabled(false);
        PageControl6->setCurrentWidget(TabSheet17);
        break;
    case akEmployeeTools:
    case akEmployeeOutstanding:
        if (sComboBox8->count() == 0)
            EmployeePickLists::fillAll(dm->ADQuery8.connection());
        closeResult();
        sCheckBox11->setChecked(true);
        sCheckBox11->setEnabled(false);
        sCheckBox11->show();
        sComboBox8->setEnabled(true);
        sComboBox8->show();
        for (QRadioButton *r : {srbTowar, srbTowar1}) {
            r->hide();
            r->setChecked(false);
            r->setEnabled(false);
        }
        for (QComboBox *c : {sComboBox9, sComboBox91}) {
            c->hide();
            c->setEnabled(false);
        }
        PageControl6->setCurrentWidget(TabSheet19);
        break;
    case akStockShortage:
        closeResult();
        CheckBox1->show();
        PageControl6->setCurrentWidget(TabSheet18);
        break;
    case akEmployeesWithGoods:
    case akStockValue:
        // The existing comment explains the refill; FillGoodsCombos keeps the goods item that was
        // chosen when it is still present.
        FillGoodsCombos(); // refilled each time: goods may have changed since
        closeResult();
        sCheckBox11->hide();
        sCheckBox11->setChecked(false);
        sCheckBox11->setEnabled(false);
        sComboBox8->hide();
        sComboBox8->setEnabled(false);
        srbTowar->show();
        srbTowar->setChecked(false);
        srbTowar->setEnabled(true);
        srbTowar1->show();
        srbTowar1->setChecked(true);
        srbTowar1->setEnabled(true);
        sComboBox9->setEnabled(true);
        sComboBox9->hide();
        sComboBox91->setEnabled(true);
        sComboBox91->show();
        PageControl6->setCurrentWidget(TabSheet19);
        break;
    case akGoodsTurnover:
        closeResult();
        PageControl6->setCurrentWidget(tsTowObrOkres);
        dtpDataOd->setEnabled(true);
        dtpDataDo->setEnabled(true);
        break;
    default:
        break;
    }
    // The window title follows the analysis text; a kind without a case changes only the title.
    w.setTitle(cbAnalizy->currentText());
}

void AnalysesPage::FillGoodsCombos()
{
    // The choice is kept by item data (the goods id) because the refill may change the indexes.
    const QVariant keep = sComboBox91->currentIndex() >= 0 ? sComboBox91->currentData() : QVariant();
    const QSignalBlocker b1(sComboBox9), b2(sComboBox91);
    m_goodsPicks->refill(dm->ADConnection1);
    fitGoodsPickList(sComboBox9, m_goodsPicks->texts(0));
    fitGoodsPickList(sComboBox91, m_goodsPicks->texts(1));
    m_mirroring = true;
    // For example, if goods id 42 sat at index 10 before the refill and at index 11 after it,
    // findData returns 11; if id 42 is gone, both lists show nothing (-1).
    const int index = keep.isValid() ? sComboBox91->findData(keep) : -1;
    sComboBox9->setCurrentIndex(index);
    sComboBox91->setCurrentIndex(index);
    m_mirroring = false;
}

// Copies one employee list's index and text into its partner, then stores the chosen id in the
// labels, or empty text when the choice is not valid.
void AnalysesPage::mirrorEmployee(QComboBox *from, QComboBox *to)
{
    m_mirroring = true;
    {
        const QSignalBlocker block(to);
        // The index is copied only when the partner has that many items; otherwise the partner
        // shows the text with no item chosen.
        to->setCurrentIndex(from->currentIndex() < to->count() ? from->currentIndex() : -1);
        to->setEditText(from->currentText());
    }
    m_mirroring = false;
    bool valid = false;
    const std::optional<int> id = chosenEmployee(from, valid);
    setEmployeeLabels(valid && id ? QString::number(*id) : QString());
}

void AnalysesPage::sComboBox5Change() { mirrorEmployee(sComboBox5, sComboBox8); }
void AnalysesPage::sComboBox8Change() { mirrorEmployee(sComboBox8, sComboBox5); }

// Copies a goods choice into the partner list only when the text exactly names the chosen item;
// otherwise the partner shows nothing.
void AnalysesPage::mirrorGoods(QComboBox *from, QComboBox *to)
{
    m_mirroring = true;
    {
        const QSignalBlocker block(to);
        const int index = from->currentIndex();
        const bool chosen = index >= 0 && from->itemText(index) == from->currentText();
        to->setCurrentIndex(chosen && index < to->count() ? index : -1);
        if (!chosen)
            to->clearEditText(); // typed text names no item: the partner shows none
    }
    m_mirroring = false;
}

void AnalysesPage::sComboBox9Change() { mirrorGoods(sComboBox9, sComboBox91); }
void AnalysesPage::sComboBox91Change() { mirrorGoods(sComboBox91, sComboBox9); }

void AnalysesPage::srbTowarClick()
{
    // With auto-exclusive off, a click can untick the button; nothing else changes then.
    if (!srbTowar->isChecked())
        return;
    srbTowar1->setChecked(false);
    sComboBox9->show();
    sComboBox91->hide();
}

void AnalysesPage::srbTowar1Click()
{
    if (!srbTowar1->isChecked())
        return;
    srbTowar->setChecked(false);
    sComboBox91->show();
    sComboBox9->hide();
}

// The employee period is used only while this box is ticked, as request() shows.
void AnalysesPage::sCheckBox5Click()
{
    DateTimePicker2->setEnabled(sCheckBox5->isChecked());
    DateTimePicker3->setEnabled(sCheckBox5->isChecked());
}

// Toggling the archived rows runs the analysis again at once.
void AnalysesPage::CheckBox1Click() { AnalRun->click(); }

void AnalysesPage::setEmployeeLabels(const QString &id)
{
    sLabel62->setText(id);
    Label1->setText(id);
}

namespace {
// An item without data gives no id, so chosenEmployee returns nullopt for it.
std::optional<int> employeeAt(QComboBox *combo, int index)
{
    const QVariant id = combo->itemData(index);
    return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
}
} // namespace

std::optional<int> AnalysesPage::chosenFromList(QComboBox *combo, bool &valid) const
{
    const int index = combo->currentIndex();
    // Valid only when the edit text equals the current item's text exactly; choosing "Kowalski
    // Jan" and then typing one more letter makes it invalid.
    valid = index >= 0 && combo->itemText(index) == combo->currentText();
    return valid ? employeeAt(combo, index) : std::nullopt;
}

std::optional<int> AnalysesPage::chosenEmployee(QComboBox *combo, bool &valid) const
{
    const std::optional<int> chosen = chosenFromList(combo, valid);
    if (valid)
        return chosen;
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    // A name that selectEmployee put in as text, for an employee not in the list, stays unchosen
    // (valid false), so the run is refused.
    if (index < 0 && !m_unlistedName.isEmpty() && text == m_unlistedName)
        return std::nullopt;
    // Typed text counts when exactly one item has it (letter case ignored): namesakes need a choice.
    int match = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        // A second match, for example two items both reading "Nowak Anna", leaves valid false and
        // returns nothing.
        if (match >= 0)
            return std::nullopt;
        match = i;
    }
    if (match < 0)
        return std::nullopt;
    valid = true;
    return employeeAt(combo, match);
}

int AnalysesPage::chosenGoods() const
{
    // Reads the list that the ticked radio button shows; with neither button ticked that is the
    // name list.
    QComboBox *shown = srbTowar->isChecked() ? sComboBox9 : sComboBox91;
    const int index = shown->currentIndex();
    // Returns 0 when the text does not name the current item; passChecks treats 0 as no goods
    // chosen.
    if (index >= 0 && shown->itemText(index) == shown->currentText())
        return shown->itemData(index).toInt();
    return 0;
}

bool AnalysesPage::refuse(const QString &text, const QString &caption, QWidget *focus)
{
    // Always returns false, so a check can end with `return refuse(...)`; focus moves to the
    // control to correct.
    messageBox(text, caption, MsgButtons::Ok, MsgIcon::Warning);
    focus->setFocus();
    return false;
}

bool AnalysesPage::passChecks(int kind)
{
    const QString noEmployee = QStringLiteral("Brak pracownika");
    const QString chooseEmployee = QStringLiteral("Proszę wybrać pracownika z listy.");
    const QString badPeriod = QStringLiteral("Zmniejsz datę od lub zwiększ datę do");
    const QString badPeriodCaption = QStringLiteral("Błędny zakres dat");
    bool valid = false;
    switch (kind) {
    case akIssuedToEmployee:
    case akReceivedFromEmployee:
        chosenFromList(sComboBox5, valid);
        if (!valid)
            return refuse(chooseEmployee, noEmployee, sComboBox5);
        if (sCheckBox5->isChecked() && DateTimePicker3->date() < DateTimePicker2->date())
            return refuse(badPeriod, badPeriodCaption, DateTimePicker2);
        return true;
    case akEmployeeTools: {
        const QString text = sComboBox8->currentText();
        // An empty field or the all-employees entry asks for the tools of all employees, so no
        // single choice is needed.
        if (text.isEmpty() || text == EmployeePickLists::allEmployeesText())
            return true;
        chosenEmployee(sComboBox8, valid);
        if (!valid)
            return refuse(QStringLiteral("Proszę wybrać pracownika z listy lub wyczyścić pole wyboru pracownika, aby "
                                         "zobaczyć towary wypożyczone przez wszystkich pracowników."),
                          noEmployee, sComboBox8);
        return true;
    }
    case akEmployeesWithGoods:
        if (chosenGoods() == 0)
            return refuse(QStringLiteral("Proszę wybrać towar z listy."), QStringLiteral("Brak towaru"),
                          srbTowar->isChecked() ? sComboBox9 : sComboBox91);
        return true;
    case akGoodsTurnover:
        if (dtpDataDo->date() < dtpDataOd->date())
            return refuse(badPeriod, badPeriodCaption, dtpDataOd);
        return true;
    case akEmployeeOutstanding: {
        const std::optional<int> id = chosenEmployee(sComboBox8, valid);
        // This analysis needs a single valid employee with an id; the all-employees choice does
        // not count.
        if (!valid || !id)
            return refuse(chooseEmployee, noEmployee, sComboBox8);
        return true;
    }
    default:
        return true;
    }
}

AnalysisRequest AnalysesPage::request(int kind) const
{
    AnalysisRequest r;
    r.kind = kind;
    bool valid = false;
    switch (kind) {
    case akIssuedToEmployee:
    case akReceivedFromEmployee:
        r.employeeId = chosenFromList(sComboBox5, valid);
        if (sCheckBox5->isChecked()) {
            r.from = DateTimePicker2->date();
            r.to = DateTimePicker3->date();
        }
        break;
    case akEmployeeTools:
    case akEmployeeOutstanding:
        r.employeeId = chosenEmployee(sComboBox8, valid);
        // Only the tools analysis reads its extra parts into the request, using the connection's
        // dialect.
        if (kind == akEmployeeTools)
            AnalysisQuery::readEmployeeTools(r, dm->ADConnection1.dialect());
        break;
    case akStockShortage:
        r.archived = CheckBox1->isChecked();
        break;
    case akEmployeesWithGoods:
        r.goodsId = chosenGoods();
        break;
    case akGoodsTurnover:
        r.from = dtpDataOd->date();
        r.to = dtpDataDo->date();
        r.codeText = sEdit22->text();
        r.nameText = sEdit23->text();
        break;
    case akStockValue:
        // The stock value takes the texts of both goods lists, not a chosen id, so typed text
        // filters too.
        r.codeText = sComboBox9->currentText();
        r.nameText = sComboBox91->currentText();
        break;
    default:
        break;
    }
    return r;
}

void AnalysesPage::AnalRunClick()
{
    const int kind = cbAnalizy->currentIndex();
    if (kind < 0) {
        messageBox(QStringLiteral("Proszę wybrać analizę."), QStringLiteral("Brak analizy"), MsgButtons::Ok,
                   MsgIcon::Warning);
        cbAnalizy->setFocus();
        return;
    }
    // The previous result closes before any check, so a refused run leaves the grid empty.
    closeResult();
    if (kind == akEmployeeTools) {
        const db::Dialect &dialect = dm->ADConnection1.dialect();
        // Both statement files must exist for the employee-tools analysis; otherwise a status
        // message is shown and no query opens.
        if (!QFile::exists(AnalysisQuery::employeeToolsHeadFile(dialect)) ||
            !QFile::exists(AnalysisQuery::employeeToolsTailFile(dialect))) {
            w.setStatusPanel(1, kMissingFiles);
            layoutColumns();
            return;
        }
    }
    if (!passChecks(kind))
        return;
    const AnalysisStatement statement = AnalysisQuery::build(request(kind), dm->ADConnection1);
    m_decimals = statement.decimalColumns;
    gridModel->setDecimalColumns(m_decimals);
    // Kept for fetchWholeResult and the export: the form of the statement that reads every row.
    m_wholeSql = statement.wholeSql;
    m_wholeBinds = statement.binds;
    dm->ADQuery9->open(statement.sql, statement.binds);
    layoutColumns();
}

void AnalysesPage::fetchWholeResult()
{
    ListQuery *q = dm->ADQuery9;
    // A result read from its first rows opens again in the form that reads every row faster:
    // the same rows in the same order, the columns and the current row as they were.
    if (q->isOpen() && q->canFetchMore() && !m_wholeSql.isEmpty()) {
        QHeaderView *header = DBAdvGridAnal0->horizontalHeader();
        // Reopening the query can reset the header; the saved state brings back the column order
        // and widths.
        const QByteArray layout = header->saveState();
        const QModelIndex current = DBAdvGridAnal0->currentIndex();
        q->open(m_wholeSql, m_wholeBinds);
        header->restoreState(layout);
        // Every row is read before the current cell is restored, so the saved row exists again.
        q->fetchAll();
        if (current.isValid())
            DBAdvGridAnal0->setCurrentIndex(gridModel->index(current.row(), current.column()));
    }
    // Also reached when no reopen was needed: it reads whatever rows are still left.
    q->fetchAll();
}

void AnalysesPage::layoutColumns()
{
    const QSqlRecord record = dm->ADQuery9->record();
    for (int c = 0; c < gridModel->columnCount(); ++c)
        DBAdvGridAnal0->setColumnHidden(c, false);
    // Each column is sized to its contents plus 10; for example, text 80 wide gets a column 90
    // wide, then "Lp" is set to 35.
    DBAdvGridAnal0->resizeColumnsToContents();
    for (int c = 0; c < gridModel->columnCount(); ++c)
        DBAdvGridAnal0->setColumnWidth(c, DBAdvGridAnal0->columnWidth(c) + 10);
    const int lp = record.indexOf(kLp);
    if (lp >= 0)
        DBAdvGridAnal0->setColumnWidth(lp, 35);
    const int kind = cbAnalizy->currentIndex();
    if (kind == akEmployeeTools || kind == akEmployeeOutstanding) {
        bool valid = false;
        const std::optional<int> id = chosenEmployee(sComboBox8, valid);
        const int column = record.indexOf(kEmployeeColumn);
        // The employee column is hidden (width 0) only when one valid employee is chosen; with all
        // employees every name stays visible.
        if (valid && id && column >= 0)
            DBAdvGridAnal0->setColumnWidth(column, 0);
    }
    DBAdvGridAnal0->setFocus();
}

void AnalysesPage::AnalExcelClick()
{
    if (!w.checkRights())
        return;
    // An empty or closed result is not exported.
    if (!dm->ADQuery9->isOpen() || gridModel->rowCount() == 0) {
        messageBox(QStringLiteral("Nie ma żadnych danych do wyeksportowania."), QStringLiteral("Brak danych."),
                   MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // Focus back on the grid whatever happens below.
    struct Refocus {
        QTableView *grid;
        ~Refocus() { grid->setFocus(); }
    } refocus{DBAdvGridAnal0};
    const QString target = GridExport::askForFile(w.widget(), QString());
    if (target.isEmpty())
        return;
    BusyWork busy(w, BusyWork::exportNotice());
    // The columns as the grid shows them, moved ones where the user put them.
    QList<XlsxExport::Column> columns = GridExport::shownColumns(*DBAdvGridAnal0->horizontalHeader());
    for (XlsxExport::Column &c : columns) {
        // Decimal columns are recognized by their header name, as reported by the statement; the
        // document date column is written as a date.
        if (m_decimals.contains(c.header))
            c.kind = XlsxExport::CellKind::Decimal;
        else if (c.header == QLatin1String("Data dokumentu"))
            c.kind = XlsxExport::CellKind::Date;
    }
    ListQuery *q = dm->ADQuery9;
    // A sorted or fully read result is written as the model shows it; otherwise the existing
    // comment applies.
    if (gridModel->sortState() != 0 || !q->canFetchMore()) {
        XlsxExport::write(target, *gridModel, columns);
    } else {
        // The rows not read yet are not read into the grid: the statement fastest to the last row
        // (the same rows in the same order) is written straight into the file.
        db::writeXlsx(target, dm->ADConnection1, m_wholeSql.isEmpty() ? q->sql() : m_wholeSql, q->binds(), columns);
    }
    busy.done(BusyWork::exportDone(target));
}

void AnalysesPage::Image28Click() { router().back(); }

void AnalysesPage::selectEmployee(int employeeId)
{
    // An id absent from the list gives index -1 and leads to the branch below.
    int index = sComboBox8->findData(employeeId);
    m_mirroring = true;
    {
        const QSignalBlocker b(sComboBox8);
        sComboBox8->setCurrentIndex(index);
        if (index < 0) {
            // Not among the active employees: the name stays as typed text, which the run refuses.
            const QVariant name = dm->ADQuery8.scalar(
                dm->ADConnection1.dialect().concat({QStringLiteral("prc_nazwisko"), QStringLiteral("' '"),
                                                    QStringLiteral("prc_Imie")})
                    .prepend(QStringLiteral("SELECT "))
                    .append(QStringLiteral(" FROM pracownicy WHERE prc_id = :id")),
                {{QStringLiteral(":id"), employeeId}});
            m_unlistedName = name.toString();
            sComboBox8->setEditText(m_unlistedName);
        }
    }
    m_mirroring = false;
    // Called after the mirroring flag is cleared, so the choice is copied to sComboBox5 and the id
    // is stored in the labels.
    sComboBox8Change();
}

void AnalysesPage::selectGoods(int goodsId)
{
    // Both goods lists share one model, so one index serves both.
    const int index = sComboBox91->findData(goodsId);
    m_mirroring = true;
    {
        const QSignalBlocker b1(sComboBox9), b2(sComboBox91);
        sComboBox9->setCurrentIndex(index);
        sComboBox91->setCurrentIndex(index);
    }
    m_mirroring = false;
}

void AnalysesPage::PracownikAnalizyClick(int employeeId)
{
    // Both employee lists are filled again on each request, so the list includes employees added
    // since.
    EmployeePickLists::fillAll(dm->ADQuery8.connection());
    AnalysisReturnTarget = 1;
    m_unlistedName.clear();
    selectEmployee(employeeId);
    closeResult();
    // Enabled at once, though no result is open yet; shown() runs the analysis.
    DBAdvGridAnal0->setEnabled(true);
    {
        const QSignalBlocker b(cbAnalizy);
        // Set with signals blocked and followed by an explicit cbAnalizyChange call, so the page
        // is set up exactly once.
        cbAnalizy->setCurrentIndex(akEmployeeTools);
    }
    cbAnalizyChange();
    m_kindLocked = true;
    m_origin = Origin::EmployeeList;
    // If the router does not open the page, the origin and return target go back to their ribbon
    // values.
    if (!router().openOver(this)) {
        m_origin = Origin::Ribbon;
        AnalysisReturnTarget = 0;
    }
}

void AnalysesPage::TowarAnalizaClick(int goodsId)
{
    FillGoodsCombos();
    AnalysisReturnTarget = 2;
    // Chosen before cbAnalizyChange, whose refill keeps the item chosen in the name list; it is
    // chosen again after that call.
    selectGoods(goodsId);
    closeResult();
    DBAdvGridAnal0->setEnabled(true);
    {
        const QSignalBlocker b(cbAnalizy);
        cbAnalizy->setCurrentIndex(akEmployeesWithGoods);
    }
    cbAnalizyChange();
    selectGoods(goodsId);
    m_kindLocked = true;
    m_origin = Origin::GoodsList;
    if (!router().openOver(this)) {
        m_origin = Origin::Ribbon;
        AnalysisReturnTarget = 0;
    }
}

void registerAnalysesScreens(Frame &window)
{
    // The router keeps the page both as its analyses screen and among its screens.
    auto *page = new AnalysesPage(window);
    window.router().screens.analyses = page;
    window.router().add(page);
}
