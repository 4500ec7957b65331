// The connection dialog, the connection strings of the SQL Server engine, and the
// reconnect from the configuration page.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "database/Connection.h"
#include "database/ConnectionDialog.h"
#include "database/Dialects.h"
#include "database/IniFile.h"
#include "database/PasswordScrambler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
// Opens settings.ini in the fixture's folder. Tests call it again after a dialog has run, to read
// what was stored.
IniFile settingsOf(const AppFixture &app) { return IniFile(app.path(QStringLiteral("settings.ini"))); }

// Settings of one database entered earlier: the server given, baza=StaraBaza, uzytkownik=stary,
// haslo of "stare", SQL Server sign-in.
void writeEarlierSettings(const AppFixture &app, bool erp, const QString &server)
{
    // The ERP database's keys carry the "XL" suffix, so both databases' settings sit side by side
    // in one file. save() writes them to disk before the dialog reads them.
    const QString sfx = erp ? QStringLiteral("XL") : QString();
    IniFile ini = settingsOf(app);
    ini.writeString(QStringLiteral("serwer") + sfx, server);
    ini.writeString(QStringLiteral("baza") + sfx, QStringLiteral("StaraBaza"));
    ini.writeString(QStringLiteral("uzytkownik") + sfx, QStringLiteral("stary"));
    // The password is stored through passwords::storedForm, and tests read it back with
    // passwords::plainFromStored.
    ini.writeString(QStringLiteral("haslo") + sfx, passwords::storedForm(QStringLiteral("stare")));
    ini.writeBool(QStringLiteral("autoryzacjaWin") + sfx, false);
    ini.save();
}

// Fills the dialog as a user would before pressing OK.
void fillDialog(TForm3 &dialog, bool erp, const QString &server, const QString &database, bool windows,
                const QString &user, const QString &password)
{
    // ErpDatabase chooses which key set the dialog reads and writes.
    dialog.ErpDatabase = erp;
    dialog.ComboBox1->setEditText(server);
    dialog.ComboBox2->setEditText(database);
    (windows ? dialog.RadioButton1 : dialog.RadioButton2)->click();
    // The sign-in radio button is clicked rather than set, so its handler enables or disables
    // these fields as it does for a user.
    dialog.Edit2->setText(user);
    dialog.Edit3->setText(password);
}

// A configured ODBC data source, seen by unixODBC through ODBCSYSINI (the driver manager
// keeps the folder it first read, so this is set up once, before any ODBC call).
struct OdbcSources {
    // Restores the earlier ODBC variables when destroyed.
    QTemporaryDir dir;
    QByteArray oldSys, oldIni;
    OdbcSources()
    {
        // The old values are saved first so the destructor can put them back.
        oldSys = qgetenv("ODBCSYSINI");
        oldIni = qgetenv("ODBCINI");
        QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
        ini.open(QIODevice::WriteOnly);
        // One data source, MagazynDSN, uses the FreeTDS driver at a local port where the tests
        // expect no server to answer.
        ini.write("[MagazynDSN]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=1\n");
        ini.close();
        // The system's driver list is copied so the FreeTDS driver name still resolves from the
        // new folder.
        QFile::copy(QStringLiteral("/etc/odbcinst.ini"), dir.filePath(QStringLiteral("odbcinst.ini")));
        qputenv("ODBCSYSINI", dir.path().toUtf8());
        // ODBCINI points at a file that is never created, so only the system data source above is
        // listed.
        qputenv("ODBCINI", dir.filePath(QStringLiteral("brak.ini")).toUtf8());
    }
    ~OdbcSources()
    {
        qputenv("ODBCSYSINI", oldSys);
        qputenv("ODBCINI", oldIni);
    }
};
} // namespace

class ConnectionSetupTest : public QObject {
    Q_OBJECT
private slots:
    // Made once for the whole test case and dropped in cleanupTestCase, which restores the
    // environment.
    void initTestCase() { m_sources = std::make_unique<OdbcSources>(); }
    void cleanupTestCase() { m_sources.reset(); }
    // Dialog handlers left over by a test are dropped, so they cannot answer a later test's
    // dialog.
    void cleanup() { DialogRunner::clearHandlers(); }

    void dialogControlsAndCaption()
    {
        AppFixture app;
        IniFile ini = settingsOf(app);
        TForm3 dialog(ini);
        // SQL Server sign-in (RadioButton2) is the default. Windows sign-in disables the login and
        // password labels and fields.
        QCOMPARE(dialog.RadioButton2->isChecked(), true);
        QVERIFY(dialog.Edit2->isEnabled() && dialog.Edit3->isEnabled());
        QCOMPARE(dialog.Edit3->echoMode(), QLineEdit::Password);
        dialog.RadioButton1->click();
        QVERIFY(!dialog.RadioButton2->isChecked());
        for (QWidget *w : std::initializer_list<QWidget *>{dialog.Label3, dialog.Label4, dialog.Edit2, dialog.Edit3})
            QVERIFY(!w->isEnabled());
        dialog.RadioButton2->click();
        QVERIFY(!dialog.RadioButton1->isChecked());
        QVERIFY(dialog.Label3->isEnabled() && dialog.Edit3->isEnabled());
        QCOMPARE(dialog.btnOdswiez->text(), QStringLiteral("Odśwież"));
        QCOMPARE(dialog.Button2->text(), QStringLiteral("testuj połączenie"));
        // The caption is set on show and follows ErpDatabase at that moment. That is why the
        // dialog is hidden and shown again after the flag changes.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfiguracja połączenia z bazą"));
        dialog.hide();
        dialog.ErpDatabase = true;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfiguracja połączenia z bazą Comarch ERP XL"));
    }

    void serverListIsEmbeddedThenDataSourcesAndRefreshAppends()
    {
        AppFixture app;
        IniFile ini = settingsOf(app);
        TForm3 dialog(ini);
        // The list starts with the embedded server, then the configured ODBC data sources.
        const QStringList once{QStringLiteral("(wbudowany)"), QStringLiteral("MagazynDSN")};
        QStringList items;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            items << dialog.ComboBox1->itemText(i);
        QCOMPARE(items, once);
        // Each refresh appends the whole list again without clearing it, so two refreshes give
        // three copies.
        dialog.btnOdswiez->click();
        dialog.btnOdswiez->click();
        items.clear();
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            items << dialog.ComboBox1->itemText(i);
        QCOMPARE(items, once + once + once);
    }

    void databaseListOnEnteringTheCombo()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TForm3 dialog(app.window().settings(), &app.window());
        dialog.ComboBox2->addItem(QStringLiteral("stara pozycja"));
        // With a blank server ComboBox2Enter lists nothing, and the earlier item stays.
        dialog.ComboBox1->setEditText(QString());
        dialog.ComboBox2Enter();
        QCOMPARE(dialog.ComboBox2->count(), 1); // no server: no listing
        dialog.ComboBox1->setEditText(QStringLiteral("(wbudowany)"));
        // Entering the combo as the user does, by focus.
        dialog.show();
        // The window must be active for setFocus to move focus. ComboBox1 takes focus first so
        // ComboBox2 then gets a real focus-in.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.ComboBox1->setFocus();
        dialog.ComboBox2->setFocus();
        // Lets the focus-in be handled before the list is read.
        QApplication::processEvents();
        QStringList items;
        for (int i = 0; i < dialog.ComboBox2->count(); ++i)
            items << dialog.ComboBox2->itemText(i);
        // The embedded server lists the databases from writeEmbeddedSettings, and the earlier item
        // is gone.
        QVERIFY2(items.contains(QStringLiteral("Lomvara")) && items.contains(QStringLiteral("ERP")), qPrintable(items.join(',')));
        QVERIFY(!items.contains(QStringLiteral("stara pozycja")));
        QVERIFY(app.messages.records.isEmpty());
        // A server that does not answer: the error in a message dialog, the list left as far as it was filled.
        dialog.ComboBox1->setEditText(QStringLiteral("127.0.0.1,1"));
        dialog.ComboBox2->setEditText(QStringLiteral("Magazyn"));
        dialog.ComboBox2Enter();
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().kind, MsgKind::Dialog);
        QCOMPARE(app.messages.records.first().icon, MsgIcon::Error);
        QVERIFY(app.messages.records.first().text.contains(QStringLiteral("127.0.0.1,1")));
        QCOMPARE(dialog.ComboBox2->count(), 0);
        QCOMPARE(dialog.ComboBox2->currentText(), QStringLiteral("Magazyn"));
    }

    // Only entering the combo lists the databases: focus coming back to it when the dialog is
    // activated again (after an error box) or when its own drop-down closes does not.
    void databaseListOnlyWhenTheComboIsEntered_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("listed");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("dialog activated again") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("drop-down closed") << int(Qt::PopupFocusReason) << false;
    }

    void databaseListOnlyWhenTheComboIsEntered()
    {
        QFETCH(int, reason);
        QFETCH(bool, listed);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TForm3 dialog(app.window().settings(), &app.window());
        dialog.ComboBox1->setEditText(QStringLiteral("(wbudowany)"));
        dialog.ComboBox2->addItem(QStringLiteral("stara pozycja"));
        // The focus-in is sent directly with the row's reason. Tab and mouse reasons list the
        // databases and drop the old item; active-window and popup reasons leave the list
        // untouched.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::FocusReason(reason));
        QApplication::sendEvent(dialog.ComboBox2, &focusIn);
        QCOMPARE(dialog.ComboBox2->findText(QStringLiteral("stara pozycja")) < 0, listed);
        QCOMPARE(dialog.ComboBox2->findText(QStringLiteral("Lomvara")) >= 0, listed);
    }

    void connectionStringPieces()
    {
        AppFixture app;
        IniFile ini = settingsOf(app);
        TForm3 dialog(ini);
        dialog.ComboBox1->setEditText(QStringLiteral("srv"));
        dialog.ComboBox2->addItem(QStringLiteral("Magazyn"));
        dialog.ComboBox2->setCurrentIndex(0);
        dialog.Edit2->setText(QStringLiteral("jan"));
        dialog.Edit3->setText(QStringLiteral("tajne"));
        QCOMPARE(dialog.GetConnStr(), QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=srv;"
                                                     "Initial Catalog=Magazyn;uid=jan;pwd=tajne;"));
        QCOMPARE(dialog.SQLConn.Database, QStringLiteral("Magazyn"));
        // A typed name that is not picked from the list is not used.
        dialog.ComboBox2->setEditText(QStringLiteral("Inna"));
        dialog.RadioButton1->click();
        QCOMPARE(dialog.GetConnStr(), QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=srv;"
                                                     "Integrated Security=SSPI;"));
        QCOMPARE(dialog.SQLConn.Database, QString());
        QCOMPARE(dialog.SQLConn.User, QStringLiteral("jan"));
    }

    void testButton()
    {
        AppFixture app;
        // A blank server gives a warning dialog. The embedded server with no database named gives
        // an information dialog.
        IniFile ini = settingsOf(app);
        TForm3 dialog(ini);
        dialog.ComboBox1->setEditText(QString());
        dialog.Button2->click();
        dialog.ComboBox1->setEditText(QStringLiteral("(wbudowany)"));
        dialog.Button2->click();
        QCOMPARE(app.messages.texts(), (QStringList{QStringLiteral("Wybierz przynajmniej serwer!"),
                                                    QStringLiteral("Połączenie udane!")}));
        QCOMPARE(app.messages.records.at(0).kind, MsgKind::Dialog);
        QCOMPARE(app.messages.records.at(0).icon, MsgIcon::Warning);
        QCOMPARE(app.messages.records.at(1).icon, MsgIcon::Information);
    }

    // The test checks the database name that OK would store, not only the server.
    void testChecksTheTypedDatabase_data()
    {
        // Names match existing databases without regard to case, and a missing name is announced
        // as to be created. The characters '.', '/', '\' and the quote are refused with the
        // embedded server's file-name rule.
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        const QString fileName = QStringLiteral(", a na serwerze wbudowanym baza jest plikiem, którego nazwa może mieć "
                                                "tylko litery, cyfry, spacje oraz znaki „_” i „-”");
        const QString invalid = QStringLiteral("Niepoprawna nazwa bazy danych „%1”: %2.");
        const int warning = int(MsgIcon::Warning);
        QTest::newRow("existing") << "Lomvara" << int(MsgIcon::Information) << "Połączenie udane!";
        QTest::newRow("existing, other case") << "lomvara" << int(MsgIcon::Information) << "Połączenie udane!";
        QTest::newRow("missing") << "Nowa Baza_1" << int(MsgIcon::Information)
                                 << "Połączenie udane! Baza danych „Nowa Baza_1” nie istnieje na serwerze i zostanie "
                                    "utworzona.";
        QTest::newRow("parent folder") << "../x" << warning << invalid.arg("../x", "nazwa zawiera znak „.”" + fileName);
        QTest::newRow("path separator") << "a/b" << warning << invalid.arg("a/b", "nazwa zawiera znak „/”" + fileName);
        QTest::newRow("backslash") << "a\\b" << warning << invalid.arg("a\\b", "nazwa zawiera znak „\\”" + fileName);
        QTest::newRow("quote") << "x'y" << warning << invalid.arg("x'y", "nazwa zawiera znak „'”" + fileName);
        // "master" is refused in any case as a system database.
        QTest::newRow("master") << "master" << warning << invalid.arg("master", "„master” jest bazą systemową serwera");
        QTest::newRow("MASTER") << "MASTER" << warning << invalid.arg("MASTER", "„master” jest bazą systemową serwera");
        // The one-line edit takes a tab as a space before the name is checked.
        QTest::newRow("control character") << "a\tb" << int(MsgIcon::Information)
                                           << "Połączenie udane! Baza danych „a b” nie istnieje na serwerze i zostanie "
                                              "utworzona.";
        // A name may not start or end with a space. 129 characters exceed the 128-character limit.
        QTest::newRow("leading blank") << " Lomvara" << warning
                                       << invalid.arg(" Lomvara", "nazwa zaczyna się albo kończy spacją");
        QTest::newRow("too long") << QString(129, u'a') << warning
                                  << invalid.arg(QString(129, u'a'), "nazwa jest dłuższa niż 128 znaków");
    }
    void testChecksTheTypedDatabase()
    {
        QFETCH(QString, database);
        QFETCH(int, icon);
        QFETCH(QString, text);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // Each run uses its own dialog for the program database and then the ERP one, with
        // messages cleared first, so exactly one message is expected per run.
        for (const bool erp : {false, true}) {
            TForm3 dialog(app.window().settings(), &app.window());
            dialog.ErpDatabase = erp;
            dialog.ComboBox1->setEditText(QStringLiteral("(wbudowany)"));
            dialog.ComboBox2->setEditText(database);
            app.messages.clear();
            dialog.Button2->click();
            QCOMPARE(app.messages.texts(), QStringList{text});
            QCOMPARE(int(app.messages.records.first().icon), icon);
            QCOMPARE(app.messages.records.first().kind, MsgKind::Dialog);
        }
        // Testing creates nothing.
        QCOMPARE(QDir(app.path(QStringLiteral("db"))).entryList({QStringLiteral("*.sqlite")}),
                 (QStringList{QStringLiteral("ERP.sqlite"), QStringLiteral("Lomvara.sqlite")}));
        QVERIFY(!QFile::exists(app.path(QStringLiteral("x.sqlite"))));
    }

    // OK refuses, before anything is stored, a database name the engine cannot use and a password
    // that the settings file cannot keep.
    void okRefusesWhatCannotBeStored_data()
    {
        // Rows pair a server, database, sign-in kind and password with the expected refusal; an
        // empty refusal means OK must succeed.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        const QString invalid = QStringLiteral("Niepoprawna nazwa bazy danych „%1”: %2.");
        const QString fileName = QStringLiteral(", a na serwerze wbudowanym baza jest plikiem, którego nazwa może mieć "
                                                "tylko litery, cyfry, spacje oraz znaki „_” i „-”");
        QTest::newRow("parent folder") << "(wbudowany)" << "../x" << false << "tajne"
                                       << invalid.arg("../x", "nazwa zawiera znak „.”" + fileName);
        QTest::newRow("quote") << "(wbudowany)" << "x'y" << true << "" << invalid.arg("x'y", "nazwa zawiera znak „'”" + fileName);
        QTest::newRow("master") << "(wbudowany)" << "master" << true << ""
                                << invalid.arg("master", "„master” jest bazą systemową serwera");
        // A blank server is not taken from the dialog, so the stored embedded server's rules
        // refuse "a/b".
        QTest::newRow("blank server: the stored server's engine decides")
            << "   " << "a/b" << true << "" << invalid.arg("a/b", "nazwa zawiera znak „/”" + fileName);
        // Characters the settings file cannot keep, such as the emoji and the CJK character, are
        // refused and named in the message.
        QTest::newRow("password outside Windows-1250") << "(wbudowany)" << "Nowa" << false << "p🔧ss"
                                                       << "Hasło zawiera znak „🔧”, którego nie można zapisać w pliku ustawień.";
        QTest::newRow("password with a CJK character") << "(wbudowany)" << "Nowa" << false << "a日b"
                                                       << "Hasło zawiera znak „日”, którego nie można zapisać w pliku ustawień.";
        // With Windows sign-in the password is not stored, so an unstorable one is no obstacle.
        QTest::newRow("such a password is not stored with Windows sign-in")
            << "(wbudowany)" << "Nowa" << true << "p🔧ss" << "";
    }
    void okRefusesWhatCannotBeStored()
    {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(bool, windows);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        AppFixture app;
        for (const bool erp : {false, true}) {
            const QString sfx = erp ? QStringLiteral("XL") : QString();
            // Earlier settings with the embedded server are written for the database in turn, and
            // the whole file is captured before OK.
            writeEarlierSettings(app, erp, QStringLiteral("(wbudowany)"));
            QFile file(app.path(QStringLiteral("settings.ini")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray before = file.readAll();
            file.close();
            IniFile ini = settingsOf(app);
            TForm3 dialog(ini);
            fillDialog(dialog, erp, server, database, windows, QStringLiteral("jan"), password);
            app.messages.clear();
            dialog.Button1->click();
            // When accepted, the dialog result is 1, the new database is stored and the earlier
            // password is kept.
            if (refusal.isEmpty()) {
                QCOMPARE(dialog.result(), 1);
                QCOMPARE(settingsOf(app).readString(QStringLiteral("baza") + sfx), database);
                QCOMPARE(passwords::plainFromStored(settingsOf(app).readString(QStringLiteral("haslo") + sfx)),
                         QStringLiteral("stare"));
                continue;
            }
            // On refusal one warning is shown, the dialog is not accepted, and the settings file
            // must be byte-for-byte as before.
            QCOMPARE(app.messages.texts(), QStringList{refusal});
            QCOMPARE(app.messages.records.first().icon, MsgIcon::Warning);
            QVERIFY(dialog.result() != 1);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            file.close();
        }
    }

    void okWriteRules_data()
    {
        // Each row gives what is typed and whether OK closes the dialog, then the four values
        // expected in the file afterwards.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("storedServer");
        QTest::addColumn<QString>("storedDatabase");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedPassword");
        // The file starts with serwer=stary, baza=StaraBaza, uzytkownik=stary, haslo of "stare", autoryzacjaWin=FALSE.
        QTest::newRow("SQL sign-in writes all") << "(wbudowany)" << "Nowa" << false << "jan" << "nowe hasło" << true
                                                << "(wbudowany)" << "Nowa" << "jan" << "nowe hasło";
        // Windows sign-in leaves the stored login and password as they were.
        QTest::newRow("Windows sign-in keeps login and password")
            << "(wbudowany)" << "Nowa" << true << "jan" << "nowe" << true << "(wbudowany)" << "Nowa" << "stary" << "stare"
            ;
        // A whitespace-only password keeps the earlier one, while the new login is stored.
        QTest::newRow("blank password keeps the old one")
            << "(wbudowany)" << "Nowa" << false << "jan" << "   " << true << "(wbudowany)" << "Nowa" << "jan" << "stare";
        // A whitespace-only server and database leave the stored ones, yet the dialog still
        // closes.
        QTest::newRow("blank server and database are not stored")
            << "   " << "  " << false << "  " << "" << true << "stary" << "StaraBaza" << "stary" << "stare";
        // Blank-looking input is judged on trimmed text, but the server is stored untrimmed,
        // leading spaces included. An empty login is not stored.
        QTest::newRow("leading blanks are kept") << "  (wbudowany)" << "Nowa" << false << "" << "" << true
                                                 << "  (wbudowany)" << "Nowa" << "stary" << "stare";
        // Without a database the dialog stays open with a warning and writes nothing.
        QTest::newRow("missing database: nothing written")
            << "(wbudowany)" << "" << true << "" << "" << false << "stary" << "StaraBaza" << "stary" << "stare";
    }
    void okWriteRules()
    {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(bool, windows);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, closes);
        QFETCH(QString, storedServer);
        QFETCH(QString, storedDatabase);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedPassword);
        AppFixture app;
        for (const bool erp : {false, true}) {
            const QString sfx = erp ? QStringLiteral("XL") : QString();
            writeEarlierSettings(app, erp, QStringLiteral("stary"));
            IniFile ini = settingsOf(app);
            TForm3 dialog(ini);
            fillDialog(dialog, erp, server, database, windows, user, password);
            app.messages.clear();
            dialog.Button1->click();
            QCOMPARE(dialog.result() == 1, closes);
            if (!closes)
                QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Wybierz nazwę serwera i bazę danych")});
            const IniFile stored = settingsOf(app);
            QCOMPARE(stored.readString(QStringLiteral("serwer") + sfx), storedServer);
            QCOMPARE(stored.readString(QStringLiteral("baza") + sfx), storedDatabase);
            QCOMPARE(stored.readString(QStringLiteral("uzytkownik") + sfx), storedUser);
            QCOMPARE(passwords::plainFromStored(stored.readString(QStringLiteral("haslo") + sfx)), storedPassword);
            // When the dialog closes, autoryzacjaWin becomes TRUE or FALSE by sign-in kind. When
            // it stays open, the earlier FALSE remains.
            const QString expectedWindows = closes ? (windows ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                                   : QStringLiteral("FALSE");
            QCOMPARE(stored.readString(QStringLiteral("autoryzacjaWin") + sfx), expectedWindows);
            // The other database's keys are untouched.
            const QString other = erp ? QString() : QStringLiteral("XL");
            QVERIFY(!stored.hasValue(QStringLiteral("serwer") + other) || other.isEmpty());
        }
    }

    void sqlServerConnectionStrings()
    {
        // "host,port" is split into SERVER and PORT. Values are wrapped in braces and a '}' inside
        // one is doubled, so "a;b}c" becomes {a;b}}c}.
        QCOMPARE(db::sqlServerConnectionString(QStringLiteral("host,1433"), QStringLiteral("Magazyn"), QStringLiteral("jan"),
                                               QStringLiteral("a;b}c"), false),
                 QStringLiteral("DRIVER={FreeTDS};SERVER={host};PORT={1433};ClientCharset=UTF-8;DATABASE={Magazyn};"
                                "UID={jan};PWD={a;b}}c};"));
        // An empty database is left out, and Windows sign-in writes Trusted_Connection instead of
        // UID and PWD.
        QCOMPARE(db::sqlServerConnectionString(QStringLiteral("host\\SQL2019"), QString(), QStringLiteral("jan"),
                                               QStringLiteral("x"), true),
                 QStringLiteral("DRIVER={FreeTDS};SERVER={host\\SQL2019};ClientCharset=UTF-8;Trusted_Connection=Yes;"));
        // With the last argument true the server is a data source name. The string then starts
        // with DSN= and names no driver.
        QCOMPARE(db::sqlServerConnectionString(QStringLiteral("MagazynDSN"), QStringLiteral("master"), QStringLiteral("jan"),
                                               QStringLiteral("x"), false, true),
                 QStringLiteral("DSN=MagazynDSN;DATABASE={master};UID={jan};PWD={x};"));
    }

    void sqlServerWithoutAServerGivesAClearError_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("host and port") << "127.0.0.1,1";
        QTest::newRow("configured data source") << "MagazynDSN";
    }
    void sqlServerWithoutAServerGivesAClearError()
    {
        QFETCH(QString, server);
        AppFixture app;
        // Opening an SQL Server connection with nothing listening must throw db::DbError rather
        // than connect.
        db::Connection c(QStringLiteral("mssql"));
        c.setParams({QStringLiteral("Magazyn"), QStringLiteral("jan"), QStringLiteral("SuperTajne1"), server, false});
        try {
            c.open();
            QFAIL("connected without a server");
        } catch (const db::DbError &e) {
            // The error starts with the server name and never repeats the password. After the
            // prefix it carries the FreeTDS driver's own diagnostic.
            QVERIFY2(e.text().startsWith(QStringLiteral("Nie można połączyć się z serwerem \"%1\": ").arg(server)),
                     qPrintable(e.text()));
            QVERIFY(!e.text().contains(QStringLiteral("SuperTajne1")));
            // Both forms reach the FreeTDS driver, which reports that no server answers.
            QVERIFY2(e.text().contains(QStringLiteral("[FreeTDS]")), qPrintable(e.text()));
            QVERIFY(e.text().size() > QStringLiteral("Nie można połączyć się z serwerem \"%1\": ").arg(server).size());
        }
        QVERIFY(!c.isOpen());
        QVERIFY(!c.dialect().isEmbedded());
    }

    void reconnectFromConfigurationPage_data()
    {
        // Rows name which database is reconfigured, the name typed in the dialog, whether it
        // should then be open, and the first message expected.
        QTest::addColumn<bool>("erp");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("tested");
        const QString missing = QStringLiteral("Połączenie udane! Baza danych „%1” nie istnieje na serwerze i zostanie utworzona.");
        QTest::newRow("program database, existing") << false << "Drugi" << true << "Połączenie udane!";
        QTest::newRow("program database, created when missing") << false << "Brak" << true << missing.arg("Brak");
        // "Zepsuta" is listed by the server but cannot be opened, so the test message still
        // reports success.
        QTest::newRow("program database, unusable") << false << "Zepsuta" << false << "Połączenie udane!";
        QTest::newRow("ERP database, created when missing") << true << "ERP2" << true << missing.arg("ERP2");
    }
    void reconnectFromConfigurationPage()
    {
        QFETCH(bool, erp);
        QFETCH(QString, database);
        QFETCH(bool, connects);
        QFETCH(QString, tested);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The commands are for administrators, so the admin is signed in first.
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        app.data().ADConnection1.createDatabase(QStringLiteral("Drugi"));
        // A folder where the database file belongs: the server lists the database but cannot open it.
        QVERIFY(QDir().mkpath(app.path(QStringLiteral("db/Zepsuta.sqlite"))));
        QLineEdit *baza = erp ? w.findChild<QLineEdit *>(QStringLiteral("Edit17")) : w.findChild<QLineEdit *>(QStringLiteral("edtBaza"));
        QString seenServer;
        bool seenWindows = false;
        // The handler records what the dialog opened with, then types the database and presses OK.
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &dialog = static_cast<TForm3 &>(d);
            seenServer = dialog.ComboBox1->currentText();
            seenWindows = dialog.RadioButton1->isChecked();
            dialog.ComboBox2->setEditText(database);
            dialog.Button1->click();
            return dialog.result();
        });
        app.messages.clear();
        if (erp)
            w.findChild<QLineEdit *>(QStringLiteral("Edit16"))->setText(QStringLiteral("(wbudowany)")); // as restored from the form storage
        else
            QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("edtSerwer"))->text(), QStringLiteral("(wbudowany)"));
        // With this box checked the dialog must open on Windows sign-in, which seenWindows checks.
        w.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox2"))->setChecked(true);
        (erp ? w.findChild<QPushButton *>(QStringLiteral("btnKonfSQLERP")) : w.findChild<QPushButton *>(QStringLiteral("btnKonfSQL")))->click();
        // No handler left means the dialog was opened exactly once.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QCOMPARE(seenServer, QStringLiteral("(wbudowany)"));
        QVERIFY(seenWindows);
        // The page's edit, the connection's parameters and the settings file all take the new
        // name, whether or not it opened.
        QCOMPARE(baza->text(), database);
        db::Connection &c = erp ? app.data().ADConnection2 : app.data().ADConnection1;
        QCOMPARE(c.isOpen(), connects);
        QCOMPARE(c.params().database, database);
        QCOMPARE(settingsOf(app).readString(erp ? QStringLiteral("bazaXL") : QStringLiteral("baza")), database);
        QCOMPARE(app.messages.records.value(0).text, tested);
        // A missing database is created as a file. A new program database also gets exactly one
        // ADMIN user.
        if (connects) {
            QCOMPARE(app.messages.texts(), QStringList{tested});
            QVERIFY(QFile::exists(app.path(QStringLiteral("db/%1.sqlite").arg(database))));
            // A program database gets its tables and default accounts, as at the first start.
            if (!erp)
                QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE user_kod = 'ADMIN'")).toInt(), 1);
        } else {
            // For the unusable database a second, standard-error message follows the success one.
            QCOMPARE(app.messages.records.size(), 2);
            QCOMPARE(app.messages.records.at(1).kind, MsgKind::StandardError);
        }
        // The status bar shows the program database's state, and reconfiguring ERP leaves that
        // connection open.
        QCOMPARE(w.statusPanel(0), (c.isOpen() || erp ? QStringLiteral(" Połączono") : QStringLiteral(" Brak połączenia")) +
                                       QStringLiteral(" | Zalogowano : ADMIN"));
    }

    // After a failed reconnect the configuration page still opens, says what it cannot show and
    // offers "Konfiguruj", which repairs the connection.
    void aFailedReconnectLeavesTheRepairReachable()
    {
        // Reconnecting to "Zepsuta" leaves the program database closed, and the rest checks the
        // way back.
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        QVERIFY(QDir().mkpath(app.path(QStringLiteral("db/Zepsuta.sqlite"))));
        // Each reconnect pushes a handler that types the name and presses OK, then clicks the
        // configuration button.
        auto reconnectTo = [&](const QString &database) {
            DialogRunner::pushHandler([database](QDialog &d) {
                auto &dialog = static_cast<TForm3 &>(d);
                dialog.ComboBox2->setEditText(database);
                dialog.Button1->click();
                return dialog.result();
            });
            return app.click(QStringLiteral("btnKonfSQL"));
        };
        // A click on a ribbon tab, as the mouse gives it.
        auto clickTab = [&w](QWidget *page) {
            // A real mouse click on the tab's centre runs the tab bar's own handling, as a user's
            // click does.
            QTabBar *tabs = w.pgMain->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.pgMain->indexOf(page)).center());
        };
        clickTab(w.pgKonf);
        QCOMPARE(w.ScreenMode, int(smGeneralSettings));
        QVERIFY(reconnectTo(QStringLiteral("Zepsuta")));
        QVERIFY(!app.database().isOpen());
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Brak połączenia | Zalogowano : ADMIN"));

        // Another page cannot open without the database; the configuration page can, with its repair.
        app.messages.clear();
        // The goods page is refused with a message and the screen stays on the settings.
        clickTab(w.pgTowary);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak połączenia z bazą danych.")});
        QCOMPARE(w.ScreenMode, int(smGeneralSettings));
        QVERIFY(app.click(QStringLiteral("KonfPowrot")));
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        clickTab(w.pgKonf);
        QCOMPARE(w.ScreenMode, int(smGeneralSettings));
        // The messages are not cleared after the goods click, so one text means reopening the
        // configuration page added none.
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak połączenia z bazą danych.")});
        auto *notice = app.find<QLabel>(QStringLiteral("lblBrakPolaczenia"));
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->text().startsWith(QStringLiteral("Brak połączenia z bazą danych")));
        // Password change needs the database, so its button is disabled while the notice shows.
        QVERIFY(!app.find<QWidget>(QStringLiteral("btnZmienHaslo"))->isEnabled());

        app.messages.clear();
        // Reconnecting to "Lomvara" reopens the database, hides the notice, enables the button and
        // lets the goods page open.
        QVERIFY(reconnectTo(QStringLiteral("Lomvara")));
        QVERIFY(app.database().isOpen());
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Połączenie udane!")});
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : ADMIN"));
        QVERIFY(!notice->isVisible());
        QVERIFY(app.find<QWidget>(QStringLiteral("btnZmienHaslo"))->isEnabled());
        clickTab(w.pgTowary);
        QCOMPARE(w.ScreenMode, int(smGoodsList));
    }

    void cancelledConfigurationChangesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        // The handler types a new name, then rejects the dialog. Edit, connection and stored
        // settings must stay on "Lomvara".
        DialogRunner::pushHandler([](QDialog &d) {
            static_cast<TForm3 &>(d).ComboBox2->setEditText(QStringLiteral("Inna"));
            d.reject();
            return d.result();
        });
        app.window().findChild<QPushButton *>(QStringLiteral("btnKonfSQL"))->click();
        QCOMPARE(app.window().findChild<QLineEdit *>(QStringLiteral("edtBaza"))->text(), QStringLiteral("Lomvara"));
        QVERIFY(app.database().isOpen());
        QCOMPARE(settingsOf(app).readString(QStringLiteral("baza")), QStringLiteral("Lomvara"));
    }

    // The administrators' commands check the level themselves, not only by their hidden buttons.
    void configurationCommandsRefuseOthers_data()
    {
        // Each of the three commands is tried at levels 0 and 2.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("level");
        for (const char *command : {"btnKonfSQL", "btnKonfSQLERP", "btnUserConfig"})
            for (int level : {0, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1, level %2").arg(QLatin1String(command)).arg(level)))
                    << QString::fromLatin1(command) << level;
    }
    void configurationCommandsRefuseOthers()
    {
        QFETCH(QString, command);
        QFETCH(int, level);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // A user with the row's level is created and signed in, and AccessLevel must take that
        // level.
        StoreBuilder(app.database()).user(QStringLiteral("JAN"), QStringLiteral("j1"), level);
        app.signIn(QStringLiteral("JAN"), QStringLiteral("j1"));
        TTMSForm3 &w = app.window();
        QCOMPARE(w.AccessLevel, level);
        bool opened = false;
        // The handler only notes that a dialog opened and rejects it.
        DialogRunner::pushHandler([&opened](QDialog &d) {
            opened = true;
            d.reject();
            return d.result();
        });
        app.messages.clear();
        // The click slots are called directly, so the level check is exercised without going
        // through the buttons.
        if (command == QLatin1String("btnKonfSQL"))
            w.btnKonfSQLClick();
        else if (command == QLatin1String("btnKonfSQLERP"))
            w.btnKonfSQLERPClick();
        else
            w.btnUserConfigClick();
        QVERIFY(!opened);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        // The unused handler is dropped at once. The program database stays open after the
        // refusal.
        DialogRunner::clearHandlers();
        QVERIFY(app.database().isOpen());
    }

private:
    std::unique_ptr<OdbcSources> m_sources;
};

LOMVARA_TEST_MAIN(ConnectionSetupTest)
#include "tst_connection_setup.moc"
