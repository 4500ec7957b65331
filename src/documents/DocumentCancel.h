#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// The document as the list addresses it: type, number and full number together.
struct DocumentKey {
    int type = 0;
    int number = 0;
    QString fullNumber;
};

// Cancels the live lines of one document (status -1), recording who cancelled it and
// when; lines cancelled earlier keep their audit values. Returns the lines changed.
int cancelDocument(const db::Connection &connection, const DocumentKey &document, const QString &userCode,
                   const QDateTime &when);
