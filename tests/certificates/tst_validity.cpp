// The certificate's valid-upto date: months added as calendar months, one day less, except an
// August test whose day lies beyond the next February's length.
#include "certificates/common/validity.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "test_env.h"

#include <QTest>

class TestValidity : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void validUpto_data()
    {
        QTest::addColumn<QString>("valid");
        QTest::addColumn<QString>("testDate");
        QTest::addColumn<QString>("expected");
        // Six months, also when the setting is empty.
        QTest::newRow("15 Mar") << "6 Months" << "15/Mar/2016" << "14/Sep/2016";
        QTest::newRow("31 Mar, shorter September") << "6 Months" << "31/Mar/2016" << "29/Sep/2016";
        QTest::newRow("28 Aug") << "6 Months" << "28/Aug/2016" << "27/Feb/2017";
        QTest::newRow("31 Aug keeps 28 Feb") << "6 Months" << "31/Aug/2016" << "28/Feb/2017";
        QTest::newRow("29 Aug before leap Feb") << "" << "29/Aug/2015" << "28/Feb/2016";
        QTest::newRow("30 Aug keeps 29 Feb") << "" << "30/Aug/2015" << "29/Feb/2016";
        // Three months: the August rule looks at the test date only.
        QTest::newRow("1 Jan") << "3 Months" << "01/Jan/2016" << "31/Mar/2016";
        QTest::newRow("29 Aug keeps 29 Nov") << "3 Months" << "29/Aug/2016" << "29/Nov/2016";
        QTest::newRow("31 Aug keeps 30 Nov") << "3 Months" << "31/Aug/2016" << "30/Nov/2016";
        QTest::newRow("30 Nov loses a day of Feb") << "3 Months" << "30/Nov/2016" << "27/Feb/2017";
        // The test window's date with a two-digit year is 20yy; the saved-test window's short date.
        QTest::newRow("05/Mar/16") << "6 Months" << "05/Mar/16" << "04/Sep/2016";
        QTest::newRow("short date") << "6 Months" << "05/03/2016" << "04/Sep/2016";
        // A first character that is no digit counts no month.
        QTest::newRow("no digit") << "Six" << "15/Mar/2016" << "14/Mar/2016";
        QTest::newRow("no digit, August") << "Six" << "31/Aug/2016" << "31/Aug/2016";
    }

    void validUpto()
    {
        QFETCH(QString, valid);
        QFETCH(QString, testDate);
        QFETCH(QString, expected);
        QVERIFY(SettingsStore::set(QStringLiteral("Valid"), valid));
        const QDate d = CalcValidUpto(testDate);
        QCOMPARE(CertificateDateText(d), expected);
        QCOMPARE(ValidUptoDate(), d);
    }

    void notADateKeepsTheLastResult()
    {
        CalcValidUpto(QStringLiteral("15/Mar/2016"));
        for (const char* text : {"", "31/Feb/2016", "Label43", "2016-03-15"}) {
            try {
                CalcValidUpto(QString::fromLatin1(text));
                QFAIL(text);
            } catch (const TovixError& e) {
                QCOMPARE(e.number, 13);
            }
        }
        QCOMPARE(ValidUptoDate(), QDate(2016, 9, 14));
    }
};

QTEST_MAIN(TestValidity)
#include "tst_validity.moc"
