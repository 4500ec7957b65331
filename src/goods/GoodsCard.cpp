/*
 * Holds the goods card's rules on one database connection. It reads a goods row (optionally with
 * its audit part, optionally in the dialect's locking form), runs the field checks that need no
 * database and the duplicate checks of code and EAN, and inserts or updates a row. A save first
 * runs checkNew or checkFields. Then, inside m_db.transaction, it runs the duplicate checks and,
 * for an update, compares the stored row with the snapshot the card opened, so a change made at
 * another workstation is refused rather than overwritten. storedValues gives both writes their
 * shared bind values, and priceCents rounds every price compared or stored to whole cents.
 */
#include "goods/GoodsCard.h"

#include "common/Clock.h"
#include "common/TypedFigures.h"
#include "database/Connection.h"
#include "ledger/StockFigures.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace C = GoodsCardFields;

namespace {

// Message templates whose %1 takes the caption of the refused field.
const QString wholeNumberText = QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą.");
const QString digitsText = QStringLiteral("Pole \"%1\" może zawierać tylko cyfry.");

// A quantity field as a number; nullopt when it holds no whole number.
std::optional<int> quantity(const QString &text)
{
    // The whole int range is allowed, negatives included, so that checkFields can refuse a
    // negative quantity with its own message rather than as "not a number".
    const auto value =
        TypedFigures::wholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// A location field: digits only, empty for 0.
std::optional<int> location(const QString &text)
{
    // Text is trimmed first, so a blank or all-space field counts as location 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // A leading sign is refused before the range check: "-3" and "+3" both give nullopt. "12" goes
    // on to wholeNumber with 0 as the lowest value.
    if (!t.front().isDigit())
        return std::nullopt;
    const auto value = TypedFigures::wholeNumber(t, 0, std::numeric_limits<int>::max());
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// A NULL column becomes empty text, so a NULL column and an empty one read the same and compare
// equal with empty input.
QString text(const QVariant &v) { return v.isNull() ? QString(QLatin1String("")) : v.toString(); }

// The values of the card as the goods table stores them: code and EAN trimmed, the rest as typed.
// Only for a card that passed the quantity and location checks.
db::Binds storedValues(const GoodsCardInput &in)
{
    // quantity and location are dereferenced without a check, which is why the input must have
    // passed checkFields. The price goes to cents and back: for example, 19.999 becomes 2000 cents
    // and is stored as 20.0.
    return {{QStringLiteral(":kod"), in.code.trimmed()},
            {QStringLiteral(":nazwa"), in.name},
            {QStringLiteral(":min"), *quantity(in.minQty)},
            {QStringLiteral(":max"), *quantity(in.maxQty)},
            {QStringLiteral(":ean"), in.ean.trimmed()},
            {QStringLiteral(":regal"), *location(in.rack)},
            {QStringLiteral(":polka"), *location(in.shelf)},
            {QStringLiteral(":aleja"), *location(in.column)},
            {QStringLiteral(":arch"), in.archived ? 1 : 0},
            {QStringLiteral(":kat"), in.category},
            {QStringLiteral(":opis"), in.description},
            {QStringLiteral(":cena"), priceCents(in.price) / 100.0}};
}

} // namespace

// Rounds to the nearest cent, with halves away from zero (llround). For example, 19.999 gives 2000
// and -0.004 gives 0.
qint64 priceCents(double price) { return std::llround(price * 100.0); }

QStringList GoodsCard::categories() const
{
    QStringList names;
    auto q = m_db.exec(QStringLiteral("SELECT kat_Nazwa FROM Kategorie ORDER BY kat_Nazwa"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// A plain read without the locking form; update uses readRow with locking instead.
std::optional<TTowar> GoodsCard::read(int id, GoodsAudit *audit) const { return readRow(id, false, audit); }

qint64 GoodsCard::nextFreeId() const
{
    // COALESCE makes an empty table give 1. The id is not reserved, so another insert can still
    // take it first.
    return m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(tow_id), 0) + 1 FROM towary")).toLongLong();
}

std::optional<GoodsLabel> GoodsCard::label(int id) const
{
    // The query itself turns a location of 0 into empty text: a rack of 0 prints blank and a rack
    // of 7 prints "7".
    auto q = m_db.exec(QStringLiteral("SELECT tow_kod, tow_Nazwa,\n"
                                      "       CASE WHEN tow_Regal = 0 THEN '' ELSE CAST(tow_Regal AS VARCHAR(10)) END AS tow_Regal,\n"
                                      "       CASE WHEN tow_Polka = 0 THEN '' ELSE CAST(tow_Polka AS VARCHAR(10)) END AS tow_Polka,\n"
                                      "       CASE WHEN tow_Aleja = 0 THEN '' ELSE CAST(tow_Aleja AS VARCHAR(10)) END AS tow_Aleja,\n"
                                      "       tow_Ean\n"
                                      "  FROM towary\n"
                                      " WHERE tow_id = :id"),
                       {{QStringLiteral(":id"), id}});
    if (!q.next())
        return std::nullopt;
    GoodsLabel label;
    label.code = q.value(0).toString();
    label.name = q.value(1).toString();
    label.rack = q.value(2).toString();
    label.shelf = q.value(3).toString();
    label.column = q.value(4).toString();
    // Only the EAN is trimmed here; readRow keeps the stored EAN as it is.
    label.ean = q.value(5).toString().trimmed();
    return label;
}

std::optional<TTowar> GoodsCard::readRow(int id, bool locking, GoodsAudit *audit) const
{
    // The dialect's locking hint is appended to the table name only when locking is set, which
    // only update asks for. The audit fields are filled only when an audit target is passed.
    auto q = m_db.exec(QStringLiteral("SELECT tow_id, tow_numer, tow_kod, tow_nazwa, tow_min, tow_max, tow_dataWpr,\n"
                                           "       tow_Ean, tow_Regal, tow_polka, tow_aleja, tow_archiwum,\n"
                                           "       tow_kategoria, tow_Opis, tow_Cena,\n"
                                           "       tow_WprUserKod, tow_ModData, tow_ModUserKod\n"
                                           "  FROM towary%1\n"
                                           " WHERE tow_id = :id")
                                .arg(locking ? m_db.dialect().lockingReadHint() : QString()),
                            {{QStringLiteral(":id"), id}});
    if (!q.next())
        return std::nullopt;
    TTowar t;
    t.Id = q.value(0).toInt();
    t.Number = q.value(1).toInt();
    // Text columns go through text(), so NULL reads as empty; numeric columns read NULL as 0
    // through toInt.
    t.Code = text(q.value(2));
    t.Name = text(q.value(3));
    t.MinQty = q.value(4).toInt();
    t.MaxQty = q.value(5).toInt();
    t.EntryDate = db::dateTimeFromDb(q.value(6));
    t.Ean = text(q.value(7));
    t.Rack = q.value(8).toInt();
    t.Shelf = q.value(9).toInt();
    t.Column = q.value(10).toInt();
    t.Archived = q.value(11).toInt() != 0;
    t.Category = text(q.value(12));
    t.Description = text(q.value(13));
    t.Price = q.value(14).toDouble();
    if (audit) {
        // Only the user codes are trimmed. Code and Ean stay as stored, because update compares a
        // snapshot read here with a later read of the same row.
        audit->enteredBy = text(q.value(15)).trimmed();
        audit->entered = t.EntryDate;
        audit->modified = db::dateTimeFromDb(q.value(16));
        audit->modifiedBy = text(q.value(17)).trimmed();
    }
    return t;
}

std::optional<GoodsRefusal> GoodsCard::checkNew(const GoodsCardInput &in)
{
    // The code test runs first and has no focus field; the shared checks follow.
    if (in.code.trimmed().isEmpty())
        return GoodsRefusal{QStringLiteral("Proszę uzupełnić pole KOD ( pole wymagane )."), MsgIcon::Warning, {}};
    return checkFields(in);
}

std::optional<GoodsRefusal> GoodsCard::checkFields(const GoodsCardInput &in)
{
    // The checks stop at the first failure, in this order: min, max, sign, min against max, text
    // lengths, then locations. Each refusal names the field that gets the focus.
    const std::optional<int> min = quantity(in.minQty);
    if (!min)
        return GoodsRefusal{wholeNumberText.arg(QStringLiteral("Ilość min.")), MsgIcon::Warning, C::Min};
    const std::optional<int> max = quantity(in.maxQty);
    if (!max)
        return GoodsRefusal{wholeNumberText.arg(QStringLiteral("Ilość max.")), MsgIcon::Warning, C::Max};
    if (*min < 0 || *max < 0)
        return GoodsRefusal{QStringLiteral("Ilości minimalna i maksymalna nie mogą być ujemne\nWpisz wartość dodatnią"),
                            MsgIcon::Warning, C::Min};
    // A maximum of 0 sets no upper limit: min 5 with max 0 passes, while min 5 with max 3 is
    // refused.
    if (*min > *max && *max != 0)
        return GoodsRefusal{QStringLiteral("Ilość minimalna towaru nie może być większa od maksymalnej\n"
                                           "Zmniejsz wartość minimalną lub zwiększ maksymalną"),
                            MsgIcon::Warning, C::Min};
    // Texts within their columns: a longer category name can come from the category table.
    const struct {
        const QString &text;
        int length;
        QString caption, focus;
    } texts[] = {{in.code, 50, QStringLiteral("Kod towaru"), C::Code},
                 {in.name, 255, QStringLiteral("Nazwa towaru"), C::Name},
                 {in.ean, 50, QStringLiteral("EAN"), C::Ean},
                 {in.category, 50, QStringLiteral("Kategoria"), C::Category},
                 {in.description, 1024, QStringLiteral("Opis"), C::Description}};
    // Lengths are counted in QString characters, so a 50-character code passes and a 51-character
    // one is refused.
    for (const auto &t : texts)
        if (t.text.size() > t.length)
            return GoodsRefusal{QStringLiteral("Pole \"%1\" może mieć najwyżej %2 znaków.").arg(t.caption).arg(t.length),
                                MsgIcon::Warning, t.focus};
    // location() accepts blank, so only text it rejects is refused here, for example "-1". Each
    // location reports under its own caption and focus.
    const std::pair<QString, QString> places[] = {{in.rack, C::Rack}, {in.shelf, C::Shelf}, {in.column, C::Column}};
    const QString captions[] = {QStringLiteral("Regał"), QStringLiteral("Półka"), QStringLiteral("Kolumna")};
    for (int i = 0; i < 3; ++i)
        if (!location(places[i].first))
            return GoodsRefusal{digitsText.arg(captions[i]), MsgIcon::Warning, places[i].second};
    return std::nullopt;
}

std::optional<GoodsRefusal> GoodsCard::checkDuplicates(const TTowar &snapshot, const GoodsCardInput &in) const
{
    // The edited item itself never counts; a new item has the id -1.
    const QString hint = m_db.dialect().lockingReadHint();
    const QString code = in.code.trimmed();
    // The code is counted for a new item, or for an edit only when the trimmed code differs from
    // the snapshot. Editing item 7 with its code "A1" unchanged skips the query, and the tow_id <>
    // :id condition keeps item 7 out of the count.
    if (snapshot.Id < 0 || code != snapshot.Code) {
        const int found = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM towary%1 WHERE tow_kod = :kod AND tow_id <> :id")
                                          .arg(hint),
                                      {{QStringLiteral(":kod"), code}, {QStringLiteral(":id"), snapshot.Id}})
                              .toInt();
        if (found > 0)
            return GoodsRefusal{QStringLiteral("Towar o podanym kodzie już istnieje."), MsgIcon::Information, C::Code};
    }
    const QString ean = in.ean.trimmed();
    // An empty EAN is never counted, so any number of items may have no EAN.
    if (!ean.isEmpty() && ean != snapshot.Ean) {
        const int found = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM towary%1 WHERE tow_Ean = :ean AND tow_id <> :id")
                                          .arg(hint),
                                      {{QStringLiteral(":ean"), ean}, {QStringLiteral(":id"), snapshot.Id}})
                              .toInt();
        if (found > 0)
            return GoodsRefusal{QStringLiteral("Towar o podanym numerze EAN już istnieje."), MsgIcon::Information,
                                C::Ean};
    }
    return std::nullopt;
}

GoodsCard::Result GoodsCard::insert(const GoodsCardInput &in, const QString &userCode) const
{
    Result result;
    // The field checks run before the transaction, so a refusal here opens no transaction.
    if ((result.refusal = checkNew(in)))
        return result;
    m_db.transaction([&] {
        // A default TTowar stands for the new item, so the code is always counted and no row is
        // left out by id.
        if ((result.refusal = checkDuplicates(TTowar{}, in)))
            return;
        // An invalid entry date falls back to today. The entry and change columns start with the
        // same date and the same user code.
        const QVariant entered = m_db.dateValue(in.entryDate.isValid() ? in.entryDate : Clock::today());
        db::Binds binds = storedValues(in);
        binds.insert(binds.end(), {{QStringLiteral(":wpr"), entered},
                                   {QStringLiteral(":wprUser"), userCode},
                                   {QStringLiteral(":mod"), entered},
                                   {QStringLiteral(":modUser"), userCode}});
        // tow_numer, tow_ilosc, tow_idDok and tow_cdnXL are written as 0 for items made on the
        // card; the new tow_id is read back as result.id.
        result.id = m_db.insertReturningKey(
                            QStringLiteral("towary"),
                            QStringLiteral("tow_numer, tow_kod, tow_nazwa, tow_ilosc, tow_min, tow_max,\n"
                                           "tow_dataWpr, tow_idDok, tow_Ean, tow_cdnXL, tow_Regal, tow_polka,\n"
                                           "tow_aleja, tow_archiwum, tow_WprUserKod, tow_ModData,\n"
                                           "tow_ModUserKod, tow_kategoria, tow_Opis, tow_Cena"),
                            QStringLiteral("0, :kod, :nazwa, 0, :min, :max, :wpr, 0, :ean, 0, :regal, :polka,\n"
                                           ":aleja, :arch, :wprUser, :mod, :modUser, :kat, :opis, :cena"),
                            QStringLiteral("tow_id"), binds)
                        .toInt();
    });
    return result;
}

GoodsCard::Result GoodsCard::update(const TTowar &snapshot, const GoodsCardInput &in, const QString &userCode) const
{
    Result result;
    // Only the checks that need no database run before the transaction.
    if ((result.refusal = checkFields(in)))
        return result;
    m_db.transaction([&] {
        // A locking read of the row. A missing row means another workstation deleted the item, and
        // that refusal has no focus field.
        const std::optional<TTowar> stored = readRow(snapshot.Id, true, nullptr);
        if (!stored) {
            result.refusal = GoodsRefusal{QStringLiteral("Towar został usunięty na innym stanowisku.\n"
                                                         "Zmiany nie zostały zapisane."),
                                          MsgIcon::Warning, {}};
            return;
        }
        // Another workstation's change is never overwritten: the stored item must still be the one the card opened.
        const TTowar &s = *stored;
        // Entry dates are compared by day and prices by whole cents, so 9.999 and 10.0 count as
        // equal (both 1000). Number and the audit columns are not compared.
        const bool same = s.Code == snapshot.Code && s.Name == snapshot.Name && s.MinQty == snapshot.MinQty &&
                          s.MaxQty == snapshot.MaxQty && s.EntryDate.date() == snapshot.EntryDate.date() &&
                          s.Ean == snapshot.Ean && s.Rack == snapshot.Rack && s.Shelf == snapshot.Shelf &&
                          s.Column == snapshot.Column && s.Archived == snapshot.Archived &&
                          s.Category == snapshot.Category && s.Description == snapshot.Description &&
                          priceCents(s.Price) == priceCents(snapshot.Price);
        if (!same) {
            result.refusal = GoodsRefusal{QStringLiteral("Towar został zmieniony na innym stanowisku.\n"
                                                         "Zmiany nie zostały zapisane. Anuluj edycję i otwórz towar ponownie."),
                                          MsgIcon::Warning, {}};
            return;
        }
        // The duplicate checks come after the snapshot test, so they run against a row known to be
        // unchanged.
        if ((result.refusal = checkDuplicates(snapshot, in)))
            return;
        // Stock is tested only when the card switches archiving on. The StockFigures expression is
        // bound to the item, and any quantity above 0 refuses.
        if (in.archived && !snapshot.Archived) {
            const qint64 warehouse =
                m_db.scalar(QStringLiteral("SELECT ") + StockFigures::warehouse(QStringLiteral(":towId")),
                            {{QStringLiteral(":towId"), snapshot.Id}})
                    .toLongLong();
            if (warehouse > 0) {
                result.refusal = GoodsRefusal{QStringLiteral("Nie można przenieść zaznaczonego towaru do archiwum,\n"
                                                             "ponieważ jest jeszcze w zasobach magazynowych."),
                                              MsgIcon::Information, C::Archived};
                return;
            }
        }
        db::Binds binds = storedValues(in);
        binds.insert(binds.end(), {{QStringLiteral(":mod"), m_db.dateValue(Clock::today())},
                                   {QStringLiteral(":modUser"), userCode},
                                   {QStringLiteral(":id"), snapshot.Id}});
        auto q = m_db.exec(QStringLiteral("UPDATE towary\n"
                                               "   SET tow_kod = :kod, tow_nazwa = :nazwa, tow_min = :min, tow_max = :max,\n"
                                               "       tow_Ean = :ean, tow_Regal = :regal, tow_polka = :polka,\n"
                                               "       tow_aleja = :aleja, tow_archiwum = :arch, tow_Cena = :cena,\n"
                                               "       tow_kategoria = :kat, tow_Opis = :opis, tow_ModData = :mod,\n"
                                               "       tow_ModUserKod = :modUser\n"
                                               " WHERE tow_id = :id"),
                                binds);
        // Any count other than one row throws out of the transaction instead of giving a refusal,
        // so the caller gets an exception.
        if (q.numRowsAffected() != 1)
            throw db::DbError(QStringLiteral("Nie zapisano zmian towaru."));
        result.id = snapshot.Id;
    });
    return result;
}

bool GoodsCard::differs(const TTowar &s, const GoodsCardInput &in, GoodsChange variant)
{
    // Cancel reads a blank field as "0", so stored 0 equals both "" and "0". Save compares with
    // IntToTextOrBlank, so stored 0 equals "" but not "0", and a typed 0 counts as a change.
    auto place = [variant](int stored, const QString &field) {
        return variant == GoodsChange::Cancel ? QString::number(stored) != TextOrZero(field)
                                              : IntToTextOrBlank(stored) != field;
    };
    // Quantities are compared as text, so stored 5 against a typed "05" counts as a change. Code,
    // name and EAN are compared untrimmed.
    return in.code != s.Code || in.name != s.Name || in.archived != s.Archived || in.category != s.Category ||
           in.description != s.Description || QString::number(s.MinQty) != in.minQty ||
           QString::number(s.MaxQty) != in.maxQty || s.EntryDate.date() != in.entryDate || in.ean != s.Ean ||
           place(s.Rack, in.rack) || place(s.Shelf, in.shelf) || place(s.Column, in.column) ||
           priceCents(in.price) != priceCents(s.Price);
}

// Zero shows as blank, the form the location fields are filled with.
QString GoodsCard::IntToTextOrBlank(int value) { return value == 0 ? QString(QLatin1String("")) : QString::number(value); }

// Only empty text maps to 0; text that toInt rejects throws AppError instead of giving 0.
int GoodsCard::TextToIntOrZero(const QString &text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("\"%1\" nie jest liczbą całkowitą.").arg(text));
    return value;
}

// The Cancel form of a location field, with blank read as "0".
QString GoodsCard::TextOrZero(const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; }
