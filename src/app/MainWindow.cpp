#include "app/MainWindow.h"

#include "frame/DataModule.h"
#include "frame/Screen.h"
#include "common/CollectorDevice.h"
#include "common/DisplayForms.h"
#include "common/Controls.h"
#include "common/MessageService.h"
#include "common/ProgramFolder.h"
#include "common/SortStates.h"
#include "database/IniFile.h"
#include "database/PasswordScrambler.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

TTMSForm3 *TMSForm3 = nullptr;

namespace {
QWidget *namedWidget(const QString &name, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// A ribbon button: the ribbon's button size at least, and never narrower than its caption
// (also after the caption changes), so that a tight tool bar cannot cut it.
class RibbonButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override { return QToolButton::sizeHint().expandedTo(QSize(72, 44)); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The ribbon's tabs move only through the router: a press on a tab, or a key that moves to
// another tab, is the tab's click (the router opens its screen or refuses), never a switch of the
// ribbon by the tab bar itself, so that the ribbon page on screen always belongs to the screen shown.
class RibbonTabInput : public QObject {
public:
    explicit RibbonTabInput(QTabWidget *ribbon) : QObject(ribbon), m_ribbon(ribbon)
    {
        // Tab reaches the tabs; a mouse click leaves the focus where it was.
        ribbon->tabBar()->setFocusPolicy(Qt::TabFocus);
        ribbon->tabBar()->installEventFilter(this);
        ribbon->installEventFilter(this);
    }

    // The click on the nearest shown tab before or after the current one; `wrap` goes round
    // from the last tab to the first (Ctrl+Tab), the arrow keys stop at the ends.
    void clickNeighbour(int step, bool wrap)
    {
        QTabBar *tabs = m_ribbon->tabBar();
        const int count = tabs->count();
        int index = tabs->currentIndex();
        for (int tried = 0; tried < count; ++tried) {
            index += step;
            if (wrap)
                index = (index + count) % count;
            if (index < 0 || index >= count)
                return;
            if (tabs->isTabVisible(index) && tabs->isTabEnabled(index))
                break;
        }
        if (index == tabs->currentIndex() || !tabs->isTabVisible(index))
            return;
        const bool hadFocus = tabs->hasFocus();
        emit tabs->tabBarClicked(index);
        // Arrow keys go on from tab to tab: the focus stays on the tabs when the screen took it.
        if (hadFocus && tabs->isVisible() && tabs->window()->isActiveWindow())
            tabs->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QTabBar *tabs = m_ribbon->tabBar();
        if (watched == tabs) {
            switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto *mouse = static_cast<QMouseEvent *>(event);
                const int index = tabs->tabAt(mouse->position().toPoint());
                if (mouse->button() == Qt::LeftButton && index >= 0)
                    emit tabs->tabBarClicked(index);
                return true;
            }
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: return true;
            case QEvent::KeyPress: {
                auto *key = static_cast<QKeyEvent *>(event);
                if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                    return false;
                const int forward = tabs->layoutDirection() == Qt::RightToLeft ? -1 : 1;
                if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) {
                    clickNeighbour(key->key() == Qt::Key_Right ? forward : -forward, false);
                    return true;
                }
                return false;
            }
            default: return false;
            }
        }
        // Ctrl+Tab reaches the window's shortcut; the tab widget never pages through the tabs itself.
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                   (key->modifiers() & Qt::ControlModifier);
        }
        return false;
    }

private:
    QTabWidget *m_ribbon;
};

// One database's group of the configuration page: server, database, user and password (masked),
// all read-only, "Logowanie NT" and "Konfiguruj"; `names` are the group's and its controls' object names.
QGroupBox *connectionGroup(QWidget *parent, const QString &title, const std::array<const char *, 7> &names,
                           QLineEdit *&server, QLineEdit *&database, QLineEdit *&user, QLineEdit *&password,
                           QCheckBox *&ntLogOn, QPushButton *&configure)
{
    auto *group = named(new QGroupBox(title, parent), names[0]);
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow); // the edits take the width, the button its own
    const QString labels[] = {QStringLiteral("Serwer:"), QStringLiteral("Baza:"), QStringLiteral("Użytkownik:"),
                              QStringLiteral("Hasło:")};
    QLineEdit **edits[] = {&server, &database, &user, &password};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = named(new QLineEdit(group), names[i + 1]);
        (*edits[i])->setReadOnly(true);
        form->addRow(labels[i], *edits[i]);
    }
    password->setEchoMode(QLineEdit::Password);
    ntLogOn = named(new QCheckBox(QStringLiteral("Logowanie NT"), group), names[5]);
    ntLogOn->setEnabled(false);
    configure = named(new QPushButton(QStringLiteral("Konfiguruj"), group), names[6]);
    form->addRow(QString(), ntLogOn);
    form->addRow(QString(), configure);
    return group;
}

QStackedWidget *nestedPages(QWidget *sheet, const QString &name)
{
    auto *stack = new QStackedWidget(sheet);
    stack->setObjectName(name);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    return stack;
}
} // namespace

TTMSForm3::TTMSForm3(QWidget *parent) : QMainWindow(parent)
{
    TMSForm3 = this;
    setObjectName(QStringLiteral("TMSForm3"));
    setWindowTitle(QStringLiteral("Lomvara by TLV"));
    QFont f(QStringLiteral("Tahoma"));
    setFont(f);
    resize(1175, 920);
    setMinimumHeight(920);
    m_settings = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("settings.ini")));
    m_router = new ScreenRouter(*this, m_screenMode);
    if (dm)
        connect(dm, &Tdm::programDatabaseConnected, this, [this] { hideSignInPanel(); });
    buildFrame();
    buildPages();
}

TTMSForm3::~TTMSForm3()
{
    if (TMSForm3 == this)
        TMSForm3 = nullptr;
}

IniFile &TTMSForm3::settings() { return *m_settings; }

void TTMSForm3::useCollectorFolder()
{
    // No key: no link at all; a folder that is not there yet: no device attached yet.
    const QString folder = settings().readString(QStringLiteral("kolektor")).trimmed();
    m_collectorDevice = std::make_unique<FolderCollectorDevice>(
        folder.isEmpty() ? QString() : QDir(ProgramFolder::path()).absoluteFilePath(folder));
}

CollectorDevice &TTMSForm3::collectorDevice()
{
    if (m_collectorDeviceSet)
        return *m_collectorDeviceSet;
    if (!m_collectorDevice)
        m_collectorDevice = std::make_unique<FolderCollectorDevice>(QString());
    return *m_collectorDevice;
}

void TTMSForm3::buildFrame()
{
    auto *central = namedWidget(QStringLiteral("centralWidget"), this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildRibbon();
    layout->addWidget(pgMain);

    TopPanel = new QLabel(QStringLiteral("Okno główne"), central);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setAlignment(Qt::AlignCenter);
    QFont bold = TopPanel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    TopPanel->setFont(bold);
    TopPanel->setMinimumHeight(28);
    layout->addWidget(TopPanel);

    sPanel32 = new QLabel(central);
    sPanel32->setObjectName(QStringLiteral("sPanel32"));
    sPanel32->setAlignment(Qt::AlignCenter);
    sPanel32->setMinimumHeight(40);
    sPanel32->hide();
    layout->addWidget(sPanel32);

    buildWorkArea();
    layout->addWidget(PageControl1, 1);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    statusPanel0 = new QLabel(bar);
    statusPanel0->setObjectName(QStringLiteral("statusPanel0"));
    statusPanel0->setFixedWidth(300);
    statusPanel1 = new QLabel(bar);
    statusPanel1->setObjectName(QStringLiteral("statusPanel1"));
    bar->addWidget(statusPanel0);
    bar->addWidget(statusPanel1, 1);
    setStatusBar(bar);
}

QFrame *TTMSForm3::addToolBar(QWidget *ribbonPage, const QString &name, const QString &caption)
{
    auto *bar = new QFrame(ribbonPage);
    bar->setObjectName(name);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setToolTip(caption);
    auto *outer = new QVBoxLayout(bar);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    outer->addLayout(buttons);
    auto *label = new QLabel(caption, bar);
    label->setAlignment(Qt::AlignCenter);
    outer->addWidget(label);
    static_cast<QHBoxLayout *>(ribbonPage->layout())->insertWidget(ribbonPage->layout()->count() - 1, bar);
    return bar;
}

QToolButton *TTMSForm3::addToolButton(QFrame *toolBar, const QString &name, const QString &caption)
{
    auto *button = new RibbonButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QBoxLayout *>(toolBar->layout()->itemAt(0)->layout())->addWidget(button);
    return button;
}

void TTMSForm3::buildRibbon()
{
    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    pgMain->setMaximumHeight(110);
    const std::pair<QWidget **, std::pair<const char *, QString>> pages[] = {
        {&pgLogowanie, {"pgLogowanie", QStringLiteral("Logowanie")}},
        {&pgTowary, {"pgTowary", QStringLiteral("Towary")}},
        {&pgDokumenty, {"pgDokumenty", QStringLiteral("Dokumenty")}},
        {&pgPracownicy, {"pgPracownicy", QStringLiteral("Pracownicy")}},
        {&pgAnalizy, {"pgAnalizy", QStringLiteral("Analizy")}},
        {&pgKonf, {"pgKonf", QStringLiteral("Konfiguracja")}},
    };
    for (const auto &[member, nameAndCaption] : pages) {
        QWidget *page = namedWidget(QString::fromLatin1(nameAndCaption.first));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->addStretch(1);
        pgMain->addTab(page, nameAndCaption.second);
        *member = page;
    }
    tbLogowanie = addToolBar(pgLogowanie, QStringLiteral("tbLogowanie"), QStringLiteral("Logowanie"));
    LogZaloguj = addToolButton(tbLogowanie, QStringLiteral("LogZaloguj"), QStringLiteral("Zaloguj"));
    LogWyloguj = addToolButton(tbLogowanie, QStringLiteral("LogWyloguj"), QStringLiteral("Wyloguj"));
    tbInformacje = addToolBar(pgLogowanie, QStringLiteral("tbInformacje"), QStringLiteral("Informacje"));
    Informacje = addToolButton(tbInformacje, QStringLiteral("Informacje"), QStringLiteral("Informacje"));
    tbInfoPowrot = addToolBar(pgLogowanie, QStringLiteral("tbInfoPowrot"), QStringLiteral("Powrót"));
    InfoPowrot = addToolButton(tbInfoPowrot, QStringLiteral("InfoPowrot"), QStringLiteral("Powrót"));

    auto *tabInput = new RibbonTabInput(pgMain);
    connect(pgMain->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        runGuarded([&] { pgMainTabClick(index); });
    });
    // Ctrl+Tab and Ctrl+Shift+Tab anywhere in the window: the next or previous tab's click.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, tabInput,
            [tabInput] { tabInput->clickNeighbour(1, true); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated,
            tabInput, [tabInput] { tabInput->clickNeighbour(-1, true); });
}

void TTMSForm3::buildWorkArea()
{
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = addSheet(QStringLiteral("TabSheet1"));
    for (const char *name : {"TabSheet2", "TabSheet22"})
        addSheet(QString::fromLatin1(name));

    // Sign-in sheet: the sign-in panel is centred by CenterPanels, not by a layout.
    auto *sheet1Layout = new QVBoxLayout(TabSheet1);
    sheet1Layout->setContentsMargins(0, 0, 0, 0);
    sPanel18 = namedWidget(QStringLiteral("sPanel18"), TabSheet1);
    sheet1Layout->addWidget(sPanel18);
    pnLogowanie = new QFrame(sPanel18);
    pnLogowanie->setObjectName(QStringLiteral("pnLogowanie"));
    pnLogowanie->setFrameShape(QFrame::StyledPanel);
    pnLogowanie->setFixedSize(360, 170);
    auto *form = new QFormLayout(pnLogowanie);
    cbUzytkownicy = new QComboBox(pnLogowanie);
    cbUzytkownicy->setObjectName(QStringLiteral("cbUzytkownicy"));
    edtHaslo = new QLineEdit(pnLogowanie);
    edtHaslo->setObjectName(QStringLiteral("edtHaslo"));
    edtHaslo->setEchoMode(QLineEdit::Password);
    edtHaslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // masked with '*'
    btnZaloguj = new QPushButton(QStringLiteral("Zaloguj"), pnLogowanie);
    btnZaloguj->setObjectName(QStringLiteral("btnZaloguj"));
    auto *heading = new QLabel(QStringLiteral("Logowanie do programu \"Lomvara by TLV\""), pnLogowanie);
    heading->setObjectName(QStringLiteral("lblLogowanie"));
    heading->setAlignment(Qt::AlignCenter);
    form->addRow(heading);
    form->addRow(QStringLiteral("Użytkownik"), cbUzytkownicy);
    form->addRow(QStringLiteral("Hasło"), edtHaslo);
    form->addRow(QString(), btnZaloguj);
    pnLogowanie->hide();

    buildConfigurationControls();
}

void TTMSForm3::buildConfigurationControls()
{
    // Shown by the configuration page, which takes it onto its sheet.
    m_connectionPanel = namedWidget(QStringLiteral("pnPolaczenia"));
    auto *layout = new QVBoxLayout(m_connectionPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(connectionGroup(m_connectionPanel, QStringLiteral("BAZA MSSQL"),
                                      {"AdvGroupBox1", "edtSerwer", "edtBaza", "edtUser", "edtPassword",
                                       "AdvOfficeCheckBox1", "btnKonfSQL"},
                                      edtSerwer, edtBaza, edtUser, edtPassword, AdvOfficeCheckBox1, btnKonfSQL));
    AdvGroupBox2 = connectionGroup(m_connectionPanel, QStringLiteral("BAZA MSSQL ERP XL"),
                                   {"AdvGroupBox2", "Edit16", "Edit17", "Edit18", "Edit19", "AdvOfficeCheckBox2",
                                    "btnKonfSQLERP"},
                                   Edit16, Edit17, Edit18, Edit19, AdvOfficeCheckBox2, btnKonfSQLERP);
    AdvGroupBox2->hide();
    layout->addWidget(AdvGroupBox2);

    JvFormStorage1.addChecked(AdvOfficeCheckBox1);
    for (QLineEdit *e : {Edit16, Edit17, Edit18})
        JvFormStorage1.addText(e);
    // The ERP password stays plain in its control; the file holds it scrambled.
    JvFormStorage1.addText(Edit19, passwords::storedForm, passwords::plainFromStored);
    JvFormStorage1.addChecked(AdvOfficeCheckBox2);
}

QWidget *TTMSForm3::ribbonPage(RibbonTab tab) const
{
    switch (tab) {
    case RibbonTab::SignIn: return pgLogowanie;
    case RibbonTab::Goods: return pgTowary;
    case RibbonTab::Documents: return pgDokumenty;
    case RibbonTab::Employees: return pgPracownicy;
    case RibbonTab::Analyses: return pgAnalizy;
    case RibbonTab::Configuration: return pgKonf;
    }
    return nullptr;
}

QWidget *TTMSForm3::addSheet(const QString &name, const QString &group)
{
    // The groups of sheets that share one work-area sheet, and that sheet's name.
    static const QHash<QString, QString> groupSheets = {{QStringLiteral("pcTowary"), QStringLiteral("tsTowary")},
                                                        {QStringLiteral("pcDokumenty"), QStringLiteral("tsDokumenty")},
                                                        {QStringLiteral("pcPracownicy"), QStringLiteral("tsPracownicy")}};
    QStackedWidget *stack = PageControl1;
    if (!group.isEmpty()) {
        stack = PageControl1->findChild<QStackedWidget *>(group);
        if (!stack) {
            QWidget *holder = namedWidget(groupSheets.value(group, group + QStringLiteral("Sheet")));
            PageControl1->addWidget(holder);
            stack = nestedPages(holder, group);
        }
    }
    QWidget *sheet = namedWidget(name);
    stack->addWidget(sheet);
    return sheet;
}

void TTMSForm3::showSheet(QWidget *sheet)
{
    // Make every page control on the way up show the sheet's branch.
    QWidget *child = sheet;
    for (QWidget *p = sheet->parentWidget(); p; child = p, p = p->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(p))
            if (stack->currentWidget() != child)
                stack->setCurrentWidget(child);
        if (p == PageControl1)
            break;
    }
}

QWidget *TTMSForm3::currentSheet() const
{
    QWidget *w = PageControl1->currentWidget();
    while (w) {
        auto *stack = w->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!stack || !stack->currentWidget())
            break;
        w = stack->currentWidget();
    }
    return w;
}

void TTMSForm3::showPleaseWait(const QString &text)
{
    sPanel32->setText(text);
    sPanel32->show();
    sPanel32->repaint();
}

void TTMSForm3::hidePleaseWait() { sPanel32->hide(); }

void TTMSForm3::setTitle(const QString &text) { TopPanel->setText(text); }

QString TTMSForm3::title() const { return TopPanel->text(); }

void TTMSForm3::setStatusPanel(int panel, const QString &text)
{
    // Painted with the rest of the window when the command returns: an immediate repaint here
    // would paint the whole window a screen has just filled a second time.
    (panel == 0 ? statusPanel0 : statusPanel1)->setText(text);
}

QString TTMSForm3::statusPanel(int panel) const { return (panel == 0 ? statusPanel0 : statusPanel1)->text(); }

void TTMSForm3::setRibbonTabVisible(QWidget *page, bool visible)
{
    pgMain->setTabVisible(pgMain->indexOf(page), visible);
}

void TTMSForm3::showOnlyRibbonPage(QWidget *page)
{
    for (int i = 0; i < pgMain->count(); ++i)
        pgMain->setTabVisible(i, pgMain->widget(i) == page);
    pgMain->setCurrentWidget(page);
}

void TTMSForm3::showAllRibbonPages(QWidget *page)
{
    for (int i = 0; i < pgMain->count(); ++i)
        pgMain->setTabVisible(i, true);
    pgMain->setCurrentWidget(page);
}

void TTMSForm3::setCommandRibbonPage(QWidget *page)
{
    for (int i = 0; i < pgMain->count(); ++i)
        pgMain->widget(i)->setEnabled(pgMain->widget(i) == page);
}

bool TTMSForm3::ribbonTabVisible(QWidget *page) const { return pgMain->isTabVisible(pgMain->indexOf(page)); }

bool TTMSForm3::allRibbonTabsVisible() const
{
    for (int i = 0; i < pgMain->count(); ++i)
        if (!pgMain->isTabVisible(i))
            return false;
    return true;
}

void TTMSForm3::showRibbonPageWithoutTab(QWidget *page)
{
    setRibbonTabVisible(page, false);
    // Hiding the tab hides its page too; the page is put back on screen without a tab.
    pgMain->setCurrentWidget(page);
    page->show();
}

void TTMSForm3::setCurrentRibbonPage(QWidget *page) { pgMain->setCurrentWidget(page); }

void TTMSForm3::hideSignInPanel() { pnLogowanie->hide(); }

void TTMSForm3::resetFrame()
{
    ErpKind = QStringLiteral("XL");
    if (ErpKind == QLatin1String("XL"))
        AdvGroupBox2->show();
    for (QWidget *page : {pgTowary, pgDokumenty, pgPracownicy, pgAnalizy, pgKonf})
        setRibbonTabVisible(page, false);
    tbInfoPowrot->hide();
    m_router->reset();
    for (Screen *screen : m_router->registered())
        screen->reset();
    tbLogowanie->show();
    LogZaloguj->show();
    LogWyloguj->hide();
    pgMain->setCurrentWidget(pgLogowanie);
    showSheet(TabSheet1);
    setTitle(QStringLiteral("Okno główne"));
    LogZaloguj->setFocus();
}

void TTMSForm3::pgMainTabClick(int tabIndex) { m_router->tabClicked(tabIndex); }

void TTMSForm3::CenterPanels()
{
    // Integer division toward zero: a panel larger than its frame gets a negative offset.
    pnLogowanie->move((sPanel18->width() - pnLogowanie->width()) / 2,
                      (sPanel18->height() - pnLogowanie->height()) / 2);
}

void TTMSForm3::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    CenterPanels();
}

void TTMSForm3::showEvent(QShowEvent *event)
{
    if (!m_formRestored && !event->spontaneous()) {
        m_formRestored = true;
        JvFormStorage1.restore(settings(), *this);
    }
    QMainWindow::showEvent(event);
}

void TTMSForm3::saveFormStorage()
{
    IniFile &ini = settings();
    // Keys that others wrote into the file meanwhile stay as they are.
    ini.load();
    JvFormStorage1.save(ini, *this);
    ini.save();
}

void TTMSForm3::closeEvent(QCloseEvent *event)
{
    // The values are written before the question, whatever its answer; a failed write is reported first.
    runGuarded([this] { saveFormStorage(); });
    if (askYesNo(QStringLiteral("Czy na pewno zakończyć pracę z programem Lomvara by TLV?"),
                 QStringLiteral("Zamykanie programu")))
        event->accept();
    else
        event->ignore();
}

namespace {
bool refuseOperation()
{
    messageBox(QStringLiteral("Brak uprawnień do wykonania tej operacji."), QStringLiteral("Brak uprawnień."),
               MsgButtons::Ok, MsgIcon::Warning);
    return false;
}
} // namespace

bool TTMSForm3::checkRights() { return AccessLevel != 0 || refuseOperation(); }
bool TTMSForm3::checkAdministrator() { return AccessLevel == alAdministrator || refuseOperation(); }

QString (*TTMSForm3::versionTextProvider)() = nullptr;

bool TTMSForm3::GetVersionText(int &major, int &minor, int &release, QString &text)
{
    // A test may stand in for a program file without version information.
    if (versionTextProvider) {
        text = versionTextProvider();
        return !text.isEmpty();
    }
    major = LOMVARA_VERSION_MAJOR;
    minor = LOMVARA_VERSION_MINOR;
    release = LOMVARA_VERSION_PATCH;
    text = QStringLiteral(" wer. %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(LOMVARA_VERSION_TWEAK);
    return true;
}

void TTMSForm3::setCaption()
{
    int major = 0, minor = 0, release = 0;
    QString text;
    GetVersionText(major, minor, release, text);
    const QString caption = QStringLiteral("Lomvara by TLV - ") + text;
    setWindowTitle(caption);
    pgMain->setWindowTitle(caption);
    pgMain->setProperty("caption", caption);
}

void TTMSForm3::setDateFilterDefaults()
{
    if (settings().hasValue(QStringLiteral("Form\\speDokRok_Value")))
        return;
    for (Screen *screen : m_router->registered())
        screen->presetDateFilters();
}

bool TTMSForm3::FormCreate()
{
    // Step 1: ERP kind and frame reset.
    resetFrame();
    bool sortStatesReady = false;
    try {
        // Steps 2 to 5: connection settings, both connections, the program database on its server.
        if (!connectProgramDatabase()) {
            m_terminate = true;
            return false;
        }
        useCollectorFolder();
        // Step 6: date-filter defaults.
        setDateFilterDefaults();
        // Step 7: grid sort states.
        initSortStates();
        sortStatesReady = true;
        // Steps 8 and 9: table creation, default accounts and column upgrades.
        if (!createAndUpgradeSchema()) {
            m_terminate = true;
            return false;
        }
        // Step 10: caption.
        setCaption();
    } catch (const std::exception &e) {
        // A failing step stops the sequence; the window opens as far as it was set up,
        // with the sort states and date defaults in place so that the lists can still sort.
        showStandardError(QString::fromUtf8(e.what()));
        if (!sortStatesReady) {
            setDateFilterDefaults();
            initSortStates();
        }
    }
    return true;
}

void TTMSForm3::initSortStates() { SortStates::init(); }

void TTMSForm3::ResetOtherSortColumns(int slot, int column) { SortStates::resetOthers(slot, column); }

QByteArray TTMSForm3::ScrambleStoredPassword(const QByteArray &text, bool scramble)
{
    return passwords::scramble(text, scramble);
}
