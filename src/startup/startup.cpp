/*
 * Runs program start-up. StartUp opens the database and reads the stored key, port, baud, state,
 * version and CHECK settings into the shared application state. When a required setting is
 * missing, or the key is not nine characters long, it shows the welcome message and starts the
 * installation wizard instead. Otherwise it derives the analyser model from the key and calls
 * LoadSettings. LoadSettings writes defaults for missing settings, loads the centre record, shows
 * the main window and makes sure the picture folder exists. Any TovixError thrown along the way is
 * shown in a dialog and makes StartUp return false.
 */
#include "startup/startup.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/passwords.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "startup/app_state.h"
#include "startup/hex_dec.h"
#include "startup/install_wizard.h"
#include "startup/main_window.h"
#include "startup/security.h"
#include "startup/state_table.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString setting(const char* key)
{
    return SettingsStore::get(QString::fromLatin1(key));
}

void saveSetting(const char* key, const QString& value)
{
    SettingsStore::set(QString::fromLatin1(key), value);
}

// A null column reads as empty text.
QString text(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    return v.isNull() ? QString() : v.toString();
}

// Walks every row in ascending Version order and keeps the last non-empty first column. For
// first-column values "1.0", null, "1.2" it returns "1.2", and with no usable row it returns empty
// text.
QString latestVersion()
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Version order by Version Asc"));
    QString kept;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull() && !v.toString().isEmpty())
            kept = v.toString();
    }
    return kept;
}

void loadCentre()
{
    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Centre order by rowid"));
    // Only the first row by rowid is read. An empty table throws NoCurrentRecord, which StartUp
    // catches and reports.
    if (!q.next())
        throw TovixError(ErrorNo::NoCurrentRecord,
                         QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                        "Requested operation requires a current record."));
    App& a = app();
    // Columns are taken by position, so the column order of tbl_Centre decides which field each
    // value lands in.
    a.CentreName = text(q, 0);
    a.CentreAddress1 = text(q, 1);
    a.CentreAddress2 = text(q, 2);
    a.CentreAddress3 = text(q, 3);
    a.CentrePhone = text(q, 4);
    a.CentreLabelCode = text(q, 5);
    a.CentreStationCode = text(q, 6);
    a.CentreLicenceNo = text(q, 7);
    a.CentreLicenceValidity = text(q, 8);
}

void ensurePictureFolder()
{
    const QString path = ProgramFolder::picturePath();
    if (QFileInfo::exists(path))
        return;
    // mkpath also creates any missing parent folders. If creation fails, PathNotFound is thrown
    // and carries the path.
    if (!QDir().mkpath(path))
        throw TovixError(ErrorNo::PathNotFound, QStringLiteral("Path not found: ") + path);
}

} // namespace

// The steps run in the numbered order below. A throw from loadCentre stops start-up before the
// main window appears, while a throw from ensurePictureFolder comes after the window is already
// shown.
void LoadSettings()
{
    App& a = app();

    // 1, 2: temperature unit and instrument serial.
    a.TemperatureUnit = QString(QChar(176)) + QStringLiteral(" C");
    // The serial is the integer from hex_dec of the last four characters of the key. StartUp only
    // calls this function once the key has nine characters.
    a.InstrumentSerial = hex_dec(a.InstrumentKey.right(4)).toInt();

    // 3: identification string.
    a.IdentificationString = QStringLiteral("KORVA Tovix ") + latestVersion() + u'/' + a.InstrumentVersion + u'/'
        + QString::number(a.InstrumentSerial);

    // 4, 5: state and its administrator password.
    const QString state = setting("STATE");
    // A missing state falls back to DefaultStateIndex, and a value is written so the next start
    // finds the setting present.
    if (state.isEmpty()) {
        a.StateIndex = DefaultStateIndex;
        saveSetting("STATE", QStringLiteral("12"));
    } else {
        a.StateIndex = Num::toInt32(state);
    }
    // Called only after StateIndex holds its final value for this start.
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
    // is stored again as a hash.
    const QString guest = setting("GUESTPASSWORD");
    if (guest.isEmpty()) {
        Security::ResetGuestPassword();
    } else if (!Passwords::isHash(guest)) {
        saveSetting("GUESTPASSWORD", Passwords::hash(guest));
        // Reads the stored hash back, so GuestPassword holds exactly what the store kept.
        a.GuestPassword = setting("GUESTPASSWORD");
    } else {
        a.GuestPassword = guest;
    }

    // 12: centre details.
    loadCentre();

    // 13: the main window.
    ShowMainWindow();

    // 14: photograph folder.
    ensurePictureFolder();
}

// Returns true both when the wizard is started and when settings load. It returns false only after
// an error dialog has been shown.
bool StartUp()
{
    try {
        Database::open();

        App& a = app();
        a.InstrumentKey = setting("KEY").toUpper();
        const QString port = setting("PORT");
        a.BaudText = setting("BAUD");
        const QString state = setting("STATE");
        a.InstrumentVersion = setting("VERSION");
        // True for any CHECK value that Num::val reads as nonzero.
        a.CoCorrector = Num::val(setting("CHECK")) != 0.0;

        // For example, an eight-character key sends the program into the wizard even when every
        // other setting is present.
        if (state.isEmpty() || a.BaudText.isEmpty() || port.isEmpty() || a.InstrumentKey.isEmpty()
            || a.InstrumentKey.size() != 9) {
            Dialogs::message(QString::fromLatin1(WelcomeText), QString::fromLatin1(WelcomeTitle));
            ShowInstallationWizard();
            // The wizard pages are modeless, so start-up returns at once without loading any
            // settings.
            return true;
        }

        // The first four characters of the key choose the model. Code 201 gives 4 when STATE reads
        // as 13 and 0 otherwise, 202 gives 1 and 205 gives 2. Any other code becomes the model
        // itself, so 203 gives 203.
        const qint32 code = hex_dec(a.InstrumentKey.left(4)).toInt();
        if (code == 201)
            a.AnalyserModel = Num::val(state) == 13.0 ? 4 : 0;
        else if (code == 202)
            a.AnalyserModel = 1;
        else if (code == 205)
            a.AnalyserModel = 2;
        else
            a.AnalyserModel = code;

        LoadSettings();
        return true;
    } catch (const TovixError& e) {
        // The dialog shows the error number followed by its description on a new line.
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\n"), e.description);
        return false;
    }
}
