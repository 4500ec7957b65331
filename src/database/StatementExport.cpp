/*
 * Adapts a Query to the row source that XlsxExport reads, so writeXlsx passes each row of a
 * statement straight into the workbook as the export asks for it.
 */
#include "database/StatementExport.h"

namespace db {

namespace {

class StatementRows : public XlsxExport::Rows {
public:
    explicit StatementRows(Query query) : m_query(std::move(query)) {}
    bool next() override { return m_query.next(); }
    QVariant value(int section) const override { return m_query.value(section); }
    // Counts the rows not yet read by stepping on to the end of the query and adds them to read;
    // the query can give no rows after this.
    qint64 total(qint64 read) override
    {
        while (m_query.next())
            ++read;
        return read;
    }

private:
    Query m_query;
};

} // namespace

void writeXlsx(const QString &path, const Connection &connection, const QString &sql, const Binds &binds,
               const QList<XlsxExport::Column> &columns)
{
    StatementRows rows(connection.exec(sql, binds));
    XlsxExport::write(path, rows, columns);
}

} // namespace db
