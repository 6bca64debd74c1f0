// Reading stored tests back: the saved-test window's look-up and fields, its two lists, and the
// old-vehicle lookup's copy steps.
#include "database_test_case.h"
#include "stored_tests.h"
#include "test_env.h"

#include "platform/database.h"
#include "platform/program_folder.h"
#include "platform/tovix_error.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace SavedTests;

namespace {

void insertTest(const QString& pucc, const QString& vehicle, const QMap<int, QVariant>& more = {})
{
    QMap<int, QVariant> o = more;
    o[Col::PUCCNo] = pucc;
    o[Col::VehicleNo] = vehicle;
    insertStoredRow(storedTestRow(o));
}

QStringList fetchedTexts(const SavedTestListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.textAt(r);
    return out;
}

void fetchAll(SavedTestListModel& m)
{
    while (m.canFetchMore({}))
        m.fetchMore({});
}

const CopyStep* stepNo(const QList<CopyStep>& steps, int n)
{
    for (const CopyStep& s : steps)
        if (s.number == n)
            return &s;
    return nullptr;
}

} // namespace

class TstSavedTests : public DatabaseTestCase
{
    Q_OBJECT

private slots:
    // --- Showing a stored test ------------------------------------------------------------

    void showsEveryFieldOfAStoredTest()
    {
        insertStoredRow(storedTestRow());
        const SavedTest t = loadSavedTest(ChosenBy::CertificateNo, QStringLiteral("AB017000042"));

        QCOMPARE(t.columns.size(), Col::Count);
        const QMap<QString, QString> expected = {
            {"cboPuccNo", "AB017000042"}, {"cboVehNo", "WB02AB1234"},
            {"Text2_0", "RINA DAS"}, {"Text2_1", "12, PARK STREET"}, {"Text2_2", "KOLKATA"}, {"Text2_3", "-"},
            {"Text2_4", "05/03/2016"}, {"Text2_5", "10:15 AM"}, {"Text2_6", "WB02AB1234"}, {"Text2_7", "2011"},
            {"Text2_8", "4 Stroke"}, {"Text2_9", "2W Mfg After 31st Mar 2000"}, {"Text2_10", "HONDA"},
            {"Text2_11", "ACTIVA"}, {"Text2_12", "Petrol"}, {"Text2_13", "E123"}, {"Text2_14", "C456"},
            {"Text2_15", "12345"},
            {"txtRegCO_1", "3.5"}, {"txtRegHC_1", "4500"}, {"txtRegRHC_1", "  -"},
            {"txtRegCO2_1", ""}, {"txtRegO2_1", ""}, {"txtRegNOx_1", ""},
            // CO corrector off: the measured CO on top, the stored "----" below.
            {"Label2_17", "CO Act :"}, {"Text2_22", "0.45"}, {"Label2_23", "CO Corr :"}, {"Text2_16", "----"},
            {"Text2_17", "1200"}, {"Text2_18", "--"}, {"Text2_19", "12.50"}, {"Text2_20", "1.20"},
            {"Text2_21", "--"}, {"Text2_23", "900"}, {"Text2_24", "70"}, {"Text2_25", "--"}, {"Text2_26", "--"},
            {"Text2_27", "1.010"}, {"Text2_28", "14.70"}, {"Text2_29", "0.5"}, {"Text2_30", "PASS"},
            {"Text2_31", "60"}, {"Text2_32", "Mar"}, {"Text2_33", "+919876543210"}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(t.fields.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(t.fields.value(it.key()), it.value());
        }
        for (int i = 0; i <= 33; ++i)
            QVERIFY2(t.fields.contains(QStringLiteral("Text2_%1").arg(i)), qPrintable(QString::number(i)));
        QCOMPARE(t.fields.size(), expected.size());

        QVERIFY(t.catalyst);
        QCOMPARE(t.certificateSerial, 123456.0);
        QCOMPARE(t.coCorrectVal1, QStringLiteral("False"));
        QCOMPARE(t.printTag, QStringLiteral("Petrol"));
        QCOMPARE(t.monthName, QStringLiteral("Mar"));
        // Read in place from the program's "Picture" folder.
        QCOMPARE(t.photoPath, ProgramFolder::picturePath() + QStringLiteral("/P42.qzp"));
    }

    void coRowsFollowTheStoredCorrectorFlag_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("coCorrectVal1");
        QTest::addColumn<QString>("upperCaption");
        QTest::addColumn<QString>("upperValue");
        QTest::addColumn<QString>("lowerCaption");
        QTest::addColumn<QString>("lowerValue");
        // Stored COCorrect = "0.30" (corrected), CO = "0.45" (actual).
        QTest::newRow("on") << QVariant("True") << "True" << "CO Corr :" << "0.30" << "CO Act :" << "0.45";
        QTest::newRow("off") << QVariant("False") << "False" << "CO Act :" << "0.45" << "CO Corr :" << "0.30";
        QTest::newRow("null reads as off") << QVariant() << "False" << "CO Act :" << "0.45" << "CO Corr :" << "0.30";
        QTest::newRow("only exactly True") << QVariant("true") << "true" << "CO Act :" << "0.45" << "CO Corr :" << "0.30";
    }
    void coRowsFollowTheStoredCorrectorFlag()
    {
        QFETCH(QVariant, flag);
        insertStoredRow(storedTestRow({{Col::COCorrectFlag, flag}, {Col::COCorrect, "0.30"}, {Col::CO, "0.45"}}));
        const SavedTest t = loadSavedTest(ChosenBy::CertificateNo, QStringLiteral("AB017000042"));
        QTEST(t.coCorrectVal1, "coCorrectVal1");
        QTEST(t.fields.value("Label2_17"), "upperCaption");
        QTEST(t.fields.value("Text2_22"), "upperValue");
        QTEST(t.fields.value("Label2_23"), "lowerCaption");
        QTEST(t.fields.value("Text2_16"), "lowerValue");
    }

    // A bi-fuel test's first run comes back from its row for the reprint: its fuel from the tag, its
    // compared CO by the stored flag; a test stored before the first run was kept has "--" there.
    void biFuelFirstRunComesBack_data()
    {
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("run"); // fuel, compared CO, other CO, hydrocarbon, CO2, O2, NOx
        QTest::newRow("petrol first, corrector off") << "PET - LPG" << QVariant("False") << true
                                                     << QStringList{"Petrol", "5.00", "5.10", "120", "14.20", "0.50", "35"};
        QTest::newRow("petrol first, corrector on") << "PET - CNG" << QVariant("True") << true
                                                    << QStringList{"Petrol", "5.10", "5.00", "120", "14.20", "0.50", "35"};
        QTest::newRow("LPG first") << "LPG - PET" << QVariant("False") << true
                                   << QStringList{"LPG", "5.00", "5.10", "60", "14.20", "0.50", "35"};
        QTest::newRow("stored before the first run was kept")
            << "PET - LPG" << QVariant("False") << false << QStringList{"Petrol", "--", "--", "120", "--", "--", "--"};
    }
    void biFuelFirstRunComesBack()
    {
        QFETCH(QString, fuel);
        QFETCH(QVariant, flag);
        QFETCH(bool, kept);
        QFETCH(QStringList, run);
        QMap<int, QVariant> o{{Col::Fuel, fuel}, {Col::COCorrectFlag, flag}, {Col::HC, "120"}, {Col::NMRHC, "60"}};
        if (kept)
            o.insert({{84, "5.10"}, {85, "5.00"}, {86, "14.20"}, {87, "0.50"}, {88, "35"}});
        insertStoredRow(storedTestRow(o));
        const SavedTest t = loadSavedTest(ChosenBy::CertificateNo, QStringLiteral("AB017000042"));
        QVERIFY(t.firstRun);
        QCOMPARE((QStringList{t.firstRun->fuel, t.firstRun->coTop, t.firstRun->coLower, t.firstRun->hydrocarbon,
                              t.firstRun->co2, t.firstRun->o2, t.firstRun->nox}),
                 run);
    }

    void singleFuelHasNoFirstRun()
    {
        insertStoredRow(storedTestRow({{84, "5.10"}}));
        QVERIFY(!loadSavedTest(ChosenBy::CertificateNo, QStringLiteral("AB017000042")).firstRun);
    }

    // Limits and readings show "  -" for a null; every other column reads a null as empty text,
    // so a row with nothing but its certificate number can still be shown.
    void nullsShowAsDashOrEmpty()
    {
        QVariantList v(Col::Count);
        v[Col::PUCCNo] = "AB017000001";
        insertStoredRow(v);
        const SavedTest t = loadSavedTest(ChosenBy::CertificateNo, QStringLiteral("AB017000001"));
        for (const char* c : {"txtRegCO_1", "txtRegHC_1", "txtRegRHC_1"})
            QCOMPARE(t.fields.value(c), QStringLiteral("  -"));
        for (int i = 16; i <= 30; ++i)
            QCOMPARE(t.fields.value(QStringLiteral("Text2_%1").arg(i)), QStringLiteral("  -"));
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 31, 32, 33})
            QCOMPARE(t.fields.value(QStringLiteral("Text2_%1").arg(i)), QString());
        QCOMPARE(t.certificateSerial, 0.0);
        QCOMPARE(t.coCorrectVal1, QStringLiteral("False"));
        QVERIFY(!t.catalyst);
        QCOMPARE(t.photoPath, QString()); // no photograph named: the window reports it missing
    }

    void monthNames_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << QVariant(1) << "Jan";
        QTest::newRow("9") << QVariant(9) << "Sep";
        QTest::newRow("12") << QVariant(12) << "Dec";
        QTest::newRow("0") << QVariant(0) << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("13 names no month") << QVariant(13) << "";
        QTest::newRow("negative") << QVariant(-2) << "";
        QTest::newRow("text") << QVariant("5") << "May";
    }
    void monthNames()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(monthName(stored), shown);
        insertStoredRow(storedTestRow({{Col::Month, stored}}));
        QCOMPARE(loadSavedTest(ChosenBy::CertificateNo, "AB017000042").fields.value("Text2_32"), shown);
    }

    void catalystTickedOnlyForExactlyYes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("YES") << QVariant("YES") << true;
        QTest::newRow("NO") << QVariant("NO") << false;
        QTest::newRow("yes") << QVariant("yes") << false;
        QTest::newRow("null") << QVariant() << false;
    }
    void catalystTickedOnlyForExactlyYes()
    {
        QFETCH(QVariant, stored);
        insertStoredRow(storedTestRow({{Col::Catalyst, stored}}));
        QTEST(loadSavedTest(ChosenBy::CertificateNo, "AB017000042").catalyst, "ticked");
    }

    void storedValuesShownAsText()
    {
        // A date that is not ISO is shown as stored; a whole fee without ".0"; a picture name that
        // points out of the folder names no photograph.
        insertStoredRow(storedTestRow({{Col::TestDate, "05/03/2016"}, {Col::Fee, 62.5}, {Col::CerNo, 7.0},
                             {Col::Picture, "../Tovix_Database.sqlite"}}));
        const SavedTest t = loadSavedTest(ChosenBy::CertificateNo, "AB017000042");
        QCOMPARE(t.fields.value("Text2_4"), QStringLiteral("05/03/2016"));
        QCOMPARE(t.fields.value("Text2_31"), QStringLiteral("62.5"));
        QCOMPARE(t.certificateSerial, 7.0);
        QCOMPARE(t.photoPath, QString());
    }

    void looksUpWithoutRegardToCase()
    {
        insertTest("AB017000042", "WB02AB1234");
        QCOMPARE(loadSavedTest(ChosenBy::CertificateNo, "ab017000042").fields.value("cboVehNo"), QStringLiteral("WB02AB1234"));
        QCOMPARE(loadSavedTest(ChosenBy::VehicleNo, "wb02ab1234").fields.value("cboPuccNo"), QStringLiteral("AB017000042"));
    }

    // A vehicle tested several times: each of its entries (the list's rowid) reads the test it
    // stands for; by the number alone, the vehicle's first stored test (the old-vehicle lookup's).
    void vehicleEntriesReadTheirOwnTests()
    {
        insertTest("AB017000001", "WB01X0001", {{Col::Name, "FIRST"}});
        insertTest("AB017000002", "WB09Z0009");
        insertTest("FAB017000001", "WB01X0001", {{Col::Name, "SECOND"}});
        insertTest("AB017000003", "wb01x0001", {{Col::Name, "THIRD"}});
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "WB01X0001", "WB09Z0009", "WB01X0001", "wb01x0001"}));
        const QList<std::pair<QString, QString>> expected = {
            {"FIRST", "AB017000001"}, {"RINA DAS", "AB017000002"}, {"SECOND", "FAB017000001"}, {"THIRD", "AB017000003"}};
        for (int row = 1; row < veh.rowCount(); ++row) {
            const qint64 rowId = veh.index(row).data(Qt::UserRole).toLongLong();
            const SavedTest t = loadVehicleEntry(rowId, veh.textAt(row).toUpper());
            QCOMPARE(t.fields.value("Text2_0"), expected[row - 1].first);
            QCOMPARE(t.fields.value("cboPuccNo"), expected[row - 1].second);
            QCOMPARE(t.rowId, rowId);
        }
        const SavedTest first = loadSavedTest(ChosenBy::VehicleNo, "WB01X0001");
        QCOMPARE(first.fields.value("Text2_0"), QStringLiteral("FIRST"));
        QCOMPARE(first.rowId, veh.index(1).data(Qt::UserRole).toLongLong());
    }

    // An entry whose test is no longer what the list read (withdrawn, its row since given to
    // another vehicle's test, or left without a certificate number) shows nothing rather than
    // another test.
    void vehicleEntryOfATestThatIsGone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "delete from tbl_Details where PUCCNo = 'AB017000002'";
        QTest::newRow("another vehicle's test in its place")
            << "update tbl_Details set VehicleNo = 'KA01Q0001' where PUCCNo = 'AB017000002'";
        QTest::newRow("no certificate number") << "update tbl_Details set PUCCNo = '' where PUCCNo = 'AB017000002'";
    }
    void vehicleEntryOfATestThatIsGone()
    {
        QFETCH(QString, change);
        insertTest("AB017000001", "WB01X0001");
        insertTest("AB017000002", "WB01X0001");
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        const qint64 rowId = veh.index(2).data(Qt::UserRole).toLongLong();
        QCOMPARE(loadVehicleEntry(rowId, "WB01X0001").fields.value("cboPuccNo"), QStringLiteral("AB017000002"));
        sqlExec(change);
        try {
            loadVehicleEntry(rowId, "WB01X0001");
            QFAIL("no error");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, 3021);
        }
    }

    void lookupThatFindsNothingRaisesNoCurrentRecord_data()
    {
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown certificate") << int(ChosenBy::CertificateNo) << "AB017999999";
        QTest::newRow("unknown vehicle") << int(ChosenBy::VehicleNo) << "WB99ZZ9999";
        QTest::newRow("extra blank") << int(ChosenBy::VehicleNo) << "WB02AB1234 ";
        // Bound: an apostrophe is only a character of the number.
        QTest::newRow("apostrophe") << int(ChosenBy::VehicleNo) << "WB02'AB1234";
        QTest::newRow("operator text") << int(ChosenBy::CertificateNo) << "x' or '1'='1";
    }
    void lookupThatFindsNothingRaisesNoCurrentRecord()
    {
        QFETCH(int, by);
        QFETCH(QString, text);
        insertTest("AB017000042", "WB02AB1234");
        try {
            loadSavedTest(ChosenBy(by), text);
            QFAIL("no error");
        } catch (const TovixError& e) {
            QCOMPARE(e.number, 3021);
            QCOMPARE(e.description, noRecordDescription());
        }
    }

    void failingDatabaseRaisesItsError()
    {
        Database::close();
        QVERIFY_THROWS_EXCEPTION(TovixError, loadSavedTest(ChosenBy::CertificateNo, "AB017000042"));
    }

    // --- The two lists ------------------------------------------------------------------

    void listsHoldOneEntryPerTestInStoringOrder()
    {
        insertTest("AB017000002", "WB02B0002");
        insertTest("AB017000001", "WB01A0001");
        insertTest("", "WB77EMPTY");    // no certificate number: not listed
        insertTest(QString(), "WB88NULL"); // null counts as empty
        insertStoredRow(storedTestRow({{Col::PUCCNo, "FAB017000001"}, {Col::VehicleNo, QVariant()}}));
        insertTest("AB017000003", "WB02B0002"); // tested again: listed again

        SavedTestListModel pucc(SavedTestListModel::Column::PuccNo);
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        QCOMPARE(fetchedTexts(pucc), (QStringList{"Select PUCC No.", "AB017000002", "AB017000001", "FAB017000001", "AB017000003"}));
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "WB02B0002", "WB01A0001", "", "WB02B0002"}));
        QVERIFY(!pucc.canFetchMore({}));
        QVERIFY(pucc.isFullList());
        QCOMPARE(pucc.firstEntry(), QStringLiteral("Select PUCC No."));
        QCOMPARE(veh.firstEntry(), QStringLiteral("Select Vehicle No."));
        // Entry k of both lists comes from the same test.
        for (int r = 1; r < pucc.rowCount(); ++r)
            QCOMPARE(pucc.index(r).data(Qt::UserRole), veh.index(r).data(Qt::UserRole));
        QVERIFY(!pucc.index(0).data(Qt::UserRole).isValid());
    }

    void listsReadPageByPage()
    {
        const int n = SavedTestListModel::PageSize * 2 + 7;
        Database::connection().transaction();
        for (int i = 1; i <= n; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i % 50));
        Database::connection().commit();

        SavedTestListModel m(SavedTestListModel::Column::PuccNo);
        QCOMPARE(m.rowCount(), SavedTestListModel::PageSize + 1);
        QVERIFY(m.canFetchMore({}));
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 2 * SavedTestListModel::PageSize + 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][1].toInt(), SavedTestListModel::PageSize + 1);
        m.fetchMore({});
        QCOMPARE(m.rowCount(), n + 1);
        QVERIFY(!m.canFetchMore({}));
        for (int r = 1; r <= n; ++r)
            QCOMPARE(m.textAt(r), QStringLiteral("AB017%1").arg(r, 6, 10, QLatin1Char('0')));
        QCOMPARE(m.textAt(n + 1), QString());
    }

    // The combo box's drop-down reads the next page when scrolled to its end.
    void comboBoxPopupFetchesMoreWhenScrolled()
    {
        Database::connection().transaction();
        for (int i = 1; i <= SavedTestListModel::PageSize * 3; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i));
        Database::connection().commit();
        QComboBox combo;
        auto* model = new SavedTestListModel(SavedTestListModel::Column::PuccNo, &combo);
        combo.setModel(model);
        QCOMPARE(combo.currentText(), QStringLiteral("Select PUCC No."));
        QCOMPARE(combo.count(), SavedTestListModel::PageSize + 1);
        combo.show();
        combo.showPopup();
        combo.view()->scrollToBottom();
        QTRY_VERIFY(combo.count() > SavedTestListModel::PageSize + 1);
        combo.hidePopup();
    }

    void prefixNarrowsTheList()
    {
        insertTest("AB017000001", "WB02B0002");
        insertTest("AB017000002", "wb02a0001");
        insertTest("AB017000003", "WB03C0003");
        insertTest("AB017000004", "WB02A0001");
        insertTest("AB017000005", "WB0");
        insertTest("AB017000006", "W%02");
        insertTest("AB017000007", "W_02");

        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        veh.setPrefix("wb02");
        // In the order of the number (then of storing), without regard to case.
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "wb02a0001", "WB02A0001", "WB02B0002"}));
        QVERIFY(!veh.isFullList());
        veh.setPrefix("W%");
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "W%02"}));
        veh.setPrefix("W_");
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "W_02"}));
        veh.setPrefix("XX");
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No."}));
        veh.setPrefix("");
        QCOMPARE(veh.rowCount(), 8);
        QVERIFY(veh.isFullList());

        SavedTestListModel pucc(SavedTestListModel::Column::PuccNo);
        pucc.setPrefix("ab01700000");
        QCOMPARE(pucc.rowCount(), 8);
        pucc.setPrefix("AB0170000071");
        QCOMPARE(pucc.rowCount(), 1);
    }

    void prefixPagesThroughManyMatches()
    {
        const int n = SavedTestListModel::PageSize * 2 + 60;
        Database::connection().transaction();
        for (int i = 0; i < n; ++i) // one vehicle tested many times, and others around it
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), i % 2 ? "WB05SAME" : QStringLiteral("WB06%1").arg(i));
        Database::connection().commit();
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        veh.setPrefix("WB05");
        fetchAll(veh);
        QCOMPARE(veh.rowCount(), n / 2 + 1);
        qint64 lastRowId = 0;
        for (int r = 1; r < veh.rowCount(); ++r) {
            QCOMPARE(veh.textAt(r), QStringLiteral("WB05SAME"));
            const qint64 id = veh.index(r).data(Qt::UserRole).toLongLong();
            QVERIFY(id > lastRowId); // each test once, in storing order
            lastRowId = id;
        }
    }

    // Page after page, the narrowed list holds exactly what one query ordered by number and
    // storing order gives: nothing skipped or repeated where a page ends inside a run of tests of
    // one vehicle, whatever the case the numbers were stored in. Each number is found at its first
    // entry.
    void prefixPagesMatchTheWholeOrderedRange()
    {
        const int n = SavedTestListModel::PageSize * 3 + 17;
        const QStringList pool = {"WB05SAME", "wb05same", "Wb05Same", "WB05SAMF", "WB05", "WB05SAM", "WB06X", "WA05"};
        Database::connection().transaction();
        for (int i = 0; i < n; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), pool[(i * 7 + i / 5) % pool.size()]);
        Database::connection().commit();

        QStringList expected;
        QList<qint64> expectedIds;
        QSqlQuery q = sqlExec("select rowid, VehicleNo from tbl_Details where lower(substr(VehicleNo, 1, 4)) = 'wb05' "
                              "order by VehicleNo collate nocase, rowid");
        while (q.next()) {
            expectedIds << q.value(0).toLongLong();
            expected << q.value(1).toString();
        }
        QVERIFY(expected.size() > 2 * SavedTestListModel::PageSize);

        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        veh.setPrefix("wB05");
        fetchAll(veh);
        QStringList texts = fetchedTexts(veh);
        texts.removeFirst();
        QCOMPARE(texts, expected);
        for (int r = 1; r < veh.rowCount(); ++r)
            QCOMPARE(veh.index(r).data(Qt::UserRole).toLongLong(), expectedIds[r - 1]);

        QCOMPARE(veh.findFetched("wb05same"), 1 + int(expected.indexOf(QRegularExpression("(?i)wb05same"))));
        QCOMPARE(veh.textAt(veh.findFetched("WB05SAMF")).toUpper(), QStringLiteral("WB05SAMF"));
        QCOMPARE(veh.findFetched("WB05SAMG"), -1);
        QCOMPARE(veh.findFetched("WB06X"), -1); // stored, but not in this list
    }

    // The look-ups keep their prepared statements; a database closed and another opened in its
    // place is read, not the one before (nor an error).
    void lookupsFollowTheDatabaseOpenedNow()
    {
        insertTest("AB017000001", "WB01FIRST", {{Col::Name, "FIRST DB"}});
        QCOMPARE(loadSavedTest(ChosenBy::VehicleNo, "WB01FIRST").fields.value("Text2_0"), QStringLiteral("FIRST DB"));
        QVERIFY(lookupOldVehicle("WB01FIRST").found);
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        veh.setPrefix("WB01");
        QCOMPARE(veh.rowCount(), 2);

        // The same file closed and opened again.
        Database::close();
        QVERIFY_THROWS_EXCEPTION(TovixError, loadSavedTest(ChosenBy::VehicleNo, "WB01FIRST"));
        Database::open();
        QCOMPARE(loadSavedTest(ChosenBy::CertificateNo, "AB017000001").fields.value("Text2_0"), QStringLiteral("FIRST DB"));

        // Another program folder, another database.
        env.reset();
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        insertTest("AB017000001", "WB01OTHER", {{Col::Name, "SECOND DB"}});
        QCOMPARE(loadSavedTest(ChosenBy::CertificateNo, "AB017000001").fields.value("Text2_6"), QStringLiteral("WB01OTHER"));
        QVERIFY_THROWS_EXCEPTION(TovixError, loadSavedTest(ChosenBy::VehicleNo, "WB01FIRST"));
        QVERIFY(!lookupOldVehicle("WB01FIRST").found);
        QCOMPARE(lookupOldVehicle("wb01other").steps.value(0).value, QStringLiteral("SECOND DB"));
        veh.setPrefix("WB01");
        QCOMPARE(fetchedTexts(veh), (QStringList{"Select Vehicle No.", "WB01OTHER"}));
        QCOMPARE(veh.revealValue("WB01FIRST"), -1);
    }

    // A kept statement holds no read open between look-ups: another connection's writes can be
    // checkpointed into the file completely (a reader left open would let the journal grow for
    // as long as the window stays open).
    void lookupsLeaveNoReadOpen()
    {
        for (int i = 1; i <= 5; ++i)
            insertTest(QStringLiteral("AB01700000%1").arg(i), "WB01SAME");
        QCOMPARE(loadSavedTest(ChosenBy::VehicleNo, "WB01SAME").fields.value("cboPuccNo"), QStringLiteral("AB017000001"));
        QVERIFY(lookupOldVehicle("WB01SAME").found);
        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        veh.setPrefix("WB");
        QCOMPARE(veh.revealValue("WB01SAME"), 1);

        const QString name = QStringLiteral("other-writer");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(Database::filePath());
            QVERIFY(other.open());
            sqlExec(other, "update tbl_Details set Name = ? where PUCCNo = ?", {"CHANGED", "AB017000002"});
            QSqlQuery q = sqlExec(other, "PRAGMA wal_checkpoint(TRUNCATE)");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0); // not blocked by a reader
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(loadSavedTest(ChosenBy::CertificateNo, "AB017000002").fields.value("Text2_0"), QStringLiteral("CHANGED"));
    }

    // Showing a test by one list sets the other list's text: the entry is found among the rows
    // read, or the list is anchored at it, without reading the list up to it.
    void revealValueSelectsTheEntryForTheOtherList()
    {
        const int n = SavedTestListModel::PageSize * 4;
        Database::connection().transaction();
        for (int i = 1; i <= n; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i % 300));
        Database::connection().commit();

        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        SavedTestListModel pucc(SavedTestListModel::Column::PuccNo);
        // Among the rows read: the first entry with the number, the list unchanged.
        QSignalSpy reset(&veh, &QAbstractItemModel::modelReset);
        QCOMPARE(veh.revealValue("wb5"), 5);
        QCOMPARE(veh.textAt(5), QStringLiteral("WB5"));
        QCOMPARE(reset.size(), 0);

        // Far down the list: anchored there, one page read.
        const int row = pucc.revealValue("ab017000750");
        QCOMPARE(row, 1);
        QCOMPARE(pucc.textAt(1), QStringLiteral("AB017000750"));
        QCOMPARE(pucc.textAt(2), QStringLiteral("AB017000751"));
        QCOMPARE(pucc.textAt(0), QStringLiteral("Select PUCC No."));
        QCOMPARE(pucc.rowCount(), n - 750 + 2);
        QVERIFY(!pucc.isFullList());
        fetchAll(pucc);
        QCOMPARE(pucc.textAt(pucc.rowCount() - 1), QStringLiteral("AB017%1").arg(n, 6, 10, QLatin1Char('0')));

        // A vehicle number not yet read: anchored at its first test.
        veh.setPrefix("WB29");
        QCOMPARE(veh.revealValue("WB7"), 1);
        QCOMPARE(veh.index(1).data(Qt::UserRole).toLongLong(), 7);
        QVERIFY(veh.prefix().isEmpty());

        // Unknown: -1, the list as it was.
        const int before = pucc.rowCount();
        QCOMPARE(pucc.revealValue("AB017999999"), -1);
        QCOMPARE(pucc.rowCount(), before);
        QCOMPARE(pucc.textAt(1), QStringLiteral("AB017000750"));

        pucc.reload();
        QVERIFY(pucc.isFullList());
        QCOMPARE(pucc.textAt(1), QStringLiteral("AB017000001"));
    }

    // A test shown selects its own entry in the other list: found among the rows read by its
    // rowid, whatever number other entries share with it, or the list is anchored at it.
    void revealTestSelectsTheShownTestsEntry()
    {
        const int n = SavedTestListModel::PageSize * 3;
        Database::connection().transaction();
        for (int i = 1; i <= n; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i % 7));
        Database::connection().commit();

        SavedTestListModel veh(SavedTestListModel::Column::VehicleNo);
        QSignalSpy reset(&veh, &QAbstractItemModel::modelReset);
        // WB3 is listed at rows 3, 10, 17...: the entry of rowid 17, not the number's first.
        QCOMPARE(veh.revealTest(17), 17);
        QCOMPARE(veh.textAt(17), QStringLiteral("WB3"));
        QCOMPARE(reset.size(), 0);

        // Not yet read: anchored there, one page read.
        QCOMPARE(veh.revealTest(n - 3), 1);
        QCOMPARE(veh.index(1).data(Qt::UserRole).toLongLong(), qint64(n - 3));
        QCOMPARE(veh.rowCount(), 1 + 4);
        QCOMPARE(reset.size(), 1);

        // Narrowed by typing: its entry there, else anchored with the prefix dropped.
        veh.setPrefix("wb3");
        const int row = veh.revealTest(10);
        QCOMPARE(veh.index(row).data(Qt::UserRole).toLongLong(), 10);
        QCOMPARE(veh.prefix(), QStringLiteral("wb3"));
        QCOMPARE(veh.revealTest(12), 1);
        QCOMPARE(veh.textAt(1), QStringLiteral("WB5"));
        QVERIFY(veh.prefix().isEmpty());

        // No listed test there (beyond the rows read): -1, the list as it was.
        sqlExec("update tbl_Details set PUCCNo = '' where rowid = 400");
        const int before = veh.rowCount();
        QCOMPARE(veh.revealTest(400), -1);
        QCOMPARE(veh.revealTest(n + 5), -1);
        QCOMPARE(veh.rowCount(), before);
        QCOMPARE(veh.index(1).data(Qt::UserRole).toLongLong(), 12);
    }

    // The window's combo boxes: typing narrows the vehicle list and keeps the typed text; a show
    // selects the other list's entry; choosing the first entry brings the full list back. None
    // of it raises a signal of the combo box.
    void comboBoxesKeepWhatTheOperatorSees()
    {
        Database::connection().transaction();
        for (int i = 1; i <= SavedTestListModel::PageSize * 2; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i % 150));
        Database::connection().commit();

        QComboBox cboPuccNo, cboVehNo;
        cboPuccNo.setModel(new SavedTestListModel(SavedTestListModel::Column::PuccNo, &cboPuccNo));
        cboVehNo.setEditable(true);
        cboVehNo.setCompleter(nullptr);
        auto* vehModel = new SavedTestListModel(SavedTestListModel::Column::VehicleNo, &cboVehNo);
        cboVehNo.setModel(vehModel);
        QSignalSpy pIndex(&cboPuccNo, &QComboBox::currentIndexChanged);
        QSignalSpy vIndex(&cboVehNo, &QComboBox::currentIndexChanged);
        connect(&cboVehNo, &QComboBox::editTextChanged, this, [&] { SavedTestLists::narrowToTyped(&cboVehNo); });

        cboVehNo.lineEdit()->selectAll(); // the operator types over "Select Vehicle No."
        QTest::keyClicks(cboVehNo.lineEdit(), "wb12");
        QCOMPARE(cboVehNo.currentText(), QStringLiteral("wb12"));
        QCOMPARE(cboVehNo.lineEdit()->cursorPosition(), 4);
        QCOMPARE(vehModel->prefix(), QStringLiteral("wb12"));
        QCOMPARE(cboVehNo.currentIndex(), 0);
        QCOMPARE(cboVehNo.itemText(1), QStringLiteral("WB12"));
        QCOMPARE(cboVehNo.count(), 1 + 3 + 2 * 10); // WB12 tested three times, WB120..WB129 twice

        // Chosen by vehicle number: the certificate list goes to the shown test's number.
        QVERIFY(SavedTestLists::selectValue(&cboPuccNo, "AB017000312"));
        QCOMPARE(cboPuccNo.currentText(), QStringLiteral("AB017000312"));
        // Chosen by certificate number: the vehicle list goes to that test's vehicle.
        QVERIFY(SavedTestLists::selectValue(&cboVehNo, "WB7"));
        QCOMPARE(cboVehNo.currentText(), QStringLiteral("WB7"));
        QCOMPARE(cboVehNo.itemText(cboVehNo.currentIndex()), QStringLiteral("WB7"));
        // A number no listed test holds: shown as typed text in the vehicle box only.
        QVERIFY(!SavedTestLists::selectValue(&cboVehNo, "WB999"));
        QCOMPARE(cboVehNo.currentText(), QStringLiteral("WB999"));
        QVERIFY(!SavedTestLists::selectValue(&cboPuccNo, "AB017999999"));
        QCOMPARE(cboPuccNo.currentText(), QStringLiteral("AB017000312"));

        SavedTestLists::showFullList(&cboPuccNo);
        SavedTestLists::showFullList(&cboVehNo);
        QCOMPARE(cboPuccNo.currentIndex(), 0);
        QCOMPARE(cboVehNo.currentText(), QStringLiteral("Select Vehicle No."));
        QCOMPARE(cboVehNo.itemText(1), QStringLiteral("WB1"));
        QCOMPARE(pIndex.size(), 0);
        QCOMPARE(vIndex.size(), 0);
    }

    // A read that fails is never the end of a list: the list is cut where it failed, its last row
    // says so and nothing more is read by itself; it reads on from there, or afresh, once asked.
    // A look-up for the other list that cannot read leaves the list as it was.
    void listOfAFailingDatabase()
    {
        const int n = SavedTestListModel::PageSize + 3;
        Database::connection().transaction();
        for (int i = 1; i <= n; ++i)
            insertTest(QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("WB%1").arg(i));
        Database::connection().commit();
        SavedTestListModel m(SavedTestListModel::Column::PuccNo);
        QSignalSpy failed(&m, &SavedTestListModel::readFailed);
        Database::close();

        // The next page, as the drop-down asks for it.
        m.fetchMore({});
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][1].toString(), QStringLiteral("The database is not open."));
        const int cutRows = SavedTestListModel::PageSize + 2;
        QVERIFY(m.isCut());
        QVERIFY(!m.isFullList());
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(m.rowCount(), cutRows);
        QVERIFY(m.isNotReadRow(cutRows - 1));
        QCOMPARE(m.textAt(cutRows - 1), SavedTestListModel::notReadEntry());
        QVERIFY(!m.index(cutRows - 1).data(Qt::UserRole).isValid());
        QCOMPARE(m.findFetched(SavedTestListModel::notReadEntry()), -1);

        QVERIFY_THROWS_EXCEPTION(TovixError, m.revealValue("AB017999999"));
        QCOMPARE(m.rowCount(), cutRows);
        QVERIFY_THROWS_EXCEPTION(TovixError, m.readOn());
        QCOMPARE(m.rowCount(), cutRows);
        QVERIFY(m.isCut());

        Database::open();
        m.readOn();
        QVERIFY(!m.isCut());
        QCOMPARE(m.rowCount(), n + 1);
        QCOMPARE(m.textAt(n), QStringLiteral("AB017%1").arg(n, 6, 10, QLatin1Char('0')));
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(failed.size(), 1);

        // Narrowed, or back to the full list, while nothing can be read: the list asked for, cut
        // before its first entry, never the entries of the list before.
        Database::close();
        QVERIFY_THROWS_EXCEPTION(TovixError, m.setPrefix("AB0170001"));
        QCOMPARE(m.prefix(), QStringLiteral("AB0170001"));
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(m.isNotReadRow(1));
        QVERIFY_THROWS_EXCEPTION(TovixError, m.reload());
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(m.isCut());
        QVERIFY(!m.isFullList());
        Database::open();
        m.reload();
        QVERIFY(m.isFullList());
        QCOMPARE(m.rowCount(), SavedTestListModel::PageSize + 1);

        Database::close();
        QVERIFY_THROWS_EXCEPTION(TovixError, [] { SavedTestListModel other(SavedTestListModel::Column::VehicleNo); }());
    }

    // --- Old-vehicle lookup -----------------------------------------------------------------

    void copiesTheSixteenStepsInOrder()
    {
        insertStoredRow(storedTestRow({{Col::Month, 0}, {Col::DateOfMfg, "2000"}}));
        insertTest("AB017000043", "WB02AB1234", {{Col::Name, "LATER OWNER"}});
        const OldVehicleCopy c = lookupOldVehicle("wb02ab1234");
        QVERIFY(c.found);
        QCOMPARE(c.steps.size(), 16);

        using A = CopyStep::Action;
        struct Want { const char* control; A action; const char* value; };
        const QList<Want> want = {
            {"Text1_1", A::SetText, "RINA DAS"}, {"Text1_2", A::SetText, "12, PARK STREET"},
            {"Text1_3", A::SetText, "KOLKATA"}, {"Text1_4", A::SetText, "-"},
            {"Text1_31", A::SetText, "9876543210"}, {"Text1_7", A::SetText, "WB02AB1234"},
            {"cboEngTyp", A::SelectEntry, "4 Stroke"}, {"chkCatalyst_0", A::SetChecked, ""},
            {"cboVehTyp", A::SelectEntry, "2W Mfg After 31st Mar 2000"}, {"Text1_8", A::SetText, "2000"},
            {"CBO_Month", A::SelectEntry, "Select"}, {"cboMake", A::Enable, ""},
            {"cboMake", A::SelectEntry, "HONDA"}, {"cboModel", A::SelectEntry, "ACTIVA"},
            {"Text1_11", A::SetText, "E123"}, {"Text1_12", A::SetText, "C456"}};
        for (int i = 0; i < 16; ++i) {
            const CopyStep& s = c.steps[i];
            QCOMPARE(s.number, i + 1);
            QCOMPARE(s.control, QString::fromLatin1(want[i].control));
            QCOMPARE(s.action, want[i].action);
            QCOMPARE(s.value, QString::fromLatin1(want[i].value));
            QVERIFY2(!s.skip, qPrintable(s.control));
        }
        QVERIFY(c.steps[7].checked);
        // No month stored: "Select", unless the year box then holds "2000".
        QCOMPARE(c.steps[10].whenControl, QStringLiteral("Text1_8"));
        QCOMPARE(c.steps[10].whenText, QStringLiteral("2000"));
        QCOMPARE(c.steps[10].altValue, QStringLiteral("200"));
        for (int i = 0; i < 16; ++i)
            if (i != 10)
                QVERIFY(c.steps[i].whenControl.isEmpty());
    }

    void copyStepRules_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("mobile +91 only") << Col::MobileNo << QVariant("+91") << 5 << false << "" << false;
        QTest::newRow("mobile without prefix") << Col::MobileNo << QVariant("9876500000") << 5 << false << "9876500000" << false;
        QTest::newRow("catalyst NO") << Col::Catalyst << QVariant("NO") << 8 << false << "" << false;
        QTest::newRow("catalyst no") << Col::Catalyst << QVariant("no") << 8 << false << "" << true;
        QTest::newRow("catalyst null") << Col::Catalyst << QVariant() << 8 << false << "" << true;
        QTest::newRow("year not numeric") << Col::DateOfMfg << QVariant("20X1") << 10 << true << "20X1" << false;
        QTest::newRow("year null") << Col::DateOfMfg << QVariant() << 10 << true << "" << false;
        QTest::newRow("month 3") << Col::Month << QVariant(3) << 11 << false << "Mar" << false;
        QTest::newRow("month 13") << Col::Month << QVariant(13) << 11 << true << "" << false;
        QTest::newRow("month null") << Col::Month << QVariant() << 11 << false << "Select" << false;
        QTest::newRow("name null") << Col::Name << QVariant() << 1 << true << "" << false;
        QTest::newRow("make null") << Col::Make << QVariant() << 13 << true << "" << false;
        QTest::newRow("chassis") << Col::ChassisNo << QVariant("-") << 16 << false << "-" << false;
    }
    void copyStepRules()
    {
        QFETCH(int, column);
        QFETCH(QVariant, stored);
        QFETCH(int, step);
        const QList<CopyStep> steps = copyStepsFromColumns(storedTestRow({{column, stored}}));
        QCOMPARE(steps.size(), 16);
        const CopyStep* s = stepNo(steps, step);
        QVERIFY(s);
        QTEST(s->skip, "skip");
        QTEST(s->value, "value");
        if (s->action == CopyStep::Action::SetChecked)
            QTEST(s->checked, "checked");
    }

    void unknownNumbersCopyNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("unknown") << "WB99ZZ9999";
        QTest::newRow("extra blank") << " WB02AB1234";
        QTest::newRow("empty") << "";
        QTest::newRow("apostrophe") << "WB02'AB1234";
        QTest::newRow("operator text") << "x' or vehicleno like '%";
    }
    void unknownNumbersCopyNothing()
    {
        QFETCH(QString, typed);
        insertTest("AB017000042", "WB02AB1234");
        insertTest("AB017000043", "WB02'AB1234"); // even a stored apostrophe is not looked for
        const OldVehicleCopy c = lookupOldVehicle(typed);
        QVERIFY(!c.found);
        QCOMPARE(c.steps.size(), 1);
        QCOMPARE(c.steps[0].number, 12);
        QCOMPARE(c.steps[0].control, QStringLiteral("cboMake"));
        QCOMPARE(c.steps[0].action, CopyStep::Action::Enable);
    }

    void lookupOnAFailingDatabaseCopiesNothing()
    {
        Database::close();
        OldVehicleCopy c;
        try {
            c = lookupOldVehicle("WB02AB1234");
        } catch (...) {
            QFAIL("the lookup never throws");
        }
        QVERIFY(!c.found);
        QCOMPARE(c.steps.size(), 1);
    }
};

QTEST_MAIN(TstSavedTests)
#include "tst_saved_tests.moc"
