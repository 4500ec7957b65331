/*
 * Implements a lazily fetched table model that keeps each read row as one packed byte run in
 * PackedRows and decodes a cell only when it is read. open() runs the statement through start(),
 * packs a first batch without insert signals, and registers with the connection so a later
 * statement can make the list yield. A yield either drops the statement or reads all remaining
 * rows; a dropped or switched statement is run again by resume() from fetchMore(). resume() then
 * steps past the rows held and checks the last one. On SQLite, rows are stepped and packed through
 * the raw sqlite3_stmt; on other drivers they go through QSqlQuery values. prepend() runs another
 * statement to its end and rotates its rows in front.
 */
#include "database/ListQuery.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlResult>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <utility>
#include <sqlite3.h>

ListQuery::ListQuery(const QString &name, db::Connection &connection, QObject *parent)
    : QAbstractTableModel(parent), m_connection(connection)
{
    setObjectName(name);
}

namespace {

// Packed cell kinds: a tag byte, then the value.
enum CellTag : char { CellNull, CellInteger, CellReal, CellText, CellBlob, CellOther };

// The database's own message is preferred when the driver gives one.
QString errorText(const QSqlError &e) { return e.databaseText().isEmpty() ? e.text() : e.databaseText(); }

// Appends the value's raw bytes in host order; take() reads them back the same way.
template <typename T> void put(std::vector<char> &out, const T &v)
{
    const char *p = reinterpret_cast<const char *>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

template <typename T> void write(char *&p, const T &v)
{
    std::memcpy(p, &v, sizeof(T));
    p += sizeof(T);
}

// memcpy is used because packed values sit at any byte offset, unaligned.
template <typename T> T take(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

// A zero size writes the tag and the size only.
void putBytes(std::vector<char> &out, CellTag tag, const void *data, int size)
{
    out.push_back(tag);
    put<qint32>(out, size);
    if (size > 0) {
        const char *p = static_cast<const char *>(data);
        out.insert(out.end(), p, p + size);
    }
}

} // namespace

void ListQuery::start()
{
    if (!m_connection.isOpen())
        throw db::DbError(QStringLiteral("Brak połączenia z bazą danych."));
    const QString &sql = runningSql();
    m_connection.claim(sql);
    QSqlQuery q(m_connection.database());
    // The model keeps the rows itself: the driver need not keep them too.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw db::DbError(errorText(q.lastError()));
    // Past the first rows the whole statement's binds apply, otherwise the list's own.
    for (const auto &[name, value] : m_onWhole ? m_whole.binds : m_binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw db::DbError(errorText(q.lastError()));
    m_record = q.record();
    m_query.emplace(std::move(q));
    // Reset first, so a driver whose handle is not a SQLite statement leaves the rows to
    // QSqlQuery.
    m_stmt = nullptr;
    const QVariant handle = m_query->result()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        m_stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    m_atEnd = false;
    m_onRow = false;
    m_suspended = false;
    // The first row: the driver has stepped to it already and stands on it after next().
    if (m_query->next()) {
        m_onRow = true;
        // An open result is recorded only when a row exists; an empty result is finished at once.
        m_result = db::OpenResult(m_connection, sql, this);
    } else {
        if (m_query->lastError().isValid())
            m_readError = errorText(m_query->lastError());
        finishStatement();
    }
}

void ListQuery::open(const QString &sql, const db::Binds &binds) { open(sql, binds, WholeStatement()); }

void ListQuery::open(const QString &sql, const db::Binds &binds, const WholeStatement &whole)
{
    // The statement may be this list's own (a reopen): taken before anything is cleared.
    QString newSql = sql;
    db::Binds newBinds = binds;
    WholeStatement newWhole = whole;
    close();
    QElapsedTimer started;
    started.start();
    // The old values are kept so a failing start can restore them.
    QString previousSql = std::exchange(m_sql, std::move(newSql));
    db::Binds previousBinds = std::exchange(m_binds, std::move(newBinds));
    WholeStatement previousWhole = std::exchange(m_whole, std::move(newWhole));
    m_onWhole = false;
    beginResetModel();
    try {
        start();
    } catch (...) {
        m_sql = std::move(previousSql);
        m_binds = std::move(previousBinds);
        m_whole = std::move(previousWhole);
        m_record = QSqlRecord();
        dropStatement();
        m_atEnd = true;
        endResetModel();
        throw;
    }
    m_open = true;
    // The time runs from after close() to the first row, so it covers the statement's start.
    m_quickStart = started.elapsed() < QuickStartMs;
    // The first batch is packed inside the reset, so no row-insert signals are needed.
    m_rows = packRows(m_firstBatch);
    // With after 0 this switches right after the first batch. With after 100 and a batch of 64,
    // fetchMore switches later, once 100 rows are held. Without a whole statement, switchToWhole
    // does nothing.
    if (m_rows >= m_whole.after)
        switchToWhole();
    endResetModel();
    registerPendingRead();
    // A read failing within the first rows fails the open, as a failing statement does.
    if (!m_readError.isEmpty()) {
        const QString text = m_readError;
        close();
        throw db::DbError(text);
    }
    emit afterOpen();
}

void ListQuery::switchToWhole()
{
    // If the first statement ran out before `after`, the list has already ended and stays so.
    if (m_whole.sql.isEmpty() || m_onWhole || m_atEnd)
        return;
    // The rows after them come from the whole statement, run when the grid wants them.
    dropPendingRead();
    dropStatement();
    m_onWhole = true;
    // Suspended, the next fetchMore calls resume(), which runs the whole statement from its start
    // and skips the m_rows rows held.
    m_suspended = true;
}

void ListQuery::registerPendingRead()
{
    if (m_atEnd || m_suspended)
        return;
    m_connection.addPendingRead(this, [this] { yieldConnection(); });
    m_pendingRead = true;
}

void ListQuery::yieldConnection()
{
    m_pendingRead = false;
    // A slow statement would cost too much to run again, so its rows are all read now; a quick one
    // is dropped and run again later.
    if (!m_quickStart) {
        fetchAll();
        return;
    }
    dropStatement();
    m_suspended = true;
}

void ListQuery::dropStatement()
{
    m_query.reset();
    m_result.release();
    m_stmt = nullptr;
    m_onRow = false;
}

bool ListQuery::resume()
{
    QElapsedTimer started;
    started.start();
    start();
    // The whole statement past the first rows: how it starts decides what a yield of the connection does.
    if (m_onWhole)
        m_quickStart = started.elapsed() < QuickStartMs;
    const int held = m_rows;
    // With nothing held, there is nothing to check.
    bool same = held == 0;
    for (int row = 0; row < held; ++row) {
        // A statement that ends before reaching the held rows leaves `same` false, and the list is
        // read anew.
        if (!advance())
            break;
        if (row + 1 < held) {
            // Clearing m_onRow consumes the row unpacked, so the next advance() steps on.
            m_onRow = false;
            continue;
        }
        // The last row held must come again as it was: then the rows before it did not move.
        const size_t others = m_others.size();
        packCurrentRow();
        const char *again = m_rowStart.back();
        same = true;
        for (int c = 0; c < m_record.count() && same; ++c)
            same = packedCell(m_rowStart[size_t(held - 1)], c) == packedCell(again, c);
        m_rowStart.pop_back();
        m_cells.dropLast(again);
        m_others.resize(others);
    }
    if (same)
        return true;
    // Rows came or went above the list's end: the list is read anew from the store as it is now,
    // once the first run has let the connection go.
    dropStatement();
    beginResetModel();
    m_readError.clear();
    m_rows = 0;
    m_cells.clear();
    m_rowStart.clear();
    m_others.clear();
    try {
        start();
        // At least as many rows as were shown are read, so the grid keeps its length where the
        // store allows it.
        m_rows = packRows(qMax(held, m_firstBatch));
    } catch (const db::DbError &e) {
        // The error is kept rather than thrown; fetchMore reports it through fetchFailed.
        m_readError = e.text();
        finishStatement();
    }
    endResetModel();
    // false tells fetchMore the model was reset, so it fetches no further batch now.
    return false;
}

int ListQuery::prepend(const QString &sql, const db::Binds &binds)
{
    if (!m_open)
        throw db::DbError(QStringLiteral("Lista nie jest otwarta."));
    // The list's own rows are read to their end first, so its statement no longer holds the
    // connection.
    fetchAll();
    if (!m_readError.isEmpty())
        throw db::DbError(std::exchange(m_readError, QString()));
    // The statement runs in the list's place for a moment; the list's own is kept.
    const QString ownSql = std::exchange(m_sql, sql);
    const db::Binds ownBinds = std::exchange(m_binds, binds);
    // With m_onWhole cleared, start() uses the swapped-in statement and binds.
    const bool ownOnWhole = std::exchange(m_onWhole, false);
    const QSqlRecord ownRecord = m_record;
    auto restore = [&] {
        m_sql = ownSql;
        m_binds = ownBinds;
        m_onWhole = ownOnWhole;
        m_record = ownRecord;
    };
    const size_t held = m_rowStart.size();
    try {
        start();
        // A different column count would make the packed rows unreadable against the list's
        // record.
        if (m_record.count() != ownRecord.count())
            throw db::DbError(QStringLiteral("Wcześniejsze wiersze listy mają inne kolumny."));
        while (advance())
            packCurrentRow();
        if (!m_readError.isEmpty())
            throw db::DbError(std::exchange(m_readError, QString()));
    } catch (...) {
        dropStatement();
        m_atEnd = true;
        // Only the new row starts are dropped; m_atEnd stays true since the list's own rows were
        // all read.
        m_rowStart.resize(held);
        restore();
        throw;
    }
    restore();
    // The restored record keeps the list's columns for all rows.
    const int added = int(m_rowStart.size() - held);
    if (added == 0)
        return 0;
    // The new rows were packed after the others: their starts move to the front.
    beginInsertRows(QModelIndex(), 0, added - 1);
    // With 5 held and 2 added, the starts [r0..r4, n0, n1] become [n0, n1, r0..r4].
    std::rotate(m_rowStart.begin(), m_rowStart.begin() + qsizetype(held), m_rowStart.end());
    m_rows += added;
    endInsertRows();
    return added;
}

// open() copies these members before it clears anything, so passing them in is sound.
void ListQuery::reopen() { open(m_sql, m_binds, m_whole); }

void ListQuery::close()
{
    if (!m_open)
        return;
    // A view that moves while the rows go sees a list that is closed.
    m_open = false;
    clear();
    emit afterClose();
}

void ListQuery::clear()
{
    beginResetModel();
    dropPendingRead();
    dropStatement();
    m_record = QSqlRecord();
    m_atEnd = true;
    m_suspended = false;
    m_onWhole = false;
    m_readError.clear();
    m_rows = 0;
    m_cells.clear();
    // Swapping with empty vectors frees their capacity as well.
    std::vector<const char *>().swap(m_rowStart);
    std::vector<QVariant>().swap(m_others);
    m_headers.clear();
    endResetModel();
}

bool ListQuery::advance()
{
    if (m_atEnd)
        return false;
    // A row already stepped to but not packed is returned without stepping again.
    if (m_onRow)
        return true;
    if (m_stmt) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            m_onRow = true;
            return true;
        }
        // SQLITE_DONE is a plain end; any other code is kept as a read error.
        if (rc != SQLITE_DONE)
            m_readError = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    } else if (m_query->next()) {
        m_onRow = true;
        return true;
    } else if (m_query->lastError().isValid()) {
        m_readError = errorText(m_query->lastError());
    }
    // The end and an error both finish the statement.
    finishStatement();
    return false;
}

// Unregisters so the connection will not call back into a destroyed list.
ListQuery::~ListQuery() { dropPendingRead(); }

void ListQuery::dropPendingRead()
{
    if (m_pendingRead)
        m_connection.removePendingRead(this);
    m_pendingRead = false;
}

void ListQuery::finishStatement()
{
    // Releasing the statement ends its read of the database.
    dropPendingRead();
    m_atEnd = true;
    m_onRow = false;
    // The query object stays, only its result is finished.
    if (m_query)
        m_query->finish();
    m_result.release();
}

void ListQuery::packSqliteRow()
{
    // The row's size first, so that its cells are written in place in one piece.
    const int columns = m_record.count();
    QVarLengthArray<int, 32> types(columns), sizes(columns);
    QVarLengthArray<const void *, 32> bytes(columns);
    size_t rowSize = 0;
    for (int c = 0; c < columns; ++c) {
        types[c] = sqlite3_column_type(m_stmt, c);
        switch (types[c]) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: rowSize += 1 + sizeof(qint64); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            bytes[c] = types[c] == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(m_stmt, c))
                                               : sqlite3_column_blob(m_stmt, c);
            // The size is taken after the text or blob pointer, as SQLite expects; for text it
            // excludes the terminating zero.
            sizes[c] = sqlite3_column_bytes(m_stmt, c);
            rowSize += 1 + sizeof(qint32) + size_t(sizes[c]);
            break;
        // NULL, and any other column type, takes the tag byte only.
        default: rowSize += 1; break;
        }
    }
    char *p = m_cells.append(rowSize);
    m_rowStart.push_back(p);
    for (int c = 0; c < columns; ++c) {
        switch (types[c]) {
        case SQLITE_INTEGER:
            *p++ = CellInteger;
            write<qint64>(p, sqlite3_column_int64(m_stmt, c));
            break;
        case SQLITE_FLOAT:
            *p++ = CellReal;
            write<double>(p, sqlite3_column_double(m_stmt, c));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            *p++ = types[c] == SQLITE_TEXT ? CellText : CellBlob;
            write<qint32>(p, sizes[c]);
            if (sizes[c] > 0)
                std::memcpy(p, bytes[c], size_t(sizes[c]));
            p += sizes[c];
            break;
        default: *p++ = CellNull; break;
        }
    }
}

void ListQuery::packCurrentRow()
{
    if (m_stmt)
        packSqliteRow();
    else
        packDriverRow();
    // Marks the row packed, so the next advance() steps.
    m_onRow = false;
}

void ListQuery::packDriverRow()
{
    // Without raw access a row's size is known only after every value is converted, so it is
    // packed in a scratch vector and copied once.
    m_driverRow.clear();
    const int columns = m_record.count();
    for (int c = 0; c < columns; ++c) {
        const QVariant v = m_query->value(c);
        if (v.isNull()) {
            m_driverRow.push_back(CellNull);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            m_driverRow.push_back(CellInteger);
            put<qint64>(m_driverRow, v.toLongLong());
            break;
        case QMetaType::Double:
            m_driverRow.push_back(CellReal);
            put<double>(m_driverRow, v.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray text = v.toString().toUtf8();
            putBytes(m_driverRow, CellText, text.constData(), int(text.size()));
            break;
        }
        default:
            // Dates, decimals and other types stay QVariants in m_others, and the cell holds their
            // index.
            m_driverRow.push_back(CellOther);
            put<qint32>(m_driverRow, qint32(m_others.size()));
            m_others.push_back(v);
            break;
        }
    }
    // A row with no columns still gets a start of its own.
    char *row = m_cells.append(m_driverRow.size());
    if (!m_driverRow.empty())
        std::memcpy(row, m_driverRow.data(), m_driverRow.size());
    m_rowStart.push_back(row);
}

int ListQuery::packRows(int count)
{
    int added = 0;
    while (added < count && advance()) {
        packCurrentRow();
        ++added;
    }
    return added;
}

void ListQuery::fetchRows(int count)
{
    const int first = m_rows;
    const int added = packRows(count);
    if (added > 0) {
        // With 64 rows held and 256 added, rows 64 to 319 are announced.
        beginInsertRows(QModelIndex(), first, first + added - 1);
        m_rows += added;
        endInsertRows();
    }
    // A later read that fails ends the list where it failed, and says so; the rows read stay.
    if (!m_readError.isEmpty())
        emit fetchFailed(std::exchange(m_readError, QString()));
}

void ListQuery::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

void ListQuery::fetchUpTo(int row) const
{
    // Reading a row not fetched yet fetches up to it, as the grid would by scrolling.
    auto *self = const_cast<ListQuery *>(this);
    while (row >= m_rows && self->canFetchMore())
        self->fetchMore();
}

QVariant ListQuery::cell(int row, int column) const
{
    // Out-of-range cells give an invalid QVariant; that includes a field unknown to value(), whose
    // index is -1.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_record.count())
        return QVariant();
    return packedCell(m_rowStart[size_t(row)], column);
}

QVariant ListQuery::packedCell(const char *p, int column) const
{
    // Earlier cells are skipped one by one, so column c costs c skips; the loop ends only on the
    // wanted column, which cell() has range-checked.
    for (int c = 0;; ++c) {
        const char tag = *p++;
        const bool wanted = c == column;
        switch (tag) {
        case CellInteger: {
            const qint64 v = take<qint64>(p);
            if (wanted)
                return QVariant(qlonglong(v));
            break;
        }
        case CellReal: {
            const double v = take<double>(p);
            if (wanted)
                return QVariant(v);
            break;
        }
        case CellText:
        case CellBlob: {
            const qint32 size = take<qint32>(p);
            if (wanted)
                return tag == CellText ? QVariant(QString::fromUtf8(p, size)) : QVariant(QByteArray(p, size));
            p += size;
            break;
        }
        case CellOther: {
            const qint32 i = take<qint32>(p);
            if (wanted)
                return m_others[size_t(i)];
            break;
        }
        default:
            // As the SQLite driver gives a null: a null text.
            if (wanted)
                return QVariant(QMetaType::fromType<QString>());
            break;
        }
    }
}

int ListQuery::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int ListQuery::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_record.count(); }

QVariant ListQuery::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry values.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QVariant value = cell(index.row(), index.column());
    if (role == Qt::EditRole)
        return value;
    // What a grid paints and a screen reader reads: one text, made here.
    const DisplayForms::Form form =
        m_forms.isEmpty() ? DisplayForms::Form::Cell
                          : m_forms.value(m_record.fieldName(index.column()), DisplayForms::Form::Cell);
    return DisplayForms::cellText(value, form);
}

void ListQuery::setDisplayForm(const QString &field, DisplayForms::Form form)
{
    m_forms.insert(field, form);
    // Only rows already held are signalled.
    if (const int column = m_record.indexOf(field); column >= 0 && m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

QVariant ListQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        QVariant v = m_headers.value({section, role});
        // Headers set with the default edit role show as display text as well; failing both, the
        // field name is shown.
        if (role == Qt::DisplayRole && !v.isValid())
            v = m_headers.value({section, Qt::EditRole});
        if (v.isValid())
            return v;
        if (role == Qt::DisplayRole && section >= 0 && section < m_record.count())
            return m_record.fieldName(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ListQuery::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_record.count())
        return false;
    m_headers.insert({section, role}, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool ListQuery::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_open && !m_atEnd; }

void ListQuery::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !canFetchMore())
        return;
    // The switch happens once the first statement has given `after` rows.
    if (m_rows >= m_whole.after)
        switchToWhole();
    if (m_suspended) {
        bool same = false;
        try {
            same = resume();
        } catch (const db::DbError &e) {
            // The list ends with the rows it holds, and says why.
            finishStatement();
            emit fetchFailed(e.text());
            return;
        }
        // The rows held changed, and resume() reset and reread the list; nothing more is fetched
        // this time.
        if (!same) {
            registerPendingRead();
            if (!m_readError.isEmpty())
                emit fetchFailed(std::exchange(m_readError, QString()));
            return;
        }
    } else {
        m_connection.checkNoOpenQuery(runningSql(), this);
    }
    const int rows = rowCount();
    // Batches follow the list's size within 256 to 16384: 64, then 256 (320 rows), then 320 (640),
    // then 640, so the list roughly doubles.
    fetchRows(rows == 0 ? m_firstBatch : qBound(LaterBatch, rows, LargestBatch));
    // Registration is skipped once the statement has ended or let the connection go.
    registerPendingRead();
}

int ListQuery::findRow(const QString &field, const QVariant &value)
{
    const int column = m_record.indexOf(field);
    if (column < 0)
        return -1;
    // May fetch every row before giving -1; cells compare by QVariant equality, and integers come
    // back as qlonglong.
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (cell(row, column) == value)
            return row;
    }
}

QVariant ListQuery::value(int row, const QString &field) const
{
    if (row < 0)
        return QVariant();
    fetchUpTo(row);
    return cell(row, m_record.indexOf(field));
}

QSqlRecord ListQuery::record(int row) const
{
    fetchUpTo(row);
    // A row out of range gives the columns with invalid values.
    QSqlRecord r = m_record;
    for (int c = 0; c < r.count(); ++c)
        r.setValue(c, cell(row, c));
    return r;
}


char *ListQuery::PackedRows::append(size_t size)
{
    // A row never spans two blocks; room left at the end of a full block is abandoned, which keeps
    // each row start valid.
    if (m_blocks.empty() || m_used + size > m_blockSize) {
        // Blocks grow with the list, up to a few megabytes (a longer row has a block of its own).
        constexpr size_t smallest = 16 * 1024, largest = 4 * 1024 * 1024;
        // The first block is 16 KiB (0 doubled, then clamped), each later one doubles up to 4 MiB,
        // and a larger row gets a block of exactly its size.
        m_blockSize = std::max(std::clamp(m_blockSize * 2, smallest, largest), size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_used = 0;
    }
    char *row = m_blocks.back().get() + m_used;
    m_used += size;
    return row;
}

// Rewinds the used count to the row's offset in the last block, which holds the row since it was
// the last appended.
void ListQuery::PackedRows::dropLast(const char *row) { m_used = size_t(row - m_blocks.back().get()); }

void ListQuery::PackedRows::clear()
{
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    // A zero size makes the next block start again at 16 KiB.
    m_blockSize = 0;
    m_used = 0;
}
