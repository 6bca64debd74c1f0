/*
 * Checks that hex_dec turns hexadecimal text into a decimal string, both by default and with
 * HexDigits::UpperOnly, where lower-case letters can give other results. conversion_data supplies
 * the rows that conversion checks in both modes, and overflowIsAnError checks the limit past
 * 7FFFFFFF.
 */
#include "platform/tovix_error.h"
#include "platform/hex_dec.h"

#include <QTest>

class TestHexDec : public QObject
{
    Q_OBJECT
private slots:
    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("anyCase");
        QTest::addColumn<QString>("upperOnly");
        QTest::newRow("model 201") << "00C9" << "201" << "201";
        QTest::newRow("model 202") << "00CA" << "202" << "202";
        QTest::newRow("model 205") << "00CD" << "205" << "205";
        // Here the modes part: the same text gives 201 by default but 153 under UpperOnly.
        QTest::newRow("lower case c") << "00c9" << "201" << "153";
        QTest::newRow("lower case a") << "00ca" << "202" << "0";
        // Empty text gives "0", not an empty string or an exception.
        QTest::newRow("empty") << "" << "0" << "0";
        QTest::newRow("G before digit") << "G1" << "17" << "17";
        QTest::newRow("G last") << "1G" << "16" << "16";
        QTest::newRow("largest four digits") << "FFFF" << "65535" << "65535";
        QTest::newRow("serial above 7FFF") << "8001" << "32769" << "32769";
        QTest::newRow("leading zeros dropped") << "0012" << "18" << "18";
        QTest::newRow("hyphen counts as digit to its right") << "1-2" << "290" << "290";
        // 7FFFFFFF (2147483647) is the largest accepted value; one more throws, as
        // overflowIsAnError checks.
        QTest::newRow("eight digits") << "7FFFFFFF" << "2147483647" << "2147483647";
    }
    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(QString, anyCase);
        QFETCH(QString, upperOnly);
        QCOMPARE(hex_dec(text), anyCase);
        QCOMPARE(hex_dec(text, HexDigits::UpperOnly), upperOnly);
    }

    void overflowIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(TovixError, hex_dec("80000000"));
        QVERIFY_THROWS_EXCEPTION(TovixError, hex_dec("100000000"));
        // Nine digits alone do not throw: leading zeros add nothing, so the value decides, not the
        // length.
        QCOMPARE(hex_dec("000000000"), QStringLiteral("0"));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestHexDec)
#include "tst_hex_dec.moc"
