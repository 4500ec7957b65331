/*
 * Opens and runs statements on one of two engines: an embedded SQLite file in the program's db
 * folder, or a SQL Server reached through Qt's ODBC driver. The engine is picked from the server
 * name at open(), together with a matching dialect for engine-specific SQL. Every statement goes
 * through claim(), which checks the connection's shared OpenResults registry for results that
 * still hold unread rows, then lets registered lazy readers read to their end. Query and
 * OpenResult add a select's result to that registry when created and remove it when it is read to
 * the end, finished, moved over or destroyed. Engine errors become DbError, and SQLite busy or
 * locked codes become one message a user can act on.
 */
#include "database/Connection.h"

#include "common/DisplayText.h"
#include "common/ProgramFolder.h"
#include "database/Dialects.h"
#include "database/SqliteSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include <algorithm>

namespace db {

QString embeddedServerName() { return QStringLiteral("(wbudowany)"); }

// Leading and trailing spaces are ignored, so a server text of " (wbudowany) " still picks the
// embedded engine.
bool isEmbeddedServer(const QString &server) { return server.trimmed() == embeddedServerName(); }

QString databaseNameError(const QString &server, const QString &database)
{
    // Each engine's dialect judges the name. An empty problem means the name is allowed and is
    // passed back empty; any other problem is wrapped in a sentence that names the database.
    const QString problem = isEmbeddedServer(server) ? SqliteDialect().databaseNameProblem(database)
                                                     : SqlServerDialect().databaseNameProblem(database);
    if (problem.isEmpty())
        return problem;
    return QStringLiteral("Niepoprawna nazwa bazy danych „%1”: %2.").arg(database, problem);
}

QString busyDatabaseMessage()
{
    return QStringLiteral("Baza danych jest zajęta przez inne stanowisko. Spróbuj ponownie za chwilę.");
}

namespace {

// SQLite's "database is locked": another connection holds the write lock beyond the busy timeout.
bool isBusy(const QSqlError &e)
{
    bool ok = false;
    // Qt hands over SQLite's extended result code as text, and its low byte is the primary code,
    // so an extended busy code such as 517 becomes 5, SQLITE_BUSY. A text that is not a number
    // leaves ok false and never counts as busy.
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
}

// The embedded engine's codes only: another driver's native codes mean other things.
QString errorText(const QSqlError &e, bool embedded = true)
{
    // The busy check runs only when the caller says the error came from the embedded engine.
    // Otherwise the database's own text is preferred, then the driver's, then Qt's combined text
    // when both are empty.
    if (embedded && isBusy(e))
        return busyDatabaseMessage();
    const QString d = e.databaseText().trimmed();
    const QString v = e.driverText().trimmed();
    if (!d.isEmpty())
        return d;
    return v.isEmpty() ? e.text() : v;
}

// A database name of the embedded server becomes a file name: the engine's rule keeps it
// inside the server folder.
void checkEmbeddedDatabaseName(const QString &database)
{
    if (const QString error = databaseNameError(embeddedServerName(), database); !error.isEmpty())
        throw DbError(error);
}

// Database names compare without regard to case, as on SQL Server: an existing file whose
// name differs only in case is that database.
QString embeddedFile(const QString &database)
{
    // Throws DbError before any file is looked up, so a name the engine rejects never becomes a
    // path.
    checkEmbeddedDatabaseName(database);
    const QDir folder(Connection::embeddedServerFolder());
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files);
    // Each .sqlite file in the folder is checked in turn. With database "Firma", an existing
    // firma.sqlite is returned as it is spelled on disk; with no match, the path db/Firma.sqlite
    // is built from the name as given and may not exist yet.
    for (const QFileInfo &f : files)
        if (f.completeBaseName().compare(database, Qt::CaseInsensitive) == 0)
            return f.filePath();
    return folder.filePath(database + QStringLiteral(".sqlite"));
}

// Qt's ODBC driver passes a text naming DRIVER= or SERVER= as it stands, puts "FILEDSN=" before
// one that mentions ".dsn", and "DSN=" before any other: hand it our whole string in a form it keeps.
QString qodbcDatabaseName(const QString &connectionString)
{
    // A string that contains .dsn anywhere would be treated by the driver as a file data source,
    // so it is refused rather than rewritten.
    if (connectionString.contains(QStringLiteral(".dsn"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Ustawienia połączenia nie mogą zawierać tekstu \".dsn\"."));
    const bool keptAsIs = connectionString.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive) ||
                          connectionString.contains(QStringLiteral("SERVER="), Qt::CaseInsensitive);
    // A bare "DSN=name" string without DRIVER= or SERVER= loses its prefix, because the driver
    // puts DSN= back in front: "DSN=Ksiegowa" becomes "Ksiegowa". Any other string is passed
    // whole.
    if (!keptAsIs && connectionString.startsWith(QStringLiteral("DSN=")))
        return connectionString.mid(4);
    return connectionString;
}

} // namespace

// The results of a connection that still hold unread rows, with their statements, so that the
// one who runs another statement beside them can be told which.
struct OpenResults {
    // One registered result: an id that is non-zero and unique within the connection, the
    // statement text shown in reports, and the list that reads it, or null for a plain query.
    struct Entry {
        quint64 id;
        QString sql;
        const void *owner;
    };
    // Last id given out. Ids start at 1 because 0 marks an OpenResult that holds nothing.
    quint64 lastId = 0;
    std::vector<Entry> open;
};

namespace {
// The test programs run strict (their environment sets the variable), so that the whole suite
// keeps the server's rule on the embedded engine too.
bool strictResultsFlag = qEnvironmentVariableIsSet("LOMVARA_STRICT_RESULTS");
}

// Changes a process-wide flag, which checkNoOpenQuery reads for every connection.
void Connection::setStrictResults(bool strict) { strictResultsFlag = strict; }

bool Connection::strictResults() { return strictResultsFlag; }

// Takes the next id from the shared registry and adds an entry. Only a weak reference is kept, so
// the connection may be destroyed first.
OpenResult::OpenResult(const Connection &connection, const QString &sql, const void *owner)
    : m_results(connection.m_openResults), m_id(++connection.m_openResults->lastId)
{
    connection.m_openResults->open.push_back({m_id, sql, owner});
}

// The moved-from result is left with id 0, so its destructor's release removes nothing.
OpenResult::OpenResult(OpenResult &&other) noexcept
    : m_results(std::move(other.m_results)), m_id(std::exchange(other.m_id, 0))
{
}

// Releases the entry this object held before taking the other's, so the registry never keeps an id
// that no object owns.
OpenResult &OpenResult::operator=(OpenResult &&other) noexcept
{
    if (this != &other) {
        release();
        m_results = std::move(other.m_results);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void OpenResult::release()
{
    if (m_id == 0)
        return;
    // When the connection's registry is already gone, the lock fails and only the id is cleared.
    if (const auto results = m_results.lock())
        std::erase_if(results->open, [this](const auto &entry) { return entry.id == m_id; });
    m_id = 0;
}

// Only statements that return rows are registered; an insert or update leaves m_result empty and
// never blocks later statements.
Query::Query(QSqlQuery query, const Connection &connection, const QString &sql) : m_query(std::move(query))
{
    if (m_query.isSelect())
        m_result = OpenResult(connection, sql);
}

Query::Query(Query &&other) noexcept : m_query(std::move(other.m_query)), m_result(std::move(other.m_result)) {}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        m_result.release();
        m_query = std::move(other.m_query);
        m_result = std::move(other.m_result);
    }
    return *this;
}

Query::~Query() { release(); }

bool Query::next()
{
    if (m_query.next())
        return true;
    // Both the end of the rows and a failed read release the result first, so the connection is
    // free even when this call throws.
    release();
    // A read that fails after the first rows is an error, not the end of the rows.
    if (m_query.lastError().isValid())
        throw DbError(errorText(m_query.lastError(), m_query.driver() && m_query.driver()->dbmsType() == QSqlDriver::SQLite));
    return false;
}

void Query::finish()
{
    // Drops the unread rows in Qt before removing the registration, so the next statement finds
    // neither.
    m_query.finish();
    release();
}

void Query::release() { m_result.release(); }

// The workstation text is the host name cut to 30 characters, the process id, and a 32-bit random
// number as 8 zero-padded hex digits, e.g. pc01/4120/00a3f91c. The dialect stays SQLite until
// open() picks the engine.
Connection::Connection(QString name)
    : m_name(std::move(name)),
      m_workstation(QStringLiteral("%1/%2/%3")
                        .arg(QSysInfo::machineHostName().left(30))
                        .arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))),
      m_dialect(std::make_unique<SqliteDialect>()), m_openResults(std::make_shared<OpenResults>())
{
}

// Closes, then removes Qt's named connection, so a later Connection can use the same name.
Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QString Connection::embeddedServerFolder() { return ProgramFolder::file(QStringLiteral("db")); }

void Connection::open()
{
    // Reopening starts from nothing: the old handle is closed and its Qt registration removed, so
    // addDatabase below never meets an old connection under this name.
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_embedded = isEmbeddedServer(m_params.server);
    if (m_embedded) {
        m_dialect = std::make_unique<SqliteDialect>();
        QDir().mkpath(embeddedServerFolder());
        QString file;
        // master is not a file. It opens an in-memory database, used when only the server is
        // needed, such as when listing its database files.
        const bool master = m_params.database.compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0;
        if (!master) {
            file = embeddedFile(m_params.database);
            // A missing file is an error for the program's own database, but it is created when it
            // will be attached under a schema.
            if (!QFileInfo::exists(file)) {
                if (m_attachedSchema.isEmpty())
                    throw DbError(QStringLiteral("Nie można otworzyć bazy danych \"%1\": baza nie istnieje na serwerze.")
                                      .arg(m_params.database));
                createDatabase(m_params.database);
            }
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // With an attached schema, the main database stays in memory and the file is attached
        // below under the schema name, so its tables read as schema.table.
        db.setDatabaseName(master || !m_attachedSchema.isEmpty() ? QStringLiteral(":memory:") : file);
        // A statement waits up to 10000 ms for another workstation's lock before it fails as busy;
        // errorText then turns that failure into busyDatabaseMessage.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw DbError(errorText(db.lastError()));
        // Handle-level setup runs only when the raw SQLite handle is available, and the shared
        // configuration comes before the caller's hook.
        if (sqlite3 *h = sqliteHandle(db)) {
            configureSqliteConnection(h);
            if (configureEmbedded)
                configureEmbedded(h);
        }
        if (!master && !m_attachedSchema.isEmpty()) {
            QSqlQuery q(db);
            // The file path is bound as a value, while the schema name is joined into the text,
            // since SQL cannot bind an identifier.
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + m_attachedSchema);
            q.addBindValue(file);
            if (!q.exec()) {
                const QString text = errorText(q.lastError());
                // A failed ATTACH closes the handle, so the connection is not left open without
                // its schema.
                db.close();
                throw DbError(text);
            }
        }
    } else {
        // On SQL Server the connection string is built from all parameters. The last argument
        // tells whether the server text names a configured ODBC data source rather than a host.
        m_dialect = std::make_unique<SqlServerDialect>();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid())
            throw DbError(QStringLiteral("Brak sterownika ODBC (Qt QODBC) do połączenia z serwerem SQL."));
        db.setDatabaseName(qodbcDatabaseName(sqlServerConnectionString(
            m_params.server, m_params.database, m_params.user, m_params.password, m_params.osAuthent,
            odbcDataSources().contains(m_params.server.trimmed()))));
        // A server that does not answer is reported after a few seconds, not after the driver's default.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
        if (!db.open()) {
            // false: ODBC native codes must not be read as SQLite busy codes.
            const QString text = errorText(db.lastError(), false);
            throw DbError(QStringLiteral("Nie można połączyć się z serwerem \"%1\": %2").arg(m_params.server, text));
        }
    }
    // Runs only after either branch has succeeded; any throw above skips it.
    if (afterConnect)
        afterConnect();
}

void Connection::close()
{
    // Runs on every close, including the ones from open() and the destructor, before the handle is
    // shut.
    refreshStatistics(database());
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    // Closing ends any transaction, so transaction() no longer treats later calls as nested.
    m_transactionDepth = 0;
}

bool Connection::isOpen() const
{
    // A name that is registered but closed counts as not open.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

// Passes open=false, so asking for the handle never reopens a closed connection.
QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

const Dialect &Connection::dialect() const { return *m_dialect; }

bool Connection::isEmbedded() const { return m_embedded; }

void Connection::checkNoOpenQuery(const QString &sql, const void *reader) const
{
    // A list whose read is pending lets its result go before any other statement runs.
    const auto pending = [this](const void *owner) {
        return owner && std::any_of(m_pendingReads.begin(), m_pendingReads.end(),
                                    [owner](const auto &entry) { return entry.first == owner; });
    };
    // The first open result that is neither the caller's own (reader) nor owned by a list whose
    // pending read claim() is about to finish is the one reported. With a pending list L, for
    // example, a result owned by L is skipped.
    const auto open = std::find_if(m_openResults->open.begin(), m_openResults->open.end(), [&](const auto &entry) {
        return !(reader && entry.owner == reader) && !pending(entry.owner);
    });
    if (open == m_openResults->open.end())
        return;
    const QString text = QStringLiteral("Connection %1: a statement runs while another result is open.\n"
                                        "Open result:\n%2\nNew statement:\n%3")
                             .arg(m_name, open->sql, sql);
    // qFatal ends the program, so in strict mode the warning below is never reached; otherwise the
    // statement still runs after the warning.
    if (strictResultsFlag)
        qFatal("%s", qPrintable(text));
    qWarning("%s", qPrintable(text));
}

void Connection::claim(const QString &sql) const
{
    checkNoOpenQuery(sql);
    // The list is emptied before any finish runs, so a finish that runs statements through claim
    // does not call the same finishes again, and each one runs once.
    const auto pending = std::exchange(m_pendingReads, {});
    for (const auto &[reader, finish] : pending)
        finish();
}

Query Connection::exec(const QString &sql, const Binds &binds) const
{
    // Checked before claim, so a closed connection never finishes pending reads.
    if (!isOpen())
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    claim(sql);
    QSqlQuery q(database());
    // Rows are read once, in order, through Query::next.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError(), m_embedded));
    // Values are bound by name to the ":name" placeholders of the statement.
    for (const auto &[name, value] : binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw DbError(errorText(q.lastError(), m_embedded));
    // The Query registers itself as an open result only when the statement is a select.
    return Query(std::move(q), *this, sql);
}

QVariant Connection::insertReturningKey(const QString &table, const QString &columns, const QString &values,
                                        const QString &key, const Binds &binds) const
{
    // The dialect builds a single insert that also returns the key column, and scalar reads the
    // first column of its first row.
    return scalar(m_dialect->insertReturning(table, columns, values, key), binds);
}

PreparedStatement::PreparedStatement(const Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_query(connection.database()), m_embedded(connection.isEmbedded())
{
    if (!connection.isOpen())
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    m_query.setForwardOnly(true);
    // Prepared once here; each run only binds and executes.
    if (!m_query.prepare(sql))
        throw DbError(errorText(m_query.lastError(), m_embedded));
}

void PreparedStatement::run(const Binds &binds)
{
    // Each run claims the connection like any exec, so pending lists finish before each run of a
    // bulk insert.
    m_connection.claim(m_sql);
    for (const auto &[name, value] : binds)
        m_query.bindValue(name, value);
    if (!m_query.exec())
        throw DbError(errorText(m_query.lastError(), m_embedded));
    // Nothing reads a result of a bulk statement: it must not hold the connection.
    if (m_query.isSelect())
        m_query.finish();
}

QVariant Connection::scalar(const QString &sql, const Binds &binds) const
{
    // q is released on every path: by finish() below, or by its destructor when next() throws.
    Query q = exec(sql, binds);
    const QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

void Connection::transaction(const std::function<void()> &fn) const
{
    // Nested calls run inside the outer transaction; an exception travels up to the outer call,
    // which rolls back everything.
    if (m_transactionDepth > 0) {
        fn();
        return;
    }
    exec(m_dialect->beginTransaction());
    // The depth rises only after BEGIN succeeds, so a failed BEGIN leaves inTransaction false.
    ++m_transactionDepth;
    try {
        fn();
        // The depth drops before COMMIT, so inTransaction is false afterwards whether COMMIT
        // succeeds or throws into the catch below.
        m_transactionDepth = 0;
        // A commit that fails (e.g. a busy database) must not leave the transaction open.
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        m_transactionDepth = 0;
        // The rollback goes past exec, with no claim or open-result check, and its own failure is
        // ignored so that the original exception is rethrown.
        QSqlQuery rollback(database());
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Connection::addPendingRead(const void *reader, std::function<void()> finish) const
{
    // A reader has at most one finish: a second registration replaces the first.
    removePendingRead(reader);
    m_pendingReads.emplace_back(reader, std::move(finish));
}

void Connection::removePendingRead(const void *reader) const
{
    std::erase_if(m_pendingReads, [reader](const auto &entry) { return entry.first == reader; });
}

bool Connection::tableExists(const QString &table) const
{
    // The text only names the check in a report of an open result; it is never run as SQL.
    claim(QStringLiteral("(whether table %1 exists)").arg(table));
    QSqlDatabase db = database();
    return m_dialect->tableExists(db, table);
}

bool Connection::columnExists(const QString &table, const QString &column) const
{
    claim(QStringLiteral("(whether column %1.%2 exists)").arg(table, column));
    QSqlDatabase db = database();
    return m_dialect->columnExists(db, table, column);
}

QStringList Connection::databasesOnServer() const
{
    if (m_embedded) {
        // Embedded: the .sqlite files of the server folder, sorted by name, with the last
        // extension removed (a.b.sqlite gives a.b).
        QStringList names;
        const QFileInfoList files = QDir(embeddedServerFolder())
                                        .entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
        for (const QFileInfo &f : files)
            names << f.completeBaseName();
        return names;
    }
    QStringList names;
    // SQL Server: each database in sys.databases that the login sees, read to the end so that the
    // result is released.
    Query q = exec(QStringLiteral("SELECT name FROM sys.databases"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Connection::databaseExists(const QString &database) const
{
    if (m_embedded) {
        // A name that cannot be a database file is simply not there; creating it reports why.
        try {
            return QFileInfo::exists(embeddedFile(database));
        } catch (const DbError &) {
            return false;
        }
    }
    // True when one row comes back; the temporary Query's destructor then releases the unread
    // result.
    return exec(QStringLiteral("SELECT 1 FROM sys.databases WHERE name = :name"), {{QStringLiteral(":name"), database}})
        .next();
}

void Connection::createDatabase(const QString &database) const
{
    // Also counts as embedded on a connection not opened on the embedded server yet, judging by
    // the current parameters.
    if (m_embedded || isEmbeddedServer(m_params.server)) {
        const QString file = embeddedFile(database);
        QDir().mkpath(embeddedServerFolder());
        sqlite3 *h = nullptr;
        // The file is created through the engine's own API, without a Qt connection, and then
        // switched to WAL journal mode, which SQLite keeps in the file for later opens.
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
        // The error text is read before sqlite3_close frees the handle.
        QString err = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
        if (rc == SQLITE_OK)
            sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        if (!err.isEmpty())
            throw DbError(err);
        return;
    }
    QString name = database;
    // Closing brackets are doubled inside the bracket-quoted name: a]b gives CREATE DATABASE
    // [a]]b].
    name.replace(QLatin1Char(']'), QStringLiteral("]]"));
    exec(QStringLiteral("CREATE DATABASE [%1]").arg(name));
}

QVariant Connection::dateValue(const QDate &date) const
{
    // SQLite keeps dates as text in one sortable form, yyyy-MM-dd with a zero time, and SQL Server
    // takes a QDateTime at midnight. An invalid date becomes a null value on both engines.
    if (m_embedded)
        return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))) : QVariant();
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

QVariant Connection::dateTimeValue(const QDateTime &dateTime) const
{
    // On SQLite only whole seconds are kept; milliseconds are dropped from the text.
    if (m_embedded)
        return dateTime.isValid() ? QVariant(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    return dateTime.isValid() ? QVariant(dateTime) : QVariant();
}

// Any time part is dropped; parsing the stored value is left to DisplayForms::storedDateTime.
QDate dateFromDb(const QVariant &value) { return dateTimeFromDb(value).date(); }

QDateTime dateTimeFromDb(const QVariant &value) { return DisplayForms::storedDateTime(value, false); }

} // namespace db
