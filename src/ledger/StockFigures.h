#pragma once

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "database/Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The stock figures of one goods item, summed from the live lines (status not -1) of
// the document table; no figure is kept anywhere else. Each function returns an SQL
// expression (a scalar subquery in brackets) for the goods id given by goodsIdExpr,
// e.g. "tow_id" in a goods list or ":towId" in a check.
namespace StockFigures {
// Sum over all types: "Dostępne".
QString available(const QString &goodsIdExpr);
// Sum over types 3, 4, 5: "Ilosc w magazynie".
QString warehouse(const QString &goodsIdExpr);
// Minus the sum over types 1, 2: "Ilosc wydana".
QString held(const QString &goodsIdExpr);
// Minus the sum over types 1, 2 of one employee's lines: "Ilosc u pracownika".
QString heldByEmployee(const QString &goodsIdExpr, const QString &employeeIdExpr);

// The same figures leaving out the lines of one stored document (its full number given
// by documentNumberExpr), as a picker of that document counts them.
QString availableOutsideDocument(const QString &goodsIdExpr, const QString &documentNumberExpr);
QString heldByEmployeeOutsideDocument(const QString &goodsIdExpr, const QString &employeeIdExpr,
                                      const QString &documentNumberExpr);

// The figures of every goods item in one pass over the live lines: a derived table with the
// columns dok_towid and the named figure columns below (those asked for), one row per goods item
// that has live lines (an item without any has no row: its figures are 0).
enum Totals { TotalsOfAvailable = 1, TotalsOfWarehouse = 2, TotalsOfHeld = 4, AllTotals = 7 };
QString totalsByGoods(int totals = AllTotals);
inline constexpr const char *TotalAvailable = "tot_dostepne";
inline constexpr const char *TotalWarehouse = "tot_magazyn";
inline constexpr const char *TotalHeld = "tot_wydane";
} // namespace StockFigures

// One document line as the stock figures see it.
struct StockLine {
    int type = 0;         // dok_typ
    int goodsId = 0;      // dok_towid
    qint64 quantity = 0;  // dok_ilosc, signed
    int employeeId = 0;   // dok_pracid
    int status = 0;       // dok_status
    int editState = 0;    // dok_dousuniecia: every pending-edit state counts
};

// The same four figures computed from a list of lines; they must equal the SQL figures.
// Sums are 64-bit: a store may hold more than 2^31 pieces of an item in all.
namespace StockFigures {
qint64 available(const QList<StockLine> &lines, int goodsId);
qint64 warehouse(const QList<StockLine> &lines, int goodsId);
qint64 held(const QList<StockLine> &lines, int goodsId);
qint64 heldByEmployee(const QList<StockLine> &lines, int goodsId, int employeeId);
} // namespace StockFigures

// A refused write: the message box to show; nothing was written.
struct WriteRefusal {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Warning;
    // The document itself can no longer be written here (cancelled, approved or edited elsewhere).
    bool documentLost = false;
    // The document is still there but no longer as it was read: it is to be read again.
    bool readAgain = false;
};

// No write drives stock below zero: a write of document lines reads today's figures of what it
// touches before it and again after it, inside its transaction, and is rolled back when it
// lowered one of them below zero. A stock-difference document records a count and is never refused.
namespace StockFigures {

enum class ShortfallKind {
    AvailableByIssue,  // an issue or scrapping takes more than is available
    HeldByTakeBack,    // a take-back returns more than the employee holds
    AvailableGone,     // a receipt or take-back lowered below what has left the store since
    HeldReturned,      // an issue lowered below what the employee has returned since
};

// A figure that a write lowered below zero.
struct Shortfall {
    ShortfallKind kind = ShortfallKind::AvailableByIssue;
    int goodsId = 0;
    QString goodsName;
    int employeeId = 0; // the holder, for the held kinds
    qint64 after = 0;   // the figure after the write (below zero)
};

// Today's available quantity of every goods item, and the quantity that every employee holds,
// that the lines matching a condition bear on; read when built, compared after the write.
class WriteGuard {
public:
    // linesCondition is an SQL condition on dokumenty with its bound values.
    WriteGuard(const db::Connection &connection, const QString &linesCondition, const db::Binds &binds);
    // The figures that the write since the guard was built lowered below zero.
    QList<Shortfall> shortfalls() const;

private:
    struct Figure {
        int type = 0;
        int goodsId = 0;
        int employeeId = 0; // 0: the available quantity
        QString goodsName;
        qint64 before = 0;
    };
    qint64 read(const Figure &figure, bool locking) const;

    const db::Connection &m_connection;
    QList<Figure> m_figures;
};

// The refusal of a write of several lines: per goods item, the Part-style report of its kind.
std::optional<WriteRefusal> shortfallReport(const QList<Shortfall> &shortfalls);

// A report that names goods items, one line each: the heading, "<name><per-item text><n> sztuk."
// per item, and the closing sentence.
QString itemReport(const QString &heading, const QList<std::pair<QString, qint64>> &items, const QString &itemText,
                   const QString &closing);

// Runs write in one transaction; when write returns a refusal, everything it wrote is rolled back.
std::optional<WriteRefusal> refusableTransaction(const db::Connection &connection,
                                                 const std::function<std::optional<WriteRefusal>()> &write);

} // namespace StockFigures
