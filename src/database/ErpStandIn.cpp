/*
 * Gives an embedded SQLite ERP database enough of the ERP for the goods import and the receipts to
 * run. It supplies the cdn tables, a scalar function numerDokumentuTrN that formats document
 * numbers, and an eponymous table-valued DokDekodujKodKreskowy that decodes bar codes.
 * registerErpStandIn installs the function and the module on a raw handle. createErpStandInTables
 * then creates whichever cdn tables are missing, all in one transaction. The SQLite callbacks hand
 * their work to the plain functions ErpStandIn::documentNumber and decodeBarcode, which hold the
 * formatting and parsing rules.
 */
#include "database/ErpStandIn.h"

#include "database/Connection.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

namespace db {

namespace ErpStandIn {

// Two gidTyp values get a letter kind, and any other is written as its number.
// documentNumber(1605, 3, 105, "") gives "PM-3/05", and with series "A" it gives "PM-3/05/A".
QString documentNumber(int gidTyp, int number, int year, const QString &series)
{
    QString kind;
    switch (gidTyp) {
    case 1616: kind = QStringLiteral("RW"); break;
    case 1605: kind = QStringLiteral("PM"); break;
    default: kind = QString::number(gidTyp); break;
    }
    // The year is reduced to two zero-padded digits. The second modulo brings negatives into
    // range: -3 becomes 97.
    QString text = QStringLiteral("%1-%2/%3").arg(kind).arg(number).arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    if (!series.isEmpty())
        text += QLatin1Char('/') + series;
    return text;
}

std::optional<DocumentId> decodeBarcode(const QString &code)
{
    // Only 5 to 13 digits are accepted. The first four digits give one value and the rest give the
    // number, so at most nine digits go to toInt and always fit in an int. "123400042" gives the
    // number 42 and 1234 from the leading four.
    if (code.size() < 5 || code.size() > 13)
        return std::nullopt;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int number = code.mid(4).toInt();
    // A tail of all zeros gives 0 and is refused.
    if (number <= 0)
        return std::nullopt;
    return DocumentId{number, code.left(4).toInt()};
}

} // namespace ErpStandIn

namespace {

QString textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // The byte count is read after sqlite3_value_text, so it measures the UTF-8 text. SQL NULL has
    // no text and gives an empty string.
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// numerDokumentuTrN(gidtyp, spityp, trntyp, numer, rok, seria); the subtype and kind do not
// change the stand-in's number.
void documentNumberFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A NULL type, number or year makes the result NULL. A NULL series is read as empty and leaves
    // the series off.
    for (int i : {0, 3, 4})
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    const QByteArray text = ErpStandIn::documentNumber(sqlite3_value_int(argv[0]), sqlite3_value_int(argv[3]),
                                                       sqlite3_value_int(argv[4]), textOf(argv[5]).trimmed())
                                .toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because the buffer is freed when the function
    // returns.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// DokDekodujKodKreskowy(code): a table-valued function (an eponymous virtual table) with the
// columns gidnumer and gidtyp, one row for a bar code it decodes, none otherwise.
struct BarcodeCursor {
    // SQLite holds only a pointer to base. Each callback casts that pointer back to the whole
    // cursor.
    sqlite3_vtab_cursor base{};
    std::optional<ErpStandIn::DocumentId> row;
    // A cursor that has not been filtered yet reports no row.
    bool eof = true;
};

// The order follows the declaration in barcodeConnect. colCode is the hidden kod column, which
// carries the function's argument.
enum BarcodeColumn { colGidNumer, colGidTyp, colCode };

int barcodeConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **vtab, char **)
{
    // Being HIDDEN, kod is left out of SELECT *. It is filled by the argument in
    // DokDekodujKodKreskowy(code).
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(gidnumer INTEGER, gidtyp INTEGER, kod HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    *vtab = static_cast<sqlite3_vtab *>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*vtab)
        return SQLITE_NOMEM;
    **vtab = sqlite3_vtab{};
    // Marks the table as harmless, so SQLite lets views and triggers use it even where untrusted
    // schema is restricted.
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    return SQLITE_OK;
}

int barcodeDisconnect(sqlite3_vtab *vtab)
{
    sqlite3_free(vtab);
    return SQLITE_OK;
}

int barcodeBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    // The bar code argument must be known before the scan; without it there is nothing to decode.
    bool unusable = false;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn != colCode || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        // Remembers that an equality on kod exists but is not yet usable, for example when its
        // value comes from a table joined later.
        if (!c.usable) {
            unusable = true;
            continue;
        }
        // argvIndex 1 passes the code to barcodeFilter as argv[0]. Omit tells SQLite not to check
        // the equality again.
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 1;
        info->idxNum = 1;
        info->estimatedCost = 1;
        info->estimatedRows = 1;
        return SQLITE_OK;
    }
    if (unusable)
        return SQLITE_CONSTRAINT;
    // Plan 0, used when there is no equality on kod at all, gives no rows.
    info->idxNum = 0;
    info->estimatedCost = 1;
    info->estimatedRows = 0;
    return SQLITE_OK;
}

int barcodeOpen(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = &(new BarcodeCursor)->base;
    return SQLITE_OK;
}

int barcodeClose(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<BarcodeCursor *>(cursor);
    return SQLITE_OK;
}

int barcodeFilter(sqlite3_vtab_cursor *base, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = reinterpret_cast<BarcodeCursor *>(base);
    // Cleared first, because a cursor can be filtered again, for example in each round of a join,
    // and must not keep the previous row.
    cursor->row.reset();
    if (idxNum == 1 && argc == 1 && sqlite3_value_type(argv[0]) != SQLITE_NULL)
        cursor->row = ErpStandIn::decodeBarcode(textOf(argv[0]));
    cursor->eof = !cursor->row.has_value();
    return SQLITE_OK;
}

int barcodeNext(sqlite3_vtab_cursor *base)
{
    // A cursor holds at most one row, so one step always ends it.
    reinterpret_cast<BarcodeCursor *>(base)->eof = true;
    return SQLITE_OK;
}

int barcodeEof(sqlite3_vtab_cursor *base) { return reinterpret_cast<BarcodeCursor *>(base)->eof ? 1 : 0; }

int barcodeColumn(sqlite3_vtab_cursor *base, sqlite3_context *context, int column)
{
    const auto *cursor = reinterpret_cast<BarcodeCursor *>(base);
    switch (column) {
    case colGidNumer: sqlite3_result_int(context, cursor->row->gidNumer); break;
    case colGidTyp: sqlite3_result_int(context, cursor->row->gidTyp); break;
    // The hidden kod column reads as NULL.
    default: sqlite3_result_null(context); break;
    }
    return SQLITE_OK;
}

int barcodeRowid(sqlite3_vtab_cursor *, sqlite3_int64 *rowid)
{
    *rowid = 1;
    return SQLITE_OK;
}

sqlite3_module barcodeModule()
{
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = barcodeConnect;
    m.xBestIndex = barcodeBestIndex;
    m.xDisconnect = barcodeDisconnect;
    // Nothing is stored for the table, so destroying it does the same as disconnecting.
    m.xDestroy = barcodeDisconnect;
    m.xOpen = barcodeOpen;
    m.xClose = barcodeClose;
    m.xFilter = barcodeFilter;
    m.xNext = barcodeNext;
    m.xEof = barcodeEof;
    m.xColumn = barcodeColumn;
    m.xRowid = barcodeRowid;
    return m;
}

} // namespace

namespace {
// The ERP's tables as the goods import and the receipts read them, keyed by their names.
const std::pair<const char *, const char *> standInTables[] = {
    {"tranag", "CREATE TABLE cdn.tranag (\n"
               "    trn_gidnumer INTEGER PRIMARY KEY,\n"
               "    trn_gidtyp   INTEGER NOT NULL,\n"
               "    trn_spityp   INTEGER NOT NULL DEFAULT 0,\n"
               "    trn_trntyp   INTEGER NOT NULL DEFAULT 0,\n"
               "    trn_trnNumer INTEGER NOT NULL,\n"
               "    trn_trnRok   INTEGER NOT NULL,\n"
               "    trn_trnseria VARCHAR(5) NOT NULL DEFAULT ''\n"
               ")"},
    {"traelem", "CREATE TABLE cdn.traelem (\n"
                "    tre_gidnumer INTEGER NOT NULL,\n"
                "    tre_gidlp    INTEGER NOT NULL,\n"
                "    tre_twrkod   VARCHAR(40),\n"
                "    tre_twrnazwa VARCHAR(255),\n"
                "    tre_ilosc    DECIMAL(15,4) NOT NULL DEFAULT 0,\n"
                "    PRIMARY KEY (tre_gidnumer, tre_gidlp)\n"
                ")"},
    {"magnag", "CREATE TABLE cdn.magnag (\n"
               "    man_gidnumer INTEGER PRIMARY KEY,\n"
               "    man_gidtyp   INTEGER NOT NULL,\n"
               "    man_trntyp   INTEGER NOT NULL DEFAULT 0,\n"
               "    man_trnNumer INTEGER NOT NULL,\n"
               "    man_trnRok   INTEGER NOT NULL,\n"
               "    man_trnseria VARCHAR(5) NOT NULL DEFAULT ''\n"
               ")"},
    {"magelem", "CREATE TABLE cdn.magelem (\n"
                "    mae_gidnumer INTEGER NOT NULL,\n"
                "    mae_gidlp    INTEGER NOT NULL,\n"
                "    MaE_TwrNumer INTEGER NOT NULL,\n"
                "    mae_twrkod   VARCHAR(40),\n"
                "    mae_ilosc    DECIMAL(15,4) NOT NULL DEFAULT 0,\n"
                "    PRIMARY KEY (mae_gidnumer, mae_gidlp)\n"
                ")"},
    {"twrkarty", "CREATE TABLE cdn.twrKarty (\n"
                 "    Twr_GIDNumer INTEGER PRIMARY KEY,\n"
                 "    Twr_Kod      VARCHAR(40),\n"
                 "    twr_nazwa    VARCHAR(255)\n"
                 ")"},
};

QSet<QString> standInTableNames(const Connection &erp)
{
    QSet<QString> names;
    auto q = erp.exec(QStringLiteral("SELECT name FROM cdn.sqlite_master WHERE type = 'table'"));
    while (q.next())
        names.insert(q.value(0).toString().toLower());
    return names;
}
} // namespace

void createErpStandInTables(const Connection &erp)
{
    // Does nothing unless the connection is embedded and has a schema named cdn attached.
    if (!erp.isEmbedded() ||
        erp.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'cdn'")).toInt() == 0)
        return;
    // Runs again inside the transaction. Another workstation may have created tables after the
    // first read, and creating an existing table fails.
    auto missing = [&erp] {
        const QSet<QString> present = standInTableNames(erp);
        QStringList statements;
        for (const auto &[name, statement] : standInTables)
            if (!present.contains(QString::fromLatin1(name)))
                statements << QString::fromLatin1(statement);
        return statements;
    };
    // Read first, so that a start on a complete stand-in writes nothing and waits for no other workstation.
    if (missing().isEmpty())
        return;
    erp.transaction([&] {
        for (const QString &statement : missing())
            erp.exec(statement);
    });
}

void registerErpStandIn(sqlite3 *handle)
{
    // SQLite keeps a pointer to the module for as long as the connection lives, so the module is
    // built once and kept static.
    static const sqlite3_module module = barcodeModule();
    // Six arguments, as in documentNumberFunction. Being deterministic lets SQLite reuse a result
    // within a statement.
    sqlite3_create_function_v2(handle, "numerDokumentuTrN", 6, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               documentNumberFunction, nullptr, nullptr, nullptr);
    // With no xCreate, the module name itself serves as the table: DokDekodujKodKreskowy('...')
    // can be used directly in a FROM clause.
    sqlite3_create_module_v2(handle, "DokDekodujKodKreskowy", &module, nullptr, nullptr);
}

} // namespace db
