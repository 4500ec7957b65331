#include "users/GeneralSettingsScreen.h"

#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "users/Categories.h"
#include "users/CategoryDialog.h"
#include "users/GridColumns.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

GeneralSettingsScreen::GeneralSettingsScreen(TTMSForm3 &window) : Screen(window, QStringLiteral("GeneralSettingsScreen"))
{
    auto *layout = qobject_cast<QBoxLayout *>(w.tsKonf->layout());
    btnZmienHaslo = new QPushButton(QStringLiteral("Zmień hasło"), w.tsKonf);
    btnZmienHaslo->setObjectName(QStringLiteral("btnZmienHaslo"));
    // Above the closing stretch of the page.
    layout->insertWidget(layout->count() - 1, btnZmienHaslo);
    buildCategoryPanel();
    connect(w.btnUserConfig, &QPushButton::clicked, this, guarded([this] { w.btnUserConfigClick(); }));
    connect(btnZmienHaslo, &QPushButton::clicked, this, guarded([this] { w.btnZmienHasloClick(); }));
}

void GeneralSettingsScreen::buildCategoryPanel()
{
    auto *layout = qobject_cast<QBoxLayout *>(w.tsKonf->layout());
    auto *panel = new QGroupBox(QStringLiteral("Konfiguracja kategorii towarów"), w.tsKonf);
    panel->setObjectName(QStringLiteral("pnKategorie"));
    auto *inner = new QVBoxLayout(panel);
    DBAdvGrid4 = new QTableView(panel);
    DBAdvGrid4->setObjectName(QStringLiteral("DBAdvGrid4"));
    DBAdvGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid4->setModel(dm->qKat);
    inner->addWidget(DBAdvGrid4);
    auto *bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("sPanel36"));
    new QHBoxLayout(bar);
    AdvGlowButton2 = categoryButton(bar, "AdvGlowButton2", QStringLiteral("Edytuj"));
    AdvGlowButton3 = categoryButton(bar, "AdvGlowButton3", QStringLiteral("Dodaj"));
    AdvGlowButton6 = categoryButton(bar, "AdvGlowButton6", QStringLiteral("Usuń"));
    inner->addWidget(bar);
    layout->insertWidget(layout->count() - 1, panel, 1);
    for (QToolButton *b : {AdvGlowButton2, AdvGlowButton3})
        connect(b, &QToolButton::clicked, this, guarded([this, b] { w.AdvGlowButton3Click(b); }));
    connect(AdvGlowButton6, &QToolButton::clicked, this, guarded([this] { w.AdvGlowButton6Click(); }));
}

QList<int> GeneralSettingsScreen::modes() const { return {smGeneralSettings}; }
QWidget *GeneralSettingsScreen::sheet(int) const { return w.tsKonf; }
QWidget *GeneralSettingsScreen::ribbonPage(int) const { return w.pgKonf; }
RibbonUse GeneralSettingsScreen::ribbonUse(int) const { return RibbonUse::All; }
QString GeneralSettingsScreen::title(int) const { return QStringLiteral("Konfiguracja ogólna"); }

void GeneralSettingsScreen::enter(int, Entry) { LoadCategoryList(); }

void GeneralSettingsScreen::LoadCategoryList()
{
    dm->qKat->open(QStringLiteral("SELECT kat_katId AS ID, kat_Kod AS Kod, kat_Nazwa AS Nazwa,"
                                  " CASE WHEN kat_Aktywna = 1 THEN 'Tak' ELSE 'Nie' END AS Aktywna"
                                  " FROM Kategorie"));
}

int GeneralSettingsScreen::currentCategoryRow() const
{
    const QModelIndex current = DBAdvGrid4->currentIndex();
    return current.isValid() && current.row() < dm->qKat->rowCount() ? current.row() : -1;
}

void GeneralSettingsScreen::AdvGlowButton3Click(QObject *sender)
{
    const bool edit = sender == AdvGlowButton2;
    const int row = currentCategoryRow();
    if ((edit && row < 0) || !w.checkRights())
        return;
    TfrmDodajKat dialog(w, &w);
    dialog.EditMode = edit;
    dialog.FormShow(row);
    if (DialogRunner::exec(dialog) != 1)
        return;
    dm->qKat->reopen();
    GridColumns::sizeToContents(*DBAdvGrid4);
}

void GeneralSettingsScreen::AdvGlowButton6Click()
{
    const int row = currentCategoryRow();
    if (row < 0 || !w.checkRights())
        return;
    const int used = Categories(dm->ADConnection1).remove(dm->qKat->value(row, QStringLiteral("ID")).toInt());
    if (used > 0)
        return void(messageBox(Categories::usedText(used), QStringLiteral("Uwaga!"), MsgButtons::Ok, MsgIcon::Warning));
    dm->qKat->reopen();
    GridColumns::sizeToContents(*DBAdvGrid4);
}

void registerUserScreens(TTMSForm3 &window)
{
    window.screens.generalSettings = new GeneralSettingsScreen(window);
    window.router().add(window.screens.generalSettings);
}
