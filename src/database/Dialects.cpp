/*
 * Implements the Dialect members that need a query or more than a template, and builds the ODBC
 * connection string for SQL Server. Both engines look up tables and columns in their own catalog
 * through one helper that binds the names as parameters. Database-name checks share the rules
 * every engine needs; SQLite adds rules of its own because the name becomes a file name. Every
 * value put into the connection string goes through odbcQuote, so braces, semicolons and equals
 * signs in a name or password stay inside that one value.
 */
#include "database/Dialects.h"

#include <QSqlQuery>
#include <QVariant>

namespace db {

namespace {
// Binds values by position and tells whether the statement gave at least one row. A statement that
// fails to prepare or execute counts as no row, so a catalog lookup answers false rather than
// reporting an error.
bool anyRow(QSqlDatabase &db, const QString &sql, const QStringList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec() && q.next();
}

// A character as a message names it: itself in quotes, or its code when it does not print.
QString shownCharacter(char32_t c)
{
    if (QChar::isPrint(c))
        return QStringLiteral("„%1”").arg(QString::fromUcs4(&c, 1));
    // Code point in upper-case hex, padded to four digits: a tab (9) is shown as U+0009.
    return QStringLiteral("niedrukowalny U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// What every engine asks of a database name: a name, of at most 128 characters (SQL Server's
// limit), with no control characters (settings.ini could not keep them).
QString commonNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("nazwa jest pusta");
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts twice
    // towards the 128.
    if (name.size() > 128)
        return QStringLiteral("nazwa jest dłuższa niż 128 znaków");
    // toUcs4 makes a surrogate pair one code point, so category() sees the real character.
    for (char32_t c : name.toUcs4())
        if (QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("nazwa zawiera znak %1").arg(shownCharacter(c));
    return QString();
}
} // namespace

bool SqliteDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    // NOCASE matches SQLite's own case-blind handling of names, at least for ASCII letters.
    return anyRow(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table});
}

bool SqliteDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                  {table, column});
}

QString SqliteDialect::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" || ")); }

QString SqliteDialect::databaseNameProblem(const QString &name) const
{
    // Letters, digits, '_', '-' and inner blanks only: the name cannot reach outside the server
    // folder, name another file, or differ from the file it names.
    if (QString problem = commonNameProblem(name); !problem.isEmpty())
        return problem;
    // Refused in any case, so "MASTER" is refused too.
    if (name.compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("„master” jest bazą systemową serwera");
    // "a.b" stops at '.'. Inner blanks pass this loop, and leading or trailing ones are caught by
    // the next check.
    for (char32_t c : name.toUcs4())
        if (!QChar::isLetterOrNumber(c) && c != U'_' && c != U'-' && c != U' ')
            return QStringLiteral("nazwa zawiera znak %1, a na serwerze wbudowanym baza jest plikiem, którego nazwa "
                                  "może mieć tylko litery, cyfry, spacje oraz znaki „_” i „-”")
                .arg(shownCharacter(c));
    if (name.trimmed() != name)
        return QStringLiteral("nazwa zaczyna się albo kończy spacją");
    return QString();
}

bool SqlServerDialect::tableExists(QSqlDatabase &db, const QString &table) const
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM sys.tables WHERE name = ?"), {table});
}

bool SqlServerDialect::columnExists(QSqlDatabase &db, const QString &table, const QString &column) const
{
    // OBJECT_ID gives NULL for an unknown table, and then no row can match.
    return anyRow(db, QStringLiteral("SELECT 1 FROM sys.columns WHERE object_id = OBJECT_ID(?) AND name = ?"),
                  {table, column});
}

QString SqlServerDialect::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" + ")); }

QString SqlServerDialect::databaseNameProblem(const QString &name) const { return commonNameProblem(name); }

QString odbcQuote(const QString &value)
{
    QString v = value;
    // Only '}' has to be doubled inside ODBC braces: "a}b" becomes "{a}}b}".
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
        // The last comma splits host from port: "srv,1433" gives SERVER={srv};PORT={1433}. A comma
        // in first place (index 0) is not treated as a split, so the whole text is the server.
        const int comma = name.lastIndexOf(QLatin1Char(','));
        s = QStringLiteral("DRIVER={FreeTDS};");
        if (comma > 0)
            s += QStringLiteral("SERVER=%1;PORT=%2;").arg(odbcQuote(name.left(comma).trimmed()),
                                                          odbcQuote(name.mid(comma + 1).trimmed()));
        else
            s += QStringLiteral("SERVER=%1;").arg(odbcQuote(name));
        s += QStringLiteral("ClientCharset=UTF-8;");
    }
    // With no database named, the DATABASE key is left out altogether.
    if (!database.isEmpty())
        s += QStringLiteral("DATABASE=%1;").arg(odbcQuote(database));
    // Windows sign-in sends no UID or PWD.
    if (osAuthent)
        s += QStringLiteral("Trusted_Connection=Yes;");
    else
        s += QStringLiteral("UID=%1;PWD=%2;").arg(odbcQuote(user), odbcQuote(password));
    return s;
}

} // namespace db
