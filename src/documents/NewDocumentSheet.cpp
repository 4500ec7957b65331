#include "documents/NewDocumentSheet.h"

#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "documents/DocumentListState.h"
#include "documents/DocumentTypes.h"
#include "documents/NewDocumentLines.h"
#include "documents/NewDocumentSave.h"

#include <QAbstractProxyModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const QString kTitleNewDocument = QStringLiteral("Dodawanie dokumentu");

// Shows or hides the controls of these names that exist (the list page owns some of them).
void setShown(TTMSForm3 &w, std::initializer_list<const char *> names, bool shown)
{
    for (const char *name : names)
        if (auto *c = w.findChild<QWidget *>(QString::fromLatin1(name)))
            c->setVisible(shown);
}

QString openingTitle(int type)
{
    switch (type) {
    case dtDPT: return QStringLiteral("Dodawanie dokumentu przyjęcia towaru");
    case dtDWT: return QStringLiteral("Dodawanie dokumentu wydania towaru");
    case dtDPZ: return QStringLiteral("Dodawanie dokumentu zakupu towaru");
    default: return QStringLiteral("Dodawanie dokumentu złomowania towaru");
    }
}

} // namespace

NewDocumentSheet::NewDocumentSheet(TTMSForm3 &window) : QObject(&window), w(window)
{
    setObjectName(QStringLiteral("NewDocumentSheet"));
    m_lines = new NewDocumentLines(this);
    m_lines->setObjectName(QStringLiteral("NewDocumentLines"));
    buildSheet();
    buildEditBar();
    connectOpeners();
    // The sheet's line count follows its lines.
    auto follow = [this] { w.NewDocLineCount = m_lines->rowCount(); };
    connect(m_lines, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_lines, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_lines, &QAbstractItemModel::modelReset, this, follow);
}

void NewDocumentSheet::buildSheet()
{
    QWidget *sheet = w.TabSheet14;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);

    sPanel16 = named(new QFrame(sheet), "sPanel16");
    sPanel16->setFrameShape(QFrame::StyledPanel);
    auto *header = new QHBoxLayout(sPanel16);
    sLabel47 = named(new QLabel(QStringLiteral("Data dokumentu: "), sPanel16), "sLabel47");
    header->addWidget(sLabel47);
    auto *types = new QButtonGroup(sPanel16);
    auto radio = [&](const char *name, const QString &caption) {
        auto *r = named(new QRadioButton(caption, sPanel16), name);
        r->setEnabled(false);
        types->addButton(r);
        header->addWidget(r);
        return r;
    };
    rbtDPT = radio("rbtDPT", QStringLiteral("DPT"));
    rbtDWT = radio("rbtDWT", QStringLiteral("DWT"));
    rbtDPZ = radio("rbtDPZ", QStringLiteral("DPZ"));
    rbtDRT = radio("rbtDRT", QStringLiteral("DRT"));
    rbtDRM = radio("rbtDRM", QStringLiteral("DRM"));
    chbDokDodajBufor = named(new QCheckBox(QStringLiteral("Bufor"), sPanel16), "chbDokDodajBufor");
    chbDokDodajBufor->setChecked(true);
    header->addWidget(chbDokDodajBufor);
    DateTimePicker1 = named(new QDateEdit(sPanel16), "DateTimePicker1");
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker1->setEnabled(false);
    DateTimePicker1->hide();
    header->addStretch(1);
    sLabel37 = named(new QLabel(QStringLiteral("Pracownik "), sPanel16), "sLabel37");
    header->addWidget(sLabel37);
    Edit1 = named(new QLineEdit(sPanel16), "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setToolTip(QStringLiteral("Dwukrotne kliknięcie lub Enter: wybór pracownika"));
    Edit2 = named(new QLineEdit(sPanel16), "Edit2");
    Edit3 = named(new QLineEdit(sPanel16), "Edit3");
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        header->addWidget(e);
    Edit2->setEnabled(false);
    Edit3->setEnabled(false);
    layout->addWidget(sPanel16);

    AdvStringGrid1 = named(new QTableView(sheet), "AdvStringGrid1");
    AdvStringGrid1->setModel(m_lines);
    m_editor = new NewDocumentLineEditor(AdvStringGrid1);
    AdvStringGrid1->setItemDelegate(m_editor);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int widths[] = {43, 100, 100, 64};
    for (int c = 0; c < 4; ++c)
        AdvStringGrid1->setColumnWidth(c, widths[c]);
    layout->addWidget(AdvStringGrid1, 1);

    sPanel15 = named(new QFrame(sheet), "sPanel15");
    auto *bottom = new QHBoxLayout(sPanel15);
    sLabel36 = named(new QLabel(QStringLiteral("Dodaj towar wg kodu kreskowego ( EAN ) :"), sPanel15), "sLabel36");
    sEdit14 = named(new QLineEdit(sPanel15), "sEdit14");
    sBitBtn14 = named(new QPushButton(QStringLiteral("Dodaj towar z kolektora"), sPanel15), "sBitBtn14");
    bottom->addWidget(sLabel36);
    bottom->addWidget(sEdit14);
    bottom->addStretch(1);
    bottom->addWidget(sBitBtn14);
    layout->addWidget(sPanel15);

    sPanel10 = named(new QFrame(sheet), "sPanel10");
    auto *bar = new QHBoxLayout(sPanel10);
    auto mini = [&](const char *name, const QString &hint) {
        auto *b = named(new QToolButton(sPanel10), name);
        b->setText(hint);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    AdvGlowButton14 = mini("AdvGlowButton14", QStringLiteral("Dodaj towar"));
    AdvGlowButton15 = mini("AdvGlowButton15", QStringLiteral("Dodaj pracownika"));
    AdvGlowButton16 = mini("AdvGlowButton16", QStringLiteral("Usuń towar"));
    AdvGlowButton17 = mini("AdvGlowButton17", QStringLiteral("Zapisz"));
    AdvGlowButton18 = mini("AdvGlowButton18", QStringLiteral("Anuluj dodawanie"));
    bar->addStretch(1);
    layout->addWidget(sPanel10);

    for (QObject *o : std::initializer_list<QObject *>{AdvStringGrid1, Edit1, sEdit14})
        o->installEventFilter(this);
}

void NewDocumentSheet::buildEditBar()
{
    tbDokEdycja = w.addToolBar(w.pgDokumenty, QStringLiteral("tbDokEdycja"), QStringLiteral("Edycja"));
    DocTwrDodaj = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrDodaj"), QStringLiteral("Dodaj towar"));
    DocTwrDelete = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrDelete"), QStringLiteral("Usuń towar"));
    DocPracDodaj = w.addToolButton(tbDokEdycja, QStringLiteral("DocPracDodaj"), QStringLiteral("Dodaj pracownika"));
    DocTwrAnuluj = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrAnuluj"), QStringLiteral("Anuluj"));
    DocTwrZapisz = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrZapisz"), QStringLiteral("Zapisz"));
    tbDokEdycja->hide();

    for (QToolButton *b : {DocTwrDodaj, AdvGlowButton14})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { DocTwrDodajClick(); }));
    for (QToolButton *b : {DocPracDodaj, AdvGlowButton15})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { DocPracDodajClick(); }));
    for (QToolButton *b : {DocTwrDelete, AdvGlowButton16})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { DocTwrDeleteClick(); }));
    for (QToolButton *b : {DocTwrAnuluj, AdvGlowButton18})
        connect(b, &QAbstractButton::clicked, this, guarded([this] { DocTwrAnulujClick(); }));
    for (QToolButton *b : {DocTwrZapisz, AdvGlowButton17})
        connect(b, &QAbstractButton::clicked, this, [this, b] { runGuarded([&] { DocTwrZapiszClick(b); }); });
}

void NewDocumentSheet::connectOpeners()
{
    // The list page builds the four buttons (and their small twins, which press them);
    // without it they are made here on the page's "Operacje" bar.
    auto *operations = w.findChild<QFrame *>(QStringLiteral("tbDokOperacje"));
    const std::pair<const char *, std::pair<int, QString>> openers[] = {
        {"DocNowyDPT", {dtDPT, QStringLiteral("Zwrot (DPT)")}},
        {"DocNowyDWT", {dtDWT, QStringLiteral("Wydanie (DWT)")}},
        {"DocNowyDPZ", {dtDPZ, QStringLiteral("Przyjęcie PZ (DPZ)")}},
        {"DocNowyDRT", {dtDRT, QStringLiteral("Zużycie RW (DRT)")}},
    };
    for (const auto &[name, typeAndCaption] : openers) {
        auto *button = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!button) {
            if (!operations)
                operations = w.addToolBar(w.pgDokumenty, QStringLiteral("tbDokOperacje"), QStringLiteral("Operacje"));
            button = w.addToolButton(operations, QString::fromLatin1(name), typeAndCaption.second);
        }
        const int type = typeAndCaption.first;
        connect(button, &QAbstractButton::clicked, this, guarded([this, type] { DocNowyClick(type); }));
    }
}

int NewDocumentSheet::checkedType() const
{
    if (rbtDPT->isChecked())
        return dtDPT;
    if (rbtDWT->isChecked())
        return dtDWT;
    if (rbtDPZ->isChecked())
        return dtDPZ;
    if (rbtDRT->isChecked())
        return dtDRT;
    return rbtDRM->isChecked() ? dtDRM : 0;
}

bool NewDocumentSheet::storedLinesInEdit() const
{
    return w.StoredDocumentLinesInEdit && w.StoredDocumentLinesInEdit();
}

void NewDocumentSheet::DocNowyClick(int type)
{
    if (!w.checkRights())
        return;
    try {
        PrepareNewDocument();
    } catch (const db::DbError &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + e.text());
    } catch (const AppError &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + e.text());
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + QString::fromUtf8(e.what()));
    }
    QRadioButton *radios[] = {rbtDPT, rbtDWT, rbtDPZ, rbtDRT};
    radios[type - 1]->setChecked(true);
    w.setTitle(openingTitle(type));
    if (type != dtDRT)
        AdvStringGrid1->setFocus();
}

void NewDocumentSheet::PrepareNewDocument()
{
    m_lines->clear();
    w.NewDocLineCount = 0;
    w.NewDocEmployeeId.clear();
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->clear();
    w.ScreenMode = smNewDocument;
    setShown(w,
             {"tbDokOperacje", "DocNowyDPT", "DocNowyDWT", "DocNowyDPZ", "DocNowyDRT", "DocEdit", "DocAnuluj",
              "tbDokPowrot", "tbDokDane", "DocDodajzRWMini"},
             false);
    for (QWidget *c : std::initializer_list<QWidget *>{tbDokEdycja, DocTwrDodaj, DocTwrDelete, DocPracDodaj,
                                                         DocTwrAnuluj, DocTwrZapisz})
        c->show();
    DocTwrAnuluj->setText(QStringLiteral("Anuluj dodawanie"));
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    sLabel47->setText(QStringLiteral("Data dokumentu: ") + QLocale().toString(today, QLocale::ShortFormat));
    for (QWidget *page : {w.pgAnalizy, w.pgKonf, w.pgTowary, w.pgPracownicy, w.pgLogowanie})
        w.setRibbonTabVisible(page, false);
    w.setRibbonTabVisible(w.pgDokumenty, true);
    for (QRadioButton *r : {rbtDPT, rbtDWT, rbtDPZ, rbtDRT, rbtDRM})
        r->setEnabled(false);
    w.showSheet(w.TabSheet14);
}

void NewDocumentSheet::AppendNewDocLine(const QString &goodsId, const QString &code, const QString &name,
                                        const QString &quantity)
{
    m_lines->append({goodsId, code, name, quantity});
    AdvStringGrid1->resizeColumnToContents(NewDocumentLines::colCode);
    AdvStringGrid1->resizeColumnToContents(NewDocumentLines::colName);
}

void NewDocumentSheet::fillPickContext()
{
    w.pickContext = PickContext{};
    w.pickContext.docType = checkedType();
    w.pickContext.employeeCode = Edit1->text().trimmed();
    w.pickContext.employeeId = w.NewDocEmployeeId.trimmed().toInt();
    w.pickContext.goodsIds = m_lines->goodsIds();
}

void NewDocumentSheet::DocPracDodajClick()
{
    if (!w.checkRights())
        return;
    if (w.ScreenMode != smNewDocument)
        return;
    fillPickContext();
    if (w.OpenEmployeePick)
        w.OpenEmployeePick(); // lays the employee page out as picker (mode 103) and loads it
}

int NewDocumentSheet::currentListRow(const QString &gridName, ListQuery *model) const
{
    auto *view = w.findChild<QAbstractItemView *>(gridName);
    if (!view)
        return -1;
    QModelIndex index = view->currentIndex();
    const QAbstractItemModel *m = view->model();
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) {
        index = proxy->mapToSource(index);
        m = proxy->sourceModel();
    }
    return index.isValid() && m == model ? index.row() : -1;
}

void NewDocumentSheet::backToSheet()
{
    w.ScreenMode = smNewDocument;
    w.showOnlyRibbonPage(w.pgDokumenty);
    w.showSheet(w.TabSheet14);
    AdvStringGrid1->setFocus();
    w.setTitle(kTitleNewDocument);
}

void NewDocumentSheet::PracownikWybierzClick()
{
    if (!w.checkRights())
        return;
    if (w.ScreenMode != smPickEmployee)
        return;
    const int row = currentListRow(QStringLiteral("DBAdvGridPrac"), dm->ADQPrac);
    if (row < 0)
        return; // an empty list: nothing to take, the picker stays
    w.NewDocEmployeeId = dm->ADQPrac->value(row, QStringLiteral("Id")).toString();
    Edit1->setText(dm->ADQPrac->value(row, QStringLiteral("Kod")).toString());
    Edit2->setText(dm->ADQPrac->value(row, QStringLiteral("Imię")).toString());
    Edit3->setText(dm->ADQPrac->value(row, QStringLiteral("Nazwisko")).toString());
    backToSheet();
}

void NewDocumentSheet::DocTwrDodajClick()
{
    if (storedLinesInEdit())
        return;
    if (!w.checkRights())
        return;
    if (w.ScreenMode == smDocumentView) {
        if (w.AddGoodsToStoredDocument)
            w.AddGoodsToStoredDocument();
        return;
    }
    if (w.ScreenMode != smNewDocument)
        return;
    fillPickContext();
    // The list loads while the sheet's mode still holds: it offers only what the type may take.
    if (w.LoadGoodsList)
        w.LoadGoodsList(true, false);
    setShown(w,
             {"sPanel3", "pnTowarEdit", "tbTowAnaliza", "TowarAnaliza", "tbTowDane", "TowarExcel", "TowarImportXL",
              "TowarHistoria", "TowarInwent", "TowarUsun", "TowarArchiwum"},
             false);
    setShown(w,
             {"sPanel25", "tbTowOperacje", "TowarDodaj", "TowarPodobny", "TowarEdytuj", "TowarFiltr", "tbTowWybierz",
              "TowarWybierz"},
             true);
    w.ScreenMode = smPickGoodsForNewDocument;
    w.showSheet(w.stsTowLista);
    w.hideSignInPanel();
    w.showOnlyRibbonPage(w.pgTowary);
    w.setTitle(QStringLiteral("Wybór towaru"));
    if (auto *grid = w.findChild<QWidget *>(QStringLiteral("DBAdvGrid1")))
        grid->setFocus();
}

void NewDocumentSheet::refuseDuplicate(int row)
{
    messageBox(QStringLiteral("Wybrany towar jest już na dokumencie.\n"
                              "Wpisz nową ilość towaru, jeśli chcesz zmodyfikować pozycję dokumentu."),
               QStringLiteral("Dokument"), MsgButtons::Ok, MsgIcon::Warning);
    AdvStringGrid1->setCurrentIndex(m_lines->index(row, NewDocumentLines::colQuantity));
}

void NewDocumentSheet::GoodsPicked()
{
    if (!w.checkRights())
        return;
    const int row = currentListRow(QStringLiteral("DBAdvGrid1"), dm->qTowary);
    if (row < 0)
        return; // an empty list: nothing to take, the picker stays
    const QString id = dm->qTowary->value(row, QStringLiteral("tow_id")).toString();
    const int existing = m_lines->rowOfGoods(id);
    if (existing >= 0) {
        refuseDuplicate(existing);
        backToSheet();
        AdvStringGrid1->setCurrentIndex(m_lines->index(existing, NewDocumentLines::colQuantity));
        return;
    }
    AppendNewDocLine(id, dm->qTowary->value(row, QStringLiteral("Kod towaru")).toString(),
                     dm->qTowary->value(row, QStringLiteral("Nazwa towaru")).toString(), QStringLiteral("0"));
    backToSheet();
    AdvStringGrid1->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, NewDocumentLines::colQuantity));
    w.setStatusPanel(1, QStringLiteral(" Dodano towar do dokumentu"));
}

void NewDocumentSheet::sEdit14Enter()
{
    const QString ean = sEdit14->text().trimmed();
    if (ean.isEmpty())
        return;
    // A live goods item is preferred when several share the code.
    QSqlQuery q = dm->SearchEAN.exec(QStringLiteral("SELECT tow_id, tow_kod, tow_nazwa, tow_archiwum\n"
                                                    "FROM towary\n"
                                                    "WHERE tow_ean = :ean\n"
                                                    "ORDER BY tow_archiwum, tow_id"),
                                     {{QStringLiteral(":ean"), ean}});
    if (!q.next()) {
        w.setStatusPanel(1, QStringLiteral(" Nie znaleziono towaru o kodzie EAN: ") + ean);
        return;
    }
    if (q.value(3).toInt() != 0) {
        w.setStatusPanel(1, QStringLiteral(" Towar o kodzie EAN %1 jest w archiwum.").arg(ean));
        return;
    }
    const QString id = q.value(0).toString();
    const int existing = m_lines->rowOfGoods(id);
    if (existing >= 0) {
        refuseDuplicate(existing);
        AdvStringGrid1->setFocus();
        return;
    }
    AppendNewDocLine(id, q.value(1).toString(), q.value(2).toString(), QStringLiteral("1"));
    AdvStringGrid1->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, NewDocumentLines::colQuantity));
    w.setStatusPanel(1, QStringLiteral(" Dodano towar do dokumentu"));
}

void NewDocumentSheet::DocTwrDeleteClick()
{
    if (storedLinesInEdit())
        return;
    if (!w.checkRights())
        return;
    if (w.ScreenMode == smDocumentView) {
        if (w.RemoveStoredDocumentLine)
            w.RemoveStoredDocumentLine();
        return;
    }
    if (w.ScreenMode != smNewDocument)
        return;
    if (m_lines->rowCount() == 0) {
        messageBox(QStringLiteral("Na liście nie ma towarów do usunięcia."), QStringLiteral("Dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const int row = AdvStringGrid1->currentIndex().row();
    if (row < 0 || row >= m_lines->rowCount()) {
        AdvStringGrid1->setFocus(); // the cursor is on no line: nothing to remove
        return;
    }
    const int column = qMax(0, AdvStringGrid1->currentIndex().column());
    m_lines->removeLine(row);
    if (m_lines->rowCount() > 0)
        AdvStringGrid1->setCurrentIndex(m_lines->index(qMin(row, m_lines->rowCount() - 1), column));
    w.setStatusPanel(1, QStringLiteral("Zakończono usuwanie towaru z dokumentu."));
    AdvStringGrid1->setFocus();
}

void NewDocumentSheet::DocTwrAnulujClick()
{
    if (storedLinesInEdit())
        return;
    if (!w.checkRights())
        return;
    if (w.ScreenMode == smDocumentView) {
        if (w.UndoDocumentEdit)
            w.UndoDocumentEdit();
        return;
    }
    if (w.ScreenMode != smNewDocument)
        return;
    if (!Edit1->text().isEmpty() && m_lines->rowCount() != 0) {
        if (messageBox(QStringLiteral("Anulować dodawanie nowego dokumentu ?"),
                       QStringLiteral("Anulowanie dodawania dokumentu"), MsgButtons::YesNo, MsgIcon::Question) != IdYes) {
            Edit1->setFocus();
            return;
        }
    }
    returnToList(false);
}

void NewDocumentSheet::returnToList(bool afterSave)
{
    if (afterSave) {
        for (QLineEdit *e : {Edit1, Edit2, Edit3})
            e->clear();
        w.NewDocEmployeeId = QStringLiteral("0");
    }
    showDocumentListState(w);
}

bool NewDocumentSheet::DocTwrZapiszClick(QObject *sender)
{
    Q_UNUSED(sender); // the print command's ending (its own button as sender) lives with the print command
    if (storedLinesInEdit())
        return false;
    if (!w.checkRights())
        return false;
    if (w.ScreenMode == smNewDocument)
        return SaveNewDocument();
    if (w.ScreenMode == smDocumentView && w.CommitDocumentEdit) {
        w.CommitDocumentEdit();
        return true;
    }
    return false;
}

bool NewDocumentSheet::SaveNewDocument()
{
    m_editor->commitOpenEditor();
    if (Edit1->text().isEmpty()) {
        messageBox(QStringLiteral("Proszę dodać pracownika do dokumentu."), QStringLiteral("Nowy dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (m_lines->rowCount() == 0) {
        messageBox(QStringLiteral("Nie dodano żadnego towaru do dokumentu."), QStringLiteral("Nowy dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    NewDocumentData doc;
    doc.type = checkedType();
    doc.employeeId = w.NewDocEmployeeId;
    doc.employeeCode = Edit1->text().trimmed();
    doc.lines = m_lines->lines();
    doc.buffer = chbDokDodajBufor->isChecked();
    doc.documentDate = DateTimePicker1->date();
    doc.userCode = w.UserCode;

    const int bad = NewDocumentSave::firstBadQuantity(doc.lines);
    if (bad >= 0) {
        messageBox(NewDocumentSave::quantityMessage(doc.type), QStringLiteral("Błędna ilość towaru"), MsgButtons::Ok,
                   MsgIcon::Warning);
        AdvStringGrid1->setFocus();
        AdvStringGrid1->setCurrentIndex(m_lines->index(bad, NewDocumentLines::colQuantity));
        return false;
    }
    const db::Connection &connection = dm->ADConnection1;
    QString report, caption;
    if (!NewDocumentSave::checkStock(connection, doc, report, caption)) {
        messageBox(report, caption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (doc.type == dtDPT)
        doc.withScrapping = messageBox(QStringLiteral("Czy stworzyć dokument złomowania (DRT)?"),
                                       QStringLiteral("Dokument złomowania"), MsgButtons::YesNo,
                                       MsgIcon::Question) == IdYes;
    const NewDocumentOutcome saved = NewDocumentSave::save(connection, doc);
    if (!saved.written) {
        messageBox(saved.refusal, saved.refusalCaption, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    w.setStatusPanel(1, QStringLiteral("Zakończono dodawanie nowego dokumentu."));
    returnToList(true);
    showSavedDocument(doc.type, saved.number);
    return true;
}

// Reloads the document list as last built and puts its cursor on the saved document
// (when the list's filters show it).
void NewDocumentSheet::showSavedDocument(int type, int number)
{
    if (w.ReloadDocumentListAt)
        w.ReloadDocumentListAt(type, number);
    else if (w.OpenDocumentList)
        w.OpenDocumentList();
}

void NewDocumentSheet::gridKeyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    if (w.ScreenMode != smNewDocument)
        return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: DocTwrZapisz->click(); break;
    case Qt::Key_Insert: DocTwrDodaj->click(); break;
    case Qt::Key_Delete: DocTwrDelete->click(); break;
    case Qt::Key_Escape: runGuarded([this] { DocTwrAnulujClick(); }); break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers == Qt::ControlModifier && m_lines->rowCount() > 0) {
            const int column = qMax(0, AdvStringGrid1->currentIndex().column());
            AdvStringGrid1->setCurrentIndex(
                m_lines->index(key == Qt::Key_Home ? 0 : m_lines->rowCount() - 1, column));
        }
        break;
    default: break;
    }
}

bool NewDocumentSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { DocPracDodajClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *press = static_cast<QKeyEvent *>(event);
        m_pressedIn = watched;
        m_pressedKey = press->key();
        // Ctrl+Home/End move on the release, keeping the column; the grid's own move on the press would not.
        if (watched == AdvStringGrid1 && w.ScreenMode == smNewDocument
            && (press->key() == Qt::Key_Home || press->key() == Qt::Key_End)
            && press->modifiers() == Qt::ControlModifier)
            return true;
    }
    if (event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    // The release of a key pressed elsewhere (say, in the message box that the press closed) does nothing.
    if (watched != m_pressedIn || key != m_pressedKey)
        return QObject::eventFilter(watched, event);
    m_pressedIn = nullptr;
    m_pressedKey = 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == AdvStringGrid1) {
        gridKeyReleased(key, keyEvent->modifiers());
    } else if (watched == Edit1) {
        if (enter)
            runGuarded([this] { DocPracDodajClick(); });
        else if (key == Qt::Key_Escape)
            DocTwrAnuluj->click();
    } else if (watched == sEdit14) {
        if (enter)
            runGuarded([this] { sEdit14Enter(); });
        else if (key == Qt::Key_Escape)
            runGuarded([this] {
                if (w.Image2Click)
                    w.Image2Click();
            });
    }
    return QObject::eventFilter(watched, event);
}

void installNewDocumentSheet(TTMSForm3 &window)
{
    auto *sheet = new NewDocumentSheet(window);
    window.PracownikWybierzClick = [sheet] { runGuarded([sheet] { sheet->PracownikWybierzClick(); }); };
    window.GoodsPickedForNewDocument = [sheet] { runGuarded([sheet] { sheet->GoodsPicked(); }); };
    window.AppendNewDocLine = [sheet](const QString &id, const QString &code, const QString &name,
                                      const QString &quantity) { sheet->AppendNewDocLine(id, code, name, quantity); };
    window.DocTwrZapiszClick = [sheet](QObject *sender) { return sheet->DocTwrZapiszClick(sender); };
}
