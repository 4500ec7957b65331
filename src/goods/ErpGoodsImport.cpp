/*
 * Imports goods from the ERP in one pass. run reads the script for the ERP connection's engine,
 * puts the two database names in place of its placeholders, saves that text as a copy and runs it
 * on the ERP connection. Every returned row is collected in memory before any write. Each card
 * then goes to ErpGoods::addIfMissing inside one transaction on the program connection, and the
 * added items are counted. The program database's statistics are refreshed only after that
 * transaction.
 */
#include "goods/ErpGoodsImport.h"

#include "common/AppError.h"
#include "common/ProgramFolder.h"
#include "database/Connection.h"
#include "database/SqlScript.h"
#include "database/SqliteSupport.h"
#include "goods/ErpGoods.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace ErpGoodsImport {

namespace {
// One row of the script's result, held in memory until the program-side transaction starts.
struct ErpCard {
    QString code;
    QString name;
    int erpId = 0;
};

// The columns that the script returns, by name.
int column(const QSqlRecord &record, const QString &name)
{
    // Each column is looked up once, so the rows are then read by index. A script that lacks a
    // column stops the import before any row is read or written.
    const int c = record.indexOf(name);
    if (c < 0)
        throw AppError(QStringLiteral("Skrypt importu nie zwraca kolumny %1.").arg(name));
    return c;
}

void writeCopy(const QString &sql)
{
    // QSaveFile writes to a temporary file and replaces the copy only on commit, so a failed write
    // leaves any earlier copy in place.
    QSaveFile copy(copyFile());
    if (!copy.open(QIODevice::WriteOnly) || copy.write(sql.toUtf8()) < 0 || !copy.commit())
        throw AppError(QStringLiteral("Nie można zapisać pliku %1: %2")
                           .arg(QDir::toNativeSeparators(copyFile()), copy.errorString()));
}
} // namespace

QString scriptFile(const db::Connection &erp)
{
    return ProgramFolder::file(QStringLiteral("data/%1/ImportTowarowzXL.sql").arg(erp.dialect().scriptFolder()));
}

QString copyFile() { return ProgramFolder::file(QStringLiteral("import.txt")); }

QString withPlaceholders(QString script, const QString &programDatabase, const QString &erpDatabase)
{
    script.replace(QStringLiteral("TLV_Ostravik"), programDatabase, Qt::CaseSensitive);
    script.replace(QStringLiteral("CDNXL_BazaXL"), erpDatabase, Qt::CaseSensitive);
    return script;
}

int run(const db::Connection &erp, const db::Connection &program, const Request &request)
{
    const QString sql =
        withPlaceholders(db::readSqlScript(scriptFile(erp)), request.programDatabase, request.erpDatabase);
    writeCopy(sql);

    // The ERP side is read whole first: the writes go to the other connection.
    QVector<ErpCard> cards;
    auto q = erp.exec(sql);
    const QSqlRecord record = q.record();
    const int code = column(record, QStringLiteral("tow_kod"));
    const int name = column(record, QStringLiteral("tow_nazwa"));
    const int erpId = column(record, QStringLiteral("tow_cdnXL"));
    while (q.next())
        cards.append({q.value(code).toString(), q.value(name).toString(), q.value(erpId).toInt()});

    int added = 0;
    // An exception from addIfMissing leaves the lambda, so the count is returned and the
    // statistics refreshed only when every card went through.
    program.transaction([&] {
        for (const ErpCard &card : cards)
            if (ErpGoods::addIfMissing(program, {card.code, card.name, card.erpId, request.today, request.userCode}))
                ++added;
    });
    db::refreshStatistics(program.database());
    return added;
}

} // namespace ErpGoodsImport
