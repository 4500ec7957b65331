/*
 * Writes single document lines and, before such writes, checks which picked goods items still
 * exist; quotedNames formats the names that goneGoods returns for a message.
 */
#include "ledger/DocumentLineInsert.h"

#include "database/Connection.h"
#include "ledger/DocumentTypes.h"

void insertDocumentLine(const db::Connection &connection, const DocumentLineRow &row)
{
    // The previous quantity and the pending-edit state are written as 0 (lesNone). The entry date
    // and user fill both the entry columns and the change columns, so they are bound twice. The
    // type's letters come from DocumentTypes::letters.
    connection.exec(QStringLiteral("INSERT INTO dokumenty"
                                   " (dok_typ, dok_typstring, dok_nrpelny, dok_numer,"
                                   " dok_rok, dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod,"
                                   " dok_townazwa, dok_ilosc, dok_pracid, dok_status, dok_iloscold, dok_dousuniecia,"
                                   " dok_WprData, dok_WprUserKod, dok_ModData, dok_ModUserKod)"
                                   " VALUES"
                                   " (:typ, :typString, :nrPelny, :numer,"
                                   " :rok, :miesiac, :dzien, :dataDok, :towId, :towKod,"
                                   " :towNazwa, :ilosc, :pracId, :status, 0, 0,"
                                   " :wprData, :userKod, :modData, :userKod2)"),
                    {
                        {QStringLiteral(":typ"), row.type},
                        {QStringLiteral(":typString"), DocumentTypes::letters(row.type)},
                        {QStringLiteral(":nrPelny"), row.fullNumber},
                        {QStringLiteral(":numer"), row.number},
                        {QStringLiteral(":rok"), row.year},
                        {QStringLiteral(":miesiac"), row.month},
                        {QStringLiteral(":dzien"), row.day},
                        {QStringLiteral(":dataDok"), row.documentDate},
                        {QStringLiteral(":towId"), row.goodsId},
                        {QStringLiteral(":towKod"), row.goodsCode},
                        {QStringLiteral(":towNazwa"), row.goodsName},
                        {QStringLiteral(":ilosc"), row.quantity},
                        {QStringLiteral(":pracId"), row.employeeId},
                        {QStringLiteral(":status"), row.status},
                        {QStringLiteral(":wprData"), row.entryDate},
                        {QStringLiteral(":userKod"), row.userCode},
                        {QStringLiteral(":modData"), row.entryDate},
                        {QStringLiteral(":userKod2"), row.userCode},
                    });
}

// Each id is checked once, so a duplicate is never named twice. The names come back trimmed, in
// the order of their first appearance. Example: (7, "A "), (7, "A"), (9, "B") with item 9 deleted
// gives ["B"], and item 7 is read only once.
QStringList goneGoods(const db::Connection &connection, const QList<std::pair<int, QString>> &goods)
{
    QStringList gone;
    QList<int> checked;
    // The statement is built once with the locking read hint and run for each distinct id.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM towary%1 WHERE tow_id = :towId")
                            .arg(connection.dialect().lockingReadHint());
    for (const auto &[id, name] : goods) {
        if (checked.contains(id))
            continue;
        checked.append(id);
        if (connection.scalar(sql, {{QStringLiteral(":towId"), id}}).toInt() == 0)
            gone.append(name.trimmed());
    }
    return gone;
}

// Example: ["A", "B"] gives „A”, „B”.
QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QStringLiteral("„%1”").arg(name));
    return quoted.join(QStringLiteral(", "));
}
