/*
 * Checks the number and date helpers with Qt's data-driven tests. Each *_data slot fills a table
 * of named rows. QTest then runs the matching slot once per row, fetching the columns by name and
 * comparing the helper's result with the expected value. The rows pin down edge cases: how much
 * leading text Num::val reads, rounding ties, clamping to 32 bits, numeric and boolean text,
 * number printing and padding, and two-digit years.
 */
#include "platform/numbers.h"

#include <QTest>
#include <limits>

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("placeholder") << "----" << 0.0;
        // Blanks inside the digits are skipped rather than ending the read, so "1 2" gives 12, as
        // tab and newline do in "\t1\n3".
        QTest::newRow("blanks inside") << "1 2" << 12.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("surrounding blanks") << "  4.5  " << 4.5;
        QTest::newRow("negative") << "-3500" << -3500.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        // Reading stops at a second point, so "1.2.3" gives 1.2; a comma stops it the same way.
        QTest::newRow("one point only") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // D marks an exponent as e does, so "2D2" is 2 × 10² = 200; an e with no digits after it
        // is dropped, leaving 5.
        QTest::newRow("D exponent") << "2D2" << 200.0;
        QTest::newRow("exponent without digits") << "5e" << 5.0;
        // A letter before any digit ends the read with nothing taken, giving 0.
        QTest::newRow("letters first") << "abc12" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("tab and newline skipped") << "\t1\n3" << 13.0;
        QTest::newRow("comma stops") << "1,5" << 1.0;
        // Leading zeros read as digits, so zeroPad's "000041" reads back as 41.
        QTest::newRow("counter without zeros") << "000041" << 41.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Num::val(text), expected);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // Ties go to the even neighbour: 0.5→0, 2.5→2, 3.5→4, and -2.5→-2, not away from zero;
        // values just off a half round normally.
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.4999") << 2.4999 << 2.0;
        QTest::newRow("2.5001") << 2.5001 << 3.0;
        QTest::newRow("12.5") << 12.5 << 12.0;
        QTest::newRow("13.5") << 13.5 << 14.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Num::roundHalfEven(value), expected);
    }

    void toInt32_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "13" << 13;
        QTest::newRow("half to even") << "12.5" << 12;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("large state") << "99999" << 99999;
        // Values beyond the 32-bit range clamp to the nearest limit instead of wrapping.
        QTest::newRow("beyond 32 bits") << "1e20" << std::numeric_limits<qint32>::max();
        QTest::newRow("beyond 32 bits negative") << "-1e20" << std::numeric_limits<qint32>::min();
    }
    void toInt32()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(Num::toInt32(text), expected);
    }

    void numericAndBool()
    {
        QVERIFY(Num::isNumeric(" 12.5 "));
        QVERIFY(!Num::isNumeric("12abc"));
        QVERIFY(!Num::isNumeric(""));
        // "inf" and "nan" are rejected, while surrounding blanks and an exponent are accepted.
        QVERIFY(!Num::isNumeric("inf"));
        QVERIFY(!Num::isNumeric("nan"));
        QVERIFY(Num::isNumeric("1e3"));
        QCOMPARE(Num::toBool("True"), std::optional<bool>(true));
        QCOMPARE(Num::toBool("false"), std::optional<bool>(false));
        // Any nonzero number, here -1, is true; the case of a boolean word doesn't matter; other
        // text gives nullopt.
        QCOMPARE(Num::toBool("-1"), std::optional<bool>(true));
        QCOMPARE(Num::toBool("0"), std::optional<bool>(false));
        QCOMPARE(Num::toBool("maybe"), std::nullopt);
    }

    void numberToText()
    {
        QCOMPARE(Num::toText(4.5), QStringLiteral("4.5"));
        QCOMPARE(Num::toText(3.0), QStringLiteral("3"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it prints as "0.3".
        QCOMPARE(Num::toText(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(Num::toText(1234567.0), QStringLiteral("1234567"));
        QCOMPARE(Num::toText(-0.0), QStringLiteral("0"));
        // Only spaces are stripped: the tab before the trailing spaces stays.
        QCOMPARE(Num::trimBlanks("  a\t "), QStringLiteral("a\t"));
    }

    void zeroPad_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << qint64(41) << 6 << "000041";
        QTest::newRow("zero") << qint64(0) << 6 << "000000";
        QTest::newRow("wider than the width") << qint64(1234567) << 6 << "1234567";
        // The sign counts toward the width: -41 at width 6 is "-" plus five digits.
        QTest::newRow("negative, sign within the width") << qint64(-41) << 6 << "-00041";
        QTest::newRow("most negative 64-bit value")
            << std::numeric_limits<qint64>::min() << 6 << "-9223372036854775808";
        QTest::newRow("most negative, wide") << std::numeric_limits<qint64>::min() << 22 << "-009223372036854775808";
        QTest::newRow("largest 64-bit value") << std::numeric_limits<qint64>::max() << 6 << "9223372036854775807";
    }
    void zeroPad()
    {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(Num::zeroPad(value, width), text);
    }

    void dates()
    {
        const QDate d(2016, 3, 5);
        QCOMPARE(Dates::toText(d, "dd/MMM/yy"), QStringLiteral("05/Mar/16"));
        QCOMPARE(Dates::shortDate(d), QStringLiteral("05/03/2016"));
        QCOMPARE(Dates::fromText("05/Mar/16", "dd/MMM/yy"), d);
        // yy reads as a year in the 2000s here, so 99 gives 2099.
        QCOMPARE(Dates::fromText("05/Sep/99", "dd/MMM/yy"), QDate(2099, 9, 5));
        // An impossible day yields an invalid QDate rather than rolling over into March.
        QVERIFY(!Dates::fromText("31/Feb/16", "dd/MMM/yy").isValid());
        QCOMPARE(Dates::toIso(d), QStringLiteral("2016-03-05"));
        QCOMPARE(Dates::fromIso("2016-03-05"), d);
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
