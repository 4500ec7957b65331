#pragma once
// A store written straight into the document table for the tests of stock figures and of the
// writes that must not drive them below zero: goods, employees, documents of any type, status,
// date and employee, and the figures read back.

#include "StoreRows.h"

#include "ledger/DocumentTypes.h"
#include "documents/StoredDocumentEdit.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace stockstore {

using newdocfixture::available;
using newdocfixture::heldBy;

// The day the stored documents of a test are dated; the other documents are dated around it.
inline QDate documentDay() { return QDate::currentDate().addDays(-30); }

struct StoredDoc {
    DocumentKey key;
    QList<int> lineIds;
};

// Writes a document as the new-document save does: one row per line (goods id, signed
// quantity), the next number of its type.
inline StoredDoc addDocument(const db::Connection &c, int type, int status, const QList<std::pair<int, qint64>> &lines,
                             const QDate &date, int employeeId)
{
    StoredDoc doc;
    doc.key.type = type;
    doc.key.number = c.scalar(QStringLiteral("SELECT COALESCE(MAX(dok_numer) + 1, 1) FROM dokumenty "
                                             "WHERE dok_typ = :t AND dok_status <> -1"),
                              {{QStringLiteral(":t"), type}})
                         .toInt();
    doc.key.fullNumber = DocumentTypes::fullNumber(type, doc.key.number, date.month(), date.year());
    for (const auto &[goodsId, quantity] : lines) {
        c.exec(QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, "
                              "dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, "
                              "dok_pracid, dok_status, dok_iloscold, dok_dousuniecia) "
                              "SELECT :typ, :ts, :nr, :numer, :rok, :mies, :dzien, :data, tow_id, tow_kod, tow_nazwa, "
                              ":ilosc, :prac, :status, 0, 0 FROM towary WHERE tow_id = :tow"),
               {{QStringLiteral(":typ"), type},
                {QStringLiteral(":ts"), DocumentTypes::letters(type)},
                {QStringLiteral(":nr"), doc.key.fullNumber},
                {QStringLiteral(":numer"), doc.key.number},
                {QStringLiteral(":rok"), date.year()},
                {QStringLiteral(":mies"), date.month()},
                {QStringLiteral(":dzien"), date.day()},
                {QStringLiteral(":data"), c.dateValue(date)},
                {QStringLiteral(":ilosc"), quantity},
                {QStringLiteral(":prac"), employeeId},
                {QStringLiteral(":status"), status},
                {QStringLiteral(":tow"), goodsId}});
        doc.lineIds << c.scalar(QStringLiteral("SELECT MAX(dok_id) FROM dokumenty")).toInt();
    }
    return doc;
}

// What the quantity checks of the stored-document sheet read of a line.
inline QuantityLine quantityLine(const db::Connection &c, int lineId)
{
    auto q = c.exec(QStringLiteral("SELECT dok_towid, dok_pracid, dok_datadok, dok_typstring FROM dokumenty "
                                        "WHERE dok_id = :id"),
                         {{QStringLiteral(":id"), lineId}});
    if (!q.next())
        return {};
    return {lineId, q.value(0).toInt(), q.value(1).toInt(), q.value(2), q.value(3).toString().trimmed()};
}

// Quantity, kept quantity, pending-edit state and status of a line; empty when the row is gone.
inline QList<qint64> lineState(const db::Connection &c, int lineId)
{
    auto q = c.exec(QStringLiteral("SELECT dok_ilosc, dok_iloscold, dok_dousuniecia, dok_status FROM dokumenty "
                                        "WHERE dok_id = :id"),
                         {{QStringLiteral(":id"), lineId}});
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
}

// Every column of every row: a refused write leaves this unchanged.
inline QStringList tableDump(const db::Connection &c)
{
    QStringList rows;
    auto q = c.exec(QStringLiteral("SELECT * FROM dokumenty ORDER BY dok_id"));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// One line of a table row's store.
struct Line {
    int type = 0;
    qint64 quantity = 0; // signed, as stored
    int dayOffset = 0;   // from documentDay()
    bool ofEwa = false;  // the line's employee: Ewa, else Jan
    bool drill = false;  // the goods item: the drill, else the hammer
    bool target = false; // a line of the document under test
};

// A line of the document under test, dated documentDay(), of Jan.
inline Line target(int type, qint64 quantity, bool drill = false) { return {type, quantity, 0, false, drill, true}; }
// A hammer line in an approved document of its own.
inline Line other(int type, qint64 quantity, int dayOffset, bool ofEwa = false) { return {type, quantity, dayOffset, ofEwa}; }

// A fresh program folder and database with two goods items and two employees, on the window's
// fixture (started as the program starts) or on the logic tests' database without a window.
template <typename Fixture>
struct StoreOn {
    StoreOn()
    {
        if constexpr (requires(Fixture &f) { f.start(); }) {
            app.writeEmbeddedSettings();
            app.start();
        }
        hammer = newdocfixture::insertGoods(db(), QStringLiteral("MLT-1"), QStringLiteral("Młotek"), QString());
        drill = newdocfixture::insertGoods(db(), QStringLiteral("WRT-2"), QStringLiteral("Wiertarka"), QString());
        jan = newdocfixture::insertEmployee(db(), QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        ewa = newdocfixture::insertEmployee(db(), QStringLiteral("P002"), QStringLiteral("Ewa"), QStringLiteral("Nowak"));
    }
    const db::Connection &db() const { return app.database(); }
    StoredDoc add(int type, int status, const QList<std::pair<int, qint64>> &lines, int dayOffset = 0, int employee = 0)
    {
        return addDocument(db(), type, status, lines, documentDay().addDays(dayOffset), employee ? employee : jan);
    }

    // Adds the goods item to the buffered document as a line added in a pending edit; its dok_id.
    int addInEdit(const StoredDoc &doc, int goodsId)
    {
        StoredDocumentHeader header;
        header.key = doc.key;
        header.typeLetters = DocumentTypes::letters(doc.key.type);
        header.documentDate = db().dateValue(documentDay());
        header.employeeId = jan;
        if (const auto refused = StoredDocumentEdit::addLine(db(), header, goodsId, QString(), QStringLiteral("Młotek"),
                                                             QStringLiteral("ADMIN")))
            QTest::qFail(qPrintable(refused->text), __FILE__, __LINE__);
        return db().scalar(QStringLiteral("SELECT MAX(dok_id) FROM dokumenty")).toInt();
    }

    // Writes the lines of a table row: each line not marked as the target is an approved
    // document of its own; the target lines together form one buffered document, returned.
    StoredDoc build(const QList<Line> &lines);

    Fixture app;
    int hammer = 0, drill = 0;
    int jan = 0, ewa = 0;
};

template <typename Fixture>
StoredDoc StoreOn<Fixture>::build(const QList<Line> &lines)
{
    QList<std::pair<int, qint64>> targetLines;
    int targetType = 0;
    for (const Line &l : lines) {
        const int goods = l.drill ? drill : hammer;
        if (l.target) {
            targetType = l.type;
            targetLines.append({goods, l.quantity});
        } else {
            add(l.type, docApproved, {{goods, l.quantity}}, l.dayOffset, l.ofEwa ? ewa : jan);
        }
    }
    return targetLines.isEmpty() ? StoredDoc{} : add(targetType, docBuffer, targetLines);
}

} // namespace stockstore

Q_DECLARE_METATYPE(QList<stockstore::Line>)
