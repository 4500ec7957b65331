/*
 * Builds the information sheet: picture, program name, description, version and maker in a frame
 * centred on the sheet. It runs it as a Screen without modes, which the router opens over the
 * screen shown. Entering fills the version and hides every ribbon tab and the Logowanie and
 * Informacje bars. Showing keeps the sign-in page on screen without its tab, with only the Powrót
 * bar. Leaving gives the tabs back, the work tabs only when signed in for work. Powrót, Enter or
 * Escape on it returns through the router.
 */
#include "app/InformationScreen.h"

#include "app/MainWindow.h"
#include "common/Controls.h"
#include "common/KeyRelease.h"
#include "common/Pictures.h"
#include "common/MessageService.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures live in the static core library: register them before the first use.
static void initProgramResources() { Q_INIT_RESOURCE(app); }

InformationScreen::InformationScreen(TTMSForm3 &window) : Screen(window, QStringLiteral("InformationScreen")), m_window(window)
{
    initProgramResources();
    tsInformacje = m_window.addSheet(QStringLiteral("tsInformacje"));
    auto *sheetLayout = new QVBoxLayout(tsInformacje);
    sPanel24 = new QFrame(tsInformacje);
    sPanel24->setObjectName(QStringLiteral("sPanel24"));
    sPanel24->setFrameShape(QFrame::StyledPanel);
    // Equal stretches above and below centre the frame vertically; AlignHCenter centres it across.
    sheetLayout->addStretch(1);
    sheetLayout->addWidget(sPanel24, 0, Qt::AlignHCenter);
    sheetLayout->addStretch(1);

    auto *panel = new QVBoxLayout(sPanel24);
    Image1 = new QLabel(sPanel24);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(192, 192);
    Image1->setScaledContents(true);
    // Drawn at the size it is shown at, so the stretch over the frame changes nothing.
    Image1->setPixmap(Pictures::drawn(QStringLiteral(":/images/lomvara.svg"), Image1->size(), Image1->devicePixelRatioF()));
    panel->addWidget(Image1, 0, Qt::AlignHCenter);
    // Each label is named, centred and appended to the frame's column, so labels appear top to
    // bottom in the order they are made.
    auto label = [this, panel](const char *name, const QString &text) {
        auto *l = named(new QLabel(text, sPanel24), name);
        l->setAlignment(Qt::AlignCenter);
        panel->addWidget(l);
        return l;
    };
    lblInfoNazwa = label("lblInfoNazwa", applicationTitle());
    QFont bold = lblInfoNazwa->font();
    bold.setBold(true);
    // The program name is four points above the frame's default size.
    bold.setPointSize(bold.pointSize() + 4);
    lblInfoNazwa->setFont(bold);
    label("lblInfoOpis", QStringLiteral("Ewidencja narzędzi w magazynie firmy: wydania, zwroty, przyjęcia i inwentaryzacje"));
    // Left empty here; enter fills it anew on each opening.
    lblInfoWersja = label("lblInfoWersja", QString());
    lblInfoProducent = label("lblInfoProducent", QStringLiteral("Producent: TLV"));

    connect(m_window.Informacje, &QToolButton::clicked, this, guarded([this] { InformacjeClick(); }));
    connect(m_window.InfoPowrot, &QToolButton::clicked, this, guarded([this] { InfoPowrotClick(); }));
    (new KeyRelease(this, [this](QObject *, QKeyEvent *event) {
        InfoPowrotKeyUp(event->key());
        return false;
    }))->watch(m_window.InfoPowrot);
}

QList<int> InformationScreen::modes() const { return {}; }
QWidget *InformationScreen::sheet(int) const { return tsInformacje; }
QWidget *InformationScreen::ribbonPage(int) const { return m_window.pgLogowanie; }
RibbonUse InformationScreen::ribbonUse(int) const { return RibbonUse::Keep; }
QString InformationScreen::title(int) const { return QStringLiteral("Informacje"); }

void InformationScreen::enter(int, Entry)
{
    int major = 0, minor = 0, release = 0;
    QString version;
    if (!TTMSForm3::GetVersionText(major, minor, release, version))
        version.clear();
    lblInfoWersja->setText(QStringLiteral("Wersja:") + version);
    // The sign-in tab is hidden too; shown puts its page back on screen without the tab.
    for (QWidget *page : {m_window.pgTowary, m_window.pgDokumenty, m_window.pgPracownicy, m_window.pgAnalizy, m_window.pgKonf, m_window.pgLogowanie})
        m_window.setRibbonTabVisible(page, false);
    m_window.tbInformacje->hide();
    m_window.tbLogowanie->hide();
}

void InformationScreen::shown(int, Entry)
{
    // Every tab is hidden; the sign-in page stays on screen so that "Powrót" can be reached.
    m_window.showRibbonPageWithoutTab(m_window.pgLogowanie);
    m_window.tbInfoPowrot->show();
    m_window.setTitle(QStringLiteral("Informacje o programie"));
}

void InformationScreen::leave()
{
    m_window.tbInfoPowrot->hide();
    // The Informacje bar always returns; the Logowanie bar returns only when one of its buttons is
    // not hidden.
    m_window.setRibbonTabVisible(m_window.pgLogowanie, true);
    // The buttons' own flags: their tool bar is hidden while the page shows.
    if (!m_window.LogZaloguj->isHidden() || !m_window.LogWyloguj->isHidden())
        m_window.tbLogowanie->show();
    m_window.tbInformacje->show();
    // Without a work sign-in, only the sign-in tab comes back.
    if (m_window.signedInForWork())
        for (QWidget *page : {m_window.pgTowary, m_window.pgDokumenty, m_window.pgPracownicy, m_window.pgAnalizy, m_window.pgKonf})
            m_window.setRibbonTabVisible(page, true);
}

void InformationScreen::InformacjeClick()
{
    // A click while the page is already current opens nothing more.
    if (router().current() != this)
        router().openOver(this);
}

void InformationScreen::InfoPowrotClick()
{
    // Powrót acts only while this screen is current, so it never sends the router back from
    // another screen.
    if (router().current() != this)
        return;
    router().back();
    m_window.setTitle(QStringLiteral("Okno główne"));
}

void InformationScreen::InfoPowrotKeyUp(int key)
{
    if (isEnterKey(key) || key == Qt::Key_Escape)
        InfoPowrotClick();
}

void registerInformationScreen(TTMSForm3 &window)
{
    // Unlike the main screen, it is not added to the router's list; having no modes, it is reached
    // only through openOver.
    window.router().screens.information = new InformationScreen(window);
}
