/*
 * Writes goods categories through the given connection. Update and remove each run as one
 * transaction that first reads the category's name with the dialect's locking-read hint, then
 * writes. Goods refer to a category by its name, not its id. So update carries a rename over to
 * the goods, and remove counts the goods before deleting. Both use othersNamed: when another
 * category still has the same name, the goods are left to that category. Add is a single insert
 * with no checks.
 */
#include "users/Categories.h"

#include "common/AppError.h"
#include "database/Connection.h"

#include <QSqlQuery>

// Thrown by update when the locked read finds no category with the id.
const QString Categories::missingText = QStringLiteral("kategorii nie ma już w bazie.");

QString Categories::usedText(int goods)
{
    return QStringLiteral("Nie można usunąć kategorii, której używają towary (%1). "
                          "Aby ją wycofać, odznacz \"Aktywna\".")
        .arg(goods);
}

// Used to decide who owns the goods that carry a name. Example: with categories 3 and 7 both named
// "X", othersNamed("X", 3) is 1, so renaming or removing category 3 leaves the goods on "X" to
// category 7.
int Categories::othersNamed(const QString &name, int id) const
{
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Kategorie WHERE kat_Nazwa = :nazwa AND kat_katId <> :id"),
                {{QStringLiteral(":nazwa"), name}, {QStringLiteral(":id"), id}})
        .toInt();
}

QString Categories::listStatement()
{
    return QStringLiteral("SELECT kat_katId AS ID, kat_Kod AS Kod, kat_Nazwa AS Nazwa,"
                          " CASE WHEN kat_Aktywna = 1 THEN 'Tak' ELSE 'Nie' END AS Aktywna"
                          " FROM Kategorie");
}

void Categories::add(const Input &category) const
{
    m_db.exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES (:kod, :nazwa, :aktywna)"),
              {{QStringLiteral(":kod"), category.code},
               {QStringLiteral(":nazwa"), category.name},
               {QStringLiteral(":aktywna"), category.active ? 1 : 0}});
}

void Categories::update(int id, const Input &category) const
{
    m_db.transaction([&] {
        // The code treats an invalid result as the category being gone. The read's lock is taken
        // before the rename check below relies on the old name.
        const QVariant oldName = m_db.scalar(
            QStringLiteral("SELECT kat_Nazwa FROM Kategorie%1 WHERE kat_katId = :id").arg(m_db.dialect().lockingReadHint()),
            {{QStringLiteral(":id"), id}});
        if (!oldName.isValid())
            throw AppError(missingText);
        // The row is written even when nothing changed; the goods are touched only when the name
        // differs.
        m_db.exec(QStringLiteral("UPDATE Kategorie SET kat_Kod = :kod, kat_Nazwa = :nazwa, kat_Aktywna = :aktywna"
                                 " WHERE kat_katId = :id"),
                  {{QStringLiteral(":kod"), category.code},
                   {QStringLiteral(":nazwa"), category.name},
                   {QStringLiteral(":aktywna"), category.active ? 1 : 0},
                   {QStringLiteral(":id"), id}});
        // Goods keep the category by name: a renamed category takes its goods along.
        if (oldName.toString() != category.name && othersNamed(oldName.toString(), id) == 0)
            m_db.exec(QStringLiteral("UPDATE towary SET tow_kategoria = :nowa WHERE tow_kategoria = :stara"),
                      {{QStringLiteral(":nowa"), category.name}, {QStringLiteral(":stara"), oldName}});
    });
}

int Categories::remove(int id) const
{
    int used = 0;
    m_db.transaction([&] {
        // The same locked read as in update. A missing category is not an error here: remove then
        // returns 0.
        const QVariant name = m_db.scalar(
            QStringLiteral("SELECT kat_Nazwa FROM Kategorie%1 WHERE kat_katId = :id").arg(m_db.dialect().lockingReadHint()),
            {{QStringLiteral(":id"), id}});
        if (!name.isValid())
            return;
        // When another category keeps the name, used stays 0 and this row is deleted without
        // touching any goods.
        if (othersNamed(name.toString(), id) == 0)
            used = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM towary WHERE tow_kategoria = :nazwa"),
                               {{QStringLiteral(":nazwa"), name}})
                       .toInt();
        if (used == 0)
            m_db.exec(QStringLiteral("DELETE FROM Kategorie WHERE kat_katId = :id"), {{QStringLiteral(":id"), id}});
    });
    // The count of goods that blocked the delete. It is 0 both after a delete and when the
    // category was already gone.
    return used;
}
