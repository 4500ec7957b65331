// The information page opened from the sign-in ribbon page and its way back, from every state
// of the sign-in page and access level; and the hint of the back buttons in the status bar.
#include "NewDocumentFixture.h"
#include "StoreBuilder.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace newdocfixture;

namespace {
// Counts the pgMain tabs for which isTabVisible is true, checking each index from 0 to count()-1.
// The information page expects 0, and a signed-in return expects 6.
int visibleTabs(const TTMSForm3 &w)
{
    int n = 0;
    for (int i = 0; i < w.pgMain->count(); ++i)
        n += w.pgMain->isTabVisible(i) ? 1 : 0;
    return n;
}

// True only when all five work pages pass ribbonTabVisible. The first hidden page returns false at
// once.
bool workTabsVisible(const TTMSForm3 &w)
{
    for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
        if (!w.ribbonTabVisible(page))
            return false;
    return true;
}

// True only when none of the five work pages is shown. It is not the negation of workTabsVisible:
// a ribbon showing some work tabs fails both.
bool noWorkTab(const TTMSForm3 &w)
{
    for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
        if (w.ribbonTabVisible(page))
            return false;
    return true;
}

// What the page shows while it is up, and that nothing but "Powrót" leaves it.
void verifyPageShown(AppFixture &app, int modeBefore)
{
    TTMSForm3 &w = app.window();
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("tsInformacje")));
    QCOMPARE(w.title(), QStringLiteral("Informacje o programie"));
    // Opening the information page leaves ScreenMode as it found it, so the caller passes the mode
    // it saw before the click.
    QCOMPARE(w.ScreenMode, modeBefore);
    QCOMPARE(visibleTabs(w), 0);
    // Both ribbon tool bars are hidden while the page is up, so neither sign-in nor information
    // can be clicked again from it.
    QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
    QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden());
    QVERIFY(w.findChild<QToolButton *>(QStringLiteral("InfoPowrot"))->isVisible());
    auto *image = app.find<QLabel>(QStringLiteral("Image1"));
    QVERIFY(image && image->isVisible());
    QVERIFY(!image->pixmap().isNull());
    QVERIFY(image->hasScaledContents());
    // The image must have a loaded pixmap, scale to its label and sit inside sPanel24.
    QVERIFY(app.find<QWidget>(QStringLiteral("sPanel24"))->isAncestorOf(image));
    int major = 0, minor = 0, release = 0;
    QString version;
    // The page must show the same text GetVersionText returns, trimmed, so the check fails if the
    // version cannot be read at all.
    QVERIFY(TTMSForm3::GetVersionText(major, minor, release, version));
    QVERIFY(app.find<QLabel>(QStringLiteral("lblInfoWersja"))->text().contains(version.trimmed()));
    // Every index is clicked through pgMainTabClick, hidden tabs included. The sheet and
    // ScreenMode must stay put each time, so a tab click cannot leave the page.
    for (int tab = 0; tab < w.pgMain->count(); ++tab) {
        w.pgMainTabClick(tab);
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("tsInformacje")));
        QCOMPARE(w.ScreenMode, modeBefore);
    }
}
} // namespace

class InformationPageTest : public QObject {
    Q_OBJECT
private slots:
    void beforeSignIn_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("sign-in panel closed") << false;
        QTest::newRow("sign-in panel open") << true;
    }
    // Runs once with the sign-in panel closed and once with it open, then checks that "Powrót"
    // brings back exactly that state.
    void beforeSignIn()
    {
        QFETCH(bool, panelOpen);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // Opening the panel through LogZaloguj before "Informacje" tests that the panel's state
        // survives the trip to the page.
        if (panelOpen)
            app.click(QStringLiteral("LogZaloguj"));
        app.click(QStringLiteral("Informacje"));
        verifyPageShown(app, smMainWindow);
        app.click(QStringLiteral("InfoPowrot"));
        // Back always lands on TabSheet1 with the sign-in ribbon page current, not on the
        // information sheet.
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbInfoPowrot"))->isHidden());
        QVERIFY(w.ribbonTabVisible(w.pgLogowanie));
        QCOMPARE(w.pgMain->currentWidget(), w.pgLogowanie);
        // "Zaloguj" of the ribbon hid its tool bar while the panel is open.
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden(), panelOpen);
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
        QVERIFY(noWorkTab(w));
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
        // The panel is visible again only if it was open before, so both data rows check the
        // restore in opposite directions.
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden(), !panelOpen);
        // No message box may be raised anywhere on the way to the page and back.
        QVERIFY(app.messages.records.isEmpty());
    }

    void signedInLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("archived") << 0;
        QTest::newRow("administrator") << 1;
        QTest::newRow("user") << 2;
    }
    // Levels 0, 1 and 2 are covered here. Level alSimplifiedLending is covered in
    // levelThreeHasNoInformation, where the information tool bar is hidden.
    void signedInLevels()
    {
        QFETCH(int, level);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // Adds user "U" with password "u" at the row's access level, so the sign-in lands on that
        // level.
        StoreBuilder(app.database()).user(QStringLiteral("U"), QStringLiteral("u"), level);
        app.signIn(QStringLiteral("U"), QStringLiteral("u"));
        TTMSForm3 &w = app.window();
        QCOMPARE(w.AccessLevel, level);
        app.click(QStringLiteral("Informacje"));
        verifyPageShown(app, smMainWindow);
        app.click(QStringLiteral("InfoPowrot"));
        QCOMPARE(visibleTabs(w), 6);
        QVERIFY(workTabsVisible(w));
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden() && !w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isHidden() && !w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
        // The three configuration buttons are hidden for every level except alAdministrator.
        for (QPushButton *admin : {w.findChild<QPushButton *>(QStringLiteral("btnUserConfig")), w.findChild<QPushButton *>(QStringLiteral("btnKonfSQL")), w.findChild<QPushButton *>(QStringLiteral("btnKonfSQLERP"))})
            QCOMPARE(admin->isHidden(), level != alAdministrator);
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
        // The tabs work again.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
    }

    // The return restores the signed-out ribbon: work tabs and tbLogowanie stay hidden after
    // sign-out.
    void afterSignOutNoWorkTabsComeBack()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        app.click(QStringLiteral("LogWyloguj"));
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("Informacje"));
        app.click(QStringLiteral("InfoPowrot"));
        QVERIFY(noWorkTab(w));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden());
    }

    // A user at alSimplifiedLending never sees the information tool bar, so the page cannot be
    // opened.
    void levelThreeHasNoInformation()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder(app.database()).user(QStringLiteral("L"), QStringLiteral("l"), alSimplifiedLending);
        app.signIn(QStringLiteral("L"), QStringLiteral("l"));
        QVERIFY(app.window().findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
    }

    void keysOnPowrot_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    // Both Enter and Esc on the focused "Powrót" button must leave the page.
    void keysOnPowrot()
    {
        QFETCH(int, key);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("Informacje"));
        // A release without its press on the button (a message box closed with it) does nothing.
        QTest::keyRelease(w.findChild<QToolButton *>(QStringLiteral("InfoPowrot")), Qt::Key(key));
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("tsInformacje")));
        // The button takes the focus so that the following key press and release both reach it.
        w.findChild<QToolButton *>(QStringLiteral("InfoPowrot"))->setFocus();
        QTest::keyClick(w.findChild<QToolButton *>(QStringLiteral("InfoPowrot")), Qt::Key(key));
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QVERIFY(workTabsVisible(w));
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
    }

    void backButtonsHint_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("screen"); // 0 goods list, 1 goods picker, 2 document list
        QTest::newRow("TowarPowrot") << QStringLiteral("TowarPowrot") << 0;
        QTest::newRow("TowPowrotMini") << QStringLiteral("TowPowrotMini") << 0;
        QTest::newRow("AdvGlowButton34") << QStringLiteral("AdvGlowButton34") << 1;
        QTest::newRow("DocPowrot") << QStringLiteral("DocPowrot") << 2;
        QTest::newRow("DocPowrotMini") << QStringLiteral("DocPowrotMini") << 2;
    }
    void backButtonsHint()
    {
        QFETCH(QString, button);
        QFETCH(int, screen);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // Row 0 needs only an admin sign-in and the goods tab. Rows 1 and 2 open the documents,
        // and row 1 also opens the goods picker of a new DPZ.
        if (screen == 0) {
            app.signInAdmin();
            w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        } else {
            openDocuments(app);
            if (screen == 1) {
                app.click(QStringLiteral("DocNowyDPZ"));
                app.click(QStringLiteral("DocTwrDodaj"));
                QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
            }
        }
        auto *b = app.find<QWidget>(button);
        // The button is looked up by name and must exist and be visible on the chosen screen
        // before the mouse goes to it.
        QVERIFY(b && b->isVisible());
        // Moves with no button pressed reach a control only with mouse tracking.
        QVERIFY(b->hasMouseTracking());
        // Status panel 1 gets other text first, so " Wstecz" can only come from the move over the
        // button.
        w.setStatusPanel(1, QStringLiteral(" inny tekst"));
        // Through the window, as the platform delivers a move with no button pressed.
        QTest::mouseMove(w.windowHandle(), b->mapTo(&w, b->rect().center()));
        // The hint keeps its leading space, like the other status texts here.
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Wstecz"));
        // Leaving the button does not clear it; the next text replaces it.
        QTest::mouseMove(w.windowHandle(), w.findChild<QLabel *>(QStringLiteral("TopPanel"))->mapTo(&w, w.findChild<QLabel *>(QStringLiteral("TopPanel"))->rect().center()));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Wstecz"));
        w.setStatusPanel(1, QStringLiteral(" inny tekst"));
        // The hint does not block later writes: setStatusPanel replaces it at once.
        QCOMPARE(w.statusPanel(1), QStringLiteral(" inny tekst"));
    }

    // Every widget after an admin sign-in must have an empty statusTip. A failure names the
    // offending object.
    void noControlHasAStatusTip()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        for (QWidget *child : app.window().findChildren<QWidget *>())
            QVERIFY2(child->statusTip().isEmpty(), qPrintable(child->objectName()));
    }
};

LOMVARA_TEST_MAIN(InformationPageTest)
#include "tst_information_page.moc"
