// The embedded ERP stand-in's number and bar-code formats, and the ERP quantities as the
// receipts cut them, without a window.
#include "LogicTest.h"
#include "database/ErpStandIn.h"
#include "documents/ErpDocumentImport.h"

#include "common/AppError.h"

#include <QCoreApplication>
#include <QTest>

using namespace db::ErpStandIn;

class ErpStandInTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a type, number, year and series, and the exact text expected. The rows show
    // the type choosing the prefix: 1616 gives RW, 1605 gives PM, and 2033 is written as its own
    // digits. The year is cut to two digits, so 2000 gives 00 and 2009 gives 09. An empty series
    // drops its slash, so type 1605, number 123, year 2009 gives "PM-123/09".
    void documentNumber_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("text");
        QTest::newRow("trade") << 1616 << 11 << 2010 << "WB" << "RW-11/10/WB";
        QTest::newRow("warehouse") << 1605 << 7 << 2015 << "MG" << "PM-7/15/MG";
        QTest::newRow("year 2000") << 1616 << 1 << 2000 << "A" << "RW-1/00/A";
        QTest::newRow("no series") << 1605 << 123 << 2009 << "" << "PM-123/09";
        QTest::newRow("other type") << 2033 << 5 << 2021 << "F" << "2033-5/21/F";
    }

    void documentNumber()
    {
        QFETCH(int, type);
        QFETCH(int, number);
        QFETCH(int, year);
        QFETCH(QString, series);
        QFETCH(QString, text);
        QCOMPARE(db::ErpStandIn::documentNumber(type, number, year, series), text);
    }

    // Accepted codes run from 5 to 13 characters: the first four digits are the type and the rest
    // the number, so "161600042" reads as type 1616, number 42. Codes of 4 or 14 characters are
    // refused, and so are a number of zero, a letter, a blank and the empty string.
    void barcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");   // 0: no document
        QTest::addColumn<int>("number");
        QTest::newRow("shortest") << "16161" << 1616 << 1;
        QTest::newRow("leading zeros") << "161600042" << 1616 << 42;
        QTest::newRow("longest") << "1605123456789" << 1605 << 123456789;
        QTest::newRow("too short") << "1616" << 0 << 0;
        QTest::newRow("too long") << "16051234567890" << 0 << 0;
        QTest::newRow("number zero") << "161600000" << 0 << 0;
        QTest::newRow("letters") << "1616A1" << 0 << 0;
        QTest::newRow("blank inside") << "1616 1" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
    }

    void barcode()
    {
        QFETCH(QString, code);
        QFETCH(int, type);
        QFETCH(int, number);
        const auto id = decodeBarcode(code);
        // Whether an identifier comes back must match whether the row expects one; its fields are
        // read only when it does.
        QCOMPARE(id.has_value(), type != 0);
        if (id) {
            QCOMPARE(id->gidTyp, type);
            QCOMPARE(id->gidNumer, number);
        }
    }

    // Quantities reach the import as reals, integers or text. Each is cut toward zero, so -2.75
    // gives -2, not -3. Text may use a comma or begin at the decimal point.
    void quantityIsCutTowardZero_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("real") << QVariant(2.75) << qint64(2);
        QTest::newRow("negative real") << QVariant(-2.75) << qint64(-2);
        QTest::newRow("integer") << QVariant(3) << qint64(3);
        QTest::newRow("decimal text") << QVariant(QStringLiteral("2.7500")) << qint64(2);
        QTest::newRow("comma") << QVariant(QStringLiteral("2,75")) << qint64(2);
        QTest::newRow("below one") << QVariant(QStringLiteral(".9")) << qint64(0);
        // The whole part here is past the range of a 32-bit int, so the cut must keep all of it in
        // a qint64.
        QTest::newRow("large decimal") << QVariant(QStringLiteral("123456789012.9999")) << qint64(123456789012);
        // "2.5e1" must give 25: the exponent is applied before cutting, not the digits before the
        // point taken.
        QTest::newRow("exponent") << QVariant(QStringLiteral("2.5e1")) << qint64(25);
    }

    void quantityIsCutTowardZero()
    {
        QFETCH(QVariant, quantity);
        QFETCH(qint64, whole);
        QCOMPARE(ErpDocumentImport::wholeQuantity(quantity), whole);
    }

    // A null variant, a word, a lone point and an empty string must each throw AppError rather
    // than pass as zero.
    void aQuantityThatIsNoNumberIsRefused()
    {
        for (const QVariant &v : {QVariant(), QVariant(QStringLiteral("dwa")), QVariant(QStringLiteral(".")),
                                  QVariant(QStringLiteral(""))})
            QVERIFY_THROWS_EXCEPTION(AppError, ErpDocumentImport::wholeQuantity(v));
    }
};

LOMVARA_LOGIC_TEST_MAIN(ErpStandInTest)
#include "tst_erp_standin.moc"
