#pragma once

#include <QString>
#include <functional>

namespace db {
class Connection;

// Brings the program database to the shape the program reads and writes. Each step is
// guarded by its own check, runs its statements in one transaction and throws DbError
// when the server refuses; a step returns whether it changed anything.
class SchemaBuilder {
public:
    explicit SchemaBuilder(const Connection &connection) : m_db(connection) {}

    bool goodsTableExists() const;
    // Runs the table-creation script of this engine (data/<engine>/TworzTabele.dat) and
    // inserts the two default accounts with hashed passwords; all or nothing.
    void createTables(const QString &dataFolder, const QString &adminPassword, const QString &viewerPassword) const;
    // Audit columns, with the data fixes that belong to them.
    bool addAuditColumns() const;
    // Category and description columns.
    bool addCategoryColumns() const;
    bool addPriceColumn() const;
    bool createCategoryTable() const;
    bool addUserNameColumns() const;
    // Room for a password hash in user_pass (a server database of the old program may
    // hold a shorter column; the embedded engine does not limit text lengths).
    bool widenPasswordColumn() const;
    // Stock-taking sheets and their lines, created together.
    bool createStockTakingTables() const;
    // Indexes of the collector merge into a sheet: a sheet's line of a goods item or of an EAN,
    // and a staged session's scans of one EAN.
    bool addStockTakingIndexes() const;
    // The files taken from the collector and what of each has been counted, so that a reading
    // is counted once whatever happens to the program or the device between its steps.
    bool createCollectorFilesTable() const;
    // The workstation whose pending edit of a stored document marks a line (empty when none).
    bool addPendingEditOwnerColumn() const;

    // Whether the planner's statistics are to be gathered (ANALYZE, a StatisticsPass): the store
    // holds document lines and either has none yet or the start's schema step changed something.
    // The server engine keeps its own.
    bool statisticsWanted(bool schemaChanged) const;

    // Script file of this engine under the program's data folder.
    QString scriptPath(const QString &dataFolder) const;

private:
    // Runs a step unless done(): the check is made again inside the step's transaction, which
    // serialises writers, and after a refused step, so that another workstation doing the same
    // step at the same moment is no error. Returns whether this call did the step.
    bool once(const std::function<bool()> &done, const std::function<void()> &step) const;
    // Declared type of a text column; the embedded engine compares it in the Polish collation.
    QString text(const QString &type) const;
    void addColumns(const QString &table, const QStringList &columns) const;

    const Connection &m_db;
};
} // namespace db
