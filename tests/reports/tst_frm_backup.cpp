// The backup window driven through its controls: opening from the toolbar and closing, the date
// checks, Browse and its cancel, a destination of the program's own refused, a backup and a
// restore end to end with their messages (photographs and left-out rows counted, photographs
// left waiting), restored tests in the saved-test window of a centre whose own tests use the same
// photograph names, a refused file, and Cancel in the progress of a long backup.
#include "backup_fixture.h"
#include "main_window_fixture.h"
#include "disk_crash.h"
#include "size_limit.h"
#include "unwritable_database.h"

#include "session/app_state.h"
#include "app/main_window.h"
#include "app/toolbar.h"
#include "inspection/frm_open.h"
#include "inspection/record_store.h"
#include "inspection/saved_test_lists.h"
#include "reports/backup_store.h"
#include "platform/clock.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/sqlite_files.h"
#include "reports/frm_backup.h"
#include "reports/step_progress.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace BackupFixture;

namespace {

// The operator chooses the entry with this text from a list of the saved-test window.
void choose(QComboBox* list, const QString& text)
{
    auto* m = qobject_cast<SavedTestListModel*>(list->model());
    const int row = m ? m->findFetched(text) : -1;
    QVERIFY2(row >= 0, qPrintable(text));
    list->setCurrentIndex(row);
    emit list->activated(row);
}

QImage shownPhoto(const frmOpen* w)
{
    return w->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage imageOf(const QByteArray& jpeg)
{
    return QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
}

// The size a message box showing m takes on this screen, as the program shows it (Qt's box with
// the text, its icon and OK).
QSize shownSize(const DialogScript::Shown& m)
{
    QMessageBox box;
    box.setWindowTitle(m.title);
    box.setIcon(m.icon == Dialogs::Icon::Exclamation ? QMessageBox::Warning
                    : m.icon == Dialogs::Icon::Critical ? QMessageBox::Critical
                                                        : QMessageBox::NoIcon);
    box.setText(m.text);
    box.setStandardButtons(QMessageBox::Ok);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return {};
    box.adjustSize();
    return box.frameGeometry().size();
}

// The box fits on a 1024x768 screen with room for the panel: its OK button can be reached.
bool fitsTheScreen(const DialogScript::Shown& m)
{
    const QSize size = shownSize(m);
    return size.isValid() && size.height() <= 700 && size.width() <= 1024;
}

} // namespace

class TstFrmBackup : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    QString out;

    frmBackup* openWindow()
    {
        fx.click("btnBackup");
        frmBackup* w = frmBackup::loaded();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    // On the Restore tab: chooses the backup file through Browse, presses Restore and answers
    // the closing message with OK.
    void restoreThroughWindow(frmBackup* w, const QString& path)
    {
        w->SSTab1->setCurrentIndex(1);
        fx.script->answerFile(path).answerOk();
        QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
    }

    // Tests 1..count of one day in April with their photographs, backed up to a file of their own;
    // then neither they nor their photographs are here any more. Empty text on a failure.
    QString aprilBackedUpAndForgotten(int count)
    {
        QStringList days;
        for (int i = 0; i < count; ++i)
            days << "2016-04-02";
        addTestsWithPhotos(days);
        const QString path = out + "/april.sqlite";
        if (BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 30), path).value_or(-1) != count)
            return {};
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            if (!QFile::remove(PhotoFiles::path(f)))
                return {};
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(fx.start());
        Clock::setFake(QDateTime(QDate(2016, 4, 10), QTime(11, 0)));
        out = fx.env->programFolder() + QStringLiteral("/backups");
        QDir().mkpath(out);
    }
    void cleanup()
    {
        // The window goes while the main window is whole, as it does in use.
        if (frmBackup* w = frmBackup::loaded())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmBackup::loaded());
        QVERIFY(fx.finish());
    }

    void opensOnTheBackupTabAndClosesWithTheToolbarRestored()
    {
        frmBackup* w = openWindow();
        QVERIFY(w);
        QVERIFY(app().Flags.OpenFlagBackup);
        QCOMPARE(w->windowTitle(), QStringLiteral("Backup"));
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        QCOMPARE(w->SSTab1->tabText(0), QStringLiteral("Bac&kup"));
        QCOMPARE(w->SSTab1->tabText(1), QStringLiteral("Restore"));
        QCOMPARE(w->DTPicker1->date(), QDate(2016, 4, 10));
        QCOMPARE(w->DTPicker2->date(), QDate(2016, 4, 10));
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(!w->cmdRestore->isEnabled());
        QVERIFY(w->Text1->text().isEmpty());
        QCOMPARE(MainToolbar::get()->caption(TbButton::Exit), QStringLiteral("Close"));
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(!frmBackup::loaded());
        QVERIFY(!app().Flags.OpenFlagBackup);
        QCOMPARE(MainToolbar::get()->caption(TbButton::Exit), QStringLiteral("Exit"));
        QVERIFY(!MainToolbar::get()->isPressed(TbButton::Backup));
    }

    void dateChecks_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("fromSave");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        QTest::newRow("From tomorrow, Browse") << QDate(2016, 4, 11) << QDate(2016, 4, 10) << false
                                               << " Invalid date selection." << "Date selection" << "DTPicker1";
        QTest::newRow("To tomorrow, Save") << QDate(2016, 4, 1) << QDate(2016, 4, 11) << true
                                           << " Invalid date selection." << "Date selection" << "DTPicker2";
        QTest::newRow("To before From, Browse") << QDate(2016, 4, 5) << QDate(2016, 4, 4) << false
                                                << " Invalid date intervals." << "File selection" << "";
        QTest::newRow("To before From, Save") << QDate(2016, 4, 5) << QDate(2016, 4, 4) << true
                                              << "Invalid date intervals." << "Backup generating" << "";
    }
    void dateChecks()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, fromSave);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        frmBackup* w = openWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A file chosen while the dates were good.
        fx.script->answerFile(out + "/b.sqlite");
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        QVERIFY(w->cmdSave->isEnabled());

        w->DTPicker1->setDate(from);
        w->DTPicker2->setDate(to);
        fx.script->answerOk();
        QTest::mouseClick(fromSave ? w->cmdSave : w->cmdBrowse, Qt::LeftButton);
        QCOMPARE(fx.script->last().text, text);
        QCOMPARE(fx.script->last().title, title);
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // Save refuses an interval and is then disabled; a refused date leaves it as it was.
        QCOMPARE(w->cmdSave->isEnabled(), !(fromSave && title == "Backup generating"));
        QVERIFY(!QFileInfo::exists(out + "/b.sqlite"));
    }

    void browseCancelChangesNothing()
    {
        frmBackup* w = openWindow();
        QVERIFY(w);
        fx.script->answerFile(QString());
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        QVERIFY(w->Text1->text().isEmpty());
        QVERIFY(!w->cmdSave->isEnabled());
        w->SSTab1->setCurrentIndex(1);
        fx.script->answerFile(QString());
        QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
        QVERIFY(w->Text2->text().isEmpty());
        QVERIFY(!w->cmdRestore->isEnabled());
    }

    void backupAndRestoreEndToEnd()
    {
        addTestsWithPhotos({"2016-03-31", "2016-04-01", "2016-04-09", "2016-04-10"});
        frmBackup* w = openWindow();
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2016, 4, 1));
        fx.script->answerFile(out + "/april");
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        const QString path = out + "/april.sqlite";
        QCOMPARE(w->BackupFilePath, path);
        QCOMPARE(w->Text1->text(), QDir::toNativeSeparators(path));
        fx.script->answerOk();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QCOMPARE(fx.script->last().text, "Backup data has been saved in :\r\n\r\n" + QDir::toNativeSeparators(path));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::None);
        QVERIFY(!w->cmdSave->isEnabled());
        {
            OtherFile backup(path);
            QCOMPARE(countOf(backup.db()), 3);
        }

        sqlExec("delete from tbl_Details where PUCCNo = ?", {pucc(3)});
        w->SSTab1->setCurrentIndex(1);
        fx.script->answerFile(path);
        QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
        QVERIFY(w->cmdRestore->isEnabled());
        fx.script->answerOk().answerOk();
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
        QCOMPARE(fx.script->shown().size(), 5);
        QCOMPARE(fx.script->shown()[3].text,
                 QStringLiteral("Test result has been restored successfully\r\n\r\n1 restored, 2 skipped\r\nPhotographs put back: 1"));
        QCOMPARE(fx.script->shown()[3].title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->shown()[3].icon, Dialogs::Icon::Information);
        QCOMPARE(fx.script->shown()[4].text,
                 QStringLiteral("No test has been restored: every test in the file is already in the database.\r\n\r\n0 restored, 3 skipped"));
        QCOMPARE(countOf(Database::connection()), 4);
        QVERIFY(w->cmdRestore->isEnabled());
    }

    // The window says what a backup holds; the operator's messages count the photographs, the
    // tests left out for want of a certificate number, and the photographs missing at backup.
    void photographsAndLeftOutRowsAreCounted()
    {
        addTestsWithPhotos({"2016-04-01", "2016-04-02"});
        QVariantList lost = fullRow(7, "2016-04-03");
        lost[SavedTests::Col::Picture] = "P7.qzp"; // its file has gone
        insertStoredRow(lost);
        QVariantList unnumbered = fullRow(8, "2016-04-03");
        unnumbered[SavedTests::Col::PUCCNo] = QVariant();
        insertStoredRow(unnumbered);
        frmBackup* w = openWindow();
        QVERIFY(w);
        QVERIFY(w->lblHolds->isVisible());
        QCOMPARE(w->lblHolds->text(), QStringLiteral("A backup is one file: the tests of these days and their photographs."));
        w->DTPicker1->setDate(QDate(2016, 4, 1));
        const QString path = out + "/april.sqlite";
        fx.script->answerFile(path).answerOk();
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QCOMPARE(fx.script->last().text, "Backup data has been saved in :\r\n\r\n" + QDir::toNativeSeparators(path)
                                             + "\r\n\r\nTests without their photograph file in "
                                             + QDir::toNativeSeparators(fx.env->programFolder() + "/Picture")
                                             + " (saved without it): 1");

        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        restoreThroughWindow(w, path);
        QCOMPARE(fx.script->last().text, QStringLiteral("Test result has been restored, but without 1 photograph(s): those tests "
                                                        "show none.\r\n\r\n3 restored, 0 skipped, "
                                                        "1 without a certificate number (not restored)\r\nPhotographs put back: 2\r\n"
                                                        "Restored tests whose photograph the file does not hold: 1 (they show none)"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(pictureFiles(), (QStringList{"P1.qzp", "P2.qzp"}));
    }

    // Photographs that are there but cannot be read (a read the disk refuses) are named by the
    // backup's message as unreadable, with an exclamation, never "Backup data has been saved"
    // alone; a long list is cut to its first names and how many more, so that the box stays on a
    // 1024x768 screen.
    void backupWithUnreadablePhotographsSaysSo_data()
    {
        QTest::addColumn<int>("unreadable");
        QTest::newRow("one") << 1;
        QTest::newRow("forty") << 40;
    }
    void backupWithUnreadablePhotographsSaysSo()
    {
        QFETCH(int, unreadable);
        QStringList days;
        for (int i = 0; i <= unreadable; ++i)
            days << "2016-04-02";
        addTestsWithPhotos(days);
        QStringList names;
        for (int i = 1; i <= unreadable; ++i) {
            // Reading this file from its start fails with EIO.
            const QString picture = PhotoFiles::fileName(pucc(i), true);
            QVERIFY(QFile::remove(PhotoFiles::path(picture)));
            QVERIFY(QFile::link("/proc/self/mem", PhotoFiles::path(picture)));
            names << picture;
        }
        frmBackup* w = openWindow();
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2016, 4, 1));
        const QString path = out + "/april.sqlite";
        fx.script->answerFile(path).answerOk();
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        const DialogScript::Shown told = fx.script->last();
        const QString eio = QString::fromLocal8Bit(std::strerror(EIO));
        const QString lead = QStringLiteral("The backup has been saved in :\r\n\r\n%1\r\n\r\nbut without %2 photograph(s) that are "
                                            "in %3 and could not be read:\r\n")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(unreadable)
                                 .arg(QDir::toNativeSeparators(ProgramFolder::picturePath()));
        const QString tail = QStringLiteral("Their tests are in the backup without them. Check the disk and the rights of those "
                                            "files, then make the backup again.");
        if (unreadable == 1) {
            QCOMPARE(told.text, lead + names.constFirst() + " (" + eio + ")\r\n" + tail);
        } else {
            QVERIFY2(told.text.startsWith(lead) && told.text.endsWith(tail), qPrintable(told.text));
            QStringList listed = told.text.mid(lead.size()).split("\r\n");
            QCOMPARE(listed.takeLast(), tail);
            const QString more = listed.takeLast();
            QCOMPARE(more, QStringLiteral("... and %1 more.").arg(unreadable - listed.size()));
            QVERIFY(listed.size() <= 10);
            for (const QString& line : listed)
                QVERIFY2(line.endsWith(" (" + eio + ")") && names.contains(line.section(' ', 0, 0)), qPrintable(line));
        }
        QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
        QVERIFY2(fitsTheScreen(told), qPrintable(QStringLiteral("%1x%2").arg(shownSize(told).width()).arg(shownSize(told).height())));
        {
            OtherFile backup(path);
            QCOMPARE(countOf(backup.db()), unreadable + 1);
        }
    }

    // A restore that brings tests without their photographs never says it restored successfully
    // with the information icon: it says that not every photograph came, how many, and why, with
    // the exclamation icon. A backup saved without a photograph that could not be read, and
    // another installation's database whose photograph beside it cannot be read.
    void restoreWithoutEveryPhotographSaysSo_data()
    {
        QTest::addColumn<bool>("fromDatabase");
        QTest::newRow("a backup saved without an unreadable photograph") << false;
        QTest::newRow("a database whose photograph cannot be read") << true;
    }
    void restoreWithoutEveryPhotographSaysSo()
    {
        QFETCH(bool, fromDatabase);
        addTestsWithPhotos({"2016-04-02", "2016-04-02"});
        // Reading this file from its start fails with EIO.
        const QString picture = PhotoFiles::fileName(pucc(1), true);
        QVERIFY(QFile::remove(PhotoFiles::path(picture)));
        QVERIFY(QFile::link("/proc/self/mem", PhotoFiles::path(picture)));
        QString path = out + "/april.sqlite";
        QTemporaryDir keep;
        if (fromDatabase) {
            const QString folder = keep.path() + "/old-pc";
            QVERIFY(QDir().mkpath(folder));
            path = folder + "/Tovix_Database.sqlite";
            sqlExec("VACUUM INTO ?", {path});
            QVERIFY(QFile::rename(ProgramFolder::picturePath(), folder + "/Picture"));
            QVERIFY(QDir().mkpath(ProgramFolder::picturePath()));
        } else {
            BackupStore::BackupSummary summary;
            QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 30), path, {}, &summary).value_or(-1), 2);
            QCOMPARE(summary.unreadablePhotos, 1);
            for (const QString& f : pictureFiles())
                QVERIFY(QFile::remove(PhotoFiles::path(f)));
        }
        sqlExec("delete from tbl_Details");

        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        const DialogScript::Shown told = fx.script->last();
        QCOMPARE(countOf(Database::connection()), 2);
        QVERIFY2(told.text.startsWith(QStringLiteral("Test result has been restored, but without 1 photograph(s): those tests "
                                                     "show none.\r\n\r\n2 restored, 0 skipped\r\nPhotographs put back: 1\r\n")),
                 qPrintable(told.text));
        if (fromDatabase)
            QVERIFY2(told.text.contains(QStringLiteral("its photograph %1 cannot be read (%2)")
                                            .arg(picture, QString::fromLocal8Bit(std::strerror(EIO)))),
                     qPrintable(told.text));
        else
            QVERIFY2(told.text.endsWith(QStringLiteral("Restored tests whose photograph the file does not hold: 1 (they show none)")),
                     qPrintable(told.text));
        QCOMPARE(told.title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
    }

    // A backup with many damaged pages is refused in a box that fits on a 1024x768 screen, never
    // with SQLite's check's hundred lines.
    void damagedBackupIsToldInABoxThatFits()
    {
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        for (int i = 1; i <= 3000; ++i)
            insertStoredRow(fullRow(i, "2016-04-02"));
        QVERIFY(db.commit());
        const QString path = out + "/april.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 30), path).value_or(-1), 3000);
        sqlExec("delete from tbl_Details");
        QVERIFY(damagePages(path));
        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        const DialogScript::Shown told = fx.script->last();
        QVERIFY2(told.text.contains(QStringLiteral("'%1' is not a Tovix backup (it is damaged: SQLite's check found ")
                                        .arg(QDir::toNativeSeparators(path))),
                 qPrintable(told.text));
        QVERIFY2(fitsTheScreen(told), qPrintable(QStringLiteral("%1x%2").arg(shownSize(told).width()).arg(shownSize(told).height())));
        QCOMPARE(countOf(db), 0);
    }

    // A restore that restored nothing says so, and why, never that it restored successfully.
    void restoreOfNothingSaysSo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("a backup of a day without tests")
            << "empty" << "No test has been restored: the file holds no tests.\r\n\r\n0 restored, 0 skipped";
        QTest::newRow("every test already here")
            << "all here"
            << "No test has been restored: every test in the file is already in the database.\r\n\r\n0 restored, 2 skipped";
        QTest::newRow("only rows without a certificate number")
            << "unnumbered"
            << "No test has been restored: no test in the file has a certificate number.\r\n\r\n0 restored, 0 skipped, "
               "1 without a certificate number (not restored)";
        QTest::newRow("tests already here and a row without a certificate number")
            << "all here and unnumbered"
            << "No test has been restored: every test in the file is already in the database or has no certificate "
               "number.\r\n\r\n0 restored, 2 skipped, 1 without a certificate number (not restored)";
    }
    void restoreOfNothingSaysSo()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        if (file != "empty")
            addTestsWithPhotos(file.startsWith("all here") ? QStringList{"2016-04-01", "2016-04-02"} : QStringList{});
        if (file.endsWith("unnumbered")) {
            QVariantList unnumbered = fullRow(8, "2016-04-03");
            unnumbered[SavedTests::Col::PUCCNo] = QVariant();
            insertStoredRow(unnumbered);
        }
        const QString path = out + "/april.sqlite";
        QVERIFY(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 5), path));
        if (file == "unnumbered")
            sqlExec("delete from tbl_Details");
        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        QCOMPARE(fx.script->last().text, text);
        QVERIFY(!fx.script->last().text.contains("successfully"));
        QCOMPARE(fx.script->last().title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Information);
    }

    // After a reinstall a test saved before the restore holds the number of a test of the backup:
    // the message names the backup's test by number, vehicle and date as not restored, and never
    // says the restore succeeded; many such tests are named up to ten, with how many more.
    void testsWhoseNumberAnotherHoldsAreNamed_data()
    {
        QTest::addColumn<int>("tests"); // in the backup, the first `held` of them held by other tests here
        QTest::addColumn<int>("held");
        QTest::newRow("one of three") << 3 << 1;
        QTest::newRow("all of twelve") << 12 << 12;
    }
    void testsWhoseNumberAnotherHoldsAreNamed()
    {
        QFETCH(int, tests);
        QFETCH(int, held);
        QStringList days;
        for (int i = 1; i <= tests; ++i)
            days << QStringLiteral("2016-04-%1").arg(i, 2, 10, QLatin1Char('0'));
        addTests(days);
        const QString path = out + "/april.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 30), path).value_or(-1), tests);
        sqlExec("delete from tbl_Details");
        for (int i = 1; i <= held; ++i) {
            QVariantList own = fullRow(i, "2016-04-09");
            own[SavedTests::Col::VehicleNo] = QStringLiteral("WB99Z%1").arg(i, 4, 10, QLatin1Char('0'));
            insertStoredRow(own);
        }
        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        const QString text = fx.script->last().text;
        QVERIFY2(!text.contains("successfully"), qPrintable(text));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Exclamation);
        if (held == 1) {
            QCOMPARE(text, QStringLiteral("Not every test has been restored: another test in the database holds the certificate "
                                          "number of some tests in the file.\r\n\r\n2 restored, 0 skipped, 1 not restored "
                                          "(another test holds the number)\r\nPhotographs put back: 0\r\nRestored tests whose "
                                          "photograph the file does not hold: 2 (they show none)\r\n\r\nNot restored, because "
                                          "another test in the database holds the certificate number (certificate number, "
                                          "vehicle, test date):\r\nAB017000001   c8-1   01/04/2016"));
        } else {
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            QCOMPARE(lines.constFirst(), QStringLiteral("No test has been restored: another test in the database holds the "
                                                        "certificate number of every test in the file."));
            QCOMPARE(lines.at(2), QStringLiteral("0 restored, 0 skipped, 12 not restored (another test holds the number)"));
            const qsizetype list = lines.indexOf(QStringLiteral("Not restored, because another test in the database holds the "
                                                                "certificate number (certificate number, vehicle, test date):"));
            QVERIFY(list > 0);
            QCOMPARE(lines.size(), list + 12);
            for (int i = 1; i <= 10; ++i)
                QCOMPARE(lines.at(list + i), QStringLiteral("%1   c8-%2   %3/04/2016").arg(pucc(i)).arg(i).arg(i, 2, 10, QLatin1Char('0')));
            QCOMPARE(lines.constLast(), QStringLiteral("... and 2 more."));
        }
        // The tests here are untouched.
        QSqlQuery q = sqlExec("select count(*) from tbl_Details where VehicleNo like 'WB99Z%'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), held);
    }

    // The bar of a restore moves while its tests are named and appended, and its Cancel is
    // disabled once the restore can no longer be cancelled (while the photographs go into place
    // after the commit); pressing it then changes nothing.
    void restoreProgressMovesAndCancelOnlyWhileItCounts()
    {
        const QString path = aprilBackedUpAndForgotten(520);
        QVERIFY(!path.isEmpty());
        frmBackup* w = openWindow();
        QVERIFY(w);
        int whileNaming = -1;
        bool cancelEnabledAfterCommit = true, pressed = false;
        BackupStore::setRestorePhotoHook([&](qint64 done, bool committed) {
            auto* progress = w->findChild<QProgressDialog*>(QString::fromLatin1(StepProgress::ObjectName));
            if (!progress)
                return;
            if (!committed && done == 501) // the second batch's first photograph
                whileNaming = progress->value();
            if (committed && done == 1) {
                auto* cancel = progress->findChild<QPushButton*>();
                cancelEnabledAfterCommit = cancel && cancel->isEnabled();
                progress->cancel();
                pressed = true;
            }
        });
        restoreThroughWindow(w, path);
        BackupStore::setRestorePhotoHook({});
        QVERIFY2(whileNaming > 0, qPrintable(QString::number(whileNaming)));
        QVERIFY(pressed);
        QVERIFY(!cancelEnabledAfterCommit);
        QVERIFY2(fx.script->last().text.startsWith("Test result has been restored successfully\r\n\r\n520 restored"),
                 qPrintable(fx.script->last().text));
        QCOMPARE(countOf(Database::connection()), 520);
        QCOMPARE(pictureFiles().size(), 520);
    }

    // A restore ended by Cancel, Esc or the close box of its progress window says that nothing was
    // restored, and nothing was: neither tests nor photographs.
    void cancelledRestoreSaysSo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("the close box") << "close box";
    }
    void cancelledRestoreSaysSo()
    {
        QFETCH(QString, how);
        const QString path = aprilBackedUpAndForgotten(520);
        QVERIFY(!path.isEmpty());
        frmBackup* w = openWindow();
        QVERIFY(w);
        bool acted = false;
        BackupStore::setRestorePhotoHook([&](qint64 done, bool committed) {
            auto* progress = w->findChild<QProgressDialog*>(QString::fromLatin1(StepProgress::ObjectName));
            if (committed || done != 1 || !progress)
                return;
            acted = true;
            if (how == "Cancel") {
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            } else if (how == "Esc") {
                progress->show();
                progress->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(progress));
                QTest::keyClick(progress, Qt::Key_Escape);
            } else {
                progress->show();
                progress->close();
            }
        });
        restoreThroughWindow(w, path);
        BackupStore::setRestorePhotoHook({});
        QVERIFY(acted);
        QCOMPARE(fx.script->shown().size(), 2); // the file dialog and the message
        QCOMPARE(fx.script->last().text, QString::fromLatin1(RestoreCancelledText));
        QCOMPARE(fx.script->last().title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Information);
        QCOMPARE(countOf(Database::connection()), 0);
        QCOMPARE(pictureFiles(), QStringList());
        QVERIFY(PhotoFiles::restoreLeftovers().isEmpty());
        QVERIFY(!w->isBusy());
    }

    // A restore that committed its tests but could not put a photograph in place says what was
    // restored and what waits, never that nothing was restored; the test window's recovery puts
    // the photograph in place afterwards.
    void restoreThatLeavesAPhotographWaitingSaysSo()
    {
        addTestsWithPhotos({"2016-04-01", "2016-04-02"});
        const QString path = out + "/april.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 2), path).value_or(-1), 2);
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        // While the restore runs, test 2's name is taken, and giving it the next one fails.
        BackupStore::setRestorePhotoHook([](qint64 done, bool committed) {
            if (!committed && done == 2)
                writeBytes(PhotoFiles::path("P2.qzp"), "copied back by hand");
        });
        RecordStore::setStepHook([](RecordStore::Step s) {
            if (s == RecordStore::Step::RestoredPhotoUnderTwoNames)
                throw TovixError(ErrorNo::PathFileAccess, "The disk is not ready.");
        });
        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        RecordStore::setStepHook({});
        BackupStore::setRestorePhotoHook({});
        QCOMPARE(fx.script->shown().size(), 2); // the file dialog and the message
        QCOMPARE(fx.script->last().text,
                 QStringLiteral("Test result has been restored successfully\r\n\r\n2 restored, 0 skipped\r\nPhotographs put back: 1\r\n"
                                "Photographs not yet in place: 1; they wait in %1, and Tovix puts them in place when it starts "
                                "next, when the test window opens or at the next restore.\r\nReason: The disk is not ready.")
                     .arg(QDir::toNativeSeparators(PhotoFiles::restoreFolder())));
        QCOMPARE(fx.script->last().title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(countOf(Database::connection()), 2);

        RecordStore::recover(QStringLiteral("AB"), QStringLiteral("017"));
        QSqlQuery q = sqlExec("select Picture from tbl_Details where PUCCNo = ?", {pucc(2)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("P2_2.qzp"));
        QCOMPARE(bytesOf(PhotoFiles::path("P2_2.qzp")), photoOf(2));
        QCOMPARE(bytesOf(PhotoFiles::path("P2.qzp")), QByteArray("copied back by hand"));
    }

    // Another centre's backup restored into a centre whose own tests use the same photograph
    // names: in the saved-test window each restored test shows its own photograph or none
    // ("Photo of the vehicle not available."), never the other vehicle's, and the centre's own
    // tests keep theirs.
    void restoredTestsShowTheirOwnPhotographOrNone()
    {
        // The other centre: test 1 with its photograph, test 2 whose file was missing.
        addTestsWithPhotos({"2016-04-01", "2016-04-02"});
        QVERIFY(QFile::remove(PhotoFiles::path("P2.qzp")));
        const QString path = out + "/other-centre.sqlite";
        QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 2), path).value_or(-1), 2);
        sqlExec("delete from tbl_Details");
        QVERIFY(QFile::remove(PhotoFiles::path("P1.qzp")));
        // This centre's own tests under the same names.
        for (int i : {1, 2}) {
            QVariantList row = fullRow(50 + i, "2016-04-05");
            row[SavedTests::Col::PUCCNo] = QStringLiteral("CD01700000%1").arg(i);
            row[SavedTests::Col::Result] = "PASS";
            row[SavedTests::Col::Picture] = QStringLiteral("P%1.qzp").arg(i);
            insertStoredRow(row);
            writeBytes(PhotoFiles::path(QStringLiteral("P%1.qzp").arg(i)), photoOf(50 + i));
        }

        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        const DialogScript::Shown restored = fx.script->last();
        w->close();
        QTRY_VERIFY(!frmBackup::loaded());

        fx.click("btnOpen");
        frmOpen* saved = frmOpen::loaded();
        QVERIFY(saved);
        choose(saved->cboPuccNo, pucc(1));
        QCOMPARE(shownPhoto(saved), imageOf(photoOf(1)));
        fx.script->answerOk();
        choose(saved->cboPuccNo, pucc(2));
        QCOMPARE(fx.script->last().text, QStringLiteral("Photo of the vehicle not available."));
        QVERIFY(saved->Image1->pixmap().isNull());
        for (int i : {1, 2}) {
            choose(saved->cboPuccNo, QStringLiteral("CD01700000%1").arg(i));
            QCOMPARE(shownPhoto(saved), imageOf(photoOf(50 + i)));
        }
        QCOMPARE(fx.script->shown().size(), 3); // the file dialog, the restore's and the saved-test window's message
        QCOMPARE(restored.text, QStringLiteral("Test result has been restored, but without 1 photograph(s): those tests show "
                                               "none.\r\n\r\n2 restored, 0 skipped\r\nPhotographs put back: 1\r\n"
                                               "Restored tests whose photograph the file does not hold: 1 (they show none)"));
        QCOMPARE(restored.icon, Dialogs::Icon::Exclamation);
    }

    // Browse refuses a file of the program's own with the path and the reason; Save stays off.
    void browseRefusesTheProgramsOwnFiles_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the database's -wal") << "wal" << "belongs to the working database (its wal file";
        QTest::newRow("the settings file") << "settings" << "is the program's settings file";
        QTest::newRow("a photograph") << "photo" << "is in the folder of the vehicle photographs";
    }
    void browseRefusesTheProgramsOwnFiles()
    {
        QFETCH(QString, which);
        QFETCH(QString, reason);
        addTestsWithPhotos({"2016-04-01"});
        const QString path = which == "wal" ? Database::filePath() + "-wal"
            : which == "settings"           ? fx.env->settingsFile()
                                            : PhotoFiles::path("P1.qzp");
        frmBackup* w = openWindow();
        QVERIFY(w);
        fx.script->answerFile(path).answerOk();
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
        QVERIFY2(fx.script->last().text.contains(reason), qPrintable(fx.script->last().text));
        QVERIFY(fx.script->last().text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(fx.script->last().title, QStringLiteral("File selection"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY(w->Text1->text().isEmpty());
        QVERIFY(w->BackupFilePath.isEmpty());
        QVERIFY(!w->cmdSave->isEnabled());
    }

    void refusedFileIsNamedWithTheReason()
    {
        addTests({"2016-04-01"});
        const QString path = out + "/notes.sqlite";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
        f.close();
        frmBackup* w = openWindow();
        QVERIFY(w);
        restoreThroughWindow(w, path);
        QCOMPARE(fx.script->last().title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY(fx.script->last().text.contains("is not a Tovix backup (it is not an SQLite database file)"));
        QCOMPARE(countOf(Database::connection()), 1);
    }

    // A restore that fails is told with its number, and that nothing has been restored once: a
    // text in the program's words says so itself (the database in use or read-only, a file too
    // large), the window adds it to any other (SQLite's own words).
    void failedRestoreSaysNothingWasRestoredOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("in use") << "in use" << "Run time error : -2147467259\r\n<in use>\r\n\r\n\r\n\r\n";
        QTest::newRow("read-only") << "read-only" << "Run time error : 75\r\n<read-only>\r\n\r\n\r\n\r\n";
        QTest::newRow("file too large")
            << "size limit"
            << "Run time error : 75\r\n<file> could not be written (File too large); nothing was restored.\r\n\r\n\r\n\r\n";
        QTest::newRow("refused by the database")
            << "trigger"
            << "Run time error : -2147467259\r\nThe database '<file>' could not be used (refused)."
               "\r\nNothing has been restored.\r\n\r\n\r\n\r\n";
    }
    void failedRestoreSaysNothingWasRestoredOnce()
    {
        QFETCH(QString, fault);
        QFETCH(QString, says);
        const QString path = aprilBackedUpAndForgotten(2);
        QVERIFY(!path.isEmpty());
        sqlExec("PRAGMA wal_checkpoint(TRUNCATE)");
        if (fault == "trigger")
            sqlExec("create trigger refuse before insert on tbl_Details begin select raise(abort, 'refused'); end");
        frmBackup* w = openWindow();
        QVERIFY(w);
        {
            using UnwritableDatabase::Fault;
            std::optional<UnwritableDatabase::During> unwritable;
            std::optional<SizeLimit> limit;
            if (fault == "in use" || fault == "read-only") {
                unwritable.emplace(fault == "in use" ? Fault::InUse : Fault::ReadOnly);
                if (!unwritable->failure().isEmpty())
                    QSKIP(qPrintable(unwritable->failure()));
            } else if (fault == "size limit") {
                limit.emplace(4096); // below a page of the database
            }
            restoreThroughWindow(w, path);
        }
        says.replace("<in use>", UnwritableDatabase::expectedText(UnwritableDatabase::Fault::InUse, "restored"))
            .replace("<read-only>", UnwritableDatabase::expectedText(UnwritableDatabase::Fault::ReadOnly, "restored"))
            .replace("<file>", QDir::toNativeSeparators(Database::filePath()));
        QCOMPARE(fx.script->last().text, says);
        QCOMPARE(fx.script->last().title, QStringLiteral("Restoring Test Result"));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QCOMPARE(countOf(Database::connection()), 0);
    }

    // A short restore whose commit the disk leaves unknown (the -wal's sync refused) stops the
    // program, and the stop's box is its last window: the restore's progress dialog, which shows
    // itself once its step has lasted a moment, is put away and never comes over the box (it did,
    // window-modal over the backup window: it took every key and click, the box could not be
    // answered and the program never ended). The box is the active window with nothing modal
    // above it, Enter ends the program, and the backup's path of a few hundred characters wraps
    // within the screen.
    void stopsBoxIsTheLastWindowAndItsOkEndsTheProgram()
    {
        addTestsWithPhotos(QStringList(5, QStringLiteral("2016-04-02")));
        // Folders of ordinary names, and one of 200 characters: the whole path is one word.
        QString folder = out;
        for (int i = 1; i <= 2; ++i)
            folder += QStringLiteral("/backups_of_the_centre_kept_on_the_second_disk_of_the_office_part_%1").arg(i);
        folder += u'/' + QStringLiteral("backups_of_the_centre_for_the_year_2016_").repeated(5);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/april.sqlite");
        QVERIFY(path.size() > 300);
        QCOMPARE(BackupStore::backupRange(QDate(2016, 4, 1), QDate(2016, 4, 30), path).value_or(-1), 5);
        sqlExec("delete from tbl_Details");
        for (const QString& f : pictureFiles())
            QVERIFY(QFile::remove(PhotoFiles::path(f)));
        frmBackup* w = openWindow();
        QVERIFY(w);
        w->SSTab1->setCurrentIndex(1);
        fx.script->answerFile(path);
        QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);

        int ended = 0;
        DiskStop::setEnd([&ended] { ++ended; });
        // What the operator meets, once the progress would long have shown itself.
        QString activeModal = QStringLiteral("none"), active = QStringLiteral("none"); // the box, or what
        QMessageBox* stopBox = nullptr;
        QStringList progressShown;
        int boxWidth = 0, screenWidth = 0;
        bool enterAnswered = false;
        fx.script->answerWith([&](const DialogScript::Shown& m) {
            QElapsedTimer since;
            since.start();
            QTimer look;
            look.setInterval(20);
            bool entered = false;
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (!stopBox) {
                    for (QWidget* t : QApplication::topLevelWidgets())
                        if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible())
                            stopBox = b;
                    return;
                }
                if (!entered) {
                    if (since.elapsed() < 3 * StepProgress::ShowAfterMs)
                        return;
                    const auto named = [&stopBox](const QWidget* t) {
                        return t == stopBox ? QStringLiteral("the box")
                               : t        ? QStringLiteral("%1 %2").arg(t->metaObject()->className(), t->windowTitle())
                                          : QStringLiteral("none");
                    };
                    QWidget* const keyboard = QApplication::activeWindow();
                    activeModal = named(QApplication::activeModalWidget());
                    active = named(keyboard);
                    for (QWidget* t : QApplication::topLevelWidgets())
                        if (qobject_cast<QProgressDialog*>(t) && t->isVisible())
                            progressShown << t->windowTitle();
                    boxWidth = stopBox->frameGeometry().width();
                    screenWidth = stopBox->screen()->availableGeometry().width();
                    // Enter, where the keyboard is: the active window.
                    entered = true;
                    if (keyboard)
                        QTest::keyClick(keyboard, Qt::Key_Return);
                    return;
                }
                // Enter did nothing: the box is closed all the same, so the test goes on.
                look.stop();
                stopBox->done(QMessageBox::Ok);
            });
            look.start();
            const Dialogs::Answer a = Dialogs::standardHandler()->lastMessage(
                {m.text, m.title, m.icon, m.buttons, m.defaultButton});
            enterAnswered = entered && look.isActive();
            look.stop();
            stopBox = nullptr;
            return a;
        });
        SqliteFiles::failCalls(QFileInfo(Database::sqliteFileName()).fileName() + "-wal", SqliteFiles::Operation::Sync, EIO);
        QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
        const int fired = SqliteFiles::faultsFired();
        SqliteFiles::clearFaults();
        QCOMPARE(fired, 1);
        QVERIFY2(fx.script->last().text.startsWith(
                     QStringLiteral("The disk failed while the tests of '%1' were being restored").arg(QDir::toNativeSeparators(path))),
                 qPrintable(fx.script->last().text));
        QCOMPARE(activeModal, QStringLiteral("the box"));
        QCOMPARE(active, QStringLiteral("the box"));
        QCOMPARE(progressShown, QStringList());
        QVERIFY(enterAnswered);
        QCOMPARE(ended, 1);
        QVERIFY2(boxWidth <= screenWidth, qPrintable(QStringLiteral("%1 > %2").arg(boxWidth).arg(screenWidth)));
        QVERIFY2(boxWidth <= 600, qPrintable(QString::number(boxWidth)));
        QVERIFY(!w->isBusy());

        DiskCrash::crashAndOpen();
    }

    // Cancel in the progress dialog of a year's backup: no file, and the window usable.
    void cancelInTheProgressLeavesNothing()
    {
        QSqlDatabase db = Database::connection();
        QVERIFY(db.transaction());
        int n = 1;
        for (QDate d(2015, 4, 1); d <= QDate(2016, 3, 31); d = d.addDays(1))
            insertStoredRow(fullRow(n++, Dates::toIso(d)));
        QVERIFY(db.commit());
        frmBackup* w = openWindow();
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2015, 4, 1));
        fx.script->answerFile(out + "/year.sqlite");
        QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);

        bool pressed = false;
        QTimer::singleShot(0, w, [w, &pressed] {
            auto* progress = w->findChild<QProgressDialog*>(QString::fromLatin1(StepProgress::ObjectName));
            QVERIFY(progress);
            QVERIFY(w->isBusy());
            // The window stays while its backup runs.
            w->reject();
            QVERIFY(frmBackup::loaded() == w);
            progress->cancel();
            pressed = true;
        });
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QVERIFY(pressed);
        QVERIFY(!w->isBusy());
        QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(!w->cmdSave->isEnabled());
        QVERIFY(frmBackup::loaded());
    }
};

QTEST_MAIN(TstFrmBackup)
#include "tst_frm_backup.moc"
