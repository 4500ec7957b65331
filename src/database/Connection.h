#pragma once

#include "common/AppError.h"
#include "database/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;

namespace db {

// The six settings from which a connection is formed.
struct ConnectionParams {
    QString database;
    QString user;
    QString password;
    QString server;
    bool osAuthent = true;
};

// Name under which the embedded server is listed and stored.
QString embeddedServerName();
bool isEmbeddedServer(const QString &server);
// Why the engine of this server cannot hold a database of this name, as the user reads it;
// empty when it can.
QString databaseNameError(const QString &server, const QString &database);

// What a statement reports when another workstation holds the database's write lock longer
// than the busy timeout: the engine's own text says nothing a user can act on.
QString busyDatabaseMessage();

// Servers offered by the connection dialog: the embedded server, then the ODBC data
// sources configured in unixODBC (user and system), in the driver manager's order.
QStringList availableServers();

using Binds = std::vector<std::pair<QString, QVariant>>;

class Connection;
struct OpenResults;

// A result with unread rows, known to its connection until released, so that a statement run
// beside it is reported with both statements. `owner` names a list reading its own result.
class OpenResult {
public:
    OpenResult() = default;
    OpenResult(const Connection &connection, const QString &sql, const void *owner = nullptr);
    OpenResult(OpenResult &&other) noexcept;
    OpenResult &operator=(OpenResult &&other) noexcept;
    OpenResult(const OpenResult &) = delete;
    OpenResult &operator=(const OpenResult &) = delete;
    ~OpenResult() { release(); }

    void release();

private:
    std::weak_ptr<OpenResults> m_results;
    quint64 m_id = 0;
};

// The result of one statement. A server connection holds one active result at a time (SQL
// Server over ODBC answers "Connection is busy with results for another command"), so while a
// query has unread rows no other statement may run on its connection: read it to its end, let
// it go out of scope, or finish() it first.
class Query {
public:
    Query(Query &&other) noexcept;
    Query &operator=(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    ~Query();

    // The next row; false at the end, which also releases the connection. Throws DbError when
    // the read fails.
    bool next();
    QVariant value(int index) const { return m_query.value(index); }
    QVariant value(const QString &name) const { return m_query.value(name); }
    QSqlRecord record() const { return m_query.record(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    bool isActive() const { return m_query.isActive(); }
    // Drops the rows not read yet and releases the connection.
    void finish();

private:
    friend class Connection;
    Query(QSqlQuery query, const Connection &connection, const QString &sql);
    void release();

    QSqlQuery m_query;
    OpenResult m_result;
};

// A database connection of the program: one engine, one dialect, statements with
// bound values. Failures throw DbError with the server's message.
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }
    // This running program as a workstation of the database: the computer's name, the process
    // and a random part, fixed for the connection's life (reconnects keep it), so that two
    // programs on one computer or one program folder never share it. Rows that one workstation
    // holds for itself (the pending edit of a stored document) carry it.
    const QString &workstation() const { return m_workstation; }
    void setParams(const ConnectionParams &params) { m_params = params; }
    const ConnectionParams &params() const { return m_params; }

    // Opens with the current parameters; throws on failure. Runs afterConnect on success.
    void open();
    void close();
    bool isOpen() const;

    QSqlDatabase database() const;
    const Dialect &dialect() const;
    bool isEmbedded() const;

    // Prepares and runs one statement with named values (":name"); returns its result.
    Query exec(const QString &sql, const Binds &binds = {}) const;
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, const Binds &binds = {}) const;
    // Runs an insert into `table` and returns the key the server gave the new row, handed back
    // by the insert itself. `columns` and `values` are the column list and the value list.
    QVariant insertReturningKey(const QString &table, const QString &columns, const QString &values,
                                const QString &key, const Binds &binds = {}) const;

    // Every statement first takes the connection's one active result: lists reading lazily read
    // to their end (into their own rows); a query of a caller still holding unread rows is a
    // programming error, reported with both statements (fatal when strict, a warning otherwise).
    // A list's own open result counts like any other, so that a list never runs a statement
    // beside a result of its own.
    void claim(const QString &sql) const;
    // The same check for a list's own further reading (`reader`), which needs no other list
    // finished and goes on with its own open result.
    void checkNoOpenQuery(const QString &sql, const void *reader = nullptr) const;
    // Whether a caller's open query stops the program (tests) or is only warned about.
    static void setStrictResults(bool strict);
    static bool strictResults();

    // Runs fn inside one transaction: all of it lands or nothing does.
    void transaction(const std::function<void()> &fn) const;
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Lists reading lazily on this connection. Any other statement, a transaction above all,
    // first lets each read to its end: the server allows one active result per connection, and
    // on the embedded engine an unfinished read keeps an old snapshot, so that a write would
    // fail as busy once another workstation has written.
    void addPendingRead(const void *reader, std::function<void()> finish) const;
    void removePendingRead(const void *reader) const;

    bool tableExists(const QString &table) const;
    bool columnExists(const QString &table, const QString &column) const;

    // Names of the databases of the connection's server.
    QStringList databasesOnServer() const;
    // Whether the server holds a database of this name (the look-up of the start-up).
    bool databaseExists(const QString &database) const;
    void createDatabase(const QString &database) const;

    // Date values in the form this engine stores and compares.
    QVariant dateValue(const QDate &date) const;
    QVariant dateTimeValue(const QDateTime &dateTime) const;

    // Embedded engine: open the database file attached under this schema name
    // (the ERP stand-in, whose tables are read as cdn.<table>), creating it when missing.
    void setAttachedSchema(const QString &schema) { m_attachedSchema = schema; }

    // Called after every successful open.
    std::function<void()> afterConnect;
    // Called on every open of the embedded engine with its handle, before afterConnect
    // (functions of the engine that the connection's statements call).
    std::function<void(sqlite3 *)> configureEmbedded;

    // Program folder root of the embedded server ("db" under the program folder).
    static QString embeddedServerFolder();

private:
    friend class OpenResult;
    QString m_name;
    QString m_workstation;
    ConnectionParams m_params;
    std::unique_ptr<Dialect> m_dialect;
    bool m_embedded = true;
    QString m_attachedSchema;
    mutable int m_transactionDepth = 0;
    mutable std::vector<std::pair<const void *, std::function<void()>>> m_pendingReads;
    std::shared_ptr<OpenResults> m_openResults;
};

// One statement prepared once and run with many sets of values (a bulk insert).
class PreparedStatement {
public:
    PreparedStatement(const Connection &connection, const QString &sql);
    // Runs the statement with these values; throws DbError.
    void run(const Binds &binds);

private:
    const Connection &m_connection;
    QString m_sql;
    QSqlQuery m_query;
    bool m_embedded;
};

// A failed statement or connection; the text is the engine's message.
class DbError : public AppError {
public:
    using AppError::AppError;
};

// Reads a date stored by either engine.
QDate dateFromDb(const QVariant &value);
QDateTime dateTimeFromDb(const QVariant &value);

} // namespace db
