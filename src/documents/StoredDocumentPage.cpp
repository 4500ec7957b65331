/*
 * Shows a stored document's lines in a grid and, when the document is in the buffer and this
 * workstation holds its pending edit, lets the user change quantities, add and remove lines, and
 * commit or undo the edit through StoredDocumentEdit. openDocument reads the lines query, fills
 * the header and audit labels from the first line, decides m_editing, claims the pending edit and
 * takes the snapshot that the change test compares against. Typed text does not go into the model:
 * the delegate copies it into the hidden sEdit11/sEdit12, and the queued end of the typing hands
 * it to DBAdvGrid5EditCellDone, which checks, writes and rereads the lines. Every command first
 * calls settleTypedQuantity, so typing that is still pending is written first. Refusals go through
 * refuse, which may send the sheet back to the list and open the document again.
 */
#include "documents/StoredDocumentPage.h"

#include "frame/DataModule.h"
#include "common/DisplayForms.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/KeyRelease.h"
#include "common/Controls.h"
#include "documents/NewDocumentSheet.h"
#include "documents/DocumentListQuery.h"
#include "ledger/DocumentTypes.h"
#include "common/MessageService.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// title() picks between these two by m_editing; titleEdit is also the caption of messages shown
// while editing and the title set again after a goods pick.
const QString titleEdit = QStringLiteral("Edycja dokumentu");
const QString titleView = QStringLiteral("Podgląd dokumentu");

// Year, month and day with the date separator; empty for no date.
QString sheetDate(const QVariant &value)
{
    // A null value or one whose text is only blanks gives an empty label instead of a converted
    // date.
    if (value.toString().trimmed().isEmpty())
        return {};
    return DisplayForms::yearFirstDateText(db::dateFromDb(value));
}

} // namespace

// The line set as the grid shows it: only the quantity of a document opened for editing
// can be typed into; what is typed goes to the sheet's handlers, never into the model.
class LineSetModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Set by openDocument from m_editing; while false no cell is editable, so a document opened
    // for viewing stays read-only.
    bool writable = false;
    // Stays -1 until afterLinesOpened reads it from the query's record; with -1 no column matches,
    // so nothing is editable.
    int quantityColumn = -1;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        // Only the quantity column of a writable set gains the editable flag; every other flag
        // comes from the source unchanged.
        if (writable && index.column() == quantityColumn)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Refusing every write keeps the query's rows as they were read; the grid shows a new quantity
    // only after readLines rereads the lines.
    bool setData(const QModelIndex &, const QVariant &, int) override { return false; }
};

namespace {

// Editor of the quantity cell: each keystroke is forwarded to the page, and the end of the typing
// is handed over after the view has closed the editor; the model is never written.
class QuantityDelegate : public GridDelegate {
public:
    QuantityDelegate(StoredDocumentPage *page) : GridDelegate(page), m_page(page)
    {
        // The end of a cell's typing is handled once the editor is gone.
        connect(this, &QAbstractItemDelegate::closeEditor, page,
                [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    // RevertModelCache is the hint the view gives when the editor is left with
                    // Esc: the text held in the hidden edits is dropped, so nothing is written.
                    // Any other end (Enter, Tab, focus leaving) goes to EditCellDone, whose
                    // exceptions runGuarded shows.
                    if (hint == QAbstractItemDelegate::RevertModelCache)
                        m_page->DataSource5StateChange();
                    else
                        runGuarded([&] { m_page->DBAdvGrid5EditCellDone(m_column, m_row); });
                },
                Qt::QueuedConnection);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Clears text left from an earlier cell, so a cell that is opened and closed without
        // typing finds sEdit11 empty and writes nothing.
        m_page->DataSource5StateChange();
        // Kept for the closeEditor handler, which gets no index; the members are mutable because
        // createEditor is const.
        m_row = index.row();
        m_column = index.column();
        auto *editor = new QLineEdit(parent);
        const int row = index.row();
        // textEdited fires only on the user's typing, not on the setText in setEditorData, so the
        // hidden edits fill only once something is typed. Each keystroke copies the whole text
        // along with the row.
        connect(editor, &QLineEdit::textEdited, m_page,
                [this, row](const QString &text) { m_page->DBAdvGrid5EditChange(row, text); });
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the quantity shown in the cell.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    // Left empty: the page writes the quantity to the database and rereads it, so the model is
    // never set from here.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    StoredDocumentPage *m_page;
    // -1 until the first editor is created.
    mutable int m_row = -1;
    mutable int m_column = -1;
};

} // namespace

void StoredDocumentGrid::keyPressEvent(QKeyEvent *event)
{
    // Remembered so that only an Esc whose press reached the grid counts on release; an Esc
    // released here after its press went elsewhere is not passed on.
    if (event->key() == Qt::Key_Escape)
        m_escapePressed = true;
    EditedGrid::keyPressEvent(event);
}

void StoredDocumentGrid::keyReleaseEvent(QKeyEvent *event)
{
    // The base class handles the release first; then it reaches keyReleased (onGridKey) once per
    // physical release, with auto-repeats skipped.
    EditedGrid::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Escape) {
        if (!m_escapePressed)
            return;
        m_escapePressed = false;
    }
    if (keyReleased && !event->isAutoRepeat())
        keyReleased(event);
}

StoredDocumentPage::StoredDocumentPage(Frame &window, DocumentRibbon &ribbon, NewDocumentSheet &newDocument)
    : Screen(window, QStringLiteral("StoredDocumentPage")), m_ribbon(ribbon), m_newDocument(newDocument)
{
    buildSheet();
}

// A single screen mode; the mode argument of sheet, ribbonPage, ribbonUse and title is ignored.
QList<int> StoredDocumentPage::modes() const { return {smDocumentView}; }
QWidget *StoredDocumentPage::sheet(int) const { return stsDokPodglEdycja; }
QWidget *StoredDocumentPage::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Documents); }
RibbonUse StoredDocumentPage::ribbonUse(int) const { return RibbonUse::Alone; }
QString StoredDocumentPage::title(int) const { return m_editing ? titleEdit : titleView; }

void StoredDocumentPage::enter(int, Entry)
{
    // Reads m_editing, which openDocument sets before it calls openChild.
    m_ribbon.layOut(m_editing ? DocumentRibbon::StoredEdit : DocumentRibbon::StoredView, this);
}

void StoredDocumentPage::shown(int, Entry how)
{
    // The grid takes the focus only when coming back from another screen, such as the goods pick.
    if (how == Entry::Return)
        DBAdvGrid5->setFocus();
}

bool StoredDocumentPage::back(int)
{
    // A document opened for editing is left through its undo, so that no pending edit stays behind.
    if (!m_editing)
        return false;
    // Reports the key as handled even when the undo is refused, so the sheet stays open with its
    // edit.
    UndoDocumentEdit();
    return true;
}

// A document opened for viewing is left freely; an edited one only when discardEdit agrees.
bool StoredDocumentPage::mayLeave(int) { return LeaveStoredDocument(); }

void StoredDocumentPage::buildSheet()
{
    QWidget *sheet = stsDokPodglEdycja =
        w.addSheet(QStringLiteral("stsDokPodglEdycja"), QStringLiteral("pcDokumenty"));
    auto *layout = new QVBoxLayout(sheet);

    auto *top = new QWidget(sheet);
    top->setObjectName(QStringLiteral("sPanel26"));
    auto *topLayout = new QGridLayout(top);
    auto label = [top](const char *name, const QString &text = {}) {
        auto *l = named(new QLabel(text, top), name);
        return l;
    };
    auto edit = [top](const char *name) {
        auto *e = named(new QLineEdit(top), name);
        // The header edits only display values; none of them can be typed into.
        e->setEnabled(false);
        return e;
    };
    sLabel42 = label("sLabel42");
    sLabel43 = label("sLabel43");
    // The document number shows bold, three points larger than the default label font.
    QFont big = sLabel42->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    sLabel42->setFont(big);
    sEdit8 = edit("sEdit8");
    sEdit9 = edit("sEdit9");
    sEdit10 = edit("sEdit10");
    sCheckBox2 = new QCheckBox(QStringLiteral("Bufor"), top);
    sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
    topLayout->addWidget(new QLabel(QStringLiteral("Numer dokumentu:"), top), 0, 0);
    topLayout->addWidget(sLabel42, 0, 1);
    topLayout->addWidget(new QLabel(QStringLiteral("Data dokumentu:"), top), 1, 0);
    topLayout->addWidget(sLabel43, 1, 1);
    topLayout->addWidget(new QLabel(QStringLiteral("Pracownik"), top), 2, 0);
    auto *employee = new QHBoxLayout;
    employee->addWidget(sEdit8);
    employee->addWidget(sEdit9);
    employee->addWidget(sEdit10);
    topLayout->addLayout(employee, 2, 1);
    topLayout->addWidget(sCheckBox2, 3, 1);

    auto *changes = new QGroupBox(QStringLiteral("Modyfikacje"), top);
    changes->setObjectName(QStringLiteral("sGroupBox3"));
    auto *changesLayout = new QGridLayout(changes);
    Label30 = label("Label30");
    Label31 = label("Label31");
    Label32 = label("Label32");
    Label33 = label("Label33");
    // Each audit caption is paired with its value label; the loop reparents the labels into the
    // group box and lays them out one row per pair.
    const std::pair<QString, QLabel *> audit[] = {{QStringLiteral("Wprowadził:"), Label30},
                                                  {QStringLiteral("Data wprowadzenia:"), Label31},
                                                  {QStringLiteral("Zmodyfikował:"), Label32},
                                                  {QStringLiteral("Data ost. modyfikacji:"), Label33}};
    int row = 0;
    for (const auto &[caption, value] : audit) {
        value->setParent(changes);
        changesLayout->addWidget(new QLabel(caption, changes), row, 0);
        changesLayout->addWidget(value, row++, 1);
    }
    topLayout->addWidget(changes, 0, 2, 4, 1);
    topLayout->setColumnStretch(1, 1);

    sEdit11 = edit("sEdit11");
    sEdit12 = edit("sEdit12");
    Edit10 = edit("Edit10");
    // Hidden holders shared by the handlers: the typed text, the line id it was typed for, and the
    // stored form of the last accepted quantity.
    for (QLineEdit *hidden : {sEdit11, sEdit12, Edit10})
        hidden->hide();
    layout->addWidget(top);

    DBAdvGrid5 = new StoredDocumentGrid(sheet);
    DBAdvGrid5->setObjectName(QStringLiteral("DBAdvGrid5"));
    // A proxy over ADQuery6, so editability and writes are decided here without touching the
    // query.
    m_lines = new LineSetModel(this);
    m_lines->setSourceModel(dm->ADQuery6);
    DBAdvGrid5->setModel(m_lines);
    DBAdvGrid5->setItemDelegate(new QuantityDelegate(this));
    DBAdvGrid5->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a typed digit open the editor directly; the proxy's flags still limit
    // that to the quantity column of a writable set.
    DBAdvGrid5->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    DBAdvGrid5->verticalHeader()->setDefaultSectionSize(22);
    fitRowNumbers(DBAdvGrid5);
    // Released keys reach onGridKey inside runGuarded, so an exception becomes a message instead
    // of leaving the handler.
    DBAdvGrid5->keyReleased = [this](QKeyEvent *e) { runGuarded([&] { onGridKey(e); }); };
    // Every opening or reread of the lines redoes the column setup, since the quantity column's
    // index comes from the query's record.
    connect(dm->ADQuery6, &ListQuery::afterOpen, this, [this] { afterLinesOpened(); });
    layout->addWidget(DBAdvGrid5, 1);

    auto *bottom = new QWidget(sheet);
    bottom->setObjectName(QStringLiteral("sPanel27"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    auto mini = [bottom, bottomLayout](const char *name, const QString &hint) {
        auto *b = addBarButton<QPushButton>(bottomLayout, bottom, name, hint);
        // Like the ribbon's buttons they leave the focus where it is: a cell being typed stays open.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    DocTwrDodajMini = mini("DocTwrDodajMini", QStringLiteral("Dodaj towar"));
    DocTwrDeleteMini = mini("DocTwrDeleteMini", QStringLiteral("Usuń towar"));
    DocTwrZapiszMini = mini("DocTwrZapiszMini", QStringLiteral("Zapisz"));
    DocTwrAnulujMini = mini("DocTwrAnulujMini", QStringLiteral("Anuluj edycję"));
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);

    connect(DocTwrDodajMini, &QAbstractButton::clicked, this, guarded([this] { DocTwrDodajClick(); }));
    connect(DocTwrDeleteMini, &QAbstractButton::clicked, this, guarded([this] { DocTwrDeleteClick(); }));
    connect(DocTwrZapiszMini, &QAbstractButton::clicked, this, guarded([this] { CommitDocumentEdit(); }));
    connect(DocTwrAnulujMini, &QAbstractButton::clicked, this, guarded([this] { UndoDocumentEdit(); }));
    // Esc released on a small button of the sheet is "Anuluj edycję".
    auto *escape = new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        // Clicks the ribbon's DocTwrAnuluj button, so Esc here runs the same command as the
        // ribbon.
        DocTwrDeleteKeyUp();
        return true;
    });
    // Only these four buttons are watched; an Esc on other widgets is not taken by this filter.
    escape->watch({DocTwrDodajMini, DocTwrDeleteMini, DocTwrZapiszMini, DocTwrAnulujMini});
}

void StoredDocumentPage::DocTwrDeleteKeyUp() { m_ribbon.DocTwrAnuluj->click(); }

bool StoredDocumentPage::lineSetEditing() const { return DBAdvGrid5->editing(); }

// The column index by field name; -1 when the record has no such field.
int StoredDocumentPage::quantityColumn() const { return dm->ADQuery6->record().indexOf(QStringLiteral("Ilość")); }

void StoredDocumentPage::afterLinesOpened()
{
    const QSqlRecord record = dm->ADQuery6->record();
    m_lines->quantityColumn = quantityColumn();
    const QStringList shown{QStringLiteral("Kod towaru"), QStringLiteral("Nazwa towaru"), QStringLiteral("Ilość")};
    // Only three columns stay visible, matched by name without regard to case.
    for (int c = 0; c < record.count(); ++c)
        DBAdvGrid5->setColumnHidden(c, !shown.contains(record.fieldName(c), Qt::CaseInsensitive));
    // All rows are fetched before the resize, so widths fit every line, and rowCount in lineValues
    // and rowOfLine counts the whole set.
    dm->ADQuery6->fetchAll();
    DBAdvGrid5->resizeColumnsToContents();
    for (int c = 0; c < record.count(); ++c)
        if (!DBAdvGrid5->isColumnHidden(c))
            DBAdvGrid5->setColumnWidth(c, DBAdvGrid5->columnWidth(c) + 10);
}

// Reruns the same statement; afterOpen then sets up the columns again.
void StoredDocumentPage::readLines() { dm->ADQuery6->reopen(); }

// The grid's lines as the change test, the snapshot and commit's linesAsRead see them; empty when
// the query is closed.
QList<StoredDocumentEdit::LineValues> StoredDocumentPage::lineValues() const
{
    QList<StoredDocumentEdit::LineValues> lines;
    ListQuery *q = dm->ADQuery6;
    if (!q->isOpen())
        return lines;
    for (int row = 0; row < q->rowCount(); ++row)
        lines.append({q->value(row, QStringLiteral("towid")).toInt(), q->value(row, QStringLiteral("Ilość")).toInt(),
                      q->value(row, QStringLiteral("dok_id")).toInt()});
    return lines;
}

// Rows are searched by line id because a reread may move a line to another row; -1 when the line
// is no longer in the set.
int StoredDocumentPage::rowOfLine(int lineId) const
{
    ListQuery *q = dm->ADQuery6;
    for (int row = 0; row < q->rowCount(); ++row)
        if (q->value(row, QStringLiteral("dok_id")).toInt() == lineId)
            return row;
    return -1;
}

void StoredDocumentPage::setCursor(int row, bool takeFocus)
{
    // Out-of-range rows are ignored, e.g. rowCount() - 1 = -1 on an empty set.
    if (row < 0 || row >= m_lines->rowCount())
        return;
    // The cursor lands on the quantity cell, so typing at once edits the quantity.
    DBAdvGrid5->setCurrentIndex(m_lines->index(row, quantityColumn()));
    if (takeFocus)
        DBAdvGrid5->setFocus();
}

// The ribbon's button is clicked when it is visible, so the command takes the same path as a
// click; otherwise the page's own method runs.
void StoredDocumentPage::pressRibbonButton(QAbstractButton *button, const std::function<void()> &sameCommand)
{
    if (button->isVisibleTo(w.widget()))
        button->click();
    else
        sameCommand();
}

void StoredDocumentPage::DocEditClick(const std::optional<ListedDocument> &listed)
{
    // The rights check comes before anything is read; nothing opens without a listed row.
    if (!w.checkRights())
        return;
    if (listed)
        openDocument(listed->key, listed->date, listed->status);
}

// With an invalid date and an empty status, openDocument treats the opening as not from a list and
// takes the date and status from the lines.
void StoredDocumentPage::openDocument(const DocumentKey &key) { openDocument(key, QVariant(), QString()); }

std::optional<DocumentKey> StoredDocumentPage::documentToPrint(QObject *sender)
{
    // A document opened for viewing prints as it is stored: nothing is written.
    if (!m_editing)
        return m_header.key;
    // While editing, printing first goes through the ribbon's save, which gives the key to print,
    // or nothing when the save did not happen.
    return m_ribbon.DocTwrZapiszClick(sender);
}

void StoredDocumentPage::showPrinted(const DocumentKey &key)
{
    // Opens the printed document only when this sheet is not the current screen already.
    if (router().current() != this)
        openDocument(key);
}

void StoredDocumentPage::openDocument(const DocumentKey &key, const QVariant &listDate, const QString &listStatus)
{
    // The line grid is emptied.
    dm->ADQuery6->close();
    // The opened document's type and number as text.
    OpenDocType = QString::number(key.type);
    OpenDocNumber = QString::number(key.number);
    sLabel42->setText(key.fullNumber);
    sLabel43->setText(sheetDate(listDate));

    // A missing or unreadable lines file puts a message in the status panel and opens nothing; the
    // grid stays closed.
    QFile file(StoredDocumentEdit::linesFile(dm->ADConnection1));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        w.setStatusPanel(1, QStringLiteral(" Nie można wykonać operacji ! [ Error:TO726W8 ]"));
        return;
    }
    // The file's statement narrowed to this document by its key.
    const ListStatement statement = StoredDocumentEdit::linesStatement(QString::fromUtf8(file.readAll()), key);
    try {
        // A failing query shows its message and leaves the sheet unopened.
        dm->ADQuery6->open(statement.sql(), statement.binds());
    } catch (const std::exception &e) {
        showMessage(QStringLiteral("Błąd pokazania dokumentu: ") + QString::fromUtf8(e.what()));
        return;
    }
    ListQuery *lines = dm->ADQuery6;
    // No lines means the document is lost or was emptied; the grid is closed in both cases.
    if (lines->rowCount() == 0) {
        lines->close();
        // Cancelled meanwhile at another workstation, its number perhaps taken by the next document:
        // the list shows what there is now.
        if (const auto lost = DocumentIdentity::lostText(dm->ADConnection1, key)) {
            messageBox(*lost, titleEdit, MsgButtons::Ok, MsgIcon::Warning);
            emit documentChangedElsewhere(key.type, key.number);
            return;
        }
        // Emptied meanwhile at another workstation: nothing to show.
        showMessage(QStringLiteral("Błąd pokazania dokumentu: dokument nie ma już żadnych pozycji."));
        return;
    }

    // Header values from the first line, kept for lines added later.
    m_header.key = key;
    // Every line repeats the header, so the first line gives it; m_header keeps it for addLine
    // after all lines are removed.
    m_header.typeLetters = lines->value(0, QStringLiteral("typString")).toString().trimmed();
    m_header.year = lines->value(0, QStringLiteral("rok")).toInt();
    m_header.month = lines->value(0, QStringLiteral("miesiac")).toInt();
    m_header.day = lines->value(0, QStringLiteral("dzien")).toInt();
    m_header.documentDate = lines->value(0, QStringLiteral("Data dokumentu"));
    m_header.employeeId = lines->value(0, QStringLiteral("prc_id")).toInt();
    m_header.status = lines->value(0, QStringLiteral("status")).toInt();
    // Opened by its key, not from a list row: the date and the status come from its lines.
    const bool fromList = !listStatus.isEmpty() || listDate.isValid();
    if (!fromList)
        sLabel43->setText(sheetDate(m_header.documentDate));

    // "Bufor" starts checked when the lines' status is docBuffer.
    sCheckBox2->setChecked(m_header.status == docBuffer);
    // The new-document sheet's type is set from the line's type number.
    m_newDocument.setCheckedType(lines->value(0, QStringLiteral("typnr")).toInt());
    sEdit8->setText(lines->value(0, QStringLiteral("prc_kod")).toString());
    sEdit9->setText(lines->value(0, QStringLiteral("prc_imie")).toString());
    sEdit10->setText(lines->value(0, QStringLiteral("prc_nazwisko")).toString());
    Label31->setText(sheetDate(lines->value(0, QStringLiteral("dok_WprData"))));
    Label30->setText(lines->value(0, QStringLiteral("dok_WprUserKod")).toString().trimmed());
    Label33->setText(sheetDate(lines->value(0, QStringLiteral("dok_ModData"))));
    Label32->setText(lines->value(0, QStringLiteral("dok_ModUserKod")).toString().trimmed());

    // The quantity guard starts afresh with every opening.
    Edit10->clear();
    // With no line accepted yet, the first completion is always checked and written.
    m_lastAcceptedLine = 0;
    // Clears any typed text left from an earlier document.
    DataSource5StateChange();

    // The lines' own status counts too: a list row may still show a document approved meanwhile elsewhere.
    m_editing = (!fromList || listStatus == QLatin1String("B")) && m_header.status == docBuffer && key.type != dtDRM;
    if (m_editing && !StoredDocumentEdit::claimPendingEdit(dm->ADConnection1, key, false)) {
        // Another workstation's pending edit: taken over only on purpose, when that program ended during it.
        if (messageBox(StoredDocumentEdit::editedElsewhere(key.fullNumber) +
                           QStringLiteral("\nPrzejmij edycję tylko wtedy, gdy program na tamtym stanowisku został "
                                          "zamknięty w trakcie edycji: jego niezapisane zmiany przejdą na to "
                                          "stanowisko.\nCzy przejąć edycję dokumentu?"),
                       titleEdit, MsgButtons::YesNo, MsgIcon::Warning) != IdYes) {
            // Declined: the sheet is not opened at all, and its grid is closed.
            lines->close();
            m_editing = false;
            return;
        }
        // Takes the other workstation's lines over; the result is not checked here.
        StoredDocumentEdit::claimPendingEdit(dm->ADConnection1, key, true);
    }
    // True when this workstation's earlier pending edit is still in the table; commit and undo use
    // it to tell an edit settled elsewhere.
    m_ownEditLeft = m_editing && StoredDocumentEdit::hasOwnPendingEdit(dm->ADConnection1, key);
    m_lines->writable = m_editing;
    sCheckBox2->setEnabled(m_editing);
    if (m_editing)
        sCheckBox2->setChecked(true);
    // The snapshot holds the lines and the buffer state as opened; DocumentLinesChanged compares
    // against it.
    OpenDocument = StoredDocumentEdit::snapshot(m_editing || sCheckBox2->isChecked(), lineValues());
    for (QPushButton *b : {DocTwrDodajMini, DocTwrDeleteMini, DocTwrZapiszMini})
        b->setVisible(m_editing);
    DocTwrAnulujMini->show();
    router().openChild(smDocumentView);
    // The cursor starts on the first line.
    setCursor(0);
}

bool StoredDocumentPage::DocumentLinesChanged(const TDokument &snapshot) const
{
    // Marks in the table count too: a line removed and added again with its old quantity looks
    // unchanged on the grid, and an undo that wrote nothing would leave both lines pending.
    // A document opened for viewing is never changed by this sheet, whatever marks it carries.
    return StoredDocumentEdit::DocumentLinesChanged(snapshot, lineValues(), sCheckBox2->isChecked()) ||
           (m_editing && StoredDocumentEdit::hasPendingMarks(dm->ADConnection1, m_header.key));
}

void StoredDocumentPage::DataSource5StateChange()
{
    // Drops pending typed text: called at opening, at each new editor and on Esc in the editor.
    sEdit11->clear();
    sEdit12->clear();
}

void StoredDocumentPage::DBAdvGrid5EditChange(int row, const QString &text)
{
    // The line id is kept rather than the row, because a reread may move the line to another row.
    sEdit11->setText(text);
    sEdit12->setText(dm->ADQuery6->value(row, QStringLiteral("dok_id")).toString());
}

bool StoredDocumentPage::DBAdvGrid5EditCellDone(int column, int row)
{
    Q_UNUSED(row);
    // The text is read and then cleared before any check, so a second call for the same typing
    // (queued end and settleTypedQuantity) finds nothing to do.
    const QString typed = sEdit11->text();
    const int lineId = sEdit12->text().trimmed().toInt();
    DataSource5StateChange();
    // Viewing, another column or nothing typed: accepted, with nothing written.
    if (!m_editing || column != quantityColumn() || typed.isEmpty())
        return true;
    const int lineRow = rowOfLine(lineId);
    // The line is no longer in the set: nothing is written.
    if (lineRow < 0)
        return true;
    ListQuery *lines = dm->ADQuery6;
    const QuantityLine line{lineId, lines->value(lineRow, QStringLiteral("towid")).toInt(),
                            lines->value(lineRow, QStringLiteral("idPrac")).toInt(),
                            lines->value(lineRow, QStringLiteral("Data dokumentu")),
                            lines->value(lineRow, QStringLiteral("typString")).toString().trimmed()};
    // A text that is not a number throws AppError to the caller's guard; the typed text is already
    // cleared by then.
    const qint64 n = StoredDocumentEdit::parseQuantity(typed);
    // The stored form, e.g. 5 on an issue stores -5; Edit10 holds this form, so the repeat check
    // compares like with like.
    const qint64 stored = StoredDocumentEdit::storedQuantity(line.typeLetters, n);
    // A repeated completion of the same line with the value just accepted writes nothing.
    if (lineId == m_lastAcceptedLine && Edit10->text() == QString::number(stored))
        return true;
    // Check and write happen in one transaction; false tells settleTypedQuantity's callers to stop
    // their command.
    if (const auto refusal = StoredDocumentEdit::changeQuantity(dm->ADConnection1, m_header.key, line, n)) {
        if (!refuse(*refusal))
            setCursor(lineRow);
        return false;
    }
    Edit10->setText(QString::number(stored));
    m_lastAcceptedLine = lineId;
    // A write of this workstation now stands in the table, so commit and undo expect its pending
    // edit.
    m_ownEditLeft = true;
    // The reread shows the quantity as stored.
    readLines();
    // The focus stays where the typing's end put it: Tab out of the last cell has left the grid.
    setCursor(rowOfLine(lineId), false);
    return true;
}

bool StoredDocumentPage::settleTypedQuantity()
{
    // A cell whose typing ended but was not handled yet is handled before any command.
    if (lineSetEditing())
        return false;
    if (sEdit11->text().isEmpty())
        return true;
    // Typing whose editor is already gone is handled now, before the command.
    return DBAdvGrid5EditCellDone(quantityColumn(), rowOfLine(sEdit12->text().trimmed().toInt()));
}

void StoredDocumentPage::DocTwrDodajClick()
{
    if (!settleTypedQuantity() || !w.checkRights())
        return;
    // The pick gets the document's type, employee and number for its own screen.
    PickContext pick;
    pick.docType = m_header.key.type;
    pick.employeeCode = sEdit8->text();
    pick.employeeId = m_header.employeeId;
    pick.documentNumber = m_header.key.fullNumber;
    w.hideSignInPanel();
    // The screen mode stays 105 while the screen of the goods pick picks for this document.
    router().pick(smDocumentView, pick, [this](const PickedGoods &goods) { TowarWybierz2Click(goods); },
                  router().owner(smPickGoodsForNewDocument));
}

void StoredDocumentPage::TowarWybierz2Click(const PickedGoods &goods)
{
    if (!w.checkRights())
        return;
    const int goodsId = goods.id;

    auto backToSheet = [this] { router().returnTo(smDocumentView); };
    ListQuery *lines = dm->ADQuery6;
    // A goods item already on the document is not added twice: the sheet returns with the cursor
    // on its line, where the quantity can be typed.
    for (int row = 0; row < lines->rowCount(); ++row) {
        if (lines->value(row, QStringLiteral("towid")).toInt() != goodsId)
            continue;
        messageBox(QStringLiteral("Wybrany towar jest już na dokumencie.\n"
                                  "Wpisz nową ilość towaru, jeśli chcesz zmodyfikować pozycję dokumentu."),
                   QStringLiteral("Dokument"), MsgButtons::Ok, MsgIcon::Warning);
        backToSheet();
        setCursor(row);
        w.setTitle(titleEdit);
        return;
    }

    // The added line takes the stored document's own status; the commit then writes the
    // status of the "Bufor" box on every line.
    if (const auto refusal = StoredDocumentEdit::addLine(
            dm->ADConnection1, m_header, goodsId, goods.code, goods.name, w.session().userCode)) {
        // When the document is still there the sheet is shown again; when it is lost, refuse has
        // already gone back to the list.
        if (!refuse(*refusal)) {
            backToSheet();
            w.setTitle(titleEdit);
        }
        return;
    }

    m_ownEditLeft = true;
    w.setStatusPanel(1, QStringLiteral(" Dodano towar do dokumentu [ ") + sLabel42->text() + QStringLiteral(" ]"));
    // "Bufor" is checked and can be changed after an add.
    sCheckBox2->setChecked(true);
    sCheckBox2->setEnabled(true);
    backToSheet();
    readLines();
    // The cursor goes to the last row of the reread set.
    setCursor(lines->rowCount() - 1);
    w.setTitle(titleEdit);
}

void StoredDocumentPage::DocTwrDeleteClick()
{
    if (!settleTypedQuantity() || !w.checkRights())
        return;
    const QModelIndex current = DBAdvGrid5->currentIndex();
    // Viewing, or no current line: the grid only gets the focus back.
    if (!m_editing || !current.isValid()) {
        DBAdvGrid5->setFocus();
        return;
    }
    // The line id is read before the question, from the row current when Delete was given.
    const int lineId = dm->ADQuery6->value(current.row(), QStringLiteral("dok_id")).toInt();
    if (messageBox(QStringLiteral("Czy na pewno chcesz usunąć zaznaczoną pozycję ?\n"
                                  "Pozycja zostanie trwale usunięta z dokumentu."),
                   QStringLiteral("Usuwanie towaru"), MsgButtons::YesNo, MsgIcon::Warning) == IdYes) {
        if (const auto refusal = StoredDocumentEdit::removeLine(dm->ADConnection1, m_header.key, lineId)) {
            if (!refuse(*refusal))
                DBAdvGrid5->setFocus();
            return;
        }
        // A line added in this edit and removed again leaves nothing of it behind.
        m_ownEditLeft = StoredDocumentEdit::hasOwnPendingEdit(dm->ADConnection1, m_header.key);
        readLines();
        // The cursor stays at the same row, or the last one when the set shrank; an empty set
        // gives -1, which setCursor ignores.
        setCursor(std::min(current.row(), m_lines->rowCount() - 1));
        w.setStatusPanel(1, QStringLiteral("Zakończono usuwanie towaru z dokumentu."));
    }
    DBAdvGrid5->setFocus();
}

bool StoredDocumentPage::CommitDocumentEdit()
{
    if (!settleTypedQuantity() || !w.checkRights())
        return false;
    // Without changes nothing is asked, and the commit only clears the pending marks.
    const bool changed = DocumentLinesChanged(OpenDocument);
    if (changed &&
        messageBox(QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?"),
                   QStringLiteral("Dokument"), MsgButtons::YesNo, MsgIcon::Information) != IdYes) {
        DBAdvGrid5->setFocus();
        return false;
    }
    // The commit deletes the lines removed in the edit, perhaps the one that the key carries.
    const QList<StoredDocumentEdit::LineValues> linesAsRead = lineValues();
    if (const auto refusal =
            StoredDocumentEdit::commit(dm->ADConnection1, m_header.key, changed, sCheckBox2->isChecked(),
                                       w.session().userCode, m_ownEditLeft, &m_header.key.firstLineId, &linesAsRead)) {
        if (!refuse(*refusal))
            DBAdvGrid5->setFocus();
        return false;
    }
    // The list is told of the write only when something changed.
    returnToListState();
    if (changed) {
        emit documentWritten(m_header.key.type, m_header.key.number);
        w.setStatusPanel(1, QStringLiteral("Dokument został zaktualizowany."));
    }
    return true;
}

// Shared by the cancel command and leaving the sheet; *lost reports an undo refused because this
// workstation's edit is gone.
bool StoredDocumentPage::discardEdit(bool *lost)
{
    if (!settleTypedQuantity() || !w.checkRights())
        return false;
    // Unchanged: nothing is undone, and the sheet may go.
    if (DocumentLinesChanged(OpenDocument)) {
        if (messageBox(QStringLiteral("Anulować wprowadzone zmiany?"), QStringLiteral("Edycja dokumentu"),
                       MsgButtons::YesNo, MsgIcon::Question) != IdYes) {
            DBAdvGrid5->setFocus();
            return false;
        }
        if (const auto refusal = StoredDocumentEdit::undo(dm->ADConnection1, m_header.key, m_ownEditLeft)) {
            // Shown here rather than through refuse, so the callers decide whether to go back to
            // the list.
            messageBox(refusal->text, refusal->caption, MsgButtons::Ok, refusal->icon);
            if (!refusal->documentLost) {
                DBAdvGrid5->setFocus();
                return false;
            }
            // Nothing of this workstation's is left to undo: the sheet may go.
            if (lost)
                *lost = true;
        }
    }
    // Nothing is open for editing any more, so leaving does not ask again.
    m_editing = false;
    // Also true when the undo was refused with the document lost.
    return true;
}

bool StoredDocumentPage::UndoDocumentEdit()
{
    bool lost = false;
    if (!discardEdit(&lost))
        return false;
    returnToListState();
    if (lost)
        emit documentChangedElsewhere(m_header.key.type, m_header.key.number);
    return true;
}

bool StoredDocumentPage::LeaveStoredDocument()
{
    if (!m_editing)
        return true;
    return discardEdit();
}

bool StoredDocumentPage::refuse(const WriteRefusal &refusal)
{
    messageBox(refusal.text, refusal.caption, MsgButtons::Ok, refusal.icon);
    // Document still there: the caller puts the focus or cursor back.
    if (!refusal.documentLost)
        return false;
    // Nothing of the document can be written here any more: the sheet goes back to a fresh list.
    returnToListState();
    emit documentChangedElsewhere(m_header.key.type, m_header.key.number);
    // Still there but changed since it was read: shown again as it stands now.
    if (refusal.readAgain)
        openDocument(m_header.key);
    return true;
}

void StoredDocumentPage::returnToListState()
{
    // Cleared first, so that LeaveStoredDocument lets the sheet go without asking about the edit
    // again.
    m_editing = false;
    router().returnTo(smDocumentList);
}

void StoredDocumentPage::onGridKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Ctrl+Home and Ctrl+End jump to the first or last line in both modes.
    if (ctrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        setCursor(event->key() == Qt::Key_Home ? 0 : m_lines->rowCount() - 1);
        return;
    }
    if (!m_editing) {
        // Viewing: Esc runs the ribbon's Image2Click; all other keys are ignored.
        if (event->key() == Qt::Key_Escape)
            m_ribbon.Image2Click();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Insert: pressRibbonButton(m_ribbon.DocTwrDodaj, [this] { DocTwrDodajClick(); }); break;
    case Qt::Key_Escape: pressRibbonButton(m_ribbon.DocTwrAnuluj, [this] { UndoDocumentEdit(); }); break;
    case Qt::Key_Delete:
        // While an editor is open, Delete stays with the text being typed.
        if (!lineSetEditing())
            pressRibbonButton(m_ribbon.DocTwrDelete, [this] { DocTwrDeleteClick(); });
        break;
    default: break;
    }
}
