#include "database/Dialects.h"

#include <QSqlQuery>
#include <QVariant>

namespace db {

namespace {
bool anyRow(QSqlDatabase &db, const QString &sql, const QStringList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec() && q.next();
}
} // namespace

bool SqliteDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table});
}

bool SqliteDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                  {table, column});
}

QString SqliteDialect::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" || ")); }

bool SqlServerDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM sys.tables WHERE name = ?"), {table});
}

bool SqlServerDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM sys.columns WHERE object_id = OBJECT_ID(?) AND name = ?"),
                  {table, column});
}

QString SqlServerDialect::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" + ")); }

QString odbcQuote(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString sqlServerConnectionString(const QString &server, const QString &database, const QString &user,
                                  const QString &password, bool osAuthent, bool serverIsDataSource)
{
    QString s;
    const QString name = server.trimmed();
    if (serverIsDataSource) {
        // The driver manager takes a data source name as it stands (ODBC forbids []{}(),;?*=!@ in it).
        s = QStringLiteral("DSN=%1;").arg(name);
    } else {
        const int comma = name.lastIndexOf(QLatin1Char(','));
        s = QStringLiteral("DRIVER={FreeTDS};");
        if (comma > 0)
            s += QStringLiteral("SERVER=%1;PORT=%2;").arg(odbcQuote(name.left(comma).trimmed()),
                                                          odbcQuote(name.mid(comma + 1).trimmed()));
        else
            s += QStringLiteral("SERVER=%1;").arg(odbcQuote(name));
        s += QStringLiteral("ClientCharset=UTF-8;");
    }
    if (!database.isEmpty())
        s += QStringLiteral("DATABASE=%1;").arg(odbcQuote(database));
    if (osAuthent)
        s += QStringLiteral("Trusted_Connection=Yes;");
    else
        s += QStringLiteral("UID=%1;PWD=%2;").arg(odbcQuote(user), odbcQuote(password));
    return s;
}

} // namespace db
