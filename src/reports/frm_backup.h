#pragma once

#include "session/window_protocol.h"

#include <QDate>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The backup and restore window, caption "Backup", shown modally by the toolbar's Backup button
// (which presses Backup, shows "Close" and sets OpenFlagBackup). Closing, however it closes:
// RestoreToolbarAfterDialog(OpenFlagBackup, Backup).
//
// Tab "Bac&kup": the tests of From..To (both today at opening) go to the file chosen with Browse
// (the save dialog asks before replacing a file; a file of the program's own, the database, its
// companions, the settings file or a photograph, is refused with the reason); Save, enabled by a Browse that chose a file and
// disabled again by every backup that passes the date checks, writes it (BackupStore). Both
// buttons first check the dates: neither later than today (" Invalid date selection.", "Date
// selection", the focus on the picker), To not before From (from Browse " Invalid date
// intervals." titled "File selection"; from Save "Invalid date intervals." titled "Backup
// generating", Save then disabled).
//
// Tab "Restore": the file chosen with Browse is appended to the working database (BackupStore):
// the success message adds how many tests were restored, how many skipped as already there, how
// many rows without a certificate number were left out, how many photographs were put back (and
// how many under a new name), how many restored tests came without one, and how many photographs
// wait to be put in place and why (then with the exclamation icon); a restore that restored no
// test says so and why (the file holds none, they are all there, they have no certificate number),
// never that it restored successfully; a file that is not a backup is
// refused with the reason; nothing is restored after a failure (a restore fails only before its
// tests are committed), nor after a Cancel, which says so (RestoreCancelledText). A full disk
// says so and what to do. The file may be a backup or another installation's database (its
// photographs then come from the Picture folder beside it).
//
// A backup or a restore that takes more than a moment shows its progress with Cancel; Cancel
// leaves nothing behind. The window cannot be closed while one runs.
// What a restore ended by Cancel, Esc or the close box of its progress says.
inline constexpr const char* RestoreCancelledText = "The restore was cancelled: nothing has been restored.";

class frmBackup : public ProtocolDialog, public DefaultInstance<frmBackup>
{
    Q_OBJECT
public:
    frmBackup();

    QPushButton* cmdClose = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QLabel* Label2 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblHolds = nullptr; // what a backup holds
    QPushButton* cmdSave = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* cmdrestBrowse = nullptr;
    QPushButton* cmdRestore = nullptr;

    QString BackupFilePath;
    QString RestoreFilePath;

    void Form_Load();
    void SSTab1_Click(int tab);
    void cmdBrowse_Click();
    void cmdSave_Click();
    void cmdrestBrowse_Click();
    void cmdRestore_Click();

    bool isBusy() const { return m_busy; }

    void done(int result) override;

protected:
    void Form_Unload() override;

private:
    enum class DateCheckFrom { Browse, Save };
    bool datesAccepted(DateCheckFrom from);
    void SetBackupTabStops();
    void SetRestoreTabStops();
    QString dialogStart() const;

    bool m_busy = false;
    QString m_lastChosen; // the last path chosen in either dialog, where both dialogs open next
};
