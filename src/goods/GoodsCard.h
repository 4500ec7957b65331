#pragma once

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "common/Records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

// What the goods card holds, as typed.
struct GoodsCardInput {
    QString code, name;
    QString minQty, maxQty;
    QDate entryDate;
    QString ean;
    QString rack, shelf, column;
    QString category, description;
    double price = 0;
    bool archived = false;
};

// The two variants of the change test: the cancel and leave checks count an empty location
// field as 0, the saves compare the field with the number's text (blank for 0).
enum class GoodsChange { Cancel, Save };

// Control names of the card's fields, where a refused save puts the focus.
namespace GoodsCardFields {
inline const QString Code = QStringLiteral("TowAddKod");
inline const QString Name = QStringLiteral("TowAddNazwa");
inline const QString Min = QStringLiteral("TowAddIloscMin");
inline const QString Max = QStringLiteral("TowAddIloscMax");
inline const QString Ean = QStringLiteral("edtEAN");
inline const QString Rack = QStringLiteral("sEdit16");
inline const QString Shelf = QStringLiteral("sEdit17");
inline const QString Column = QStringLiteral("sEdit18");
inline const QString Archived = QStringLiteral("TowAddArchiwum");
inline const QString Category = QStringLiteral("towAddKat");
inline const QString Description = QStringLiteral("TowAddOpis");
} // namespace GoodsCardFields

// A check that stops a save: the box to show (caption "Towar") and the field that gets the
// focus (empty: the focus stays where it is).
struct GoodsRefusal {
    QString text;
    MsgIcon icon = MsgIcon::Warning;
    QString focus;
};

// Who entered and last changed an item, for the card's audit group.
struct GoodsAudit {
    QString enteredBy, modifiedBy;
    QDateTime entered, modified;
};

// What the goods label prints, as the label query gives it (a location of 0 blank).
struct GoodsLabel {
    QString code{}, name{}, ean{};
    QString rack{}, shelf{}, column{};
};

// The rules of the goods card: reading an item, the change test, the checks of a save and the
// insert or update, each save with its checks in one transaction.
class GoodsCard {
public:
    explicit GoodsCard(const db::Connection &connection) : m_db(connection) {}

    // Every category name in name order (inactive ones too).
    QStringList categories() const;
    // The stored item by id, or nullopt when it is gone.
    std::optional<TTowar> read(int id, GoodsAudit *audit = nullptr) const;

    // The id a new item would get now (the greatest id + 1), of which its internal EAN code is made.
    qint64 nextFreeId() const;
    // What the label of a stored item prints (its EAN trimmed), or nullopt when the item is gone.
    std::optional<GoodsLabel> label(int id) const;

    // Checks made before anything is asked: the code of a new item; the quantities, locations and text lengths.
    static std::optional<GoodsRefusal> checkNew(const GoodsCardInput &input);
    static std::optional<GoodsRefusal> checkFields(const GoodsCardInput &input);

    struct Result {
        std::optional<GoodsRefusal> refusal;
        int id = -1; // the item written
    };
    // Inserts a new item after the duplicate checks; the id is read back in the same transaction.
    Result insert(const GoodsCardInput &input, const QString &userCode) const;
    // Writes the card over the item of the snapshot, only while the stored item still equals
    // the snapshot; checks duplicates and, when archiving, the warehouse stock first.
    Result update(const TTowar &snapshot, const GoodsCardInput &input, const QString &userCode) const;

    // The change test of the card against its snapshot.
    static bool differs(const TTowar &snapshot, const GoodsCardInput &input, GoodsChange variant);

    static QString IntToTextOrBlank(int value);
    // Throws AppError when the text is not a whole number.
    static int TextToIntOrZero(const QString &text);
    static QString TextOrZero(const QString &text);

private:
    std::optional<GoodsRefusal> checkDuplicates(const TTowar &snapshot, const GoodsCardInput &input) const;
    std::optional<TTowar> readRow(int id, bool locking, GoodsAudit *audit) const;

    const db::Connection &m_db;
};

// Prices are compared and stored in whole cents.
qint64 priceCents(double price);
