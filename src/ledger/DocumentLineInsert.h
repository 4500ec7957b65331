#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace db {
class Connection;
}

// One row of the document table: a line of a document with the document's header values.
struct DocumentLineRow {
    int type = 0;            // its letters are written as dok_typstring
    QString fullNumber;
    int number = 0;
    int year = 0, month = 0, day = 0;
    QVariant documentDate;   // as the connection stores dates
    int goodsId = 0;
    QString goodsCode;
    QString goodsName;
    qint64 quantity = 0;     // signed as stored
    int employeeId = 0;
    int status = 0;
    QVariant entryDate;      // entry and change date
    QString userCode;        // entry and change user
};

// Inserts the line (no previous quantity, no pending edit).
void insertDocumentLine(const db::Connection &connection, const DocumentLineRow &row);

// Of the goods items given by id and name, the names of those that no longer exist (deleted
// elsewhere since they were picked), in the order given. Read under the locking read, inside the
// transaction of the write, so that the items cannot go before the lines are written.
QStringList goneGoods(const db::Connection &connection, const QList<std::pair<int, QString>> &goods);
// The names as a message names them: „A”, „B”.
QString quotedNames(const QStringList &names);
