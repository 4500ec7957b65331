/*
 * Drives the goods card panel beside the goods list. It builds the panel's fields and buttons,
 * opens it for adding, editing or adding a similar item, and passes saves, cancels and label
 * prints to GoodsCard. EditedGoods holds the snapshot the card opened with: differs compares it
 * with the typed input, and update refuses when the stored row no longer equals it. m_mode decides
 * which save button shows and which save Enter runs. A label print may store a new item first,
 * after which EditedGoods carries its id, so later saves update instead of inserting again.
 */
#include "goods/GoodsCardPanel.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/Clock.h"
#include "common/DisplayForms.h"
#include "common/FigureEntry.h"
#include "common/Controls.h"
#include "common/KeyRelease.h"
#include "common/FailureText.h"
#include "common/MessageService.h"
#include "common/Pictures.h"
#include "common/ProgramFolder.h"
#include "common/ReportPrinter.h"
#include "common/SingleLineEdits.h"
#include "goods/BarcodeWindow.h"
#include "goods/Ean.h"
#include "goods/GoodsLabel.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString caption = QStringLiteral("Towar");

// The bar-code window, made with the main window when the program starts it no other way.
TForm2 &barcodeWindow(QWidget *mainWindow)
{
    // The window is created on first use, while Form2 is still null, with the main window passed
    // in.
    if (!Form2)
        createBarcodeWindow(mainWindow);
    return *Form2;
}

} // namespace

GoodsCardPanel::GoodsCardPanel(Frame &window, GoodsListPage &page, QWidget *parent)
    : QObject(&page), w(window), m_page(page)
{
    build(parent);
    // Key releases in the listed fields go to TowAddKodKeyUp. The category, description, archive
    // box and price are not in this list.
    auto *keys = new KeyRelease(this, [this](QObject *, QKeyEvent *e) { return TowAddKodKeyUp(e->key()); });
    keys->watch({TowAddKod, TowAddNazwa, TowAddIloscMin, TowAddIloscMax, TowAddDataWpr, edtEAN, sEdit16, sEdit17,
                 sEdit18});
    // Focus changes are watched application-wide, and onFocusChanged narrows them down to the
    // panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { onFocusChanged(old, now); });
}

void GoodsCardPanel::build(QWidget *parent)
{
    pnTowarEdit = new QFrame(parent);
    pnTowarEdit->setObjectName(QStringLiteral("pnTowarEdit"));
    pnTowarEdit->setFrameShape(QFrame::StyledPanel);
    // The width is fixed because the buttons below are placed at absolute x positions inside the
    // panel.
    pnTowarEdit->setFixedWidth(262);
    pnTowarEdit->hide();
    // The button bar takes the panel's whole width, so that every button stands inside it; the
    // fields keep the usual margins.
    auto *column = new QVBoxLayout(pnTowarEdit);
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(0, margins.top(), 0, margins.bottom());
    auto *fields = new QVBoxLayout;
    fields->setContentsMargins(margins.left(), 0, margins.right(), 0);
    column->addLayout(fields);
    auto *form = new QFormLayout;
    fields->addLayout(form);

    // A maxLength of 0 leaves the editor's default limit in place.
    auto edit = [this, form](const char *name, const QString &label, int maxLength) {
        auto *e = new QLineEdit(pnTowarEdit);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        form->addRow(label, e);
        return e;
    };
    // Lengths follow the columns of the goods table.
    TowAddKod = edit("TowAddKod", QStringLiteral("Kod towaru"), 50);
    TowAddNazwa = edit("TowAddNazwa", QStringLiteral("Nazwa towaru"), 255);
    TowAddIloscMin = edit("TowAddIloscMin", QStringLiteral("Ilość min."), 0);
    TowAddIloscMax = edit("TowAddIloscMax", QStringLiteral("Ilość max."), 0);
    for (QLineEdit *e : {TowAddIloscMin, TowAddIloscMax}) {
        // A minus stays: the save refuses a negative quantity with its own message.
        takeWholeNumbers(e, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        e->setAlignment(Qt::AlignRight);
    }
    // The entry date is shown but never editable; openAs disables it again on every opening.
    TowAddDataWpr = new QDateEdit(pnTowarEdit);
    TowAddDataWpr->setObjectName(QStringLiteral("TowAddDataWpr"));
    DisplayForms::setUpDateEdit(TowAddDataWpr);
    TowAddDataWpr->setEnabled(false);
    form->addRow(QStringLiteral("Data wpr. "), TowAddDataWpr);
    edtEAN = edit("edtEAN", QStringLiteral("EAN"), 50);
    sEdit16 = edit("sEdit16", QStringLiteral("Regał"), 0);
    sEdit17 = edit("sEdit17", QStringLiteral("Półka"), 0);
    sEdit18 = edit("sEdit18", QStringLiteral("Kolumna"), 0);
    for (QLineEdit *e : {sEdit16, sEdit17, sEdit18})
        takeWholeNumbers(e, 0, std::numeric_limits<int>::max());
    towAddKat = new QComboBox(pnTowarEdit);
    towAddKat->setObjectName(QStringLiteral("towAddKat"));
    towAddKat->setEditable(false);
    form->addRow(QStringLiteral("Kategoria"), towAddKat);
    TowAddOpis = edit("TowAddOpis", QStringLiteral("Opis"), 1024);
    speCena = new AmountSpinBox(pnTowarEdit);
    speCena->setObjectName(QStringLiteral("speCena"));
    // The price column holds 13 digits before the point.
    speCena->setRange(-9999999999999.99, 9999999999999.99);
    speCena->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Cena"), speCena);
    TowAddArchiwum = new QCheckBox(QStringLiteral("archiwalny"), pnTowarEdit);
    TowAddArchiwum->setObjectName(QStringLiteral("TowAddArchiwum"));
    form->addRow(QString(), TowAddArchiwum);

    // The audit group is shown only in editing mode, as set by openAs.
    GroupBox1 = new QGroupBox(QStringLiteral("Modyfikacje"), pnTowarEdit);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *audit = new QFormLayout(GroupBox1);
    auto value = [this, audit](const char *name, const QString &label) {
        return addFormLabel(audit, GroupBox1, name, label);
    };
    Label14 = value("Label14", QStringLiteral("Wprowadził:"));
    Label15 = value("Label15", QStringLiteral("Data wprowadzenia:"));
    Label16 = value("Label16", QStringLiteral("Zmodyfikował:"));
    Label17 = value("Label17", QStringLiteral("Data ost. modyfikacji:"));
    GroupBox1->hide();
    fields->addWidget(GroupBox1);
    column->addStretch(1);

    // Hidden fields of the EAN generator.
    auto hidden = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, pnTowarEdit);
        e->setObjectName(QString::fromLatin1(name));
        e->hide();
        return e;
    };
    // The generated EAN is the text of Edit4, then Edit5, then Edit6, run through
    // Ean::EanCheckDigit. Image4Click fills only Edit5.
    Edit4 = hidden("Edit4", QStringLiteral("20"));
    Edit5 = hidden("Edit5", QString());
    Edit6 = hidden("Edit6", QStringLiteral("0"));

    sPanel28 = new QFrame(pnTowarEdit);
    sPanel28->setObjectName(QStringLiteral("sPanel28"));
    sPanel28->setFixedHeight(36);
    column->addWidget(sPanel28);
    // Every button starts hidden except Cancel; openAs and showEanButtons decide which of the rest
    // show.
    auto button = [this](const char *name, int left, const QString &picture, const QString &hint) {
        auto *b = new QToolButton(sPanel28);
        b->setObjectName(QString::fromLatin1(name));
        Pictures::setPicture(b, picture, hint);
        b->setGeometry(left, 2, 32, 32);
        b->setCursor(Qt::PointingHandCursor);
        b->hide();
        return b;
    };
    Image15 = button("Image15", 58, QStringLiteral("document-print"), QStringLiteral("Zapisz i drukuj nalepkę"));
    Image14 = button("Image14", 96, QStringLiteral("view-barcode"), QStringLiteral("Pokaż nalepke z kodem kreskowym"));
    Image4 = button("Image4", 136, QStringLiteral("view-barcode-add"), QStringLiteral("Generuj kod EAN"));
    Image5 = button("Image5", 176, QStringLiteral("document-save"), QStringLiteral("Zapisz"));
    Image8 = button("Image8", 15, QStringLiteral("document-save"), QStringLiteral("Zapisz zmiany"));
    Image6 = button("Image6", 216, QStringLiteral("dialog-cancel"), QStringLiteral("Anuluj"));
    Image6->show();
    // The bar's minimum width is the rightmost button edge plus 2. For Image6 at 216 with width
    // 32, right() is 247, so the minimum is 248 + 2 = 250.
    int right = 0;
    for (const QWidget *b : sPanel28->findChildren<QToolButton *>())
        right = qMax(right, b->geometry().right() + 1);
    sPanel28->setMinimumWidth(right + 2);
    connect(Image5, &QToolButton::clicked, this, guarded([this] { Image5Click(); }));
    connect(Image8, &QToolButton::clicked, this, guarded([this] { Image8Click(); }));
    connect(Image6, &QToolButton::clicked, this, guarded([this] { Image6Click(); }));
    connect(Image4, &QToolButton::clicked, this, guarded([this] { Image4Click(); }));
    connect(Image14, &QToolButton::clicked, this, guarded([this] { Image14Click(); }));
    connect(Image15, &QToolButton::clicked, this, guarded([this] { Image15Click(); }));
    // Leaving the code or the name decides again whether the EAN generator button shows.
    connect(TowAddKod, &QLineEdit::editingFinished, this, [this] { TowAddKodExit(); });
    connect(TowAddNazwa, &QLineEdit::editingFinished, this, [this] { TowAddKodExit(); });

    QWidget::setTabOrder(TowAddKod, TowAddNazwa);
    QWidget::setTabOrder(TowAddNazwa, TowAddIloscMin);
    QWidget::setTabOrder(TowAddIloscMin, TowAddIloscMax);
    QWidget::setTabOrder(TowAddIloscMax, TowAddDataWpr);
    QWidget::setTabOrder(TowAddDataWpr, edtEAN);
    QWidget::setTabOrder(edtEAN, sEdit16);
    QWidget::setTabOrder(sEdit16, sEdit17);
    QWidget::setTabOrder(sEdit17, sEdit18);
    QWidget::setTabOrder(sEdit18, towAddKat);
    QWidget::setTabOrder(towAddKat, TowAddOpis);
    QWidget::setTabOrder(TowAddOpis, TowAddArchiwum);
    QWidget::setTabOrder(TowAddArchiwum, speCena);
}

bool GoodsCardPanel::isOpen() const { return !pnTowarEdit->isHidden(); }

GoodsCardInput GoodsCardPanel::input() const
{
    GoodsCardInput in;
    in.code = TowAddKod->text();
    in.name = TowAddNazwa->text();
    in.minQty = TowAddIloscMin->text();
    in.maxQty = TowAddIloscMax->text();
    in.entryDate = TowAddDataWpr->date();
    in.ean = edtEAN->text();
    in.rack = sEdit16->text();
    in.shelf = sEdit17->text();
    in.column = sEdit18->text();
    in.category = towAddKat->currentText();
    in.description = TowAddOpis->text();
    in.price = speCena->settledValue();
    in.archived = TowAddArchiwum->isChecked();
    return in;
}

bool GoodsCardPanel::differs(GoodsChange variant) const { return GoodsCard::differs(EditedGoods, input(), variant); }

bool GoodsCardPanel::confirmCancel()
{
    // A closed card, or one equal to its snapshot under the Cancel variant, closes without asking.
    if (!isOpen() || !differs(GoodsChange::Cancel))
        return true;
    const QString what = m_mode == Mode::Editing ? QStringLiteral("wprowadzone zmiany") : QStringLiteral("dodawanie towaru");
    return messageBox(QStringLiteral("Czy na pewno chcesz anulować ") + what + QStringLiteral("?"), caption,
                      MsgButtons::YesNo, MsgIcon::Question) == IdYes;
}

int GoodsCardPanel::currentGoodsId() const
{
    // A row of -1, or one past the model's end, gives -1, which the callers treat as nothing
    // selected.
    const int row = m_page.DBAdvGrid1->currentIndex().row();
    if (row < 0 || row >= dm->qTowary->rowCount())
        return -1;
    return dm->qTowary->value(row, QStringLiteral("tow_id")).toInt();
}

void GoodsCardPanel::LoadCategoryCombo()
{
    towAddKat->clear();
    towAddKat->addItems(GoodsCard(dm->ADQueryKat.connection()).categories());
}

void GoodsCardPanel::setCategory(const QString &name)
{
    // The entry of the stored name in any letter case ("ŁOPATY" is "łopaty").
    int index = towAddKat->findText(name, Qt::MatchFixedString);
    // A stored category that is no longer listed stays shown, so that saving keeps it.
    if (index < 0 && !name.isEmpty()) {
        towAddKat->addItem(name);
        index = towAddKat->count() - 1;
    }
    towAddKat->setCurrentIndex(index);
}

void GoodsCardPanel::fill(const TTowar &g)
{
    TowAddKod->setText(g.Code);
    TowAddNazwa->setText(g.Name);
    // Quantities show 0 as "0" while locations show 0 as blank; these are the two forms differs
    // compares against.
    TowAddIloscMin->setText(QString::number(g.MinQty));
    TowAddIloscMax->setText(QString::number(g.MaxQty));
    TowAddDataWpr->setDate(g.EntryDate.date());
    edtEAN->setText(g.Ean);
    sEdit16->setText(GoodsCard::IntToTextOrBlank(g.Rack));
    sEdit17->setText(GoodsCard::IntToTextOrBlank(g.Shelf));
    sEdit18->setText(GoodsCard::IntToTextOrBlank(g.Column));
    setCategory(g.Category);
    TowAddOpis->setText(g.Description);
    TowAddArchiwum->setChecked(g.Archived);
    speCena->setValue(g.Price);
    showTextsFromStart(pnTowarEdit);
}

void GoodsCardPanel::showAudit(const GoodsAudit &audit)
{
    Label14->setText(audit.enteredBy);
    Label15->setText(DisplayForms::yearFirstDateText(audit.entered.date()));
    Label16->setText(audit.modifiedBy);
    Label17->setText(DisplayForms::yearFirstDateText(audit.modified.date()));
}

void GoodsCardPanel::showEanButtons()
{
    // With an EAN, the show and print buttons appear and the generator hides; without one, only
    // the generator shows.
    const bool hasEan = !edtEAN->text().trimmed().isEmpty();
    Image4->setVisible(!hasEan);
    Image14->setVisible(hasEan);
    Image15->setVisible(hasEan);
}

void GoodsCardPanel::openAs(Mode mode, const QString &title)
{
    // Adding and Similar share the insert button Image5, while editing uses Image8; openAs moves
    // whichever is visible to x 176.
    m_mode = mode;
    const bool editing = mode == Mode::Editing;
    Image5->setVisible(!editing);
    Image8->setVisible(editing);
    if (editing) {
        Image8->move(176, Image8->y());
        showEanButtons();
    } else {
        Image5->move(176, Image5->y());
        Image14->hide();
        Image15->hide();
    }
    TowAddDataWpr->setEnabled(false);
    GroupBox1->setVisible(editing);
    pnTowarEdit->show();
    TowAddKod->setFocus();
    w.setTitle(title);
    LabelGoodsSaved = false;
}

// The snapshot, the fields, the audit group and the EAN buttons all come from this single read.
bool GoodsCardPanel::loadForEditing(int id)
{
    GoodsAudit audit;
    const std::optional<TTowar> goods = GoodsCard(dm->ADQueryModyf.connection()).read(id, &audit);
    if (!goods) {
        messageBox(QStringLiteral("Wybrany towar został usunięty na innym stanowisku."), caption, MsgButtons::Ok,
                   MsgIcon::Warning);
        return false;
    }
    EditedGoods = *goods;
    LoadCategoryCombo();
    fill(*goods);
    showAudit(audit);
    showEanButtons();
    return true;
}

void GoodsCardPanel::TowarEdytujClick()
{
    // Nothing happens without a current row. checkRights and confirmCancel run before the read, so
    // declining the cancel leaves the open card as it was.
    if (dm->qTowary->rowCount() == 0 || currentGoodsId() < 0)
        return;
    if (!w.checkRights() || !confirmCancel())
        return;
    if (!loadForEditing(currentGoodsId())) {
        close();
        return;
    }
    openAs(Mode::Editing, QStringLiteral("Edycja towaru"));
}

void GoodsCardPanel::TowarDodajClick()
{
    if (!w.checkRights() || !confirmCancel())
        return;
    LoadCategoryCombo();
    TTowar empty;
    // The snapshot gets today at midnight, the same date that fill shows, so an untouched new card
    // compares equal and closing it asks nothing.
    empty.EntryDate = QDateTime(Clock::today(), QTime(0, 0));
    EditedGoods = empty;
    fill(empty);
    openAs(Mode::Adding, QStringLiteral("Dodawanie towaru"));
}

void GoodsCardPanel::TowarPodobnyClick()
{
    if (dm->qTowary->rowCount() == 0 || currentGoodsId() < 0)
        return;
    if (!w.checkRights() || !confirmCancel())
        return;
    const std::optional<TTowar> source = GoodsCard(dm->ADQueryModyf.connection()).read(currentGoodsId());
    if (!source) {
        messageBox(QStringLiteral("Wybrany towar został usunięty na innym stanowisku."), caption, MsgButtons::Ok,
                   MsgIcon::Warning);
        close();
        return;
    }
    LoadCategoryCombo();
    // A copy of code, name, quantities, category, description and price; the rest starts afresh.
    TTowar copy;
    // Id stays at its default, so saving inserts. The copied code is refused as a duplicate unless
    // it is changed.
    copy.Number = source->Number;
    copy.Code = source->Code;
    copy.Name = source->Name;
    copy.MinQty = source->MinQty;
    copy.MaxQty = source->MaxQty;
    copy.EntryDate = QDateTime(Clock::today(), QTime(0, 0));
    copy.Category = source->Category;
    copy.Description = source->Description;
    copy.Price = source->Price;
    EditedGoods = copy;
    fill(copy);
    openAs(Mode::Similar, QStringLiteral("Dodawanie podobnego towaru"));
}

void GoodsCardPanel::showRefusal(const GoodsRefusal &refusal)
{
    // The focus goes to the child widget with the object name the refusal gives; these names are
    // the GoodsCardFields values.
    messageBox(refusal.text, caption, MsgButtons::Ok, refusal.icon);
    if (!refusal.focus.isEmpty())
        if (auto *field = pnTowarEdit->findChild<QWidget *>(refusal.focus))
            field->setFocus();
}

void GoodsCardPanel::close()
{
    pnTowarEdit->hide();
    LabelGoodsSaved = false;
    w.setTitle(m_page.listTitle());
}

bool GoodsCardPanel::priceTaken()
{
    // When the spin box text is not a valid amount, the message is shown and the text is selected
    // for retyping.
    if (speCena->holdsAmount())
        return true;
    messageBox(QStringLiteral("Pole \"Cena\" musi zawierać kwotę z najwyżej dwoma miejscami po przecinku, "
                              "np. 1234,50."),
               caption, MsgButtons::Ok, MsgIcon::Warning);
    speCena->setFocus();
    speCena->selectAll();
    return false;
}

void GoodsCardPanel::Image5Click()
{
    // Runs only in the adding modes. The price and checkNew are checked before any question is
    // asked.
    if (!isOpen() || m_mode == Mode::Editing || !priceTaken())
        return;
    const GoodsCardInput in = input();
    if (const auto refusal = GoodsCard::checkNew(in)) {
        showRefusal(*refusal);
        return;
    }
    // Under the Save variant, a card still equal to its snapshot simply closes.
    if (!differs(GoodsChange::Save)) {
        close();
        return;
    }
    // Stored already by a label print (the snapshot has its id): the item is updated, never inserted a second time.
    if (EditedGoods.Id >= 0) {
        if (saveEdits(EditedGoods.Id) == SaveEnd::Saved)
            close();
        return;
    }
    if (messageBox(QStringLiteral("Czy na pewno chcesz dodać nowy towar ?"), caption, MsgButtons::YesNo,
                   MsgIcon::Information) != IdYes) {
        LabelGoodsSaved = false;
        return;
    }
    // insert can still refuse on duplicates it finds inside its transaction; the typed values then
    // stay on the card.
    const GoodsCard::Result result = GoodsCard(dm->qPom.connection()).insert(in, w.session().userCode);
    if (result.refusal) {
        showRefusal(*result.refusal);
        return;
    }
    // The list reloads standing on the new item before the card closes.
    m_page.reloadStandingOn(result.id);
    w.setStatusPanel(1, QStringLiteral(" Zakończono dodawanie towaru."));
    close();
}

// Returns Refused (bad price, a refusal or a caught failure), Unchanged, Declined by the user, or
// Saved. standOnId is the row the list stands on afterwards, which differs from the edited item
// when a grid click moves on.
GoodsCardPanel::SaveEnd GoodsCardPanel::saveEdits(int standOnId, UpdateFailure failure)
{
    if (!priceTaken())
        return SaveEnd::Refused;
    const GoodsCardInput in = input();
    if (!differs(GoodsChange::Save))
        return SaveEnd::Unchanged;
    if (messageBox(QStringLiteral("Czy na pewno chcesz zapisać wprowadzone zmiany?"), caption, MsgButtons::YesNo,
                   MsgIcon::Information) != IdYes)
        return SaveEnd::Declined;
    GoodsCard::Result result;
    try {
        // With StandardError the exception leaves saveEdits for the caller. Otherwise the
        // exception is shown as a message and the card stays open.
        result = GoodsCard(dm->qPom.connection()).update(EditedGoods, in, w.session().userCode);
    } catch (const std::exception &e) {
        if (failure == UpdateFailure::StandardError)
            throw;
        // Nothing was written: the card stays open with what was typed.
        showMessage(QStringLiteral("Błąd aktualizacji towaru: \n") + explainedFailure(QString::fromUtf8(e.what())));
        return SaveEnd::Refused;
    }
    if (result.refusal) {
        showRefusal(*result.refusal);
        return SaveEnd::Refused;
    }
    m_page.reloadStandingOn(standOnId);
    w.setStatusPanel(1, QStringLiteral(" Zakończono aktualizację towaru."));
    return SaveEnd::Saved;
}

void GoodsCardPanel::Image8Click()
{
    if (!isOpen() || m_mode != Mode::Editing)
        return;
    const SaveEnd end = saveEdits(EditedGoods.Id, UpdateFailure::SaveButtonMessage);
    // Unchanged and Saved both close the card and give the focus back to the grid.
    if (end == SaveEnd::Declined || end == SaveEnd::Refused)
        return;
    close();
    m_page.DBAdvGrid1->setFocus();
}

void GoodsCardPanel::DBAdvGrid1Click(const QModelIndex &index)
{
    if (!isOpen() || m_mode != Mode::Editing || !index.isValid())
        return;
    // A click on another row first saves the card and then opens the clicked item. Declined and
    // Unchanged also go on to the clicked item, so declining drops what was typed.
    const int clicked = dm->qTowary->value(index.row(), QStringLiteral("tow_id")).toInt();
    SaveEnd end = SaveEnd::Refused;
    try {
        // Any exception from the save is rethrown after the list is put back on the edited item.
        end = saveEdits(clicked);
    } catch (...) {
        // A failed save leaves the card on its item: so does the list.
        m_page.standOn(EditedGoods.Id);
        throw;
    }
    if (end == SaveEnd::Refused) {
        // The card still belongs to the item it shows: so does the list.
        m_page.standOn(EditedGoods.Id);
        return;
    }
    // The clicked item may have been deleted elsewhere meanwhile; the card then closes.
    if (!loadForEditing(clicked))
        close();
}

void GoodsCardPanel::Image6Click()
{
    if (!confirmCancel())
        return;
    // Leaves the list title in place as close() sets it.
    close();
}

bool GoodsCardPanel::mayClose()
{
    if (!confirmCancel())
        return false;
    // Unlike close(), this leaves the window title alone.
    pnTowarEdit->hide();
    LabelGoodsSaved = false;
    return true;
}

void GoodsCardPanel::TowAddKodExit()
{
    // In editing mode showEanButtons sets the buttons. When adding, the generator shows only with
    // a code and a name typed and no EAN yet.
    if (!isOpen() || m_mode == Mode::Editing)
        return;
    Image4->setVisible(!TowAddKod->text().trimmed().isEmpty() && !TowAddNazwa->text().trimmed().isEmpty() &&
                       edtEAN->text().trimmed().isEmpty());
}

bool GoodsCardPanel::TowAddKodKeyUp(int key)
{
    // Escape cancels and Enter saves through the mode's button; both keys are reported as handled.
    if (key == Qt::Key_Escape) {
        runGuarded([this] { Image6Click(); });
        return true;
    }
    if (isEnterKey(key)) {
        runGuarded([this] {
            if (m_mode == Mode::Editing)
                Image8Click();
            else
                Image5Click();
        });
        return true;
    }
    return false;
}

void GoodsCardPanel::pnTowarEditEnter()
{
    // Similar shares the adding title.
    w.setTitle(m_mode == Mode::Editing ? QStringLiteral("Edycja towaru") : QStringLiteral("Dodawanie towaru"));
}

void GoodsCardPanel::pnTowarEditExit()
{
    // Leaving the panel is ignored while editing. An adding card that differs asks whether to
    // cancel, and a "no" puts the focus back on the name.
    if (!isOpen() || m_mode == Mode::Editing)
        return;
    if (!differs(GoodsChange::Cancel)) {
        w.setTitle(m_page.listTitle());
        return;
    }
    if (messageBox(QStringLiteral("Czy na pewno chcesz anulować dodawanie towaru ?"), caption, MsgButtons::YesNo,
                   MsgIcon::Question) == IdYes) {
        close();
    } else {
        TowAddNazwa->setFocus();
    }
}

void GoodsCardPanel::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only moves between controls of the main window count: a message box taking the focus is no leaving.
    if (!old || !now || old->window() != w.widget() || now->window() != w.widget() || !isOpen())
        return;
    // Only crossings of the panel's border count; moves inside the panel or outside it do nothing.
    const bool wasIn = pnTowarEdit->isAncestorOf(old);
    const bool isIn = pnTowarEdit->isAncestorOf(now);
    if (wasIn && !isIn)
        runGuarded([this] { pnTowarEditExit(); });
    else if (!wasIn && isIn)
        runGuarded([this] { pnTowarEditEnter(); });
}

void GoodsCardPanel::Image4Click()
{
    if (!isOpen())
        return;
    // A new item gets the next free id; the insert may be given another one, the code stays.
    const qint64 id = EditedGoods.Id >= 0
                          ? EditedGoods.Id
                          : GoodsCard(dm->qPom.connection()).nextFreeId();
    // The item field comes from the id. The joined code passes through Ean::EanCheckDigit before
    // it fills the EAN field, and then EncodeEan draws it.
    Edit5->setText(Ean::itemField(id));
    QString code = Edit4->text() + Edit5->text() + Edit6->text();
    Ean::EanCheckDigit(code);
    edtEAN->setText(code);
    EncodeEan();
    Image14->show();
    Image15->show();
    Image4->hide();
}

bool GoodsCardPanel::EncodeEan()
{
    TForm2 &window = barcodeWindow(w.widget());
    QString code = edtEAN->text().trimmed();
    // A code that isEanCode rejects blanks the window picture and leaves the field for retyping.
    // The false result stops both the show path and the print path.
    if (!Ean::isEanCode(code)) {
        // No other item's bars may stay in the window or reach a label.
        QImage blank(TForm2::PictureWidth, TForm2::PictureHeight, QImage::Format_RGB32);
        blank.fill(Qt::white);
        window.setPicture(blank);
        messageBox(QStringLiteral("Kod EAN musi mieć 8 lub 13 cyfr."), caption, MsgButtons::Ok, MsgIcon::Warning);
        edtEAN->setFocus();
        return false;
    }
    Ean::EanCheckDigit(code);
    // EanCheckDigit may change the code, so the field is rewritten only when it differs.
    if (edtEAN->text() != code)
        edtEAN->setText(code);
    // The bars are drawn from the corrected code, so the picture and the field hold the same
    // digits.
    window.setPicture(PaintEanBars(Ean::pattern(code), code));
    return true;
}

void GoodsCardPanel::Image14Click()
{
    // With no EAN there is nothing to show, and the window is not created.
    if (!isOpen() || edtEAN->text().trimmed().isEmpty())
        return;
    if (!EncodeEan())
        return;
    edtEAN->selectAll();
    TForm2 &window = barcodeWindow(w.widget());
    window.show();
    window.raise();
    window.activateWindow();
}

// Stores the card so the label can be printed from the database. It inserts when the snapshot has
// no id and updates otherwise. checkNew runs only for inserts, because update makes its own field
// checks.
bool GoodsCardPanel::saveForLabel()
{
    if (!priceTaken())
        return false;
    const GoodsCardInput in = input();
    const bool inserting = EditedGoods.Id < 0;
    if (inserting) {
        if (const auto refusal = GoodsCard::checkNew(in)) {
            showRefusal(*refusal);
            return false;
        }
    }
    if (!differs(GoodsChange::Save))
        return true;
    GoodsCard card(dm->qPom.connection());
    const GoodsCard::Result result = inserting ? card.insert(in, w.session().userCode) : card.update(EditedGoods, in, w.session().userCode);
    if (result.refusal) {
        showRefusal(*result.refusal);
        return false;
    }
    // The snapshot is the stored item, so that the next label print or save starts from it.
    if (const std::optional<TTowar> stored = card.read(result.id))
        EditedGoods = *stored;
    else
        EditedGoods.Id = result.id;
    m_page.reloadStandingOn(result.id);
    // LabelGoodsSaved is set only when this print inserted the item.
    if (inserting)
        LabelGoodsSaved = true;
    // The card stays on the stored item: its texts from their start, as when it is opened.
    showTextsFromStart(pnTowarEdit);
    return true;
}

void GoodsCardPanel::Image15Click()
{
    if (!isOpen())
        return;
    // The check digit is corrected before the save: the stored EAN is the one the label encodes.
    if (!EncodeEan())
        return;
    if (!saveForLabel())
        return;
    printLabel();
}

void GoodsCardPanel::printLabel()
{
    // The label is read from the stored row, so what prints is what was saved, not what is typed.
    if (EditedGoods.Id < 0)
        return;
    const std::optional<GoodsLabel> label = GoodsCard(dm->ADConnection1).label(EditedGoods.Id);
    if (!label) {
        messageBox(QStringLiteral("Wybrany towar został usunięty na innym stanowisku."), caption, MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    // The stored EAN is checked again, since the row may have changed since the save.
    if (!Ean::isEanCode(label->ean)) {
        messageBox(QStringLiteral("Kod EAN musi mieć 8 lub 13 cyfr."), caption, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const QString file = ProgramFolder::file(QStringLiteral("barcode.bmp"));
    // The window's current picture is saved as barcode.bmp in the program folder. A failed save is
    // reported, but the preview still opens.
    if (!barcodeWindow(w.widget()).picture().save(file, "BMP"))
        messageBox(QStringLiteral("Nie udało się zapisać pliku \"%1\".").arg(file), caption, MsgButtons::Ok,
                   MsgIcon::Warning);
    previewGoodsLabel(*label, w.widget());
}
