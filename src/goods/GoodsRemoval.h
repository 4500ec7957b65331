#pragma once

#include <QString>

namespace db {
class Connection;
}

// Archiving and deleting one goods item by its id, each check and its write in one transaction.
namespace GoodsRemoval {
// The refusal text, or empty when done.
QString archive(const db::Connection &db, int goodsId, const QString &userCode);
QString remove(const db::Connection &db, int goodsId);

inline const QString stillInWarehouse = QStringLiteral("Nie można przenieść zaznaczonego towaru do archiwum,\n"
                                                       "ponieważ jest jeszcze w zasobach magazynowych.");
inline const QString hasDocumentLines = QStringLiteral("Nie można usunąć zaznaczonego towaru,\n"
                                                       "ponieważ istnieją powiązania z dokumentami.");
inline const QString goneElsewhere = QStringLiteral("Towar został usunięty na innym stanowisku.");
} // namespace GoodsRemoval
