/*
 * Writes users, goods, employees and document lines straight into the program's tables through one
 * connection. Each insert returns the new row's id from last_insert_rowid. document picks the
 * number and full number, then calls line once per line inside one transaction, and line can also
 * be called on its own to add to a written document.
 */
#include "StoreBuilder.h"

#include "common/Clock.h"
#include "common/PasswordHash.h"
#include "ledger/DocumentNumbering.h"

// SQLite's last_insert_rowid is per connection, so it must be read right after the insert on m_db.
int StoreBuilder::lastId() const { return m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt(); }

int StoreBuilder::user(const QString &code, const QString &password, int level, const QString &surname,
                       const QString &firstName)
{
    // Null names are stored as empty text, not as NULL, and the password is stored hashed as the
    // program stores it.
    m_db.exec(QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep, user_Nazwisko, user_Imie)"
                             " VALUES (:kod, :pass, :dostep, :nazwisko, :imie)"),
              {{QStringLiteral(":kod"), code},
               {QStringLiteral(":pass"), PasswordHash::hash(password)},
               {QStringLiteral(":dostep"), level},
               {QStringLiteral(":nazwisko"), surname.isNull() ? QStringLiteral("") : surname},
               {QStringLiteral(":imie"), firstName.isNull() ? QStringLiteral("") : firstName}});
    return lastId();
}

int StoreBuilder::goods(const Goods &g)
{
    // An invalid entry date falls back to today by Clock, so tests that set the clock get a
    // predictable date.
    const QDate entered = g.entered.isValid() ? g.entered : Clock::today();
    // A price left unset binds an empty QVariant, which stores NULL. Archived is stored as 1 or 0.
    m_db.exec(QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa, tow_Ean, tow_Regal, tow_polka, tow_aleja,"
                             " tow_min, tow_max, tow_Cena, tow_dataWpr, tow_archiwum)"
                             " VALUES (:kod, :nazwa, :ean, :regal, :polka, :aleja, :min, :max, :cena, :wpr, :arch)"),
              {{QStringLiteral(":kod"), g.code},
               {QStringLiteral(":nazwa"), g.name},
               {QStringLiteral(":ean"), g.ean.isNull() ? QStringLiteral("") : g.ean},
               {QStringLiteral(":regal"), g.rack},
               {QStringLiteral(":polka"), g.shelf},
               {QStringLiteral(":aleja"), g.column},
               {QStringLiteral(":min"), g.minimum},
               {QStringLiteral(":max"), g.maximum},
               {QStringLiteral(":cena"), g.price ? QVariant(*g.price) : QVariant()},
               {QStringLiteral(":wpr"), m_db.dateValue(entered)},
               {QStringLiteral(":arch"), g.archived ? 1 : 0}});
    return lastId();
}

int StoreBuilder::employee(const Employee &e)
{
    m_db.exec(QStringLiteral("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Stanowisko, prc_Archiwum)"
                             " VALUES (:kod, :imie, :nazwisko, :stanowisko, :arch)"),
              {{QStringLiteral(":kod"), e.code},
               {QStringLiteral(":imie"), e.firstName.isNull() ? QStringLiteral("") : e.firstName},
               {QStringLiteral(":nazwisko"), e.surname.isNull() ? QStringLiteral("") : e.surname},
               {QStringLiteral(":stanowisko"), e.position.isNull() ? QStringLiteral("") : e.position},
               {QStringLiteral(":arch"), e.archived ? 1 : 0}});
    return lastId();
}

StoreBuilder::Written StoreBuilder::document(const Document &d)
{
    Written w;
    w.type = d.type;
    // Taking the number and writing every line share one transaction, so each line of one document
    // carries the same number.
    m_db.transaction([&] {
        const QDate date = d.date.isValid() ? d.date : Clock::today();
        // A number given above 0 is used as it stands. Otherwise the next number of the type is
        // read inside the transaction, so lines written earlier count.
        w.number = d.number > 0 ? d.number : nextDocumentNumber(m_db, d.type);
        // The full number takes the month and year of the document date (today when the date is
        // invalid).
        w.fullNumber = DocumentTypes::fullNumber(d.type, w.number, date.month(), date.year());
        for (const Line &l : d.lines)
            w.lineIds << line(w, d, l);
    });
    return w;
}

int StoreBuilder::line(const Written &w, const Document &d, const Line &l)
{
    // The date is worked out as document() works it out, so a line added later matches the
    // document's own rows.
    const QDate date = d.date.isValid() ? d.date : Clock::today();
    // Quantities are typed as positive and stored signed. With a sign of -1, a quantity of 5 is
    // stored as -5 and an old quantity of 2 as -2.
    const int sign = DocumentTypes::sign(d.type);
    // Goods code and name are copied from towary by subselects, with the id bound once per use
    // under three names. Entry and change dates are both the document date, and both user columns
    // take the same code.
    m_db.exec(QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok,"
                             " dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc,"
                             " dok_pracid, dok_status, dok_iloscold, dok_dousuniecia, dok_WprData, dok_WprUserKod,"
                             " dok_ModData, dok_ModUserKod)"
                             " VALUES (:typ, :typString, :nrPelny, :numer, :rok, :miesiac, :dzien, :data, :towId,"
                             " (SELECT tow_kod FROM towary WHERE tow_id = :towId2),"
                             " (SELECT tow_nazwa FROM towary WHERE tow_id = :towId3), :ilosc, :pracId, :status,"
                             " :iloscOld, :edit, :wprData, :user, :modData, :user2)"),
              {{QStringLiteral(":typ"), d.type},
               {QStringLiteral(":typString"), DocumentTypes::letters(d.type)},
               {QStringLiteral(":nrPelny"), w.fullNumber},
               {QStringLiteral(":numer"), w.number},
               {QStringLiteral(":rok"), date.year()},
               {QStringLiteral(":miesiac"), date.month()},
               {QStringLiteral(":dzien"), date.day()},
               {QStringLiteral(":data"), m_db.dateValue(date)},
               {QStringLiteral(":towId"), l.goodsId},
               {QStringLiteral(":towId2"), l.goodsId},
               {QStringLiteral(":towId3"), l.goodsId},
               {QStringLiteral(":ilosc"), sign * l.quantity},
               {QStringLiteral(":pracId"), d.employeeId},
               {QStringLiteral(":status"), d.status},
               {QStringLiteral(":iloscOld"), sign * l.oldQuantity},
               {QStringLiteral(":edit"), l.editState},
               {QStringLiteral(":wprData"), m_db.dateValue(date)},
               {QStringLiteral(":user"), d.userCode},
               {QStringLiteral(":modData"), m_db.dateValue(date)},
               {QStringLiteral(":user2"), d.userCode}});
    return lastId();
}
