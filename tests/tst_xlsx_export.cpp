// The spreadsheet writer: file names, the row limit and replacing a file, read back by openpyxl.
#include "LogicTest.h"

#include "common/XlsxExport.h"

#include <QFile>
#include <QProcess>
#include <QStandardItemModel>

namespace {
// A model that claims more rows than a sheet holds; no cell is ever read.
class HugeModel : public QAbstractTableModel {
public:
    // Claims one row beyond XlsxExport::MaxRows, so write must refuse from the row count alone,
    // before any cell is asked for.
    int rowCount(const QModelIndex & = {}) const override { return XlsxExport::MaxRows + 1; }
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return 1; }
};

// Reads the workbook back through python3 and openpyxl, printing A1, A2 and B2 of the active sheet
// and its max_row, separated by spaces.
QString firstCells(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "print(ws['A1'].value, ws['A2'].value, ws['B2'].value, ws.max_row)"),
             path});
    // Waits at most 60 seconds; if python3 fails or hangs, the output is empty and the comparisons
    // fail.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
} // namespace

class XlsxExportTest : public QObject {
    Q_OBJECT
private slots:
    // An .xlsx suffix is kept with its case, .xls is replaced, and any other suffix, or none, gets
    // .xlsx appended.
    void suffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("xlsx") << "/tmp/a.xlsx" << "/tmp/a.xlsx";
        QTest::newRow("XLSX") << "/tmp/a.XLSX" << "/tmp/a.XLSX";
        QTest::newRow("xls") << "/tmp/a.xls" << "/tmp/a.xlsx";
        QTest::newRow("none") << "/tmp/wynik" << "/tmp/wynik.xlsx";
        QTest::newRow("other") << "/tmp/a.csv" << "/tmp/a.csv.xlsx";
    }
    void suffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(XlsxExport::withXlsxSuffix(chosen), written);
    }

    void tooManyRowsKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.xlsx");
        QStandardItemModel small(1, 2);
        small.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Ilość")});
        small.setItem(0, 0, new QStandardItem(QStringLiteral("Żółw")));
        small.setData(small.index(0, 1), 7, Qt::EditRole);
        XlsxExport::write(path, small, XlsxExport::columnsOf(small));
        // The header is row 1 and the single data row is row 2, so A1 is the first header, A2 and
        // B2 hold the data, and max_row is 2.
        QCOMPARE(firstCells(path), QStringLiteral("Nazwa Żółw 7 2"));
        HugeModel huge;
        bool refused = false;
        try {
            XlsxExport::write(path, huge, XlsxExport::columnsOf(huge));
        } catch (const AppError &e) {
            // Passes only if the message names 1048575, not just any AppError.
            refused = e.text().contains(QStringLiteral("1048575"));
        }
        QVERIFY(refused);
        QCOMPARE(firstCells(path), QStringLiteral("Nazwa Żółw 7 2"));
        // Hidden files are listed too, so a leftover temporary file from the refused write would
        // fail this check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xlsx"});
    }
};

LOMVARA_LOGIC_TEST_MAIN(XlsxExportTest)
#include "tst_xlsx_export.moc"
