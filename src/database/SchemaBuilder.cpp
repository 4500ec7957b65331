/*
 * Creates the program database's tables from a script and applies each later schema upgrade as a
 * separate step that can run again without harm. Most steps go through once(), which tests a
 * marker (a table or column whose presence means the step is done), runs the step in a transaction
 * and reports whether this call applied it. text() adds the PL collation to text columns on the
 * embedded engine, and the dialect chooses the engine-specific DDL. statisticsWanted tells the
 * caller whether the embedded database lacks useful statistics.
 */
#include "database/SchemaBuilder.h"

#include "common/PasswordHash.h"
#include "database/Connection.h"
#include "database/SqlScript.h"

#include <QDate>
#include <QDir>

namespace db {

// On the embedded engine text columns get the PL collation, e.g. "NCHAR(10)" becomes "NCHAR(10)
// COLLATE PL"; on a server the type is left as given.
QString SchemaBuilder::text(const QString &type) const
{
    return m_db.dialect().isEmbedded() ? type + QStringLiteral(" COLLATE PL") : type;
}

// Each column is added by its own ALTER TABLE, in the order given; the enclosing once()
// transaction groups them.
void SchemaBuilder::addColumns(const QString &table, const QStringList &columns) const
{
    for (const QString &column : columns)
        m_db.exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, column));
}

bool SchemaBuilder::once(const std::function<bool()> &done, const std::function<void()> &step) const
{
    // A step that is already done costs no transaction.
    if (done())
        return false;
    bool did = false;
    try {
        m_db.transaction([&] {
            // The marker is checked again inside the transaction, so a step finished between the
            // first check and the start of the transaction is not repeated.
            if (done())
                return;
            step();
            did = true;
        });
    } catch (const DbError &) {
        // If the marker is present after a failure, the step got done elsewhere and counts as not
        // applied here; any other failure propagates.
        if (!done())
            throw;
        return false;
    }
    // True only when this call ran the step to its end.
    return did;
}

QString SchemaBuilder::scriptPath(const QString &dataFolder) const
{
    return QDir(dataFolder).filePath(m_db.dialect().scriptFolder() + QStringLiteral("/TworzTabele.dat"));
}

bool SchemaBuilder::goodsTableExists() const { return m_db.tableExists(QStringLiteral("towary")); }

void SchemaBuilder::createTables(const QString &dataFolder, const QString &adminPassword,
                                 const QString &viewerPassword) const
{
    // The script is read and both passwords hashed before the transaction, so the transaction only
    // runs statements.
    const QString script = readSqlScript(scriptPath(dataFolder));
    const QString adminHash = PasswordHash::hash(adminPassword);
    const QString viewerHash = PasswordHash::hash(viewerPassword);
    // The goods table is the marker for the whole script; the two default accounts are inserted in
    // the same step, ADMIN with access 1 and PODGLĄD with access 2.
    once([this] { return goodsTableExists(); },
         [&] {
             runSqlScript(m_db, script);
             const QString insert = QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep) "
                                                   "VALUES (:kod, :pass, :dostep)");
             m_db.exec(insert, {{":kod", QStringLiteral("ADMIN")}, {":pass", adminHash}, {":dostep", 1}});
             m_db.exec(insert, {{":kod", QStringLiteral("PODGLĄD")}, {":pass", viewerHash}, {":dostep", 2}});
         });
}

bool SchemaBuilder::addAuditColumns() const
{
    const QString code = text(QStringLiteral("NCHAR(10)"));
    const Dialect &d = m_db.dialect();
    // tow_archiwum is the marker: once it exists, the audit columns of goods, employees and
    // documents are all skipped.
    return once([this] { return m_db.columnExists(QStringLiteral("towary"), QStringLiteral("tow_archiwum")); }, [&] {
        addColumns(QStringLiteral("towary"), {QStringLiteral("tow_archiwum TINYINT DEFAULT 0"),
                                              QStringLiteral("tow_WprUserKod ") + code,
                                              QStringLiteral("tow_ModData DATETIME"),
                                              QStringLiteral("tow_ModUserKod ") + code});
        addColumns(QStringLiteral("pracownicy"), {QStringLiteral("prc_WprData DATETIME"),
                                                  QStringLiteral("prc_WprUserKod ") + code,
                                                  QStringLiteral("prc_ModData DATETIME"),
                                                  QStringLiteral("prc_ModUserKod ") + code});
        addColumns(QStringLiteral("dokumenty"), {QStringLiteral("dok_WprData DATETIME"),
                                                 QStringLiteral("dok_WprUserKod ") + code,
                                                 QStringLiteral("dok_ModData DATETIME"),
                                                 QStringLiteral("dok_ModUserKod ") + code});
        // The column default is not relied on for existing rows; any row still NULL gets 0.
        m_db.exec(QStringLiteral("UPDATE towary SET tow_archiwum = 0 WHERE tow_archiwum IS NULL"));
        // Goods without an entry date (none, or the empty date 1 January 1900) get 1 January 2009.
        const QString e = QStringLiteral("tow_dataWpr");
        // Year, month and day come from dialect functions, so the same test works on both engines.
        m_db.exec(QStringLiteral("UPDATE towary SET tow_dataWpr = :entry "
                                 "WHERE tow_dataWpr IS NULL OR (%1 = 1900 AND %2 = 1 AND %3 = 1)")
                      .arg(d.year(e), d.month(e), d.day(e)),
                  {{":entry", m_db.dateValue(QDate(2009, 1, 1))}});
        // Every existing document takes its document date as its entry time.
        m_db.exec(QStringLiteral("UPDATE dokumenty SET dok_WprData = dok_datadok"));
    });
}

bool SchemaBuilder::addCategoryColumns() const
{
    const QString category = text(QStringLiteral("VARCHAR(50)"));
    const QString description = text(QStringLiteral("VARCHAR(1024)"));
    // tow_kategoria is the marker; the category and description columns are added to goods,
    // documents and employees together.
    return once([this] { return m_db.columnExists(QStringLiteral("towary"), QStringLiteral("tow_kategoria")); }, [&] {
        addColumns(QStringLiteral("towary"),
                   {QStringLiteral("tow_kategoria ") + category, QStringLiteral("tow_Opis ") + description});
        addColumns(QStringLiteral("dokumenty"),
                   {QStringLiteral("dok_kategoria ") + category, QStringLiteral("dok_Opis ") + description});
        addColumns(QStringLiteral("pracownicy"),
                   {QStringLiteral("prc_kategoria ") + category, QStringLiteral("prc_Opis ") + description});
    });
}

bool SchemaBuilder::addPriceColumn() const
{
    // tow_Cena is both the marker and the only column added; existing goods have no price (NULL).
    return once([this] { return m_db.columnExists(QStringLiteral("towary"), QStringLiteral("tow_Cena")); },
                [this] { addColumns(QStringLiteral("towary"), {QStringLiteral("tow_Cena DECIMAL(15,2) NULL")}); });
}

bool SchemaBuilder::createCategoryTable() const
{
    return once([this] { return m_db.tableExists(QStringLiteral("Kategorie")); }, [this] {
        // On the embedded engine the key is an AUTOINCREMENT INTEGER and the text columns carry
        // the PL collation; on a server the key is an IDENTITY column with a clustered primary
        // key.
        if (m_db.dialect().isEmbedded())
            m_db.exec(QStringLiteral("CREATE TABLE Kategorie ("
                                     " kat_katId INTEGER CONSTRAINT kat_Primary PRIMARY KEY AUTOINCREMENT NOT NULL,"
                                     " kat_Kod VARCHAR(100) COLLATE PL NOT NULL,"
                                     " kat_Nazwa VARCHAR(500) COLLATE PL NOT NULL,"
                                     " kat_Aktywna TINYINT NOT NULL DEFAULT 1)"));
        else
            m_db.exec(QStringLiteral("CREATE TABLE Kategorie ("
                                     " kat_katId INT IDENTITY(1,1) NOT NULL,"
                                     " kat_Kod VARCHAR(100) NOT NULL,"
                                     " kat_Nazwa VARCHAR(500) NOT NULL,"
                                     " kat_Aktywna TINYINT NOT NULL DEFAULT 1,"
                                     " CONSTRAINT kat_Primary PRIMARY KEY CLUSTERED (kat_katId ASC)"
                                     " WITH (PAD_INDEX = OFF, STATISTICS_NORECOMPUTE = OFF, IGNORE_DUP_KEY = OFF,"
                                     " ALLOW_ROW_LOCKS = ON, ALLOW_PAGE_LOCKS = ON, FILLFACTOR = 100) ON [PRIMARY]"
                                     ") ON [PRIMARY]"));
    });
}

bool SchemaBuilder::addUserNameColumns() const
{
    const QString name = text(QStringLiteral("VARCHAR(50)"));
    // user_Nazwisko marks the step; both name columns are added to Users at once.
    return once([this] { return m_db.columnExists(QStringLiteral("Users"), QStringLiteral("user_Nazwisko")); }, [&] {
        addColumns(QStringLiteral("Users"),
                   {QStringLiteral("user_Nazwisko ") + name, QStringLiteral("user_Imie ") + name});
    });
}

bool SchemaBuilder::widenPasswordColumn() const
{
    // Only server databases are checked; SQLite does not enforce VARCHAR lengths.
    if (m_db.dialect().isEmbedded())
        return false;
    // max_length is in bytes, -1 for MAX; a hash takes up to 127 characters.
    const QVariant length = m_db.scalar(QStringLiteral("SELECT max_length FROM sys.columns"
                                                       " WHERE object_id = OBJECT_ID('Users') AND name = 'user_pass'"));
    // No row, MAX, or at least 256 bytes (128 NVARCHAR characters) means the hash already fits.
    // E.g. NVARCHAR(50) reports 100 bytes and is widened to NVARCHAR(255).
    if (!length.isValid() || length.toInt() == -1 || length.toInt() >= 256)
        return false;
    // This runs outside once(): the length read above is what shows whether the step is needed.
    m_db.exec(QStringLiteral("ALTER TABLE Users ALTER COLUMN user_pass NVARCHAR(255) NULL"));
    return true;
}

bool SchemaBuilder::createStockTakingTables() const
{
    const bool embedded = m_db.dialect().isEmbedded();
    // The key definition and table placement depend on the engine and are shared by both tables.
    const QString identity =
        embedded ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL") : QStringLiteral("INT IDENTITY(1,1) NOT NULL");
    const QString onPrimary = embedded ? QString() : QStringLiteral(" ON [PRIMARY]");
    // ArkuszeInw marks the step, so the lines table and its index are created in the same step as
    // the sheet table.
    return once([this] { return m_db.tableExists(QStringLiteral("ArkuszeInw")); }, [&] {
        // Both operator-code columns are VARCHAR(20), each with the PL collation on the embedded
        // engine.
        m_db.exec(QStringLiteral("CREATE TABLE ArkuszeInw ("
                                 " ark_Id %1,"
                                 " ark_Status TINYINT NOT NULL,"
                                 " ark_Numer INT NOT NULL,"
                                 " ark_Rok SMALLINT NOT NULL,"
                                 " ark_NrPelny %2 NOT NULL,"
                                 " ark_Regal INT NOT NULL,"
                                 " ark_polka INT NOT NULL,"
                                 " ark_CzasOtw DATETIME NOT NULL,"
                                 " ark_OpeOtwKod %3 NOT NULL,"
                                 " ark_CzasMod DATETIME NOT NULL,"
                                 " ark_OpeModKod %3 NOT NULL,"
                                 " ark_CzasZamk DATETIME NULL,"
                                 " ark_OpeZamkKod %3 NULL)%4")
                      .arg(identity, text(QStringLiteral("VARCHAR(20)")), text(QStringLiteral("VARCHAR(20)")),
                           onPrimary));
        m_db.exec(QStringLiteral("CREATE TABLE ArkuszeInwElem ("
                                 " are_Id %1,"
                                 " are_arkId INT NOT NULL,"
                                 " are_Kolumna INT NOT NULL,"
                                 " are_IloscStan INT NOT NULL,"
                                 " are_IloscDok INT NOT NULL,"
                                 " are_TowId INT NOT NULL,"
                                 " are_towKod %2 NOT NULL,"
                                 " are_towEAN %2 NOT NULL,"
                                 " are_towNazwa %3 NOT NULL,"
                                 " are_CzasMod DATETIME NOT NULL,"
                                 " are_OpeModKod %4 NOT NULL)%5")
                      .arg(identity, text(QStringLiteral("VARCHAR(50)")), text(QStringLiteral("VARCHAR(255)")),
                           text(QStringLiteral("VARCHAR(10)")), onPrimary));
        // The sheet editor reads the lines of one sheet.
        m_db.exec(QStringLiteral("CREATE INDEX ArkuszeInwElem_ark ON ArkuszeInwElem (are_arkId)"));
    });
}

bool SchemaBuilder::addStockTakingIndexes() const
{
    // Each index is looked up by name in the engine's catalogue, so only the missing ones are
    // created; all run in one transaction, and the result tells whether any was added.
    const QString indexExists = m_db.dialect().isEmbedded()
                                    ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n")
                                    : QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = :n");
    const std::pair<const char *, const char *> indexes[] = {
        {"ArkuszeInwElem_towar", "CREATE INDEX ArkuszeInwElem_towar ON ArkuszeInwElem (are_arkId, are_TowId, are_towEAN)"},
        {"ArkuszeInwElem_ean", "CREATE INDEX ArkuszeInwElem_ean ON ArkuszeInwElem (are_arkId, are_towEAN)"},
        {"kolektor_sesja_ean", "CREATE INDEX kolektor_sesja_ean ON Kolektor (kol_Sesja, kol_EAN)"}};
    bool added = false;
    m_db.transaction([&] {
        for (const auto &[name, statement] : indexes) {
            if (m_db.scalar(indexExists, {{QStringLiteral(":n"), QString::fromLatin1(name)}}).toInt() > 0)
                continue;
            m_db.exec(QString::fromLatin1(statement));
            added = true;
        }
    });
    return added;
}

bool SchemaBuilder::createCollectorFilesTable() const
{
    const bool embedded = m_db.dialect().isEmbedded();
    // KolektorPliki marks the step. On a server the key gets a named primary key constraint; on
    // the embedded engine it is an AUTOINCREMENT INTEGER.
    return once([this] { return m_db.tableExists(QStringLiteral("KolektorPliki")); }, [&] {
        m_db.exec(QStringLiteral("CREATE TABLE KolektorPliki ("
                                 " kpl_Id %1,"
                                 " kpl_Plik VARCHAR(100) NOT NULL,"
                                 " kpl_Bajty BIGINT NOT NULL,"
                                 " kpl_Skrot VARCHAR(64) NOT NULL,"
                                 " kpl_Wiersze INT NOT NULL,"
                                 " kpl_Czas DATETIME NOT NULL)%2")
                      .arg(embedded ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL")
                                    : QStringLiteral("INT IDENTITY(1,1) NOT NULL CONSTRAINT KolektorPliki_pk PRIMARY KEY"),
                           embedded ? QString() : QStringLiteral(" ON [PRIMARY]")));
        // One record per taken file: a second reading of the same file cannot record it anew.
        m_db.exec(QStringLiteral("CREATE UNIQUE INDEX KolektorPliki_plik ON KolektorPliki (kpl_Plik)"));
    });
}

bool SchemaBuilder::addPendingEditOwnerColumn() const
{
    // dok_stanowisko is both the marker and the only column added; existing documents get NULL.
    return once([this] { return m_db.columnExists(QStringLiteral("dokumenty"), QStringLiteral("dok_stanowisko")); },
                [this] { addColumns(QStringLiteral("dokumenty"), {QStringLiteral("dok_stanowisko VARCHAR(64) NULL")}); });
}

bool SchemaBuilder::statisticsWanted(bool schemaChanged) const
{
    // Statistics are only considered on the embedded engine, and only when documents hold at least
    // one row; an empty database gives false.
    if (!m_db.dialect().isEmbedded())
        return false;
    if (!m_db.scalar(QStringLiteral("SELECT 1 FROM dokumenty LIMIT 1")).isValid())
        return false;
    // Statistics are then wanted when the schema changed in this run or sqlite_stat1 is missing or
    // empty. E.g. a first start on a filled database without statistics gives true.
    return schemaChanged || !m_db.tableExists(QStringLiteral("sqlite_stat1")) ||
           !m_db.scalar(QStringLiteral("SELECT 1 FROM sqlite_stat1 LIMIT 1")).isValid();
}

} // namespace db
