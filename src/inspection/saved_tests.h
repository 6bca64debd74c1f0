#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

#include "inspection/certificate_source.h"

#include <optional>

// Reading stored tests back: the saved-test window (frmOpen) showing one test for a reprint, and
// the old-vehicle lookup (Old_Rec_Dialog) copying a former test's owner and vehicle details into
// the test window. Nothing here writes to the database or touches a widget.
namespace SavedTests {

// Ordinals of tbl_Details that are read here.
namespace Col {
constexpr int PUCCNo = 0, Name = 1, Address1 = 2, Address2 = 3, Address3 = 4, TestDate = 5, TestTime = 6,
              CerNo = 7, VehicleNo = 8, DateOfMfg = 9, EngineType = 10, VehicleType = 11, Make = 12,
              Model = 13, Fuel = 14, Catalyst = 15, EngineNo = 16, ChassisNo = 17, SpeedoReading = 18,
              Picture = 19, RegCO = 20, RegHC = 21, RegRHC = 22, COCorrect = 23, HC = 24, NMRHC = 25, CO = 29,
              Result = 37,
              Fee = 38, Month = 39, COCorrectFlag = 40, MobileNo = 89, Validity = 90;
constexpr int Count = 91;
}

// Whether a test was judged on its corrected CO: its stored COCorrectFlag is exactly "True". A
// test without a flag (a restore of an early backup leaves none) was judged on the measured CO.
bool judgedOnCorrectedCo(const QVariant& coCorrectFlag);
// The CO reading a test's verdict compared, as stored: COCorrect when it was judged on the
// corrected CO, else CO.
QVariant judgedCo(const QVariant& co, const QVariant& coCorrect, const QVariant& coCorrectFlag);

// What a shown test stores in an empty reading or limit ("two blanks and a hyphen").
inline constexpr const char* NullReading = "  -";

enum class ChosenBy { CertificateNo, VehicleNo };

// One stored test as the saved-test window shows it.
struct SavedTest
{
    QVariantList columns; // the 91 stored values by ordinal (null stays null)

    // The window's boxes by control name -> text: "cboPuccNo", "cboVehNo" (the texts the two lists
    // are set to), "Text2_0" to "Text2_33" ("Text2_6" is the hidden vehicle-number box that
    // certificates read), "txtRegCO_1", "txtRegHC_1", "txtRegRHC_1", "txtRegCO2_1", "txtRegO2_1",
    // "txtRegNOx_1" (the last three always empty), and the CO captions "Label2_17", "Label2_23".
    QMap<QString, QString> fields;

    bool catalyst = false;         // chkCatalyst(1): ticked when Catalyst is exactly "YES"
    double certificateSerial = 0;  // CerNo, for CertificateSerial
    QString coCorrectVal1;         // Co_Correct_Val1: "False" when COCorrectFlag is null
    QString printTag;              // the fuel, for the Tag of the toolbar's Print button
    QString monthName;             // "Jan".."Dec", or empty (also in fields["Text2_32"])
    // A bi-fuel test's first run (its stored fuel a tag such as "PET - LPG"): the fuel of the tag's
    // first code and its readings as stored, the compared CO placed by the stored COCorrectFlag;
    // "--" for what was not kept (a test stored before the first run was kept). Empty for a
    // single-fuel test.
    std::optional<FirstFuelRun> firstRun;
    // The validity the test was issued with (Validity as stored); none when the row holds none.
    std::optional<QString> validity;
    // Picture in the program's "Picture" folder, loaded in place (JPEG data under its ".qzp"
    // name, never renamed). Empty when the row names no file there: the window treats that like a
    // missing file ("Photo of the vehicle not available.").
    QString photoPath;
    // The row the test was read from (its rowid): the entry of each list that stands for it.
    qint64 rowId = -1;
};

// Description of the error raised when no stored test has the number (error 3021).
QString noRecordDescription();

// The first stored test (in storing order) whose certificate number or vehicle number equals text
// without regard to case, the value bound: ShowSavedTest's look-up for an entry of the certificate
// list (cboPuccNo_Click once an entry other than the first is chosen; a certificate number is
// held by one test only). A vehicle number is held by every test of the vehicle: an entry of the
// vehicle list is read with loadVehicleEntry. Every field of the window
// is formed here: the rule for empty readings ("  -") on the limits and readings, the CO rows
// placed by the stored COCorrectFlag, the month's name, the date as the short date "dd/MM/yyyy". A null in any
// other column reads as empty text. The photograph is not read: photoPath names the file, which
// the window loads in place. Throws TovixError (number 3021 when no test has the number, the
// database's failure otherwise).
SavedTest loadSavedTest(ChosenBy by, const QString& text);

// ShowSavedTest's look-up for an entry of the vehicle list (cboVehNo_Click): the test the entry
// stands for, the one stored at the entry's rowid (SavedTestListModel, Qt::UserRole), so that a
// vehicle tested several times shows, and reprints, each of its tests from its own entry. Read
// only while that row still holds the entry's vehicle number (without regard to case) and a
// certificate number; otherwise, as for any test that is gone, TovixError 3021.
SavedTest loadVehicleEntry(qint64 rowId, const QString& vehicleNo);

// Forms the window's fields from one stored row (91 values by ordinal); loadSavedTest's second
// half, for callers that already hold the row.
SavedTest savedTestFromColumns(const QVariantList& columns);

// The month box Text2(32) at a show, and the month step of the old-vehicle lookup: "Jan".."Dec"
// for a stored month 1..12; empty for null, 0 or anything else (a number that names no month
// shows nothing rather than failing the show).
QString monthName(const QVariant& storedMonth);

// --- Old-vehicle lookup -------------------------------------------------------------------------

// One step of copying a former test into the test window, in the order the steps must run. The
// window applies each step to its control and runs the list handlers a selection triggers.
struct CopyStep
{
    enum class Action {
        SetText,     // the box's text := value
        SelectEntry, // select the list entry whose text is value; a list without it keeps its choice
        SetChecked,  // the check box := checked
        Enable       // enable the control
    };

    int number = 0;   // 1..16
    QString control;  // test window control: "Text1_1", "cboEngTyp", "chkCatalyst_0", "CBO_Month", ...
    Action action = Action::SetText;
    QString value;
    bool checked = false;

    // The guard: a step whose column cannot be placed (a null, a year that is not a number, a
    // month that names no month) is skipped and the control keeps what it holds.
    bool skip = false;

    // The month rule, decided by the window when the step runs: when the text of whenControl is
    // then exactly whenText, select altValue instead of value. Empty whenControl: no condition.
    QString whenControl;
    QString whenText;
    QString altValue;
};

struct OldVehicleCopy
{
    bool found = false;    // a stored test has the number
    QList<CopyStep> steps; // all sixteen when found; otherwise only step 12 (enable cboMake)
};

// Command1_Click of Old_Rec_Dialog (after its first-entry check): looks up the first stored test
// (in storing order) whose vehicle number equals typed exactly as typed, without regard to case,
// the value bound, and returns the sixteen copy steps. A number containing an apostrophe, an
// unknown number or a failing database copies nothing (only step 12). Never throws, never shows a
// message.
OldVehicleCopy lookupOldVehicle(const QString& typed);

// The sixteen steps for one stored row (91 values by ordinal).
QList<CopyStep> copyStepsFromColumns(const QVariantList& columns);

} // namespace SavedTests
