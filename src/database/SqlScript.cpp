/*
 * Splits an SQL script into statements in one pass over its characters, reads script files as
 * UTF-8 text, and runs a script's statements in order inside one call of the connection's
 * transaction. Splitting skips comments and copies quoted text and bracketed names whole, so a
 * semicolon only ends a statement outside them.
 */
#include "database/SqlScript.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "database/Connection.h"

#include <QDir>
#include <QFile>

namespace db {

QStringList splitSqlStatements(const QString &script)
{
    QStringList statements;
    QString current;
    auto finish = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };
    const int n = int(script.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        // A line comment is skipped up to its newline, and a newline is added in its place so the
        // words on either side stay apart.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = int(script.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            for (++i; i < n; ++i) {
                current += script.at(i);
                if (script.at(i) == close) {
                    // A doubled quote stays inside the text.
                    if (close != QLatin1Char(']') && i + 1 < n && script.at(i + 1) == close) {
                        current += script.at(++i);
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            // finish() drops empty statements, so ";;" or a trailing ';' adds nothing.
            finish();
            continue;
        }
        current += c;
    }
    // The last statement needs no closing semicolon.
    finish();
    return statements;
}

QString readSqlScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie znaleziono pliku skryptu: %1").arg(QDir::toNativeSeparators(path)));
    return QString::fromUtf8(file.readAll());
}

void runSqlScript(const Connection &connection, const QString &script)
{
    const QStringList statements = splitSqlStatements(script);
    // The script is split before the transaction opens; a statement that throws stops the loop,
    // and the statements after it are not run.
    connection.transaction([&] {
        for (const QString &statement : statements)
            connection.exec(statement);
    });
}

} // namespace db
