// The saved-test window under the main window: its lists, showing a stored test by either list,
// the photograph, the error boxes, the clearing and closing, and what it hands to printing.
#include "main_window_fixture.h"
#include "refused_reads.h"
#include "stored_tests.h"

#include "certificates/common/certificate_layout.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/print_certificate.h"
#include "certificates/common/print_prom.h"
#include "certificates/wb/wb_certificate.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "session/state_table.h"
#include "app/main_window.h"
#include "session/toolbar_state.h"
#include "inspection/certificate_source.h"
#include "inspection/frm_open.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"

#include <QMimeData>
#include <QDropEvent>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDatabase>
#include <QtTest>

#include <optional>

using namespace SavedTests;

namespace {

QString photoPath(const QString& name)
{
    return ProgramFolder::picturePath() + u'/' + name;
}

// A photograph as the save leaves it: JPEG data under its ".qzp" name.
void writePhoto(const QString& name, const QColor& colour = Qt::darkGreen, const QSize& size = QSize(64, 48))
{
    QDir().mkpath(ProgramFolder::picturePath());
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(photoPath(name), "JPG"));
}

// A stored test with its photograph.
void storeTest(const QMap<int, QVariant>& overrides = {}, const QColor& colour = Qt::darkGreen)
{
    const QVariantList row = storedTestRow(overrides);
    insertStoredRow(row);
    if (!row[Col::Picture].isNull())
        writePhoto(row[Col::Picture].toString(), colour);
}

QMap<int, QVariant> test(const char* pucc, const char* vehicle, const char* picture, const char* name = "RINA DAS")
{
    return {{Col::PUCCNo, pucc}, {Col::VehicleNo, vehicle}, {Col::Picture, picture}, {Col::Name, name}};
}

// The operator chooses the entry with this text from the list.
void choose(QComboBox* list, const QString& text)
{
    auto* m = qobject_cast<SavedTestListModel*>(list->model());
    const int row = text == list->itemText(0) ? 0 : (m ? m->findFetched(text) : -1);
    QVERIFY2(row >= 0, qPrintable(text));
    list->setCurrentIndex(row);
    emit list->activated(row);
}

// The operator chooses the test that storeTest() stores by default, by either list.
void chooseDefaultTest(frmOpen* w, bool byVehicle)
{
    if (byVehicle)
        choose(w->cboVehNo, QStringLiteral("WB02AB1234"));
    else
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));
}

bool photoShown(const frmOpen* w)
{
    return !w->Image1->pixmap().isNull();
}

QStringList clearedBoxes()
{
    QStringList names;
    for (int i = 0; i <= 31; ++i)
        names << QStringLiteral("Text2_%1").arg(i);
    names << "txtRegCO_1" << "txtRegHC_1" << "txtRegRHC_1" << "txtRegCO2_1" << "txtRegO2_1" << "txtRegNOx_1";
    return names;
}

QString boxText(const frmOpen* w, const QString& name)
{
    auto* box = w->findChild<QLineEdit*>(name);
    return box ? box->text() : QStringLiteral("<no box %1>").arg(name);
}

// Each toolbar button's state, the last button's caption and Print's tag.
QString toolbarText()
{
    QStringList parts;
    for (int b : {TbButton::New, TbButton::Open, TbButton::Reports, TbButton::Backup, TbButton::Settings,
                  TbButton::PageSetup, TbButton::Print, TbButton::Help})
        parts << MainToolbar::caption(b) + (MainToolbar::isEnabled(b) ? u'+' : u'-')
                     + (MainToolbar::isPressed(b) ? QStringLiteral("*") : QString());
    return parts.join(u' ') + u' ' + MainToolbar::caption(TbButton::Exit) + QStringLiteral(" tag:")
           + MainToolbar::tag(TbButton::Print);
}

// Every box of the window holds the test that storeTest() stores by default.
void showsTheStoredTest(const frmOpen* w)
{
    const QMap<QString, QString> expected = {
        {"Text2_0", "RINA DAS"}, {"Text2_1", "12, PARK STREET"}, {"Text2_2", "KOLKATA"}, {"Text2_3", "-"},
        {"Text2_4", "05/03/2016"}, {"Text2_5", "10:15 AM"}, {"Text2_6", "WB02AB1234"}, {"Text2_7", "2011"},
        {"Text2_8", "4 Stroke"}, {"Text2_9", "2W Mfg After 31st Mar 2000"}, {"Text2_10", "HONDA"},
        {"Text2_11", "ACTIVA"}, {"Text2_12", "Petrol"}, {"Text2_13", "E123"}, {"Text2_14", "C456"},
        {"Text2_15", "12345"}, {"txtRegCO_1", "3.5"}, {"txtRegHC_1", "4500"}, {"txtRegRHC_1", "  -"},
        {"txtRegCO2_1", ""}, {"txtRegO2_1", ""}, {"txtRegNOx_1", ""},
        {"Text2_22", "0.45"}, {"Text2_16", "----"}, {"Text2_17", "1200"}, {"Text2_18", "--"},
        {"Text2_19", "12.50"}, {"Text2_20", "1.20"}, {"Text2_21", "--"}, {"Text2_23", "900"},
        {"Text2_24", "70"}, {"Text2_25", "--"}, {"Text2_26", "--"}, {"Text2_27", "1.010"},
        {"Text2_28", "14.70"}, {"Text2_29", "0.5"}, {"Text2_30", "PASS"}, {"Text2_31", "60"},
        {"Text2_32", "Mar"}, {"Text2_33", "+919876543210"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(boxText(w, it.key()), it.value());
    QCOMPARE(w->findChildren<QLineEdit*>(QRegularExpression("^(Text2|txtReg)")).size(), expected.size());
    QVERIFY(w->chkCatalyst[1]->isChecked());
    QCOMPARE(w->Label2[17]->text(), QStringLiteral("CO Act :"));
    QCOMPARE(w->Label2[23]->text(), QStringLiteral("CO Corr :"));
    QCOMPARE(w->Co_Correct_Val1, QStringLiteral("False"));
}

} // namespace

class TstFrmOpen : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;

    frmOpen* openWindow()
    {
        fx.click("btnOpen");
        return frmOpen::loaded();
    }
    bool printEnabled() const { return MainToolbar::isEnabled(TbButton::Print); }

private slots:
    void init()
    {
        frmMainMdi::setProgramEnd([] {});
        QVERIFY(fx.start());
    }
    void cleanup() { QVERIFY(fx.finish()); }

    // --- Loading ----------------------------------------------------------------------------

    void listsAtLoad()
    {
        app().TemperatureUnit = QStringLiteral("\u00B0C");
        storeTest(test("AB017000001", "WB01A0001", "P1.qzp"));
        storeTest(test("", "WB01A0002", "P2.qzp"));  // no certificate number: not listed
        storeTest(test("FAB017000001", "WB01A0001", "F1.qzp"));
        storeTest(test("AB017000002", "KA05B0003", "P2.qzp"));

        frmOpen* w = openWindow();
        QVERIFY(w && w->isVisible());
        QVERIFY(w->parentWidget()->isMaximized());
        QCOMPARE(w->cboPuccNo->objectName(), QStringLiteral("cboPuccNo"));
        QVERIFY(!w->cboPuccNo->isEditable());
        QVERIFY(w->cboVehNo->isEditable());
        const QStringList pucc = {"Select PUCC No.", "AB017000001", "FAB017000001", "AB017000002"};
        const QStringList vehicles = {"Select Vehicle No.", "WB01A0001", "WB01A0001", "KA05B0003"};
        QStringList gotPucc, gotVehicles;
        for (int i = 0; i < w->cboPuccNo->count(); ++i)
            gotPucc << w->cboPuccNo->itemText(i);
        for (int i = 0; i < w->cboVehNo->count(); ++i)
            gotVehicles << w->cboVehNo->itemText(i);
        QCOMPARE(gotPucc, pucc);
        QCOMPARE(gotVehicles, vehicles);
        QCOMPARE(w->cboPuccNo->currentIndex(), 0);
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("Select Vehicle No."));

        QCOMPARE(w->Label2[32]->text(), QStringLiteral("\u00B0C"));
        QCOMPARE(w->Label2[12]->text(), QStringLiteral("\u00B0C"));
        QVERIFY(!w->Text2[6]->isVisibleTo(w));
        QVERIFY(!w->PuccNoChosen && !w->VehNoChosen);
        for (const QString& name : clearedBoxes())
            QCOMPARE(boxText(w, name), QString());
        QVERIFY(!printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    // A database that cannot be read: the window still opens (so it can be closed normally), with
    // nothing to choose and the reason in a box, which says how to read the lists again: choosing
    // a list's first entry (or typing a vehicle number) tries again, and once the database is
    // there the lists are read.
    void listsOfAFailingDatabase()
    {
        storeTest();
        Database::close();
        fx.script->answerOk();
        frmOpen* w = openWindow();
        QVERIFY(w && w->isVisible());
        const QString told = QStringLiteral("Error Number : -2147467259\r\rThe database is not open.\r\rThe lists are "
                                            "not read: choose a list's first entry to read them again.");
        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(fx.script->last().text, told);
        QCOMPARE(fx.script->last().title, QStringLiteral("Fetching data "));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(w->cboPuccNo->count(), 1);
        QCOMPARE(w->cboVehNo->count(), 1);
        fx.script->answerOk();
        choose(w->cboPuccNo, QStringLiteral("Select PUCC No."));
        QCOMPARE(fx.script->shown().size(), 2);
        QCOMPARE(fx.script->last().text, told);
        QCOMPARE(w->cboPuccNo->count(), 1);

        Database::open();
        choose(w->cboVehNo, QStringLiteral("Select Vehicle No."));
        QCOMPARE(fx.script->shown().size(), 2);
        QCOMPARE(w->cboPuccNo->count(), 2);
        QCOMPARE(w->cboVehNo->count(), 2);
        chooseDefaultTest(w, true);
        showsTheStoredTest(w);
        QVERIFY(app().Flags.OpenFlagOpen);
        fx.click("btnExit");
        QVERIFY(!frmOpen::loaded());
        QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
    }

    // The window opened while the disk refuses the reads of the database (another program has
    // just written to it), each read of the opening refused in turn: the lists are read whole or
    // not at all, and the box says how to read them again; choosing a list's first entry once the
    // disk reads gives both lists whole.
    void openingWhileTheDiskRefusesReads()
    {
        for (int i = 0; i < 30; ++i)
            storeTest(test(qPrintable(QStringLiteral("AB0170001%1").arg(i, 2, 10, QLatin1Char('0'))),
                           qPrintable(QStringLiteral("WB01A%1").arg(i, 4, 10, QLatin1Char('0'))),
                           qPrintable(QStringLiteral("P1%1.qzp").arg(i, 2, 10, QLatin1Char('0')))));
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the window never got its lists");
            fx.script->clear();
            fx.script->answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            frmOpen* w = openWindow();
            const int fired = refused.end();
            QVERIFY(w && w->isVisible());
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(fx.script->shown().isEmpty());
                QCOMPARE(w->cboPuccNo->count(), 31);
                QCOMPARE(w->cboVehNo->count(), 31);
                fx.script->clear();
                break;
            }
            QCOMPARE(fx.script->shown().size(), 1);
            QVERIFY2(fx.script->last().text.endsWith(QStringLiteral("The lists are not read: choose a list's first "
                                                                    "entry to read them again.")),
                     qPrintable(fx.script->last().text));
            QCOMPARE(fx.script->last().title, QStringLiteral("Fetching data "));
            QCOMPARE(w->cboPuccNo->count(), 1);
            QCOMPARE(w->cboVehNo->count(), 1);
            choose(w->cboPuccNo, QStringLiteral("Select PUCC No."));
            QCOMPARE(fx.script->shown().size(), 1);
            QCOMPARE(w->cboPuccNo->count(), 31);
            QCOMPARE(w->cboVehNo->count(), 31);
            QCOMPARE(w->cboVehNo->itemText(30), QStringLiteral("WB01A0029"));
            fx.click("btnExit");
            QVERIFY(!frmOpen::loaded());
        }
    }

    void listCutByARefusedRead_data()
    {
        QTest::addColumn<bool>("typed"); // the vehicle number typed; else the certificate list scrolled
        QTest::newRow("the certificate list scrolled to its end") << false;
        QTest::newRow("a vehicle number typed") << true;
    }

    // A list read while the disk refuses the reads of the database, each read of the step refused
    // in turn: the drop-down scrolled to the end of the certificate list (its next page), or a
    // vehicle number typed (the vehicle's entries). A read refused part-way is never the end of
    // the list: the entries read before it stay, the list ends with a line saying it is not read
    // whole, and a box says so; choosing that line once the disk reads reads the rest, so that
    // the vehicle's latest test is there.
    void listCutByARefusedRead()
    {
        QFETCH(bool, typed);
        const int n = 2 * SavedTestListModel::PageSize + 5;
        const QString vehicle = QStringLiteral("KA05MM0007");
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 1; i <= n; ++i) {
            // The vehicle tested at the start, in the middle and last.
            const bool ours = i == 1 || i == n / 2 || i == n;
            const QString pucc = QStringLiteral("AB017%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString other = QStringLiteral("KA05NN%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString picture = QStringLiteral("P%1.qzp").arg(i);
            if (i == n)
                writePhoto(picture);
            insertStoredRow(storedTestRow(test(qPrintable(pucc), qPrintable(ours ? vehicle : other),
                                               qPrintable(picture), ours ? "OURS" : "OTHER")));
        }
        QVERIFY(db.commit());
        frmOpen* w = openWindow();
        QComboBox* list = typed ? w->cboVehNo : w->cboPuccNo;
        auto* m = qobject_cast<SavedTestListModel*>(list->model());
        QVERIFY(m);
        const QString cutNote = QStringLiteral("The list is not read whole: choose its last line to read it again.");
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the list never got read");
            // The list from its start, as the window opened.
            fx.script->clear();
            m->reload();
            choose(list, list->itemText(0));
            QCOMPARE(list->count(), SavedTestListModel::PageSize + 1);
            if (typed) {
                w->cboVehNo->lineEdit()->selectAll();
                QTest::keyClicks(w->cboVehNo->lineEdit(), vehicle.chopped(1));
            }
            fx.script->answerOk();
            std::optional<RefusedReads> refused(skip);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            if (typed)
                QTest::keyClicks(w->cboVehNo->lineEdit(), vehicle.right(1)); // the last key of the number
            else
                m->fetchMore({}); // as the drop-down does, scrolled to its end
            const int fired = refused->end();
            const int whole = typed ? 1 + 3 : 1 + 2 * SavedTestListModel::PageSize;
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QTest::qWait(10);
                QVERIFY(fx.script->shown().isEmpty());
                fx.script->clear();
                QVERIFY(!m->isCut());
                QCOMPARE(list->count(), whole);
                break;
            }
            // Told (once the drop-down would have closed), and the list ends saying it is cut.
            QTRY_COMPARE(fx.script->shown().size(), 1);
            QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("Error Number : ")), qPrintable(fx.script->last().text));
            QVERIFY2(fx.script->last().text.endsWith(cutNote), qPrintable(fx.script->last().text));
            QCOMPARE(fx.script->last().title, QStringLiteral("Fetching data "));
            QVERIFY(m->isCut());
            const int last = list->count() - 1;
            QCOMPARE(list->itemText(last), SavedTestListModel::notReadEntry());
            // Whole pages only: nothing of the page the failure cut into is shown.
            QCOMPARE(last, typed ? 1 : 1 + SavedTestListModel::PageSize);
            if (typed) {
                QCOMPARE(w->cboVehNo->currentText(), vehicle);
                QCOMPARE(w->cboVehNo->currentIndex(), 0);
            }
            QCOMPARE(w->Text2[0]->text(), QString());

            // The line chosen once the disk reads: the list reads on, nothing is shown.
            list->setCurrentIndex(last);
            emit list->activated(last);
            QCOMPARE(fx.script->shown().size(), 1);
            QVERIFY(!m->isCut());
            QCOMPARE(list->count(), whole);
            QCOMPARE(list->currentIndex(), 0);
            QCOMPARE(w->Text2[0]->text(), QString());
            if (typed) {
                QCOMPARE(w->cboVehNo->currentText(), vehicle);
                // The vehicle's tests in the order they were stored: the last is its latest.
                w->cboVehNo->setCurrentIndex(3);
                emit w->cboVehNo->activated(3);
                QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017%1").arg(n, 6, 10, QLatin1Char('0')));
                QCOMPARE(w->Text2[0]->text(), QStringLiteral("OURS"));
            } else {
                QCOMPARE(list->itemText(whole - 1), QStringLiteral("AB017%1").arg(2 * SavedTestListModel::PageSize, 6, 10, QLatin1Char('0')));
            }
        }
    }

    // --- Showing a test ---------------------------------------------------------------------

    void showsAStoredTestInEveryBox_data()
    {
        QTest::addColumn<bool>("byVehicle");
        QTest::newRow("by certificate number") << false;
        QTest::newRow("by vehicle number") << true;
    }

    void showsAStoredTestInEveryBox()
    {
        QFETCH(bool, byVehicle);
        storeTest(test("AB017000041", "KA01X0001", "P41.qzp", "SOMEONE ELSE"), Qt::red);
        storeTest({}, QColor(0, 0, 200)); // AB017000042, WB02AB1234, P42.qzp
        frmOpen* w = openWindow();

        chooseDefaultTest(w, byVehicle);

        showsTheStoredTest(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->Text2[30]->alignment(), Qt::AlignCenter);

        // Both lists show the test, whichever was chosen.
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000042"));
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        QVERIFY(!w->PuccNoChosen && !w->VehNoChosen);

        // The photograph of this test, read in place: nothing renamed.
        QVERIFY(photoShown(w));
        QCOMPARE(w->Image1->pixmap().size(), QSize(64, 48));
        const QColor c = w->Image1->pixmap().toImage().pixelColor(32, 24);
        QVERIFY2(c.blue() > 150 && c.red() < 60, qPrintable(c.name()));
        QVERIFY(QFile::exists(photoPath("P42.qzp")));
        QVERIFY(!QFile::exists(photoPath("P42.jpg")));

        // Handed to printing.
        QCOMPARE(app().CertificateSerial, 123456.0);
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));
        QVERIFY(printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    void coRowsFollowTheStoredFlag_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("coCorrectVal1");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upperCaption");
        QTest::addColumn<QString>("lowerCaption");
        // COCorrect "0.30", CO "0.45".
        QTest::newRow("corrector on") << QVariant("True") << "True" << "0.30" << "0.45" << "CO Corr :" << "CO Act :";
        QTest::newRow("corrector off") << QVariant("False") << "False" << "0.45" << "0.30" << "CO Act :" << "CO Corr :";
        QTest::newRow("no flag stored") << QVariant() << "False" << "0.45" << "0.30" << "CO Act :" << "CO Corr :";
        QTest::newRow("true in lower case") << QVariant("true") << "true" << "0.45" << "0.30" << "CO Act :" << "CO Corr :";
    }

    void coRowsFollowTheStoredFlag()
    {
        QFETCH(QVariant, flag);
        QFETCH(QString, coCorrectVal1);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, upperCaption);
        QFETCH(QString, lowerCaption);
        storeTest({{Col::COCorrectFlag, flag}, {Col::COCorrect, "0.30"}, {Col::CO, "0.45"}});
        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));

        QCOMPARE(w->Co_Correct_Val1, coCorrectVal1);
        QCOMPARE(w->Text2[22]->text(), upper);
        QCOMPARE(w->Label2[17]->text(), upperCaption);
        QCOMPARE(w->Text2[16]->text(), lower);
        QCOMPARE(w->Label2[23]->text(), lowerCaption);
        const CertificateSource s = w->certificateSource();
        QCOMPARE(s.coTop, upper);
        QCOMPARE(s.coTopCaption, upperCaption);
        QCOMPARE(s.coLower, lower);
        QCOMPARE(s.coLowerCaption, lowerCaption);
        QCOMPARE(s.coCorrector, coCorrectVal1 == u"True");
    }

    // Every column but the photograph's name null: the test still shows. Limits and readings show
    // "  -", everything else empty.
    void nullColumnsStillShow()
    {
        QVariantList row(Col::Count);
        row[Col::PUCCNo] = "AB017000050";
        row[Col::Picture] = "P50.qzp";
        insertStoredRow(row);
        writePhoto("P50.qzp");
        app().CertificateSerial = 77;
        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000050"));

        QVERIFY(fx.script->shown().isEmpty());
        QVERIFY(printEnabled());
        for (int i = 0; i <= 33; ++i) {
            const bool nullRule = i >= 16 && i <= 30;
            QCOMPARE(w->Text2[i]->text(), nullRule ? QStringLiteral("  -") : QString());
        }
        QCOMPARE(w->txtRegCO[1]->text(), QStringLiteral("  -"));
        QCOMPARE(w->txtRegHC[1]->text(), QStringLiteral("  -"));
        QCOMPARE(w->txtRegRHC[1]->text(), QStringLiteral("  -"));
        QCOMPARE(w->txtRegNOx[1]->text(), QString());
        QCOMPARE(w->Co_Correct_Val1, QStringLiteral("False"));
        QVERIFY(!w->chkCatalyst[1]->isChecked());
        QCOMPARE(app().CertificateSerial, 0.0);
        QCOMPARE(MainToolbar::tag(TbButton::Print), QString());
        QVERIFY(photoShown(w));
    }

    void monthAndCatalyst_data()
    {
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QString>("monthBox");
        QTest::addColumn<QVariant>("catalyst");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("Jan, YES") << QVariant(1) << "Jan" << QVariant("YES") << true;
        QTest::newRow("Dec, NO") << QVariant(12) << "Dec" << QVariant("NO") << false;
        QTest::newRow("0, yes") << QVariant(0) << "" << QVariant("yes") << false;
        QTest::newRow("null, null") << QVariant() << "" << QVariant() << false;
        QTest::newRow("13 names no month") << QVariant(13) << "" << QVariant("YES") << true;
    }

    void monthAndCatalyst()
    {
        QFETCH(QVariant, month);
        QFETCH(QString, monthBox);
        QFETCH(QVariant, catalyst);
        QFETCH(bool, ticked);
        storeTest({{Col::Month, month}, {Col::Catalyst, catalyst}});
        frmOpen* w = openWindow();
        choose(w->cboVehNo, QStringLiteral("WB02AB1234"));
        QCOMPARE(w->Text2[32]->text(), monthBox);
        QCOMPARE(w->chkCatalyst[1]->isChecked(), ticked);
        QCOMPARE(w->certificateSource().monthIndex, monthBox.isEmpty() ? 0 : month.toInt());
        QVERIFY(fx.script->shown().isEmpty());
    }

    // --- Errors -----------------------------------------------------------------------------

    void errorBoxes_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("byVehicle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString fetching = QStringLiteral("Fetching data ");
        const QString noRow = QStringLiteral("Error Number : 3021\r\r") + noRecordDescription();
        const QString closed = QStringLiteral("Error Number : -2147467259\r\rThe database is not open.");
        for (bool byVehicle : {false, true}) {
            const char* by = byVehicle ? " (by vehicle)" : " (by certificate)";
            QTest::addRow("photograph unreadable%s", by)
                << "bad photo" << byVehicle << QStringLiteral("Error Number : 481\r\rInvalid picture") << fetching;
            QTest::addRow("test deleted since the lists were read%s", by) << "deleted" << byVehicle << noRow << fetching;
            QTest::addRow("database failing%s", by) << "closed" << byVehicle << closed << fetching;
        }
    }

    // A failed show empties the boxes and the photograph and withdraws Print; the flag of the
    // list chosen is not left set, so the other list still works afterwards.
    void errorBoxes()
    {
        QFETCH(QString, fault);
        QFETCH(bool, byVehicle);
        QFETCH(QString, text);
        QFETCH(QString, title);

        storeTest(test("AB017000041", "KA01X0001", "P41.qzp", "FIRST OWNER"));
        storeTest(test("AB017000042", "WB02AB1234", "P42.qzp"));
        if (fault == u"bad photo") {
            QFile f(photoPath("P42.qzp"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a picture");
        }

        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000041")); // a test shown before
        QVERIFY(printEnabled());
        QVERIFY(photoShown(w));

        if (fault == u"deleted")
            sqlExec(QStringLiteral("delete from tbl_Details where PUCCNo = ?"), {QStringLiteral("AB017000042")});
        if (fault == u"closed")
            Database::close();

        fx.script->answerOk();
        chooseDefaultTest(w, byVehicle);

        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(fx.script->last().text, text);
        QCOMPARE(fx.script->last().title, title);
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(fx.script->last().buttons, Dialogs::Buttons::Ok);
        for (const QString& name : clearedBoxes())
            QCOMPARE(boxText(w, name), QString());
        QVERIFY(!photoShown(w));
        QVERIFY(!printEnabled());
        QVERIFY(!w->PuccNoChosen && !w->VehNoChosen);
        // The list chosen still shows the choice.
        if (byVehicle)
            QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        else
            QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000042"));

        // The other list shows a test again at once.
        if (fault == u"closed")
            Database::open();
        if (byVehicle)
            choose(w->cboPuccNo, QStringLiteral("AB017000041"));
        else
            choose(w->cboVehNo, QStringLiteral("KA01X0001"));
        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("FIRST OWNER"));
        QVERIFY(printEnabled());
    }

    void missingPhotographLeavesOnlyThePictureEmpty_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("byVehicle");
        for (bool byVehicle : {false, true}) {
            const char* by = byVehicle ? " (by vehicle)" : " (by certificate)";
            QTest::addRow("file gone%s", by) << "file gone" << byVehicle;
            QTest::addRow("no photograph named%s", by) << "null picture" << byVehicle;
            QTest::addRow("name outside the folder%s", by) << "outside" << byVehicle;
        }
    }

    // The test is shown in full; only the picture is empty (also of the photograph of the test
    // shown before), and the operator is told why. West Bengal's certificate cannot print without
    // it: Print, enabled for the test shown before, is withdrawn.
    void missingPhotographLeavesOnlyThePictureEmpty()
    {
        QFETCH(QString, fault);
        QFETCH(bool, byVehicle);
        app().StateIndex = 27;
        storeTest(test("AB017000041", "KA01X0001", "P41.qzp", "FIRST OWNER"), Qt::red);
        QMap<int, QVariant> o;
        if (fault == u"null picture")
            o[Col::Picture] = QVariant();
        if (fault == u"outside")
            o[Col::Picture] = "../P42.qzp";
        storeTest(o); // AB017000042, WB02AB1234, P42.qzp
        if (fault == u"file gone")
            QVERIFY(QFile::remove(photoPath("P42.qzp")));

        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000041"));
        QVERIFY(photoShown(w));
        QVERIFY(printEnabled());
        app().CertificateSerial = 41;

        fx.script->answerOk();
        chooseDefaultTest(w, byVehicle);

        QCOMPARE(fx.script->shown().size(), 1);
        QCOMPARE(fx.script->last().text, QStringLiteral("Photo of the vehicle not available."));
        QCOMPARE(fx.script->last().title, QString::fromLatin1(Dialogs::ProgramTitle));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        showsTheStoredTest(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!photoShown(w));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000042"));
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        QVERIFY(!w->PuccNoChosen && !w->VehNoChosen);

        // The values printing reads are the test's; Print is not offered.
        QCOMPARE(app().CertificateSerial, 123456.0);
        QCOMPARE(MainToolbar::tag(TbButton::Print), QStringLiteral("Petrol"));
        const CertificateSource s = w->certificateSource();
        QCOMPARE(s.puccNo, QStringLiteral("AB017000042"));
        QCOMPARE(s.name, QStringLiteral("RINA DAS"));
        QCOMPARE(s.result, QStringLiteral("PASS"));
        QVERIFY(!printEnabled());
    }

    void printWithoutPhotographOnlyWhereTheLayoutCan_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("printsWithoutPicture");
        for (int state = -1; state <= StateCount; ++state) {
            const bool lenient = state == 7 || state == 12 || state == 23; // Gujarat, Karnataka, Tamil Nadu
            QTest::addRow("%d %s", state, qPrintable(AboutStateName(state))) << state << lenient;
        }
    }

    // A test whose photograph is missing: Print is offered exactly where the state's certificate
    // prints without a picture (asked of the print sequence itself); elsewhere it would stop with
    // error 53. Where it is offered, the certificate prints with an empty picture.
    void printWithoutPhotographOnlyWhereTheLayoutCan()
    {
        QFETCH(int, state);
        QFETCH(bool, printsWithoutPicture);
        app().StateIndex = state;
        storeTest();
        QVERIFY(QFile::remove(photoPath("P42.qzp")));
        frmOpen* w = openWindow();
        fx.script->answerOk();
        chooseDefaultTest(w, false);
        QCOMPARE(fx.script->last().text, QStringLiteral("Photo of the vehicle not available."));
        QCOMPARE(printEnabled(), printsWithoutPicture);

        int error = 0;
        try {
            PrintCertificate();
        } catch (const TovixError& e) {
            error = e.number;
        }
        QCOMPARE(error, printsWithoutPicture ? 0 : 53);
        if (!printsWithoutPicture)
            return;
        Print_Prom* prompt = Print_Prom::loaded();
        QVERIFY(prompt);
        int images = 0;
        for (const Report::Section& section : LoadedCertificateReport(state)->Model.sections)
            for (const Report::Control& c : section.controls)
                if (c.kind == Report::Kind::Image) {
                    ++images;
                    QVERIFY(c.picture.isNull());
                }
        QCOMPARE(images, 1);
        prompt->OKButton->click();
        QVERIFY(!Print_Prom::loaded());
        QCOMPARE(QDir(fx.env->printFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    }

    // --- The two lists together ---------------------------------------------------------------

    // A vehicle tested twice: choosing its second test by certificate number shows that test and
    // selects that test's own entry in the vehicle list; choosing the vehicle's first entry shows
    // the first test and sets the certificate list to it.
    void listsFollowEachOther()
    {
        storeTest(test("AB017000010", "WB02AB1234", "P10.qzp", "FIRST TEST"));
        storeTest(test("AB017000011", "KA01X0001", "P11.qzp", "OTHER VEHICLE"));
        storeTest(test("AB017000012", "wb02ab1234", "P12.qzp", "SECOND TEST"));
        frmOpen* w = openWindow();

        choose(w->cboPuccNo, QStringLiteral("AB017000012"));
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("SECOND TEST"));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000012"));
        // The vehicle list's entry of this test, not the first entry of the number (which the
        // database matches without regard to case); the hidden box holds the number as this
        // test stored it.
        QCOMPARE(w->cboVehNo->currentIndex(), 3);
        QCOMPARE(w->Text2[6]->text(), QStringLiteral("wb02ab1234"));
        QCOMPARE(w->certificateSource().puccNo, QStringLiteral("AB017000012"));
        QCOMPARE(w->certificateSource().vehicleNo, QStringLiteral("wb02ab1234"));

        // The vehicle's first entry, as the operator picks it.
        w->cboVehNo->setCurrentIndex(1);
        emit w->cboVehNo->activated(1);
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("FIRST TEST"));
        QCOMPARE(w->Text2[6]->text(), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000010"));
        QCOMPARE(w->cboVehNo->currentIndex(), 1);
        QCOMPARE(w->certificateSource().vehicleNo, QStringLiteral("WB02AB1234"));

        // The keyboard chooses too.
        w->cboPuccNo->setFocus();
        QTest::keyClick(w->cboPuccNo, Qt::Key_Down);
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000011"));
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("OTHER VEHICLE"));
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("KA01X0001"));
        QCOMPARE(w->cboVehNo->currentIndex(), 2);
        QVERIFY(!w->PuccNoChosen && !w->VehNoChosen);
        QVERIFY(fx.script->shown().isEmpty());
    }

    void vehicleEntriesShowTheirOwnTests_data()
    {
        QTest::addColumn<QString>("typed");    // typed into the vehicle list first; empty: the full list
        QTest::addColumn<QList<int>>("order"); // the vehicle's entries (1 = its first test) in the order chosen
        QTest::newRow("tested twice, the later entry first") << QString() << QList<int>{2, 1};
        QTest::newRow("tested twice, in order") << QString() << QList<int>{1, 2};
        QTest::newRow("tested three times, typed, last first") << QStringLiteral("gj01") << QList<int>{3, 1, 2};
    }

    // A vehicle tested more than once is listed once per test, and each entry shows the test it
    // stands for: its certificate number, owner, date and serial, the certificate list set to it,
    // and Print reprints that test's certificate. The certificate list stays as it is: each
    // number shows its own test.
    void vehicleEntriesShowTheirOwnTests()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, order);
        app().StateIndex = 27;
        struct Test
        {
            const char* pucc;
            const char* name;
            const char* date;
            double serial;
        };
        QList<Test> tests = {{"AB017000002", "MONTHS AGO", "2016-01-12", 2}, {"AB017000003", "TODAY", "2016-07-30", 3}};
        if (order.size() == 3)
            tests << Test{"FAB017000004", "FAILED LATER", "2016-08-02", 0};
        const QString vehicle = QStringLiteral("GJ01AB1234");
        QStringList certificates;
        for (int i = 0; i < tests.size(); ++i) {
            const Test& t = tests[i];
            QMap<int, QVariant> o = test(t.pucc, i == 2 ? "gj01ab1234" : "GJ01AB1234",
                                         qPrintable(QStringLiteral("P%1.qzp").arg(i)), t.name);
            o[Col::TestDate] = t.date;
            o[Col::CerNo] = t.serial;
            storeTest(o);
            certificates << QString::fromLatin1(t.pucc);
            // Another vehicle between the tests.
            storeTest(test(qPrintable(QStringLiteral("AB01701000%1").arg(i)), "GJ05ZZ0009",
                           qPrintable(QStringLiteral("Q%1.qzp").arg(i)), "OTHER"));
            certificates << QStringLiteral("AB01701000%1").arg(i);
        }
        frmOpen* w = openWindow();
        if (!typed.isEmpty()) {
            w->cboVehNo->lineEdit()->selectAll();
            QTest::keyClicks(w->cboVehNo->lineEdit(), typed);
            QCOMPARE(w->cboVehNo->count(), 1 + tests.size());
        }
        // The rows of the vehicle's entries: every other row of the full list, or the narrowed list.
        const auto rowOf = [&](int entry) { return typed.isEmpty() ? 2 * entry - 1 : entry; };

        // What each vehicle entry hands to certificate printing, by certificate number.
        QMap<QString, CertificateSource> byVehicleEntry;
        for (int entry : order) {
            const Test& t = tests[entry - 1];
            const int row = rowOf(entry);
            QCOMPARE(w->cboVehNo->itemText(row).toUpper(), vehicle);
            w->cboVehNo->setCurrentIndex(row);
            emit w->cboVehNo->activated(row);
            QVERIFY(fx.script->shown().isEmpty());
            QCOMPARE(w->Text2[0]->text(), QString::fromLatin1(t.name));
            QCOMPARE(w->Text2[4]->text(), Dates::shortDate(Dates::fromIso(QString::fromLatin1(t.date))));
            QCOMPARE(w->cboPuccNo->currentText(), QString::fromLatin1(t.pucc));
            QCOMPARE(w->cboVehNo->currentIndex(), row);
            QCOMPARE(app().CertificateSerial, t.serial);
            const CertificateSource s = w->certificateSource();
            QCOMPARE(s.puccNo, QString::fromLatin1(t.pucc));
            QCOMPARE(s.certificateSerial, t.serial);
            QCOMPARE(s.name, QString::fromLatin1(t.name));
            byVehicleEntry.insert(s.puccNo, s);
            QVERIFY(photoShown(w));
            QVERIFY(printEnabled());
        }

        // The certificate list: every test once, in storing order, each showing its own test and
        // selecting that test's entry in the vehicle list.
        QStringList listed;
        for (int row = 1; row < w->cboPuccNo->count(); ++row)
            listed << w->cboPuccNo->itemText(row);
        QCOMPARE(listed, certificates);
        for (int i = 0; i < tests.size(); ++i) {
            choose(w->cboPuccNo, QString::fromLatin1(tests[i].pucc));
            QCOMPARE(w->Text2[0]->text(), QString::fromLatin1(tests[i].name));
            QCOMPARE(app().CertificateSerial, tests[i].serial);
            QCOMPARE(w->cboVehNo->currentText().toUpper(), vehicle);
            QCOMPARE(w->cboVehNo->currentData(Qt::UserRole), w->cboPuccNo->currentData(Qt::UserRole));
            // Value by value what the certificate list gives for the same stored row: every
            // certificate builder takes nothing else.
            QVERIFY(w->certificateSource() == byVehicleEntry.value(QString::fromLatin1(tests[i].pucc)));
        }

        // What Print reprints: the vehicle's entry chosen first, chosen again.
        const Test& first = tests[order.first() - 1];
        w->cboVehNo->setCurrentIndex(rowOf(order.first()));
        emit w->cboVehNo->activated(rowOf(order.first()));
        QCOMPARE(w->cboPuccNo->currentText(), QString::fromLatin1(first.pucc));
        fx.click("btnPrint");
        QVERIFY(dsrWBPrint::loaded());
        QCOMPARE(dsrWBPrint::loaded()->control(QStringLiteral("Label95")).caption, QString::fromLatin1(first.pucc));
        QCOMPARE(dsrWBPrint::loaded()->control(QStringLiteral("Label96")).caption, QString::fromLatin1(first.name));
        QVERIFY(fx.script->shown().isEmpty());
    }

    // Typing into the vehicle list narrows it and shows nothing until an entry is chosen.
    void typingShowsNothingUntilChosen()
    {
        storeTest(test("AB017000010", "WB02AB1234", "P10.qzp", "FIRST"));
        storeTest(test("AB017000011", "KA01X0001", "P11.qzp", "SECOND"));
        storeTest(test("AB017000012", "WB09ZZ0001", "P12.qzp", "THIRD"));
        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000011"));

        w->cboVehNo->lineEdit()->clear();
        QTest::keyClicks(w->cboVehNo->lineEdit(), QStringLiteral("wb0"));
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("wb0"));
        QCOMPARE(w->cboVehNo->count(), 3);
        QCOMPARE(w->cboVehNo->itemText(1), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboVehNo->itemText(2), QStringLiteral("WB09ZZ0001"));
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("SECOND"));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000011"));

        choose(w->cboVehNo, QStringLiteral("WB09ZZ0001"));
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("THIRD"));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000012"));
        QVERIFY(printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    // A vehicle number dropped onto the box, or pasted with the middle button, while it shows
    // "Select Vehicle No." replaces that text instead of going into it: the list narrows to the
    // number and nothing is shown until an entry is chosen.
    void droppedNumberReplacesThePrompt()
    {
        storeTest(test("AB017000010", "WB02AB1234", "P10.qzp", "OLD TEST"));
        storeTest(test("AB017000011", "KA01X0001", "P11.qzp", "OTHER VEHICLE"));
        storeTest(test("AB017000012", "WB02AB1234", "P12.qzp", "NEW TEST"));
        frmOpen* w = openWindow();
        QLineEdit* edit = w->cboVehNo->lineEdit();
        QCOMPARE(edit->text(), QStringLiteral("Select Vehicle No."));
        QMimeData dragged;
        dragged.setText(QStringLiteral("WB02AB1234"));
        const QPointF at(edit->width() / 2.0, edit->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboVehNo->currentIndex(), 0);
        QCOMPARE(w->cboVehNo->count(), 3);
        QCOMPARE(w->Text2[0]->text(), QString());
        QVERIFY(!printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    void typedNumberChoosesNothing_data()
    {
        QTest::addColumn<QString>("how"); // what ends the typing
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("the list's arrow") << "arrow";
    }

    // A vehicle tested twice, its number typed in full into the vehicle list (a click into the box
    // first, which takes "Select Vehicle No." whole), then Enter, Tab or the list's arrow: no
    // test is shown (not the vehicle's first, the old one), Print stays disabled, and the typed
    // number stays. Only an entry chosen from the list shows its test; the newest is the last.
    void typedNumberChoosesNothing()
    {
        QFETCH(QString, how);
        storeTest(test("AB017000010", "WB02AB1234", "P10.qzp", "OLD TEST"));
        storeTest(test("AB017000011", "KA01X0001", "P11.qzp", "OTHER VEHICLE"));
        storeTest(test("AB017000012", "WB02AB1234", "P12.qzp", "NEW TEST"));
        frmOpen* w = openWindow();
        fx.mw->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.mw));
        QTest::mouseClick(w->cboVehNo->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(w->cboVehNo->hasFocus());
        QTest::keyClicks(w->cboVehNo->lineEdit(), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboVehNo->count(), 3);

        if (how == u"Enter") {
            QTest::keyClick(w->cboVehNo, Qt::Key_Return);
        } else if (how == u"Tab") {
            QTest::keyClick(w->cboVehNo, Qt::Key_Tab);
            QTRY_VERIFY(!w->cboVehNo->hasFocus());
        } else {
            QTest::mouseClick(w->cboVehNo, Qt::LeftButton, {}, QPoint(w->cboVehNo->width() - 6, w->cboVehNo->height() / 2));
            QTRY_VERIFY(w->cboVehNo->view()->isVisible());
            w->cboVehNo->hidePopup();
        }
        QTest::qWait(10);
        QCOMPARE(w->cboVehNo->currentIndex(), 0);
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboPuccNo->currentIndex(), 0);
        for (const QString& name : clearedBoxes())
            QCOMPARE(boxText(w, name), QString());
        QVERIFY(!photoShown(w));
        QVERIFY(!printEnabled());

        // The vehicle's entries in the order its tests were stored: the last is the newest.
        QCOMPARE(w->cboVehNo->itemText(1), QStringLiteral("WB02AB1234"));
        QCOMPARE(w->cboVehNo->itemText(2), QStringLiteral("WB02AB1234"));
        w->cboVehNo->setCurrentIndex(2);
        emit w->cboVehNo->activated(2);
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("NEW TEST"));
        QCOMPARE(w->cboPuccNo->currentText(), QStringLiteral("AB017000012"));
        QVERIFY(printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    void firstEntryClearsTheWindow_data()
    {
        QTest::addColumn<bool>("vehicleList");
        QTest::newRow("Select PUCC No.") << false;
        QTest::newRow("Select Vehicle No.") << true;
    }

    // The boxes, limits and photograph are emptied (the month and the mobile number stay), both
    // lists go back to their first entry, and Print is withdrawn.
    void firstEntryClearsTheWindow()
    {
        QFETCH(bool, vehicleList);
        storeTest();
        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));
        QVERIFY(printEnabled());

        choose(vehicleList ? w->cboVehNo : w->cboPuccNo,
               vehicleList ? QStringLiteral("Select Vehicle No.") : QStringLiteral("Select PUCC No."));
        for (const QString& name : clearedBoxes())
            QCOMPARE(boxText(w, name), QString());
        QCOMPARE(w->Text2[32]->text(), QStringLiteral("Mar"));
        QCOMPARE(w->Text2[33]->text(), QStringLiteral("+919876543210"));
        QVERIFY(!photoShown(w));
        QCOMPARE(w->cboPuccNo->currentIndex(), 0);
        QCOMPARE(w->cboVehNo->currentIndex(), 0);
        QCOMPARE(w->cboVehNo->currentText(), QStringLiteral("Select Vehicle No."));
        QVERIFY(!printEnabled());
        QVERIFY(fx.script->shown().isEmpty());
    }

    // A mouse button on a box sends the focus to the certificate list and changes nothing.
    void mouseOnABoxFocusesTheCertificateList()
    {
        storeTest();
        frmOpen* w = openWindow();
        fx.mw->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.mw));
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));
        w->Text2[0]->setFocus();
        QTest::mouseClick(w->chkCatalyst[1], Qt::LeftButton);
        QVERIFY(w->chkCatalyst[1]->isChecked());
        QVERIFY(w->cboPuccNo->hasFocus());
        w->Text2[0]->setFocus();
        QTest::mouseDClick(w->txtRegHC[1], Qt::LeftButton);
        QVERIFY(w->cboPuccNo->hasFocus());
        QCOMPARE(w->txtRegHC[1]->selectedText(), QString());
    }

    // --- Printing and closing ---------------------------------------------------------------

    void certificateSourceMatchesTheStoredRow_data()
    {
        QTest::addColumn<QVariant>("fuel");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<int>("fuelIndex");
        QTest::addColumn<bool>("biFuel");
        QTest::addColumn<QString>("rhcCaption");
        QTest::addColumn<QString>("cce");
        // Limit "3.5"; compared CO "0.45" with the corrector off, "0.30" with it on.
        QTest::newRow("petrol, corrector off")
            << QVariant("Petrol") << QVariant("False") << 0 << false << "RHC :" << "87.1428571428571";
        QTest::newRow("LPG, corrector on")
            << QVariant("LPG") << QVariant("True") << 1 << false << "RHC :" << "91.4285714285714";
        QTest::newRow("bi-fuel petrol and CNG")
            << QVariant("PET - CNG") << QVariant("False") << 2 << true << "NMHC :" << "87.1428571428571";
        QTest::newRow("CNG, no CO limit stored")
            << QVariant("CNG") << QVariant("False") << 2 << false << "NMHC :" << "";
    }

    // What the window hands to the certificate builders is the stored test: made into a row
    // again, it gives the row back.
    void certificateSourceMatchesTheStoredRow()
    {
        QFETCH(QVariant, fuel);
        QFETCH(QVariant, flag);
        QFETCH(int, fuelIndex);
        QFETCH(bool, biFuel);
        QFETCH(QString, rhcCaption);
        QFETCH(QString, cce);
        QMap<int, QVariant> o = {{Col::Fuel, fuel}, {Col::COCorrectFlag, flag}, {Col::COCorrect, "0.30"},
                                 {Col::RegRHC, "6000"}};
        if (cce.isEmpty())
            o[Col::RegCO] = "";
        if (fuelIndex == 0)
            o[25] = "--"; // NM/RHC of a petrol test
        else if (!biFuel)
            o[24] = "--"; // HC of a gas test
        else
            o[25] = "80";
        storeTest(o);
        const QVariantList stored = storedTestRow(o);
        frmOpen* w = openWindow();
        choose(w->cboVehNo, QStringLiteral("WB02AB1234"));

        const CertificateSource s = w->certificateSource();
        QCOMPARE(s.fuelIndex, fuelIndex);
        QCOMPARE(s.biFuel, biFuel);
        QCOMPARE(s.printTag, fuel.toString());
        QCOMPARE(s.certificateSerial, 123456.0);
        QCOMPARE(s.temperatureUnit, app().TemperatureUnit);
        // What the test window shows beside the stored values.
        QCOMPARE(s.rhcCaption, rhcCaption);
        QCOMPARE(s.cce, cce);
        const QVariantList again = Details::detailsRow(s, s.coCorrector, stored[Col::Picture].toString());
        for (int i : QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 89}) {
            QVERIFY2(again[i].toString() == stored[i].toString(),
                     qPrintable(QStringLiteral("column %1: %2 / %3").arg(i).arg(again[i].toString(), stored[i].toString())));
        }
    }

    // Print takes the fuel from the tag the window set: West Bengal's LPG captions.
    void printUsesTheShownTest()
    {
        app().StateIndex = 27;
        storeTest({{Col::Fuel, "LPG"}});
        frmOpen* w = openWindow();
        QCOMPARE(app().ActiveRecordForm, 2);
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));
        QVERIFY(printEnabled());
        fx.click("btnPrint");
        QVERIFY(dsrWBPrint::loaded());
        QCOMPARE(dsrWBPrint::loaded()->control(QStringLiteral("Label59")).caption, QStringLiteral("LPG"));
        QCOMPARE(MainToolbar::tag(TbButton::Print), QString());
    }

    void printWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("Delhi") << 5;
        QTest::newRow("West Bengal (the fuel tag read and cleared)") << 27;
    }

    // Print of the test shown while the disk refuses the reads of the database (another program
    // has just written to it), each read of the print refused in turn: the failure is told as the
    // print's ("Print Info"), no certificate stays behind, and the toolbar is as it was (Reports,
    // Backup, Page setup and Print enabled, Print's fuel tag kept); Print once the disk reads
    // opens the print prompt.
    void printWhileTheDiskRefusesReads()
    {
        QFETCH(int, state);
        app().StateIndex = state;
        storeTest({{Col::Fuel, "LPG"}});
        frmOpen* w = openWindow();
        const auto showTest = [&] {
            choose(w->cboPuccNo, QStringLiteral("Select PUCC No."));
            choose(w->cboPuccNo, QStringLiteral("AB017000042"));
        };
        // Print opens the prompt over the certificate; Cancel and Close take both away.
        const auto printOpensThePrompt = [&] {
            fx.click("btnPrint");
            QVERIFY(Print_Prom::loaded());
            QVERIFY(CertificateLayout(state).loadedReport());
            Print_Prom::loaded()->CancelButton->click();
            fx.click("btnExit");
            QVERIFY(!CertificateLayout(state).loadedReport());
        };
        showTest();
        const QString before = toolbarText();
        QCOMPARE(before, QStringLiteral("New+ Open- Reports+ Backup+ Settings+ Page setup+ Print+ Help+ Close tag:LPG"));
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the print never got through");
            fx.script->clear();
            fx.script->answerOk();
            std::optional<RefusedReads> refused(skip);
            QVERIFY2(refused->failure().isEmpty(), qPrintable(refused->failure()));
            fx.click("btnPrint");
            const int fired = refused->end();
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QCOMPARE(fx.script->shown().size(), 0);
                QVERIFY(Print_Prom::loaded());
                fx.script->clear();
                Print_Prom::loaded()->CancelButton->click();
                fx.click("btnExit");
                break;
            }
            QCOMPARE(fx.script->shown().size(), 1);
            QVERIFY2(fx.script->last().text.startsWith(QStringLiteral("Error No : ")), qPrintable(fx.script->last().text));
            QCOMPARE(fx.script->last().title, QStringLiteral("Print Info"));
            QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
            QVERIFY(!Print_Prom::loaded());
            QVERIFY(!CertificateLayout(state).loadedReport());
            QVERIFY(!app().Flags.OpenFlagCertificate);
            QCOMPARE(toolbarText(), before);

            printOpensThePrompt();
            showTest();
            QCOMPARE(toolbarText(), before);
        }
    }

    void closingRestoresTheToolbar_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close box";
        QTest::newRow("toolbar Close") << "btnExit";
        QTest::newRow("toolbar New") << "btnNew";
    }

    void closingRestoresTheToolbar()
    {
        QFETCH(QString, how);
        storeTest();
        frmOpen* w = openWindow();
        choose(w->cboPuccNo, QStringLiteral("AB017000042"));
        QVERIFY(printEnabled());
        QVERIFY(!MainToolbar::isEnabled(TbButton::Open));

        if (how == u"close box")
            w->parentWidget()->close();
        else
            fx.click(qPrintable(how));
        QVERIFY(!frmOpen::loaded());
        QVERIFY(!app().Flags.OpenFlagOpen);
        QVERIFY(!printEnabled());
        QVERIFY(MainToolbar::isEnabled(TbButton::Open));
        if (how == u"btnNew") {
            QCOMPARE(app().ActiveRecordForm, 1);
            QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Close"));
        } else {
            QCOMPARE(app().ActiveRecordForm, 0);
            QCOMPARE(MainToolbar::caption(TbButton::Exit), QStringLiteral("Exit"));
        }

        // Opened again, the window reads its lists afresh.
        if (how == u"btnNew")
            return;
        storeTest(test("AB017000043", "KA01X0009", "P43.qzp"));
        w = openWindow();
        QCOMPARE(w->cboPuccNo->count(), 3);
        QCOMPARE(w->cboPuccNo->currentIndex(), 0);
        QCOMPARE(w->Text2[0]->text(), QString());
    }
};

QTEST_MAIN(TstFrmOpen)
#include "tst_frm_open.moc"
