#pragma once

#include "session/window_protocol.h"
#include "inspection/certificate_source.h"
#include "analyser/measurement_stream.h"
#include "inspection/vehicle_validation.h"
#include "inspection/record_store.h"
#include "platform/tovix_error.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTimer;
class Old_Rec_Dialog;
class SerialPort;
class VideoCapture;

// The test window: the operator enters the owner's and the vehicle's details, sees the limits
// that apply, and runs the test. Every control is a public member under its own name and carries
// that name as objectName; an indexed control Text1(5) is Text1[5], named "Text1_5".
//
// How the main window uses it
// ---------------------------
// Opening: the toolbar's New sets app().Flags.OpenFlagNew and app().ActiveRecordForm = 1, then
//   creates the window and shows it as a child of its QMdiArea (maximised):
//       auto* w = new frmNew;                      // runs Form_Load
//       mdiArea->addSubWindow(w)->showMaximized(); // the sub-window deletes it when it closes
//   The window may also be shown as a top-level window (tests do).
// Opening that fails (a list, the next number or a setting that cannot be read): the failure is
//   told ("Error message"), the window offers nothing to start, save or reset, and it closes by
//   itself once the event loop runs again (its closing rule as ever); New opens it afresh.
// Closing: requestClose() asks the window to close, whoever asks (toolbar Close, Open, the main
//   window's own closing); it closes the QMdiSubWindow holding the window, or the window itself,
//   and returns whether the window really closed. Closing the sub-window or the window directly
//   takes the same path (QMdiSubWindow::close() returns false when the window refused).
//   The decision is queryUnload(): true allows the close. A refused close changes nothing.
// Closed: when the window really closes it stops its clock, sets app().ActiveRecordForm back to
//   0 when it is still 1 (a 2 set by the toolbar's Open stays), clears app().Flags.OpenFlagNew
//   restores the toolbar (New and Settings enabled, Print disabled, "Exit" on the last button
//   unless the saved-test window is open) and then emits closed(). frmNew::load()/loaded() give
//   the open window (DefaultInstance); a closed window is no longer loaded.
// The test: Start opens the analyser's port (COM PortIndex + 1 at BaudText) and the readings
//   stream into the result boxes; Stop judges and numbers the test; Save stores the row, the
//   photograph (the still of the live preview in ezVidCap1) and the counter, then locks the
//   window, disables Save and enables the toolbar's Print with the fuel in its Tag. From then on
//   the date and time boxes hold the date and time stored with the test, whatever activates the
//   window again (a print prompt closing, New back from the saved-test window): every print of
//   it, the stamps on its photograph included, carries them.
// Karnataka (StateIndex 12): a saved test stays "saved and unprinted" (savedUnprinted()) until
//   the print prompt reports a successful print of it with markPrinted() (from this window, or
//   from the saved-test window showing the same test), or Reset, closing or the print prompt's
//   cancel withdraws it with RollbackUnprintedTest(). Reset and closing ask first ("Are you sure
//   you want cancel test result ?"); No keeps everything, and a withdrawal whose row can't be
//   deleted is reported and refuses the close.
// In every state a saved test stays printable until its certificate is out: a print that failed,
//   and a report or certificate preview closed over it, leave it saved and unprinted with Print
//   offered again (offerPrintAgain()).
// Make and model settings: the New button beside the make calls openMakeModelSettings, which the
//   main window sets to show the settings window modally on its Make and Model page only; when
//   it returns, the window lists the makes again and reapplies the limits.
class frmNew : public QWidget, public DefaultInstance<frmNew>
{
    Q_OBJECT
public:
    explicit frmNew(QWidget* parent = nullptr);
    ~frmNew() override;

    // --- Personal Info (Frame2), Vehicle Info (Frame3), Test Result (Frame4) -----------------
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Image1 = nullptr;    // the picture strip at the right edge
    QLabel* ezVidCap1 = nullptr; // the place of the vehicle's video preview

    // The field table: 0 PUCC No., 1 name, 2-4 address, 5 date, 6 time, 7 Reg. No., 8 year of
    // manufacture, 9 new make, 10 new model, 11 engine No., 12 chassis No., 13 speedometer,
    // 14 lower CO, 15 HC, 16 RHC/NMHC, 17 CO2, 18 O2, 19 NOx, 20 compared CO, 21 RPM, 22 oil
    // temperature, 23 sensor temperature, 24 pressure, 25 lambda, 26 AFR, 27 PEF, 28 result,
    // 29 fee, 30 CCE, 31 mobile No., 32 "+91".
    std::array<QLineEdit*, 33> Text1{};
    // Captions. 9 "Make :", 10 "Model :", 11 "New Make :", 12 "New Model :", 17 top CO row,
    // 18 "HC :", 19 "RHC :"/"NMHC :", 20 "CO2 :", 21 "O2 :", 22 "NOx :", 23 lower CO row; the
    // other indexes caption the remaining boxes and lists.
    std::array<QLabel*, 36> Label1{};
    // Units of the gas rows: 0-5 limit column, 6-12 value column; 13 and 14 oil and sensor
    // temperature.
    std::array<QLabel*, 15> Label2{};
    std::array<QLineEdit*, 1> txtRegCO{}, txtRegHC{}, txtRegRHC{}, txtRegCO2{}, txtRegO2{}, txtRegNOx{};

    QComboBox* cboEngTyp = nullptr;
    QComboBox* cboVehTyp = nullptr;
    QComboBox* cboMake = nullptr;
    QComboBox* cboModel = nullptr;
    QComboBox* cboFuel = nullptr; // property "Tag": BiFuelTag after a bi-fuel Stop
    QComboBox* CBO_Month = nullptr;
    QCheckBox* chkBiFuel = nullptr;
    std::array<QCheckBox*, 1> chkCatalyst{};

    QPushButton* Old_Vehno_Btn = nullptr;
    QPushButton* Cmd_NewVeh = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdReset = nullptr;

    // The clock: 1000 ms until the window's first activation, 100 ms from then on. It is for a
    // test being taken: Stop halts it, an activation restarts it, and once the test is saved it
    // stands still (the date and time boxes show those stored with the test) until Reset.
    QTimer* Timer1 = nullptr;

    // --- Public values -------------------------------------------------------------------------
    bool blnFuelSelflg = false; // the first fuel of a bi-fuel test is still pending
    int intMon = 0;             // the month answered at the year check's month prompt
    QString varTemp;            // the text typed last at the certificate serial prompt

    // The New button's settings window (Make and Model page only, modal, owned by the main
    // window). Empty: the button only refreshes the lists.
    static inline std::function<void()> openMakeModelSettings;

    // The test as the window shows it, for certificates and the save. Its serial is the one stored
    // with the test once it is saved (its row's CerNo, followed when the print prompt issues the
    // number again), never what another window left in app().CertificateSerial; before Save it is
    // the serial this test's Stop put there.
    CertificateSource certificateSource() const;

    // Whether a text box or list is locked by SetInputsLocked (its value stays visible and can't
    // be changed).
    static bool isLocked(const QWidget* control);

    // Asks the window to close (see above); true when it really closed.
    bool requestClose();

    // Karnataka's saved and unprinted test: set by a successful Save, cleared by printing,
    // the rollback, Reset and closing.
    bool savedUnprinted() const { return m_savedUnprinted; }
    // The print prompt calls this once the certificate of the saved test has been printed.
    void markPrinted() { m_savedUnprinted = false; }
    // A saved, unprinted test gets the toolbar's Print back as Save left it (enabled, the fuel in
    // its Tag) while this window is the record window in use (ActiveRecordForm 1): after a print
    // that failed, when the window is the record window in use again (the toolbar's New from the
    // saved-test window), and when a report or certificate preview that took Print has closed.
    // Without such a test nothing changes.
    void offerPrintAgain();
    // The print prompt issued the saved test's number again: the number box shows it and the
    // test's serial is the one its row now holds.
    void renumberSavedTest(const QString& number, double storedSerial);
    // A restore has stored tests and may have moved the counters past the number shown for a test
    // not saved yet (fresh, measuring or judged): the test takes the next number of its kind
    // (failed after a failing Stop, else passed), so that Save never meets a number the centre
    // has given. In Karnataka a passed test whose form serial was accepted for the number shown
    // before is asked for it again, by the serial prompt of Stop; left empty, Save waits and Stop
    // asks again. A saved test keeps its number.
    void takeNextNumber();
    // Withdraws the saved, unprinted test shown (its print jobs still waiting, row, counter,
    // photograph) and disables Print.
    // False when the row could not be deleted: the error has been shown ("Info") and nothing
    // changed.
    bool RollbackUnprintedTest();

    // The analyser's serial-port control (readings arrive through it after Start).
    SerialPort* MSComm1 = nullptr;
    // The vehicle's camera: live preview in ezVidCap1, still at Save.
    VideoCapture* camera = nullptr;

    // While set, every close is refused, as the operator's "No" to the question about an
    // unprinted Karnataka test refuses it (the main window's tests drive the protocol with it).
    bool RefuseClose = false;

    // --- The Old button: copying a former test's details ------------------------------------
    // Shows the old-vehicle lookup modeless, owned by the main window: loads it when it isn't
    // open, shows the same dialog again when it is. The dialog closes with this window.
    void Old_Vehno_Btn_Click();
    Old_Rec_Dialog* oldRecDialog() const; // the open lookup dialog, or nullptr
    // Locks the inputs (after Save), unlocks them (opening, Reset). While they are locked the
    // make's New button is disabled and the lookup copies nothing: a saved test keeps the make,
    // model and details its certificate prints.
    void SetInputsLocked(bool locked);

private:
    friend class Old_Rec_Dialog; // runs the lists' handlers as it copies
    QPointer<Old_Rec_Dialog> m_oldRecDialog;

signals:
    // The window has really closed; its flags are cleared already.
    void closed();

protected:
    // Whether the window may close now (Form_QueryUnload).
    virtual bool queryUnload();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void connectControls();

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Timer1_Timer();

    void cmdStart_Click();
    void MSComm1_OnComm();
    void MSComm1_LineLost();
    void cmdStop_Click();
    void stopTest();
    void cmdSave_Click();
    void cmdReset_Click();
    // What the opening and Reset tell once the window is ready: the numbers that withdrawals
    // completed by the recovery had to skip, then a counter not written or tests not read.
    struct NumberNotes
    {
        RecordStore::RecoveryResult recovery; // its skipped numbers, counters not written, work files left
        std::optional<TovixError> problem;    // the recovery failed, or the stored tests cannot be read
    };
    // Recovery, then the next passed number in Text1(0); what to tell.
    NumberNotes showNextNumber();
    void tellNumberNotes(const NumberNotes& notes);
    // Empties the window for the next vehicle; gives what showNextNumber has to tell.
    NumberNotes resetWindow();
    // StateIndex 12 with a saved test not yet printed.
    bool rollbackCondition() const;
    // "Are you sure you want cancel test result ?": true for Yes.
    bool confirmCancel() const;
    void captionCoRows(bool coCorrector);

    void cboEngTyp_Click();
    void cboVehTyp_Click();
    void cboFuel_Click();
    void cboMake_Click();
    void cboModel_Click();
    void chkBiFuel_Click();
    void Cmd_NewVeh_Click();
    void ApplyEmissionLimits();
    // Holds the lists that decided a verdict as Stop leaves them (SetInputsLocked(false) at Reset
    // releases them).
    void holdJudgedVehicle();
    void FillMakeList();
    void FillModelList();
    // Shows the make and model lists with their captions and hides the typed boxes.
    void showMakeModelLists();

    void Text1_Change(int index);
    void Text1_GotFocus(int index);
    void Text1_LostFocus(int index);
    void Text1_KeyPress(int index);
    void runYearCheck();
    void applyYearCheck(const VehicleValidation::YearCheck& r);

    // Enter in a list: the focus moves on along the entry chain.
    void listEnter(QComboBox* list);
    // Moves the focus as Enter does; throws TovixError when the target can't take it.
    void moveFocus(QWidget* target);
    void setBoxColour(int index, const QColor& colour);
    void takeFocusFromReadOnlyBox();
    void watchSubWindow();

    VehicleValidation::EntryFilter m_filter;
    QColor m_restingColour;
    bool m_yearCheckQueued = false;
    bool m_yearCheckRunning = false;
    bool m_unloaded = false;
    bool m_loadFailed = false; // Form_Load failed: the window offers nothing and closes
    bool m_savedUnprinted = false;
    bool m_holdsSavedTest = false; // from a successful Save until Reset
    std::optional<double> m_storedSerial; // CerNo of the saved test, from Save until Reset
    std::optional<QString> m_issuedValidity; // the validity stored with the saved test, until Reset
    QString BiFuelTag;
    std::optional<FirstFuelRun> m_firstRun; // a bi-fuel test's first run, kept by its Stop
    Measurement::Receiver m_receiver;
    QPointer<QMdiSubWindow> m_subWindow;
};
