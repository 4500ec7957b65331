/*
 * Builds and runs the new-document page of the documents ribbon. The header holds the type radios,
 * the Bufor box, a hidden date and the employee boxes; the grid edits NewDocumentLines through
 * NewDocumentLineEditor, and the bottom rows hold the EAN box, the collector button and small
 * buttons that run the ribbon's commands. A ribbon opener calls DocNowyClick, which opens the page
 * through the router, and enter with Entry::Open resets it. The goods and employee pickers return
 * through router callbacks to GoodsPicked and PracownikWybierzClick. SaveNewDocument validates,
 * pre-checks the stock, hands everything to NewDocumentSave::save, then returns to the list and
 * emits documentWritten. While the collector panel is open, the sheet's commands do nothing.
 */
#include "documents/NewDocumentSheet.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "common/KeyRelease.h"
#include "common/Controls.h"
#include "common/EditedGrid.h"
#include "ledger/DocumentTypes.h"
#include "documents/NewDocumentCollector.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Title the page reports through title(); the window title is set separately, by type, when a
// document is opened.
const QString kTitleNewDocument = QStringLiteral("Dodawanie dokumentu");

// The default branch serves DRT and any other type.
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

NewDocumentSheet::NewDocumentSheet(Frame &window, DocumentRibbon &ribbon)
    : Screen(window, QStringLiteral("NewDocumentSheet")), m_ribbon(ribbon)
{
    // Created before buildSheet, because the grid takes it as its model there.
    m_lines = new NewDocumentLines(this);
    m_lines->setObjectName(QStringLiteral("NewDocumentLines"));
    buildSheet();
    connectCommands();
    // The sheet's line count follows its lines.
    auto follow = [this] { NewDocLineCount = m_lines->rowCount(); };
    // Connected to insertion, removal and reset, so NewDocLineCount tracks every way the row count
    // can change.
    connect(m_lines, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_lines, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_lines, &QAbstractItemModel::modelReset, this, follow);
}

void NewDocumentSheet::buildSheet()
{
    // The one page widget, returned by sheet() for the page's only mode.
    QWidget *sheet = TabSheet14 = w.addSheet(QStringLiteral("TabSheet14"), QStringLiteral("pcDokumenty"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);

    sPanel16 = named(new QFrame(sheet), "sPanel16");
    sPanel16->setFrameShape(QFrame::StyledPanel);
    auto *header = new QHBoxLayout(sPanel16);
    sLabel47 = named(new QLabel(QStringLiteral("Data dokumentu: "), sPanel16), "sLabel47");
    header->addWidget(sLabel47);
    // The radios are exclusive through the group and disabled, so the user cannot change the type;
    // only DocNowyClick and setCheckedType check one.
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
    // Checked by default, so a document is saved with the buffer status unless the user clears the
    // box.
    chbDokDodajBufor->setChecked(true);
    header->addWidget(chbDokDodajBufor);
    // Hidden and disabled: PrepareNewDocument sets it to today and the label shows that date, and
    // the save takes it as the document date.
    DateTimePicker1 = named(new QDateEdit(sPanel16), "DateTimePicker1");
    DisplayForms::setUpDateEdit(DateTimePicker1);
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker1->setEnabled(false);
    DateTimePicker1->hide();
    header->addStretch(1);
    sLabel37 = named(new QLabel(QStringLiteral("Pracownik "), sPanel16), "sLabel37");
    header->addWidget(sLabel37);
    Edit1 = named(new QLineEdit(sPanel16), "Edit1");
    // Read-only, so the employee can only come from the picker; Edit2 and Edit3 show the picked
    // names.
    Edit1->setReadOnly(true);
    Edit1->setToolTip(QStringLiteral("Dwukrotne kliknięcie lub Enter: wybór pracownika"));
    Edit2 = named(new QLineEdit(sPanel16), "Edit2");
    Edit3 = named(new QLineEdit(sPanel16), "Edit3");
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        header->addWidget(e);
    Edit2->setEnabled(false);
    Edit3->setEnabled(false);
    layout->addWidget(sPanel16);

    AdvStringGrid1 = named(new EditedGrid(sheet), "AdvStringGrid1");
    AdvStringGrid1->setModel(m_lines);
    m_editor = new NewDocumentLineEditor(AdvStringGrid1);
    AdvStringGrid1->setItemDelegate(m_editor);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit on the current cell; the model makes only the
    // quantity column editable.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Starting widths of the id, code, name and quantity columns; code and name are widened to
    // their contents on each append.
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
    auto mini = [&](const char *name, const QString &hint) { return addBarButton<QToolButton>(bar, sPanel10, name, hint); };
    AdvGlowButton14 = mini("AdvGlowButton14", QStringLiteral("Dodaj towar"));
    AdvGlowButton15 = mini("AdvGlowButton15", QStringLiteral("Dodaj pracownika"));
    AdvGlowButton16 = mini("AdvGlowButton16", QStringLiteral("Usuń towar"));
    AdvGlowButton17 = mini("AdvGlowButton17", QStringLiteral("Zapisz"));
    AdvGlowButton18 = mini("AdvGlowButton18", QStringLiteral("Anuluj dodawanie"));
    bar->addStretch(1);
    layout->addWidget(sPanel10);

    // The collector gets the window and this sheet; its open state gates the sheet's commands
    // through isOpen and collectorPanelShown.
    m_collector = new NewDocumentCollector(w, *this, sheet);

    Edit1->installEventFilter(this); // the double click picks the employee
    // Keys of the grid, the employee box and the EAN box are handled on release, in keyReleased.
    auto *keys = new KeyRelease(this, [this](QObject *control, QKeyEvent *e) { return keyReleased(control, e); });
    keys->watch({AdvStringGrid1, Edit1, sEdit14});
    // Ctrl+Home/End move on the release, keeping the column; the grid's own move on the press would not.
    keys->swallowPress([this](QObject *control, QKeyEvent *e) {
        return control == AdvStringGrid1 && shownIn(smNewDocument) &&
               (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && e->modifiers() == Qt::ControlModifier;
    });
}

void NewDocumentSheet::connectCommands()
{
    connect(sBitBtn14, &QAbstractButton::clicked, this, guarded([this] { sBitBtn14Click(); }));
    // The sheet's small buttons run the edit bar's commands.
    connect(AdvGlowButton14, &QAbstractButton::clicked, this, guarded([this] { m_ribbon.DocTwrDodajClick(); }));
    connect(AdvGlowButton15, &QAbstractButton::clicked, this, guarded([this] { m_ribbon.DocPracDodajClick(); }));
    connect(AdvGlowButton16, &QAbstractButton::clicked, this, guarded([this] { m_ribbon.DocTwrDeleteClick(); }));
    connect(AdvGlowButton18, &QAbstractButton::clicked, this, guarded([this] { m_ribbon.DocTwrAnulujClick(); }));
    // DocTwrZapiszClick returns the saved document's key, which this click discards; the button is
    // passed as the sender.
    connect(AdvGlowButton17, &QAbstractButton::clicked, this,
            [this] { runGuarded([this] { m_ribbon.DocTwrZapiszClick(AdvGlowButton17); }); });
    // Esc released on a small button is "Anuluj", as on the edit bar.
    auto *escape = new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        // Clicks the ribbon button, so the cancel runs through the ribbon's own handler and its
        // question.
        m_ribbon.DocTwrAnuluj->click();
        return true;
    });
    escape->watch({AdvGlowButton14, AdvGlowButton15, AdvGlowButton16, AdvGlowButton17, AdvGlowButton18});

    // Openers exist for DPT, DWT, DPZ and DRT only, so DRM can be checked only through
    // setCheckedType.
    const std::pair<QToolButton *, int> openers[] = {
        {m_ribbon.DocNowyDPT, dtDPT}, {m_ribbon.DocNowyDWT, dtDWT}, {m_ribbon.DocNowyDPZ, dtDPZ}, {m_ribbon.DocNowyDRT, dtDRT}};
    for (const auto &[button, type] : openers)
        connect(button, &QAbstractButton::clicked, this, guarded([this, type = type] { DocNowyClick(type); }));
}

QList<int> NewDocumentSheet::modes() const { return {smNewDocument}; }
QWidget *NewDocumentSheet::sheet(int) const { return TabSheet14; }
QWidget *NewDocumentSheet::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Documents); }
RibbonUse NewDocumentSheet::ribbonUse(int) const { return RibbonUse::Alone; }
QString NewDocumentSheet::title(int) const { return kTitleNewDocument; }

// Only a fresh open clears the sheet; a return from a picker keeps the lines and employee. The
// ribbon is laid out for the new document in both cases.
void NewDocumentSheet::enter(int, Entry how)
{
    if (how == Entry::Open)
        PrepareNewDocument();
    m_ribbon.layOut(DocumentRibbon::NewDocument, this);
}

// Back from a picker, the focus goes to the grid for the next quantity.
void NewDocumentSheet::shown(int, Entry how)
{
    if (how == Entry::Return)
        AdvStringGrid1->setFocus();
}

void NewDocumentSheet::addGoods()
{
    // The ribbon's commands are ignored while the collector panel is open.
    if (!m_collector->isOpen())
        DocTwrDodajClick();
}

void NewDocumentSheet::removeLine()
{
    if (!m_collector->isOpen())
        DocTwrDeleteClick();
}

void NewDocumentSheet::addEmployee()
{
    if (!m_collector->isOpen())
        DocPracDodajClick();
}

void NewDocumentSheet::cancelEdit()
{
    if (!m_collector->isOpen())
        DocTwrAnulujClick();
}

std::optional<DocumentKey> NewDocumentSheet::save(QObject *)
{
    // Returns nullopt while the collector is open, or when SaveNewDocument refuses.
    if (m_collector->isOpen())
        return std::nullopt;
    return SaveNewDocument();
}

std::optional<DocumentKey> NewDocumentSheet::documentToPrint(QObject *sender)
{
    // Printing goes through the ribbon's save click, so a new document is saved before it can be
    // printed.
    return m_ribbon.DocTwrZapiszClick(sender);
}

void NewDocumentSheet::collectorPanelShown(bool shown)
{
    // The whole sheet and the ribbon's sheet commands stay disabled while the collector panel is
    // shown.
    for (QWidget *c : std::initializer_list<QWidget *>{sPanel16, AdvStringGrid1, sPanel15, sPanel10})
        c->setEnabled(!shown);
    m_ribbon.setSheetCommandsEnabled(!shown);
}

void NewDocumentSheet::sBitBtn14Click()
{
    if (shownIn(smNewDocument))
        m_collector->Button1Click();
}

bool NewDocumentSheet::back(int)
{
    // Always reports back as handled: it does nothing while the collector is open, and otherwise
    // cancels through the ribbon button, which asks first when there is anything to lose.
    if (m_collector->isOpen())
        return true;
    // The page's back command drops the new document, with its question.
    m_ribbon.DocTwrAnuluj->click();
    return true;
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
    // Returns 0 when no radio is checked.
    return rbtDRM->isChecked() ? dtDRM : 0;
}

void NewDocumentSheet::setCheckedType(int type)
{
    QRadioButton *radios[] = {rbtDPT, rbtDWT, rbtDPZ, rbtDRT, rbtDRM};
    // Types 1 to 5 follow the radio order, so type 4 checks rbtDRT; any other value leaves the
    // radios unchanged.
    if (type >= 1 && type <= 5)
        radios[type - 1]->setChecked(true);
}

void NewDocumentSheet::DocNowyClick(int type)
{
    // Nothing opens without rights. Errors from opening the page are shown as a message, and the
    // radio, title and focus below are still set.
    if (!w.checkRights())
        return;
    try {
        router().openChild(smNewDocument);
    } catch (const db::DbError &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + e.text());
    } catch (const AppError &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + e.text());
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd nowego dokumentu: ") + QString::fromUtf8(e.what()));
    }
    QRadioButton *radios[] = {rbtDPT, rbtDWT, rbtDPZ, rbtDRT};
    // The four radios are indexed by type - 1, which takes types 1 to 4.
    radios[type - 1]->setChecked(true);
    w.setTitle(openingTitle(type));
    if (type != dtDRT)
        AdvStringGrid1->setFocus();
}

void NewDocumentSheet::PrepareNewDocument()
{
    // Lines, the line count, the employee id and the employee boxes are cleared, and the date is
    // reset to today on the local clock.
    m_lines->clear();
    NewDocLineCount = 0;
    NewDocEmployeeId.clear();
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->clear();
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    sLabel47->setText(QStringLiteral("Data dokumentu: ") + DisplayForms::dateText(today));
    for (QRadioButton *r : {rbtDPT, rbtDWT, rbtDPZ, rbtDRT, rbtDRM})
        r->setEnabled(false);
}

void NewDocumentSheet::AppendNewDocLine(const QString &goodsId, const QString &code, const QString &name,
                                        const QString &quantity)
{
    m_lines->append({goodsId, code, name, quantity});
    // Code and name widen to their longest text after each append.
    AdvStringGrid1->resizeColumnToContents(NewDocumentLines::colCode);
    AdvStringGrid1->resizeColumnToContents(NewDocumentLines::colName);
}

PickContext NewDocumentSheet::pickContext() const
{
    PickContext pick;
    pick.docType = checkedType();
    pick.employeeCode = Edit1->text().trimmed();
    pick.employeeId = NewDocEmployeeId.trimmed().toInt();
    // The ids of goods already on the sheet go to the picker with the type and the employee.
    pick.goodsIds = m_lines->goodsIds();
    return pick;
}

void NewDocumentSheet::DocPracDodajClick()
{
    if (!shownIn(smNewDocument))
        return;
    // The employee list lays itself out as the picker (mode 103) and loads.
    router().pick(smPickEmployee, pickContext(), [this](const PickedEmployee &employee) { PracownikWybierzClick(employee); });
}

void NewDocumentSheet::backToSheet() { router().returnTo(smNewDocument); }

void NewDocumentSheet::PracownikWybierzClick(const PickedEmployee &employee)
{
    // Runs only as the employee pick's taker, while the list picks for this sheet.
    if (!w.checkRights())
        return;
    // The id is kept as text; the save trims and parses it.
    NewDocEmployeeId = QString::number(employee.id);
    Edit1->setText(employee.code);
    Edit2->setText(employee.firstName);
    Edit3->setText(employee.lastName);
    backToSheet();
}

void NewDocumentSheet::DocTwrDodajClick()
{
    if (!shownIn(smNewDocument))
        return;
    w.hideSignInPanel();
    // The goods list lays itself out as the picker (mode 102) and offers only what the type may take.
    router().pick(smPickGoodsForNewDocument, pickContext(), [this](const PickedGoods &goods) { GoodsPicked(goods); });
}

// After the warning the cursor moves to the existing line's quantity, where the new amount should
// be typed.
void NewDocumentSheet::refuseDuplicate(int row)
{
    messageBox(QStringLiteral("Wybrany towar jest już na dokumencie.\n"
                              "Wpisz nową ilość towaru, jeśli chcesz zmodyfikować pozycję dokumentu."),
               QStringLiteral("Dokument"), MsgButtons::Ok, MsgIcon::Warning);
    AdvStringGrid1->setCurrentIndex(m_lines->index(row, NewDocumentLines::colQuantity));
}

void NewDocumentSheet::GoodsPicked(const PickedGoods &goods)
{
    if (!w.checkRights())
        return;
    const QString id = QString::number(goods.id);
    // Picking an item that is already on a line is refused; only a scan may add a second line for
    // the same item.
    const int existing = m_lines->rowOfGoods(id);
    if (existing >= 0) {
        refuseDuplicate(existing);
        backToSheet();
        // The cursor is set again after backToSheet, on the existing line's quantity.
        AdvStringGrid1->setCurrentIndex(m_lines->index(existing, NewDocumentLines::colQuantity));
        return;
    }
    // A picked item starts at quantity 0, which firstBadQuantity rejects, so the user has to type
    // a real quantity before saving.
    AppendNewDocLine(id, goods.code, goods.name, QStringLiteral("0"));
    backToSheet();
    AdvStringGrid1->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, NewDocumentLines::colQuantity));
    // The first argument picks the status panel that gets the text.
    w.setStatusPanel(1, QStringLiteral(" Dodano towar do dokumentu"));
}

void NewDocumentSheet::sEdit14Enter()
{
    const QString ean = sEdit14->text().trimmed();
    // A hand scanner types the next code straight after this Enter: that typing replaces this code.
    sEdit14->selectAll();
    if (ean.isEmpty())
        return;
    // Every scan is a line of one piece, also for an item already on the sheet (the save adds
    // the lines up) or in the archive; a code of no item adds nothing, without a word.
    const std::optional<NewDocLine> goods = NewDocumentSave::goodsByEan(dm->SearchEAN.connection(), ean);
    if (!goods)
        return;
    AppendNewDocLine(goods->goodsId, goods->code, goods->name, QStringLiteral("1"));
    AdvStringGrid1->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, NewDocumentLines::colQuantity));
}

void NewDocumentSheet::DocTwrDeleteClick()
{
    if (!shownIn(smNewDocument))
        return;
    if (m_lines->rowCount() == 0) {
        messageBox(QStringLiteral("Na liście nie ma towarów do usunięcia."), QStringLiteral("Dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A current row outside the lines means no line is selected.
    const int row = AdvStringGrid1->currentIndex().row();
    if (row < 0 || row >= m_lines->rowCount()) {
        AdvStringGrid1->setFocus(); // the cursor is on no line: nothing to remove
        return;
    }
    const int column = qMax(0, AdvStringGrid1->currentIndex().column());
    m_lines->removeLine(row);
    // The cursor keeps its column and stays on the same row, or the new last one. Example:
    // removing row 2 of rows 0 to 2 leaves it on row 1.
    if (m_lines->rowCount() > 0)
        AdvStringGrid1->setCurrentIndex(m_lines->index(qMin(row, m_lines->rowCount() - 1), column));
    w.setStatusPanel(1, QStringLiteral("Zakończono usuwanie towaru z dokumentu."));
    AdvStringGrid1->setFocus();
}

void NewDocumentSheet::DocTwrAnulujClick()
{
    if (!shownIn(smNewDocument))
        return;
    // The question comes only when both an employee and lines are present; otherwise the sheet is
    // dropped at once.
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
    // Only a successful save clears the employee here; a cancel leaves it for PrepareNewDocument
    // on the next open.
    if (afterSave) {
        for (QLineEdit *e : {Edit1, Edit2, Edit3})
            e->clear();
        NewDocEmployeeId = QStringLiteral("0");
    }
    router().returnTo(smDocumentList);
}

std::optional<DocumentKey> NewDocumentSheet::SaveNewDocument()
{
    // Runs first, so a quantity still open in its editor reaches the lines before they are copied.
    m_editor->commitOpenEditor();
    if (Edit1->text().isEmpty()) {
        messageBox(QStringLiteral("Proszę dodać pracownika do dokumentu."), QStringLiteral("Nowy dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        // Enter there picks the employee.
        Edit1->setFocus();
        return std::nullopt;
    }
    if (m_lines->rowCount() == 0) {
        messageBox(QStringLiteral("Nie dodano żadnego towaru do dokumentu."), QStringLiteral("Nowy dokument"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    NewDocumentData doc;
    doc.type = checkedType();
    doc.employeeId = NewDocEmployeeId;
    doc.employeeCode = Edit1->text().trimmed();
    doc.lines = m_lines->lines();
    doc.buffer = chbDokDodajBufor->isChecked();
    doc.documentDate = DateTimePicker1->date();
    doc.userCode = w.session().userCode;

    // The first line that is no whole number from 1 up to the int range is refused, and the cursor
    // goes to its quantity.
    const int bad = NewDocumentSave::firstBadQuantity(doc.lines);
    if (bad >= 0) {
        messageBox(NewDocumentSave::quantityMessage(doc.type), QStringLiteral("Błędna ilość towaru"), MsgButtons::Ok,
                   MsgIcon::Warning);
        AdvStringGrid1->setFocus();
        AdvStringGrid1->setCurrentIndex(m_lines->index(bad, NewDocumentLines::colQuantity));
        return std::nullopt;
    }
    const db::Connection &connection = dm->ADConnection1;
    QString report, caption;
    // Pre-check without locking, for a quick answer before the question; save repeats it under
    // locks.
    if (!NewDocumentSave::checkStock(connection, doc, report, caption)) {
        messageBox(report, caption, MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    // Only a DPT offers a scrapping document.
    if (doc.type == dtDPT)
        doc.withScrapping = messageBox(QStringLiteral("Czy stworzyć dokument złomowania (DRT)?"),
                                       QStringLiteral("Dokument złomowania"), MsgButtons::YesNo,
                                       MsgIcon::Question) == IdYes;
    // Exceptions from the save pass up to the caller of this method.
    const NewDocumentOutcome saved = NewDocumentSave::save(connection, doc);
    if (!saved.written) {
        messageBox(saved.refusal, saved.refusalCaption, MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    w.setStatusPanel(1, QStringLiteral("Zakończono dodawanie nowego dokumentu."));
    // The sheet returns to the list before documentWritten is emitted.
    returnToList(true);
    // The list, reloaded as last built, stands on the saved document when its filters show it.
    emit documentWritten(doc.type, saved.number);
    return DocumentKey{doc.type, saved.number, saved.fullNumber, saved.firstLineId};
}

void NewDocumentSheet::gridKeyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    if (!shownIn(smNewDocument))
        return;
    switch (key) {
    case Qt::Key_Return:
    // Enter clicks the ribbon's save button, so it runs the same path as a click; Escape calls the
    // cancel handler directly.
    case Qt::Key_Enter: m_ribbon.DocTwrZapisz->click(); break;
    case Qt::Key_Insert: m_ribbon.DocTwrDodaj->click(); break;
    case Qt::Key_Delete: m_ribbon.DocTwrDelete->click(); break;
    case Qt::Key_Escape: m_ribbon.DocTwrAnulujClick(); break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home and Ctrl+End jump to the first or last line, keeping the current column; with
        // no lines nothing moves.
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
    // A double click on the employee box opens the employee picker and is consumed.
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { m_ribbon.DocPracDodajClick(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool NewDocumentSheet::keyReleased(QObject *control, QKeyEvent *event)
{
    const int key = event->key();
    if (control == AdvStringGrid1) {
        gridKeyReleased(key, event->modifiers());
    } else if (control == Edit1) {
        if (isEnterKey(key))
            m_ribbon.DocPracDodajClick();
        else if (key == Qt::Key_Escape)
            m_ribbon.DocTwrAnuluj->click();
    } else if (control == sEdit14) {
        if (isEnterKey(key))
            sEdit14Enter();
        else if (key == Qt::Key_Escape)
            m_ribbon.Image2Click();
    }
    // Always returns false, so the released key is passed on after it is handled here.
    return false;
}
