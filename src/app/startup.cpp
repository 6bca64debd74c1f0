#include "app/startup.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/folder_listing.h"
#include "platform/installation_lock.h"
#include "platform/numbers.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/sqlite_files.h"
#include "platform/tovix_error.h"
#include "session/app_state.h"
#include "platform/hex_dec.h"
#include "install/install_wizard.h"
#include "inspection/record_store.h"
#include "app/main_window.h"
#include "reports/step_progress.h"
#include "session/security.h"
#include "session/state_table.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

QString setting(const char* key)
{
    return SettingsStore::get(QString::fromLatin1(key));
}

// A default written at start-up is the value the empty setting already stands for in this run:
// one that cannot be written is only logged, and the next start writes it again.
void saveSetting(const char* key, const QString& value)
{
    if (!SettingsStore::set(QString::fromLatin1(key), value))
        qWarning("Tovix: the default of %s was not stored: %s", key, qPrintable(SettingsStore::lastFailure()));
}

QString latestVersion()
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Version order by Version Asc"));
    QString kept;
    while (nextRow(q)) {
        const QVariant v = q.value(0);
        if (!v.isNull() && !v.toString().isEmpty())
            kept = v.toString();
    }
    return kept;
}

void loadCentre()
{
    const QStringList row = ReadCentreRow();
    if (row.isEmpty())
        throw TovixError(ErrorNo::NoCurrentRecord, QString::fromLatin1(NoCentreRowText));
    ApplyCentreRow(row);
}

void ensurePictureFolder()
{
    // Nobody but the program's user may put, replace or remove a photograph: also a folder an
    // earlier run made under a wide umask is narrowed.
    const QString path = ProgramFolder::picturePath();
    if (!ProgramFolder::makeFolder(path, false, true))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + path);
}

// The installation this run holds (ClaimInstallation), until the program ends.
std::unique_ptr<InstallationLock>& heldInstallation()
{
    static std::unique_ptr<InstallationLock> held;
    return held;
}

const char* const CompletingRestoreActivity = "completing-restore";

// Every work file is settled here, on the start's fresh connection, before any window reads a
// row: what the disk holds decides (a commit cut short by a power cut, one whose outcome the disk
// left unknown, after which the last run stopped). A save's photograph whose row is there goes
// into place, any other is deleted; a withdrawal an earlier version cut short is completed; the
// counters catch up with the stored tests. A restore whose process ended after its tests were
// committed leaves their photographs in its work folder: they go into place with a progress that
// says what happens (tens of thousands of photographs take a while); a second copy started
// meanwhile is told the same. The work files of a restore that ended before its commit are
// deleted, and the operator is told that the restore of its file did not complete (and which
// counters it had raised already). One that cannot be finished now waits for the test window's
// opening or the next start; what the test window tells (a counter that cannot be written) it
// tells then. Stored tests that cannot be read whole, and a work folder that cannot be listed
// whole, end the start, named by the file or folder that failed: nothing is deleted on a view
// that may lack a row or a work file.
void settleWorkFiles()
{
    std::unique_ptr<StepProgress> progress;
    InstallationLock* held = heldInstallation().get();
    const auto shown = [&](qint64 done, qint64 total) {
        if (!progress) {
            if (held)
                held->setActivity(QString::fromLatin1(CompletingRestoreActivity));
            progress = std::make_unique<StepProgress>(nullptr, QString::fromLatin1(CompletingRestoreLine),
                                                      QStringLiteral("Tovix"));
            progress->cannotCancel();
            progress->showNow();
        }
        progress->report(done, total);
    };
    const quint64 since = SqliteFiles::mark();
    const auto notStarted = [&](int number, const QString& what, const QString& how) {
        progress.reset();
        if (held)
            held->setActivity({});
        Database::close();
        return TovixError(number, QStringLiteral("%1 %2 while the start settled the work files of its tests; Tovix did not "
                                                 "start. Check the disk it lies on, then start Tovix again.")
                                      .arg(what, how));
    };
    const QString database = QStringLiteral("The database '%1'").arg(QDir::toNativeSeparators(Database::filePath()));
    // A read of the database the disk refused, also one a step that waits for the next time took
    // in its stride: what was settled on a whole view stays, the rest waits, and the start says so.
    const auto readRefused = [&]() -> std::optional<SqliteFiles::Failure> {
        for (const SqliteFiles::Failure& f : SqliteFiles::failuresSince(since))
            if (f.isRead() && SqliteFiles::isOf(f, Database::sqliteFileName()))
                return f;
        return std::nullopt;
    };
    RecordStore::RecoveryResult r;
    try {
        r = RecordStore::recover(app().CentreLabelCode, app().CentreStationCode, shown);
    } catch (const FolderListing::Unread& e) {
        throw notStarted(e.number, QStringLiteral("The folder '%1'").arg(QDir::toNativeSeparators(e.folder)), e.how());
    } catch (const TovixError& e) {
        const std::optional<SqliteFiles::Failure> f = SqliteFiles::failureOf(since, Database::sqliteFileName());
        if (f)
            throw notStarted(e.number, database, f->how());
        progress.reset();
        if (held)
            held->setActivity({});
        Database::close();
        throw;
    }
    if (const std::optional<SqliteFiles::Failure> f = readRefused())
        throw notStarted(ErrorNo::PathFileAccess, database, f->how());
    progress.reset();
    if (held)
        held->setActivity({});
    // A restore that ended before its tests were stored: what to do is the operator's to know.
    if (r.unfinishedRestore)
        Dialogs::message(RecordStore::unfinishedRestoreText(*r.unfinishedRestore), QStringLiteral("Tovix"),
                         Dialogs::Icon::Exclamation);
    if (r.restoredPhotosLeft > 0 || r.problem)
        qWarning("Tovix: work files wait for the next time: %s",
                 qPrintable(r.problem ? r.problem->description : QStringLiteral("%1 restored photograph(s)").arg(r.restoredPhotosLeft)));
    if (!r.counterFailure.isEmpty())
        qWarning("Tovix: %s", qPrintable(r.counterFailure));
}

// The installation wizard's Finish goes on with LoadSettings. Set when the program starts (the
// wizard lies below the start-up and cannot call it), so that every way into the wizard ends
// the same.
[[maybe_unused]] const bool WizardGoesOnWithLoadSettings = [] {
    InstallWizard::setProgramStart(LoadSettings);
    return true;
}();

} // namespace

void LoadSettings()
{
    App& a = app();

    // 1, 2: temperature unit and instrument serial.
    a.TemperatureUnit = QString(QChar(176)) + QStringLiteral(" C");
    a.InstrumentSerial = hex_dec(a.InstrumentKey.right(4)).toInt();

    // 3: identification string.
    a.IdentificationString = QStringLiteral("KORVA Tovix ") + latestVersion() + u'/' + a.InstrumentVersion + u'/'
        + QString::number(a.InstrumentSerial);

    // 4, 5: state and its administrator password.
    const QString state = setting("STATE");
    if (state.isEmpty()) {
        a.StateIndex = DefaultStateIndex;
        saveSetting("STATE", QStringLiteral("12"));
    } else {
        a.StateIndex = Num::toInt32(state);
    }
    SetStatePassword();

    // 6: the settings window's hidden load leaves CHECK at "0" unless it is exactly 1. The window
    // itself is not built here; only that effect is applied.
    if (Num::val(setting("CHECK")) != 1.0)
        saveSetting("CHECK", QStringLiteral("0"));

    // 7: counters.
    if (setting("PASSPUCC").isEmpty())
        saveSetting("PASSPUCC", QStringLiteral("000001"));
    if (setting("FAILPUCC").isEmpty())
        saveSetting("FAILPUCC", QStringLiteral("000001"));

    // 8: port.
    const QString port = setting("PORT");
    if (port.isEmpty()) {
        a.PortIndex = 0;
        saveSetting("PORT", QStringLiteral("0"));
    } else {
        a.PortIndex = Num::toInt32(port);
    }

    // 9: baud.
    const QString baud = setting("BAUD");
    if (baud.isEmpty()) {
        a.BaudText = QStringLiteral("9600");
        saveSetting("BAUD", a.BaudText);
    } else {
        a.BaudText = baud;
    }

    // 10: print type. A value that is neither "True"/"False" nor a number reads as false.
    const QString withLabel = setting("WITHLABEL");
    if (withLabel.isEmpty()) {
        a.WithLabel = false;
        saveSetting("WITHLABEL", QStringLiteral("False"));
    } else {
        a.WithLabel = Num::toBool(withLabel).value_or(false);
    }

    // 11: guest password, kept hashed. A stored clear text (older installations) still works and
    // is stored again as a hash. No password (an empty one stored, or its hash) gets the default.
    Security::LoadGuestPassword();

    // 12: centre details.
    loadCentre();

    // Every work file settled before any window reads a row.
    settleWorkFiles();

    // 13: the main window.
    ShowMainWindow();

    // 14: photograph folder.
    ensurePictureFolder();
}

QString AlreadyRunningMessage(const QString& folder)
{
    const bool completing = InstallationLock::activityIn(folder) == QLatin1String(CompletingRestoreActivity);
    return QString::fromLatin1(completing ? CompletingRestoreText : AlreadyRunningText).arg(QDir::toNativeSeparators(folder));
}

bool ClaimInstallation()
{
    // Held until the program ends; the system lets go of it however the program ends.
    std::unique_ptr<InstallationLock>& held = heldInstallation();
    const QString folder = ProgramFolder::path();
    if (held && held->filePath() == QDir(folder).filePath(QString::fromLatin1(InstallationLock::FileName)))
        return true;
    auto lock = std::make_unique<InstallationLock>(folder);
    switch (lock->state()) {
    case InstallationLock::State::Held:
        held = std::move(lock);
        return true;
    case InstallationLock::State::HeldElsewhere:
        Dialogs::message(AlreadyRunningMessage(folder));
        return false;
    case InstallationLock::State::Failed:
        break;
    }
    Dialogs::error(QStringLiteral("Error No : "), ErrorNo::PathFileAccess, QStringLiteral("\n"), lock->error());
    return false;
}

bool StartUp()
{
    ProgramFolder::keepFilesFromOthers();
    try {
        App& a = app();
        a.InstrumentKey = setting("KEY").toUpper();
        const QString port = setting("PORT");
        a.BaudText = setting("BAUD");
        const QString state = setting("STATE");
        a.InstrumentVersion = setting("VERSION");
        a.CoCorrector = Num::val(setting("CHECK")) != 0.0;

        if (state.isEmpty() || a.BaudText.isEmpty() || port.isEmpty() || a.InstrumentKey.isEmpty()
            || a.InstrumentKey.size() != 9) {
            // Only a first installation makes a new, empty database. An installed centre whose
            // database is missing must not carry on with an empty one: its tests and its
            // centre's codes would silently vanish.
            Database::openOrCreate();
            Dialogs::message(QString::fromLatin1(WelcomeText), QString::fromLatin1(WelcomeTitle));
            ShowInstallationWizard();
            return true;
        }

        Database::open();
        a.AnalyserModel = AnalyserModelFor(hex_dec(a.InstrumentKey.left(4)).toInt(), Num::val(state) == 13.0);

        LoadSettings();
        return true;
    } catch (const TovixError& e) {
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\n"), e.description);
        return false;
    }
}
