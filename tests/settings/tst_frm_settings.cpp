#include "dialog_script.h"
#include "disk_crash.h"
#include "failing_write.h"
#include "refused_reads.h"
#include "size_limit.h"
#include "test_env.h"
#include "unwritable_database.h"

#include "session/app_state.h"
#include "session/security.h"
#include "session/centre.h"
#include "inspection/numbering.h"
#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "platform/program_folder.h"
#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/masked_edit.h"
#include "platform/sqlite_files.h"
#include "platform/numbers.h"
#include "platform/printer_choice.h"
#include "platform/settings_store.h"
#include "settings/frm_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QClipboard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QEventLoop>
#include <QTest>

#include <cerrno>
#include <QTimer>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList column(const QString& sql, const QVariantList& binds = {})
{
    QStringList out;
    QSqlQuery q = sqlExec(sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
}

// The operator opens the list and takes an entry with the keyboard (the one shown included).
void pickFromOpenedList(QComboBox* list, const QString& text)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(list->findText(text), 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

QString captionOf(const QWidget* window, const QWidget* box)
{
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == box)
            return l->text();
    return QStringLiteral("<none>");
}

} // namespace

class TestFrmSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DialogScript> script;

    // An installed centre with its database open, settings as start-up leaves them.
    void world()
    {
        env = std::make_unique<TestEnv>();
        env->setCompleteInstallation();
        env->openDatabase();
        app().StateIndex = 12;
        app().CentreLabelCode = QStringLiteral("KA01");
        app().CentreStationCode = QStringLiteral("000000");
        script = std::make_unique<DialogScript>();
    }

    // A number of this centre (world()'s codes), "F" in front for a failed test; `other` gives
    // one of another centre (another station code) with the same serial.
    static QString numberOf(bool pass, const QString& serial, bool other = false)
    {
        return (pass ? QString() : QStringLiteral("F")) + (other ? "KA01000001" : "KA01000000") + serial;
    }

    // Tests of this centre numbered 1..count, both results, the counters at the last of them.
    void storeTests(int count)
    {
        QVERIFY(Database::connection().transaction());
        for (int i = 1; i <= count; ++i)
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?)",
                    {numberOf(true, Num::zeroPad(i, 6)), "PASS", numberOf(false, Num::zeroPad(i, 6)), "FAIL"});
        QVERIFY(Database::connection().commit());
        QVERIFY(SettingsStore::set("PASSPUCC", Num::zeroPad(count, 6)));
        QVERIFY(SettingsStore::set("FAILPUCC", Num::zeroPad(count, 6)));
    }

    // What the Miscellaneous page says when the disk refuses a read of the stored tests.
    void expectUnread()
    {
        expectBox(QStringLiteral("The database '%1' could not be used (disk I/O error).")
                      .arg(QDir::toNativeSeparators(Database::filePath())),
                  "Info", Dialogs::Icon::Critical);
    }

    // Ends world()'s window and world (before the next one is made, and after each test).
    void endWorld()
    {
        if (frmSettings* w = frmSettings::loaded())
            w->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (script)
            QCOMPARE(script->unexpected(), 0);
        script.reset();
        env.reset();
    }

    frmSettings* open(int page = -1)
    {
        frmSettings* w = frmSettings::load();
        w->showModal();
        if (page >= 0)
            w->SSTab1->setCurrentIndex(page);
        return w;
    }

    void expectBox(const QString& text, const QString& title, Dialogs::Icon icon)
    {
        QVERIFY(!script->shown().isEmpty());
        QCOMPARE(script->last().text, text);
        QCOMPARE(script->last().title, title);
        QCOMPARE(script->last().icon, icon);
    }

    // The Miscellaneous page opened, `typed` put into a row's "Next no" box and the box left for
    // another control: the row's "Info" message and the focus back in the box when refused,
    // nothing said otherwise.
    void leaveNextBox(bool pass, const QString& typed, bool refused, frmSettings*& w, QLineEdit*& next)
    {
        w = open(frmSettings::Miscellaneous);
        QVERIFY(QTest::qWaitForWindowActive(w));
        next = pass ? w->Text16 : w->Text18;
        next->setFocus();
        next->setText(typed);
        if (refused)
            script->answerOk();
        w->Command1->setFocus();
        QTest::qWait(50);
        if (!refused) {
            QVERIFY(script->shown().isEmpty());
            return;
        }
        QTRY_COMPARE(script->shown().size(), 1);
        expectBox(pass ? "Please enter next PUC No higher value" : "Please enter next PUC No high value", "Info",
                  Dialogs::Icon::Information);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }

private slots:
    void cleanup()
    {
        endWorld();
        PrinterChoice::useSystemPrinters();
    }

    // --- Load and page switch ------------------------------------------------------------

    void loadShowsStoredValuesAndWritesOnlyCheck_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("checked");
        QTest::newRow("CHECK 1") << "1" << true;
        QTest::newRow("CHECK 0") << "0" << false;
        QTest::newRow("CHECK empty") << "" << false;
        QTest::newRow("CHECK 1.0") << "1.0" << true;
        QTest::newRow("CHECK 2") << "2" << false;
    }
    void loadShowsStoredValuesAndWritesOnlyCheck()
    {
        QFETCH(QString, check);
        QFETCH(bool, checked);
        world();
        QVERIFY(SettingsStore::set("CHECK", check));
        QVERIFY(SettingsStore::set("PORT", "2"));
        QVERIFY(SettingsStore::set("BAUD", "19200"));
        sqlExec("update tbl_Centre set Name = ?, LabelCode = ?", {"Sri Ganesh PUC", "KA0"});
        const QByteArray before = fileBytes(env->settingsFile());

        frmSettings* w = open();
        QCOMPARE(w->SSTab1->currentIndex(), int(frmSettings::CentreDetails));
        QCOMPARE(w->Check1->isChecked(), checked);
        QCOMPARE(w->cboBaud->currentText(), QStringLiteral("19200")); // the rate in use
        QCOMPARE(w->cboPort->currentText(), QStringLiteral("Com 3"));
        QCOMPARE(app().PortIndex, 2);
        QCOMPARE(w->cboState->currentText(), QStringLiteral("Karnataka"));
        QCOMPARE(w->cbovalid->currentText(), QStringLiteral("6 Months"));
        QCOMPARE(w->Text2[0]->text(), QStringLiteral("Sri Ganesh PUC"));
        QCOMPARE(w->Text2[5]->text(), QStringLiteral("KA0"));
        QVERIFY(!w->Text2[0]->isEnabled());
        QCOMPARE(w->MSFlexGrid1->item(3, 0)->text(), QStringLiteral("CO (%)"));
        QCOMPARE(w->MSFlexGrid1->item(0, 2)->text(), QStringLiteral("Observed value"));

        // Nothing is stored by the load but CHECK's "0" for a CHECK that is not exactly 1.
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("19200"));
        QCOMPARE(SettingsStore::get("CHECK"), checked ? check : QStringLiteral("0"));
        if (check == "1")
            QCOMPARE(fileBytes(env->settingsFile()), before);
        QVERIFY(script->shown().isEmpty());
    }

    // The load's failure is told under the window's caption; the window stays usable, but the
    // centre boxes it could not fill offer neither Edit nor Save until Centre Details is chosen
    // again with the row there.
    void loadFailureShowsItsBox()
    {
        world();
        const QStringList centre = column("select Name from tbl_Centre");
        QCOMPARE(centre.size(), 1);
        sqlExec("create temp table kept as select * from tbl_Centre");
        sqlExec("delete from tbl_Centre");
        script->answerOk();
        frmSettings* w = open();
        expectBox(QStringLiteral("Error Number : 3021\r,%1").arg(QString::fromLatin1(NoCentreRowText)),
                  QStringLiteral("Settings"), Dialogs::Icon::Critical);
        QVERIFY(w->isVisible()); // the window stays usable
        QVERIFY(!w->cmdEdit->isEnabled());
        QVERIFY(!w->cmdSave->isEnabled());

        // With the row back, choosing the page again reads it.
        sqlExec("insert into tbl_Centre select * from kept");
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        QCOMPARE(w->Text2[0]->text(), centre.first());
        QVERIFY(w->cmdEdit->isEnabled());
        QCOMPARE(script->shown().size(), 1);
    }

    // The settings window opened while the disk refuses reads of the database (another program
    // has just written to it), each read of the opening refused in turn: the failure is told
    // under the window's caption, the centre boxes stay empty, and neither Edit nor Save writes
    // anything over the stored row, whatever is typed. Choosing Centre Details again once the disk
    // reads shows the row, and it can be edited as ever.
    void centreDetailsOpenedWhileTheDiskRefusesReads()
    {
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the step never got through");
            endWorld();
            world();
            const QStringList stored = column("select Name || '|' || LabelCode || '|' || LicenceValidity from tbl_Centre");
            QCOMPARE(stored.size(), 1);
            script->answerOk();
            frmSettings* w = nullptr;
            int fired = 0;
            {
                RefusedReads refused(skip);
                QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
                w = open();
                fired = refused.end();
            }
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QVERIFY(script->shown().isEmpty());
                QVERIFY(w->cmdEdit->isEnabled());
                QCOMPARE(w->Text2[0]->text() + '|' + w->Text2[5]->text() + '|' + w->Text2[8]->text(), stored.first());
                break;
            }
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(script->last().text.startsWith("Error Number : "), qPrintable(script->last().text));
            QCOMPARE(script->last().title, QStringLiteral("Settings"));
            for (QLineEdit* b : w->Text2)
                QCOMPARE(b->text(), QString());
            QVERIFY(!w->cmdEdit->isEnabled());
            QVERIFY(!w->cmdSave->isEnabled());

            // The operator tries it all the same.
            w->cmdEdit->click();
            for (QLineEdit* b : w->Text2)
                b->setText("X");
            w->cmdSave->click();
            QCOMPARE(script->shown().size(), 1);
            QCOMPARE(column("select Name || '|' || LabelCode || '|' || LicenceValidity from tbl_Centre"), stored);

            // The disk reads again: the page chosen again shows the row.
            w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
            w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
            QCOMPARE(w->Text2[0]->text() + '|' + w->Text2[5]->text() + '|' + w->Text2[8]->text(), stored.first());
            QVERIFY(w->cmdEdit->isEnabled());
            QCOMPARE(script->shown().size(), 1);
        }
    }

    void adminPageReadsTheSettingsAfresh()
    {
        world();
        QVERIFY(SettingsStore::set("KEY", "00CD-0102"));
        QVERIFY(SettingsStore::set("VERSION", ""));
        QVERIFY(SettingsStore::set("DUEDATE", "15-Jun-27"));
        frmSettings* w = open(frmSettings::AdminSettings);
        QCOMPARE(w->MaskEdBox1->text(), QStringLiteral("00CD-0102"));
        QCOMPARE(w->MaskEdBox2->text(), QStringLiteral("0000-0000"));
        QCOMPARE(w->DTPicker1->date(), QDate(2027, 6, 15));

        // A due date that is not a date: the page's box, the page stays current.
        QVERIFY(SettingsStore::set("DUEDATE", "someday"));
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        script->answerOk();
        w->SSTab1->setCurrentIndex(frmSettings::AdminSettings);
        expectBox(QStringLiteral("Error Number : 13\r\r,Type mismatch"), QStringLiteral("Admin Settings"),
                  Dialogs::Icon::Critical);
        QCOMPARE(w->SSTab1->currentIndex(), int(frmSettings::AdminSettings));
    }

    void systemPagePutsTheDefaultHeadingsBack()
    {
        world();
        frmSettings* w = open();
        QVERIFY(!w->cmdCustWrite->isEnabled());
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w->Text6[i]->text(), QString::fromLatin1(frmSettings::DefaultHeadings[i]));
        w->Text6[1]->setText("typed");
        w->SSTab1->setCurrentIndex(frmSettings::CentreDetails);
        w->SSTab1->setCurrentIndex(frmSettings::SystemSettings);
        QCOMPARE(w->Text6[1]->text(), QString::fromLatin1(frmSettings::DefaultHeadings[1]));
    }

    void calibrationStartOnlyOnItsPage()
    {
        world();
        frmSettings* w = open(frmSettings::Calibration);
        QVERIFY(w->cmdCalibStart->isEnabled());
        QCOMPARE(w->cboDate->itemText(0), QStringLiteral("Select Date for old calibration reports."));
        w->SSTab1->setCurrentIndex(frmSettings::Miscellaneous);
        QVERIFY(!w->cmdCalibStart->isEnabled());
        QCOMPARE(w->Text16->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(w->Text2[0]->focusPolicy(), Qt::ClickFocus);
    }

    // Every box of the calibration page says what it holds.
    void calibrationBoxCaptions_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("caption");
        const std::pair<int, const char*> captions[] = {
            {0, "Name:"}, {1, "Add:"}, {2, "Add:"}, {3, "Model:"}, {4, "Sl no.:"}, {5, "Name:"}, {6, "Add:"},
            {7, "Add:"}, {8, "Registered No.:"}, {9, "Calibrated by:"}, {10, "Due date:"}, {11, "Number:"}, {12, "Make:"}};
        for (const auto& [box, caption] : captions)
            QTest::newRow(qPrintable(QStringLiteral("Text1(%1)").arg(box))) << box << QString::fromLatin1(caption);
    }
    void calibrationBoxCaptions()
    {
        QFETCH(int, box);
        QFETCH(QString, caption);
        world();
        frmSettings* w = open(frmSettings::Calibration);
        QCOMPARE(captionOf(w, w->Text1[box]), caption);
    }

    void everyPageFitsTheWindow()
    {
        world();
        frmSettings* w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QSize size = w->size();
        QVERIFY2(size.width() >= 500 && size.height() >= 400, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        for (int page = 0; page < w->SSTab1->count(); ++page) {
            w->SSTab1->setCurrentIndex(page);
            // TOVIX_SCREENSHOT_DIR=folder: each page as the operator sees it, for the documentation.
            if (const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR"); !dir.isEmpty())
                w->grab().save(QStringLiteral("%1/settings-page%2.png").arg(dir).arg(page));
            QWidget* p = w->Pages[page];
            for (QWidget* child : p->findChildren<QWidget*>()) {
                const bool control = qobject_cast<QPushButton*>(child) || qobject_cast<QLineEdit*>(child)
                                     || qobject_cast<QComboBox*>(child) || qobject_cast<QCheckBox*>(child);
                if (!child->isVisibleTo(p) || !control || child->parentWidget()->inherits("QComboBox"))
                    continue;
                const QRect r(child->mapTo(p, QPoint(0, 0)), child->size());
                QVERIFY2(p->rect().contains(r), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(child->objectName())));
            }
        }
    }

    // --- Centre details ------------------------------------------------------------------

    void centreSaveRefusesTheFirstEmptyBox_data()
    {
        QTest::addColumn<QList<int>>("empty");
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("message");
        QTest::newRow("name and label code") << QList<int>{0, 5} << 0 << "enter PUC Centre name.";
        QTest::newRow("third address line, blanks only") << QList<int>{3} << 3 << "enter Address3.";
        QTest::newRow("licence validity") << QList<int>{8} << 8 << "enter Licence validity.";
    }
    void centreSaveRefusesTheFirstEmptyBox()
    {
        QFETCH(QList<int>, empty);
        QFETCH(int, reported);
        QFETCH(QString, message);
        world();
        frmSettings* w = open();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->cmdEdit->click();
        for (int i = 0; i < 9; ++i)
            w->Text2[i]->setText(empty.contains(i) ? QStringLiteral("   ") : QStringLiteral("value %1").arg(i));
        script->answerOk();
        w->cmdSave->click();
        expectBox(message, QStringLiteral("Alert message"), Dialogs::Icon::Critical);
        QCOMPARE(QApplication::focusWidget(), w->Text2[reported]);
        QVERIFY(w->cmdSave->isEnabled());
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{""});
    }

    void centreSaveWritesTheRowAndEveryVariable()
    {
        world();
        frmSettings* w = open();
        w->cmdEdit->click();
        QVERIFY(w->Text2[0]->isEnabled() && !w->cmdEdit->isEnabled());
        const QStringList typed{"Sri Ganesh PUC", "12, MG Road", "Shivajinagar", "Bengaluru", "080-2222",
                                "  KA9  ", "0077", "PUC/99", "31/12/2027"};
        for (int i = 0; i < 9; ++i)
            w->Text2[i]->setText(typed[i]);
        script->answerOk();
        w->cmdSave->click();
        expectBox("Your data has been saved.", QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::None);
        QCOMPARE(column("select LabelCode || '|' || StationCode || '|' || LicenceValidity from tbl_Centre"),
                 QStringList{"KA9|0077|31/12/2027"});
        QCOMPARE(w->Text2[5]->text(), QStringLiteral("  KA9  ")); // the box keeps what was typed
        QCOMPARE(app().CentreLabelCode, QStringLiteral("KA9"));
        QCOMPARE(app().CentreName, QStringLiteral("Sri Ganesh PUC"));
        QCOMPARE(app().CentreLicenceValidity, QStringLiteral("31/12/2027"));
        QVERIFY(!w->Text2[0]->isEnabled() && w->cmdEdit->isEnabled() && !w->cmdSave->isEnabled());
        // The next certificate number carries the new codes at once.
        QVERIFY2(Numbering::nextPassedNumber().startsWith("KA90077"), qPrintable(Numbering::nextPassedNumber()));
    }

    // The boxes whose text the certificates print take what every layout prints whole: the
    // centre's details what the installation takes, a make or a model 30 characters; a longer
    // paste is cut to what fits. Text the program sets is never cut.
    void typingStopsAtWhatCertificatesPrint_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        const int limits[] = {30, 30, 30, 30, 30, 3, 10, 10, 12};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("Text2_%d", i) << QStringLiteral("Text2_%1").arg(i) << limits[i];
        QTest::newRow("txtMake") << "txtMake" << 30;
        QTest::newRow("txtModel") << "txtModel" << 30;
    }
    void typingStopsAtWhatCertificatesPrint()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        world();
        frmSettings* w = open(box.startsWith(u't') ? frmSettings::MakeAndModel : frmSettings::CentreDetails);
        w->cmdEdit->click();
        auto* b = w->findChild<QLineEdit*>(box);
        QVERIFY(b);
        b->clear();
        const QString longer = QStringLiteral("KINETIC ENGINEERING LTD (PUNE), SATARA ROAD");
        QTest::keyClicks(b, longer);
        QCOMPARE(b->text(), longer.left(limit));
        b->clear();
        QApplication::clipboard()->setText(longer);
        QTest::keySequence(b, QKeySequence::Paste);
        QCOMPARE(b->text(), longer.left(limit));
        b->setText(longer);
        QCOMPARE(b->text(), longer);
    }

    void centreSaveThatFailsChangesNothing()
    {
        world();
        sqlExec("update tbl_Centre set Name = ?", {"Before"});
        app().CentreName = "Before";
        sqlExec("create trigger keep before update on tbl_Centre begin select raise(abort, 'centre row is locked'); end");
        frmSettings* w = open();
        w->cmdEdit->click();
        for (int i = 0; i < 9; ++i)
            w->Text2[i]->setText(QStringLiteral("new %1").arg(i));
        script->answerOk();
        w->cmdSave->click();
        QVERIFY(script->last().text.contains("centre row is locked"));
        QCOMPARE(script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(column("select Name from tbl_Centre"), QStringList{"Before"});
        QCOMPARE(app().CentreName, QStringLiteral("Before"));
        QVERIFY(w->cmdSave->isEnabled()); // still editing
    }

    // --- State, validity, CO corrector ---------------------------------------------------

    void stateValidityAndCoCorrector()
    {
        world();
        QVERIFY(SettingsStore::set("CHECK", "1"));
        frmSettings* w = open(frmSettings::AdminSettings);
        QVERIFY(w->Check1->isChecked());

        QVERIFY(SettingsStore::set("CHECK", "0"));
        w->cboState->setCurrentText("Sikkim");
        QCOMPARE(SettingsStore::get("STATE"), QStringLiteral("28"));
        QCOMPARE(app().StateIndex, 28);
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(Security::IsStateAdminPassword("WQEBSK"));

        w->Check1->setChecked(true);
        QCOMPARE(SettingsStore::get("CHECK"), QStringLiteral("1"));
        const bool before = app().CoCorrector;
        w->Check1->setChecked(false);
        QCOMPARE(SettingsStore::get("CHECK"), QStringLiteral("0"));
        QCOMPARE(app().CoCorrector, before);

        w->cbovalid->setCurrentText("3 Months");
        QCOMPARE(SettingsStore::get("Valid"), QStringLiteral("3 Months"));
        QCOMPARE(app().ValidityText, QStringLiteral("3 Months"));
        QVERIFY(script->shown().isEmpty());
    }

    // --- Counters ------------------------------------------------------------------------

    // "Next no" is the number the test window gives: while a counter stands behind tests stored
    // after it (it could not be written), the number after the last of them.
    void nextNumbersShown_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("storedAfter"); // serials stored past the counter, both results
        QTest::addColumn<QString>("next");
        QTest::newRow("41") << "000041" << QStringList{} << "000042";
        QTest::newRow("wraps") << "999999" << QStringList{} << "000000";
        QTest::newRow("without leading zeros") << "7" << QStringList{} << "000008";
        QTest::newRow("one stored past the counter") << "000013" << QStringList{"000014"} << "000015";
        QTest::newRow("two stored past it") << "000013" << QStringList{"000014", "000015"} << "000016";
        QTest::newRow("stored past it over the wrap") << "999998" << QStringList{"999999", "000000"} << "000001";
    }
    void nextNumbersShown()
    {
        QFETCH(QString, counter);
        QFETCH(QStringList, storedAfter);
        QFETCH(QString, next);
        world();
        QVERIFY(SettingsStore::set("PASSPUCC", counter));
        QVERIFY(SettingsStore::set("FAILPUCC", counter));
        sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?)",
                {numberOf(true, "000123"), "PASS", numberOf(false, "000045"), "FAIL"});
        for (const QString& serial : storedAfter)
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?)",
                    {numberOf(true, serial), "PASS", numberOf(false, serial), "FAIL"});
        frmSettings* w = open(frmSettings::Miscellaneous);
        QCOMPARE(w->Text16->text(), next);
        QCOMPARE(w->Text21->text(), next);
        QCOMPARE(w->Text18->text(), next);
        // "Current no": the highest number stored of each result.
        const QString highest = storedAfter.contains("999999") ? QStringLiteral("999999") : QString();
        QCOMPARE(w->Text17->text(), highest.isEmpty() ? QStringLiteral("000123") : highest);
        QCOMPARE(w->Text20->text(), w->Text17->text());
        QCOMPARE(w->Text19->text(), highest.isEmpty() ? QStringLiteral("000045") : highest);
    }

    void nextNumberAtTheWrapCanBeSet_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("stored"); // the centre's serials of that result
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("counterAfter"); // empty: refused
        const QStringList firstRound{"000002", "000003", "999999", "000000"};
        const QStringList withdrawnTop{"999998", "000000", "000001", "000002", "000003", "000004"};
        for (const bool pass : {true, false}) {
            const auto row = [pass](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", pass ? "pass" : "fail", name) << pass;
            };
            row("past the wrap, the number offered") << "000000" << QStringList{"999998", "999999", "000000"}
                                                     << "000001" << "000001" << "000000";
            row("past the wrap, further on") << "000000" << QStringList{"999999", "000000"} << "000001" << "000005"
                                             << "000004";
            row("past the wrap, a number given since") << "000004" << QStringList{"999999", "000004"} << "000005"
                                                       << "000004" << "";
            row("at the wrap, the number offered") << "999999" << QStringList{"999999"} << "000000" << "000000"
                                                   << "999999";
            // 000001 comes eleven numbers after 999990: the numbers between are passed over.
            row("before the wrap, past it") << "999990" << QStringList{"999990"} << "999991" << "000001" << "000000";
            // A backup of the round before restored onto a new machine: the next round goes on.
            row("after the round before's last, past the wrap")
                << "999999" << QStringList{"999990", "999995", "999999"} << "000000" << "000006" << "000005";
            row("after the round before's last, one of its numbers") << "999999" << QStringList{"999990", "999999"}
                                                                     << "000000" << "999995" << "";
            // Past the wrap the round before's numbers lie behind, also where none is stored.
            row("past the wrap, a number of the round before") << "000005" << QStringList{"999990", "999999", "000005"}
                                                               << "000006" << "999000" << "";
            // More than half-way round is behind, not ahead.
            row("more than half-way ahead") << "000005" << QStringList{"000005"} << "000006" << "600000" << "";
            row("just under half-way ahead") << "000005" << QStringList{"000005"} << "000006" << "500004" << "500003";
            // Numbers of the first round are stored still: the test window would read past them.
            row("past the wrap, a first round's number stored") << "000000" << firstRound << "000001" << "000002" << "";
            row("past the wrap, past the first round's numbers") << "000000" << firstRound << "000001" << "000004"
                                                                 << "000003";
            // 999999 was withdrawn: the round has started again all the same.
            row("999999 withdrawn, the number offered") << "000004" << withdrawnTop << "000005" << "000005" << "000004";
            row("999999 withdrawn, further on") << "000004" << withdrawnTop << "000005" << "000007" << "000006";
            row("999999 withdrawn, a number given since") << "000004" << withdrawnTop << "000005" << "000003" << "";
        }
    }
    // Once 999999 is given the serials start again from 000000: the page offers the number the
    // test window gives next, and its own Set takes it, and any other the test window would then
    // give; a number a stored test holds, from either round, or one that does not come after the
    // last given in counting order (1 to 499,999 numbers on, 000000 after 999999) is refused. A
    // Set told done is the number the test window's next opening gives.
    void nextNumberAtTheWrapCanBeSet()
    {
        QFETCH(bool, pass);
        QFETCH(QString, counter);
        QFETCH(QStringList, stored);
        QFETCH(QString, offered);
        QFETCH(QString, typed);
        QFETCH(QString, counterAfter);
        world();
        const char* key = pass ? "PASSPUCC" : "FAILPUCC";
        QVERIFY(SettingsStore::set(key, counter));
        for (const QString& serial : stored)
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?)", {numberOf(pass, serial), pass ? "PASS" : "FAIL"});
        frmSettings* w = open(frmSettings::Miscellaneous);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit* next = pass ? w->Text16 : w->Text18;
        QCOMPARE(next->text(), offered);
        next->setText(typed);
        script->answerOk();
        (pass ? w->cmdSetPuccno : w->cmdFailPucc)->click();
        QCOMPARE(script->shown().size(), 1);
        if (counterAfter.isEmpty()) {
            expectBox(pass ? "Please enter next PUC No higher value" : "Please enter next PUC No high value", "Info",
                      Dialogs::Icon::Information);
            QCOMPARE(SettingsStore::get(key), counter);
            return;
        }
        expectBox("Requested changes are done successfully", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::Information);
        QCOMPARE(SettingsStore::get(key), counterAfter);
        // The test window's next opening: its recovery, then its number.
        RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        QCOMPARE(pass ? Numbering::nextPassedNumber() : Numbering::nextFailedNumber(), numberOf(pass, typed));
    }

    void nextNumberWhileAWithdrawalWaits_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("writable");      // the settings file, while the page is shown
        QTest::addColumn<bool>("writableAtSet"); // ... when Set is clicked
        QTest::addColumn<QString>("shown");      // the serial the page shows
        QTest::addColumn<QString>("typed");      // "": only looked at
        QTest::addColumn<QString>("given");      // the serial the test window gives next
        for (const bool pass : {true, false}) {
            const auto row = [pass](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", pass ? "pass" : "fail", name) << pass;
            };
            row("shown") << true << true << "000003" << "" << "000003";
            row("the number shown, Set") << true << true << "000003" << "000003" << "000003";
            row("another number, Set") << true << true << "000003" << "000005" << "000005";
            row("shown, settings not writable") << false << false << "000004" << "" << "000004";
            // Set's recovery gives the number back: the number the page offered before is the
            // number given back, never one past it.
            row("the number shown, Set once writable") << false << true << "000004" << "000004" << "000003";
            row("another number, Set once writable") << false << true << "000004" << "000006" << "000006";
        }
    }
    // A withdrawal of number 000003 by an earlier version was cut short after its row was
    // deleted: the counter still names the number and its photograph waits in its work file. The
    // page completes it as the test window's opening does, so the number it shows is the one the
    // opening then gives, and a Set is never undone by the opening. While the counter cannot be
    // written both show the number after it, and nothing is told skipped: the number comes back
    // once the counter can be written, by the opening or by the Set of the number shown. The box
    // shows what Set stored.
    void nextNumberWhileAWithdrawalWaits()
    {
        QFETCH(bool, pass);
        QFETCH(bool, writable);
        QFETCH(bool, writableAtSet);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, given);
        world();
        const char* key = pass ? "PASSPUCC" : "FAILPUCC";
        QVERIFY(SettingsStore::set(key, "000003"));
        sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?)", {numberOf(pass, "000002"), pass ? "PASS" : "FAIL"});
        QVERIFY(QDir().mkpath(PhotoFiles::pendingFolder()));
        const QString work = PhotoFiles::pendingPathFor(numberOf(pass, "000003"), pass ? QStringLiteral("P3.qzp")
                                                                                      : QStringLiteral("F3.qzp"));
        {
            QFile photo(work);
            QVERIFY(photo.open(QIODevice::WriteOnly));
            photo.write("jpeg");
        }
        frmSettings* w = open();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QByteArray before = fileBytes(env->settingsFile());
        std::optional<SizeLimit> limit;
        if (!writable)
            limit.emplace(before.size() / 2);
        w->SSTab1->setCurrentIndex(frmSettings::Miscellaneous);
        QLineEdit* next = pass ? w->Text16 : w->Text18;
        QCOMPARE(next->text(), shown);
        const bool writableAtEnd = writable || (!typed.isEmpty() && writableAtSet);
        if (!typed.isEmpty()) {
            if (writableAtSet)
                limit.reset();
            next->setText(typed);
            script->answerOk();
            (pass ? w->cmdSetPuccno : w->cmdFailPucc)->click();
            QCOMPARE(script->shown().size(), 1);
            expectBox("Requested changes are done successfully", QString::fromLatin1(Dialogs::ProgramTitle),
                      Dialogs::Icon::Information);
            QCOMPARE(next->text(), given);
        }
        // The test window's opening: its recovery, then its number.
        const RecordStore::RecoveryResult r = RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        const auto nextNumber = [pass] { return pass ? Numbering::nextPassedNumber() : Numbering::nextFailedNumber(); };
        QCOMPARE(nextNumber(), numberOf(pass, given));
        QCOMPARE(QFileInfo::exists(work), !writableAtEnd);
        if (writableAtEnd) {
            QVERIFY(!r.problem);
            return;
        }
        QVERIFY(r.problem);
        QVERIFY2(!r.problem->description.contains("skipped"), qPrintable(r.problem->description));
        QCOMPARE(fileBytes(env->settingsFile()), before);
        limit.reset();
        RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        QCOMPARE(nextNumber(), numberOf(pass, "000003"));
    }

    void setNextNumber_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("current"); // the highest stored test of the centre's own, "": none
        QTest::addColumn<QString>("other");   // the highest stored test of another centre, "": none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("pass 125") << true << "" << "" << "125" << "000124";
        QTest::newRow("pass 1") << true << "" << "" << "1" << "000000";
        QTest::newRow("pass 999999") << true << "" << "" << "999999" << "999998";
        QTest::newRow("pass blank") << true << "" << "" << "" << "";
        QTest::newRow("pass zeros") << true << "" << "" << "000" << "";
        QTest::newRow("pass above the current") << true << "002648" << "" << "2649" << "002648";
        QTest::newRow("pass below the current") << true << "002648" << "" << "5" << "";
        QTest::newRow("pass equal to the current") << true << "002648" << "" << "002648" << "";
        QTest::newRow("fail 60") << false << "" << "" << "60" << "000059";
        QTest::newRow("fail zero") << false << "" << "" << "0" << "";
        QTest::newRow("fail blank") << false << "" << "" << "" << "";
        QTest::newRow("fail above the current") << false << "000045" << "" << "46" << "000045";
        QTest::newRow("fail below the current") << false << "000045" << "" << "7" << "";
        QTest::newRow("fail equal to the current") << false << "000045" << "" << "45" << "";
        // A restore brought another centre's tests with higher serials: the centre's own forms
        // are what its next number follows.
        QTest::newRow("pass, none of its own, another centre's higher") << true << "" << "009000" << "41" << "000040";
        QTest::newRow("pass above its own, another centre's higher") << true << "000040" << "009000" << "41" << "000040";
        QTest::newRow("pass equal to its own, another centre's higher") << true << "000040" << "009000" << "40" << "";
        // The counter (000010) stands below the centre's own stored 000040 (written anew over its
        // tests): 12 comes after it and is not stored; the numbering reads past 000040 when it
        // gets there.
        QTest::newRow("pass below its own, another centre's lower") << true << "000040" << "000010" << "12" << "000011";
        QTest::newRow("pass its own, another centre's lower") << true << "000040" << "000010" << "40" << "";
        QTest::newRow("fail, none of its own, another centre's higher") << false << "" << "009000" << "41" << "000040";
        QTest::newRow("fail above its own, another centre's higher") << false << "000040" << "009000" << "41" << "000040";
        QTest::newRow("fail equal to its own, another centre's higher") << false << "000040" << "009000" << "40" << "";
    }
    // Set stores the next number less one, or refuses and stores nothing: a blank or zero with
    // "Not a valid PUCC No.", a number not above the centre's own current one with the row's
    // "Info" message and the focus back in the box. The success message only for what was stored.
    // "Current no" shows the highest stored number of the result, whoever gave it.
    void setNextNumber()
    {
        QFETCH(bool, pass);
        QFETCH(QString, current);
        QFETCH(QString, other);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        world();
        QVERIFY(SettingsStore::set("PASSPUCC", "000010"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000010"));
        if (!current.isEmpty())
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?)", {numberOf(pass, current), pass ? "PASS" : "FAIL"});
        if (!other.isEmpty())
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?)",
                    {numberOf(pass, other, true), pass ? "PASS" : "FAIL"});
        frmSettings* w = open(frmSettings::Miscellaneous);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit* next = pass ? w->Text16 : w->Text18;
        const QString highest = std::max(current.isEmpty() ? QString() : numberOf(pass, current),
                                         other.isEmpty() ? QString() : numberOf(pass, other, true));
        QCOMPARE((pass ? w->Text17 : w->Text19)->text(), highest.right(6));
        next->setText(typed);
        script->answerOk();
        (pass ? w->cmdSetPuccno : w->cmdFailPucc)->click();
        QCOMPARE(script->shown().size(), 1);
        const char* key = pass ? "PASSPUCC" : "FAILPUCC";
        if (!stored.isEmpty()) {
            expectBox("Requested changes are done successfully", QString::fromLatin1(Dialogs::ProgramTitle),
                      Dialogs::Icon::Information);
            QCOMPARE(SettingsStore::get(key), stored);
            return;
        }
        if (Num::val(typed) == 0)
            expectBox("Not a valid PUCC No.", QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::Critical);
        else {
            expectBox(pass ? "Please enter next PUC No higher value" : "Please enter next PUC No high value", "Info",
                      Dialogs::Icon::Information);
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(SettingsStore::get(key), QStringLiteral("000010"));
        QCOMPARE(SettingsStore::get(pass ? "FAILPUCC" : "PASSPUCC"), QStringLiteral("000010"));
    }

    // Set clicked while the focus is in its next box: the click leaves the box for the button and
    // runs Set. Each box waits in a nested event loop, as a message box does, so the check queued
    // by the leaving comes round while Set's box is up: the operator sees one message, Set's own.
    void setClickedFromANextBoxShowsOneMessage_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // the row's counter afterwards
        const QString higher = "Please enter next PUC No higher value", high = "Please enter next PUC No high value";
        const QString invalid = "Not a valid PUCC No.", done = "Requested changes are done successfully";
        QTest::newRow("pass, not above") << true << "5" << higher << "002648";
        QTest::newRow("pass, zero") << true << "0" << invalid << "002648";
        QTest::newRow("pass, above") << true << "2650" << done << "002649";
        QTest::newRow("pass, above its own, below another centre's") << true << "2649" << done << "002648";
        QTest::newRow("fail, not above") << false << "5" << high << "000045";
        QTest::newRow("fail, zero") << false << "0" << invalid << "000045";
        QTest::newRow("fail, above") << false << "47" << done << "000046";
        QTest::newRow("fail, above its own, below another centre's") << false << "46" << done << "000045";
    }
    void setClickedFromANextBoxShowsOneMessage()
    {
        QFETCH(bool, pass);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        world();
        QVERIFY(SettingsStore::set("PASSPUCC", "002648"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000045"));
        sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?), (?, ?), (?, ?)",
                {numberOf(true, "002648"), "PASS", numberOf(false, "000045"), "FAIL", numberOf(true, "003000", true),
                 "PASS", numberOf(false, "003000", true), "FAIL"});
        frmSettings* w = open(frmSettings::Miscellaneous);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit* next = pass ? w->Text16 : w->Text18;
        next->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), next);
        next->setText(typed);
        const auto boxUp = [](const DialogScript::Shown&) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            return Dialogs::Answer::Ok;
        };
        script->answerWith(boxUp).answerWith(boxUp); // room for a second box, which must not come
        QTest::mouseClick(pass ? w->cmdSetPuccno : w->cmdFailPucc, Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().text, message);
        if (message.startsWith(QLatin1String("Please enter next PUC No")))
            QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(SettingsStore::get(pass ? "PASSPUCC" : "FAILPUCC"), stored);
        QCOMPARE(SettingsStore::get(pass ? "FAILPUCC" : "PASSPUCC"), QString::fromLatin1(pass ? "000045" : "002648"));
        script->clear();
    }

    // A click on another control of the window (the other row's Set, Change Print Name) from a
    // next box holding a refused number: the leaving check's message comes first and alone, the
    // focus is back in the box, and the click does nothing else (no counter stored, no printer
    // list). Boxes and the printer list wait in nested event loops, as they do on screen, so a
    // check still queued would come round inside them. A slow click (the press handled before the
    // release) gives the same. Once the number is put right, the same click does what it does.
    void clickElsewhereFromARefusedNextBox_data()
    {
        QTest::addColumn<bool>("pass"); // the box left: the pass row's or the fail row's
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("slow");
        for (const bool slow : {false, true}) {
            const char* how = slow ? ", slow click" : "";
            QTest::addRow("pass box, fail row's Set%s", how) << true << "cmdFailPucc" << slow;
            QTest::addRow("pass box, Change Print Name%s", how) << true << "Command1" << slow;
            QTest::addRow("fail box, pass row's Set%s", how) << false << "cmdSetPuccno" << slow;
            QTest::addRow("fail box, Change Print Name%s", how) << false << "Command1" << slow;
        }
    }
    void clickElsewhereFromARefusedNextBox()
    {
        QFETCH(bool, pass);
        QFETCH(QString, target);
        QFETCH(bool, slow);
        world();
        PrinterChoice::useFakePrinters({"Office Laser", "Counter Inkjet"}, "Office Laser");
        QVERIFY(SettingsStore::set("PASSPUCC", "000042"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000045"));
        sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?), (?, ?)",
                {numberOf(true, "000042"), "PASS", numberOf(false, "000045"), "FAIL", numberOf(true, "000900", true),
                 "PASS"});
        // The printer list waits as the real one does, after it is recorded.
        struct NestedChoice : DialogScript
        {
            QString choose(const Dialogs::Choice& c) override
            {
                const QString chosen = DialogScript::choose(c);
                QEventLoop loop;
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                loop.exec();
                return chosen;
            }
        };
        script = std::make_unique<NestedChoice>();
        frmSettings* w = open(frmSettings::Miscellaneous);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit* left = pass ? w->Text16 : w->Text18;
        QLineEdit* other = pass ? w->Text18 : w->Text16;
        other->setText("50"); // the other row's next number is fine
        auto* button = w->findChild<QPushButton*>(target);
        QVERIFY(button && button->isVisible());
        left->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), left);
        left->setText("10");
        const auto boxUp = [](const DialogScript::Shown&) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            return Dialogs::Answer::Ok;
        };
        // Room for what the click would show after, which must not come.
        script->answerWith(boxUp).answerWith(boxUp).answerChoice("Counter Inkjet").answerWith(boxUp);
        const auto click = [&] {
            if (!slow) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
            QTest::mousePress(button, Qt::LeftButton);
            QTest::qWait(300);
            QTest::mouseRelease(button, Qt::LeftButton);
        };
        click();
        QTest::qWait(300);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->last().kind, DialogScript::Kind::Message);
        QCOMPARE(script->last().text,
                 QString::fromLatin1(pass ? "Please enter next PUC No higher value" : "Please enter next PUC No high value"));
        QCOMPARE(script->last().title, QStringLiteral("Info"));
        QTRY_COMPARE(QApplication::focusWidget(), left);
        QCOMPARE(SettingsStore::get("PASSPUCC"), QStringLiteral("000042"));
        QCOMPARE(SettingsStore::get("FAILPUCC"), QStringLiteral("000045"));
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Office Laser"));
        QVERIFY(!button->isDown());

        // Put right, the box lets the same click through.
        script->clear();
        left->setText(pass ? "43" : "46");
        if (target == "Command1")
            script->answerChoice("Counter Inkjet");
        script->answerWith(boxUp);
        click();
        QTest::qWait(300);
        QCOMPARE(script->pending(), 0);
        if (target == "Command1") {
            QCOMPARE(script->shown().size(), 2);
            QCOMPARE(script->last().text, QStringLiteral("Default Print was change successfully"));
            QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Counter Inkjet"));
        } else {
            QCOMPARE(script->shown().size(), 1);
            QCOMPARE(script->last().text, QStringLiteral("Requested changes are done successfully"));
            QCOMPARE(SettingsStore::get(pass ? "FAILPUCC" : "PASSPUCC"), QStringLiteral("000049"));
        }
        QCOMPARE(SettingsStore::get(pass ? "PASSPUCC" : "FAILPUCC"), QString::fromLatin1(pass ? "000042" : "000045"));
        script->clear();
    }

    void nextBoxesTakeDigitsOnly_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::newRow("pass") << true;
        QTest::newRow("fail") << false;
    }
    void nextBoxesTakeDigitsOnly()
    {
        QFETCH(bool, pass);
        world();
        frmSettings* w = open(frmSettings::Miscellaneous);
        QLineEdit* next = pass ? w->Text16 : w->Text18;
        next->clear();
        QTest::keyClicks(next, "12a");
        QCOMPARE(next->text(), QStringLiteral("12"));
        QCOMPARE(next->cursorPosition(), 2);
        if (pass)
            QCOMPARE(w->Text21->text(), QStringLiteral("12"));
        // Pastes with a letter, a point or a sign inside go back to the digits accepted before.
        for (const char* pasted : {"1x5", "1.5", "-4"}) {
            next->setText(pasted);
            QCOMPARE(next->text(), QStringLiteral("12"));
        }
        QTest::keyClicks(next, "-3");
        QCOMPARE(next->text(), QStringLiteral("123"));
        next->clear();
        QTest::keyClicks(next, "7");
        QCOMPARE(next->text(), QStringLiteral("7"));
    }

    // Leaving a next box checks it against the centre's own highest number: refused when not
    // above it, whatever another centre's tests hold; nothing is said when it is above.
    void leavingANextBox_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("pass, equal to its own") << true << "000123" << true;
        QTest::newRow("pass, above its own, below another centre's") << true << "000124" << false;
        QTest::newRow("fail, equal to its own") << false << "000045" << true;
        QTest::newRow("fail, above its own, below another centre's") << false << "000046" << false;
    }
    void leavingANextBox()
    {
        QFETCH(bool, pass);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        world();
        sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?), (?, ?), (?, ?), (?, ?)",
                {numberOf(true, "000123"), "PASS", numberOf(false, "000045"), "FAIL", numberOf(true, "000900", true),
                 "PASS", numberOf(false, "000900", true), "FAIL"});
        frmSettings* w = nullptr;
        QLineEdit* next = nullptr;
        leaveNextBox(pass, typed, refused, w, next);
        if (!refused || QTest::currentTestFailed())
            return;
        // Left again as it stands: asked again.
        script->answerOk();
        w->Command1->setFocus();
        QTRY_COMPARE(script->shown().size(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }

    // Leaving a next box blank or at 0 is refused with the row's message, also with none of the
    // centre's tests stored; only the 000000 the page itself offers at the wrap stands.
    void leavingANextBoxBlankOrZero_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("stored"); // a serial of the centre's own stored, "": none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        for (const bool pass : {true, false}) {
            const auto row = [pass](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", pass ? "pass" : "fail", name) << pass;
            };
            row("blank, none stored") << "000010" << "" << "" << true;
            row("zero, none stored") << "000010" << "" << "0" << true;
            row("zeros, none stored") << "000010" << "" << "000000" << true;
            row("blank, tests stored") << "000010" << "000010" << "" << true;
            row("one, none stored") << "000010" << "" << "1" << false;
            row("the 000000 offered at the wrap") << "999999" << "999999" << "000000" << false;
        }
    }
    void leavingANextBoxBlankOrZero()
    {
        QFETCH(bool, pass);
        QFETCH(QString, counter);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        world();
        const char* key = pass ? "PASSPUCC" : "FAILPUCC";
        QVERIFY(SettingsStore::set(key, counter));
        if (!stored.isEmpty())
            sqlExec("insert into tbl_Details (PUCCNo, Result) values (?, ?)", {numberOf(pass, stored), pass ? "PASS" : "FAIL"});
        frmSettings* w = nullptr;
        QLineEdit* next = nullptr;
        leaveNextBox(pass, typed, refused, w, next);
        QCOMPARE(SettingsStore::get(key), counter);
    }

    // Leaving a "Next no" box, or the row's Set, while the disk refuses the reads of the database
    // (another program has just written to it, so they go to the disk), with a number typed among
    // 3,000 stored tests (its check reads where Set's recovery has not), each read of the step
    // refused in turn: the check cannot be made and the window says so, nothing is stored, the
    // focus stays where the operator put it, and the window goes on. With every read made, the
    // stored number is refused as ever; once the disk reads again, a number past them is taken.
    void nextNumberWhileTheDiskRefusesReads_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("set"); // the row's Set, else leaving the box
        for (const bool pass : {true, false})
            for (const bool set : {false, true})
                QTest::addRow("%s, %s", pass ? "pass" : "fail", set ? "Set" : "the box left") << pass << set;
    }
    void nextNumberWhileTheDiskRefusesReads()
    {
        QFETCH(bool, pass);
        QFETCH(bool, set);
        const char* key = pass ? "PASSPUCC" : "FAILPUCC";
        const QString refusal = pass ? "Please enter next PUC No higher value" : "Please enter next PUC No high value";
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the step never got through");
            endWorld();
            world();
            storeTests(3000);
            frmSettings* w = open(frmSettings::Miscellaneous);
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit* next = pass ? w->Text16 : w->Text18;
            QPushButton* setButton = pass ? w->cmdSetPuccno : w->cmdFailPucc;
            next->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), next);
            next->setText("1500");
            script->answerOk();
            RefusedReads refused(skip);
            QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
            if (set) {
                setButton->click();
            } else {
                w->Command1->setFocus();
                QTest::qWait(20);
            }
            const int fired = refused.end();
            QCOMPARE(script->shown().size(), 1);
            QCOMPARE(SettingsStore::get(key), QStringLiteral("003000"));
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                expectBox(refusal, "Info", Dialogs::Icon::Information);
                QTRY_COMPARE(QApplication::focusWidget(), next);
                break;
            }
            expectUnread();
            QCOMPARE(QApplication::focusWidget(), set ? static_cast<QWidget*>(next) : w->Command1);

            // The disk reads again: a number past the stored tests is taken.
            script->clear();
            next->setFocus();
            next->setText("3005");
            if (set) {
                script->answerOk();
                setButton->click();
                QCOMPARE(script->shown().size(), 1);
                expectBox("Requested changes are done successfully", QString::fromLatin1(Dialogs::ProgramTitle),
                          Dialogs::Icon::Information);
                QCOMPARE(SettingsStore::get(key), QStringLiteral("003004"));
            } else {
                w->Command1->setFocus();
                QTest::qWait(20);
                QCOMPARE(script->shown().size(), 0);
                QCOMPARE(QApplication::focusWidget(), w->Command1);
            }
        }
    }

    // Choosing a baud rate, with the keyboard or from the opened list, stores it: also the rate
    // the list already shows, so that the operator can always make BAUD what the list says.
    void baudChosenByTheOperator()
    {
        world();
        QVERIFY(SettingsStore::set("BAUD", "19200"));
        app().BaudText = QStringLiteral("19200");
        frmSettings* w = open(frmSettings::SystemSettings);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->cboBaud->currentText(), QStringLiteral("19200"));
        w->cboBaud->setFocus();
        QTest::keyClick(w->cboBaud, Qt::Key_Up);
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("14400"));
        QCOMPARE(app().BaudText, QStringLiteral("14400"));

        pickFromOpenedList(w->cboBaud, QStringLiteral("9600"));
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("9600"));
        QCOMPARE(app().BaudText, QStringLiteral("9600"));

        // The stored rate changed behind the list's back: taking the entry shown stores it again.
        QVERIFY(SettingsStore::set("BAUD", "4800"));
        app().BaudText = QStringLiteral("4800");
        pickFromOpenedList(w->cboBaud, QStringLiteral("9600"));
        QCOMPARE(SettingsStore::get("BAUD"), QStringLiteral("9600"));
        QCOMPARE(app().BaudText, QStringLiteral("9600"));
        QVERIFY(script->shown().isEmpty());
    }

    // --- Guest password ------------------------------------------------------------------

    void guestPasswordChange()
    {
        world();
        QVERIFY(Security::SetGuestPassword("TOBYN"));
        frmSettings* w = open(frmSettings::SystemSettings);
        QVERIFY(!w->cmdGuestPassword->isEnabled());
        // Each box shows "*" for every character typed, as the login does, whatever the style.
        for (QLineEdit* box : {w->Text3, w->Text4, w->Text5}) {
            QTest::keyClicks(box, "Gate 7");
            QCOMPARE(box->text(), QStringLiteral("Gate 7"));
            QCOMPARE(box->displayText(), QStringLiteral("******"));
            box->clear();
        }

        w->Text3->setText("wrong");
        w->Text4->setText("new1");
        w->Text5->setText("new1");
        QVERIFY(w->cmdGuestPassword->isEnabled());
        script->answerOk();
        w->cmdGuestPassword->click();
        expectBox("wrong Old Password.", "Alert message", Dialogs::Icon::Critical);
        QCOMPARE(w->Text4->text(), QStringLiteral("new1"));

        w->Text3->setText("  tobyn ");
        w->Text5->setText("new2");
        script->answerOk();
        w->cmdGuestPassword->click();
        expectBox("Please confirm new password", "Alert message", Dialogs::Icon::Critical);
        QVERIFY(w->Text4->text().isEmpty() && w->Text5->text().isEmpty());
        QCOMPARE(w->Text3->text(), QStringLiteral("  tobyn "));

        w->Text4->setText("Gate 7");
        w->Text5->setText(" GATE 7 ");
        script->answerOk();
        w->cmdGuestPassword->click();
        expectBox("Password modification successfully done.", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::None);
        QVERIFY(Security::IsGuestPassword("GATE 7"));
        QVERIFY(!Security::IsGuestPassword("TOBYN"));
        // Stored hashed, never as typed.
        QVERIFY(!fileBytes(env->settingsFile()).contains("GATE 7"));
        QVERIFY(!SettingsStore::get("GUESTPASSWORD").contains("GATE"));
    }

    // An empty new password would let anyone in as the guest: refused, nothing stored.
    void emptyGuestPasswordRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyGuestPasswordRefused()
    {
        QFETCH(QString, typed);
        world();
        QVERIFY(Security::SetGuestPassword("TOBYN"));
        const QString before = SettingsStore::get("GUESTPASSWORD");
        frmSettings* w = open(frmSettings::SystemSettings);
        w->Text3->setText("tobyn");
        w->Text4->setText("x");
        w->Text4->setText(typed);
        w->Text5->setText(typed);
        script->answerOk();
        w->cmdGuestPassword->click();
        QCOMPARE(script->shown().size(), 1);
        expectBox("An empty password is not accepted: type the new password.", "Alert message", Dialogs::Icon::Critical);
        QCOMPARE(SettingsStore::get("GUESTPASSWORD"), before);
        QVERIFY(Security::IsGuestPassword("TOBYN"));
        QVERIFY(!Security::IsGuestPassword(QString()));
    }

    // --- Printer -------------------------------------------------------------------------

    void printerChoice()
    {
        world();
        PrinterChoice::useFakePrinters({"Office Laser", "Counter Inkjet"}, "Office Laser");
        frmSettings* w = open(frmSettings::Miscellaneous);
        QCOMPARE(w->Text22->text(), QStringLiteral("Office Laser"));

        script->answerChoice("Counter Inkjet").answerOk();
        w->Command1->click();
        QCOMPARE(script->shown().at(0).kind, DialogScript::Kind::Choice);
        QCOMPARE(script->shown().at(0).items, (QStringList{"Office Laser", "Counter Inkjet"}));
        expectBox("Default Print was change successfully", "Info", Dialogs::Icon::Information);
        QCOMPARE(w->Text22->text(), QStringLiteral("Counter Inkjet"));
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Counter Inkjet"));

        // Cancelling changes nothing and says nothing.
        script->clear();
        script->answerChoice(QString());
        w->Command1->click();
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Counter Inkjet"));

        // A chosen printer that is no longer installed gives way to the system default.
        PrinterChoice::useFakePrinters({"Office Laser"}, "Office Laser");
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Office Laser"));

        // No printer at all is said plainly.
        PrinterChoice::useFakePrinters({}, {});
        script->clear();
        script->answerOk();
        w->Command1->click();
        QVERIFY(script->last().text.startsWith("No printer is installed."));

        // Nor is a print system that is not running taken for no printer at all.
        PrinterChoice::useFakePrinters({}, {}, false);
        script->clear();
        script->answerOk();
        w->Command1->click();
        QVERIFY2(script->last().text.startsWith("The print system of this computer is not running or does not answer."),
                 qPrintable(script->last().text));
    }

    // Printers installed, none chosen and no system default: the box stays empty (prints go
    // nowhere, not to the first printer installed) until one is chosen.
    void printerBoxEmptyWhileNoneChosenNorDefault()
    {
        world();
        PrinterChoice::useFakePrinters({"Office Laser", "Counter Inkjet"}, {});
        frmSettings* w = open(frmSettings::Miscellaneous);
        QCOMPARE(w->Text22->text(), QString());

        script->answerChoice("Counter Inkjet").answerOk();
        w->Command1->click();
        QCOMPARE(w->Text22->text(), QStringLiteral("Counter Inkjet"));
        QCOMPARE(PrinterChoice::currentName(), QStringLiteral("Counter Inkjet"));
    }

    // --- A settings file that cannot be written --------------------------------------------

    void aWriteThatFailsIsToldAndStoresNothing_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title"); // of the failure's box
        const QString program = QString::fromLatin1(Dialogs::ProgramTitle), alert = QStringLiteral("Alert message");
        QTest::newRow("pass counter's Set") << "pass Set" << int(frmSettings::Miscellaneous) << program;
        QTest::newRow("fail counter's Set") << "fail Set" << int(frmSettings::Miscellaneous) << program;
        QTest::newRow("Change Print Name") << "printer" << int(frmSettings::Miscellaneous) << "Printer Selection";
        QTest::newRow("Admin Save") << "admin" << int(frmSettings::AdminSettings) << "Saving configuration details";
        QTest::newRow("state") << "state" << int(frmSettings::AdminSettings) << alert;
        QTest::newRow("validity") << "validity" << int(frmSettings::AdminSettings) << alert;
        QTest::newRow("CO corrector") << "check" << int(frmSettings::AdminSettings) << alert;
        QTest::newRow("baud rate") << "baud" << int(frmSettings::SystemSettings) << alert;
        QTest::newRow("guest password") << "guest" << int(frmSettings::SystemSettings) << alert;
    }
    // Each writer of the window with the settings file unable to grow (a file-size limit below its
    // size): the store's reason is told with the error icon and nothing is reported done; the file
    // keeps every byte, and neither the window nor the program claims the value not stored.
    void aWriteThatFailsIsToldAndStoresNothing()
    {
        QFETCH(QString, writer);
        QFETCH(int, page);
        QFETCH(QString, title);
        world();
        PrinterChoice::useFakePrinters({"Office Laser", "Counter Inkjet"}, "Office Laser");
        QVERIFY(SettingsStore::set("PASSPUCC", "000010"));
        QVERIFY(SettingsStore::set("FAILPUCC", "000010"));
        QVERIFY(SettingsStore::set("CHECK", "1"));
        QVERIFY(SettingsStore::set("Valid", "6 Months"));
        app().BaudText = QStringLiteral("9600");
        QVERIFY(Security::SetGuestPassword("TOBYN"));
        QVERIFY(Security::SetAdminPassword("MUDOR"));
        frmSettings* w = open(page);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // What the window and the program show of the stored settings.
        const auto shown = [&] {
            return QStringList{w->Text16->text(),
                               w->Text18->text(),
                               w->Text22->text(),
                               app().InstrumentKey,
                               QString::number(w->cboState->currentIndex()),
                               QString::number(app().StateIndex),
                               w->cbovalid->currentText(),
                               w->Check1->isChecked() ? "checked" : "unchecked",
                               w->cboBaud->currentText(),
                               app().BaudText,
                               Security::IsGuestPassword("TOBYN") ? "TOBYN" : "changed"};
        };
        const QStringList shownBefore = shown();
        const QByteArray before = fileBytes(env->settingsFile());
        constexpr qint64 Limit = 300;
        QVERIFY(before.size() > Limit);

        if (writer == "printer")
            script->answerChoice("Counter Inkjet");
        script->answerOk().answerOk(); // room for a second box, which must not come
        {
            const SizeLimit limit(Limit);
            if (writer == "pass Set" || writer == "fail Set") {
                const bool pass = writer == "pass Set";
                (pass ? w->Text16 : w->Text18)->setText("50");
                (pass ? w->cmdSetPuccno : w->cmdFailPucc)->click();
            } else if (writer == "printer") {
                w->Command1->click();
            } else if (writer == "admin") {
                w->MaskEdBox1->setMaskedText(QStringLiteral("00CA-0A0B"));
                w->MaskEdBox2->setMaskedText(QStringLiteral("0001-0002"));
                w->cmdAdminSave_Click();
            } else if (writer == "state") {
                w->cboState->setCurrentText("Sikkim");
            } else if (writer == "validity") {
                w->cbovalid->setCurrentText("3 Months");
            } else if (writer == "check") {
                w->Check1->setChecked(false);
            } else if (writer == "baud") {
                w->cboBaud->setFocus();
                QTest::keyClick(w->cboBaud, Qt::Key_Up);
            } else if (writer == "guest") {
                w->Text3->setText("TOBYN");
                w->Text4->setText("GATE 7");
                w->Text5->setText("GATE 7");
                w->cmdGuestPassword->click();
            }
        }
        QCOMPARE(script->pending(), 1);
        const DialogScript::Shown& told = script->shown().last();
        QVERIFY(!SettingsStore::lastFailure().isEmpty());
        QCOMPARE(told.text, SettingsStore::lastFailure());
        QCOMPARE(told.title, title);
        QCOMPARE(told.icon, Dialogs::Icon::Critical);
        QCOMPARE(fileBytes(env->settingsFile()), before);
        QCOMPARE(shown(), shownBefore);
        script->clear();
    }

    // The settings file laid out by hand (a BOM, a comment, blanks around "=", CRLF line ends, a
    // blank line at the end), on a disk that takes nothing more: opening the window, whose CO
    // corrector stores the "0" the file already holds, says nothing and leaves every byte.
    void openingWithAHandEditedFileWritesNothing()
    {
        world();
        QVERIFY(SettingsStore::set("CHECK", "0"));
        QVERIFY(SettingsStore::set("Valid", "6 Months"));
        // (A first opening leaves the database's own files as large as an opening needs them.)
        open()->reject();
        QByteArray text = "\xEF\xBB\xBF; edited by hand\r\n";
        for (QByteArray line : fileBytes(env->settingsFile()).split('\n')) {
            if (const qsizetype equals = line.indexOf('='); equals > 0 && !line.startsWith('['))
                line.replace(equals, 1, " = ");
            text += line + "\r\n";
        }
        QFile f(env->settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        f.close();
        {
            const SizeLimit limit(16);
            frmSettings* w = open();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QVERIFY(!w->Check1->isChecked());
            QCOMPARE(w->cbovalid->currentText(), QStringLiteral("6 Months"));
        }
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(fileBytes(env->settingsFile()), text);
    }

    // --- Makes and models ----------------------------------------------------------------

    // A change of the settings window whose commit the disk leaves unknown (the -wal's sync
    // refused) stops the program in the writer's own words: what was being written, and what to
    // look at after the start.
    void stopNamesWhatWasBeingWritten_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("after");
        QTest::newRow("Centre Details' Save")
            << "centre" << "the centre details were being stored"
            << "The centre details may be the new ones or those before."
            << "Then open Settings, Centre Details, and check them before printing a certificate.";
        QTest::newRow("Add Make") << "add make" << "the make 'ZEBRA' (with its model 'Z1') was being added to the 2 Wheeler makes"
                                  << "The make may be stored or not."
                                  << "Then open Settings, Make and Model, choose 2 Wheeler and look for 'ZEBRA' before adding it again.";
        QTest::newRow("Add Model") << "add model" << "the model 'Z2' of the make 'ZEBRA' was being added"
                                   << "The model may be stored or not."
                                   << "Then open Settings, Make and Model, choose 2 Wheeler and the make 'ZEBRA', and look for "
                                      "'Z2' before adding it again.";
        QTest::newRow("Remove Make") << "remove make" << "the make 'ZEBRA' and its models were being removed from the 2 Wheeler makes"
                                     << "The make may be removed or not."
                                     << "Then open Settings, Make and Model, choose 2 Wheeler and look for 'ZEBRA': remove it "
                                        "again if it is still there.";
        QTest::newRow("Remove Model") << "remove model" << "the model 'Z1' of the make 'ZEBRA' was being removed"
                                      << "The model may be removed or not."
                                      << "Then open Settings, Make and Model, choose 2 Wheeler and the make 'ZEBRA', and look for "
                                         "'Z1': remove it again if it is still there.";
    }
    void stopNamesWhatWasBeingWritten()
    {
        QFETCH(QString, writer);
        QFETCH(QString, during);
        QFETCH(QString, outcome);
        QFETCH(QString, after);
        world();
        if (writer != "add make")
            sqlExec("insert into tbl_Models (Type, Make, Model) values ('2W', 'ZEBRA', 'Z1')");
        int ended = 0;
        DiskStop::setEnd([&ended] { ++ended; });
        frmSettings* w = open(writer == "centre" ? frmSettings::CentreDetails : frmSettings::MakeAndModel);
        std::function<void()> press;
        if (writer == "centre") {
            w->cmdEdit->click();
            for (int i = 0; i < 9; ++i)
                w->Text2[i]->setText(QStringLiteral("value %1").arg(i));
            press = [w] { w->cmdSave->click(); };
        } else {
            if (writer != "add make") {
                w->lstMake->setCurrentItem(w->lstMake->findItems("ZEBRA", Qt::MatchExactly).value(0));
                w->lstMake_Click();
            }
            if (writer == "remove model") {
                w->lstModel->setCurrentItem(w->lstModel->findItems("Z1", Qt::MatchExactly).value(0));
                QVERIFY(w->lstModel->currentItem());
            }
            w->txtMake->setText(writer == "add make" ? "Zebra" : "");
            w->txtModel->setText(writer == "add make" ? "z1" : "Z2");
            QPushButton* b = writer == "add make" ? w->cmdAddMake : writer == "add model" ? w->cmdAddModel
                             : writer == "remove make"                   ? w->cmdRemoveMake
                                                                          : w->cmdRemoveModel;
            if (writer == "remove make")
                script->answer(Dialogs::Answer::Yes);
            press = [b] { b->click(); };
        }
        script->answerOk();
        SqliteFiles::failCalls(QFileInfo(Database::sqliteFileName()).fileName() + "-wal", SqliteFiles::Operation::Sync, EIO);
        press();
        const int fired = SqliteFiles::faultsFired();
        SqliteFiles::clearFaults();
        QCOMPARE(fired, 1);
        QCOMPARE(ended, 1);
        const QString told = script->last().text;
        QVERIFY2(told.startsWith(QStringLiteral("The disk failed while %1: the file '").arg(during)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("). %1\nTovix ends now").arg(outcome)), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("the start settles it. ") + after), qPrintable(told));
        w->reject();
        DiskCrash::crashAndOpen();
    }

    void makesAndModelsStoredLiterally_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("model");
        QTest::newRow("apostrophe") << "d'souza motors" << "O'Neil 150";
        QTest::newRow("SQL-looking") << "X' OR '1'='1" << "Y'); delete from tbl_Models; --";
    }
    void makesAndModelsStoredLiterally()
    {
        QFETCH(QString, make);
        QFETCH(QString, model);
        world();
        const int rowsBefore = column("select count(*) from tbl_Models").value(0).toInt();
        frmSettings* w = open(frmSettings::MakeAndModel);
        QCOMPARE(w->cboType->currentText(), QStringLiteral("2 Wheeler"));
        QVERIFY(w->lstMake->count() > 0);

        w->txtMake->setText(make);
        w->txtModel->setText(model);
        script->answerOk();
        w->cmdAddMake->click();
        expectBox("new vehicle make has been added to the list", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::Information);
        QCOMPARE(w->lstMake->currentItem()->text(), make.toUpper());
        QCOMPARE(items(w->lstModel), QStringList{model.toUpper()});
        QCOMPARE(column("select Model from tbl_Models where Type = '2W' and Make = ?", {make.toUpper()}),
                 QStringList{model.toUpper()});

        // A second model keeps its case; the duplicate check ignores case.
        w->txtModel->setText("  " + model + " Mk2 ");
        script->answerOk();
        w->cmdAddModel->click();
        QCOMPARE(column("select count(*) from tbl_Models where Make = ?", {make.toUpper()}), QStringList{"2"});
        QVERIFY(items(w->lstModel).contains(model + " Mk2"));
        w->txtModel->setText(model.toLower() + " mk2");
        script->answerOk();
        w->cmdAddModel->click();
        expectBox("this model already exist in the list.", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::Critical);

        // Removing one model removes it alone; removing the make removes its rows alone.
        select(w->lstModel, model + " Mk2");
        script->answerOk();
        w->cmdRemoveModel->click();
        QCOMPARE(column("select Model from tbl_Models where Make = ?", {make.toUpper()}), QStringList{model.toUpper()});
        select(w->lstMake, make.toUpper());
        script->answer(Dialogs::Answer::Yes).answerOk();
        w->cmdRemoveMake->click();
        QCOMPARE(column("select count(*) from tbl_Models where Make = ?", {make.toUpper()}), QStringList{"0"});
        QCOMPARE(column("select count(*) from tbl_Models").value(0).toInt(), rowsBefore);
        QVERIFY(!items(w->lstMake).contains(make.toUpper()));
    }

    // The models follow the selected make however it is selected: Down from one make to the
    // next lists the next make's models, so Add Model and Remove Model act on that make.
    // Add Make with the program folder's writes failing: the program's words for a full disk, or
    // the database file and the system's reason; nothing is stored or listed.
    void addMakeOnAFailingProgramFolder_data()
    {
        FailingWrite::addRows();
    }
    void addMakeOnAFailingProgramFolder()
    {
        QFETCH(FailingWrite::Way, way);
        FAILING_WRITE_RERUN(way, 4096);
        world();
        frmSettings* w = open(frmSettings::MakeAndModel);
        const QStringList makes = items(w->lstMake);
        const QStringList rows = column("select Type || '/' || Make || '/' || Model from tbl_Models order by rowid");
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)"); // no room left in the -wal either
        w->txtMake->setText("Kinetic");
        w->txtModel->setText("Luna");
        script->answerOk();
        {
            FailingWrite::During failing(way);
            w->cmdAddMake->click();
        }
        expectBox(QStringLiteral("Error Number : 75\r,")
                      + FailingWrite::expectedText(way, Database::filePath(), QStringLiteral("stored")),
                  QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::Critical);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(items(w->lstMake), makes);
        QCOMPARE(column("select Type || '/' || Make || '/' || Model from tbl_Models order by rowid"), rows);
    }

    // Add Make and Add Model while another program holds the database, or on a read-only
    // database file: the box says so in the program's words, naming the file, never in the
    // driver's ("Unable to fetch row"); nothing is stored or listed.
    void addOnAnUnwritableDatabase_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<UnwritableDatabase::Fault>("fault");
        for (const char* button : {"cmdAddMake", "cmdAddModel"}) {
            QTest::addRow("%s, in use", button) << button << UnwritableDatabase::Fault::InUse;
            QTest::addRow("%s, read-only", button) << button << UnwritableDatabase::Fault::ReadOnly;
        }
    }
    void addOnAnUnwritableDatabase()
    {
        QFETCH(QString, button);
        QFETCH(UnwritableDatabase::Fault, fault);
        world();
        sqlExec("insert into tbl_Models (Type, Make, Model) values ('2W', 'ZZQA', 'QA-1')");
        frmSettings* w = open(frmSettings::MakeAndModel);
        select(w->lstMake, "ZZQA");
        w->lstMake_Click();
        const QStringList makes = items(w->lstMake);
        const QStringList models = items(w->lstModel);
        const QStringList rows = column("select Type || '/' || Make || '/' || Model from tbl_Models order by rowid");
        w->txtMake->setText("Kinetic");
        w->txtModel->setText("Luna");
        script->answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            w->findChild<QPushButton*>(button)->click();
        }
        expectBox(QStringLiteral("Error Number : %1\r,").arg(UnwritableDatabase::expectedNumber(fault))
                      + UnwritableDatabase::expectedText(fault),
                  QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::Critical);
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(items(w->lstMake), makes);
        QCOMPARE(items(w->lstModel), models);
        QCOMPARE(column("select Type || '/' || Make || '/' || Model from tbl_Models order by rowid"), rows);
    }

    void makeChosenWithTheKeysListsItsModels()
    {
        world();
        for (const auto& [make, model] : {std::pair{"ZZQA", "QA-1"}, std::pair{"ZZQB", "QB-1"}})
            sqlExec("insert into tbl_Models (Type, Make, Model) values ('2W', ?, ?)", {make, model});
        frmSettings* w = open(frmSettings::MakeAndModel);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QListWidgetItem* first = w->lstMake->findItems("ZZQA", Qt::MatchExactly).value(0);
        QVERIFY(first);
        QTest::mouseClick(w->lstMake->viewport(), Qt::LeftButton, {}, w->lstMake->visualItemRect(first).center());
        QCOMPARE(items(w->lstModel), QStringList{"QA-1"});
        QCOMPARE(w->lstMake->row(first) + 1, w->lstMake->row(w->lstMake->findItems("ZZQB", Qt::MatchExactly).value(0)));
        QTest::keyClick(w->lstMake, Qt::Key_Down);
        QCOMPARE(w->lstMake->currentItem()->text(), QStringLiteral("ZZQB"));
        QCOMPARE(items(w->lstModel), QStringList{"QB-1"});

        // The first make's model is no duplicate under the second.
        w->txtModel->setText("QA-1");
        script->answerOk();
        w->cmdAddModel->click();
        QCOMPARE(script->last().text, QStringLiteral("new model has been added to the list"));
        QCOMPARE(column("select Model from tbl_Models where Make = 'ZZQB' order by Model"), (QStringList{"QA-1", "QB-1"}));

        // A remove that finds nothing to delete says so, and the list shows what is stored.
        sqlExec("delete from tbl_Models where Make = 'ZZQB' and Model = 'QB-1'");
        select(w->lstModel, "QB-1");
        script->answerOk();
        w->cmdRemoveModel->click();
        expectBox("the selected model is not stored for this make: nothing has been removed.",
                  QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::Exclamation);
        QCOMPARE(items(w->lstModel), QStringList{"QA-1"});
        sqlExec("delete from tbl_Models where Make = 'ZZQB'");
        select(w->lstMake, "ZZQB");
        script->answer(Dialogs::Answer::Yes).answerOk();
        w->cmdRemoveMake->click();
        expectBox("the selected make is not stored under this vehicle type: nothing has been removed.",
                  QString::fromLatin1(Dialogs::ProgramTitle), Dialogs::Icon::Exclamation);
        QVERIFY(!items(w->lstMake).contains("ZZQB"));
        QCOMPARE(column("select count(*) from tbl_Models where Make = 'ZZQA'"), QStringList{"1"});
    }

    void removalThatCannotWrite_data()
    {
        QTest::addColumn<UnwritableDatabase::Fault>("fault");
        QTest::addColumn<bool>("make"); // Remove Make, else Remove Model
        for (const auto& [row, fault] : {std::pair{"in use", UnwritableDatabase::Fault::InUse},
                                         std::pair{"read-only", UnwritableDatabase::Fault::ReadOnly}}) {
            QTest::addRow("make, %s", row) << fault << true;
            QTest::addRow("model, %s", row) << fault << false;
        }
    }
    // A removal the database refuses says that nothing was removed, never "nothing was stored";
    // the make and its models stay.
    void removalThatCannotWrite()
    {
        QFETCH(UnwritableDatabase::Fault, fault);
        QFETCH(bool, make);
        world();
        sqlExec("insert into tbl_Models (Type, Make, Model) values ('2W', 'ZZQA', 'QA-1')");
        frmSettings* w = open(frmSettings::MakeAndModel);
        QVERIFY(QTest::qWaitForWindowActive(w));
        select(w->lstMake, "ZZQA");
        if (!make)
            select(w->lstModel, "QA-1");
        if (make)
            script->answer(Dialogs::Answer::Yes);
        script->answerOk();
        {
            UnwritableDatabase::During unwritable(fault);
            if (!unwritable.failure().isEmpty())
                QSKIP(qPrintable(unwritable.failure()));
            (make ? w->cmdRemoveMake : w->cmdRemoveModel)->click();
        }
        const QString told = script->last().text;
        QVERIFY2(told.endsWith(UnwritableDatabase::expectedText(fault, QStringLiteral("removed"))), qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("nothing was stored")));
        QCOMPARE(column("select count(*) from tbl_Models where Make = 'ZZQA'"), QStringList{"1"});
    }

    // Many stored makes of "2 Wheeler" and the disk refusing reads of the database (another
    // program has just written to it), each read refused in turn while the class is chosen and a
    // stored make is added again: the list is whole, or empty with the offer to read it again,
    // never short; the make is never stored twice. Once the disk reads again, Add Make refuses it
    // by what is stored, whatever the list shows.
    void addMakeWhileTheDiskRefusesReads()
    {
        const QString last = QStringLiteral("ZMAKE 1500 WITH A NAME LONG ENOUGH FOR MANY PAGES");
        const auto cancelOrOk = [](const DialogScript::Shown& s) {
            return s.buttons == Dialogs::Buttons::RetryCancel ? Dialogs::Answer::Cancel : Dialogs::Answer::Ok;
        };
        for (int skip = 0;; ++skip) {
            QVERIFY2(skip < RefusedReads::MostReads, "the step never got through");
            endWorld();
            world();
            sqlExec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                    "insert into tbl_Models select '2W', printf('ZMAKE %04d WITH A NAME LONG ENOUGH FOR MANY PAGES', i), "
                    "'M1' from n");
            const int makes = column("select count(distinct Make) from tbl_Models where Type = '2W'").value(0).toInt();
            frmSettings* w = open(frmSettings::MakeAndModel);
            QCOMPARE(w->lstMake->count(), makes);
            w->cboType->setCurrentIndex(1);
            w->txtMake->setText(" " + last.toLower());
            w->txtModel->setText("M2");
            for (int i = 0; i < 3; ++i)
                script->answerWith(cancelOrOk);
            int fired = 0;
            {
                RefusedReads refused(skip);
                QVERIFY2(refused.failure().isEmpty(), qPrintable(refused.failure()));
                w->cboType->setCurrentIndex(0);
                w->cmdAddMake->click();
                fired = refused.end();
            }
            QCOMPARE(column("select count(*) from tbl_Models where Make = ?", {last}), QStringList{"1"});
            const int listed = w->lstMake->count();
            QVERIFY2(listed == makes || listed == 0, qPrintable(QString::number(listed)));
            if (listed == 0) {
                const DialogScript::Shown& offer = script->shown().first();
                QVERIFY2(offer.text.startsWith("The makes of \"2 Wheeler\" could not be read whole"), qPrintable(offer.text));
                QCOMPARE(offer.buttons, Dialogs::Buttons::RetryCancel);
                QCOMPARE(offer.title, QStringLiteral("Make & Model"));
            }
            for (const DialogScript::Shown& shown : script->shown())
                QVERIFY2(!shown.text.contains("has been added"), qPrintable(shown.text));
            if (fired == 0) {
                QVERIFY2(skip > 0, "no read went to the disk");
                QCOMPARE(listed, makes);
                QCOMPARE(script->shown().size(), 1);
                expectBox("this make already exist in the list.", QString::fromLatin1(Dialogs::ProgramTitle),
                          Dialogs::Icon::Critical);
                break;
            }

            // The disk reads again: the make is refused by what is stored.
            script->clear();
            script->answerOk();
            w->cmdAddMake->click();
            QCOMPARE(script->shown().size(), 1);
            expectBox("this make already exist in the list.", QString::fromLatin1(Dialogs::ProgramTitle),
                      Dialogs::Icon::Critical);
            QCOMPARE(column("select count(*) from tbl_Models where Make = ?", {last}), QStringList{"1"});
            // Choosing the class again lists every make.
            w->cboType->setCurrentIndex(2);
            w->cboType->setCurrentIndex(0);
            QCOMPARE(w->lstMake->count(), makes);
        }
    }

    // Add Make and Add Model look in the table, not only in the lists shown (which may show less
    // than is stored): a stored make or model, in another case too, is refused and stored once.
    void addChecksWhatIsStored()
    {
        world();
        sqlExec("insert into tbl_Models values ('2W', 'ZEPHYR', 'Z1'), ('2W', 'ZEPHYR', 'Z2 Sport')");
        frmSettings* w = open(frmSettings::MakeAndModel);
        select(w->lstMake, "ZEPHYR");
        QCOMPARE(items(w->lstModel).size(), 2);
        w->lstModel->clear();
        w->txtModel->setText(" z2 sport");
        script->answerOk();
        w->cmdAddModel->click();
        expectBox("this model already exist in the list.", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::Critical);
        w->lstMake->clear();
        w->txtMake->setText("zephyr ");
        w->txtModel->setText("Z3");
        script->answerOk();
        w->cmdAddMake->click();
        expectBox("this make already exist in the list.", QString::fromLatin1(Dialogs::ProgramTitle),
                  Dialogs::Icon::Critical);
        QCOMPARE(column("select Model from tbl_Models where Make = 'ZEPHYR' order by Model"),
                 (QStringList{"Z1", "Z2 Sport"}));
        QCOMPARE(script->shown().size(), 2);
    }

    void makeChecks()
    {
        world();
        frmSettings* w = open(frmSettings::MakeAndModel);
        const QString make = w->lstMake->item(0)->text();
        const int rowsBefore = column("select count(*) from tbl_Models").value(0).toInt();

        struct Case { QString make, model; const char* message; };
        const Case cases[] = {
            {"", "X", "Type the new vehicle make to add to the list."},
            {"   ", "X", "Type the new vehicle make to add to the list."},
            {"NEWCO", "  ", "Type the new vehicle model to add to the list."},
            {" " + make.toLower() + " ", "X", "this make already exist in the list."},
        };
        for (const Case& c : cases) {
            w->txtMake->setText(c.make);
            w->txtModel->setText(c.model);
            script->answerOk();
            w->cmdAddMake->click();
            QCOMPARE(script->last().text, QString::fromLatin1(c.message));
        }
        QCOMPARE(column("select count(*) from tbl_Models").value(0).toInt(), rowsBefore);

        // Add Model and the removes need a make.
        w->lstMake->clearSelection();
        w->lstMake->setCurrentRow(-1);
        for (QPushButton* b : {w->cmdAddModel, w->cmdRemoveMake, w->cmdRemoveModel}) {
            script->answerOk();
            b->click();
        }
        QCOMPARE(script->shown().at(script->shown().size() - 3).text, QStringLiteral("select vahicle make to add new model to the list."));
        QCOMPARE(script->shown().at(script->shown().size() - 2).text, QStringLiteral("select the vehicle make to remove make from the list."));
        QCOMPARE(script->last().text, QStringLiteral("select the vehicle make to remove model from the list."));

        // Remove Make answered No changes nothing.
        select(w->lstMake, make);
        script->answer(Dialogs::Answer::No);
        w->cmdRemoveMake->click();
        QCOMPARE(script->last().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(column("select count(*) from tbl_Models").value(0).toInt(), rowsBefore);

        // Another class lists its own makes.
        w->cboType->setCurrentText("Bus");
        QVERIFY(!items(w->lstMake).contains(make) || column("select count(*) from tbl_Models where Type = 'Bus' and Make = ?", {make}).value(0) != "0");
        QCOMPARE(w->lstModel->count(), 0);
    }
};

QTEST_MAIN(TestFrmSettings)
#include "tst_frm_settings.moc"
