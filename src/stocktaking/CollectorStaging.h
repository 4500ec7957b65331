#pragma once

#include "stocktaking/CollectorReadings.h"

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
};
