// The program's file dialogs over the folder that holds the working database, as the operator meets
// them: the restore's Browse, the backup's Browse and the month export's Save As, each opening in
// that folder or gone into it, its listing finished, then cancelled. Afterwards the program holds
// its locks on the database and its -shm as before; another program reading the database (the
// sqlite3 shell) leaves the -wal and -shm in place and sees the next test the program stores; and a
// test saved after such a dialog survives the program being killed. A working file chosen in a
// dialog is refused before anything opens it.
#include "backup_fixture.h"
#include "main_window_fixture.h"
#include "stored_tests.h"
#include "test_env.h"

#include "inspection/photo_files.h"
#include "inspection/record_store.h"
#include "inspection/saved_tests.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/installation_lock.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "reports/backup_store.h"
#include "reports/file_choice.h"
#include "reports/frm_backup.h"
#include "reports/frm_reports.h"
#include "session/app_state.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

namespace {

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The locks this process holds on the file at path, as /proc/locks lists them ("READ 128-128").
// The system writes that list a page at a time, finding its place again by the line's number: while
// other processes take and drop locks (a busy machine running many tests), a line can be skipped
// or repeated between pages. The list is read several times and the lines of this process kept
// once each: a lock held is in one of the reads; one that is gone is in none.
QStringList locksOn(const QString& path, qint64 pid = QCoreApplication::applicationPid())
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    QStringList out;
    for (int read = 0; read < 5; ++read) {
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // "1: POSIX  ADVISORY  READ 1234 fd:01:5678 128 128"
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            const qsizetype at = w.indexOf("POSIX");
            if (at < 0 || w.size() < at + 7)
                continue;
            if (w.at(at + 3).toLongLong() == pid && w.at(at + 4).endsWith(inode))
                out << QString::fromLatin1(w.at(at + 2) + ' ' + w.at(at + 5) + '-' + w.at(at + 6));
        }
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// The locks held before are all held still (a statement or a transaction of the moment may hold
// one more); the message lists both.
bool stillHeld(const QStringList& before, const QStringList& now)
{
    for (const QString& lock : before)
        if (!now.contains(lock))
            return false;
    return !before.isEmpty();
}
#define QVERIFY_STILL_HELD(before, path)                                                                               \
    do {                                                                                                               \
        const QStringList now = locksOn(path);                                                                         \
        QVERIFY2(stillHeld(before, now),                                                                               \
                 qPrintable(QStringLiteral("before: %1; now: %2").arg(before.join(", "), now.join(", "))));            \
    } while (false)

// What the sqlite3 shell, another program, prints for sql on the database; it ends before this returns.
QString shell(const QString& database, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {database, sql});
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Saves a test as the test window does, with its photograph.
void saveTest(const QString& number)
{
    const QVariantList row = storedTestRow({{SavedTests::Col::PUCCNo, number}});
    RecordStore::saveTest({row, number, QStringLiteral("PASS")}, [](const QString& path) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPG");
    });
}

// The operator at the next file dialog: goes into folder (unless it opens there), waits until its
// listing of the folder is finished, and cancels.
class AtTheFileDialog : public QObject
{
public:
    // What the operator does in the dialog once its folder is listed, before it is cancelled
    // (unless the act has closed it).
    using Act = std::function<void(QFileDialog*)>;

    explicit AtTheFileDialog(const QString& folder, Act act = {}) : m_folder(canonical(folder)), m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~AtTheFileDialog() override { qApp->removeEventFilter(this); }

    int shown = 0;
    bool ownDialog = false; // Qt's own dialog, not the desktop's
    bool listed = false;    // the folder was listed whole before the dialog was cancelled

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        ++shown;
        ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!model)
            return false;
        connect(model, &QFileSystemModel::directoryLoaded, dialog, [this, dialog](const QString& path) {
            if (canonical(path) != m_folder)
                return;
            // Each entry's type and icon are taken as its update arrives, before this.
            QTimer::singleShot(200, dialog, [this, dialog] {
                if (listed)
                    return; // listed again after an act
                listed = true;
                if (m_act)
                    m_act(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            });
        });
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (canonical(dialog->directory().absolutePath()) != m_folder)
                dialog->setDirectory(m_folder);
        });
        // A listing that never ends fails the test (listed stays false) instead of hanging it.
        QTimer::singleShot(60000, dialog, &QDialog::reject);
        return false;
    }

private:
    QString m_folder;
    Act m_act;
};

// Answers Yes to every question Qt's own boxes ask while it lives (a file dialog's "Are you sure
// you want to delete", "already exists. Do you want to replace it?"), and keeps their texts.
class YesToEveryQuestion : public QObject
{
public:
    YesToEveryQuestion()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                asked << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList asked;

private:
    QTimer m_timer;
};

// The view a file dialog shows its folder in (its list or its detail view).
QAbstractItemView* shownView(QFileDialog* dialog)
{
    for (const char* name : {"listView", "treeView"})
        if (auto* v = dialog->findChild<QAbstractItemView*>(QLatin1String(name)); v && v->isVisible())
            return v;
    return nullptr;
}

// Opens the context menu of the entry index in view and clicks its action named action (as Qt
// names them: "qt_delete_action", "qt_rename_action"); gives whether the action could be
// clicked (it was there and enabled). The menu is closed again.
bool clickInContextMenu(QAbstractItemView* view, const QModelIndex& index, const char* action)
{
    bool clicked = false;
    view->setCurrentIndex(index);
    // The menu runs its own loop: it is looked for until it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, view, [&clicked, &poll, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(action) && a->isEnabled()) {
                clicked = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            }
        if (menu->isVisible())
            menu->close();
    });
    poll.start(50);
    emit view->customContextMenuRequested(view->visualRect(index).center());
    return clicked;
}

// Types newName into the editor of an entry that a rename opened, if one opened; true when it did.
bool typeNewName(QAbstractItemView* view, const QString& newName)
{
    QTest::qWait(50);
    for (auto* editor : view->findChildren<QLineEdit*>())
        if (editor->isVisible()) {
            editor->setText(newName);
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(100);
            return true;
        }
    return false;
}

// Every file and folder under folder (hidden ones too), each with its inode.
QMap<QString, quint64> filesUnder(const QString& folder)
{
    QMap<QString, quint64> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(folder + QStringLiteral("/.config"))) // Qt keeps its file dialog's state there ($HOME)
            continue;
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        out.insert(path.mid(folder.size()), quint64(st.st_ino));
    }
    return out;
}

// The dialog script with the program's real file dialogs.
class RealFileDialogs : public DialogScript
{
public:
    explicit RealFileDialogs(Dialogs::Handler* real) : m_real(real) {}
    // The next file dialog is answered with path, unseen.
    void answerNextWith(const QString& path) { m_next = path; }
    QString file(const Dialogs::FileRequest& f) override
    {
        return m_next.isEmpty() ? m_real->file(f) : std::exchange(m_next, QString());
    }

private:
    Dialogs::Handler* m_real;
    QString m_next;
};

// The child process: opens the working database, shows the restore's file dialog over the program
// folder until its listing is finished, cancels it and says "listed"; on "save" from its input it
// saves a test and says "saved"; then waits to be killed.
int runChild(const QString& setup)
{
    const QStringList p = setup.split(u'|');
    ProgramFolder::setPath(p.value(0));
    SettingsStore::setFilePath(p.value(1));
    Database::open();
    {
        AtTheFileDialog operatorAt(ProgramFolder::path());
        Dialogs::setHandler(nullptr);
        FileChoice::openPath(QStringLiteral("Select the database file "), ProgramFolder::path(),
                             QStringLiteral("All files (*)"));
        if (!operatorAt.listed)
            return 3;
    }
    std::cout << "listed" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line != "save")
        return 4;
    try {
        saveTest(p.value(2));
    } catch (const TovixError& e) {
        std::cerr << "save failed: " << e.description.toStdString() << std::endl;
        return 5;
    }
    std::cout << "saved" << std::endl;
    QThread::sleep(120);
    return 0;
}

enum class Way { Restore, Backup, Export };

// What the operator does with the files a dialog lists.
enum class Act { MenuDeleteWal, KeyDeleteWal, DropWalOnPicture, MenuRenameDatabase, KeyRenamePhoto, NewFolder };

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Act)

class TstFileDialogs : public QObject
{
    Q_OBJECT

    MainWindowFixture fx;
    QByteArray homeBefore;

    QString database() const { return Database::filePath(); }

    // The file dialog of `way`, shown through its window as the operator opens it; a restore's
    // file, once chosen, is restored. The window is closed again. For a restore, chosenBefore is
    // a file chosen and restored first (its Browse opens on it next).
    void useFileDialog(Way way, const QString& chosenBefore = {})
    {
        if (way == Way::Export) {
            fx.click("btnReports");
            frmReports* w = frmReports::loaded();
            QVERIFY(w && QTest::qWaitForWindowExposed(w));
            QVERIFY(w->Export->isVisible());
            QTest::mouseClick(w->Export, Qt::LeftButton);
            w->close();
        } else {
            fx.click("btnBackup");
            frmBackup* w = frmBackup::loaded();
            QVERIFY(w && QTest::qWaitForWindowExposed(w));
            if (way == Way::Restore) {
                w->SSTab1->setCurrentIndex(1);
                if (!chosenBefore.isEmpty()) {
                    static_cast<RealFileDialogs*>(fx.script.get())->answerNextWith(chosenBefore);
                    fx.script->answerOk(); // the restore's message
                    QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
                    QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
                    QCOMPARE(fx.script->shown().size(), 1);
                }
                QTest::mouseClick(w->cmdrestBrowse, Qt::LeftButton);
                if (chosenBefore.isEmpty() && !w->Text2->text().isEmpty())
                    QTest::mouseClick(w->cmdRestore, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->cmdBrowse, Qt::LeftButton);
                QVERIFY(w->Text1->text().isEmpty()); // cancelled or refused
            }
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        homeBefore = qgetenv("HOME");
        QVERIFY(fx.start());
        app().StateIndex = 23; // Tamil Nadu: the reports window has the month export
        Clock::setFake(QDateTime(QDate(2016, 4, 10), QTime(11, 0)));
        insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000001"}, {SavedTests::Col::TestDate, "2016-04-05"}}));
        fx.script.reset();
        fx.script = std::make_unique<RealFileDialogs>(Dialogs::handler());
    }
    void cleanup()
    {
        qputenv("HOME", homeBefore);
        Clock::useSystem();
        QVERIFY(fx.finish());
    }

    void dialogOverTheProgramFolderLeavesTheDatabaseGuarded_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("opensThere"); // the dialog's start folder is the program folder
        QTest::addColumn<QString>("chosenBefore"); // a working file chosen before (refused)
        QTest::newRow("restore, opens there") << Way::Restore << true << "";
        QTest::newRow("restore, gone into") << Way::Restore << false << "";
        QTest::newRow("restore, opens on the -shm chosen before") << Way::Restore << false << "-shm";
        QTest::newRow("restore, opens on the database chosen before") << Way::Restore << false << ".";
        QTest::newRow("backup, opens there") << Way::Backup << true << "";
        QTest::newRow("backup, gone into") << Way::Backup << false << "";
        QTest::newRow("month export, opens there") << Way::Export << true << "";
        QTest::newRow("month export, gone into") << Way::Export << false << "";
    }
    void dialogOverTheProgramFolderLeavesTheDatabaseGuarded()
    {
        QFETCH(Way, way);
        QFETCH(bool, opensThere);
        QFETCH(QString, chosenBefore);
        const QString folder = ProgramFolder::path();
        const QString elsewhere = fx.env->programFolder() + QStringLiteral("/../elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // The dialogs open in the user's home folder.
        qputenv("HOME", QFile::encodeName(opensThere ? folder : canonical(elsewhere)));
        const QString wal = database() + QStringLiteral("-wal"), shm = database() + QStringLiteral("-shm");
        const QStringList databaseLocks = locksOn(database()), shmLocks = locksOn(shm);
        QVERIFY2(!databaseLocks.isEmpty() && !shmLocks.isEmpty(), "the open database holds no locks to begin with");

        AtTheFileDialog operatorAt(folder);
        useFileDialog(way, chosenBefore.isEmpty() ? QString() : database() + QString(chosenBefore).remove(u'.'));
        QCOMPARE(operatorAt.shown, 1);
        QVERIFY(operatorAt.listed);

        QVERIFY_STILL_HELD(databaseLocks, database());
        QVERIFY_STILL_HELD(shmLocks, shm);
        // Another program reads the database and ends: it leaves the program's -wal and -shm.
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(wal));
        QVERIFY(QFileInfo::exists(shm));
        QVERIFY_STILL_HELD(databaseLocks, database());
        // ... and sees the next test the program stores.
        saveTest(QStringLiteral("AB017000002"));
        QCOMPARE(shell(database(), QStringLiteral("select PUCCNo from tbl_Details order by PUCCNo")),
                 QStringLiteral("AB017000001\nAB017000002"));
        // A backup made now, through a connection of its own, holds both tests.
        const QString backup = canonical(elsewhere) + QStringLiteral("/after.sqlite");
        QCOMPARE(BackupStore::backupRange(QDate(2016, 1, 1), QDate(2016, 12, 31), backup).value_or(-1), 2);
        QCOMPARE(shell(backup, QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("2"));
        QVERIFY_STILL_HELD(databaseLocks, database());
        // Qt's own dialog: a desktop's would run inside the program and look into the files.
        QVERIFY(operatorAt.ownDialog);
    }

    // A working file chosen in a dialog is refused before anything opens it: the locks stay, and
    // the file is as it was.
    void workingFileChosenIsRefusedUnopened_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("message");
        // Each says truly what the file is: only the -wal holds saved tests (not yet in the
        // database file); the -shm is the index of those.
        const QString restoreEnd = " Choose a backup file to restore. Nothing has been restored.";
        const QString backupEnd = " Choose another file for the backup.";
        const QString exportEnd = ": the export cannot be written over it. Choose another file for the export. Nothing was written.";
        QTest::newRow("restore from the database") << Way::Restore << "" << "is the working database itself: its tests are already here." + restoreEnd;
        QTest::newRow("restore from its -wal") << Way::Restore << "-wal" << "belongs to the working database (its wal file): it is no backup, and its tests are already here." + restoreEnd;
        QTest::newRow("restore from its -shm") << Way::Restore << "-shm" << "belongs to the working database (its shm file): it is no backup, only the index of the saved tests in the database's wal file." + restoreEnd;
        QTest::newRow("backup to the database") << Way::Backup << "" << "is the working database: a backup cannot be written over it." + backupEnd;
        QTest::newRow("backup to its -wal") << Way::Backup << "-wal" << "belongs to the working database (its wal file, which holds saved tests not yet written into it): a backup written over it would lose them." + backupEnd;
        QTest::newRow("backup to its -shm") << Way::Backup << "-shm" << "belongs to the working database (its shm file, the index of the saved tests in its wal file): a backup cannot be written over it." + backupEnd;
        QTest::newRow("export to the database") << Way::Export << "" << "is the working database" + exportEnd;
        QTest::newRow("export to its -wal") << Way::Export << "-wal" << "belongs to the working database (its wal file)" + exportEnd;
        QTest::newRow("export to its -shm") << Way::Export << "-shm" << "belongs to the working database (its shm file)" + exportEnd;
    }
    void workingFileChosenIsRefusedUnopened()
    {
        QFETCH(Way, way);
        QFETCH(QString, suffix);
        QFETCH(QString, message);
        fx.script = std::make_unique<DialogScript>();
        const QString chosen = database() + suffix;
        const QString shm = database() + QStringLiteral("-shm");
        const QStringList databaseLocks = locksOn(database()), shmLocks = locksOn(shm);
        QVERIFY(!databaseLocks.isEmpty() && !shmLocks.isEmpty());
        const auto sizeBefore = QFileInfo(chosen).size();
        fx.script->answerFile(chosen).answerOk();
        useFileDialog(way);
        QCOMPARE(fx.script->shown().size(), 2);
        QVERIFY2(fx.script->last().text.contains(message), qPrintable(fx.script->last().text));
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);
        QVERIFY_STILL_HELD(databaseLocks, database());
        QVERIFY_STILL_HELD(shmLocks, shm);
        QCOMPARE(QFileInfo(chosen).size(), sizeBefore);
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(database() + QStringLiteral("-wal")));
    }

    // Each dialog over the program folder with every file listed: the operator deletes the -wal
    // from the context menu (Yes to "Are you sure") or with the Delete key, drops it on the
    // Picture folder's row, renames the database from the context menu or a photograph with F2,
    // makes a new folder. Every file stays where it was, under its name, the locks are held, and
    // another program reading the database sees the next test stored.
    void fileDialogChangesNoFile_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Act>("act");
        const std::pair<Way, const char*> ways[] = {{Way::Restore, "restore"}, {Way::Backup, "backup"}, {Way::Export, "month export"}};
        const std::pair<Act, const char*> acts[] = {{Act::MenuDeleteWal, "context menu's Delete on the -wal"},
                                                    {Act::KeyDeleteWal, "Delete key on the -wal"},
                                                    {Act::DropWalOnPicture, "-wal dropped on Picture"},
                                                    {Act::MenuRenameDatabase, "context menu's Rename of the database"},
                                                    {Act::KeyRenamePhoto, "F2 on a photograph"},
                                                    {Act::NewFolder, "New Folder"}};
        for (const auto& [way, wayName] : ways)
            for (const auto& [act, actName] : acts)
                QTest::addRow("%s, %s", wayName, actName) << way << act;
    }
    void fileDialogChangesNoFile()
    {
        QFETCH(Way, way);
        QFETCH(Act, act);
        const QString folder = ProgramFolder::path();
        qputenv("HOME", QFile::encodeName(folder)); // the dialogs open there
        saveTest(QStringLiteral("AB017000002")); // with its photograph
        const QString wal = database() + QStringLiteral("-wal"), shm = database() + QStringLiteral("-shm");
        const QString pictures = ProgramFolder::picturePath();
        const QStringList photos = QDir(pictures).entryList(QDir::Files);
        QCOMPARE(photos.size(), 1);
        const QString photo = pictures + u'/' + photos.first();
        const QMap<QString, quint64> before = filesUnder(folder);
        const QStringList databaseLocks = locksOn(database()), shmLocks = locksOn(shm);
        QVERIFY(!databaseLocks.isEmpty() && !shmLocks.isEmpty());

        YesToEveryQuestion yes;
        bool acted = false; // the dialog let the operator do it (a menu entry, an editor, a drop target)
        QString missing;    // what the act could not find in the dialog
        AtTheFileDialog operatorAt(folder, [&](QFileDialog* dialog) {
            dialog->setNameFilter(QStringLiteral("All files (*)"));
            QTest::qWait(100);
            auto* model = dialog->findChild<QFileSystemModel*>();
            QAbstractItemView* view = shownView(dialog);
            if (!model || !view) {
                missing = QStringLiteral("the dialog's model or view");
                return;
            }
            const auto entry = [&](const QString& path) {
                const QModelIndex i = model->index(path);
                if (!i.isValid())
                    missing += path + u' ';
                return i;
            };
            switch (act) {
            case Act::MenuDeleteWal:
                acted = clickInContextMenu(view, entry(wal), "qt_delete_action");
                break;
            case Act::KeyDeleteWal:
                view->setCurrentIndex(entry(wal));
                view->setFocus();
                QTest::keyClick(view, Qt::Key_Delete);
                QTest::qWait(100);
                break;
            case Act::DropWalOnPicture: {
                // What the view does with a drop: onto a row that takes drops, else into the
                // folder shown.
                const QModelIndex from = entry(wal), onto = entry(pictures);
                const bool takesDrops = model->flags(onto) & Qt::ItemIsDropEnabled;
                std::unique_ptr<QMimeData> dragged(model->mimeData({from}));
                acted = takesDrops;
                acted |= model->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, takesDrops ? onto : view->rootIndex());
                break;
            }
            case Act::MenuRenameDatabase:
                clickInContextMenu(view, entry(database()), "qt_rename_action");
                acted = typeNewName(view, QStringLiteral("renamed.sqlite"));
                break;
            case Act::KeyRenamePhoto: {
                dialog->setDirectory(pictures);
                if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 10000))
                    missing += QStringLiteral("the listing of Picture");
                view->setCurrentIndex(entry(photo));
                view->setFocus();
                QTest::keyClick(view, Qt::Key_F2);
                acted = typeNewName(view, QStringLiteral("renamed.qzp"));
                break;
            }
            case Act::NewFolder:
                if (auto* b = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")); b && b->isEnabled()) {
                    acted = true;
                    b->click();
                    QTest::qWait(100);
                    typeNewName(view, QStringLiteral("made"));
                } else if (!b) {
                    missing = QStringLiteral("newFolderButton");
                }
                break;
            }
        });
        useFileDialog(way);
        QVERIFY(operatorAt.listed);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not found in the dialog: ") + missing));

        QCOMPARE(filesUnder(folder), before);
        QVERIFY2(yes.asked.isEmpty(), qPrintable(yes.asked.join(u'|')));
        QVERIFY(!acted);
        QVERIFY_STILL_HELD(databaseLocks, database());
        QVERIFY_STILL_HELD(shmLocks, shm);
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("2"));
        QVERIFY(QFileInfo::exists(wal) && QFileInfo::exists(shm));
        saveTest(QStringLiteral("AB017000003"));
        QCOMPARE(shell(database(), QStringLiteral("select PUCCNo from tbl_Details order by PUCCNo")),
                 QStringLiteral("AB017000001\nAB017000002\nAB017000003"));
    }

    // A file the program lives on, or a named pipe (itself, or a link to it in another folder),
    // typed as the backup's or the export's file in the dialog and Saved: refused with the reason
    // before any question about replacing it ("Nothing was written." for the export); the file
    // keeps its bytes and its inode (the pipe stays a pipe), a second copy of the program is still
    // kept out, the counters are as they were.
    void refusedBeforeTheReplaceQuestion_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const std::pair<const char*, const char*> files[] = {
            {"database", "is the working database:"},
            {"-wal", "belongs to the working database (its wal file"},
            {"-shm", "belongs to the working database (its shm file"},
            {"settings", "is the program's settings file (certificate counters, instrument key, passwords):"},
            {"lock", "is the file that keeps a second copy of Tovix from starting on this installation:"},
            {"photograph", "is in the folder of the vehicle photographs"},
            {"new file among the photographs' work files", "is in the folder of the vehicle photographs"}};
        for (const auto& [kind, reason] : files) {
            QTest::addRow("backup to the %s", kind) << Way::Backup << kind << reason;
            QTest::addRow("export to the %s", kind) << Way::Export << kind << reason;
        }
        // Typed without its extension, the name the backup completes is the database's.
        QTest::addRow("backup to the database's name without its extension") << Way::Backup << "database, no extension"
                                                                               << "is the working database:";
        // Not an ordinary file: replaced, a pipe (or a device, a socket) would become one; opened,
        // a pipe would wait for a reader.
        for (const Way way : {Way::Backup, Way::Export}) {
            const char* writer = way == Way::Backup ? "backup" : "export";
            QTest::addRow("%s to a named pipe", writer) << way << "pipe" << "is a named pipe, not an ordinary file:";
            QTest::addRow("%s to a link in another folder to a named pipe", writer)
                << way << "link to a pipe" << "leads to a named pipe ('";
        }
    }
    void refusedBeforeTheReplaceQuestion()
    {
        QFETCH(Way, way);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString folder = ProgramFolder::path();
        qputenv("HOME", QFile::encodeName(folder));
        saveTest(QStringLiteral("AB017000002"));
        InstallationLock running(folder); // this copy of the program, as it runs
        QVERIFY(running.state() != InstallationLock::State::Failed);
        QString path;
        QString typed;
        if (kind.startsWith("database")) {
            path = database();
            if (kind.endsWith("no extension"))
                typed = database().chopped(QStringLiteral(".sqlite").size());
        } else if (kind.startsWith(u'-'))
            path = database() + kind;
        else if (kind == "settings")
            path = SettingsStore::filePath();
        else if (kind == "lock")
            path = ProgramFolder::filePath(QLatin1String(InstallationLock::FileName));
        else if (kind == "photograph")
            path = ProgramFolder::picturePath() + u'/' + QDir(ProgramFolder::picturePath()).entryList(QDir::Files).value(0);
        else if (kind.contains("pipe")) {
            // Named with the writer's extension, so that the name typed is the name written.
            const QString pipes = QDir::cleanPath(fx.env->programFolder() + QStringLiteral("/../pipes"));
            QVERIFY(QDir().mkpath(pipes));
            const QString pipe = pipes + (way == Way::Backup ? QStringLiteral("/april.sqlite") : QStringLiteral("/april.txt"));
            QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
            path = pipe;
            if (kind.startsWith("link")) {
                path = folder + u'/' + QFileInfo(pipe).fileName();
                QVERIFY(QFile::link(pipe, path));
            }
        } else
            path = PhotoFiles::pendingFolder() + QStringLiteral("/april.txt");
        const bool pipe = kind.contains("pipe");
        QVERIFY(kind.startsWith("new") || pipe || QFileInfo(path).isFile());
        QDir().mkpath(QFileInfo(path).absolutePath());
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        const quint64 inode = st.st_ino;
        // The database's own files are not opened here: that would drop the connection's locks.
        const bool working = BackupStore::workingFileSuffix(path).has_value();
        const QByteArray bytes = working || pipe ? QByteArray() : BackupFixture::bytesOf(path);
        const QString pass = SettingsStore::get(QStringLiteral("PASSPUCC")), fail = SettingsStore::get(QStringLiteral("FAILPUCC"));
        const QStringList databaseLocks = locksOn(database());
        QVERIFY(!databaseLocks.isEmpty());

        YesToEveryQuestion yes;
        AtTheFileDialog operatorAt(folder, [&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!name || !buttons)
                return;
            name->setText(typed.isEmpty() ? path : typed);
            QTest::qWait(50);
            if (QPushButton* save = buttons->button(QDialogButtonBox::Save))
                save->click();
        });
        fx.script->answerOk(); // the refusal
        useFileDialog(way);
        QVERIFY(operatorAt.listed);
        QVERIFY2(yes.asked.isEmpty(), qPrintable(yes.asked.join(u'|')));
        QCOMPARE(fx.script->shown().size(), 1);
        const QString refusal = fx.script->last().text;
        QVERIFY2(refusal.startsWith(u'\'' + QDir::toNativeSeparators(path) + QStringLiteral("' ")), qPrintable(refusal));
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
        if (way == Way::Export) {
            QVERIFY2(refusal.endsWith(QLatin1String(" Nothing was written.")), qPrintable(refusal));
            QCOMPARE(fx.script->last().title, QStringLiteral("Export"));
        } else {
            QCOMPARE(fx.script->last().title, QStringLiteral("File selection"));
        }
        QCOMPARE(fx.script->last().icon, Dialogs::Icon::Critical);

        if (!working && !pipe)
            QCOMPARE(BackupFixture::bytesOf(path), bytes);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after) == 0, !kind.startsWith("new"));
        QCOMPARE(quint64(after.st_ino), inode);
        if (pipe) {
            QVERIFY(S_ISFIFO(after.st_mode));
            QCOMPARE(QFileInfo(path).isSymLink(), kind.startsWith("link"));
        }
        InstallationLock second(folder);
        QCOMPARE(second.state(), InstallationLock::State::HeldElsewhere);
        QCOMPARE(SettingsStore::get(QStringLiteral("PASSPUCC")), pass);
        QCOMPARE(SettingsStore::get(QStringLiteral("FAILPUCC")), fail);
        QVERIFY_STILL_HELD(databaseLocks, database());
        QCOMPARE(shell(database(), QStringLiteral("select count(*) from tbl_Details")), QStringLiteral("2"));
    }

    // The program as a child process: a file dialog over its folder, the database read by another
    // program, a test saved, the program killed. The test is in the database.
    void aTestSavedAfterADialogSurvivesAKill()
    {
        fx.finish();
        TestEnv env;
        env.setCompleteInstallation();
        {
            // The database as an installed centre has it, with one test; this process keeps it
            // closed while the child runs (its own locks would guard the child's -wal).
            env.openDatabase();
            insertStoredRow(storedTestRow({{SavedTests::Col::PUCCNo, "AB017000001"}}));
            Database::close();
        }
        const QString db = Database::filePath();
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TOVIX_DIALOG_CHILD", env.programFolder() + u'|' + env.settingsFile() + QStringLiteral("|AB017000002"));
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const auto waitForLine = [&child](const QByteArray& expected) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 60000) {
                if (child.canReadLine())
                    return child.readLine().trimmed() == expected;
                if (child.state() != QProcess::Running)
                    return false;
                child.waitForReadyRead(200);
            }
            return false;
        };
        QVERIFY2(waitForLine("listed"), "the child did not list its folder");
        const bool lockedAfterTheDialog = !locksOn(db, child.processId()).isEmpty();
        const QString countRead = shell(db, QStringLiteral("select count(*) from tbl_Details"));
        const bool companionsLeft = QFileInfo::exists(db + QStringLiteral("-wal")) && QFileInfo::exists(db + QStringLiteral("-shm"));
        child.write("save\n");
        QVERIFY2(waitForLine("saved"), "the child did not save");
        const QString savedRead = shell(db, QStringLiteral("select count(*) from tbl_Details where PUCCNo = 'AB017000002'"));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        Database::open();
        QSqlQuery q = sqlExec(QStringLiteral("select PUCCNo, Picture from tbl_Details order by PUCCNo"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).section(u' ', 0, 0), QStringLiteral("AB017000002"));
        QVERIFY(QFileInfo::exists(ProgramFolder::picturePath() + u'/' + rows.at(1).section(u' ', 1)));
        Database::close();
        // While it ran: its locks held after the dialog, the other program's read left the -wal
        // and -shm, and saw the test saved.
        QVERIFY(lockedAfterTheDialog);
        QCOMPARE(countRead, QStringLiteral("1"));
        QVERIFY(companionsLeft);
        QCOMPARE(savedRead, QStringLiteral("1"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TOVIX_DIALOG_CHILD");
    if (!child.isEmpty())
        return runChild(child);
    TstFileDialogs tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_file_dialogs.moc"
