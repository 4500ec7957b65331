/*
 * Two Dialect implementations, one for the embedded SQLite engine and one for SQL Server, turn
 * each request into their own engine's SQL text. Most members are inline templates that splice
 * their arguments as given, with no quoting, so callers must pass SQL expressions and names that
 * are already valid. The SQLite side names a collation PL in several places, and a statement that
 * uses it prepares only on a connection that knows that collation. The free functions build the
 * ODBC connection string used for SQL Server.
 */
#pragma once

#include "database/Dialect.h"

namespace db {

// Most members return text that SQLite can run as it stands, with no further rewriting.
class SqliteDialect : public Dialect {
public:
    bool tableExists(QSqlDatabase &db, const QString &table) const override;
    bool columnExists(QSqlDatabase &db, const QString &table, const QString &column) const override;
    QString concat(const QStringList &parts) const override;
    // The precision is ignored: decimal("x", 15, 4) gives ROUND(CAST(x AS REAL), 4).
    QString decimal(const QString &e, int, int scale) const override
    {
        return QStringLiteral("ROUND(CAST(%1 AS REAL), %2)").arg(e).arg(scale);
    }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    // The 'start of day' modifier sets the time to midnight, giving text such as 'YYYY-MM-DD
    // 00:00:00'.
    QString today() const override { return QStringLiteral("datetime('now','localtime','start of day')"); }
    // strftime returns text such as '03', and the cast turns it into 3.
    QString year(const QString &e) const override { return QStringLiteral("CAST(strftime('%Y',%1) AS INTEGER)").arg(e); }
    QString month(const QString &e) const override { return QStringLiteral("CAST(strftime('%m',%1) AS INTEGER)").arg(e); }
    QString day(const QString &e) const override { return QStringLiteral("CAST(strftime('%d',%1) AS INTEGER)").arg(e); }
    // IMMEDIATE takes the write lock when the transaction starts, so a second writer is held off
    // before it can read a numbering.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Empty, because the lock taken by BEGIN IMMEDIATE already keeps other writers out.
    QString lockingReadHint() const override { return QString(); }
    QString insertReturning(const QString &table, const QString &columns, const QString &values,
                            const QString &key) const override
    {
        // insertReturning("t", "a,b", "?,?", "id") gives "INSERT INTO t (a,b)\nVALUES
        // (?,?)\nRETURNING id".
        return QStringLiteral("INSERT INTO %1 (%2)\nVALUES (%3)\nRETURNING %4").arg(table, columns, values, key);
    }
    QString scriptFolder() const override { return QStringLiteral("sqlite"); }
    bool isEmbedded() const override { return true; }
    // Bare names match the functions registered by registerErpStandIn, for example
    // numerDokumentuTrN.
    QString erpFunction(const QString &name) const override { return name; }
    // SQLite's upper() folds ASCII letters only: the Polish collation folds every letter.
    QString equalsIgnoringCase(const QString &a, const QString &b) const override
    {
        return QStringLiteral("%1 = %2 COLLATE PL").arg(a, b);
    }
    // "a.col" becomes "+a.col". The value is unchanged, but the planner can no longer use an index
    // on that column.
    QString withoutIndex(const QString &column) const override { return QLatin1Char('+') + column; }
    QString collated(const QString &text) const override { return text + QStringLiteral(" COLLATE PL"); }
    // The temp schema belongs to the connection alone.
    QString temporaryTable(const QString &name) const override { return QStringLiteral("temp.") + name; }
    QString temporaryText(const QString &type) const override { return type + QStringLiteral(" COLLATE PL"); }
    // A database is the file <name>.sqlite in the server folder.
    QString databaseNameProblem(const QString &name) const override;
};

class SqlServerDialect : public Dialect {
public:
    bool tableExists(QSqlDatabase &db, const QString &table) const override;
    bool columnExists(QSqlDatabase &db, const QString &table, const QString &column) const override;
    QString concat(const QStringList &parts) const override;
    // decimal("x", 15, 4) gives CAST(x AS DECIMAL(15,4)).
    QString decimal(const QString &e, int precision, int scale) const override
    {
        return QStringLiteral("CAST(%1 AS DECIMAL(%2,%3))").arg(e).arg(precision).arg(scale);
    }
    QString now() const override { return QStringLiteral("GETDATE()"); }
    // Counts whole days from day 0 and adds them back to day 0, which drops the time of day.
    QString today() const override { return QStringLiteral("DATEADD(dd, 0, DATEDIFF(dd, 0, GETDATE()))"); }
    QString year(const QString &e) const override { return QStringLiteral("YEAR(%1)").arg(e); }
    QString month(const QString &e) const override { return QStringLiteral("MONTH(%1)").arg(e); }
    QString day(const QString &e) const override { return QStringLiteral("DAY(%1)").arg(e); }
    QString beginTransaction() const override { return QStringLiteral("BEGIN TRANSACTION"); }
    // The leading blank lets the hint follow a table name directly. UPDLOCK and HOLDLOCK keep the
    // rows that were read locked until the transaction ends.
    QString lockingReadHint() const override { return QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }
    QString insertReturning(const QString &table, const QString &columns, const QString &values,
                            const QString &key) const override
    {
        // On SQL Server OUTPUT comes before VALUES, so %4 appears in the text ahead of %3.
        return QStringLiteral("INSERT INTO %1 (%2)\nOUTPUT INSERTED.%4\nVALUES (%3)").arg(table, columns, values, key);
    }
    QString scriptFolder() const override { return QStringLiteral("mssql"); }
    bool isEmbedded() const override { return false; }
    QString erpFunction(const QString &name) const override { return QStringLiteral("cdn.") + name; }
    QString equalsIgnoringCase(const QString &a, const QString &b) const override
    {
        // Case-blind beyond UPPER only as far as the server's collation is.
        return QStringLiteral("UPPER(%1) = UPPER(%2)").arg(a, b);
    }
    // The server's planner takes no such hint in the statement text.
    QString withoutIndex(const QString &column) const override { return column; }
    QString collated(const QString &text) const override { return text; }
    // The '#' prefix makes a session-local temporary table.
    QString temporaryTable(const QString &name) const override { return QLatin1Char('#') + name; }
    // A temporary table lives in tempdb, whose collation may not be the program database's.
    QString temporaryText(const QString &type) const override { return type + QStringLiteral(" COLLATE DATABASE_DEFAULT"); }
    QString databaseNameProblem(const QString &name) const override;
};

// ODBC connection string for a SQL Server, each value in ODBC {...} quoting: by data source
// name when the server is a configured data source, else through the FreeTDS driver, where
// "host,port" names the port.
QString sqlServerConnectionString(const QString &server, const QString &database, const QString &user,
                                  const QString &password, bool osAuthent, bool serverIsDataSource = false);
// Names of the ODBC data sources configured in unixODBC (user, then system).
QStringList odbcDataSources();
// Wraps the value in braces and doubles each '}'.
QString odbcQuote(const QString &value);

} // namespace db
