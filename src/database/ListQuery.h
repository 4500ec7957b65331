#pragma once

#include "common/DisplayText.h"
#include "database/Connection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

// A list query bound to a grid: rows are fetched lazily as the grid scrolls. Fetched rows are
// kept packed (numbers as they are, texts as UTF-8) and turned into values only when read, so a
// long list costs little more than stepping its statement; on SQLite the rows are read straight
// from the driver's statement.
//
// The connection carries one active result at a time. When another statement needs it while the
// list has unread rows, a list whose statement gave its first rows quickly lets its statement go
// and runs it again when the grid wants further rows, skipping the rows it holds (their last one
// must come again as it was, or the list is read anew from the store as it is now); a list whose
// statement was slow to start reads its remaining rows first.
//
// A list may open with a statement built for its first rows only (the first batch, and no more),
// quick where the statement of every row is slow to its first; the rows after them come from the
// statement of every row, run when the grid wants them, past the rows held.
//
// A list opened on its last rows may take the rows before them later, from statements of their own.
class ListQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    ListQuery(const QString &name, db::Connection &connection, QObject *parent);
    ~ListQuery() override;

    // Runs the statement with its values and shows its rows; throws DbError.
    void open(const QString &sql, const db::Binds &binds = {});
    // The statement that gives every row of the list, in the order of the first rows' statement.
    struct WholeStatement {
        QString sql;
        db::Binds binds;
        // The rows read from the first statement before `whole` takes over; 0: its first batch.
        int after = 0;
    };
    // Opens with a statement that gives the rows of `whole` in its order, at least as many as
    // `whole.after` (its first batch when 0; fewer only when `whole` has no more); the rows after
    // those come from `whole`.
    void open(const QString &firstRowsSql, const db::Binds &firstRowsBinds, const WholeStatement &whole);
    // Runs a statement of the same columns to its end and puts its rows before the rows held (the
    // rows after them are read first); returns how many. Throws DbError and then adds nothing.
    int prepend(const QString &sql, const db::Binds &binds);
    // Runs the last statement again.
    void reopen();
    void close();
    bool isOpen() const { return m_open; }
    const QString &sql() const { return m_sql; }
    const db::Binds &binds() const { return m_binds; }
    // The statement of every row of a list opened with a first rows' statement (else empty).
    const WholeStatement &whole() const { return m_whole; }
    // The rows now come from the whole statement.
    bool onWhole() const { return m_onWhole; }
    // Row whose column `field` equals value, or -1; fetches further rows as needed.
    int findRow(const QString &field, const QVariant &value);
    // Fetches every remaining row (a list that stands on its last row, a check over all rows).
    void fetchAll();
    // The value of a fetched row (rows not fetched yet are fetched up to it); null if none.
    QVariant value(int row, const QString &field) const;
    // The columns of the statement (names and types, no values).
    QSqlRecord record() const { return m_record; }
    // The columns with the values of a row.
    QSqlRecord record(int row) const;
    // Drops the statement, its rows and the headers set on it.
    void clear();
    // How the display role shows the values of a field, in this and every later statement (the
    // cell form unless set); the edit role gives the values themselves.
    void setDisplayForm(const QString &field, DisplayForms::Form form);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    // Rows come in batches as the grid scrolls: a first batch that fills a screen, so that
    // the first rows show without computing more, then growing batches.
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    static constexpr int FirstBatch = 64;
    // A statement that gives its first rows within this time is run again rather than read to its end.
    static constexpr qint64 QuickStartMs = 100;
    static constexpr int LargestBatch = 16384;
    // The least batch after the first.
    static constexpr int LaterBatch = 256;
    // The first batch of the next opens: a grid sets it to what it shows, plus a row beyond
    // (which keeps the grid from fetching more at once).
    void setFirstBatch(int rows) { m_firstBatch = qBound(1, rows, LargestBatch); }
    int firstBatch() const { return m_firstBatch; }

signals:
    void afterOpen();
    // A read error after the first rows: the list ends there, and the text says why.
    void fetchFailed(const QString &text);
    void afterClose();

private:
    // Runs the statement with its values: the result stands before its first row.
    void start();
    // The first statement has given the rows it gives: the rest come from the whole statement.
    void switchToWhole();
    // Another statement needs the connection while rows are unread.
    void yieldConnection();
    // Runs a statement that let the connection go again, and steps past the rows already held;
    // false when the store no longer gives those rows (the list was then read anew).
    bool resume();
    void registerPendingRead();
    // Packs up to `count` further rows; returns how many.
    int packRows(int count);
    // Appends up to `count` rows to the model (with the row-insert signals).
    void fetchRows(int count);
    void fetchUpTo(int row) const;
    // Moves the statement to its next row; false at the end (the statement is then released).
    bool advance();
    void packCurrentRow();
    void packSqliteRow();
    void packDriverRow();
    void finishStatement();
    // Lets the statement go with its unread rows.
    void dropStatement();
    // The connection no longer needs to finish this list's read before a transaction.
    void dropPendingRead();
    // The statement running now: the list's own, or the whole statement past the first rows.
    const QString &runningSql() const { return m_onWhole ? m_whole.sql : m_sql; }
    QVariant cell(int row, int column) const;
    QVariant packedCell(const char *row, int column) const;

    // Packed rows in blocks that never move: a long list grows without copying the rows it holds.
    class PackedRows {
    public:
        // Room for a row of `size` bytes after the others.
        char *append(size_t size);
        // Drops the row that starts at `row`, the last one appended.
        void dropLast(const char *row);
        void clear();

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_blockSize = 0; // of the last block
        size_t m_used = 0;      // bytes used in the last block
    };

    db::Connection &m_connection;
    QString m_sql;
    db::Binds m_binds;
    WholeStatement m_whole;         // the statement of every row, when m_sql gives the first rows only
    bool m_onWhole = false;         // the first rows are read: further rows come from m_whole
    bool m_open = false;
    int m_firstBatch = FirstBatch;

    std::optional<QSqlQuery> m_query;
    db::OpenResult m_result;        // the statement's unread rows, as the connection knows them
    QSqlRecord m_record;
    sqlite3_stmt *m_stmt = nullptr; // the driver's statement when the connection is SQLite
    bool m_onRow = false;           // the statement stands on a row not packed yet
    bool m_atEnd = true;
    bool m_pendingRead = false;     // the connection holds this list among its pending reads
    bool m_quickStart = false;      // the statement gave its first rows within QuickStartMs
    bool m_suspended = false;       // the statement let the connection go with rows unread
    QString m_readError;            // a read that failed after the statement ran, until it is reported
    int m_rows = 0;                 // rows shown (packed and announced)
    PackedRows m_cells;
    std::vector<const char *> m_rowStart;
    std::vector<char> m_driverRow;  // a row read through the driver, packed before it is kept
    std::vector<QVariant> m_others; // values of other types (dates, decimals of other engines)
    QHash<std::pair<int, int>, QVariant> m_headers; // (section, role)
    QHash<QString, DisplayForms::Form> m_forms;     // by field name
};

