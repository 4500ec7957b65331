#pragma once

#include "database/ListStatement.h"
#include "stocktaking/CollectorReadings.h"

#include <QDateTime>
#include <optional>

namespace db {
class Connection;
}

// The staging table Kolektor: the readings of one import under a session number of their own.
class CollectorStaging {
public:
    // Stages the readings in one transaction under a session number from 0 to sessionLimit - 1
    // that the table does not hold yet (above it when all are taken); returns the number.
    static int stage(const db::Connection &db, const QList<CollectorReading> &readings, int sessionLimit);
    // Removes the rows of a session once its import ended.
    static void remove(const db::Connection &db, int session);
    // The readings of a session, one row each in the order staged, with the goods item that the
    // new-document sheet's EAN entry would choose for its EAN (the lowest id), if any.
    static ListStatement sessionReadings(int session);
};

// What of a file taken from the collector has been counted: the file's name on the device,
// the length and SHA-256 digest (hex) of the bytes read, and how many of their lines count.
struct TakenFileRecord {
    QString name;
    qint64 bytes = 0;
    QString digest;
    int lines = 0;

    bool operator==(const TakenFileRecord &other) const = default;
};

// The records of the taken files (table KolektorPliki), one per file.
class CollectorTakenFiles {
public:
    // A taken file's name on the device, and whether a name is one.
    static QString takenName(const QDateTime &at, int sequence, quint32 tag);
    static bool isTakenName(const QString &name);
    static std::optional<TakenFileRecord> find(const db::Connection &db, const QString &name);
    // Inside the caller's transaction: replaces the record `from` (none: the file has no
    // record yet) by `to`. False, with nothing written, when the record is no longer `from`:
    // another reading has recorded the file meanwhile.
    static bool advance(const db::Connection &db, const std::optional<TakenFileRecord> &from, const TakenFileRecord &to);
};
