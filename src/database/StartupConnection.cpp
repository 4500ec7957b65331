// Connection steps of the start-up sequence and the parameters of both connections.
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "database/ConnectionDialog.h"
#include "database/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// The ERP database's settings keys are the program database's keys with "XL" appended, e.g.
// key("baza", true) gives "bazaXL".
QString key(const char *name, bool erp)
{
    return QString::fromLatin1(name) + (erp ? QStringLiteral("XL") : QString());
}

// Shows the connection dialog for a database without a stored server; false when cancelled.
bool askForConnection(TTMSForm3 &w, bool erp, QLineEdit *server, QLineEdit *database, QLineEdit *user,
                      QLineEdit *password, QCheckBox *windows)
{
    TForm3 dialog(w.settings(), &w);
    dialog.ErpDatabase = erp;
    // Only a result of 1 counts as accepted; the chosen values are then copied into the given
    // edits, and the Windows-authentication box follows the first radio button.
    if (DialogRunner::exec(dialog) != 1)
        return false;
    server->setText(dialog.ComboBox1->currentText());
    database->setText(dialog.ComboBox2->currentText());
    user->setText(dialog.Edit2->text());
    password->setText(dialog.Edit3->text());
    windows->setChecked(dialog.RadioButton1->isChecked());
    return true;
}
} // namespace

bool TTMSForm3::ConfigureConnection(bool erp)
{
    IniFile &ini = settings();
    db::ConnectionParams p;
    p.database = ini.readString(key("baza", erp));
    p.user = ini.readString(key("uzytkownik", erp));
    // The stored password is passed through ScrambleStoredPassword with false before use, in the
    // same way as when the edits are filled in connectProgramDatabase.
    p.password = ScrambleStoredPassword(ini.readString(key("haslo", erp)), false);
    p.server = ini.readString(key("serwer", erp));
    // Windows authentication is assumed when the key is missing.
    p.osAuthent = ini.readBool(key("autoryzacjaWin", erp), true);
    (erp ? dm->ADConnection2 : dm->ADConnection1).setParams(p);
    return true;
}

bool TTMSForm3::connectProgramDatabase()
{
    IniFile &ini = settings();
    // Step 2: settings of the program database, or the first-run dialog.
    if (!ini.hasValue(QStringLiteral("serwer"))) {
        if (!askForConnection(*this, false, edtSerwer, edtBaza, edtUser, edtPassword, AdvOfficeCheckBox1))
            return false;
        // The settings are reloaded after the dialog so that the reads below see what their file
        // now holds.
        ini.load();
    } else {
        edtSerwer->setText(ini.readString(QStringLiteral("serwer")));
        edtBaza->setText(ini.readString(QStringLiteral("baza")));
        edtUser->setText(ini.readString(QStringLiteral("uzytkownik")));
        edtPassword->setText(ScrambleStoredPassword(ini.readString(QStringLiteral("haslo")), false));
        AdvOfficeCheckBox1->setChecked(ini.readBool(QStringLiteral("autoryzacjaWin"), true));
    }

    // Step 3: connect; a failure leads to the detour of step 5.
    bool connectFailed = false;
    // The connection is closed first, so that the parameters set next take effect at the following
    // open.
    dm->ADConnection1.close();
    ConfigureConnection(false);
    // A failed open is only recorded here, because the program database may not exist yet; step 5
    // then reconnects through "master" and creates it.
    try {
        dm->ADConnection1.open();
    } catch (const std::exception &) {
        connectFailed = true;
    }

    // Step 4: the ERP database.
    if (!ini.hasValue(QStringLiteral("serwerXL"))) {
        if (!askForConnection(*this, true, Edit16, Edit17, Edit18, Edit19, AdvOfficeCheckBox2))
            return false;
        ini.load();
    }
    dm->ADConnection2.close();
    ConfigureConnection(true);
    // This open is not guarded, so a failure to reach the ERP database leaves the method with its
    // exception.
    dm->ADConnection2.open();

    // Step 5: the program database on its server. Only the database value of the
    // parameters is switched, so that no other setting is touched.
    const QString database = edtBaza->text();
    // The parameters are copied once, so the connections below differ from the configured ones
    // only in their database value.
    db::ConnectionParams params = dm->ADConnection1.params();
    if (connectFailed) {
        dm->ADConnection1.close();
        // "master" is the server's system database, which can be opened while the program's own
        // database is still missing.
        params.database = QStringLiteral("master");
        dm->ADConnection1.setParams(params);
        dm->ADConnection1.open();
    }
    bool exists = false;
    try {
        // The name must match an entry of the server's list exactly; a database that is not found
        // is created below.
        exists = dm->ADConnection1.databasesOnServer().contains(database);
    } catch (const std::exception &e) {
        messageBox(QStringLiteral("Błąd połączenia z bazą: ") + QString::fromUtf8(e.what()) +
                       QStringLiteral(". Działanie aplikacji zostanie zakończone."),
                   QStringLiteral("Błąd"), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (!exists) {
        try {
            dm->ADConnection1.createDatabase(database);
        } catch (const std::exception &e) {
            messageBox(QStringLiteral("Nie udało się utworzyć bazy ") + database + QStringLiteral("! ") +
                           QString::fromUtf8(e.what()),
                       QStringLiteral("Błąd"), MsgButtons::Ok, MsgIcon::Error);
            return false;
        }
    }
    dm->ADConnection1.close();
    params.database = database;
    dm->ADConnection1.setParams(params);
    dm->ADConnection1.open();
    // The database name is written back and saved, so the next start takes the settings branch of
    // step 2.
    ini.writeString(QStringLiteral("baza"), database);
    ini.save();
    edtBaza->setText(database);
    return true;
}
