#include "reports/frm_backup.h"

#include "session/toolbar_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "inspection/photo_files.h"
#include "reports/backup_store.h"
#include "reports/file_choice.h"
#include "reports/step_progress.h"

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

const char* const BackupTitle = "Backup generating";
const char* const RestoreTitle = "Restoring Test Result";

QString backupFilter()
{
    return QStringLiteral("Tovix backup (*.%1)").arg(QLatin1String(BackupStore::Extension));
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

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
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmBackup::frmBackup()
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));

    auto* layout = new QVBoxLayout(this);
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

    cmdClose = addCloseButton();
    cmdClose->setToolTip(QStringLiteral("exit"));

    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBackup::SSTab1_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmBackup::cmdBrowse_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBackup::cmdSave_Click);
    connect(cmdrestBrowse, &QPushButton::clicked, this, &frmBackup::cmdrestBrowse_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackup::cmdRestore_Click);

    setDefaultInstance(this);
    Form_Load();
}

void frmBackup::Form_Load()
{
    const QDate today = Clock::today();
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    SSTab1->setCurrentIndex(0);
    SetBackupTabStops();
}

void frmBackup::SSTab1_Click(int tab)
{
    if (tab == 0)
        SetBackupTabStops();
    else
        SetRestoreTabStops();
}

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

QString frmBackup::dialogStart() const
{
    return m_lastChosen.isEmpty() ? FileChoice::startFolder() : m_lastChosen;
}

void frmBackup::cmdBrowse_Click()
{
    if (!datesAccepted(DateCheckFrom::Browse))
        return;
    const QString path = FileChoice::savePath(QStringLiteral("Select destination file "), dialogStart(), backupFilter(),
                                              QString::fromLatin1(BackupStore::Extension));
    if (path.isEmpty())
        return;
    const QString refusal = BackupStore::destinationRefusal(path);
    if (!refusal.isEmpty()) {
        Dialogs::message(refusal, QStringLiteral("File selection"), Dialogs::Icon::Critical);
        return;
    }
    m_lastChosen = path;
    BackupFilePath = path;
    Text1->setText(QDir::toNativeSeparators(path));
    cmdSave->setEnabled(!Text1->text().isEmpty());
}

void frmBackup::cmdSave_Click()
{
    if (!datesAccepted(DateCheckFrom::Save))
        return;
    cmdSave->setEnabled(false);
    m_busy = true;
    std::optional<qint64> written;
    BackupStore::BackupSummary summary;
    try {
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
    if (!written)
        return;
    QString text = QStringLiteral("Backup data has been saved in :\r\n\r\n") + QDir::toNativeSeparators(BackupFilePath);
    if (summary.withoutPhoto > 0)
        text += QStringLiteral("\r\n\r\nTests without their photograph file in %2 (saved without it): %1")
                    .arg(summary.withoutPhoto)
                    .arg(QDir::toNativeSeparators(ProgramFolder::picturePath()));
    Dialogs::message(text);
}

void frmBackup::cmdrestBrowse_Click()
{
    const QString path = FileChoice::openPath(QStringLiteral("Select the database file "), dialogStart(),
                                              backupFilter() + QStringLiteral(";;All files (*)"));
    if (path.isEmpty())
        return;
    m_lastChosen = path;
    RestoreFilePath = path;
    Text2->setText(QDir::toNativeSeparators(path));
    cmdRestore->setEnabled(!RestoreFilePath.trimmed().isEmpty());
}

namespace {

// How many of the tests another test holds the number of a restore's message names; it says how
// many more there are.
constexpr int NumberHeldShown = 10;

// The closing message of a restore.
QString restoreMessage(const BackupStore::Counts& counts)
{
    QString text;
    if (counts.numberHeld > 0)
        text = counts.restored > 0
            ? QStringLiteral("Not every test has been restored: another test in the database holds the certificate number "
                             "of some tests in the file.")
            : counts.skipped == 0 && counts.withoutNumber == 0
            ? QStringLiteral("No test has been restored: another test in the database holds the certificate number of every "
                             "test in the file.")
            : QStringLiteral("No test has been restored: each test in the file is already in the database, has no "
                             "certificate number, or has a number another test in the database holds.");
    else if (counts.restored > 0)
        text = QStringLiteral("Test result has been restored successfully");
    else if (counts.skipped == 0 && counts.withoutNumber == 0)
        text = QStringLiteral("No test has been restored: the file holds no tests.");
    else if (counts.withoutNumber == 0)
        text = QStringLiteral("No test has been restored: every test in the file is already in the database.");
    else if (counts.skipped == 0)
        text = QStringLiteral("No test has been restored: no test in the file has a certificate number.");
    else
        text = QStringLiteral("No test has been restored: every test in the file is already in the database or has no "
                              "certificate number.");
    text += QStringLiteral("\r\n\r\n%1 restored, %2 skipped").arg(counts.restored).arg(counts.skipped);
    if (counts.numberHeld > 0)
        text += QStringLiteral(", %1 not restored (another test holds the number)").arg(counts.numberHeld);
    if (counts.withoutNumber > 0)
        text += QStringLiteral(", %1 without a certificate number (not restored)").arg(counts.withoutNumber);
    if (counts.restored == 0) {
        // Nothing restored: no photograph either.
    } else if (counts.fileHasPhotos) {
        text += QStringLiteral("\r\nPhotographs put back: %1").arg(counts.photos);
        if (counts.photosRenamed > 0)
            text += QStringLiteral(" (%1 under a new name: the name it was to take was taken meanwhile)").arg(counts.photosRenamed);
        if (counts.withoutPhoto > 0)
            text += QStringLiteral("\r\nRestored tests whose photograph the file does not hold: %1 (they show none)").arg(counts.withoutPhoto);
    } else {
        text += QStringLiteral("\r\nThe file holds no photographs (a backup made before Tovix kept them): "
                               "the restored tests show none.");
    }
    if (counts.photosLeft > 0)
        text += QStringLiteral("\r\nPhotographs not yet in place: %1; they wait in %2, and Tovix puts them in place "
                               "when it starts next, when the test window opens or at the next restore.\r\nReason: %3")
                    .arg(counts.photosLeft)
                    .arg(QDir::toNativeSeparators(PhotoFiles::restoreFolder()), counts.photosProblem);
    if (counts.numberHeld > 0) {
        text += QStringLiteral("\r\n\r\nNot restored, because another test in the database holds the certificate number "
                               "(certificate number, vehicle, test date):");
        const qsizetype shown = std::min<qsizetype>(NumberHeldShown, counts.numberHeldFirst.size());
        for (qsizetype i = 0; i < shown; ++i) {
            const BackupStore::NumberHeldTest& t = counts.numberHeldFirst.at(i);
            const QDate date = Dates::fromIso(t.testDate);
            text += QStringLiteral("\r\n%1   %2   %3")
                        .arg(t.number, t.vehicle, date.isValid() ? Dates::shortDate(date) : t.testDate);
        }
        if (counts.numberHeld > shown)
            text += QStringLiteral("\r\n... and %1 more.").arg(counts.numberHeld - shown);
    }
    return text;
}

} // namespace

void frmBackup::cmdRestore_Click()
{
    m_busy = true;
    std::optional<BackupStore::Counts> counts;
    try {
        BusyCursor busy;
        StepProgress progress(this, QStringLiteral("Restoring tests"));
        counts = BackupStore::restoreFrom(RestoreFilePath, progress.callback(), [&progress] { progress.cannotCancel(); });
    } catch (const BackupStore::Explained& e) {
        m_busy = false;
        Dialogs::message(e.description, QString::fromLatin1(RestoreTitle), Dialogs::Icon::Critical);
        return;
    } catch (const TovixError& e) {
        m_busy = false;
        Dialogs::error(QStringLiteral("Run time error : "), e.number, QStringLiteral("\r\n"),
                       e.description + QStringLiteral("\r\nNothing has been restored.\r\n\r\n\r\n\r\n"),
                       QString::fromLatin1(RestoreTitle));
        return;
    }
    m_busy = false;
    if (!counts)
        return;
    Dialogs::message(restoreMessage(*counts), QString::fromLatin1(RestoreTitle),
                     counts->photosLeft > 0 || counts->numberHeld > 0 ? Dialogs::Icon::Exclamation : Dialogs::Icon::Information);
}

void frmBackup::done(int result)
{
    // A backup or a restore runs to its end or to its Cancel first.
    if (m_busy)
        return;
    ProtocolDialog::done(result);
}

void frmBackup::Form_Unload()
{
    RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagBackup, TbButton::Backup);
}
