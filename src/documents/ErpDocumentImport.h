#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

// What the reference of an ERP document is.
enum ErpReferenceKind : int {
    erpBarcode = 0,          // a document bar code (the collector)
    erpTradeDocument = 1,    // the number of a trade document ("RW…")
    erpWarehouseDocument = 3 // the number of a warehouse document ("PM…")
};

// One line of an ERP document as the ERP gives it.
struct ErpDocumentLine {
    QString document;  // the document's printed number
    QString code;      // tre_twrkod
    QString name;      // tre_twrnazwa
    QVariant quantity; // tre_ilosc
};

// What one import wrote.
struct ErpImportOutcome {
    bool found = false;
    int number = 0;
    QString fullNumber;
    int newGoods = 0;
    int lines = 0;
};

// A receipt document (DPZ) built from one ERP document: the ERP's lines are read on the ERP
// connection; the goods that the register lacks, the number and every line are written on
// the program connection in one transaction. A failure throws AppError with the text the user
// reads, and then nothing of the document stays.
class ErpDocumentImport {
public:
    using Log = std::function<void(const QString &)>;

    // The employee every receipt from the ERP is written for.
    static constexpr int ReceiptEmployeeId = 1;

    ErpDocumentImport(const db::Connection &erp, const db::Connection &program, QString userCode, Log log);

    // alsoInTransaction runs first inside the transaction of the writes: what it writes lands
    // with the document or not at all (not run when the ERP has no such document); its own
    // AppError reaches the caller unchanged.
    ErpImportOutcome run(const QString &reference, int kind, const std::function<void()> &alsoInTransaction = {});

    // The statement that reads the lines of the document (kind as above), reference bound as :ref.
    static QString linesStatement(const db::Connection &erp, int kind);
    static QVector<ErpDocumentLine> readLines(const db::Connection &erp, const QString &reference, int kind);
    // The ERP quantity cut to a whole number toward zero; throws AppError when it is not a number.
    static qint64 wholeQuantity(const QVariant &quantity);

private:
    const db::Connection &m_erp;
    const db::Connection &m_program;
    QString m_userCode;
    Log m_log;
};
