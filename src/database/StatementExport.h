#pragma once

#include "common/XlsxExport.h"
#include "database/Connection.h"

namespace db {

// Writes the rows of a statement to a new .xlsx workbook as it steps through them, without
// holding them: a column's section is the statement's column. The statement holds the
// connection until it has been read.
void writeXlsx(const QString &path, const Connection &connection, const QString &sql, const Binds &binds,
               const QList<XlsxExport::Column> &columns);

} // namespace db
