#pragma once

#include "database/Connection.h"

#include <QString>
#include <QStringList>

// A list statement kept in its parts, so that filters and the header sort change one
// part and never cut the text: base (select ... from ... where ...), conditions joined
// with AND, each with its bound values, and the order.
class ListStatement {
public:
    ListStatement() = default;
    explicit ListStatement(QString base) : m_base(std::move(base)) {}
    ListStatement(QString base, db::Binds binds, QString orderBy)
        : m_base(std::move(base)), m_binds(std::move(binds)), m_orderBy(std::move(orderBy))
    {
    }

    void setBase(const QString &base) { m_base = base; }
    // Adds " AND (condition)" with its values.
    ListStatement &where(const QString &condition, const db::Binds &binds = {});
    ListStatement &bind(const QString &name, const QVariant &value);
    // Grouping of an aggregating list; it follows the conditions and comes before the order.
    void setGroupBy(const QString &groupBy) { m_groupBy = groupBy; }
    void setOrderBy(const QString &orderBy) { m_orderBy = orderBy; }
    const QString &orderBy() const { return m_orderBy; }

    // The statement; the base must end in a WHERE clause (e.g. "... WHERE 1 = 1").
    QString sql() const;
    const db::Binds &binds() const { return m_binds; }

private:
    QString m_base;
    QStringList m_conditions;
    db::Binds m_binds;
    QString m_groupBy;
    QString m_orderBy;
};
