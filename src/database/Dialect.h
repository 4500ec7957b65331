#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db {

// Everything that differs between the embedded engine and SQL Server.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual bool tableExists(QSqlDatabase &db, const QString &table) const = 0;
    virtual bool columnExists(QSqlDatabase &db, const QString &table, const QString &column) const = 0;
    // Concatenation of SQL expressions.
    virtual QString concat(const QStringList &parts) const = 0;
    // A number with a fixed number of decimal places (SQLite keeps a real; the grid shows the places).
    virtual QString decimal(const QString &expr, int precision, int scale) const = 0;
    // The server's current date and time, and today's date at midnight.
    virtual QString now() const = 0;
    virtual QString today() const = 0;
    // Year, month and day of a date expression, as integers.
    virtual QString year(const QString &expr) const = 0;
    virtual QString month(const QString &expr) const = 0;
    virtual QString day(const QString &expr) const = 0;
    // Statement that starts a transaction that serialises writers.
    virtual QString beginTransaction() const = 0;
    // Table hint or clause appended to a numbering read inside a transaction
    // so that two writers cannot read the same number.
    virtual QString lockingReadHint() const = 0;
    // An insert of one row that hands back the new row's key column as its result: a key read
    // by a later statement would come from another scope on the server (bound statements run
    // in the driver's own), where it is null.
    virtual QString insertReturning(const QString &table, const QString &columns, const QString &values,
                                    const QString &key) const = 0;
    // Name of the outside-script folder under data/ for this engine.
    virtual QString scriptFolder() const = 0;
    virtual bool isEmbedded() const = 0;
    // A function of the ERP (schema cdn) as a statement calls it: SQLite cannot qualify a
    // function by schema, so its stand-in functions go by their bare names.
    virtual QString erpFunction(const QString &name) const = 0;
    // Two texts equal without regard to case, as the server compares them (trailing blanks ignored).
    virtual QString equalsIgnoringCase(const QString &a, const QString &b) const = 0;
    // A column compared in a condition that the planner must not answer from an index on it
    // (SQLite's unary plus), so that it walks an index that gives the rows in the wanted order.
    virtual QString withoutIndex(const QString &column) const = 0;
    // A text expression sorted and compared in Polish order: the server's columns carry it; on
    // SQLite an expression built from columns loses their collation.
    virtual QString collated(const QString &text) const = 0;
    // A table of the connection's own, dropped at the latest when the connection closes: its name
    // as statements write it (its creation too), and the type of a text column of it that is
    // compared with the program's text columns as they compare.
    virtual QString temporaryTable(const QString &name) const = 0;
    virtual QString temporaryText(const QString &type) const = 0;
    // Why this engine cannot hold a database of this name, in the user's words; empty when it can.
    virtual QString databaseNameProblem(const QString &name) const = 0;
};

} // namespace db
