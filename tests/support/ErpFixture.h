#pragma once
// A small ERP (tests/fixtures/erp_cdn.sql) in the stand-in tables that the program created on the ERP
// connection of a started program.

#include "TestBase.h"

#include "database/SqlScript.h"

namespace erpfixture {

inline void createErp(const db::Connection &erp)
{
    db::runSqlScript(erp, db::readSqlScript(QStringLiteral(LOMVARA_FIXTURES_DIR "/erp_cdn.sql")));
}

// Makes every insert of a row whose column holds this value fail, as a server that refuses it.
inline void failInsertWhen(const db::Connection &c, const QString &table, const QString &column, const QString &value)
{
    c.exec(QStringLiteral("CREATE TRIGGER awaria_%1 BEFORE INSERT ON %1 WHEN NEW.%2 = '%3'"
                          " BEGIN SELECT RAISE(ABORT, 'awaria zapisu'); END")
               .arg(table, column, value));
}

} // namespace erpfixture
