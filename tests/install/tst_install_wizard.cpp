// The installation wizard's pages 1, 2, 3 and 5, the way between them, Finish, and the close box
// that ends the program; the whole wizard from an empty store to the main window, both through
// the instrument page against the simulated analyser and on the path that skips it. The
// instrument page's own cases are in tst_install_page4.cpp.

#include "analyser_simulator.h"
#include "denied_device.h"
#include "dialog_script.h"
#include "disk_crash.h"
#include "pseudo_terminal.h"
#include "test_env.h"

#include "platform/database.h"
#include "platform/masked_edit.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "install/install_page1.h"
#include "install/install_page2.h"
#include "install/install_page3.h"
#include "install/install_page4.h"
#include "install/install_page5.h"
#include "install/install_wizard.h"
#include "app/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <memory>


using Dialogs::Icon;

namespace {

// Title of the wizard's own error boxes, compared exactly by checkErrorBox; it is not a page
// caption, which read "Installation Settings (n of 5)" with a capital S.
const QString WizardTitle = QStringLiteral("Installation settings");

// The wizard pages on screen (exactly one while the wizard runs).
QStringList visiblePages()
{
    // Collects every visible top-level window whose objectName begins with frmInstalSettings or
    // equals frmCentreDetails. Callers compare the result with a one-name list, so a page left
    // showing beside the next one fails. The password dialog, frmInstalPassword, does not match
    // and is never counted.
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName().startsWith(QLatin1String("frmInstalSettings"))
                               || w->objectName() == QLatin1String("frmCentreDetails")))
            out << w->objectName();
    return out;
}

// The port page's status text lies whole inside its panel, and the panel inside the page: none of
// it is cut off at the page's right edge.
bool statusShownWhole(const frmInstalSettings2* page)
{
    const QLabel* panel = page->StatusPanel;
    // The text's rectangle starts at the panel's contents corner in page coordinates and is as
    // wide as the whole string and one line high. Example: contents at x 202, text 180 wide, panel
    // from x 200 and 150 wide: the text ends at 381 and the panel at 349, so the check fails and
    // the warning gives both ranges.
    const QRect text(panel->mapTo(page, panel->contentsRect().topLeft()),
                     QSize(panel->fontMetrics().horizontalAdvance(panel->text()), panel->fontMetrics().height()));
    const QRect shown(panel->mapTo(page, QPoint(0, 0)), panel->size());
    // All three must hold: the text inside the page, the text inside the panel's outer rectangle,
    // and the panel visible.
    if (page->rect().contains(text) && shown.contains(text) && panel->isVisible())
        return true;
    qWarning("status text at %d..%d, panel %d..%d, page 0..%d", text.left(), text.right(), shown.left(), shown.right(),
             page->width() - 1);
    return false;
}

template <class Page>
Page* visiblePage(const char* name)
{
    const QList<QWidget*> found = TestEnv::visibleWindows(QString::fromLatin1(name));
    // Null both when no window and when several windows carry the name, and when the one found is
    // not of type Page; a caller's QVERIFY on the result catches all three cases.
    return found.size() == 1 ? qobject_cast<Page*>(found.first()) : nullptr;
}

template <class T>
T* control(QWidget* page, const char* name)
{
    // A null page gives a null control and a warning instead of a crash, so a missing page shows
    // up as a named missing control.
    T* c = page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        qWarning("control %s not found", name);
    return c;
}

// The installer picks an entry of a list.
void choose(QComboBox* list, int index)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick.
    // Emitting it by hand runs whatever is connected to activated, as a real choice would.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void click(QWidget* page, const char* button)
{
    // QVERIFY here returns from this helper only; QTest records the failure, and the caller goes
    // on from the click.
    QPushButton* b = control<QPushButton>(page, button);
    QVERIFY(b);
    // mouseClick on a disabled button does nothing, so without this check a disabled button would
    // pass unnoticed; its name is the failure message.
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The last box shown: an error box with an OK button, this text and this title.
void checkErrorBox(const DialogScript& script, const QString& text, const QString& title)
{
    // Only the last box is checked; how many boxes appeared is each caller's own comparison.
    QVERIFY(!script.shown().isEmpty());
    QCOMPARE(script.last().text, text);
    QCOMPARE(script.last().title, title);
    QCOMPARE(script.last().icon, Icon::Critical);
    QCOMPARE(script.last().buttons, Dialogs::Buttons::Ok);
}

QStringList centreRow()
{
    // Only the first row by rowid is read, and its first nine columns, as many as setCentreRow
    // writes. NULL becomes "<null>" so it never equals an empty string; with no row the list is
    // empty.
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Centre order by rowid"));
    QStringList out;
    if (q.next())
        for (int i = 0; i < 9; ++i)
            out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out;
}

int centreRowCount()
{
    // Needs a row from count(*), which always returns one, so the next() result is not checked.
    QSqlQuery q = sqlExec(QStringLiteral("select count(*) from tbl_Centre"));
    q.next();
    return q.value(0).toInt();
}

void setCentreRow(const QVariantList& values)
{
    // No where clause: every row is changed and none is added, so on an empty table nothing
    // happens. Values bind by position in the order of the placeholders; a QVariant() binds NULL.
    sqlExec(QStringLiteral("update tbl_Centre set \"Name\" = ?, \"Address1\" = ?, \"Address2\" = ?, \"Address3\" = ?, "
                           "\"PhoneNo\" = ?, \"LabelCode\" = ?, \"StationCode\" = ?, \"LicenceNo\" = ?, "
                           "\"LicenceValidity\" = ?"),
            values);
}

// Nine values in the order of setCentreRow's columns and of the page's Text1 boxes. Each lies
// within the typing limits checked in centrePageLimitsOnlyWhatIsTyped; "KA1" is exactly the three
// characters the label code box takes.
const QStringList SampleCentre = {
    QStringLiteral("Sai Emission Testing"), QStringLiteral("12 MG Road"),    QStringLiteral("Shivajinagar"),
    QStringLiteral("Bengaluru 560001"),     QStringLiteral("080 2286 1234"), QStringLiteral("KA1"),
    QStringLiteral("KA01-77"),              QStringLiteral("LIC/4411"),      QStringLiteral("31/12/2027")};

void fillCentre(frmCentreDetails* page, const QStringList& values)
{
    // setText bypasses the typing limits. values.value(i) returns an empty string beyond the
    // list's end, so a shorter list leaves the later boxes empty.
    for (int i = 0; i < 9; ++i)
        page->Text1[i]->setText(values.value(i));
}

} // namespace

// Each case starts from init's fresh environment and scripted boxes. The wizard's program end is
// counted in quits through the quit hook instead of ending the process.
class TestInstallWizard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Answers for message boxes, queued before the box opens. cleanup requires both pending() and
    // unexpected() to be zero, so a case queues an answer only when it expects that box.
    std::unique_ptr<DialogScript> script;
    // Its slave path is given to the program as COM 3, so index 2 of the port list, "Com 3", opens
    // it.
    std::unique_ptr<PseudoTerminal> pty; // COM 3
    // Number of times the wizard asked the program to end; set to zero in init.
    int quits = 0;

private slots:
    void init();
    void cleanup();

    void pageTexts_data();
    void pageTexts();

    void keyBoxKeepsItsNineCharacterForm();
    void keyPage_data();
    void keyPage();
    void backFromPortPageRefillsTheKeyInUpperCase();

    void portPageOpening();
    void portTestOpensAndClosesThePort();
    void portTestFailures_data();
    void portTestFailures();
    void aFailedTestLeavesNextAsItWas();
    void portPageChecks();

    void statePage_data();
    void statePage();
    void statePageRemembersTheStatePassedOn();
    void backFromStatePageTestsThePortAgain();

    void centrePageShowsTheStoredRow();
    void centrePageRequiresEveryField_data();
    void centrePageRequiresEveryField();
    void centrePageLimitsOnlyWhatIsTyped();
    void backFromCentrePageShowsInstrumentPage();
    void finishWithoutACentreRowStoresNothing();
    void finishThatCannotStoreTheSettingsKeepsTheWizardOpen();
    void finishWhoseCommitTheDiskLeftUnknownStops();

    void wholeWizardKeralaModel201();
    void wholeWizardThroughInstrumentPage_data();
    void wholeWizardThroughInstrumentPage();
    void finishDoesNotEndTheEventLoop();
    void finishEndsTheProgramWhenStartingFails();

    void closeBoxEndsTheProgramWithNothingStored_data();
    void closeBoxEndsTheProgramWithNothingStored();
};

void TestInstallWizard::init()
{
    // Environment and database come first; the pages shown later read and write through them.
    env = std::make_unique<TestEnv>();
    env->openDatabase();
    script = std::make_unique<DialogScript>();
    quits = 0;
    // Set before any page shows, so any program end a page asks for is counted rather than ending
    // the run.
    InstallWizard::setQuitHook([this] { ++quits; });
    pty = std::make_unique<PseudoTerminal>();
    // Opened before its path is given out; a failure here ends init before the environment
    // variable names a missing terminal.
    QVERIFY(pty->open());
    // The program finds COM 3's device through this variable; port index 2 then reaches the pseudo
    // terminal.
    qputenv("TOVIX_COM3", pty->slavePath().toLocal8Bit());
    // COM 7 names a device that does not exist.
    qputenv("TOVIX_COM7", QByteArray("/nonexistent/tovix-com7"));
}

void TestInstallWizard::cleanup()
{
    // Checked first, while the script still holds its record of the case.
    QCOMPARE(script->pending(), 0);
    QCOMPARE(script->unexpected(), 0);
    qunsetenv("TOVIX_COM3");
    qunsetenv("TOVIX_COM7");
    // Windows close while the counting hook is still set: closing a wizard page asks for the
    // program's end (closeBoxEndsTheProgramWithNothingStored), which must land in quits.
    TestEnv::closeAllWindows();
    InstallWizard::setQuitHook({});
    // The environment goes last, after everything that ran against it.
    script.reset();
    pty.reset();
    env.reset();
}

// ---- what every page shows ----------------------------------------------------------------

void TestInstallWizard::pageTexts_data()
{
    // Index into the table of show functions in pageTexts, from 1.
    QTest::addColumn<int>("page"); // 1 to 5
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("labels");  // in the frame, top to bottom
    // Each entry is objectName, "=", then the caption with its & mnemonic.
    QTest::addColumn<QStringList>("buttons"); // objectName=caption

    // "(1of 5)" without a blank is compared exactly, as are the blanks around the frame titles.
    QTest::newRow("page 1") << 1 << "frmInstalSettings1" << "Installation Settings (1of 5)" << "Key Details "
                            << QStringList{"Key :"} << QStringList{"cmdNext=Ne&xt"};
    QTest::newRow("page 2") << 2 << "frmInstalSettings2" << "Installation Settings (2 of 5)" << "Comport Details "
                            << QStringList{"Comport :", "Baud Rate :"} << QStringList{"cmdBack=&Back", "cmdNext=&Next"};
    QTest::newRow("page 3") << 3 << "frmInstalSettings3" << "Installation Settings (3 of 5)" << " Print Format "
                            << QStringList{"State :"} << QStringList{"cmdBack=&Back", "cmdNext=&Next"};
    QTest::newRow("page 4") << 4 << "frmInstalSettings4" << "Installation Settings (4 of 5)" << "Instrument Info "
                            << QStringList{"Version :", "Due Date :"}
                            << QStringList{"cmdRead=&Read", "cmdWrite=&Write", "cmdBack=&Back", "cmdNext=&Next"};
    QTest::newRow("page 5") << 5 << "frmCentreDetails" << "Installation Settings (5 of 5)" << " PUC Centre Details "
                            << QStringList{"Centre Name :", "Address :", "Phone No :", "Label Code :", "Station Code :",
                                           "License No :", "License Validity :"}
                            << QStringList{"cmdBack=&Back", "cmdFinish=&Finish"};
}

void TestInstallWizard::pageTexts()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, frame);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, buttons);

    // A model whose path goes through the instrument page, given before page 4 is shown.
    app().intmodel = 202;
    // The page column selects one of these five in order: 1 is page 1, 5 the centre page.
    void (*const show[])() = {ShowInstalSettings1, ShowInstalSettings2, ShowInstalSettings3, ShowInstalSettings4,
                              ShowCentreDetails};
    show[page - 1]();
    QWidget* w = TestEnv::visibleWindow(name);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    // Minimum size equal to maximum size means the user cannot resize the page.
    QVERIFY(w->minimumSize() == w->maximumSize()); // fixed size
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto* box = control<QGroupBox>(w, "Frame1");
    QVERIFY(box);
    QCOMPARE(box->title(), frame);
    QStringList shownLabels;
    // The comparison is ordered, so the order findChildren returns must match the list in the
    // data.
    for (const QLabel* l : box->findChildren<QLabel*>())
        shownLabels << l->text();
    QCOMPARE(shownLabels, labels);

    QStringList shownButtons;
    for (const QPushButton* b : w->findChildren<QPushButton*>())
        shownButtons << b->objectName() + u'=' + b->text();
    // Both lists are sorted, so the order in which buttons are created does not matter.
    shownButtons.sort();
    buttons.sort();
    QCOMPARE(shownButtons, buttons);
    // Showing a page must not open any box.
    QVERIFY(script->shown().isEmpty());
}

// ---- page 1 -------------------------------------------------------------------------------

void TestInstallWizard::keyBoxKeepsItsNineCharacterForm()
{
    // Nine places: four letters or digits, a fixed "-", four more; each open place shows "_".
    MaskedEdit box(QStringLiteral("AAAA-AAAA"), u'_');
    QCOMPARE(box.text(), QStringLiteral("____-____"));

    QTest::keyClicks(&box, QStringLiteral("0c"));
    QCOMPARE(box.text(), QStringLiteral("0c__-____"));
    // The fixed "-" is stepped over, and what is not a letter or digit is refused.
    QTest::keyClicks(&box, QStringLiteral("9a-+1"));
    // Trace: "9" and "a" fill places 3 and 4, the cursor passes the dash, the typed "-" and "+"
    // are refused, and "1" lands in place 6.
    QCOMPARE(box.text(), QStringLiteral("0c9a-1___"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("0c9a-____"));
    QTest::keyClick(&box, Qt::Key_Backspace); // over the "-"
    // Backspace over the dash clears the "a" before it and leaves the dash itself in place.
    QCOMPARE(box.text(), QStringLiteral("0c9_-____"));
    box.setCursorPosition(1);
    QTest::keyClick(&box, Qt::Key_Delete);
    // Delete clears the place after the cursor without pulling the "9" left: places keep their
    // positions.
    QCOMPARE(box.text(), QStringLiteral("0_9_-____"));

    // Text set by the program is laid into the mask whole (nothing is cut).
    box.setMaskedText(QStringLiteral("00CD-0102"));
    QCOMPARE(box.text(), QStringLiteral("00CD-0102"));
    box.setMaskedText(QStringLiteral("12"));
    QCOMPARE(box.text(), QStringLiteral("12__-____"));
    box.setText(QStringLiteral("00c901"));
    // Plain setText is laid into the mask as well: the dash goes in after four characters, and the
    // lower case is kept; upper case comes later, from the key page's Next.
    QCOMPARE(box.text(), QStringLiteral("00c9-01__"));
    box.setMaskedText({});
    QCOMPARE(box.text(), QStringLiteral("____-____"));
    // An all-blank box is not complete.
    QVERIFY(!box.isComplete());

    // Typing over a selection replaces it from its start.
    box.setMaskedText(QStringLiteral("1111-2222"));
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("AB"));
    // The text from the selection's start is replaced, and what followed becomes open places
    // again.
    QCOMPARE(box.text(), QStringLiteral("AB__-____"));
}

void TestInstallWizard::keyPage_data()
{
    QTest::addColumn<QString>("typed");
    // Empty means Next accepts the key and page 2 appears.
    QTest::addColumn<QString>("message"); // empty: accepted
    // -1 and the model 7 and "OLD" in the next columns are the values keyPage sets before the
    // click, so they mean unchanged.
    QTest::addColumn<int>("intmodel");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("key");

    // The first four hex digits give the model: 0x00C9 is 201, which sets AnalyserModel 0; 0x00CA
    // is 202, giving 1, and 0x00CD is 205, giving 2. The key is stored upper case.
    QTest::newRow("201 lower case") << "00c90102" << "" << 201 << 0 << "00C9-0102";
    QTest::newRow("202") << "00CA1234" << "" << 202 << 1 << "00CA-1234";
    QTest::newRow("205, any serial digits") << "00CDfFfF" << "" << 205 << 2 << "00CD-FFFF";
    // A non-hex character or an unfilled place is refused with "Invalid key." (small k), and
    // intmodel keeps its -1.
    QTest::newRow("G in position 9") << "00C9010G" << "Invalid key." << -1 << 7 << "OLD";
    QTest::newRow("G in position 1") << "G0C90102" << "Invalid key." << -1 << 7 << "OLD";
    QTest::newRow("unfilled position") << "00C901" << "Invalid key." << -1 << 7 << "OLD";
    QTest::newRow("nothing typed") << "" << "Invalid key." << -1 << 7 << "OLD";
    // A well-formed key of an unsupported model stores its number (0x00CB is 203, 0xFFFF is 65535)
    // but is refused with "Invalid Key." (capital K), and the other values stay.
    QTest::newRow("model 203") << "00CB0001" << "Invalid Key." << 203 << 7 << "OLD";
    QTest::newRow("model 65535") << "FFFF0001" << "Invalid Key." << 65535 << 7 << "OLD";
    QTest::newRow("model 0") << "00000001" << "Invalid Key." << 0 << 7 << "OLD";
}

void TestInstallWizard::keyPage()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, intmodel);
    QFETCH(int, model);
    QFETCH(QString, key);

    App& a = app();
    // Known values before the click, so each data column can show that a refused key changed
    // nothing.
    a.InstrumentKey = QStringLiteral("OLD");
    a.AnalyserModel = 7;
    a.intmodel = -1;

    ShowInstalSettings1();
    auto* page = visiblePage<frmInstalSettings1>("frmInstalSettings1");
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Installation Settings (1of 5)"));
    auto* box = control<MaskedEdit>(page, "MaskEdBox1");
    QVERIFY(box);
    // The box opens blank whatever key is stored; Next is enabled at once and is the default
    // button, so Enter presses it.
    QCOMPARE(box->text(), QStringLiteral("____-____"));
    QVERIFY(control<QPushButton>(page, "cmdNext")->isEnabled());
    QVERIFY(control<QPushButton>(page, "cmdNext")->isDefault());

    QTest::keyClicks(box, typed);
    // Only refused keys open a box; an answer queued for an accepted key would stay pending and
    // fail cleanup.
    if (!message.isEmpty())
        script->answerOk();
    click(page, "cmdNext");
    // Lets work queued by the click run before the results are read.
    QApplication::processEvents();

    QCOMPARE(a.intmodel, intmodel);
    QCOMPARE(a.AnalyserModel, model);
    QCOMPARE(a.InstrumentKey, key);
    if (message.isEmpty()) {
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings2")});
    } else {
        QCOMPARE(script->shown().size(), 1);
        checkErrorBox(*script, message, WizardTitle);
        QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings1")});
    }
    QCOMPARE(quits, 0);
}

void TestInstallWizard::backFromPortPageRefillsTheKeyInUpperCase()
{
    ShowInstalSettings1();
    auto* page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
    // Lower case typed; 0x00CA is model 202, which gives AnalyserModel 1.
    QTest::keyClicks(page1->MaskEdBox1, QStringLiteral("00ca00ab"));
    click(page1, "cmdNext");
    QCOMPARE(app().AnalyserModel, 1);

    auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QVERIFY(page2);
    click(page2, "cmdBack");
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings1")});
    page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
    // The key shown after Back is the stored, upper-case one, with its dash.
    QCOMPARE(page1->MaskEdBox1->text(), QStringLiteral("00CA-00AB"));

    // Next checks again and sets the model again.
    app().AnalyserModel = 9;
    click(page1, "cmdNext");
    QCOMPARE(app().AnalyserModel, 1);
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings2")});
    QVERIFY(script->shown().isEmpty());
}

// ---- page 2 -------------------------------------------------------------------------------

void TestInstallWizard::portPageOpening()
{
    ShowInstalSettings2();
    auto* page = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Installation Settings (2 of 5)"));
    auto* port = control<QComboBox>(page, "cboPort");
    auto* baud = control<QComboBox>(page, "cboBaud");
    // Fifteen ports, "Com 1" to "Com 15", and none chosen on opening.
    QCOMPARE(port->count(), 15);
    QCOMPARE(port->itemText(0), QStringLiteral("Com 1"));
    QCOMPARE(port->itemText(14), QStringLiteral("Com 15"));
    QCOMPARE(port->currentIndex(), -1);
    QCOMPARE(baud->count(), 16);
    QCOMPARE(baud->itemText(15), QStringLiteral("256000"));
    // Sixteen rates with 9600, index 6, chosen on opening; index 15 is the last, 256000.
    QCOMPARE(baud->currentIndex(), 6);
    QCOMPARE(baud->currentText(), QStringLiteral("9600"));
    // "Setting" in the singular here and "Settings" after a choice; the blanks in every status
    // text are compared exactly.
    QCOMPARE(page->statusText(), QStringLiteral("Setting : Port Not Opened."));
    QVERIFY(control<QStatusBar>(page, "StatusBar1"));
    QVERIFY(!control<QPushButton>(page, "cmdNext")->isEnabled());
    QVERIFY(control<QPushButton>(page, "cmdNext")->isDefault());

    // Enter does nothing while Next is disabled; a baud rate is not a test.
    QTest::keyClick(page, Qt::Key_Return);
    // Esc is no close command either.
    QTest::keyClick(page, Qt::Key_Escape);
    // Neither Enter nor Esc ended the program.
    QCOMPARE(quits, 0);
    choose(baud, 8);
    // With no port chosen the status has two blanks after the colon and one before the rate.
    QCOMPARE(page->statusText(), QStringLiteral("Settings :  At 19200 , n, 8, 1."));
    // Choosing a rate does not test a port, so Next stays disabled.
    QVERIFY(!page->cmdNext->isEnabled());
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings2")});
    QVERIFY(script->shown().isEmpty());
}

void TestInstallWizard::portTestOpensAndClosesThePort()
{
    ShowInstalSettings2();
    auto* page = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    // Index 2 is "Com 3", the pseudo terminal; choosing it tests the port at once.
    choose(page->cboPort, 2);
    QVERIFY(script->shown().isEmpty());
    // PortIndex holds the list index, one below the COM number.
    QCOMPARE(app().PortIndex, 2);
    QVERIFY(page->cmdNext->isEnabled());
    // After a successful test: two blanks before "At" and two before a four-digit rate.
    QCOMPARE(page->statusText(), QStringLiteral("Settings : Com 3  At  9600 , n, 8, 1."));
    QVERIFY(statusShownWhole(page));
    QVERIFY(!page->MSComm1->isOpen());
    // Not left open: another program can take the port now.
    SerialPort other;
    // Opening the same port from outside succeeds only because the page closed it after its test.
    other.open(3, 9600);
    QVERIFY(other.isOpen());
    other.close();

    // Another baud rate afterwards only changes the status (one blank around "At").
    choose(page->cboBaud, 13);
    // Index 13 is 115200; one blank on each side of "At" this time.
    QCOMPARE(page->statusText(), QStringLiteral("Settings : Com 3 At 115200 , n, 8, 1."));
    // The status is shown whole on the page's fixed width.
    QVERIFY(statusShownWhole(page));

    // Enter is Next.
    QTest::keyClick(page->cboPort, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings3")});
    QCOMPARE(app().PortIndex, 2);
    // Next carries both the port index and the rate shown to the next page.
    QCOMPARE(app().BaudText, QStringLiteral("115200"));
}

void TestInstallWizard::portTestFailures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("holdPort");
    // COM 5 gets a device only when the row asks for one; otherwise TOVIX_COM5 is left unset.
    QTest::addColumn<bool>("denied"); // COM 5 is a device this user may not open
    QTest::addColumn<QString>("message");

    // Index 6 is COM 7, whose path from init does not exist; the box gives the plain invalid-port
    // text.
    QTest::newRow("no such port") << 6 << false << false << "Invalid port selection, select right comport.";
    // Index 2 is COM 3, which holdPort keeps open in another SerialPort, so its own open fails as
    // taken.
    QTest::newRow("port held by another program") << 2 << true << false
                                                  << "Comport 3 already open, select right comport.";
    // %1 the device, %2 the user.
    QTest::newRow("port this user may not open")
        << 4 << false << true
        << "comport : 5 (%1) cannot be opened: permission denied.\nUser %2 may not use this serial device. "
           "Add the user to group dialout (as administrator: adduser %2 dialout), then log out and log in again.";
}

void TestInstallWizard::portTestFailures()
{
    QFETCH(int, index);
    QFETCH(bool, holdPort);
    QFETCH(bool, denied);
    QFETCH(QString, message);

    SerialPort holder;
    // Held before the page opens, so the page's test finds the port taken.
    if (holdPort)
        holder.open(3, 9600);
    std::unique_ptr<DeniedDevice> device;
    // Runs on every way out of the case, including QSKIP and a failed check, so COM 5 never stays
    // pointed at this case's device.
    const auto unsetCom5 = qScopeGuard([] { qunsetenv("TOVIX_COM5"); });
    if (denied) {
        device = std::make_unique<DeniedDevice>(0060, "dialout");
        // Where the device cannot be made, its failure text is the reason for skipping.
        if (!device->failure().isEmpty())
            QSKIP(qPrintable(device->failure()));
        qputenv("TOVIX_COM5", device->path().toLocal8Bit());
        message = message.arg(device->path(), DeniedDevice::user());
    }

    ShowInstalSettings2();
    auto* page = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    // The page must be active for the focus checks below to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(page));
    // Focus is put elsewhere first, so the later check shows the page moved it back to the port
    // list.
    page->cmdBack->setFocus();
    script->answerOk();
    choose(page->cboPort, index);

    QCOMPARE(script->shown().size(), 1);
    checkErrorBox(*script, message, QStringLiteral("Commport Selection"));
    QCOMPARE(page->statusText(), QStringLiteral("Error opening comport."));
    QVERIFY(page->cboPort->hasFocus());
    QVERIFY(!page->cmdNext->isEnabled());
    // The chosen index is stored before the test, and stays when the test fails.
    QCOMPARE(app().PortIndex, index); // recorded although the test failed
    QVERIFY(!page->MSComm1->isOpen());
}

void TestInstallWizard::aFailedTestLeavesNextAsItWas()
{
    ShowInstalSettings2();
    auto* page = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    choose(page->cboPort, 2); // opens
    QVERIFY(page->cmdNext->isEnabled());
    script->answerOk();
    choose(page->cboPort, 6); // fails
    QCOMPARE(script->last().text, QStringLiteral("Invalid port selection, select right comport."));
    // A failed test does not disable Next that an earlier success on this page enabled.
    QVERIFY(page->cmdNext->isEnabled());

    // Next passes the port chosen, tested or not.
    click(page, "cmdNext");
    QApplication::processEvents();
    // Next hands on index 6 untested, with the rate left at its 9600 default.
    QCOMPARE(app().PortIndex, 6);
    QCOMPARE(app().BaudText, QStringLiteral("9600"));
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings3")});
}

void TestInstallWizard::portPageChecks()
{
    // Next cannot be pressed before a port has opened; its own checks still hold.
    ShowInstalSettings2();
    auto* page = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    script->answerOk();
    // Called directly because the button is disabled and click() refuses disabled buttons; the
    // handler's own check must still refuse.
    page->cmdNext_Click();
    checkErrorBox(*script, QStringLiteral("Select Comport."), QStringLiteral("Commport Selection"));

    // A baud rate that is not in the list (carried back from page 3) leaves none chosen.
    choose(page->cboPort, 2);
    // An unlisted rate leaves no rate chosen, which Next then refuses.
    page->chooseBaud(QStringLiteral("1234"));
    QCOMPARE(page->cboBaud->currentIndex(), -1);
    script->answerOk();
    click(page, "cmdNext");
    checkErrorBox(*script, QStringLiteral("Select Baud Rate."), QStringLiteral("Baud Rate Selection"));
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings2")});
    // A refused Next stores no rate; the fresh state's empty text is still there.
    QCOMPARE(app().BaudText, QString());
}

// ---- page 3 -------------------------------------------------------------------------------

void TestInstallWizard::statePage_data()
{
    QTest::addColumn<int>("intmodel");
    // AnalyserModel as page 1 left it; 4 stands for a Kerala choice made earlier in the run.
    QTest::addColumn<int>("modelBefore"); // what page 1 set
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("nextPage");
    QTest::addColumn<int>("model");

    // Model 201 with Kerala, index 13, skips the instrument page and sets AnalyserModel 4; the
    // other rows go to page 4.
    QTest::newRow("201 Kerala: printout mode, no instrument page") << 201 << 0 << 13 << "frmCentreDetails" << 4;
    QTest::newRow("201 Karnataka") << 201 << 0 << 12 << "frmInstalSettings4" << 0;
    // Choosing another state sets AnalyserModel back from 4 to 0.
    QTest::newRow("201 elsewhere after Kerala was passed") << 201 << 4 << 27 << "frmInstalSettings4" << 0;
    // For models 202 and 205 Kerala changes nothing: page 4 follows and the model stays.
    QTest::newRow("202 Kerala") << 202 << 1 << 13 << "frmInstalSettings4" << 1;
    QTest::newRow("205 Kerala") << 205 << 2 << 13 << "frmInstalSettings4" << 2;
}

void TestInstallWizard::statePage()
{
    QFETCH(int, intmodel);
    QFETCH(int, modelBefore);
    QFETCH(int, state);
    QFETCH(QString, nextPage);
    QFETCH(int, model);

    App& a = app();
    a.intmodel = intmodel;
    a.AnalyserModel = modelBefore;
    ShowInstalSettings3();
    auto* page = visiblePage<frmInstalSettings3>("frmInstalSettings3");
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Installation Settings (3 of 5)"));
    auto* list = control<QComboBox>(page, "cboState");
    // Twenty-eight states in alphabetical order, from "Andhra Pradesh" to "West Bengal".
    QCOMPARE(list->count(), 28);
    QCOMPARE(list->itemText(0), QStringLiteral("Andhra Pradesh"));
    QCOMPARE(list->itemText(27), QStringLiteral("West Bengal"));
    // First opening in a run: Karnataka.
    QCOMPARE(list->currentIndex(), 12);
    QCOMPARE(list->currentText(), QStringLiteral("Karnataka"));

    choose(list, state);
    click(page, "cmdNext");
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{nextPage});
    QCOMPARE(a.StateIndex, state);
    // Next stores the choice twice: as the state in use and as the wizard's remembered choice.
    QCOMPARE(a.WizardStateChoice, std::optional<qint32>(state));
    QCOMPARE(a.AnalyserModel, model);
    QVERIFY(script->shown().isEmpty());
    QCOMPARE(quits, 0);
}

void TestInstallWizard::statePageRemembersTheStatePassedOn()
{
    App& a = app();
    a.intmodel = 202;
    a.StateIndex = 7;
    // Both set, so the page opens at index 7 rather than the Karnataka default.
    a.WizardStateChoice = 7;
    ShowInstalSettings3();
    auto* page = visiblePage<frmInstalSettings3>("frmInstalSettings3");
    QCOMPARE(page->cboState->currentIndex(), 7);

    // No state chosen: the page stays and nothing is passed on.
    page->chooseState(-1);
    script->answerOk();
    click(page, "cmdNext");
    checkErrorBox(*script, QStringLiteral("Select state."), QStringLiteral("State Selection"));
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings3")});
    // A refused Next keeps the earlier state.
    QCOMPARE(a.StateIndex, 7);
}

void TestInstallWizard::backFromStatePageTestsThePortAgain()
{
    App& a = app();
    // What page 3's Back hands to page 2: rate "38400", port index 2.
    a.BaudText = QStringLiteral("38400");
    a.PortIndex = 2;
    ShowInstalSettings3();
    click(visiblePage<QWidget>("frmInstalSettings3"), "cmdBack");
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings2")});
    auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QCOMPARE(page2->cboBaud->currentText(), QStringLiteral("38400"));
    QCOMPARE(page2->cboPort->currentText(), QStringLiteral("Com 3"));
    // The refilled page tests the port again at once; the status and the enabled Next show the
    // test passed.
    QCOMPARE(page2->statusText(), QStringLiteral("Settings : Com 3  At  38400 , n, 8, 1."));
    QVERIFY(page2->cmdNext->isEnabled());

    // On to page 3 and back again while another program holds the port.
    click(page2, "cmdNext");
    QApplication::processEvents();
    SerialPort holder;
    // Opened while page 3 shows, after page 2 released the port at Next, so the test that runs on
    // Back finds it taken.
    holder.open(3, 9600);
    script->answerOk();
    click(visiblePage<QWidget>("frmInstalSettings3"), "cmdBack");
    QApplication::processEvents();
    QCOMPARE(script->last().text, QStringLiteral("Comport 3 already open, select right comport."));
    page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QVERIFY(page2);
    QCOMPARE(page2->statusText(), QStringLiteral("Error opening comport."));
    // After this failed test on Back, Next is disabled.
    QVERIFY(!page2->cmdNext->isEnabled());
}

// ---- page 5 -------------------------------------------------------------------------------

void TestInstallWizard::centrePageShowsTheStoredRow()
{
    // QVariant() stores NULL for Address2; "LONGCODE" is longer than the label code's
    // three-character typing limit.
    setCentreRow({QStringLiteral("Old Centre"), QStringLiteral("A1"), QVariant(), QStringLiteral("A3"),
                  QStringLiteral("123"), QStringLiteral("LONGCODE"), QStringLiteral("S"), QStringLiteral("L"),
                  QStringLiteral("V")});
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Installation Settings (5 of 5)"));
    QCOMPARE(control<QLineEdit>(page, "Text1_0")->text(), QStringLiteral("Old Centre"));
    // The NULL is shown as an empty box.
    QCOMPARE(control<QLineEdit>(page, "Text1_2")->text(), QString());
    // A stored value longer than the box takes is shown whole.
    QCOMPARE(control<QLineEdit>(page, "Text1_5")->text(), QStringLiteral("LONGCODE"));
    QCOMPARE(control<QLineEdit>(page, "Text1_8")->text(), QStringLiteral("V"));
    // Neither button is or becomes the default button.
    QVERIFY(!page->cmdFinish->isDefault() && !page->cmdFinish->autoDefault());
    QVERIFY(!page->cmdBack->isDefault() && !page->cmdBack->autoDefault());
}

void TestInstallWizard::centrePageRequiresEveryField_data()
{
    // Index of the box left blank; the boxes before it are filled.
    QTest::addColumn<int>("empty"); // the first empty box
    QTest::addColumn<bool>("laterEmptyToo");
    QTest::addColumn<QString>("message");

    // One message per box, in box order, each starting with a small "enter".
    const char* messages[] = {"enter Centre name.",  "enter Address1.",   "enter Address2.",
                              "enter Address3.",     "enter Phone No.",   "enter Label Code.",
                              "enter Station Code.", "enter Licence no.", "enter Licence validity."};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("box %d", i) << i << (i % 2 == 0 && i < 8) << QString::fromLatin1(messages[i]);
}

void TestInstallWizard::centrePageRequiresEveryField()
{
    QFETCH(int, empty);
    QFETCH(bool, laterEmptyToo);
    QFETCH(QString, message);

    // Row before the attempt, to show a refused Finish changed nothing.
    const QStringList before = centreRow();
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    // Active window, needed for the focus check below.
    QVERIFY(QTest::qWaitForWindowActive(page));
    fillCentre(page, SampleCentre);
    page->Text1[empty]->setText(QStringLiteral("   ")); // blanks only count as empty
    if (laterEmptyToo)
        page->Text1[8]->clear();

    script->answerOk();
    click(page, "cmdFinish");
    QCOMPARE(script->shown().size(), 1);
    checkErrorBox(*script, message, WizardTitle);
    // Focus goes to the box the message names.
    QVERIFY(page->Text1[empty]->hasFocus());
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmCentreDetails")});
    QCOMPARE(centreRow(), before);
    // No settings file written, and the program proper has not started.
    QVERIFY(!QFileInfo::exists(env->settingsFile()));
    QVERIFY(!app().MainWindow);
}

void TestInstallWizard::centrePageLimitsOnlyWhatIsTyped()
{
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    // Typing limits per box in Text1 order: five of 30, then 3, 10, 10 and 12.
    const int limits[] = {30, 30, 30, 30, 30, 3, 10, 10, 12};
    for (int i = 0; i < 9; ++i) {
        page->Text1[i]->clear();
        // Forty characters typed; each box keeps only its limit.
        QTest::keyClicks(page->Text1[i], QString(40, u'x'));
        QCOMPARE(page->Text1[i]->text().size(), limits[i]);
    }
    // Typing over a selection still works at the limit.
    page->Text1[5]->setText(QStringLiteral("ABC"));
    page->Text1[5]->setSelection(1, 1);
    QTest::keyClicks(page->Text1[5], QStringLiteral("Z"));
    // The box is full, yet replacing a one-character selection is allowed: "ABC" becomes "AZC".
    QCOMPARE(page->Text1[5]->text(), QStringLiteral("AZC"));
}

void TestInstallWizard::backFromCentrePageShowsInstrumentPage()
{
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    page->Text1[0]->setText(QStringLiteral("typed, then left"));
    click(page, "cmdBack");
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings4")});
    // Back moves to page 4; it does not end the program.
    QCOMPARE(quits, 0);

    // Coming back shows the stored row again, not what was typed.
    delete TestEnv::visibleWindows(QStringLiteral("frmInstalSettings4")).value(0);
    ShowCentreDetails();
    // The box shows the stored name, empty in this case's database, and not what was typed before
    // Back.
    QCOMPARE(visiblePage<frmCentreDetails>("frmCentreDetails")->Text1[0]->text(), QString());
}

void TestInstallWizard::finishWithoutACentreRowStoresNothing()
{
    // Leaves Finish with no row to update.
    sqlExec(QStringLiteral("delete from tbl_Centre"));
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    fillCentre(page, SampleCentre);
    script->answerOk();
    click(page, "cmdFinish");
    // The first sixteen characters: "Error No : 3021" and a newline.
    QCOMPARE(script->last().text.left(16), QStringLiteral("Error No : 3021\n"));
    QCOMPARE(script->last().title, WizardTitle);
    // The missing row is not created.
    QCOMPARE(centreRowCount(), 0); // no row added
    QVERIFY(!QFileInfo::exists(env->settingsFile()));
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmCentreDetails")});
    QCOMPARE(quits, 0);
}

// Settings that cannot be written (their folder is a file): Finish says the installation is not
// stored and why, the page stays open, and the program proper does not start: no main window, no
// key in the file (the next start would run the wizard again).
void TestInstallWizard::finishThatCannotStoreTheSettingsKeepsTheWizardOpen()
{
    // A plain file where the settings folder would have to be.
    const QString blocker = env->programFolder() + QStringLiteral("/not-a-folder");
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The settings path lies beneath that file, so the folder cannot be made and the write fails.
    SettingsStore::setFilePath(blocker + QStringLiteral("/Tovix.ini"));
    // A key in memory, so the empty KEY checked below shows nothing was written.
    app().InstrumentKey = QStringLiteral("00CD-0102");
    ShowCentreDetails();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    fillCentre(page, SampleCentre);
    script->answerOk();
    click(page, "cmdFinish");
    QApplication::processEvents();
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(!SettingsStore::lastFailure().isEmpty());
    // The box is the fixed line, a newline, then the store's own failure text.
    checkErrorBox(*script, QStringLiteral("The installation could not be stored.\n") + SettingsStore::lastFailure(),
                  WizardTitle);
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmCentreDetails")});
    QCOMPARE(quits, 0);
    QVERIFY(!app().MainWindow);
    QVERIFY(SettingsStore::get(QStringLiteral("KEY")).isEmpty());
}

// Finish whose centre row's commit the disk leaves unknown (the -wal's sync refused): the program
// stops, its box says that the installation is not complete and that it opens again, and the
// program ends through the stop, not through the wizard's own end, with no settings written. After
// a crash and a start the wizard opens again, and its last page shows the centre row whole as the
// disk holds it: the details typed or those before.
void TestInstallWizard::finishWhoseCommitTheDiskLeftUnknownStops()
{
    // Values distinct from SampleCentre, so the two outcomes accepted after the crash can be told
    // apart.
    setCentreRow({"Earlier Centre", "1 Old Road", "-", "-", "000", "KA0", "KA00-01", "LIC/0", "01/01/2020"});
    const QStringList before = centreRow(); // the -wal holds frames already
    // Closed so StartUp opens the database itself, as at a program start.
    Database::close();
    // Walks pages 1 to 3: 0x00C9 is model 201 and index 13 is Kerala, which skip the instrument
    // page and go straight to the centre page.
    const auto toLastPage = [this] {
        script->answerOk(); // the welcome box
        QVERIFY(StartUp());
        auto* page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
        QVERIFY(page1);
        QTest::keyClicks(page1->MaskEdBox1, QStringLiteral("00c90001"));
        click(page1, "cmdNext");
        auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
        QVERIFY(page2);
        choose(page2->cboPort, 2);
        click(page2, "cmdNext");
        auto* page3 = visiblePage<frmInstalSettings3>("frmInstalSettings3");
        QVERIFY(page3);
        choose(page3->cboState, 13);
        click(page3, "cmdNext");
    };
    toLastPage();
    auto* page = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page);
    fillCentre(page, SampleCentre);
    // Drops the record of earlier boxes, so the count below holds only the stop's box.
    script->clear();
    script->answerOk();
    // The click runs inside DiskCrash's wrapper, which must report true for the case to continue.
    QVERIFY(DiskCrash::commitLeftUnknown([page] {
        click(page, "cmdFinish");
        QApplication::processEvents();
    }));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->last().icon, Icon::Critical);
    // The expected text is built by the same stopWords helper from the three case-specific parts.
    QCOMPARE(script->last().text,
             DiskCrash::stopWords(QStringLiteral("the installation's centre details were being stored"),
                                  QStringLiteral("The installation is not complete: its settings were not written."),
                                  QStringLiteral("Then the installation opens again: go through it, check the centre "
                                                 "details on its last page and press Finish.")));
    // The stop ends the program without the wizard's quit hook.
    QCOMPARE(quits, 0);
    QVERIFY(!app().MainWindow);
    QVERIFY(SettingsStore::get(QStringLiteral("KEY")).isEmpty());

    // The crash: the page goes with the process, its close box never pressed.
    page->hide();
    page->deleteLater();
    QApplication::processEvents();
    DiskCrash::crashAndOpen();
    const QStringList stored = centreRow();
    // Either state is acceptable: the earlier row or the typed details, but nothing in between.
    QVERIFY2(stored == before || stored == SampleCentre, qPrintable(stored.join(u'|')));
    Database::close();
    // Clears the in-memory state so the next StartUp begins as a fresh process would.
    resetApp();
    toLastPage();
    page = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(page->Text1[i]->text(), stored.at(i));
    QCOMPARE(quits, 0);
    script->clear();
}

// ---- the whole wizard ---------------------------------------------------------------------

void TestInstallWizard::wholeWizardKeralaModel201()
{
    // Closed so StartUp finds and opens the empty store itself.
    Database::close();
    script->answerOk(); // the welcome box
    QVERIFY(StartUp());
    // The welcome box is the one box shown by a start from an empty store.
    QCOMPARE(script->last().title, QStringLiteral("Welcome to KORVA products"));
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings1")});

    auto* page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
    // The typed dash falls on the fixed dash; the key is stored as "00C9-01AB".
    QTest::keyClicks(page1->MaskEdBox1, QStringLiteral("00c9-01ab"));
    click(page1, "cmdNext");
    QApplication::processEvents();

    auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QVERIFY(page2);
    choose(page2->cboPort, 2);
    click(page2, "cmdNext");
    QApplication::processEvents();

    auto* page3 = visiblePage<frmInstalSettings3>("frmInstalSettings3");
    QVERIFY(page3);
    // Model 201 with Kerala: page 5 follows page 3 directly.
    choose(page3->cboState, 13);
    click(page3, "cmdNext");
    QApplication::processEvents();

    auto* page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page5);
    QCOMPARE(visiblePages().size(), 1);
    fillCentre(page5, SampleCentre);
    // Blanks at both ends and two blanks inside the name.
    page5->Text1[0]->setText(QStringLiteral("  Sai  Emission Testing  "));
    click(page5, "cmdFinish");
    QApplication::processEvents();

    QVERIFY(visiblePages().isEmpty());
    QVERIFY(app().MainWindow && app().MainWindow->isVisible());
    // Still only the welcome box: Finish showed none.
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(quits, 0);

    QStringList expectedRow = SampleCentre;
    expectedRow[0] = QStringLiteral("Sai  Emission Testing"); // ends trimmed, inner blanks kept
    QCOMPARE(centreRow(), expectedRow);
    QCOMPARE(centreRowCount(), 1);
    QCOMPARE(app().CentreName, expectedRow[0]);

    // PORT is the list index and BAUD the default; VERSION and DUEDATE stay empty because the
    // instrument page was skipped.
    const QList<std::pair<const char*, const char*>> stored = {
        {"PORT", "2"}, {"BAUD", "9600"}, {"STATE", "13"}, {"KEY", "00C9-01AB"},
        {"VERSION", ""}, {"DUEDATE", ""}, {"CHECK", "0"}, {"WITHLABEL", "False"},
        {"PASSPUCC", "000001"}, {"FAILPUCC", "000001"}};
    for (const auto& [key, value] : stored)
        QCOMPARE(SettingsStore::get(QString::fromLatin1(key)), QString::fromLatin1(value));
    // The printout mode holds for the rest of the run.
    QCOMPARE(app().AnalyserModel, 4);
    QCOMPARE(app().StateIndex, 13);
    QCOMPARE(app().InstrumentKey, QStringLiteral("00C9-01AB"));
    // The last four hex digits of the key: 0x01AB is 427.
    QCOMPARE(app().InstrumentSerial, 0x1AB);

    // The next start finds the installation complete.
    TestEnv::closeAllWindows();
    resetApp();
    QVERIFY(StartUp());
    // No new box: the second start shows no welcome and no wizard.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(visiblePages().isEmpty());
    // The model 4 set by the Kerala choice is restored at start.
    QCOMPARE(app().AnalyserModel, 4);
}

void TestInstallWizard::wholeWizardThroughInstrumentPage_data()
{
    QTest::addColumn<bool>("write");       // false: the version and due date are read
    QTest::addColumn<QString>("version");  // what the analyser holds in the end
    // The analyser's form, day-month-year with a month name; carriedDate is the DUEDATE form,
    // dd/MM/yy.
    QTest::addColumn<QString>("dueDate");  // as the analyser keeps it
    QTest::addColumn<QDate>("picker");
    QTest::addColumn<QString>("carriedDate"); // DUEDATE

    QTest::newRow("read from the analyser") << false << "0203-000B" << "30-Jun-27" << QDate(2027, 6, 30) << "30/06/27";
    QTest::newRow("written with the installation password")
        << true << "12AB-0005" << "15-Aug-27" << QDate(2027, 8, 15) << "15/08/27";
}

// From an empty store to the main window, the instrument page talking to the simulated analyser
// on COM 5; then the next start goes straight to the main window.
void TestInstallWizard::wholeWizardThroughInstrumentPage()
{
    QFETCH(bool, write);
    QFETCH(QString, version);
    QFETCH(QString, dueDate);
    QFETCH(QDate, picker);
    QFETCH(QString, carriedDate);
    // Milliseconds for each QTRY wait on the serial exchange.
    constexpr int Wait = 30000;

    AnalyserSimulator sim;
    QVERIFY(sim.start());
    sim.setModel(205);
    sim.setKey(QStringLiteral("00CD-0102"));
    if (write) {
        // A new analyser: nothing configured yet.
        sim.setKey(QStringLiteral("FFFF-FFFF"));
        sim.setUnconfigured(true);
        sim.setNoDueDate(true);
    } else {
        sim.setVersion(version);
        sim.setDueDate(dueDate);
    }
    // COM 5, index 4 in the port list, reaches the simulator.
    qputenv("TOVIX_COM5", sim.devicePath().toLocal8Bit());
    const auto unsetCom5 = qScopeGuard([] { qunsetenv("TOVIX_COM5"); });

    Database::close();
    script->answerOk(); // the welcome box
    QVERIFY(StartUp());
    QCOMPARE(script->last().title, QStringLiteral("Welcome to KORVA products"));

    // Page 1: the key of a model 205.
    auto* page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
    QVERIFY(page1);
    // 0x00CD is model 205, which gives AnalyserModel 2.
    QTest::keyClicks(control<MaskedEdit>(page1, "MaskEdBox1"), QStringLiteral("00cd0102"));
    click(page1, "cmdNext");
    QApplication::processEvents();

    // Page 2: COM 5 (the analyser's line) at 38400 baud.
    auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
    QVERIFY(page2);
    choose(control<QComboBox>(page2, "cboPort"), 4);
    QCOMPARE(page2->statusText(), QStringLiteral("Settings : Com 5  At  9600 , n, 8, 1."));
    // Index 10 is 38400.
    choose(control<QComboBox>(page2, "cboBaud"), 10);
    click(page2, "cmdNext");
    QApplication::processEvents();

    // Page 3: Karnataka.
    auto* page3 = visiblePage<frmInstalSettings3>("frmInstalSettings3");
    QVERIFY(page3);
    auto* states = control<QComboBox>(page3, "cboState");
    // Found by text, so the case does not rest on Karnataka's index.
    choose(states, states->findText(QStringLiteral("Karnataka")));
    click(page3, "cmdNext");
    QApplication::processEvents();

    // Page 4: nothing carried yet.
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings4")});
    auto* page4 = visiblePage<frmInstalSettings4>("frmInstalSettings4");
    QVERIFY(page4);
    QCOMPARE(control<MaskedEdit>(page4, "MaskEdBox1")->text(), QStringLiteral("____-____"));
    // Next stays disabled until an exchange with the analyser has run.
    QVERIFY(!control<QPushButton>(page4, "cmdNext")->isEnabled());
    // Boxes from here on belong to the exchange.
    const int boxesBefore = int(script->shown().size());

    if (write) {
        QTest::keyClicks(control<MaskedEdit>(page4, "MaskEdBox1"), QStringLiteral("12ab0005"));
        control<QDateEdit>(page4, "DTPicker1")->setDate(picker);
        click(page4, "cmdWrite");
        // The Write button opens a password dialog before anything is sent.
        auto* password = visiblePage<QDialog>("frmInstalPassword");
        QVERIFY(password);
        control<QLineEdit>(password, "Text1")->setText(QStringLiteral("wqeb"));
        // Yes to the configuration question, then OK to "Writing is over" and to "Reception is
        // over".
        script->answer(Dialogs::Answer::Yes).answerOk().answerOk();
        click(password, "cmdOk");
    } else {
        // Yes to the question, OK to "Reception is over".
        script->answer(Dialogs::Answer::Yes).answerOk();
        click(page4, "cmdRead");
    }
    // Done when the exchange has stopped and every queued answer has been used.
    QTRY_VERIFY_WITH_TIMEOUT(!page4->exchangeRunning() && script->pending() == 0, Wait);

    QStringList boxes;
    for (qsizetype i = boxesBefore; i < script->shown().size(); ++i)
        boxes << script->shown().at(i).text;
    QStringList expectedBoxes{QString::fromLatin1(frmInstalSettings4::ConfigQuestion)};
    QStringList expectedFrames;
    if (write) {
        expectedBoxes << QStringLiteral("Writing is over");
        // A write sends the key, version and date frames before the read's two frames.
        expectedFrames << QStringLiteral("*a00CD-0102$") << QStringLiteral("*b12AB-0005$")
                       << QStringLiteral("*c15-Aug-27$");
    }
    expectedBoxes << QStringLiteral("Reception is over");
    expectedFrames << QStringLiteral("*B$") << QStringLiteral("*C$");
    QCOMPARE(boxes, expectedBoxes);
    QCOMPARE(sim.frames(), expectedFrames);
    // A write replaces the analyser's key with page 1's key; a read leaves the one already held.
    QCOMPARE(sim.key(), QStringLiteral("00CD-0102")); // written from page 1's key, or already held
    QCOMPARE(sim.version(), version);
    QCOMPARE(sim.dueDate(), dueDate);

    // The page shows what the analyser holds.
    QCOMPARE(control<MaskedEdit>(page4, "MaskEdBox1")->text(), version);
    QCOMPARE(control<QDateEdit>(page4, "DTPicker1")->date(), picker);
    click(page4, "cmdNext");
    QApplication::processEvents();

    // Page 5, Back: the instrument page opens afresh with what it passed on.
    auto* page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page5);
    click(page5, "cmdBack");
    QApplication::processEvents();
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("frmInstalSettings4")});
    page4 = visiblePage<frmInstalSettings4>("frmInstalSettings4");
    QVERIFY(page4);
    QCOMPARE(control<MaskedEdit>(page4, "MaskEdBox1")->text(), version);
    QVERIFY(control<MaskedEdit>(page4, "MaskEdBox1")->isEnabled());
    QCOMPARE(control<QDateEdit>(page4, "DTPicker1")->date(), picker);
    QVERIFY(control<QDateEdit>(page4, "DTPicker1")->isEnabled());
    // A version other than 0000-0000 wants a read before Next.
    QVERIFY(!control<QPushButton>(page4, "cmdNext")->isEnabled());
    // Frames after this point come from the new read only.
    sim.clearLog();
    script->answer(Dialogs::Answer::Yes).answerOk();
    click(page4, "cmdRead");
    QTRY_VERIFY_WITH_TIMEOUT(!page4->exchangeRunning() && script->pending() == 0, Wait);
    QCOMPARE(sim.frames(), (QStringList{QStringLiteral("*B$"), QStringLiteral("*C$")}));
    click(page4, "cmdNext");
    QApplication::processEvents();

    // Page 5: the centre, then Finish.
    page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
    QVERIFY(page5);
    for (int i = 0; i < 9; ++i)
        control<QLineEdit>(page5, qPrintable(QStringLiteral("Text1_%1").arg(i)))->setText(SampleCentre.at(i));
    click(page5, "cmdFinish");
    QApplication::processEvents();

    QVERIFY(visiblePages().isEmpty());
    QVERIFY(app().MainWindow && app().MainWindow->isVisible());
    QCOMPARE(quits, 0);
    // Checked here as well as in cleanup, before the restart adds its own boxes.
    QCOMPARE(script->unexpected(), 0);
    QCOMPARE(centreRow(), SampleCentre);
    QCOMPARE(centreRowCount(), 1);
    const QList<std::pair<const char*, QString>> stored = {
        {"PORT", QStringLiteral("4")},          {"BAUD", QStringLiteral("38400")}, {"STATE", QStringLiteral("12")},
        {"KEY", QStringLiteral("00CD-0102")},   {"VERSION", version},              {"DUEDATE", carriedDate},
        {"CHECK", QStringLiteral("0")}};
    for (const auto& [key, value] : stored)
        QCOMPARE(SettingsStore::get(QString::fromLatin1(key)), value);
    QCOMPARE(app().AnalyserModel, 2);
    QCOMPARE(app().PortIndex, 4);
    QCOMPARE(app().BaudText, QStringLiteral("38400"));
    QCOMPARE(app().CentreName, SampleCentre.at(0));

    // The next start finds the installation complete: no box, no wizard, the main window.
    const qsizetype boxesShown = script->shown().size();
    TestEnv::closeAllWindows();
    resetApp();
    QVERIFY(StartUp());
    // The restart added no box.
    QCOMPARE(script->shown().size(), boxesShown);
    QVERIFY(visiblePages().isEmpty());
    QVERIFY(app().MainWindow && app().MainWindow->isVisible());
    QCOMPARE(app().InstrumentVersion, version);
    QCOMPARE(app().AnalyserModel, 2);
    QCOMPARE(app().PortIndex, 4);
}

void TestInstallWizard::finishDoesNotEndTheEventLoop()
{
    // The page closes before the main window shows: the running program must not take that
    // moment without a window for its end.
    ShowCentreDetails();
    auto* page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
    fillCentre(page5, SampleCentre);
    // Runs once exec has started, so Finish happens inside a running event loop.
    QTimer::singleShot(0, page5, [page5] { page5->cmdFinish->click(); });
    QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(7); });
    // exec returns 7 only if our exit ended the loop; a quit when the last window closed would
    // have ended it earlier with 0.
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(app().MainWindow && app().MainWindow->isVisible());
}

void TestInstallWizard::finishEndsTheProgramWhenStartingFails()
{
    // The page is gone by the time the program proper starts: a failure there is reported and
    // ends the program instead of leaving it running without a window.
    sqlExec(QStringLiteral("drop table tbl_Version"));
    app().InstrumentKey = QStringLiteral("00CD-0102");
    ShowCentreDetails();
    auto* page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
    fillCentre(page5, SampleCentre);
    script->answerOk();
    click(page5, "cmdFinish");
    QApplication::processEvents();
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->last().text.startsWith(QStringLiteral("Error No : ")));
    QCOMPARE(script->last().icon, Icon::Critical);
    // The failure ended the program through the quit hook, once.
    QCOMPARE(quits, 1);
    QVERIFY(visiblePages().isEmpty());
    QVERIFY(!app().MainWindow);
}

// ---- the close box ------------------------------------------------------------------------

void TestInstallWizard::closeBoxEndsTheProgramWithNothingStored_data()
{
    QTest::addColumn<QString>("closedPage");
    QTest::newRow("page 1") << "frmInstalSettings1";
    QTest::newRow("page 2") << "frmInstalSettings2";
    QTest::newRow("page 3") << "frmInstalSettings3";
    // Each row closes a different page; the walk below stops at that page.
    QTest::newRow("page 5") << "frmCentreDetails";
}

void TestInstallWizard::closeBoxEndsTheProgramWithNothingStored()
{
    QFETCH(QString, closedPage);

    Database::close();
    script->answerOk();
    // StartUp from the store init opened, with the welcome box answered.
    QVERIFY(StartUp());
    // Row before any page, to show that closing stores nothing.
    const QStringList rowBefore = centreRow();

    auto walk = [&](const char* name) -> QWidget* {
        QWidget* page = TestEnv::visibleWindows(QString::fromLatin1(name)).value(0);
        // The page is returned only when it is the one the row closes; otherwise null, and the
        // walk goes on.
        return page && closedPage == QLatin1String(name) ? page : nullptr;
    };
    QWidget* toClose = walk("frmInstalSettings1");
    if (!toClose) {
        auto* page1 = visiblePage<frmInstalSettings1>("frmInstalSettings1");
        QTest::keyClicks(page1->MaskEdBox1, QStringLiteral("00c90001"));
        click(page1, "cmdNext");
        toClose = walk("frmInstalSettings2");
    }
    if (!toClose) {
        auto* page2 = visiblePage<frmInstalSettings2>("frmInstalSettings2");
        choose(page2->cboPort, 2);
        click(page2, "cmdNext");
        toClose = walk("frmInstalSettings3");
    }
    if (!toClose) {
        auto* page3 = visiblePage<frmInstalSettings3>("frmInstalSettings3");
        choose(page3->cboState, 13);
        click(page3, "cmdNext");
        auto* page5 = visiblePage<frmCentreDetails>("frmCentreDetails");
        // Filled before the close, so the close must discard typed details.
        fillCentre(page5, SampleCentre);
        toClose = walk("frmCentreDetails");
    }
    QVERIFY(toClose);
    QCOMPARE(quits, 0);

    // The window's own close command (the close box).
    QVERIFY(toClose->close());
    QApplication::processEvents();
    QCOMPARE(quits, 1);
    QVERIFY(visiblePages().isEmpty());
    QVERIFY(!app().MainWindow);
    QVERIFY(!QFileInfo::exists(env->settingsFile()));
    QCOMPARE(centreRow(), rowBefore);
    // Apart from the welcome box, none appeared: closing asks nothing.
    QCOMPARE(script->shown().size(), 1); // the welcome box only
}

// Creates the QApplication and runs every slot with its data rows.
QTEST_MAIN(TestInstallWizard)
#include "tst_install_wizard.moc"
