/*
 * Implements ListQuery, a QSqlQueryModel that keeps its last good statement and values so it can
 * reopen, fetches in growing batches and signals its opening and closing. It also implements Tdm,
 * which creates the program's named list queries on ADConnection1 and publishes itself through the
 * global `dm`. Tdm hooks ADConnection1's afterConnect to hide the main window's sign-in panel, and
 * clears every query before the connections go.
 */
#include "app/DataModule.h"

#include "app/MainWindow.h"

#include <QSqlError>
#include <QSqlRecord>

Tdm *dm = nullptr;

ListQuery::ListQuery(const QString &name, db::Connection &connection, QObject *parent)
    : QSqlQueryModel(parent), m_connection(connection)
{
    setObjectName(name);
}

void ListQuery::open(const QString &sql, const db::Binds &binds)
{
    // Closing first drops the previous rows; afterClose is emitted only when a query was open, so
    // a first open sends no close signal.
    close();
    if (!m_connection.isOpen())
        throw db::DbError(QStringLiteral("Brak połączenia z bazą danych."));
    QSqlQuery q(m_connection.database());
    // The database's own message is preferred; Qt's text is the fallback when the driver gives
    // none.
    if (!q.prepare(sql))
        throw db::DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    for (const auto &[name, value] : binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw db::DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    // Statement and values are stored only after a successful exec, so reopen repeats the last
    // statement that worked. A failure leaves the model closed and m_open false.
    m_sql = sql;
    m_binds = binds;
    setQuery(std::move(q));
    m_open = true;
    emit afterOpen();
}

void ListQuery::reopen() { open(m_sql, m_binds); }

void ListQuery::close()
{
    if (!m_open)
        return;
    clear();
    m_open = false;
    emit afterClose();
}

int ListQuery::findRow(const QString &field, const QVariant &value)
{
    // Returns -1 for a field the record lacks. Otherwise more rows are fetched only as the search
    // reaches the fetched end; -1 is returned once nothing is left to fetch.
    const int column = record().indexOf(field);
    if (column < 0)
        return -1;
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (data(index(row, column)) == value)
            return row;
    }
}

void ListQuery::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !canFetchMore())
        return;
    const int rows = rowCount();
    // The batch grows with the rows already read: 100 rows fetched gives a batch of 256, and 300
    // gives 300, so the count doubles, up to LargestBatch a time.
    const int batch = rows == 0 ? FirstBatch : qBound(256, rows, LargestBatch);
    // Reading a row beyond the fetched ones makes the model fetch exactly up to it.
    QSqlQueryModel::data(createIndex(rows + batch - 1, 0), Qt::DisplayRole);
}

QVariant ListQuery::value(int row, const QString &field) const
{
    // A field the row's record does not have gives an invalid QVariant.
    return record(row).value(field);
}

Tdm::Tdm(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm"));
    // The newest Tdm becomes `dm`; the destructor clears it only while it still points here.
    dm = this;
    qTowary = new ListQuery(QStringLiteral("qTowary"), ADConnection1, this);
    ADQTDok = new ListQuery(QStringLiteral("ADQTDok"), ADConnection1, this);
    qDokumenty = new ListQuery(QStringLiteral("qDokumenty"), ADConnection1, this);
    ADQuery6 = new ListQuery(QStringLiteral("ADQuery6"), ADConnection1, this);
    QKolektor = new ListQuery(QStringLiteral("QKolektor"), ADConnection1, this);
    ADQPrac = new ListQuery(QStringLiteral("ADQPrac"), ADConnection1, this);
    ADQuery9 = new ListQuery(QStringLiteral("ADQuery9"), ADConnection1, this);
    Qtow = new ListQuery(QStringLiteral("Qtow"), ADConnection1, this);
    Qprac = new ListQuery(QStringLiteral("Qprac"), ADConnection1, this);
    qKat = new ListQuery(QStringLiteral("qKat"), ADConnection1, this);
    qUsers = new ListQuery(QStringLiteral("qUsers"), ADConnection1, this);
    ADQInw = new ListQuery(QStringLiteral("ADQInw"), ADConnection1, this);
    ADQPozArk = new ListQuery(QStringLiteral("ADQPozArk"), ADConnection1, this);
    ADQuery15 = new ListQuery(QStringLiteral("ADQuery15"), ADConnection1, this);
    ADConnection1.afterConnect = [this] { ADConnection1AfterConnect(); };
    ADConnection2.setAttachedSchema(QStringLiteral("cdn"));
}

Tdm::~Tdm()
{
    // Models hold queries on the connections: drop them before the connections go.
    for (ListQuery *q : findChildren<ListQuery *>())
        q->clear();
    // Another Tdm made later keeps its own `dm`.
    if (dm == this)
        dm = nullptr;
}

void Tdm::ADConnection1AfterConnect()
{
    // The main window may not exist yet when the connection opens; then there is no panel to hide.
    if (TMSForm3)
        TMSForm3->hideSignInPanel();
}
