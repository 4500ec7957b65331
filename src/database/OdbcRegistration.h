#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {

class Connection;

// A user data source: its name, driver and attributes in the order they are written.
struct DataSource {
    QString name;
    QString driver;
    QList<QPair<QString, QString>> attributes;
};

// The data source that the report reads through, pointing at the program database of `connection`:
// the SQLite3 driver and the database file for the embedded engine, FreeTDS and the server otherwise.
DataSource programDataSource(const Connection &connection, const QString &name);
// Writes the data source into the user's ODBC sources; other sources stay. Returns an empty
// text on success, else what the user is told (the installer's first error, a missing driver).
QString registerUserDataSource(const DataSource &source);

} // namespace db
