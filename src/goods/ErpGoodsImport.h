#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The goods import from the ERP: the outside script reads the ERP's goods cards on the ERP
// connection; the goods whose code the register lacks are added on the program connection.
namespace ErpGoodsImport {

// The script file of the ERP connection's engine: data/<engine>/ImportTowarowzXL.sql.
QString scriptFile(const db::Connection &erp);
// The copy of the script as run: import.txt in the program folder.
QString copyFile();
// Every "TLV_Ostravik" replaced by the program database's name, then every "CDNXL_BazaXL" by the ERP's.
QString withPlaceholders(QString script, const QString &programDatabase, const QString &erpDatabase);

struct Request {
    QString programDatabase;
    QString erpDatabase;
    QString userCode;
    QDate today;
};

// Reads the script, writes its copy, runs it on the ERP connection and adds the missing goods
// in one transaction. Returns the number of goods added; throws AppError (nothing added) on failure.
int run(const db::Connection &erp, const db::Connection &program, const Request &request);

} // namespace ErpGoodsImport
