/*
 * Checks the drop-down lists that VehicleLists reads from the test database: the fixed fuel and
 * month lists, engine and vehicle types in their stored sequence, the class code taken from a
 * vehicle type, and the makes and models of a class. Some tests add rows through sqlExec to show
 * the ordering, quoting and case rules. Make choice and the new-model prompt are checked last, the
 * prompt through a scripted dialog.
 */
#include "database_test_case.h"
#include "dialog_script.h"
#include "test_env.h"

#include "platform/database.h"
#include "inspection/vehicle_lists.h"

#include <QTest>

namespace {
// Every vehicle type in stored order: the list that any engine type other than exactly "2 Stroke"
// gets.
const QStringList FourStrokeTypes{
    "2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000", "3W Mfg On/Before 31st Mar 2000",
    "3W Mfg After 31st Mar 2000",     "4W B S | | & Above",         "4W less than B S | |",
    "Bus",                            "Other",                      "Truck Mfg After 31st Mar 2000",
    "Truck Mfg On/Before 31st Mar 2000"};
}

class TestVehicleLists : public DatabaseTestCase
{
    Q_OBJECT

private slots:
    void fixedLists()
    {
        QCOMPARE(VehicleLists::fuels(), (QStringList{"Petrol", "LPG", "CNG"}));
        const QStringList months = VehicleLists::months();
        // Thirteen entries: "Select" at index 0 puts each month at the index of its number, so the
        // third month sits at index 3.
        QCOMPARE(months.size(), 13);
        QCOMPARE(months[0], QStringLiteral("Select"));
        QCOMPARE(months[3], QStringLiteral("Mar"));
        QCOMPARE(months[9], QStringLiteral("Sep"));
        QCOMPARE(months[12], QStringLiteral("Dec"));
    }

    void engineAndVehicleTypesInStoredOrder()
    {
        QCOMPARE(VehicleLists::engineTypes(), (QStringList{"2 Stroke", "4 Stroke"}));
        QCOMPARE(VehicleLists::vehicleTypes("4 Stroke"), FourStrokeTypes);
        // An engine type with no filter of its own, such as "Diesel", gets the full list, as "4
        // Stroke" does.
        QCOMPARE(VehicleLists::vehicleTypes("Diesel"), FourStrokeTypes);
        // "2 Stroke" leaves out 4W, Bus and Truck: positions 0 to 3 are the two- and
        // three-wheelers, "Other" comes fourth.
        QCOMPARE(VehicleLists::vehicleTypes("2 Stroke"),
                 (QStringList{"2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000",
                              "3W Mfg On/Before 31st Mar 2000", "3W Mfg After 31st Mar 2000", "Other"}));
        // The filter compares exactly: other spellings list everything.
        QCOMPARE(VehicleLists::vehicleTypes("2 stroke"), FourStrokeTypes);
    }

    void orderIsTheSequenceNotTheInsertion()
    {
        // A row with no engine type and sequence 0 sorts before the stored rows; the second row,
        // with an empty vehicle type and sequence -1, adds an engine type only.
        sqlExec("insert into tbl_DropList (EngineType, VehicleType, Seq) values (?, ?, ?)",
                {QVariant(), "Buses and others", 0});
        sqlExec("insert into tbl_DropList (EngineType, VehicleType, Seq) values (?, ?, ?)",
                {"Electric", "", -1});
        QCOMPARE(VehicleLists::vehicleTypes("4 Stroke").first(), QStringLiteral("Buses and others"));
        // Ten stored types plus "Buses and others": the row with the empty vehicle type is not
        // listed.
        QCOMPARE(VehicleLists::vehicleTypes("4 Stroke").size(), 11);
        // "Bus" as a prefix is left out for two-stroke engines.
        QVERIFY(!VehicleLists::vehicleTypes("2 Stroke").contains("Buses and others"));
        // Sequence -1 puts "Electric" ahead, and the row with no engine type adds nothing here.
        QCOMPARE(VehicleLists::engineTypes(), (QStringList{"Electric", "2 Stroke", "4 Stroke"}));
    }

    // The rows show that 2W, 3W and 4W are read from the start of the text, after blanks and in
    // either case, while "Bus" and "Other" match only when the text is exactly that word; "Truck"
    // types and empty text give no code.
    void classCode_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("2W") << "2W Mfg After 31st Mar 2000" << "2W";
        QTest::newRow("3W") << "3W Mfg On/Before 31st Mar 2000" << "3W";
        QTest::newRow("4W") << "4W B S | | & Above" << "4W";
        QTest::newRow("small letters and blanks") << "  2w scooter" << "2W";
        QTest::newRow("Bus") << "Bus" << "Bus";
        QTest::newRow("bus in small letters") << "bus" << "";
        QTest::newRow("Bus with more text") << "Bus " << "";
        QTest::newRow("Other") << "Other" << "Other";
        QTest::newRow("Others") << "Others" << "";
        QTest::newRow("Truck") << "Truck Mfg After 31st Mar 2000" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void classCode()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QCOMPARE(VehicleLists::vehicleClassCode(type), code);
    }

    void makesOfAClass()
    {
        // Makes come sorted by name, with "Others" in its alphabetical place.
        QCOMPARE(VehicleLists::makes("2W Mfg After 31st Mar 2000"),
                 (QStringList{"BAJAJ", "HERO", "HONDA", "Others", "ROYAL ENFIELD", "SUZUKI", "TVS", "YAMAHA"}));
        QCOMPARE(VehicleLists::makes("Bus"), (QStringList{"ASHOK LEYLAND", "EICHER", "Others", "TATA"}));
        // "bus" gives no class code, so it gets no makes; the truck types have no class code
        // either.
        QCOMPARE(VehicleLists::makes("bus"), QStringList{});
        QCOMPARE(VehicleLists::makes("Truck Mfg After 31st Mar 2000"), QStringList{});
        QCOMPARE(VehicleLists::models("Truck Mfg After 31st Mar 2000", "TATA"), QStringList{});
        QCOMPARE(VehicleLists::models("3W Mfg After 31st Mar 2000", "BAJAJ"),
                 (QStringList{"MAXIMA", "RE 4S", "RE COMPACT"}));
        // Same make, other class: only that class's models.
        QCOMPARE(VehicleLists::models("Other", "TATA"), (QStringList{"407", "ACE", "LPT 1613"}));
    }

    void makesWithQuotesAndAnyCase()
    {
        // Apostrophes in make and model, a class stored as "2w", an empty make and an empty model
        // test how the stored values are matched.
        const QString insert = "insert into tbl_Models (Type, Make, Model) values (?, ?, ?)";
        sqlExec(insert, {"4W", "D'SOUZA MOTORS", "O'RIDER"});
        sqlExec(insert, {"4W", "D'SOUZA MOTORS", "CLASSIC"});
        sqlExec(insert, {"2W", "Kinetic", "Luna"});
        sqlExec(insert, {"2w", "LML", "Vespa"});
        sqlExec(insert, {"2W", "", "NO MAKE"});
        sqlExec(insert, {"2W", "LML", ""});

        const QStringList fourWheel = VehicleLists::makes("4W less than B S | |");
        QVERIFY(fourWheel.contains("D'SOUZA MOTORS"));
        QCOMPARE(VehicleLists::models("4W less than B S | |", "D'SOUZA MOTORS"), (QStringList{"CLASSIC", "O'RIDER"}));
        // The make is matched after trimming and without regard to case.
        QCOMPARE(VehicleLists::models("4W less than B S | |", " d'souza motors "), (QStringList{"CLASSIC", "O'RIDER"}));

        const QStringList twoWheel = VehicleLists::makes("2W Mfg After 31st Mar 2000");
        QVERIFY(twoWheel.contains("Kinetic"));
        QVERIFY(twoWheel.contains("LML"));       // class stored as "2w"
        QVERIFY(!twoWheel.contains(QString())); // empty makes are skipped
        // Sorted without regard to case: "Kinetic" between "HONDA" and "LML".
        QVERIFY(twoWheel.indexOf("HONDA") < twoWheel.indexOf("Kinetic"));
        QVERIFY(twoWheel.indexOf("Kinetic") < twoWheel.indexOf("LML"));
        QCOMPARE(VehicleLists::models("2W Mfg After 31st Mar 2000", "KINETIC"), QStringList{"Luna"});
        // The "LML" row with an empty model is not listed, which leaves only "Vespa".
        QCOMPARE(VehicleLists::models("2W Mfg After 31st Mar 2000", "lml"), QStringList{"Vespa"});
    }

    void others_data()
    {
        // Only the word "others" counts, in any case and with blanks around it; "Other" does not.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("others");
        QTest::newRow("as stored") << "OTHERS" << true;
        QTest::newRow("mixed case") << "Others" << true;
        QTest::newRow("blanks") << " others " << true;
        QTest::newRow("Other") << "Other" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a make") << "HONDA" << false;
    }
    void others()
    {
        QFETCH(QString, entry);
        QFETCH(bool, others);
        QCOMPARE(VehicleLists::isOthers(entry), others);
    }

    void choosingAMake()
    {
        // Choosing "Others" as the make lets the make be typed and offers "Others" as the only
        // model.
        const VehicleLists::MakeChoice others = VehicleLists::makeChosen("Bus", "Others");
        QVERIFY(others.typedMake);
        QCOMPARE(others.models, QStringList{"Others"});

        // A listed make gives its models sorted, and the make is not typed.
        const VehicleLists::MakeChoice honda = VehicleLists::makeChosen("2W Mfg After 31st Mar 2000", "HONDA");
        QVERIFY(!honda.typedMake);
        QCOMPARE(honda.models, (QStringList{"ACTIVA", "CB HORNET", "DIO", "SHINE", "UNICORN"}));
    }

    void newModelMessage()
    {
        // One OK answer is scripted for the prompt, and exactly one dialog may be shown: it has
        // the program title and no icon.
        DialogScript script;
        script.answerOk();
        VehicleLists::askForNewModel();
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Enter the New model name."));
        QCOMPARE(script.last().title, QString::fromLatin1(Dialogs::ProgramTitle));
        QCOMPARE(script.last().icon, Dialogs::Icon::None);
        QCOMPARE(script.last().buttons, Dialogs::Buttons::Ok);
    }
};

QTEST_MAIN(TestVehicleLists)
#include "tst_vehicle_lists.moc"
