// Program start: the start-up sequence, its early stops, the frame and the caption.
#include "TestBase.h"

#include "common/ProgramFolder.h"
#include "common/SortStates.h"
#include "database/ConnectionDialog.h"
#include "database/IniFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace {
// Answers the connection dialog with the embedded server and a database name.
DialogRunner::Handler fillConnectionDialog(const QString &database)
{
    // Picks the embedded server, switches to RadioButton1, names the database and confirms with
    // Button1. The handler returns the dialog's result after that click.
    return [database](QDialog &d) {
        auto &dialog = static_cast<TForm3 &>(d);
        dialog.ComboBox1->setEditText(QStringLiteral("(wbudowany)"));
        dialog.RadioButton1->click();
        dialog.ComboBox2->setEditText(database);
        dialog.Button1->click();
        return dialog.result();
    };
}
DialogRunner::Handler cancelDialog()
{
    // Rejects without touching any field, so the start-up sees the dialog as cancelled.
    return [](QDialog &d) {
        d.reject();
        return d.result();
    };
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void fullStartReachesSignInPage()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        // A settings file naming the embedded server lets start() run without any connection
        // dialog, since no handler is queued.
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // The caption joins the program name, " - " and the version text. The double space comes
        // from the version text itself: the empty-version test shows the caption ending in " - ".
        QCOMPARE(w.windowTitle(), QStringLiteral("Lomvara by TLV -  wer. 1.6.1.0"));
        QCOMPARE(w.ScreenMode, 0);
        QCOMPARE(w.AccessLevel, 0);
        QCOMPARE(w.ErpKind, QStringLiteral("XL"));
        // Before sign-in, the sign-in tab is the only ribbon tab shown, and the sign-in button is
        // offered instead of sign-out.
        QVERIFY(w.ribbonTabVisible(w.pgLogowanie));
        for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
            QVERIFY(!w.ribbonTabVisible(page));
        QCOMPARE(w.pgMain->currentWidget(), w.pgLogowanie);
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isVisibleTo(&w));
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("LogZaloguj"))->isVisibleTo(&w));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbInfoPowrot"))->isHidden());
        QVERIFY(!w.findChild<QTableView *>(QStringLiteral("DBAdvGridAnal0"))->isEnabled());
        QVERIFY(!w.findChild<QGroupBox *>(QStringLiteral("AdvGroupBox2"))->isHidden());
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("TowarImportXL"))->isHidden());
        QVERIFY(app.data().ADConnection1.isOpen());
        QVERIFY(app.data().ADConnection2.isOpen());
        // With no stored filter values, the start-up sets the document date fields to 1 January
        // 2010. The range ends, dtpDataDo and DateTimePicker5, take today.
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("speDokRok"))->value(), 2010);
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("speDokMiesiac"))->value(), 1);
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("speDokDzien"))->value(), 1);
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dtpDataOd"))->date(), QDate(2010, 1, 1));
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dtpDataDo"))->date(), QDate::currentDate());
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker4"))->date(), QDate(2010, 1, 1));
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker5"))->date(), QDate::currentDate());
        // A clean start shows no message box at all.
        QVERIFY(app.messages.records.isEmpty());
    }

    void missingDatabaseIsCreatedAndStored()
    {
        AppFixture app;
        app.writeEmbeddedSettings(QStringLiteral("Magazyn"));
        // The database file must be absent beforehand, so its presence afterwards proves the
        // start-up created it.
        QVERIFY(!QFile::exists(app.path(QStringLiteral("db/Magazyn.sqlite"))));
        QVERIFY(app.start());
        QVERIFY(QFile::exists(app.path(QStringLiteral("db/Magazyn.sqlite"))));
        // The name is then held in three places: the connection parameters, the settings page and
        // the "baza" key of settings.ini.
        QCOMPARE(app.data().ADConnection1.params().database, QStringLiteral("Magazyn"));
        QCOMPARE(app.window().findChild<QLineEdit *>(QStringLiteral("edtBaza"))->text(), QStringLiteral("Magazyn"));
        IniFile ini(app.path(QStringLiteral("settings.ini")));
        QCOMPARE(ini.readString(QStringLiteral("baza")), QStringLiteral("Magazyn"));
    }

    // A new program folder holds only its settings: the data scripts are those beside the program,
    // the database is made in the program folder and the default accounts sign in.
    void newProgramFolderUsesTheProgramsData()
    {
        AppFixture app;
        // Leaves the fixture's program folder without a data folder, so the start-up has to use
        // the scripts beside the test executable.
        QVERIFY(QDir(app.path(QStringLiteral("data"))).removeRecursively());
        // Precondition: the scripts exist beside the executable. Without them the test would fail
        // for reasons unrelated to the start-up.
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/data/sqlite/TworzTabele.dat")));
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
        QVERIFY(QFile::exists(app.path(QStringLiteral("db/Lomvara.sqlite"))));
        // The start-up reads those scripts in place and does not copy a data folder into the
        // program folder.
        QVERIFY(!QFileInfo::exists(app.path(QStringLiteral("data"))));
        app.signInAdmin();
        QCOMPARE(app.window().UserCode, QStringLiteral("ADMIN"));
        QVERIFY(app.messages.records.isEmpty());
        // The report template path also points beside the program, not into the program folder.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("AdvEdit1"))->text(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/data/raport_dokument.html"));
    }

    void databaseThatCannotBeCreatedEndsTheProgram_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("reason");
        // This suffix is appended to the reason for names with a forbidden character. The empty
        // name gets only its short reason.
        const QString fileName = QStringLiteral(", a na serwerze wbudowanym baza jest plikiem, którego nazwa może mieć "
                                                "tylko litery, cyfry, spacje oraz znaki „_” i „-”");
        QTest::newRow("empty name") << "" << "nazwa jest pusta";
        QTest::newRow("name reaching outside the server folder") << "../poza" << "nazwa zawiera znak „.”" + fileName;
        QTest::newRow("name with a path separator") << "a/b" << "nazwa zawiera znak „/”" + fileName;
    }
    void databaseThatCannotBeCreatedEndsTheProgram()
    {
        QFETCH(QString, database);
        QFETCH(QString, reason);
        AppFixture app;
        app.writeEmbeddedSettings(database);
        // A name that cannot become a file stops the start-up. start() returns false, termination
        // is requested, and exactly one error box explains it.
        QVERIFY(!app.start());
        QVERIFY(app.window().terminateRequested());
        QCOMPARE(app.messages.records.size(), 1);
        const MessageRecord &box = app.messages.records.first();
        // QString::arg with two strings fills every %1 with the name and %2 with the reason. So
        // for "../poza" the name appears twice in the text.
        QCOMPARE(box.text, QStringLiteral("Nie udało się utworzyć bazy %1! Niepoprawna nazwa bazy danych „%1”: %2.")
                               .arg(database, reason));
        QCOMPARE(box.caption, QStringLiteral("Błąd"));
        QCOMPARE(box.icon, MsgIcon::Error);
        // "../poza" under db would resolve to poza.sqlite in the program folder, and that file
        // must not exist.
        QVERIFY(!QFile::exists(app.path(QStringLiteral("poza.sqlite"))));
        // The db folder holds ERP.sqlite and nothing else, so no file was made for the rejected
        // name.
        QCOMPARE(QDir(app.path(QStringLiteral("db"))).entryList({QStringLiteral("*.sqlite")}),
                 QStringList{QStringLiteral("ERP.sqlite")});
    }

    void existingDatabaseIsFoundWhateverItsCase()
    {
        AppFixture app;
        {
            QDir().mkpath(app.path(QStringLiteral("db")));
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(app.path(QStringLiteral("db/Magazyn.sqlite")));
            QVERIFY(raw.open());
            // A marker table tells the existing file apart from a freshly created empty one.
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE znacznik (x INTEGER)")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        // The settings name the database in upper case while the file is Magazyn.sqlite, so the
        // lookup must ignore case.
        app.writeEmbeddedSettings(QStringLiteral("MAGAZYN"));
        QVERIFY(app.start());
        QVERIFY(app.database().tableExists(QStringLiteral("znacznik")));
        // No second file such as MAGAZYN.sqlite appears, so the existing file was opened.
        QCOMPARE(QDir(app.path(QStringLiteral("db"))).entryList({QStringLiteral("*.sqlite")}),
                 (QStringList{QStringLiteral("ERP.sqlite"), QStringLiteral("Magazyn.sqlite")}));
        QVERIFY(app.messages.records.isEmpty());
    }

    void captionWithoutVersionInformation()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        // This static hook replaces the version text for this start. It is reset before QVERIFY
        // because a failing check returns at once and would leave the hook set for later tests.
        TTMSForm3::versionTextProvider = [] { return QString(); };
        const bool started = app.start();
        TTMSForm3::versionTextProvider = nullptr;
        QVERIFY(started);
        // With empty version text, the caption keeps the separator and ends in " - ".
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Lomvara by TLV - "));
    }

    void storedYearFilterKeepsCreationValues()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        IniFile ini(app.path(QStringLiteral("settings.ini")));
        // Stores a year under the Form section before start-up.
        ini.writeString(QStringLiteral("Form\\speDokRok_Value"), QStringLiteral("2015"));
        ini.save();
        QVERIFY(app.start());
        // The stored 2015 is not applied, and the 2010 defaults of a clean start are not set
        // either. The year and start date keep the values the window had at creation.
        QCOMPARE(app.window().findChild<QSpinBox *>(QStringLiteral("speDokRok"))->value(), QDate::currentDate().year());
        QCOMPARE(app.window().findChild<QDateEdit *>(QStringLiteral("dtpDataOd"))->date(), QDate(2000, 1, 1));
    }

    void firstStartAsksForBothConnections()
    {
        // No settings file is written, so the start-up opens the connection dialog twice. Handlers
        // are queued in the order the dialogs appear: program database first, then ERP.
        AppFixture app;
        DialogRunner::pushHandler(fillConnectionDialog(QStringLiteral("Lomvara")));
        DialogRunner::pushHandler(fillConnectionDialog(QStringLiteral("ERP")));
        QVERIFY(app.start());
        // Both handlers were used, so exactly two dialogs appeared.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QVERIFY(app.data().ADConnection1.isOpen());
        QVERIFY(app.data().ADConnection2.isOpen());
        IniFile ini(app.path(QStringLiteral("settings.ini")));
        QCOMPARE(ini.readString(QStringLiteral("serwer")), QStringLiteral("(wbudowany)"));
        QCOMPARE(ini.readString(QStringLiteral("bazaXL")), QStringLiteral("ERP"));
        // Clicking RadioButton1 stores autoryzacjaWin as TRUE, and with it no user name or
        // password keys are written.
        QCOMPARE(ini.readString(QStringLiteral("autoryzacjaWin")), QStringLiteral("TRUE"));
        QVERIFY(!ini.hasValue(QStringLiteral("uzytkownik")) && !ini.hasValue(QStringLiteral("haslo")));
        // The user bits are masked out because Qt reports the current user's rights in them as
        // well. What remains must be owner read and write only, with no group or other access.
        QCOMPARE(QFile::permissions(ini.path()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::exists(app.path(QStringLiteral("db/ERP.sqlite"))));
        QCOMPARE(app.window().findChild<QLineEdit *>(QStringLiteral("edtSerwer"))->text(), QStringLiteral("(wbudowany)"));
        QCOMPARE(app.window().findChild<QLineEdit *>(QStringLiteral("Edit17"))->text(), QStringLiteral("ERP"));
    }

    // The README's first start as typed: the name ended with Enter in the name box, or in the
    // server box too, before OK. Enter keeps the typed text out of the lists, so the name that
    // does not exist yet is announced and created, never reported as missing.
    void firstStartWithEnterInTheBoxes_data()
    {
        QTest::addColumn<bool>("enterInServerBox");
        QTest::newRow("Enter in the database name box") << false;
        QTest::newRow("Enter in both boxes") << true;
    }
    void firstStartWithEnterInTheBoxes()
    {
        QFETCH(bool, enterInServerBox);
        AppFixture app;
        QStringList listsAfterEnter;
        // Captures listsAfterEnter and enterInServerBox by reference. This holds because the
        // handlers run inside app.start(), while this test function is still on the stack.
        const auto typeWithEnter = [&](const QString &database) {
            return [&, database](QDialog &d) -> int {
                auto &dialog = static_cast<TForm3 &>(d);
                dialog.show();
                dialog.activateWindow();
                // Key clicks reach the boxes only once the dialog is the active window. If it
                // never becomes active, the handler returns 0 and start() fails the check below.
                if (!QTest::qWaitForWindowActive(&dialog))
                    return 0;
                dialog.RadioButton1->click();
                dialog.ComboBox1->setFocus();
                // Selecting the current text makes the typed server name replace it rather than
                // append to it.
                dialog.ComboBox1->lineEdit()->selectAll();
                QTest::keyClicks(dialog.ComboBox1, QStringLiteral("(wbudowany)"));
                if (enterInServerBox)
                    QTest::keyClick(dialog.ComboBox1, Qt::Key_Return);
                dialog.ComboBox2->setFocus();
                QTest::keyClicks(dialog.ComboBox2, database);
                QTest::keyClick(dialog.ComboBox2, Qt::Key_Return);
                QStringList lists;
                // Records every item of both boxes after Enter, joined with "|", giving one entry
                // per dialog.
                for (QComboBox *box : {dialog.ComboBox1, dialog.ComboBox2})
                    for (int i = 0; i < box->count(); ++i)
                        lists << box->itemText(i);
                listsAfterEnter << lists.join(QLatin1Char('|'));
                // Enter may already have closed the dialog, so Button1 is clicked only while the
                // dialog is still shown.
                if (dialog.isVisible())
                    dialog.Button1->click();
                return dialog.result();
            };
        };
        DialogRunner::pushHandler(typeWithEnter(QStringLiteral("Magazyn")));
        DialogRunner::pushHandler(typeWithEnter(QStringLiteral("ERP")));
        QVERIFY(app.start());
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // Each server stands once in the list, and no typed name became an item.
        QCOMPARE(listsAfterEnter, (QStringList{QStringLiteral("(wbudowany)"), QStringLiteral("(wbudowany)")}));
        // Every box shown is informational, so no error about a missing database appears.
        for (const MessageRecord &box : app.messages.records)
            QCOMPARE(box.icon, MsgIcon::Information);
        QVERIFY(app.messages.texts().contains(
            QStringLiteral("Połączenie udane! Baza danych „Magazyn” nie istnieje na serwerze i zostanie utworzona.")));
        QVERIFY(app.data().ADConnection1.isOpen());
        QCOMPARE(app.data().ADConnection1.params().database, QStringLiteral("Magazyn"));
        QVERIFY(QFile::exists(app.path(QStringLiteral("db/Magazyn.sqlite"))));
    }

    void cancellingEitherDialogEndsTheProgram_data()
    {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("program database") << true;
        QTest::newRow("ERP database") << false;
    }
    void cancellingEitherDialogEndsTheProgram()
    {
        QFETCH(bool, cancelFirst);
        AppFixture app;
        if (cancelFirst) {
            // Cancelling the first dialog means the ERP dialog never appears, so a single handler
            // is queued.
            DialogRunner::pushHandler(cancelDialog());
        } else {
            DialogRunner::pushHandler(fillConnectionDialog(QStringLiteral("Lomvara")));
            // Here the program dialog is confirmed and only the ERP dialog is cancelled.
            DialogRunner::pushHandler(cancelDialog());
        }
        QVERIFY(!app.start());
        QVERIFY(app.window().terminateRequested());
        // Only the connection test of a confirmed dialog speaks; the end itself is silent.
        const QString tested =
            QStringLiteral("Połączenie udane! Baza danych „Lomvara” nie istnieje na serwerze i zostanie utworzona.");
        QCOMPARE(app.messages.texts(), cancelFirst ? QStringList() : QStringList{tested});
        // The caption keeps the bare program name, without the " - " and version part a full start
        // adds.
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Lomvara by TLV"));
    }

    void unreachableErpStopsTheSequence()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        IniFile ini(app.path(QStringLiteral("settings.ini")));
        // Points the ERP connection at a server name that cannot be reached and turns off Windows
        // authorisation for it.
        ini.writeString(QStringLiteral("serwerXL"), QStringLiteral("nieistniejacy-serwer-erp"));
        ini.writeBool(QStringLiteral("autoryzacjaWinXL"), false);
        ini.save();
        // start() still returns true. The failure is reported in one stop box instead of ending
        // the program.
        QVERIFY(app.start());
        QCOMPARE(app.messages.records.size(), 1);
        const MessageRecord &box = app.messages.records.first();
        QCOMPARE(box.kind, MsgKind::StandardError);
        QCOMPARE(box.caption, QStringLiteral("Lomvara by TLV"));
        QCOMPARE(box.icon, MsgIcon::Stop);
        TTMSForm3 &w = app.window();
        // The caption stays the bare program name, as in a cancelled start, and the ERP connection
        // is left closed.
        QCOMPARE(w.windowTitle(), QStringLiteral("Lomvara by TLV"));
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QVERIFY(!app.data().ADConnection2.isOpen());
        // The lists can still be used: date defaults are set anyway.
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("speDokRok"))->value(), 2010);
    }

    void closingAsksFirst()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // Queues No as the answer to the closing question, so close() is refused and the window
        // stays visible.
        app.messages.answer(IdNo);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(app.messages.records.size(), 1);
        const MessageRecord &q = app.messages.records.first();
        QCOMPARE(q.text, QStringLiteral("Czy na pewno zakończyć pracę z programem Lomvara by TLV?"));
        QCOMPARE(q.caption, QStringLiteral("Zamykanie programu"));
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QCOMPARE(q.icon, MsgIcon::Question);
        // With Yes queued, the same close goes through.
        app.messages.answer(IdYes);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    void tabClickFollowsScreenMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("opened"); // -1: the click opens nothing
        // tabTarget maps the current screen mode and the clicked tab to the mode the click opens.
        // A page already in the tab's group gives -1. For example, mode 37 with tab 1 gives 36,
        // the goods list, while 501 with tab 5 gives -1.
        QTest::newRow("goods tab from main window") << 0 << 1 << 36;
        QTest::newRow("goods tab on goods list") << 36 << 1 << -1;
        QTest::newRow("goods tab on goods history") << 37 << 1 << 36;
        QTest::newRow("documents tab on document list") << 100 << 2 << -1;
        QTest::newRow("documents tab while picking") << 102 << 2 << 100;
        QTest::newRow("employees tab on employee list") << 200 << 3 << -1;
        QTest::newRow("employees tab from new document") << 101 << 3 << 200;
        QTest::newRow("analyses tab on analyses") << 400 << 4 << -1;
        QTest::newRow("analyses tab from goods") << 36 << 4 << 400;
        QTest::newRow("settings tab on general settings") << 500 << 5 << -1;
        QTest::newRow("settings tab on printout settings") << 501 << 5 << -1;
        QTest::newRow("settings tab from document view") << 105 << 5 << 500;
        QTest::newRow("sign-in tab from a list") << 200 << 0 << 0;
        QTest::newRow("sign-in tab on main window") << 0 << 0 << -1;
    }
    void tabClickFollowsScreenMode()
    {
        QFETCH(int, mode);
        QFETCH(int, tab);
        QFETCH(int, opened);
        // A plain mapping, checked without starting the program.
        QCOMPARE(ScreenRouter::tabTarget(mode, tab), opened);
    }

    void tabClicksOpenTheirPagesAndTheSignInTabGoesHome()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // pgMainTabClick takes the tab's index, found here from its page.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgPracownicy));
        QCOMPARE(w.ScreenMode, int(smEmployeeList));
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("tsPracownicy")));
        // The sign-in tab returns to the main window and its page, and TopPanel names that page.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgLogowanie));
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("TopPanel"))->text(), QStringLiteral("Okno główne"));
    }

    void tabClicksDoNothingWhileTabsAreHidden()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // A new document hides the other tabs until it is saved or dropped.
        w.OpenDocumentList();
        // DocNowyDWT opens a new document, mode 101.
        app.click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(w.ScreenMode, 101);
        // Clicks on the goods tab and on the sign-in tab both leave the mode at 101.
        w.pgMainTabClick(1);
        w.pgMainTabClick(0);
        QCOMPARE(w.ScreenMode, 101);
    }

    void signInPanelStaysCentred()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        w.resize(1200, 950);
        // processEvents lets the resize reach the child widgets before their sizes are read.
        QApplication::processEvents();
        w.CenterPanels();
        // Centring places the panel at half the free space on each axis.
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->x(), (w.findChild<QWidget *>(QStringLiteral("sPanel18"))->width() - w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->width()) / 2);
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->y(), (w.findChild<QWidget *>(QStringLiteral("sPanel18"))->height() - w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->height()) / 2);
        w.findChild<QWidget *>(QStringLiteral("sPanel18"))->setFixedSize(201, 101); // smaller than the panel: negative offsets, rounded toward zero
        w.CenterPanels();
        // With a 360 by 170 panel, (201 - 360) / 2 is -159 / 2, which C++ truncates to -79.
        // Likewise (101 - 170) / 2 is -69 / 2, giving -34.
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->x(), (201 - 360) / 2);
        QCOMPARE(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->y(), (101 - 170) / 2);
    }

    // The start-up sets every entry of the grid sort states; the window resets the other columns.
    void startUpSetsEveryEntryAndWindowResets()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // After start-up each slot has one entry per column, all zero: 15 for goods, 7 for
        // documents and for employees, and 10 for lending goods.
        QCOMPARE(SortStates::slot(SortGoodsList), QList<qint16>(15, 0));
        QCOMPARE(SortStates::slot(SortDocumentList), QList<qint16>(7, 0));
        QCOMPARE(SortStates::slot(SortEmployeeList), QList<qint16>(7, 0));
        QCOMPARE(SortStates::slot(SortLendingGoods), QList<qint16>(10, 0));

        // A reference into the shared states, so the window's reset is visible through it.
        QList<qint16> &goods = SortStates::slot(SortGoodsList);
        goods[1] = 2;
        goods[4] = 1;
        // The column argument is matched against zero-based positions. Passing 4 keeps goods[4] at
        // 1 and clears goods[1] from 2 to 0.
        w.ResetOtherSortColumns(SortGoodsList, 4);
        QList<qint16> expected(15, 0);
        expected[4] = 1;
        QCOMPARE(goods, expected);
        // 15 is past the last position, 14, so every entry is cleared.
        w.ResetOtherSortColumns(SortGoodsList, 15);
        QCOMPARE(goods, QList<qint16>(15, 0));
    }
};

LOMVARA_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
