#pragma once

#include "documents/DocumentCancel.h"

#include <QString>

namespace db {
class Connection;
}
struct ReportData;

// What a print reads from the printout settings page.
struct PrintSettings {
    QString reportFile;
    QString dataSource;
    int copies = 0;
    bool exportPdf = false;
    bool choosePrinter = false;
};

// What one print of a stored document uses: its report file, the copies beside the document,
// the PDF copies and the printer dialog.
struct DocumentPrintOptions {
    QString reportFile;
    int copies = 0;
    bool exportPdf = false;
    bool choosePrinter = false;
};

// How the report logs on where the program database is on a server: its ODBC data source and the
// program's database, SQL user and password.
struct ReportLogOn {
    QString dataSource;
    QString database;
    QString user;
    QString password;
};

// What a print of a document came to.
enum class PrintOutcome {
    Printed,   // printed, or nothing to do for negative copies
    Declined,  // the printer dialog was cancelled: nothing printed or written
    Cancelled, // the document has no live line: it was cancelled since the list was read
};

namespace DocumentPrint {
// The report values of a document: its header and its live lines; no lines when none is live.
ReportData documentData(const db::Connection &connection, const DocumentKey &key);
// The PDF file of copy index `copy` (0: the document itself), stamped with the clock's now.
QString pdfFileName(const QString &fullNumber, int copy);
// Renders the document once and prints it copies + 1 times, each printout first written as its
// PDF file when asked; a failure ends the printing there. The printer dialog shows once, first.
PrintOutcome print(const db::Connection &connection, const DocumentKey &key, const DocumentPrintOptions &options);
// The same, reading the document where the report reads it: through the program connection on the
// embedded engine (outside ODBC readers cannot compare with its Polish collation), else through
// the report's data source logged on with the program's SQL user.
PrintOutcome print(const db::Connection &program, const ReportLogOn &logOn, const DocumentKey &key,
                   const DocumentPrintOptions &options);
} // namespace DocumentPrint
