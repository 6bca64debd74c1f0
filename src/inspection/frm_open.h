#pragma once

#include "session/window_protocol.h"
#include "inspection/certificate_source.h"

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace SavedTests {
struct SavedTest;
}

// The saved-test window: a child window of the main window's MDI area, caption "Existing Record",
// shown maximised. It shows one stored test again, read-only, and prepares the reprint of its
// certificate; it never writes to the database.
//
// What the main window relies on: load() gives the loaded window or builds one (Form_Load runs
// in the constructor); frmMainMdi::showMdiChild() shows it and closeMdiChild() closes it. Its
// closing (Form_Unload), however it closes: ActiveRecordForm 0 if it was 2; enable toolbar Open,
// disable Print; clear OpenFlagOpen; "Exit" on the last button unless OpenFlagNew is set.
//
// The operator picks a test by certificate number (cboPuccNo) or by vehicle number (cboVehNo,
// which also takes typing: the list narrows to the numbers that begin with the typed text, and
// only a choice from the list shows a test; typed text equal to an entry chooses nothing, however
// the typing ends). A list that could not be read whole says so in a box and ends with a line
// that reads it again when chosen; choosing a list's first entry, or opening the window again,
// reads the lists afresh. Each entry stands for one stored test: a vehicle
// tested several times is listed once per test, and each of its entries shows, and Print
// reprints, the test it stands for; a show selects that test's own entry in the other list. The
// lists are read page by page as they are scrolled, so the window opens at once on a centre's
// years of tests.
//
// Print stays disabled from the window's opening while it shows no test. A successful show hands
// the test to certificate printing: app().CertificateSerial (the stored serial), Co_Correct_Val1,
// the toolbar Print button's tag (the fuel), Print enabled, and certificateSource(), whose serial
// is the one the window read with the test shown (not app().CertificateSerial, which the test
// window's Stop also writes). A test whose
// photograph is missing is shown all the same, with the picture left empty and "Photo of the
// vehicle not available." said once the boxes are filled; Print is then enabled only where the
// state's certificate prints without a picture (Gujarat, Karnataka, Tamil Nadu).
class frmOpen : public QWidget, public DefaultInstance<frmOpen>
{
    Q_OBJECT
public:
    explicit frmOpen(QWidget* parent = nullptr);

    QComboBox* cboPuccNo = nullptr; // "Select PUCC No." and the certificate numbers; no typing
    QComboBox* cboVehNo = nullptr;  // "Select Vehicle No." and the vehicle numbers; typing narrows

    // The test's fields, read-only. Text2(6) is hidden: it holds the stored vehicle number, which
    // certificates print (cboVehNo sits in its place).
    std::array<QLineEdit*, 34> Text2{};
    // Element 1 of each: the limits stored with the test (CO2, O2 and NOx are always empty).
    // Element 0 belongs to the test window's field table and is not part of this window.
    std::array<QLineEdit*, 2> txtRegCO{}, txtRegHC{}, txtRegRHC{}, txtRegCO2{}, txtRegO2{}, txtRegNOx{};
    std::array<QCheckBox*, 2> chkCatalyst{}; // element 1: "Catalyst"
    QLabel* Image1 = nullptr;               // the vehicle photograph, stretched to its box
    // The captions the window changes: 17 and 23 the upper and lower CO rows ("CO Act :" /
    // "CO Corr :" by the stored CO-corrector flag), 32 and 12 the temperature unit beside the oil
    // and the sensor temperature. The other captions are fixed and not held here.
    std::array<QLabel*, 33> Label2{};

    // The CO-corrector flag of the test shown: "False" when none was stored.
    QString Co_Correct_Val1;
    // The validity the test shown was issued with; none when it was stored without one.
    std::optional<QString> IssuedValidity;

    // Guard flags: set by the list chosen while its test is being shown, so that the other
    // list's handler, raised when the show selects that list's entry, does nothing. Both are
    // clear whenever no show is running.
    bool PuccNoChosen = false;
    bool VehNoChosen = false;

    // The test as the window shows it, for the certificate builders (ActiveRecordForm 2).
    CertificateSource certificateSource() const;

    // Shows the stored test of this certificate number as choosing it in cboPuccNo does (after
    // the print prompt has issued the number of the test shown again). A number no stored test
    // holds fails the show as any choice does.
    void showCertificateNo(const QString& number);

public slots:
    // An entry of the list was chosen (by the operator, or selected by the program where it
    // means the handler to run): the first entry clears the window, any other shows its test.
    void cboPuccNo_Click();
    void cboVehNo_Click();

protected:
    virtual void Form_Unload();
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void listChosen(QComboBox* list, QComboBox* other, bool& chosen, bool& otherChosen);
    void ShowSavedTest(const QString& text, qint64 rowId);
    void fillWindow(const SavedTests::SavedTest& t);
    void followList(QComboBox* list, const SavedTests::SavedTest& t, const QString& value, void (frmOpen::*handler)());
    void clearBoxes();
    void showError(int number, const QString& description);
    void vehicleNumberTyped();
    // Reads the lists' first pages when they have not been read yet (the window's opening, or a
    // later try after it failed); false, the reason told, when they cannot be read.
    bool listsRead();

    bool m_listsRead = false; // the lists are paged from the database (false: not read yet)
    qint64 m_shownRowId = -1; // the test shown (its rowid), -1 for none
    double m_certificateSerial = 0; // CerNo of the test shown
    std::optional<FirstFuelRun> m_firstRun; // the shown bi-fuel test's first run
};
