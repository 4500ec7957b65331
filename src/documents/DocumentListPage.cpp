#include "documents/DocumentListPage.h"

#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/SortStates.h"
#include "documents/DocumentListQuery.h"
#include "documents/DocumentListState.h"
#include "documents/DocumentTypes.h"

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
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kPreview = QStringLiteral("Podgląd");
const QString kEdit = QStringLiteral("Edytuj");
const QString kAllEmployees = QStringLiteral("(wszyscy pracownicy)");

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Shows the document date as a date on both engines (the embedded one keeps it as text).
class DocumentDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QDateTime when = db::dateTimeFromDb(value);
        if (!when.isValid())
            return QStyledItemDelegate::displayText(value, locale);
        return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
};

QToolButton *miniButton(QWidget *bar, const char *name, const QString &hint)
{
    auto *b = named(new QToolButton(bar), name);
    b->setText(hint);
    b->setToolTip(hint);
    bar->layout()->addWidget(b);
    return b;
}
} // namespace

DocumentListPage::DocumentListPage(TTMSForm3 *window) : QObject(window), w(window)
{
    buildToolBars();
    buildSheet();
}

void DocumentListPage::buildToolBars()
{
    tbDokOperacje = w->addToolBar(w->pgDokumenty, QStringLiteral("tbDokOperacje"), QStringLiteral("Operacje"));
    DocNowyDPT = w->addToolButton(tbDokOperacje, QStringLiteral("DocNowyDPT"), QStringLiteral("Zwrot (DPT)"));
    DocNowyDWT = w->addToolButton(tbDokOperacje, QStringLiteral("DocNowyDWT"), QStringLiteral("Wydanie (DWT)"));
    DocNowyDPZ = w->addToolButton(tbDokOperacje, QStringLiteral("DocNowyDPZ"), QStringLiteral("Przyjęcie PZ (DPZ)"));
    DocNowyDRT = w->addToolButton(tbDokOperacje, QStringLiteral("DocNowyDRT"), QStringLiteral("Zużycie RW (DRT)"));
    DocEdit = w->addToolButton(tbDokOperacje, QStringLiteral("DocEdit"), kPreview);
    DocAnuluj = w->addToolButton(tbDokOperacje, QStringLiteral("DocAnuluj"), QStringLiteral("Anuluj dokument"));
    tbDokDane = w->addToolBar(w->pgDokumenty, QStringLiteral("tbDokDane"), QStringLiteral("Dane"));
    DocDodajzRW = w->addToolButton(tbDokDane, QStringLiteral("DocDodajzRW"), QStringLiteral("Dodaj z dokumentu PM"));
    tbDokPowrot = w->addToolBar(w->pgDokumenty, QStringLiteral("tbDokPowrot"), QStringLiteral("Powrót"));
    DocPowrot = w->addToolButton(tbDokPowrot, QStringLiteral("DocPowrot"), QStringLiteral("Powrót"));
    tbDrukuj = w->addToolBar(w->pgDokumenty, QStringLiteral("tbDrukuj"), QStringLiteral("Drukuj"));
    btnWydrukDok = w->addToolButton(tbDrukuj, QStringLiteral("btnWydrukDok"), QStringLiteral("Wydruk dokumentu"));

    // The new-document buttons, DocEdit, DocDodajzRW and btnWydrukDok are commanded by the
    // sheets that they open; here only the list's own commands are connected.
    connect(DocAnuluj, &QToolButton::clicked, this, guarded([this] { DocAnulujClick(); }));
    connect(DocPowrot, &QToolButton::clicked, this, guarded([this] { Image2Click(); }));
}

void DocumentListPage::buildSheet()
{
    QWidget *sheet = w->TabSheet12;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);

    DBAdvGridListaDok = named(new QTableView(sheet), "DBAdvGridListaDok");
    DBAdvGridListaDok->setModel(dm->qDokumenty);
    DBAdvGridListaDok->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGridListaDok->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGridListaDok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGridListaDok->setSortingEnabled(false);
    m_dateDelegate = new DocumentDateDelegate(DBAdvGridListaDok);
    DBAdvGridListaDok->verticalHeader()->hide();
    QHeaderView *header = DBAdvGridListaDok->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    header->setCursor(Qt::PointingHandCursor);
    layout->addWidget(DBAdvGridListaDok, 1);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { runGuarded([&] { DBAdvGridListaDokCanSort(logical); }); });
    connect(DBAdvGridListaDok->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateEditCaption(); });
    connect(DBAdvGridListaDok, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DocEdit->click();
    });
    DBAdvGridListaDok->installEventFilter(this);

    // Filter panel.
    sPanel5 = named(new QFrame(sheet), "sPanel5");
    auto *filters = new QHBoxLayout(sPanel5);
    filters->addWidget(named(new QLabel(QStringLiteral("Pokaż dokumenty"), sPanel5), "sLabel44"));
    cbTypyDok = named(new QComboBox(sPanel5), "cbTypyDok");
    for (int type = 0; type <= dtDRM; ++type)
        cbTypyDok->addItem(DocumentTypes::filterEntry(type));
    cbTypyDok->setCurrentIndex(-1);
    filters->addWidget(cbTypyDok);
    chbPokazDokWBuf = named(new QCheckBox(QStringLiteral("Pokaż dokumenty w buforze"), sPanel5), "chbPokazDokWBuf");
    chbPokazDokWBuf->setChecked(true);
    filters->addWidget(chbPokazDokWBuf);
    auto dateFilter = [&](const char *name, const QString &caption, QSpinBox *box, int min, int max) {
        auto *check = named(new QCheckBox(caption, sPanel5), name);
        box->setParent(sPanel5);
        box->setRange(min, max);
        box->setEnabled(false);
        filters->addWidget(check);
        filters->addWidget(box);
        connect(check, &QCheckBox::toggled, box, &QWidget::setEnabled);
        box->installEventFilter(this);
        // The typing goes to the box's own edit.
        if (auto *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
        return check;
    };
    chbDokDzien = dateFilter("chbDokDzien", QStringLiteral("Dzień"), w->speDokDzien, 1, 31);
    chbDokMisiac = dateFilter("chbDokMisiac", QStringLiteral("Miesiąc"), w->speDokMiesiac, 1, 12);
    chbDokRok = dateFilter("chbDokRok", QStringLiteral("Rok"), w->speDokRok, 2000, 2100);
    chbDokPracownika = named(new QCheckBox(QStringLiteral("Pracownik"), sPanel5), "chbDokPracownika");
    cbDokListaPrac = named(new QComboBox(sPanel5), "cbDokListaPrac");
    cbDokListaPrac->setEnabled(false);
    cbDokListaPrac->setMinimumContentsLength(24);
    connect(chbDokPracownika, &QCheckBox::toggled, cbDokListaPrac, &QWidget::setEnabled);
    filters->addWidget(chbDokPracownika);
    filters->addWidget(cbDokListaPrac);
    DocFiltr = named(new QPushButton(QStringLiteral("Filtruj"), sPanel5), "DocFiltr");
    DocFiltrWylacz = named(new QPushButton(QStringLiteral("Wyłącz filtr"), sPanel5), "DocFiltrWylacz");
    filters->addWidget(DocFiltr);
    filters->addWidget(DocFiltrWylacz);
    filters->addStretch(1);
    layout->addWidget(sPanel5);
    connect(DocFiltr, &QPushButton::clicked, this, guarded([this] { DocFiltrClick(); }));
    connect(DocFiltrWylacz, &QPushButton::clicked, this, guarded([this] { DocFiltrWylaczClick(); }));
    for (QWidget *c : std::initializer_list<QWidget *>{cbTypyDok, chbPokazDokWBuf, chbDokDzien, chbDokMisiac,
                                                         chbDokRok, chbDokPracownika, cbDokListaPrac})
        c->installEventFilter(this);

    // Bottom bar with the small twins of the ribbon buttons.
    sPanel2 = named(new QFrame(sheet), "sPanel2");
    new QHBoxLayout(sPanel2);
    DocNowyDPTMini = miniButton(sPanel2, "DocNowyDPTMini", QStringLiteral("Zwrot (DPT)"));
    DocNowyDWTMini = miniButton(sPanel2, "DocNowyDWTMini", QStringLiteral("Wydanie (DWT)"));
    DocNowyDPZMini = miniButton(sPanel2, "DocNowyDPZMini", QStringLiteral("Przyjęcie PZ (DPZ)"));
    DocNowyDRTMini = miniButton(sPanel2, "DocNowyDRTMini", QStringLiteral("Zużycie RW (DRT)"));
    DocEditMini = miniButton(sPanel2, "DocEditMini", kPreview);
    DocAnulujMini = miniButton(sPanel2, "DocAnulujMini", QStringLiteral("Anuluj"));
    DocDodajzRWMini = miniButton(sPanel2, "DocDodajzRWMini", QStringLiteral("Dodaj z dokumentu PM"));
    DocPowrotMini = miniButton(sPanel2, "DocPowrotMini", QStringLiteral("Powrót"));
    static_cast<QHBoxLayout *>(sPanel2->layout())->addStretch(1);
    layout->addWidget(sPanel2);
    // A twin presses its ribbon button, so that whatever commands the ribbon button commands the twin.
    const std::pair<QToolButton *, QToolButton *> twins[] = {
        {DocNowyDPTMini, DocNowyDPT}, {DocNowyDWTMini, DocNowyDWT}, {DocNowyDPZMini, DocNowyDPZ},
        {DocNowyDRTMini, DocNowyDRT}, {DocEditMini, DocEdit},       {DocAnulujMini, DocAnuluj},
        {DocDodajzRWMini, DocDodajzRW}, {DocPowrotMini, DocPowrot}};
    for (const auto &[mini, big] : twins)
        connect(mini, &QToolButton::clicked, big, [big = big] { big->click(); });
    for (QToolButton *b : {DocNowyDPT, DocNowyDWT, DocNowyDPZ, DocNowyDRT, DocEdit, DocAnuluj, DocNowyDPTMini,
                           DocNowyDWTMini, DocNowyDPZMini, DocNowyDRTMini, DocEditMini, DocAnulujMini})
        b->installEventFilter(this);
    DocFiltr->installEventFilter(this);
    DocFiltrWylacz->installEventFilter(this);
}

void DocumentListPage::fillEmployeeFilter()
{
    // The shared employee pick-lists fill this filter too: ids as item data.
    w->FillEmployeeCombos();
}

void DocumentListPage::showListState()
{
    for (QWidget *b : std::initializer_list<QWidget *>{tbDokOperacje, DocNowyDPT, DocNowyDPTMini, DocNowyDWT,
                                                         DocNowyDWTMini, DocNowyDPZ, DocNowyDPZMini, DocNowyDRT,
                                                         DocNowyDRTMini, DocEdit, DocEditMini, DocAnuluj,
                                                         DocAnulujMini, DocFiltr})
        b->show();
    const bool erp = w->ErpKind == QLatin1String("XL");
    for (QWidget *b : std::initializer_list<QWidget *>{tbDokDane, DocDodajzRW, DocDodajzRWMini})
        b->setVisible(erp);
}

void DocumentListPage::OpenDocumentList()
{
    fillEmployeeFilter();
    setEditCaption(kPreview);
    if (auto *editBar = w->findChild<QWidget *>(QStringLiteral("tbDokEdycja")))
        editBar->hide();
    showListState();
    tbDokPowrot->show();
    DocPowrotMini->show();
    DocFiltrWylacz->show();
    w->ScreenMode = smDocumentList;
    w->pgMain->setCurrentWidget(w->pgDokumenty);
    w->showSheet(w->TabSheet12);
    LoadDocumentList(true, false);
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setFocus();
    w->setTitle(QStringLiteral("Lista dokumentów"));
}

void DocumentListPage::LoadDocumentList(bool applyFilters, bool buildOnly)
{
    if (!QFile::exists(ProgramFolder::file(QStringLiteral("data/GRT120JT.dat")))) {
        w->setStatusPanel(1, QStringLiteral(" Nie można wykonać operacji ! [ Error:GRT120JT ]"));
        return;
    }
    w->showPleaseWait(QStringLiteral("Proszę czekać ... Trwa wczytywanie listy dokumentów ..."));
    dm->qDokumenty->close();
    DocumentListFilter filter;
    if (applyFilters) {
        filter.type = qMax(0, cbTypyDok->currentIndex());
        filter.showBuffered = chbPokazDokWBuf->isChecked();
        if (chbDokDzien->isChecked())
            filter.day = w->speDokDzien->value();
        if (chbDokMisiac->isChecked())
            filter.month = w->speDokMiesiac->value();
        if (chbDokRok->isChecked())
            filter.year = w->speDokRok->value();
        filter.byEmployee = chbDokPracownika->isChecked();
        filter.employeeId = cbDokListaPrac->currentIndex() < 0 ? -1 : cbDokListaPrac->currentData().toInt();
    }
    m_statement = DocumentListQuery::statement(dm->ADConnection1.dialect(), applyFilters ? &filter : nullptr);
    m_hasStatement = true;
    if (buildOnly)
        return;
    m_statement.setOrderBy(DocumentListQuery::defaultOrder());
    dm->qDokumenty->open(m_statement.sql(), m_statement.binds());
    // The list is in its default order again: no header shows an arrow.
    DBAdvGridListaDok->horizontalHeader()->setSortIndicatorShown(false);
    layOutColumns();
    lastRow();
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setFocus();
    w->hidePleaseWait();
}

void DocumentListPage::DBAdvGridListaDokCanSort(int column)
{
    // Column c of the grid has entry c - 1 of the slot; the first column (the hidden
    // number) has none, and a click on it changes nothing.
    const QSqlRecord record = dm->qDokumenty->record();
    if (column < 1 || column >= record.count())
        return;
    LoadDocumentList(true, true);
    if (!m_hasStatement)
        return;
    QStringList columns;
    for (int c = 1; c < record.count(); ++c)
        columns << DocumentListQuery::quotedField(record.fieldName(c));
    const std::optional<QString> order =
        SortStates::headerClick(SortDocumentList, column, columns, DocumentListQuery::defaultOrder());
    if (!order)
        return;
    const int state = SortStates::slot(SortDocumentList).at(column - 1);
    dm->qDokumenty->close();
    m_statement.setOrderBy(*order);
    dm->qDokumenty->open(m_statement.sql(), m_statement.binds());
    QHeaderView *header = DBAdvGridListaDok->horizontalHeader();
    header->setSortIndicatorShown(state != 0);
    if (state != 0)
        header->setSortIndicator(column, state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    layOutColumns();
    if (state == 0)
        lastRow();
    else
        standOnRow(0);
    DBAdvGridListaDok->show();
    DBAdvGridListaDok->setFocus();
    w->hidePleaseWait();
}

void DocumentListPage::layOutColumns()
{
    const QSqlRecord record = dm->qDokumenty->record();
    for (const char *hidden : {"NumerDok", "typ", "TypStr"})
        DBAdvGridListaDok->setColumnHidden(record.indexOf(QString::fromLatin1(hidden)), true);
    const int date = record.indexOf(QStringLiteral("Data dokumentu"));
    if (date >= 0 && DBAdvGridListaDok->itemDelegateForColumn(date) != m_dateDelegate)
        DBAdvGridListaDok->setItemDelegateForColumn(date, m_dateDelegate);
    const std::pair<const char *, int> widths[] = {{"Dokument", 150}, {"Data dokumentu", 150}, {"Pracownik", 200}};
    for (const auto &[field, width] : widths) {
        const int c = record.indexOf(QString::fromLatin1(field));
        if (c >= 0 && DBAdvGridListaDok->columnWidth(c) < width)
            DBAdvGridListaDok->setColumnWidth(c, width);
    }
}

void DocumentListPage::standOnRow(int row)
{
    ListQuery *q = dm->qDokumenty;
    if (row < 0 || row >= q->rowCount()) {
        DBAdvGridListaDok->setCurrentIndex(QModelIndex());
        updateEditCaption();
        return;
    }
    int column = 0;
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
    while (q->canFetchMore())
        q->fetchMore();
    standOnRow(q->rowCount() - 1);
}

void DocumentListPage::reloadAndStandOn(int type, int number)
{
    if (dm->qDokumenty->isOpen())
        dm->qDokumenty->reopen();
    else
        LoadDocumentList(true, false);
    layOutColumns();
    ListQuery *q = dm->qDokumenty;
    while (q->canFetchMore())
        q->fetchMore();
    for (int row = 0; row < q->rowCount(); ++row) {
        if (q->value(row, QStringLiteral("typ")).toInt() == type
            && q->value(row, QStringLiteral("NumerDok")).toInt() == number) {
            standOnRow(row);
            return;
        }
    }
    standOnRow(q->rowCount() - 1);
}

bool DocumentListPage::currentDocument(DocumentKey &key) const
{
    const QModelIndex current = DBAdvGridListaDok->currentIndex();
    if (!current.isValid() || !dm->qDokumenty->isOpen())
        return false;
    key.type = dm->qDokumenty->value(current.row(), QStringLiteral("typ")).toInt();
    key.number = dm->qDokumenty->value(current.row(), QStringLiteral("NumerDok")).toInt();
    key.fullNumber = dm->qDokumenty->value(current.row(), QStringLiteral("Dokument")).toString();
    return true;
}

void DocumentListPage::updateEditCaption()
{
    const QModelIndex current = DBAdvGridListaDok->currentIndex();
    if (!current.isValid())
        return;
    const QString status = dm->qDokumenty->value(current.row(), QStringLiteral("Status")).toString();
    const int type = dm->qDokumenty->value(current.row(), QStringLiteral("typ")).toInt();
    QString caption;
    if (status == QLatin1String("Z") || type == dtDRM)
        caption = kPreview;
    else if (status == QLatin1String("B"))
        caption = kEdit;
    if (!caption.isEmpty())
        setEditCaption(caption);
}

void DocumentListPage::setEditCaption(const QString &caption)
{
    DocEdit->setText(caption);
    // The small twin shows its hint as its label: both follow.
    DocEditMini->setText(caption);
    DocEditMini->setToolTip(caption);
}

void DocumentListPage::DocAnulujClick()
{
    if (!w->checkRights())
        return;
    DocumentKey document;
    if (!currentDocument(document))
        return;
    if (document.type == dtDRM) {
        showMessage(QStringLiteral("Nie można usunąć dokumentu powstałego z arkusza inwentaryzacyjnego."));
        return;
    }
    if (messageBox(QStringLiteral("Czy na pewno chcesz anulować zaznaczony dokument ?"),
                   QStringLiteral("Anulowanie dokumentu"), MsgButtons::YesNo, MsgIcon::Question) != IdYes) {
        DBAdvGridListaDok->setFocus();
        return;
    }
    const CancelOutcome outcome = cancelDocument(dm->ADQAnuluj.connection(), document, w->UserCode,
                                                 QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (outcome.refusal) {
        messageBox(outcome.refusal->text, outcome.refusal->caption, MsgButtons::Ok, outcome.refusal->icon);
        DBAdvGridListaDok->setFocus();
        return;
    }
    const int row = DBAdvGridListaDok->currentIndex().row();
    dm->qDokumenty->reopen();
    layOutColumns();
    while (dm->qDokumenty->canFetchMore())
        dm->qDokumenty->fetchMore();
    standOnRow(qMin(row, dm->qDokumenty->rowCount() - 1));
    if (outcome.linesChanged == 0)
        messageBox(QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(document.fullNumber),
                   QStringLiteral("Anulowanie dokumentu"), MsgButtons::Ok, MsgIcon::Warning);
    else
        w->setStatusPanel(1, QStringLiteral("Anulowano dokument : ") + document.fullNumber);
    DBAdvGridListaDok->setFocus();
}

void DocumentListPage::Image2Click()
{
    switch (w->ScreenMode) {
    case smDocumentList:
        w->ScreenMode = smMainWindow;
        w->showSheet(w->TabSheet1);
        w->pgMain->setCurrentWidget(w->pgLogowanie);
        w->setTitle(QStringLiteral("Okno główne"));
        break;
    case smNewDocument:
        // The new-document sheet's drop command.
        if (auto *drop = w->findChild<QAbstractButton *>(QStringLiteral("DocTwrAnuluj")))
            drop->click();
        break;
    case smDocumentView:
        // A document opened for editing is left through its undo, so that no pending edit stays behind.
        if (w->LeavingStoredDocument && (!w->LeavingStoredDocument() || w->ScreenMode != smDocumentView))
            break;
        showDocumentListState(*w);
        break;
    default: break;
    }
}

bool DocumentListPage::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (w->ScreenMode != smDocumentList)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: DocEdit->click(); return true;
    case Qt::Key_F5: DocFiltr->click(); return true;
    case Qt::Key_Escape: runGuarded([this] { Image2Click(); }); return true;
    case Qt::Key_Delete: DocAnuluj->click(); return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers != Qt::ControlModifier)
            return false;
        if (key == Qt::Key_Home)
            standOnRow(0);
        else
            lastRow();
        return true;
    default: return false;
    }
}

bool DocumentListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == DBAdvGridListaDok)
        return gridKey(key->key(), key->modifiers());
    if (key->key() == Qt::Key_Escape) {
        runGuarded([this] { Image2Click(); });
        return true;
    }
    // Enter in the filter panel filters; the buttons keep their own Enter.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (!qobject_cast<QAbstractButton *>(watched) || qobject_cast<QCheckBox *>(watched))) {
        DocFiltr->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void installDocumentListPage(TTMSForm3 *window)
{
    auto *page = new DocumentListPage(window);
    window->OpenDocumentList = [page] { page->OpenDocumentList(); };
    window->DocFiltrClick = [page] { page->DocFiltrClick(); };
    window->Image2Click = [page] { page->Image2Click(); };
    window->ReloadDocumentListAt = [page](int type, int number) { page->reloadAndStandOn(type, number); };
}
