#pragma once

#include <QString>

namespace db {
class Connection;
}

// The goods categories: writes with their checks, each in one transaction.
class Categories {
public:
    struct Input {
        QString code;
        QString name;
        bool active = true;
    };

    explicit Categories(const db::Connection &connection) : m_db(connection) {}

    // Every category as the configuration page lists it: ID, Kod, Nazwa and Aktywna ("Tak"/"Nie").
    static QString listStatement();

    void add(const Input &category) const;
    // Writes the category; goods that carry its old name get the new one, unless another
    // category keeps the old name. Throws AppError when the category is gone.
    void update(int id, const Input &category) const;
    // Deletes the category unless goods use its name (and no other category keeps it);
    // returns the number of such goods (0: deleted, or already gone).
    int remove(int id) const;

    static const QString missingText;
    static QString usedText(int goods);

private:
    // Categories other than `id` with this name.
    int othersNamed(const QString &name, int id) const;

    const db::Connection &m_db;
};
