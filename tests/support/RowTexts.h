#pragma once
// Rows as texts, each row's values joined by "|": two reads of one answer are compared by these.

#include "database/Connection.h"

#include <QSqlRecord>
#include <QStringList>

inline QStringList rowTexts(db::Query &q)
{
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << q.value(c).toString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Every row a statement gives, in its order.
inline QStringList rowTexts(const db::Connection &c, const QString &sql, const db::Binds &binds = {})
{
    auto q = c.exec(sql, binds);
    return rowTexts(q);
}
