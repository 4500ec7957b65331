/*
 * Builds a list query from its parts: sql() appends each condition as "AND (...)", then GROUP BY
 * and ORDER BY when set, while where() and bind() chain and collect the named values.
 */
#include "database/ListStatement.h"

ListStatement &ListStatement::where(const QString &condition, const db::Binds &binds)
{
    m_conditions << condition;
    for (const auto &b : binds)
        m_binds.push_back(b);
    return *this;
}

ListStatement &ListStatement::bind(const QString &name, const QVariant &value)
{
    m_binds.emplace_back(name, value);
    return *this;
}

QString ListStatement::sql() const
{
    QString s = m_base;
    for (const QString &c : m_conditions)
        s += QStringLiteral("\n  AND (") + c + QLatin1Char(')');
    if (!m_groupBy.isEmpty())
        s += QStringLiteral("\nGROUP BY ") + m_groupBy;
    if (!m_orderBy.isEmpty())
        s += QStringLiteral("\nORDER BY ") + m_orderBy;
    return s;
}
