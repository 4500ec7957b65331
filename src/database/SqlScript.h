#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;

// Splits a script into its statements at the semicolons that end them (not inside
// quotes, brackets or comments); comments and empty statements are dropped.
QStringList splitSqlStatements(const QString &script);

// Reads a script file; throws AppError naming the file when it is missing or unreadable.
QString readSqlScript(const QString &path);

// Runs the statements of a script one by one inside one transaction.
void runSqlScript(const Connection &connection, const QString &script);
} // namespace db
