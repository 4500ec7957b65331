/*
 * Shows the connection settings dialog. The server box lists the embedded server and the ODBC data
 * sources, sign-in is either the system's or a user name and password, and the database box is
 * refilled from the chosen server whenever focus enters it. GetConnStr copies the boxes into
 * SQLConn and connectionParams builds a db::ConnectionParams from SQLConn, so GetConnStr must run
 * first; each look-up opens its own short-lived db::Connection. OK checks the names and the
 * password, runs the same test as the test button, writes the settings to the ini file under keys
 * ending in XL when ErpDatabase is set, and closes the dialog with result 1.
 */
#include "database/ConnectionDialog.h"

#include "common/DialogFit.h"
#include "common/MessageService.h"
#include "database/Connection.h"
#include "database/IniFile.h"
#include "database/PasswordScrambler.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm3::TForm3(IniFile &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Konfiguracja połączenia z bazą"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert); // a typed name is used as typed, never added to the list
    btnOdswiez = new QPushButton(QStringLiteral("Odśwież"), this);
    btnOdswiez->setObjectName(QStringLiteral("btnOdswiez"));
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(ComboBox1, 1);
    serverRow->addWidget(btnOdswiez);
    form->addRow(QStringLiteral("Nazwa serwera"), serverRow);
    RadioButton1 = new QRadioButton(QStringLiteral("Użyj wbudowanych zabezpieczeń systemu Windows"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Użyj określonej nazwy użytkownika i hasła:"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    form->addRow(RadioButton1);
    form->addRow(RadioButton2);
    Label3 = new QLabel(QStringLiteral("Nazwa użytkownika:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label4 = new QLabel(QStringLiteral("Hasło:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    Edit3->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // masked with '*'
    form->addRow(Label3, Edit2);
    form->addRow(Label4, Edit3);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    // The dialog watches the database box's events, so that focus entering it lists the databases;
    // see eventFilter.
    ComboBox2->installEventFilter(this);
    form->addRow(QStringLiteral("Nazwa bazy danych:"), ComboBox2);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("testuj połączenie"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(RadioButton1, &QRadioButton::clicked, this, guarded([this] { RadioButton1Click(); }));
    connect(RadioButton2, &QRadioButton::clicked, this, guarded([this] { RadioButton2Click(); }));
    connect(btnOdswiez, &QPushButton::clicked, this, guarded([this] { ListAvailableSQLServers(ComboBox1); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));

    DialogFit::keepTitleWhole(this);

    // Creation: SQL Server sign-in chosen, then the servers are listed.
    RadioButton2->setChecked(true);
    RadioButton2Click();
    // The wait cursor is set only around the first listing of servers.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runGuarded([this] { ListAvailableSQLServers(ComboBox1); });
    QApplication::restoreOverrideCursor();
}

void TForm3::showEvent(QShowEvent *event)
{
    // The title is chosen on each show, so an ErpDatabase value set after construction takes
    // effect.
    setWindowTitle(ErpDatabase ? QStringLiteral("Konfiguracja połączenia z bazą Comarch ERP XL")
                               : QStringLiteral("Konfiguracja połączenia z bazą"));
    QDialog::showEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    // Enter that a box leaves over ends the typing there: it presses no button ("Odśwież" would
    // list the servers once more); a button with the focus takes Enter itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the combo only: focus that comes back when the dialog is activated again (after
    // an error box) or when the combo's own drop-down closes does not list again.
    if (watched == ComboBox2 && event->type() == QEvent::FocusIn) {
        // The event is a FocusIn, so the cast to QFocusEvent holds.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            runGuarded([this] { ComboBox2Enter(); });
    }
    // The event is always passed on, so the combo still gets its focus.
    return QDialog::eventFilter(watched, event);
}

// True for the system sign-in choice; connectionParams passes it on as osAuthent.
bool TForm3::windowsSignIn() const { return RadioButton1->isChecked(); }

void TForm3::RadioButton1Click()
{
    // Both buttons are set here by hand, so the handler gives the same state when called from
    // code, as the constructor does.
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    // The user name and password boxes are disabled, but their text is kept.
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, Label4, Edit2, Edit3})
        w->setEnabled(false);
}

void TForm3::RadioButton2Click()
{
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, Label4, Edit2, Edit3})
        w->setEnabled(true);
}

void TForm3::ListAvailableSQLServers(QComboBox *list)
{
    // The embedded server, then the configured ODBC data sources; the list is not cleared,
    // so listing again appends.
    list->addItems(db::availableServers());
}

void TForm3::ComboBox2Enter()
{
    // Without any server text nothing is listed, and the box is left as it is.
    if (!ComboBox1->currentText().isEmpty())
        DatabasesOnServer(ComboBox2);
}

void TForm3::DatabasesOnServer(QComboBox *list)
{
    // The typed text is kept across clear() and put back at the end, so listing never loses what
    // the user typed.
    const QString typed = list->currentText();
    list->clear();
    list->setEditText(typed);
    // After the clear no item is selected, so SQLConn.Database comes out empty, and the embedded
    // server opens master, its in-memory database, to list the files.
    GetConnStr();
    try {
        // A throwaway connection under its own Qt name; its destructor removes that name at the
        // end of the block, also when open() throws.
        db::Connection c(QStringLiteral("Form3.databases"));
        c.setParams(connectionParams());
        c.open();
        for (const QString &name : c.databasesOnServer())
            list->addItem(name);
        c.close();
    } catch (const std::exception &e) {
        // Any failure, such as a refused login, only shows a message; the box is left empty apart
        // from the typed text.
        showErrorDialog(QString::fromUtf8(e.what()));
    }
    list->setEditText(typed);
}

QString TForm3::GetConnStr()
{
    SQLConn.Server = ComboBox1->currentText();
    const int selected = ComboBox2->currentIndex();
    // The database counts only when the box text equals the selected item: text Firma2 with item
    // Firma selected gives an empty database.
    SQLConn.Database = selected >= 0 && ComboBox2->itemText(selected) == ComboBox2->currentText()
                           ? ComboBox2->itemText(selected)
                           : QString();
    SQLConn.User = Edit2->text();
    SQLConn.Password = Edit3->text();
    // The returned text is an OLE DB style string; the calls here rely on the SQLConn fields it
    // fills.
    QString s = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;");
    s += QStringLiteral("Data Source=") + SQLConn.Server + QLatin1Char(';');
    if (!SQLConn.Database.isEmpty())
        s += QStringLiteral("Initial Catalog=") + SQLConn.Database + QLatin1Char(';');
    // Credentials are added only for the user-and-password choice; system sign-in adds the
    // integrated security setting instead.
    if (RadioButton2->isChecked())
        s += QStringLiteral("uid=") + SQLConn.User + QStringLiteral(";pwd=") + SQLConn.Password + QLatin1Char(';');
    if (RadioButton1->isChecked())
        s += QStringLiteral("Integrated Security=SSPI;");
    return s;
}

db::ConnectionParams TForm3::connectionParams() const
{
    // Without a database a SQL Server login gets its default database; the embedded server, its folder.
    const bool noDatabase = SQLConn.Database.isEmpty() && db::isEmbeddedServer(SQLConn.Server);
    // For the embedded server an empty database becomes master, which Connection::open opens in
    // memory without touching a file.
    return {noDatabase ? QStringLiteral("master") : SQLConn.Database, SQLConn.User, SQLConn.Password, SQLConn.Server,
            windowsSignIn()};
}

bool TForm3::testConnection(const QString &database)
{
    db::Connection c(QStringLiteral("Form3.test"));
    c.setParams(connectionParams());
    c.open();
    // An empty name only asks whether the server answers; a failed connection throws from open()
    // instead of returning false.
    const bool exists = database.isEmpty() || c.databaseExists(database);
    c.close();
    return exists;
}

void TForm3::Button2Click()
{
    GetConnStr();
    if (SQLConn.Server.isEmpty()) {
        showWarningDialog(QStringLiteral("Wybierz przynajmniej serwer!"));
        return;
    }
    // The typed name is the one OK stores: test that one, not only the server.
    const QString database = ComboBox2->currentText();
    // Blank text tests only the server, and the name check is skipped for it.
    const bool named = !database.trimmed().isEmpty();
    if (named) {
        if (const QString error = db::databaseNameError(SQLConn.Server, database); !error.isEmpty()) {
            showWarningDialog(error);
            return;
        }
    }
    try {
        // false means the server answered but the database is not on it.
        if (!testConnection(named ? database : QString())) {
            // The start-up creates a missing program database; an ERP database only the embedded server creates.
            if (!ErpDatabase || db::isEmbeddedServer(SQLConn.Server))
                showInformationDialog(
                    QStringLiteral("Połączenie udane! Baza danych „%1” nie istnieje na serwerze i zostanie utworzona.")
                        .arg(database));
            else
                showWarningDialog(
                    QStringLiteral("Połączenie udane, ale bazy danych „%1” nie ma na serwerze.").arg(database));
            return;
        }
        showInformationDialog(QStringLiteral("Połączenie udane!"));
    } catch (const std::exception &e) {
        showErrorDialog(QString::fromUtf8(e.what()));
    }
}

bool TForm3::settingsCanBeStored()
{
    // The XL suffix keeps the ERP settings apart from the program's own settings, which use the
    // same keys.
    const QString suffix = ErpDatabase ? QStringLiteral("XL") : QString();
    const QString database = ComboBox2->currentText();
    if (!database.trimmed().isEmpty()) {
        // A blank server text keeps the stored server, whose engine then holds the database.
        const QString server = ComboBox1->currentText().trimmed().isEmpty()
                                   ? m_settings.readString(QStringLiteral("serwer") + suffix)
                                   : ComboBox1->currentText();
        // The name is judged by that server's engine, so the same name can pass for SQL Server and
        // fail for the embedded one.
        if (const QString error = db::databaseNameError(server, database); !error.isEmpty()) {
            showWarningDialog(error);
            return false;
        }
    }
    // Only a password that will be written is checked; a blank one is not written, and the stored
    // password stays.
    if (RadioButton2->isChecked() && !Edit3->text().trimmed().isEmpty()) {
        // The file keeps the password in Windows-1250.
        if (const QString c = passwords::firstCharacterOutsideCp1250(Edit3->text()); !c.isEmpty()) {
            showWarningDialog(
                QStringLiteral("Hasło zawiera znak „%1”, którego nie można zapisać w pliku ustawień.").arg(c));
            return false;
        }
    }
    return true;
}

void TForm3::Button1Click()
{
    // Both boxes must hold some text; text of spaces alone passes here and is caught by the
    // trimmed checks that decide what is written.
    if (ComboBox1->currentText().isEmpty() || ComboBox2->currentText().isEmpty()) {
        showWarningDialog(QStringLiteral("Wybierz nazwę serwera i bazę danych"));
        return;
    }
    if (!settingsCanBeStored())
        return;
    // The test shows its own message but does not stop storing: the settings are written whether
    // or not the connection succeeded.
    Button2Click();
    const QString suffix = ErpDatabase ? QStringLiteral("XL") : QString();
    // A blank server, user, password or database is not written, so the value already in the file
    // stays.
    if (!ComboBox1->currentText().trimmed().isEmpty())
        m_settings.writeString(QStringLiteral("serwer") + suffix, ComboBox1->currentText());
    m_settings.writeBool(QStringLiteral("autoryzacjaWin") + suffix, RadioButton1->isChecked());
    if (RadioButton2->isChecked()) {
        if (!Edit2->text().trimmed().isEmpty())
            m_settings.writeString(QStringLiteral("uzytkownik") + suffix, Edit2->text());
        if (!Edit3->text().trimmed().isEmpty())
            m_settings.writeString(QStringLiteral("haslo") + suffix,
                                   passwords::storedForm(Edit3->text()));
    }
    if (!ComboBox2->currentText().trimmed().isEmpty())
        m_settings.writeString(QStringLiteral("baza") + suffix, ComboBox2->currentText());
    // All values reach the file here, and done(1) then closes the dialog with result 1.
    m_settings.save();
    done(1);
}
