/*
 * Runs the two-tab Backup window. The Backup tab collects a date range and a destination path, and
 * the Restore tab a source path. Save and Restore hand the work to BackupStore under a
 * StepProgress window and a busy cursor. Both Browse buttons go through FileChoice and store the
 * chosen path in m_lastChosen, so either dialog reopens there; each enables its action button once
 * a path is set. Save and its Browse share datesAccepted, while Restore has no date check. While
 * m_busy is set, done() ignores closing, and every exit from a backup or restore clears m_busy
 * before its message.
 */
#include "reports/frm_backup.h"

#include "session/toolbar_state.h"
#include "inspection/frm_new.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "reports/backup_store.h"
#include "reports/file_choice.h"
#include "reports/step_progress.h"
#include "platform/wheel_guard.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Message box titles shared by several messages. They are kept as C strings and converted with
// fromLatin1 at each use.
const char* const BackupTitle = "Backup generating";
const char* const RestoreTitle = "Restoring Test Result";

// The save dialog's only filter entry. It is built from BackupStore::Extension, the same extension
// cmdBrowse passes to savePath for completing a bare name.
QString backupFilter()
{
    return QStringLiteral("Tovix backup (*.%1)").arg(QLatin1String(BackupStore::Extension));
}

// Each picker shows day/month/year with a calendar popup. Their dates are set by Form_Load, not
// here.
QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The path boxes are disabled and read-only. A path enters them only from a Browse handler, which
// also sets the BackupFilePath or RestoreFilePath that the actions read.
QLineEdit* pathBox(const char* name, QWidget* parent)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setEnabled(false);
    t->setMinimumWidth(280);
    return t;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* label(const char* name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The busy cursor for the length of a step.
struct BusyCursor
{
    // Construction pushes the wait cursor and destruction pops it. The cursor therefore comes back
    // both on a normal end and when an exception leaves the enclosing block.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmBackup::frmBackup()
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize holds the window at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    layout->addWidget(SSTab1);

    // Tab 0: backup.
    auto* backupTab = new QWidget(SSTab1);
    auto* backupLayout = new QVBoxLayout(backupTab);
    Frame1 = new QGroupBox(backupTab);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid1 = new QGridLayout(Frame1);
    Label1 = label("Label1", QStringLiteral("From:"), Frame1);
    DTPicker1 = datePicker("DTPicker1", Frame1);
    Label2 = label("Label2", QStringLiteral("To:"), Frame1);
    DTPicker2 = datePicker("DTPicker2", Frame1);
    Label3 = label("Label3", QStringLiteral("File :"), Frame1);
    Text1 = pathBox("Text1", Frame1);
    cmdBrowse = button("cmdBrowse", QStringLiteral("&Browse"), Frame1);
    cmdBrowse->setToolTip(QStringLiteral("select file"));
    grid1->addWidget(Label1, 0, 0);
    grid1->addWidget(DTPicker1, 0, 1);
    grid1->addWidget(Label2, 0, 2);
    grid1->addWidget(DTPicker2, 0, 3);
    grid1->addWidget(Label3, 1, 0);
    grid1->addWidget(Text1, 1, 1, 1, 3);
    grid1->addWidget(cmdBrowse, 1, 4);
    backupLayout->addWidget(Frame1);
    lblHolds = label("lblHolds", QStringLiteral("A backup is one file: the tests of these days and their photographs."), backupTab);
    backupLayout->addWidget(lblHolds);
    cmdSave = button("cmdSave", QStringLiteral("&Save"), backupTab);
    cmdSave->setToolTip(QStringLiteral("save data"));
    cmdSave->setEnabled(false);
    backupLayout->addWidget(cmdSave, 0, Qt::AlignRight);
    SSTab1->addTab(backupTab, QStringLiteral("Bac&kup"));

    // Tab 1: restore.
    auto* restoreTab = new QWidget(SSTab1);
    auto* restoreLayout = new QVBoxLayout(restoreTab);
    Frame2 = new QGroupBox(restoreTab);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* grid2 = new QGridLayout(Frame2);
    Label4 = label("Label4", QStringLiteral("File :"), Frame2);
    Text2 = pathBox("Text2", Frame2);
    cmdrestBrowse = button("cmdrestBrowse", QStringLiteral("Bro&wse"), Frame2);
    grid2->addWidget(Label4, 0, 0);
    grid2->addWidget(Text2, 0, 1);
    grid2->addWidget(cmdrestBrowse, 0, 2);
    restoreLayout->addWidget(Frame2);
    cmdRestore = button("cmdRestore", QStringLiteral("&Restore"), restoreTab);
    cmdRestore->setEnabled(false);
    restoreLayout->addWidget(cmdRestore, 0, Qt::AlignRight);
    restoreLayout->addStretch();
    SSTab1->addTab(restoreTab, QStringLiteral("Restore"));

    // The close button comes from ProtocolDialog; only its tooltip is set here.
    cmdClose = addCloseButton();
    cmdClose->setToolTip(QStringLiteral("exit"));

    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBackup::SSTab1_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmBackup::cmdBrowse_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBackup::cmdSave_Click);
    connect(cmdrestBrowse, &QPushButton::clicked, this, &frmBackup::cmdrestBrowse_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackup::cmdRestore_Click);
    takeWheelOnlyWhenChosenIn(this);

    // Registers the default instance before Form_Load, which sets both dates to today and selects
    // the Backup tab.
    setDefaultInstance(this);
    Form_Load();
}

void frmBackup::Form_Load()
{
    const QDate today = Clock::today();
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    SSTab1->setCurrentIndex(0);
    // setCurrentIndex(0) emits currentChanged only when the tab changes, and the first tab is
    // already current. That is why the tab stops are set here directly rather than through
    // SSTab1_Click.
    SetBackupTabStops();
}

void frmBackup::SSTab1_Click(int tab)
{
    if (tab == 0)
        SetBackupTabStops();
    else
        SetRestoreTabStops();
}

// Only the visible tab's controls get keyboard focus. The hidden tab's pickers and buttons get
// NoFocus, so Tab never moves into them. Text1 and Text2 are disabled and take no focus on either
// tab.
void frmBackup::SetBackupTabStops()
{
    for (QWidget* w : std::initializer_list<QWidget*>{DTPicker1, DTPicker2, cmdBrowse, cmdSave})
        w->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdrestBrowse, cmdRestore})
        w->setFocusPolicy(Qt::NoFocus);
}

void frmBackup::SetRestoreTabStops()
{
    for (QWidget* w : std::initializer_list<QWidget*>{DTPicker1, DTPicker2, cmdBrowse, cmdSave})
        w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdrestBrowse, cmdRestore})
        w->setFocusPolicy(Qt::StrongFocus);
}

// Checks both pickers against today first, From before To, and stops at the first failure with the
// focus on that picker. A date later than today never disables Save.
bool frmBackup::datesAccepted(DateCheckFrom from)
{
    const QDate today = Clock::today();
    for (QDateEdit* picker : {DTPicker1, DTPicker2}) {
        if (picker->date() > today) {
            Dialogs::message(QStringLiteral(" Invalid date selection."), QStringLiteral("Date selection"),
                             Dialogs::Icon::Critical);
            picker->setFocus();
            return false;
        }
    }
    // Example: From 12/04 and To 09/04, both in the past, pass the check against today but fail
    // here. Only a failure from Save disables cmdSave. A failure from Browse leaves the earlier
    // choice usable once the dates are corrected.
    if (DTPicker2->date() < DTPicker1->date()) {
        if (from == DateCheckFrom::Browse) {
            Dialogs::message(QStringLiteral(" Invalid date intervals."), QStringLiteral("File selection"),
                             Dialogs::Icon::Critical);
        } else {
            Dialogs::message(QStringLiteral("Invalid date intervals."), QString::fromLatin1(BackupTitle),
                             Dialogs::Icon::Critical);
            cmdSave->setEnabled(false);
        }
        return false;
    }
    return true;
}

// Before any choice, both dialogs open in the home folder. Afterwards they open at the last full
// path chosen on either tab, file name included.
QString frmBackup::dialogStart() const
{
    return m_lastChosen.isEmpty() ? FileChoice::startFolder() : m_lastChosen;
}

void frmBackup::cmdBrowse_Click()
{
    if (!datesAccepted(DateCheckFrom::Browse))
        return;
    // A file the program lives on is refused before the dialog would ask to replace it.
    const QString path = FileChoice::savePath(QStringLiteral("Select destination file "), dialogStart(), backupFilter(),
                                              QString::fromLatin1(BackupStore::Extension),
                                              BackupStore::destinationRefusal, QStringLiteral("File selection"));
    // An empty result means the dialog was cancelled, a refusal was shown, or the path was not
    // absolute. The previous path and the Save button stay as they were.
    if (path.isEmpty())
        return;
    m_lastChosen = path;
    BackupFilePath = path;
    Text1->setText(QDir::toNativeSeparators(path));
    // Because path is non-empty here, this enables Save. It also turns Save back on after a failed
    // date check from Save disabled it.
    cmdSave->setEnabled(!Text1->text().isEmpty());
}

// Builds the text shown after a backup. When photographs were unreadable, it lists the names in
// summary.unreadable and counts any beyond them; for example, 12 unreadable with 10 names listed
// adds "... and 2 more." The count of tests without a photograph file is appended in either case.
static QString backupSavedText(const QString& path, const BackupStore::BackupSummary& summary)
{
    const QString pictures = QDir::toNativeSeparators(ProgramFolder::picturePath());
    QString text;
    if (summary.unreadablePhotos > 0) {
        // Not simply saved: photographs that are there are missing from it.
        text = QStringLiteral("The backup has been saved in :\r\n\r\n%1\r\n\r\nbut without %2 photograph(s) that are in %3 "
                              "and could not be read:")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(summary.unreadablePhotos)
                   .arg(pictures);
        for (const QString& name : summary.unreadable)
            text += QStringLiteral("\r\n") + name;
        if (summary.unreadablePhotos > summary.unreadable.size())
            text += QStringLiteral("\r\n... and %1 more.").arg(summary.unreadablePhotos - summary.unreadable.size());
        text += QStringLiteral("\r\nTheir tests are in the backup without them. Check the disk and the rights of those files, "
                               "then make the backup again.");
    } else {
        text = QStringLiteral("Backup data has been saved in :\r\n\r\n") + QDir::toNativeSeparators(path);
    }
    if (summary.withoutPhoto > 0)
        text += QStringLiteral("\r\n\r\nTests without their photograph file in %2 (saved without it): %1")
                    .arg(summary.withoutPhoto)
                    .arg(pictures);
    return text;
}

void frmBackup::cmdSave_Click()
{
    if (!datesAccepted(DateCheckFrom::Save))
        return;
    // After every attempt that passes the date checks, Save stays disabled, whether the backup
    // succeeds or fails; only Browse enables it again.
    cmdSave->setEnabled(false);
    // m_busy blocks done() for the whole run. Every path out below clears it before a message box
    // appears, so the window can close once the message is dismissed.
    m_busy = true;
    std::optional<qint64> written;
    BackupStore::BackupSummary summary;
    try {
        // The busy cursor and the progress window live only inside the try block. Both are gone
        // before any result or error message is shown.
        BusyCursor busy;
        StepProgress progress(this, QStringLiteral("Backing up tests"));
        written = BackupStore::backupRange(DTPicker1->date(), DTPicker2->date(), BackupFilePath, progress.callback(), &summary);
    } catch (const BackupStore::Explained& e) {
        m_busy = false;
        Dialogs::message(e.description, QString::fromLatin1(BackupTitle), Dialogs::Icon::Critical);
        return;
    } catch (const TovixError& e) {
        m_busy = false;
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description,
                       QString::fromLatin1(BackupTitle));
        return;
    }
    m_busy = false;
    // When written holds no value and nothing was thrown, the window returns without any message.
    if (!written)
        return;
    // The exclamation icon marks a backup that lacks readable photographs; otherwise the message
    // has no icon.
    Dialogs::message(backupSavedText(BackupFilePath, summary), QString(),
                     summary.unreadablePhotos > 0 ? Dialogs::Icon::Exclamation : Dialogs::Icon::None);
}

void frmBackup::cmdrestBrowse_Click()
{
    // Unlike the save dialog, this filter also offers all files, since the file read here may be a
    // database rather than a backup.
    const QString path = FileChoice::openPath(QStringLiteral("Select the database file "), dialogStart(),
                                              QStringLiteral("Tovix backup or database (*.%1);;All files (*)")
                                                  .arg(QLatin1String(BackupStore::Extension)));
    if (path.isEmpty())
        return;
    m_lastChosen = path;
    RestoreFilePath = path;
    Text2->setText(QDir::toNativeSeparators(path));
    // trimmed() treats a path made only of spaces as empty; openPath itself returns only empty
    // text or an absolute path.
    cmdRestore->setEnabled(!RestoreFilePath.trimmed().isEmpty());
}

void frmBackup::cmdRestore_Click()
{
    // Restore has no date check and is not disabled afterwards, so the same file can be restored
    // again without another Browse.
    m_busy = true;
    std::optional<BackupStore::Counts> counts;
    try {
        BusyCursor busy;
        StepProgress progress(this, QStringLiteral("Restoring tests"));
        // The third argument is a callback that restoreFrom may invoke to run
        // progress.cannotCancel().
        counts = BackupStore::restoreFrom(RestoreFilePath, progress.callback(), [&progress] { progress.cannotCancel(); });
    } catch (const BackupStore::Explained& e) {
        m_busy = false;
        Dialogs::message(e.description, QString::fromLatin1(RestoreTitle), Dialogs::Icon::Critical);
        return;
    } catch (const TovixError& e) {
        m_busy = false;
        // Said once: a failure in the program's words already says that nothing was restored.
        const bool told = dynamic_cast<const BackupStore::NothingWritten*>(&e) != nullptr;
        Dialogs::error(QStringLiteral("Run time error : "), e.number, QStringLiteral("\r\n"),
                       e.description + (told ? QString() : QStringLiteral("\r\nNothing has been restored."))
                           + QStringLiteral("\r\n\r\n\r\n\r\n"),
                       QString::fromLatin1(RestoreTitle));
        return;
    }
    m_busy = false;
    if (!counts) {
        // Cancel, Esc or the progress window's close box, before the tests were stored.
        Dialogs::message(QString::fromLatin1(RestoreCancelledText), QString::fromLatin1(RestoreTitle), Dialogs::Icon::Information);
        return;
    }
    // restoreFellShort chooses the exclamation icon; otherwise the result is shown as information.
    Dialogs::message(BackupStore::restoreMessage(*counts), QString::fromLatin1(RestoreTitle),
                     BackupStore::restoreFellShort(*counts) ? Dialogs::Icon::Exclamation : Dialogs::Icon::Information);
    // The restore may have raised the counters past the number the open test window shows for a
    // test not saved yet (a restore that fails or is cancelled leaves them as they were). Stored
    // tests that cannot be read now leave the number shown as it was, and say so: Save checks the
    // number again before it stores the test.
    if (frmNew* test = frmNew::loaded()) {
        try {
            test->takeNextNumber();
        } catch (const TovixError& e) {
            Dialogs::message(e.description
                                 + QStringLiteral("\r\n\r\nThe number the test window shows could not be brought up to date "
                                                  "after the restore; Save checks it before the test is stored."),
                             QString::fromLatin1(RestoreTitle), Dialogs::Icon::Critical);
        }
    }
}

// Any done() while m_busy is set is dropped, whichever button or key asked for it, and the window
// stays open. isBusy() exposes the same flag to other code.
void frmBackup::done(int result)
{
    // A backup or a restore runs to its end or to its Cancel first.
    if (m_busy)
        return;
    ProtocolDialog::done(result);
}

void frmBackup::Form_Unload()
{
    // Runs on every way of closing, handing the Backup button and OpenFlagBackup back to the
    // toolbar.
    RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagBackup, TbButton::Backup);
}
