#include "CollectorStaging.h"

#include "database/Connection.h"

#include <QRandomGenerator>

namespace {

bool sessionHeld(const db::Connection &db, int session)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kolektor WHERE kol_Sesja = :s"), {{QStringLiteral(":s"), session}})
               .toInt() > 0;
}

int freeSession(const db::Connection &db, int sessionLimit)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int session = int(QRandomGenerator::global()->bounded(quint32(qMax(1, sessionLimit))));
        if (!sessionHeld(db, session))
            return session;
    }
    const QVariant highest = db.scalar(QStringLiteral("SELECT MAX(kol_Sesja) FROM Kolektor"));
    return highest.isNull() ? 0 : highest.toInt() + 1;
}

} // namespace

int CollectorStaging::stage(const db::Connection &db, const QList<CollectorReading> &readings, int sessionLimit)
{
    int session = 0;
    db.transaction([&] {
        session = freeSession(db, sessionLimit);
        db::PreparedStatement insert(db, QStringLiteral("INSERT INTO Kolektor (kol_Sesja, kol_EAN, kol_Ilosc) VALUES (:s, :e, :q)"));
        for (const CollectorReading &r : readings)
            insert.run({{QStringLiteral(":s"), session}, {QStringLiteral(":e"), r.ean}, {QStringLiteral(":q"), r.quantity}});
    });
    return session;
}

void CollectorStaging::remove(const db::Connection &db, int session)
{
    db.exec(QStringLiteral("DELETE FROM Kolektor WHERE kol_Sesja = :s"), {{QStringLiteral(":s"), session}});
}
