#pragma once

#include "database/Connection.h"
#include "ledger/DocumentTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Test data written straight into a program database, in the form the program stores it.
// Each call returns the id (or numbers) of what it wrote. Designated initialisers read well:
//   store.goods({.code = "MLT-1", .name = "Młotek", .ean = "5901234123457"});
class StoreBuilder {
public:
    struct Goods {
        QString code{};
        QString name{};
        QString ean{};
        int rack = 0;    // tow_Regal
        int shelf = 0;   // tow_polka
        int column = 0;  // tow_aleja
        int minimum = 0;
        int maximum = 0;
        std::optional<double> price{};
        QDate entered{};   // tow_dataWpr; invalid: today
        bool archived = false;
    };
    struct Employee {
        QString code{};
        QString firstName{};
        QString surname{};
        QString position{};
        bool archived = false;
    };
    struct Line {
        int goodsId = 0;
        qint64 quantity = 0;     // as typed; stored with the sign of the document type
        int editState = lesNone; // dok_dousuniecia
        qint64 oldQuantity = 0;  // as typed; dok_iloscold
    };
    struct Document {
        int type = dtDWT;
        int number = 0;            // 0: the next number of the type
        int status = docApproved;
        QDate date{};                // invalid: today (Clock)
        int employeeId = -1;
        QList<Line> lines{};
        QString userCode = QStringLiteral("ADMIN");
    };
    struct Written {
        int type = 0;
        int number = 0;
        QString fullNumber{};
        QList<int> lineIds{};
    };

    explicit StoreBuilder(const db::Connection &connection) : m_db(connection) {}

    // A program user; the password is stored hashed as the program stores it.
    int user(const QString &code, const QString &password, int level, const QString &surname = QString(),
             const QString &firstName = QString());
    int goods(const Goods &goods);
    int employee(const Employee &employee);
    // A document of one or more lines (one row per line), all in one transaction.
    Written document(const Document &document);
    // One more line of a written document.
    int line(const Written &written, const Document &document, const Line &line);

private:
    int lastId() const;

    const db::Connection &m_db;
};
