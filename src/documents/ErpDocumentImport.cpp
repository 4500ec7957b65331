/*
 * Builds a DPZ receipt in the program database from one ERP document. run reads the document's
 * lines on the ERP connection through linesStatement and readLines, and when there are none it
 * logs that and returns with found false. Otherwise one transaction on the program connection runs
 * the caller's extra step, adds the goods the register lacks, takes a number and the server date,
 * looks up each line's goods id and inserts every line with its quantity cut by wholeQuantity. Log
 * lines about the writes are gathered inside the transaction and sent only after it returns; a
 * failure is rethrown as AppError prefixed by the step that was running.
 */
#include "documents/ErpDocumentImport.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "database/Connection.h"
#include "ledger/DocumentLineInsert.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/DocumentTypes.h"
#include "documents/NewDocumentSave.h"
#include "goods/ErpGoods.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace {
// What the user reads when a step fails: the step, then the error's own text.
const QString kReadDocument = QStringLiteral("Błąd zapytania pobierającego dokument:");
const QString kNewGoods = QStringLiteral("Błąd zapytania dodającego nowe towary z pozycji dokumentu: ");
const QString kNumber = QStringLiteral("Błąd zapytania pobierającego numer dokumentu: ");
const QString kReadLines = QStringLiteral("Błąd zapytania pobierającego pozycje dokumentu z XL: ");
} // namespace

ErpDocumentImport::ErpDocumentImport(const db::Connection &erp, const db::Connection &program, QString userCode,
                                     Log log)
    : m_erp(erp), m_program(program), m_userCode(std::move(userCode)), m_log(std::move(log))
{
}

// Each kind selects the same four columns in the same order (printed number, code, name,
// quantity), so readLines can read them by position. The bar-code kind decodes :ref through an ERP
// function used as a row source, while the two number kinds compare the formatted number with :ref
// ignoring case. Any other kind throws AppError.
QString ErpDocumentImport::linesStatement(const db::Connection &erp, int kind)
{
    const db::Dialect &d = erp.dialect();
    const QString number = d.erpFunction(QStringLiteral("numerDokumentuTrN"));
    const QString trade = number + QStringLiteral("(Trn_gidtyp, trn_spityp, trn_trntyp, trn_trnNumer, trn_trnRok, trn_trnseria)");
    const QString warehouse = number + QStringLiteral("(Man_gidtyp, 0, man_trntyp, man_trnNumer, man_trnRok, man_trnseria)");
    switch (kind) {
    case erpBarcode:
        return QStringLiteral("SELECT %1 AS dok, tre_twrkod, tre_twrnazwa, tre_ilosc\n"
                              "FROM %2(:ref)\n"
                              "INNER JOIN cdn.tranag ON trn_gidnumer = gidnumer AND trn_gidtyp = gidtyp\n"
                              "INNER JOIN cdn.traelem ON trn_gidnumer = tre_gidnumer")
            .arg(trade, d.erpFunction(QStringLiteral("DokDekodujKodKreskowy")));
    case erpTradeDocument:
        return QStringLiteral("SELECT %1 AS dok, tre_twrkod, tre_twrnazwa, tre_ilosc\n"
                              "FROM cdn.tranag\n"
                              "INNER JOIN cdn.traelem ON trn_gidnumer = tre_gidnumer\n"
                              "WHERE %2")
            .arg(trade, d.equalsIgnoringCase(trade, QStringLiteral(":ref")));
    case erpWarehouseDocument:
        return QStringLiteral("SELECT %1 AS dok, mae_twrkod AS tre_twrKod, twr_nazwa AS tre_twrNazwa,"
                              " mae_ilosc AS tre_ilosc\n"
                              "FROM cdn.magnag\n"
                              "INNER JOIN cdn.magelem ON man_gidnumer = mae_gidnumer\n"
                              "INNER JOIN cdn.twrKarty ON Twr_GIDNumer = MaE_TwrNumer\n"
                              "WHERE %2")
            .arg(warehouse, d.equalsIgnoringCase(warehouse, QStringLiteral(":ref")));
    default: throw AppError(QStringLiteral("Nieznany rodzaj dokumentu ERP: %1").arg(kind));
    }
}

// Rows are kept in query order, and the quantity stays a QVariant so that wholeQuantity can see
// the type the driver gave. A failing query is not caught here; run wraps it with kReadDocument.
QVector<ErpDocumentLine> ErpDocumentImport::readLines(const db::Connection &erp, const QString &reference, int kind)
{
    QVector<ErpDocumentLine> lines;
    auto q = erp.exec(linesStatement(erp, kind), {{QStringLiteral(":ref"), reference}});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
    return lines;
}

// Integers are returned as they are, and floating values are truncated toward zero (2.9 gives 2,
// -2.9 gives -2). Values that are not finite or lie beyond ±9e18 are refused, which keeps them
// inside qint64. A null value is refused.
qint64 ErpDocumentImport::wholeQuantity(const QVariant &quantity)
{
    const auto refuse = [&] {
        return AppError(QStringLiteral("Niepoprawna ilość towaru: %1").arg(quantity.toString()));
    };
    if (quantity.isNull())
        throw refuse();
    switch (quantity.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return quantity.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double value = std::trunc(quantity.toDouble());
        if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
            throw refuse();
        return qint64(value);
    }
    default: break;
    }
    // A decimal as text (as drivers give the server's decimals), with a point or a comma: its
    // whole part, read exactly.
    QString text = quantity.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = decimal.match(text);
    // At least one digit group must be present, so "" and "." fall through to the fallback and are
    // refused there. Worked examples: "12,75" becomes "12.75" and gives 12; ".5" gives 0; "-0,5"
    // gives 0, because negating 0 is 0. A whole part too long for qint64 makes toLongLong fail and
    // is refused.
    if (m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        bool ok = true;
        const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong(&ok);
        if (!ok)
            throw refuse();
        return m.captured(1) == QLatin1String("-") ? -whole : whole;
    }
    bool ok = false;
    // Text the pattern rejects, such as "1e3", is parsed as a C-locale double (1000) and truncated
    // in the same way.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.0e18)
        throw refuse();
    return qint64(std::trunc(value));
}

ErpImportOutcome ErpDocumentImport::run(const QString &reference, int kind, const std::function<void()> &alsoInTransaction)
{
    ErpImportOutcome out;
    QVector<ErpDocumentLine> lines;
    // If the read fails, nothing has been written yet, and the error gains the kReadDocument
    // prefix.
    try {
        lines = readLines(m_erp, reference, kind);
    } catch (const std::exception &e) {
        throw AppError(kReadDocument + QString::fromUtf8(e.what()));
    }
    // The caller's extra step is not run in this case, and out keeps found false with zero counts.
    if (lines.isEmpty()) {
        m_log(QStringLiteral("Nie znaleziono dokumentu o numerze: ") + reference.toUpper() +
              QStringLiteral(" lub na dokumencie nie ma towarów"));
        return out;
    }
    out.found = true;
    m_log(QStringLiteral("Sprawdzam nowe towary z dokumentu: ") + lines.first().document + QStringLiteral(" ..."));

    // What the log says of the writes is told once they are committed.
    QStringList written;
    QString step = kNewGoods;
    try {
        m_program.transaction([&] {
            // While the caller's step runs, the prefix is empty, so its failure is rethrown with
            // nothing in front of e.what().
            step.clear();
            if (alsoInTransaction)
                alsoInTransaction();
            step = kNewGoods;
            // These are reset inside the lambda, so every call of it starts from an empty log and
            // a zero count.
            written.clear();
            out.newGoods = 0;
            const QDate today = Clock::today();
            for (const ErpDocumentLine &line : lines) {
                if (ErpGoods::addIfMissing(m_program, {line.code, line.name, 0, today, m_userCode})) {
                    ++out.newGoods;
                    written << QStringLiteral(" Dodano do bazy nowy towar: ") + line.code + QLatin1Char(' ') + line.name;
                }
            }
            written << QStringLiteral("Tworzę dokument DPZ...");

            step = kNumber;
            // One server date for the number and the lines.
            const ServerDate date = NewDocumentSave::readServerDate(m_program);
            // The document number is taken inside the same transaction as the lines it numbers.
            out.number = nextDocumentNumber(m_program, dtDPZ);
            out.fullNumber = DocumentTypes::fullNumber(dtDPZ, out.number, date.month, date.year, 3);
            written << QStringLiteral("Utworzono dokument ") + out.fullNumber
                    << QStringLiteral("Trwa dodawanie pozycji dokumentu ") + out.fullNumber;

            // Every goods id is resolved before any line is inserted. An id of 0 means the code is
            // still missing, and the AppError it throws aborts the whole transaction. goodsIds is
            // filled in parallel with lines, so index i belongs to line i.
            step = kReadLines;
            QVector<int> goodsIds;
            for (const ErpDocumentLine &line : lines) {
                const int id = ErpGoods::findByCode(m_program, line.code);
                if (id == 0)
                    throw AppError(QStringLiteral("Brak w bazie towaru o kodzie %1.").arg(line.code));
                goodsIds.append(id);
            }

            step = QStringLiteral("Błąd zapytania dodającego pozycję dokumentu %1: ").arg(out.fullNumber);
            // The same midnight value fills both date fields of every line.
            const QVariant midnight = m_program.dateValue(QDate(date.year, date.month, date.day));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const ErpDocumentLine &line = lines.at(i);
                // wholeQuantity can throw partway through this loop; the lines already inserted go
                // down with the transaction.
                insertDocumentLine(m_program, {dtDPZ, out.fullNumber, out.number, date.year, date.month, date.day,
                                               midnight, goodsIds.at(i), line.code, line.name,
                                               wholeQuantity(line.quantity), ReceiptEmployeeId, docBuffer, midnight,
                                               m_userCode});
                written << QStringLiteral("Dodano towar ") + line.code + QStringLiteral(" do dokumentu.");
            }
            out.lines = int(lines.size());
        });
    } catch (const std::exception &e) {
        // Any std::exception raised in the transaction is rethrown as AppError, with the text of
        // the step that was current when it failed.
        throw AppError(step + QString::fromUtf8(e.what()));
    }
    // The log only reaches this point after the transaction has returned, so a failed import never
    // logs writes that did not last.
    for (const QString &line : std::as_const(written))
        m_log(line);
    m_log(QStringLiteral("Zakończono tworzenie dokumentu DPZ"));
    m_log(QStringLiteral("----------------------------------------------"));
    return out;
}
