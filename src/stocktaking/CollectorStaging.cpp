/*
 * Keeps each collector import's readings in the Kolektor table under a session number of their
 * own, and keeps in KolektorPliki how much of each file taken from the device has been counted.
 * stage picks a session number that no row holds and inserts every reading in one transaction;
 * sessionReadings lists the readings with a goods item matched by EAN, and remove deletes them.
 * takenName builds the names that taken files get on the device, and isTakenName recognizes them.
 * find reads a file's record; advance replaces it only while the stored record is still the one
 * the caller read, so two readings cannot both record the same lines.
 */
#include "CollectorStaging.h"

#include "database/Connection.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

bool sessionHeld(const db::Connection &db, int session)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kolektor WHERE kol_Sesja = :s"), {{QStringLiteral(":s"), session}})
               .toInt() > 0;
}

int freeSession(const db::Connection &db, int sessionLimit)
{
    // Random picks spread concurrent imports over 0 to sessionLimit - 1; a limit of 0 or less
    // counts as 1, so only 0 is tried. After 50 picks that are all held, the fallback below
    // decides.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int session = int(QRandomGenerator::global()->bounded(quint32(qMax(1, sessionLimit))));
        if (!sessionHeld(db, session))
            return session;
    }
    const QVariant highest = db.scalar(QStringLiteral("SELECT MAX(kol_Sesja) FROM Kolektor"));
    // One above the highest session, or 0 on an empty table; this number may lie above
    // sessionLimit - 1.
    return highest.isNull() ? 0 : highest.toInt() + 1;
}

} // namespace

int CollectorStaging::stage(const db::Connection &db, const QList<CollectorReading> &readings, int sessionLimit)
{
    int session = 0;
    db.transaction([&] {
        // The number is chosen inside the same transaction as the inserts that take it.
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

QString CollectorTakenFiles::takenName(const QDateTime &at, int sequence, quint32 tag)
{
    // Seventeen digits of time to the millisecond, the sequence modulo 1000 padded to three digits
    // (1234 gives "234") and the tag as eight lowercase hex digits (255 gives "000000ff"): the
    // shape that isTakenName's pattern requires.
    return QStringLiteral("odczyty_pobrane_%1_%2_%3.txt")
        .arg(at.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
        .arg(sequence % 1000, 3, 10, QLatin1Char('0'))
        .arg(tag, 8, 16, QLatin1Char('0'));
}

bool CollectorTakenFiles::isTakenName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^odczyty_pobrane_\\d{17}_\\d{3}_[0-9a-f]{8}\\.txt$"));
    return pattern.match(name).hasMatch();
}

ListStatement CollectorStaging::sessionReadings(int session)
{
    // The subquery picks the lowest tow_id among goods sharing the EAN, so a duplicated EAN still
    // gives one row per reading; the outer join keeps readings that match no goods item, with
    // empty goods columns.
    return ListStatement(QStringLiteral("SELECT k.kol_id, t.tow_id, t.tow_nazwa, k.kol_EAN AS kol_ean,"
                                        " k.kol_Ilosc AS kol_ilosc, t.tow_kod\n"
                                        "FROM Kolektor k\n"
                                        "LEFT OUTER JOIN towary t ON t.tow_id = (SELECT MIN(t2.tow_id) FROM towary t2"
                                        " WHERE t2.tow_ean = k.kol_EAN)\n"
                                        "WHERE k.kol_Sesja = :s"),
                         {{QStringLiteral(":s"), session}}, QStringLiteral("k.kol_id"));
}

std::optional<TakenFileRecord> CollectorTakenFiles::find(const db::Connection &db, const QString &name)
{
    auto q = db.exec(QStringLiteral("SELECT kpl_Bajty, kpl_Skrot, kpl_Wiersze FROM KolektorPliki WHERE kpl_Plik = :p"),
                     {{QStringLiteral(":p"), name}});
    // No row means the file has no record yet.
    if (!q.next())
        return std::nullopt;
    TakenFileRecord record{name, q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()};
    q.finish();
    return record;
}

bool CollectorTakenFiles::advance(const db::Connection &db, const std::optional<TakenFileRecord> &from,
                                  const TakenFileRecord &to)
{
    const db::Binds values = {{QStringLiteral(":p"), to.name},
                              {QStringLiteral(":n"), to.bytes},
                              {QStringLiteral(":h"), to.digest},
                              {QStringLiteral(":l"), to.lines}};
    // With no record to start from, the insert happens only while the file still has none; another
    // reading that inserted one first makes this false.
    if (!from) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM KolektorPliki WHERE kpl_Plik = :p"), {values.front()}).toInt() > 0)
            return false;
        db.exec(QStringLiteral("INSERT INTO KolektorPliki (kpl_Plik, kpl_Bajty, kpl_Skrot, kpl_Wiersze, kpl_Czas)"
                               " VALUES (:p, :n, :h, :l, %1)")
                    .arg(db.dialect().now()),
                values);
        return true;
    }
    // The new values, plus the old values that the WHERE clause compares against.
    db::Binds binds = values;
    binds.insert(binds.end(), {{QStringLiteral(":n0"), from->bytes},
                               {QStringLiteral(":h0"), from->digest},
                               {QStringLiteral(":l0"), from->lines}});
    // The update finds its row only while the record is still the one this reading started from.
    const auto q = db.exec(QStringLiteral("UPDATE KolektorPliki SET kpl_Bajty = :n, kpl_Skrot = :h, kpl_Wiersze = :l,"
                                          " kpl_Czas = %1"
                                          " WHERE kpl_Plik = :p AND kpl_Bajty = :n0 AND kpl_Skrot = :h0"
                                          " AND kpl_Wiersze = :l0")
                               .arg(db.dialect().now()),
                           binds);
    // Exactly one row means the record was still `from`; no row means another reading changed it,
    // and nothing was written.
    return q.numRowsAffected() == 1;
}
