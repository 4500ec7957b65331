#pragma once

#include "database/Connection.h"
#include "database/ListQuery.h"
#include "database/StatisticsPass.h"

#include <QObject>
#include <QSqlQuery>

// A query used for one statement at a time; each use carries its whole statement.
class ScratchQuery {
public:
    ScratchQuery(const char *name, db::Connection &connection) : m_name(name), m_connection(connection) {}
    db::Query exec(const QString &sql, const db::Binds &binds = {}) const { return m_connection.exec(sql, binds); }
    QVariant scalar(const QString &sql, const db::Binds &binds = {}) const { return m_connection.scalar(sql, binds); }
    db::Connection &connection() const { return m_connection; }
    const char *name() const { return m_name; }

private:
    const char *m_name;
    db::Connection &m_connection;
};

// The data module: the two connections and every query of the program.
class Tdm : public QObject {
    Q_OBJECT
public:
    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    db::Connection ADConnection1{QStringLiteral("ADConnection1")}; // program database
    db::Connection ADConnection2{QStringLiteral("ADConnection2")}; // ERP database (schema cdn)
    // The planner's statistics of the program database, gathered beside the window.
    db::StatisticsPass statistics;

    // List queries bound to grids.
    ListQuery *qTowary;
    ListQuery *ADQTDok;
    ListQuery *qDokumenty;
    ListQuery *ADQuery6;
    ListQuery *QKolektor;
    ListQuery *ADQPrac;
    ListQuery *ADQuery9;
    ListQuery *Qtow;
    ListQuery *Qprac;
    ListQuery *qKat;
    ListQuery *qUsers;
    ListQuery *ADQInw;
    ListQuery *ADQPozArk;
    ListQuery *ADQuery15;

    // Scratch queries of the program database.
    ScratchQuery qPom{"qPom", ADConnection1};
    ScratchQuery ADQuery1{"ADQuery1", ADConnection1};
    ScratchQuery ADQueryModyf{"ADQueryModyf", ADConnection1};
    ScratchQuery ADQueryKat{"ADQueryKat", ADConnection1};
    ScratchQuery ADQAnuluj{"ADQAnuluj", ADConnection1};
    ScratchQuery SearchEAN{"SearchEAN", ADConnection1};
    ScratchQuery ADQuery8{"ADQuery8", ADConnection1};

    // After every successful connect of the program database: tells the window, which hides its sign-in panel.
    void ADConnection1AfterConnect();

signals:
    void programDatabaseConnected();
};

extern Tdm *dm;
