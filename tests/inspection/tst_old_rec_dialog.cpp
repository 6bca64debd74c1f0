// The test window's Old button and its old-vehicle lookup: copying a former test's owner and
// vehicle details into the window through the window's own list handlers, silently.
#include "dialog_script.h"
#include "stored_tests.h"
#include "test_env.h"
#include "window_driver.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "session/app_state.h"
#include "inspection/frm_new.h"
#include "inspection/old_rec_dialog.h"
#include "inspection/saved_tests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace Col = SavedTests::Col;

namespace {

const QStringList AllTypes{"2W Mfg On/Before 31st Mar 2000", "2W Mfg After 31st Mar 2000",
                           "3W Mfg On/Before 31st Mar 2000", "3W Mfg After 31st Mar 2000",
                           "4W B S | | & Above",             "4W less than B S | |",
                           "Bus",                            "Other",
                           "Truck Mfg After 31st Mar 2000",  "Truck Mfg On/Before 31st Mar 2000"};

// A 4-stroke car as the test window saves it; overrides by ordinal.
QVariantList storedRow(const QMap<int, QVariant>& overrides = {})
{
    const QVariantList base = {
        "AB017000007", "RINA DAS", "12, PARK STREET", "BALLYGUNGE", "KOLKATA", "2025-11-02", "10:15 AM", 4711.0,
        "WB02AB1234", "2011", "4 Stroke", "4W B S | | & Above", "MARUTI SUZUKI", "SWIFT", "CNG", "NO",
        "E123", "C456", "54321", "P7.qzp", "0.5", "750", "225", "----", "--", "120", "12.50", "1.20", "--",
        "0.25", "900", "70", "--", "--", "1.010", "14.70", "0.5", "PASS", 60.0, 3, "False"};
    return storedRowOf(base, overrides);
}

int storedTests()
{
    QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Details"));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestOldRecDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;
    QPointer<frmNew> w;

    // The window's clock fills the time box at its first tick; on a busy machine that tick can
    // come after the window shows, so the tests' pictures of the window wait for it.
    void open()
    {
        openNewTestWindow(w);
        QTRY_VERIFY(!box(w, 6)->text().isEmpty());
    }

    // Old, then the number typed and OK. Returns the dialog (gone once OK has closed it).
    QPointer<Old_Rec_Dialog> lookUp(const QString& typed)
    {
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        if (!d)
            return d;
        d->Old_Vehicle->setEditText(typed);
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        return d;
    }

    // The lookup, and the dialog gone afterwards.
    void lookUpAndWait(const QString& typed)
    {
        const QPointer<Old_Rec_Dialog> d = lookUp(typed);
        QTRY_VERIFY(d.isNull());
    }

    // Everything of the window that the lookup could change.
    QMap<QString, QString> snapshot() const
    {
        QMap<QString, QString> s;
        const auto flags = [](const QWidget* c) {
            return QStringLiteral("%1%2").arg(c->isEnabled() ? "E" : "-", c->isHidden() ? "H" : "V");
        };
        for (QLineEdit* b : w->findChildren<QLineEdit*>())
            s[b->objectName()] = b->text() + u'|' + flags(b);
        for (QComboBox* l : w->findChildren<QComboBox*>())
            s[l->objectName()] = QStringLiteral("%1|%2|%3|").arg(l->currentIndex()).arg(l->currentText(), entries(l).join(u';'))
                + flags(l);
        for (QCheckBox* c : w->findChildren<QCheckBox*>())
            s[c->objectName()] = (c->isChecked() ? QStringLiteral("ticked|") : QStringLiteral("clear|")) + flags(c);
        for (QPushButton* b : w->findChildren<QPushButton*>())
            s[b->objectName()] = flags(b);
        return s;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        env->setSettings({{"CHECK", "0"}, {"PASSPUCC", "000041"}});
        app().CentreLabelCode = QStringLiteral("AB");
        app().CentreStationCode = QStringLiteral("017");
        Clock::setFake(QDateTime(QDate(2026, 3, 5), QTime(13, 5, 20)));
        script = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        // The lookup never shows a box, whatever it finds.
        QCOMPARE(script->shown().size(), 0);
        QCOMPARE(script->unexpected(), 0);
        script.reset();
        env.reset();
    }

    // --- The dialog ---------------------------------------------------------------------------

    void oldOpensTheLookupOwnedByTheMainWindow()
    {
        QMainWindow main;
        app().MainWindow = &main;
        open();

        // "Old" sits in the registration number's row, between its caption and its box.
        const auto place = [this](const QWidget* c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
        const QRect caption = place(control<QLabel>(w, QStringLiteral("Label1_5")));
        const QRect old = place(w->Old_Vehno_Btn), regNo = place(box(w, 7));
        QCOMPARE(w->Old_Vehno_Btn->text(), QStringLiteral("Old"));
        QVERIFY(caption.right() < old.left());
        QVERIFY(old.right() < regNo.left());
        QVERIFY(old.top() < regNo.bottom() && regNo.top() < old.bottom());

        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(d->isWindow());
        QVERIFY(!d->isModal());
        QCOMPARE(d->parentWidget(), &main);
        QCOMPARE(d->windowTitle(), QStringLiteral("Old_Rec_Form"));
        QCOMPARE(d->Vec_Label->text(), QStringLiteral("Enter Vehicle No:"));
        QCOMPARE(d->Command1->text(), QStringLiteral("OK"));
        QCOMPARE(d->Command2->text(), QStringLiteral("Cancel"));
        QVERIFY(d->Old_Vehicle->isEditable());
        QCOMPARE(entries(d->Old_Vehicle), QStringList{"Select Vehicle No."});
        QCOMPARE(d->Old_Vehicle->currentText(), QString());
        for (const char* name : {"Vec_Label", "Old_Vehicle", "Command1", "Command2"})
            QVERIFY2(d->findChild<QWidget*>(name), name);

        // The test window stays usable while the lookup is open.
        box(w, 1)->setText(QStringLiteral("TYPED"));
        QVERIFY(box(w, 1)->isEnabled());

        // A second click shows the same dialog.
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QCOMPARE(w->oldRecDialog(), d.data());

        // Cancel unloads it without copying; the next Old loads it afresh.
        d->Old_Vehicle->setEditText(QStringLiteral("XX99"));
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(box(w, 1)->text(), QStringLiteral("TYPED"));
        QVERIFY(!list(w, "cboMake")->isEnabled());
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        d = w->oldRecDialog();
        QVERIFY(d);
        QCOMPARE(d->Old_Vehicle->currentText(), QString());
        QCOMPARE(entries(d->Old_Vehicle), QStringList{"Select Vehicle No."});

        // Enter in the number box is OK; what was typed never joins the list.
        QTest::keyClicks(d->Old_Vehicle->lineEdit(), QStringLiteral("XX99"));
        QTest::keyClick(d->Old_Vehicle->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(d.isNull());
        QVERIFY(list(w, "cboMake")->isEnabled()); // the number found nothing
        app().MainWindow = nullptr;
    }

    void choosingTheListEntryDoesNothingAndStaysOpen()
    {
        insertStoredRow(storedRow());
        open();
        const QMap<QString, QString> before = snapshot();
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        d->Old_Vehicle->setCurrentIndex(0);
        QCOMPARE(d->Old_Vehicle->currentText(), QStringLiteral("Select Vehicle No."));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(d && d->isVisible());
        QCOMPARE(snapshot(), before); // not even the make list is enabled

        // Typing over the chosen entry looks the typed number up.
        d->Old_Vehicle->setEditText(QStringLiteral("WB02AB1234"));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(box(w, 1)->text(), QStringLiteral("RINA DAS"));
    }

    // --- Copying ----------------------------------------------------------------------------

    void copiesAStoredVehicleThroughTheListHandlers()
    {
        insertStoredRow(storedRow());
        open();
        const int tests = storedTests();
        // What the operator had begun: a 2-stroke engine, the catalyst ticked, a fee, a speedo
        // reading and a fuel. None of these but the engine and the catalyst belong to the copy.
        control<QCheckBox>(w, "chkCatalyst_0")->setChecked(true);
        choose(list(w, "cboVehTyp"), QStringLiteral("2W Mfg After 31st Mar 2000"),
               Qt::MatchExactly | Qt::MatchCaseSensitive);
        choose(list(w, "cboFuel"), QStringLiteral("Petrol"),
               Qt::MatchExactly | Qt::MatchCaseSensitive);
        box(w, 13)->setText(QStringLiteral("999"));
        box(w, 29)->setText(QStringLiteral("50"));
        const QString puccNo = box(w, 0)->text();

        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        QTest::keyClicks(d->Old_Vehicle->lineEdit(), QStringLiteral("wb02ab1234")); // any case
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QTRY_VERIFY(d.isNull());

        // Owner, mobile number without its prefix, registration.
        QCOMPARE(box(w, 1)->text(), QStringLiteral("RINA DAS"));
        QCOMPARE(box(w, 2)->text(), QStringLiteral("12, PARK STREET"));
        QCOMPARE(box(w, 3)->text(), QStringLiteral("BALLYGUNGE"));
        QCOMPARE(box(w, 4)->text(), QStringLiteral("KOLKATA"));
        QCOMPARE(box(w, 31)->text(), QStringLiteral("9876543210"));
        QCOMPARE(box(w, 32)->text(), QStringLiteral("+91"));
        QCOMPARE(box(w, 7)->text(), QStringLiteral("WB02AB1234"));

        // The engine choice listed every vehicle type, so the stored 4-wheeler could be chosen;
        // its choice listed the 4-wheeler makes and the limits of its place in the list.
        QCOMPARE(list(w, "cboEngTyp")->currentText(), QStringLiteral("4 Stroke"));
        QVERIFY(!control<QCheckBox>(w, "chkCatalyst_0")->isChecked());
        QCOMPARE(entries(list(w, "cboVehTyp")), AllTypes);
        QCOMPARE(list(w, "cboVehTyp")->currentText(), QStringLiteral("4W B S | | & Above"));
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QStringLiteral("0.5"));
        QCOMPARE(control<QLineEdit>(w, "txtRegHC_0")->text(), QStringLiteral("750"));
        QVERIFY(entries(list(w, "cboMake")).contains(QStringLiteral("MARUTI SUZUKI")));
        QVERIFY(!entries(list(w, "cboMake")).contains(QStringLiteral("HERO"))); // a 2-wheeler make

        // The year after the vehicle type emptied the box, and the month list it enabled.
        QCOMPARE(box(w, 8)->text(), QStringLiteral("2011"));
        QVERIFY(box(w, 8)->isEnabled());
        QVERIFY(list(w, "CBO_Month")->isEnabled());
        QCOMPARE(list(w, "CBO_Month")->currentText(), QStringLiteral("Mar"));

        // The make, enabled before it was chosen; its choice listed its models.
        QVERIFY(list(w, "cboMake")->isEnabled());
        QCOMPARE(list(w, "cboMake")->currentText(), QStringLiteral("MARUTI SUZUKI"));
        QVERIFY(entries(list(w, "cboModel")).contains(QStringLiteral("DZIRE")));
        QVERIFY(!entries(list(w, "cboModel")).contains(QStringLiteral("ACTIVA")));
        QVERIFY(list(w, "cboModel")->isEnabled());
        QCOMPARE(list(w, "cboModel")->currentText(), QStringLiteral("SWIFT"));
        QCOMPARE(box(w, 11)->text(), QStringLiteral("E123"));
        QCOMPARE(box(w, 12)->text(), QStringLiteral("C456"));

        // Nothing of the former test's number, fuel, speedo, fee or readings; nothing stored.
        QCOMPARE(box(w, 0)->text(), puccNo);
        QCOMPARE(list(w, "cboFuel")->currentText(), QStringLiteral("Petrol"));
        QCOMPARE(box(w, 13)->text(), QStringLiteral("999"));
        QCOMPARE(box(w, 29)->text(), QStringLiteral("50"));
        for (int i = 14; i <= 28; ++i)
            QVERIFY2(box(w, i)->text().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(storedTests(), tests);
    }

    void unknownNumbersOnlyEnableTheMakeList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("unknown") << "WB99ZZ0001";
        QTest::newRow("extra blank") << "WB02AB1234 ";
        QTest::newRow("leading blank") << " WB02AB1234";
        QTest::newRow("empty") << "";
        QTest::newRow("apostrophe") << "WB02AB1234'";
        QTest::newRow("quoted condition") << "' or '1'='1";
        QTest::newRow("like pattern") << "WB02%";
    }
    void unknownNumbersOnlyEnableTheMakeList()
    {
        QFETCH(QString, typed);
        insertStoredRow(storedRow());
        open();
        box(w, 1)->setText(QStringLiteral("TYPED NAME"));
        QMap<QString, QString> expected = snapshot();
        QVERIFY(!list(w, "cboMake")->isEnabled());

        QPointer<Old_Rec_Dialog> d = lookUp(typed);
        QTRY_VERIFY(d.isNull());
        expected[QStringLiteral("cboMake")].replace(QStringLiteral("|-V"), QStringLiteral("|EV"));
        QCOMPARE(snapshot(), expected);
        QVERIFY(list(w, "cboMake")->isEnabled());
    }

    void failingDatabaseCopiesNothing()
    {
        insertStoredRow(storedRow());
        open();
        QMap<QString, QString> expected = snapshot();
        sqlExec(QStringLiteral("alter table tbl_Details rename to tbl_Moved"));
        QPointer<Old_Rec_Dialog> d = lookUp(QStringLiteral("WB02AB1234"));
        QTRY_VERIFY(d.isNull());
        expected[QStringLiteral("cboMake")].replace(QStringLiteral("|-V"), QStringLiteral("|EV"));
        QCOMPARE(snapshot(), expected);
    }

    void listsAlreadyShowingTheStoredChoiceAreNotReset()
    {
        // The operator has the stored engine and vehicle type chosen and a year typed: selecting
        // the same entries runs no handler, so a stored year that isn't a number leaves the typed
        // one; a different vehicle type would have emptied it.
        insertStoredRow(storedRow({{Col::DateOfMfg, "-"}}));
        insertStoredRow(storedRow({{Col::PUCCNo, "AB017000008"}, {Col::VehicleNo, "WB02AB9999"}, {Col::DateOfMfg, "-"},
                         {Col::VehicleType, "4W less than B S | |"}}));
        open();
        choose(list(w, "cboEngTyp"), QStringLiteral("4 Stroke"),
               Qt::MatchExactly | Qt::MatchCaseSensitive);
        choose(list(w, "cboVehTyp"), QStringLiteral("4W B S | | & Above"),
               Qt::MatchExactly | Qt::MatchCaseSensitive);
        box(w, 8)->setText(QStringLiteral("2015"));

        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(box(w, 8)->text(), QStringLiteral("2015"));
        QCOMPARE(list(w, "cboModel")->currentText(), QStringLiteral("SWIFT"));

        lookUpAndWait(QStringLiteral("WB02AB9999"));
        QCOMPARE(list(w, "cboVehTyp")->currentText(), QStringLiteral("4W less than B S | |"));
        QCOMPARE(box(w, 8)->text(), QString());
        QCOMPARE(control<QLineEdit>(w, "txtRegCO_0")->text(), QStringLiteral("3"));
    }

    void valuesThatCannotBePlacedLeaveTheirControls()
    {
        // A null name, a year that isn't a number, a make the vehicle type doesn't list, a model
        // nowhere, a mobile number of just the prefix, a null catalyst.
        insertStoredRow(storedRow({{Col::Name, QVariant()}, {Col::DateOfMfg, "-"}, {Col::Make, "KINETIC"},
                         {Col::Model, "NOVA"}, {Col::MobileNo, "+91"}, {Col::Catalyst, QVariant()},
                         {Col::EngineNo, QVariant()}}));
        open();
        box(w, 1)->setText(QStringLiteral("TYPED NAME"));
        box(w, 11)->setText(QStringLiteral("TYPED ENGINE"));
        box(w, 31)->setText(QStringLiteral("9000000000"));

        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(box(w, 1)->text(), QStringLiteral("TYPED NAME"));
        QCOMPARE(box(w, 2)->text(), QStringLiteral("12, PARK STREET"));
        QCOMPARE(box(w, 31)->text(), QString());
        QVERIFY(control<QCheckBox>(w, "chkCatalyst_0")->isChecked());
        QCOMPARE(list(w, "cboVehTyp")->currentText(), QStringLiteral("4W B S | | & Above"));
        QCOMPARE(box(w, 8)->text(), QString()); // emptied by the vehicle-type choice, not written
        QCOMPARE(list(w, "CBO_Month")->currentText(), QStringLiteral("Mar"));
        QVERIFY(list(w, "cboMake")->isEnabled());
        QCOMPARE(list(w, "cboMake")->currentIndex(), -1);
        QCOMPARE(list(w, "cboModel")->count(), 0); // no make chosen: no models listed
        QCOMPARE(box(w, 11)->text(), QStringLiteral("TYPED ENGINE"));
        QCOMPARE(box(w, 12)->text(), QStringLiteral("C456"));
    }

    void monthOfManufacture_data()
    {
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("shown");
        // The operator had chosen "Jun" before the lookup.
        QTest::newRow("stored month") << QVariant(3) << "2011" << "Mar";
        QTest::newRow("December") << QVariant(12) << "2011" << "Dec";
        QTest::newRow("no month") << QVariant(0) << "2011" << "Select";
        QTest::newRow("null month") << QVariant() << "2011" << "Select";
        // With the year 2000 the stored year's first three characters ("200") name no entry.
        QTest::newRow("no month, year 2000") << QVariant(0) << "2000" << "Jun";
        QTest::newRow("month that names none") << QVariant(13) << "2011" << "Jun";
    }
    void monthOfManufacture()
    {
        QFETCH(QVariant, month);
        QFETCH(QString, year);
        QFETCH(QString, shown);
        insertStoredRow(storedRow({{Col::Month, month}, {Col::DateOfMfg, year}}));
        open();
        list(w, "CBO_Month")->setCurrentIndex(6);
        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(box(w, 8)->text(), year);
        QCOMPARE(list(w, "CBO_Month")->currentText(), shown);
    }

    void othersMakeAndModelShowTheirTypedBoxesWithoutAMessage()
    {
        // A 2-wheeler saved with the listed make and model "Others": their choices put the typed
        // boxes in place of the lists; the model's prompt is not shown inside the lookup.
        insertStoredRow(storedRow({{Col::EngineType, "2 Stroke"}, {Col::VehicleType, "2W Mfg After 31st Mar 2000"},
                         {Col::Make, "Others"}, {Col::Model, "Others"}}));
        open();
        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(list(w, "cboMake")->currentText(), QStringLiteral("Others"));
        QCOMPARE(list(w, "cboModel")->currentText(), QStringLiteral("Others"));
        QVERIFY(list(w, "cboMake")->isHidden());
        QVERIFY(list(w, "cboModel")->isHidden());
        QVERIFY(box(w, 9)->isVisible());
        QVERIFY(box(w, 10)->isVisible());
        QCOMPARE(box(w, 12)->text(), QStringLiteral("C456")); // the steps after them still ran
    }

    void aFailingListHandlerSkipsOnlyItsStep()
    {
        // The makes can't be read: the vehicle-type choice fails part-way, the make and model
        // find nothing to choose, and every other step still runs, without a message.
        insertStoredRow(storedRow());
        open();
        sqlExec(QStringLiteral("alter table tbl_Models rename to tbl_Moved"));
        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(list(w, "cboVehTyp")->currentText(), QStringLiteral("4W B S | | & Above"));
        QCOMPARE(list(w, "cboMake")->count(), 0);
        QCOMPARE(box(w, 8)->text(), QStringLiteral("2011"));
        QCOMPARE(list(w, "CBO_Month")->currentText(), QStringLiteral("Mar"));
        QVERIFY(list(w, "cboMake")->isEnabled());
        QCOMPARE(box(w, 11)->text(), QStringLiteral("E123"));
        QCOMPARE(box(w, 12)->text(), QStringLiteral("C456"));
    }

    // --- A saved test stays as saved --------------------------------------------------------

    void lockedWindowCopiesNothingAndDisablesTheMakeButton()
    {
        insertStoredRow(storedRow());
        open();
        box(w, 1)->setText(QStringLiteral("SAVED OWNER"));
        QVERIFY(control<QPushButton>(w, "Cmd_NewVeh")->isEnabled());

        // Locked while the lookup is already open (the test was saved meanwhile).
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        w->SetInputsLocked(true);
        QVERIFY(!control<QPushButton>(w, "Cmd_NewVeh")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Old_Vehno_Btn")->isEnabled());
        const QMap<QString, QString> saved = snapshot();
        d->Old_Vehicle->setEditText(QStringLiteral("WB02AB1234"));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(snapshot(), saved);

        // Opened after the lock: still nothing.
        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(snapshot(), saved);

        // Unlocked (the next vehicle): the New button and the lookup work again.
        w->SetInputsLocked(false);
        QVERIFY(control<QPushButton>(w, "Cmd_NewVeh")->isEnabled());
        lookUpAndWait(QStringLiteral("WB02AB1234"));
        QCOMPARE(box(w, 1)->text(), QStringLiteral("RINA DAS"));
    }

    // --- Closing ------------------------------------------------------------------------------

    void closingTheTestWindowClosesTheLookup()
    {
        open();
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        QVERIFY(d && d->isVisible());

        // A refused close keeps both open.
        w->RefuseClose = true;
        QVERIFY(!w->requestClose());
        QTest::qWait(20);
        QVERIFY(d && d->isVisible());

        w->RefuseClose = false;
        QVERIFY(w->requestClose());
        QTRY_VERIFY(d.isNull());
    }

    void deletingTheTestWindowClosesTheLookup()
    {
        open();
        QTest::mouseClick(w->Old_Vehno_Btn, Qt::LeftButton);
        QPointer<Old_Rec_Dialog> d = w->oldRecDialog();
        QVERIFY(d);
        delete w.data();
        QTRY_VERIFY(d.isNull());
    }
};

QTEST_MAIN(TestOldRecDialog)
#include "tst_old_rec_dialog.moc"
