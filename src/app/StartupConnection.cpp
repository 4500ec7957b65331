// Connection steps of the start-up sequence, the parameters of both connections and
// the reconnect from the configuration page.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "database/ConnectionDialog.h"
#include "database/IniFile.h"
#include "database/PasswordScrambler.h"
#include "users/GeneralSettingsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QString key(const char *name, bool erp)
{
    return QString::fromLatin1(name) + (erp ? QStringLiteral("XL") : QString());
}

void takeDialogValues(const TForm3 &dialog, const ConnectionSettingsControls &c)
{
    c.server->setText(dialog.ComboBox1->currentText());
    c.database->setText(dialog.ComboBox2->currentText());
    c.user->setText(dialog.Edit2->text());
    c.password->setText(dialog.Edit3->text());
    c.windows->setChecked(dialog.RadioButton1->isChecked());
}

// The look-up or the creation of a program database failed, with the server's text.
struct DatabaseCreationError {
    bool lookUp = false; // else the creation
    QString database, text;
    QString message() const
    {
        return lookUp ? QStringLiteral("Błąd połączenia z bazą: ") + text
                      : QStringLiteral("Nie udało się utworzyć bazy ") + database + QStringLiteral("! ") + text;
    }
};

// Opens the program database of this name on the connection's server, creating it there when the
// server lacks it; `viaMaster`: it could not be opened, so the server is reached through master.
// Only the database value of the parameters is switched, so that no other setting is touched.
// The look-up and the creation throw DatabaseCreationError; a failing open throws DbError.
void openCreatingDatabase(db::Connection &c, const QString &database, bool viaMaster)
{
    db::ConnectionParams params = c.params();
    if (viaMaster) {
        c.close();
        params.database = QStringLiteral("master");
        c.setParams(params);
        c.open();
    }
    bool exists = false;
    try {
        exists = c.databaseExists(database);
    } catch (const std::exception &e) {
        throw DatabaseCreationError{true, database, QString::fromUtf8(e.what())};
    }
    if (!exists) {
        try {
            c.createDatabase(database);
        } catch (const std::exception &e) {
            throw DatabaseCreationError{false, database, QString::fromUtf8(e.what())};
        }
    }
    c.close();
    params.database = database;
    c.setParams(params);
    c.open();
}

// Shows the connection dialog for a database without a stored server; false when cancelled.
bool askForConnection(TTMSForm3 &w, const ConnectionSettingsControls &controls, bool erp)
{
    TForm3 dialog(w.settings(), &w);
    dialog.ErpDatabase = erp;
    if (DialogRunner::exec(dialog) != 1)
        return false;
    takeDialogValues(dialog, controls);
    return true;
}
} // namespace

bool TTMSForm3::ConfigureConnection(bool erp)
{
    IniFile &ini = settings();
    db::ConnectionParams p;
    p.database = ini.readString(key("baza", erp));
    p.user = ini.readString(key("uzytkownik", erp));
    p.password = passwords::plainFromStored(ini.readString(key("haslo", erp)));
    p.server = ini.readString(key("serwer", erp));
    p.osAuthent = ini.readBool(key("autoryzacjaWin", erp), true);
    (erp ? dm->ADConnection2 : dm->ADConnection1).setParams(p);
    return true;
}

bool TTMSForm3::connectProgramDatabase()
{
    IniFile &ini = settings();
    // Step 2: settings of the program database, or the first-run dialog.
    if (!ini.hasValue(QStringLiteral("serwer"))) {
        if (!askForConnection(*this, connectionControls(false), false))
            return false;
        ini.load();
    } else {
        edtSerwer->setText(ini.readString(QStringLiteral("serwer")));
        edtBaza->setText(ini.readString(QStringLiteral("baza")));
        edtUser->setText(ini.readString(QStringLiteral("uzytkownik")));
        edtPassword->setText(passwords::plainFromStored(ini.readString(QStringLiteral("haslo"))));
        AdvOfficeCheckBox1->setChecked(ini.readBool(QStringLiteral("autoryzacjaWin"), true));
    }

    // Step 3: connect; a failure leads to the detour of step 5.
    bool connectFailed = false;
    dm->ADConnection1.close();
    ConfigureConnection(false);
    try {
        dm->ADConnection1.open();
    } catch (const std::exception &) {
        connectFailed = true;
    }

    // Step 4: the ERP database.
    if (!ini.hasValue(QStringLiteral("serwerXL"))) {
        if (!askForConnection(*this, connectionControls(true), true))
            return false;
        ini.load();
    }
    dm->ADConnection2.close();
    ConfigureConnection(true);
    dm->ADConnection2.open();

    // Step 5: the program database on its server.
    const QString database = edtBaza->text();
    try {
        openCreatingDatabase(dm->ADConnection1, database, connectFailed);
    } catch (const DatabaseCreationError &e) {
        messageBox(e.message() + (e.lookUp ? QStringLiteral(". Działanie aplikacji zostanie zakończone.") : QString()),
                   QStringLiteral("Błąd"), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    ini.writeString(QStringLiteral("baza"), database);
    ini.save();
    edtBaza->setText(database);
    return true;
}

namespace {
// The connection dialog filled from the page; after OK the page takes the new values and the
// connection is opened again with them (a failure leaves it closed and is reported by the caller's guard).
bool reconfigure(TTMSForm3 &w, const ConnectionSettingsControls &c, bool erp)
{
    if (!w.checkAdministrator())
        return false;
    TForm3 dialog(w.settings(), &w);
    dialog.ErpDatabase = erp;
    dialog.ComboBox1->setEditText(c.server->text());
    dialog.Edit2->setText(c.user->text());
    dialog.Edit3->setText(c.password->text());
    dialog.ComboBox2->setEditText(c.database->text());
    if (c.windows->isChecked())
        dialog.RadioButton1Click();
    else
        dialog.RadioButton2Click();
    if (DialogRunner::exec(dialog) != 1)
        return false;
    takeDialogValues(dialog, c);
    db::Connection &connection = erp ? dm->ADConnection2 : dm->ADConnection1;
    connection.close();
    w.ConfigureConnection(erp);
    return true;
}
} // namespace

void TTMSForm3::btnKonfSQLClick()
{
    // Whatever the outcome, the status bar and the page say whether the program is connected.
    struct ShowOutcome {
        TTMSForm3 &w;
        ~ShowOutcome() { w.connectionChanged(); }
    };
    if (!reconfigure(*this, connectionControls(false), false))
        return;
    ShowOutcome show{*this};
    db::Connection &connection = dm->ADConnection1;
    try {
        connection.open();
    } catch (const db::DbError &) {
        // A database that the server lacks is created, as at the first start (the dialog said it would be).
        const QString database = connection.params().database;
        try {
            openCreatingDatabase(connection, database, true);
        } catch (const DatabaseCreationError &e) {
            connection.close();
            showStandardError(e.message());
            return;
        } catch (...) {
            connection.close();
            throw;
        }
    }
    if (!createAndUpgradeSchema(false))
        connection.close();
}

void TTMSForm3::btnKonfSQLERPClick()
{
    if (reconfigure(*this, connectionControls(true), true))
        dm->ADConnection2.open();
}

void TTMSForm3::connectionChanged()
{
    if (m_signedIn)
        showSignInState();
    if (m_router->screens.generalSettings)
        m_router->screens.generalSettings->connectionChanged();
}

ConnectionSettingsControls TTMSForm3::connectionControls(bool erp) const
{
    if (erp)
        return {Edit16, Edit17, Edit18, Edit19, AdvOfficeCheckBox2};
    return {edtSerwer, edtBaza, edtUser, edtPassword, AdvOfficeCheckBox1};
}

void TTMSForm3::buildConnectionConfiguration()
{
    connect(btnKonfSQL, &QPushButton::clicked, this, guarded([this] { btnKonfSQLClick(); }));
    connect(btnKonfSQLERP, &QPushButton::clicked, this, guarded([this] { btnKonfSQLERPClick(); }));
}
