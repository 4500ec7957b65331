// EAN codes: check digits, internal codes of items and the module patterns of the bars.
#include "LogicTest.h"
#include "goods/Ean.h"

#include <QtTest>

// Each data row's name is the case it pins, and the paired slot runs once per row.
class TestEan : public QObject {
    Q_OBJECT
private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("corrected");
        // For 1234567 the weights 3,1,3,1,3,1,3 give 3+2+9+4+15+6+21 = 60, so the last digit must
        // become 0.
        QTest::newRow("EAN-8 wrong") << "12345678" << "12345670";
        QTest::newRow("EAN-8 right") << "12345670" << "12345670";
        // Twelve nines weigh 6×9 + 6×9×3 = 216, the largest sum possible, and 10 − 6 leaves 4 as
        // the check digit.
        QTest::newRow("EAN-13 highest sum") << "9999999999990" << "9999999999994";
        QTest::newRow("EAN-13 right") << "5901234123457" << "5901234123457";
        QTest::newRow("EAN-13 right, other") << "4006381333931" << "4006381333931";
        // A zero sum must give 0 as the check digit, not 10.
        QTest::newRow("EAN-13 zero sum") << "0000000000005" << "0000000000000";
    }
    void checkDigit()
    {
        QFETCH(QString, code);
        QFETCH(QString, corrected);
        // EanCheckDigit rewrites the last digit of the string it is handed, so the test compares
        // that same variable afterwards.
        Ean::EanCheckDigit(code);
        QCOMPARE(code, corrected);
    }

    void internalCode_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        // The code is 20, the ten-digit field, then a check digit: 2+1 + 3×1 = 6 gives 4.
        QTest::newRow("first item") << qint64(1) << "1000000001" << "2010000000014";
        QTest::newRow("six digits") << qint64(999999) << "1000999999" << "2010009999999";
        QTest::newRow("nine digits") << qint64(123456789) << "1123456789" << "2011234567892";
        // A ten-digit id is expected to stand in the field unchanged.
        QTest::newRow("ten digits") << qint64(1234567890) << "1234567890" << "2012345678903";
    }
    void internalCode()
    {
        QFETCH(qint64, id);
        QFETCH(QString, field);
        QFETCH(QString, code);
        QCOMPARE(Ean::itemField(id), field);
        QCOMPARE(Ean::internalCode(id), code);
        // Every internal code must also pass the general EAN check.
        QVERIFY(Ean::isEanCode(code));
    }

    void pattern_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pattern");
        // Guard bars are written as x and modules as 0 or 1, so the string has x0x at both ends
        // and 0x0x0 at the centre.
        QTest::newRow("EAN-8") << "12345670"
                               << "x0x00110010010011011110101000110x0x01001110101000010001001110010x0x";
        QTest::newRow("EAN-13") << "2010000000014"
                                << "x0x0001101001100101001110100111000110101001110x0x0111001011100101110010111001011001101"
                                   "011100x0x";
    }
    void pattern()
    {
        QFETCH(QString, code);
        QFETCH(QString, pattern);
        QCOMPARE(Ean::pattern(code), pattern);
    }

    // A leading 0 puts the whole left half in set A, as a UPC-A code has it.
    void leadingZeroUsesSetA()
    {
        const QString code = QStringLiteral("0123456789012");
        QString left;
        // The first digit draws no bars itself, so only digits 1 to 6 are looked up, each by its
        // numeric value.
        for (int k = 1; k <= 6; ++k)
            left += Ean::EanLCodes[code.at(k).unicode() - '0'];
        // Offset 3 skips the start guard, and 42 covers six digits of seven modules each.
        QCOMPARE(Ean::pattern(code).mid(3, 42), left);
    }

    void isEanCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("8 digits") << "12345670" << true;
        QTest::newRow("13 digits") << "2010000000014" << true;
        // Only strings of exactly 8 or 13 digits count; a blank, 12 digits, a letter or a trailing
        // space all fail.
        QTest::newRow("blank") << "" << false;
        QTest::newRow("12 digits") << "201000000001" << false;
        QTest::newRow("letters") << "2010000A00014" << false;
        QTest::newRow("space") << "1234567 " << false;
    }
    void isEanCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(Ean::isEanCode(code), valid);
    }
};

LOMVARA_LOGIC_TEST_MAIN(TestEan)
#include "tst_ean.moc"
