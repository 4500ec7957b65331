/*
 * Describes and writes the per-user ODBC data source through which the report reaches the program
 * database. programDataSource picks the driver and attributes from the connection.
 * registerUserDataSource checks them and checks that the driver is installed, then switches the
 * installer to user sources and writes the entry and each attribute in order. Failures come back
 * as the text to show the user, not as exceptions.
 */
#include "database/OdbcRegistration.h"

#include "database/Connection.h"

#include <QFileInfo>

#include <odbcinst.h>

namespace db {

namespace {
// Reads the first of the installer's queued errors, and falls back to a generic message when none
// is queued.
QString installerError()
{
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    WORD length = 0;
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_NO_DATA)
        return QStringLiteral("Nie udało się zapisać źródła danych ODBC.");
    return QString::fromUtf8(message);
}

bool driverInstalled(const QString &driver)
{
    char drivers[8192] = {};
    WORD length = 0;
    if (!SQLGetInstalledDrivers(drivers, sizeof drivers, &length))
        return false;
    // The installer returns the driver names as consecutive zero-terminated strings closed by an
    // empty one, so the walk steps past each terminator until it meets that empty string.
    for (const char *p = drivers; *p; p += strlen(p) + 1)
        if (QString::fromUtf8(p) == driver)
            return true;
    return false;
}

// Restores the installer's config mode when a registration ends.
struct UserMode {
    UWORD previous = ODBC_BOTH_DSN;
    // Remembers the current mode and switches to user data sources for the object's lifetime; the
    // destructor puts the earlier mode back, also on the early error returns.
    UserMode()
    {
        SQLGetConfigMode(&previous);
        SQLSetConfigMode(ODBC_USER_DSN);
    }
    ~UserMode() { SQLSetConfigMode(previous); }
};
} // namespace

DataSource programDataSource(const Connection &connection, const QString &name)
{
    DataSource source;
    source.name = name;
    source.attributes << qMakePair(QStringLiteral("Description"), QStringLiteral("ODBC do programu Lomvara by TLV"));
    const ConnectionParams &params = connection.params();
    if (isEmbeddedServer(params.server)) {
        source.driver = QStringLiteral("SQLite3");
        source.attributes << qMakePair(QStringLiteral("Database"),
                                       QFileInfo(connection.database().databaseName()).absoluteFilePath());
    } else {
        source.driver = QStringLiteral("FreeTDS");
        QString server = params.server;
        QString port;
        // A server written as "host,port", e.g. "db01, 1433", gives Server "db01" and Port "1433";
        // without a comma no Port attribute is written.
        if (const int comma = server.indexOf(QLatin1Char(',')); comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        source.attributes << qMakePair(QStringLiteral("Server"), server);
        if (!port.isEmpty())
            source.attributes << qMakePair(QStringLiteral("Port"), port);
        source.attributes << qMakePair(QStringLiteral("Database"), params.database)
                          << qMakePair(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
    }
    // The report logs on with the program's SQL user, whatever sign-in the program uses.
    source.attributes << qMakePair(QStringLiteral("Trusted_Connection"), QStringLiteral("No"));
    return source;
}

QString registerUserDataSource(const DataSource &source)
{
    auto hasBreak = [](const QString &s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); };
    // All checks run before the first write, so a rejected source leaves the user's sources
    // untouched.
    if (hasBreak(source.name))
        return QStringLiteral("Nazwa źródła danych ODBC nie może zawierać znaku końca wiersza.");
    for (const auto &a : source.attributes)
        if (hasBreak(a.second))
            return QStringLiteral("Wartość %1 nie może zawierać znaku końca wiersza.").arg(a.first);
    if (!driverInstalled(source.driver))
        return QStringLiteral("Nie zainstalowano sterownika ODBC \"%1\".").arg(source.driver);
    UserMode userMode;
    const QByteArray name = source.name.toUtf8();
    if (!SQLWriteDSNToIni(name.constData(), source.driver.toUtf8().constData()))
        return installerError();
    // If one attribute fails, the entry and the attributes already written remain.
    for (const auto &a : source.attributes)
        if (!SQLWritePrivateProfileString(name.constData(), a.first.toUtf8().constData(),
                                          a.second.toUtf8().constData(), "odbc.ini"))
            return installerError();
    return QString();
}

} // namespace db
