#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <optional>

// The first run of a bi-fuel test, kept by its Stop: its fuel and what the reading boxes showed
// then. The second run stays in the boxes; the hydrocarbon of each run stays in its own box (HC
// for the petrol run, RHC/NMHC for the gas run), since a bi-fuel test is a petrol run and a gas
// run.
struct FirstFuelRun
{
    QString fuel;         // "Petrol", "LPG" or "CNG"
    QString coTop;        // Text1(20), the CO compared with the limit
    QString coLower;      // Text1(14), the other CO
    QString hydrocarbon;  // Text1(15) for petrol, Text1(16) for LPG and CNG
    QString co2, o2, nox; // Text1(17), Text1(18), Text1(19)
    bool operator==(const FirstFuelRun&) const = default;
};

// What one fuel's row of a certificate prints.
struct FuelRowReadings
{
    QString co, hc, co2, o2, nox; // hc: HC in the petrol row, RHC or NMHC in the gas row
    bool operator==(const FuelRowReadings&) const = default;
};

// Everything a certificate needs from the window that holds the test, as that window displays
// it. The test window (ActiveRecordForm 1) produces it from its field table, the saved-test
// window (ActiveRecordForm 2) from its boxes; certificate builders read only this value. The
// test window's save turns it into the tbl_Details row (detailsRow below).
//
// Each member names the test window's control it mirrors. Texts are as shown, untrimmed.
struct CertificateSource
{
    // Personal Info
    QString puccNo;        // Text1(0): certificate number ("AB017000042", "FAB017000007")
    QString name;          // Text1(1)
    QString address1;      // Text1(2)
    QString address2;      // Text1(3)
    QString address3;      // Text1(4)
    QString testDate;      // Text1(5): "dd/MMM/yy" (e.g. "05/Mar/16"); the saved-test window's
                           // Text2(4): the short date "dd/MM/yyyy" ("05/03/2016")
    QString testTime;      // Text1(6): "hh:mm AP"
    QString mobilePrefix = QStringLiteral("+91"); // Text1(32); the saved-test window leaves it
                                                  // empty and puts the stored text in mobileNo
    QString mobileNo;      // Text1(31)

    // Vehicle Info
    QString vehicleNo;     // Text1(7)
    QString yearOfMfg;     // Text1(8)
    QString engineType;    // cboEngTyp's text
    QString vehicleType;   // cboVehTyp's text
    QString make;          // cboMake's text
    QString model;         // cboModel's text
    QString newMake;       // Text1(9), typed when the make is "Others"
    QString newModel;      // Text1(10), typed when the make or the model is "Others"
    QString fuel;          // cboFuel's text ("Petrol", "LPG", "CNG"; empty when none chosen)
    int fuelIndex = -1;    // cboFuel's position (0 Petrol, 1 LPG, 2 CNG, -1 none)
    bool biFuel = false;   // chkBiFuel ticked
    QString biFuelTag;     // BiFuelTag (cboFuel's Tag), "PET - LPG", after a bi-fuel Stop
    bool catalyst = false; // chkCatalyst(0)
    QString engineNo;      // Text1(11)
    QString chassisNo;     // Text1(12)
    QString speedoReading; // Text1(13)
    QString fee;           // Text1(29)
    int monthIndex = 0;    // CBO_Month's position: 0 "Select" (none), 1..12 "Jan".."Dec"

    // Test Result: limits (left column) and readings (right column)
    QString regCO;         // txtRegCO(0), top CO row
    QString regHC;         // txtRegHC(0)
    QString regRHC;        // txtRegRHC(0), RHC or NMHC by the fuel
    QString regCO2;        // txtRegCO2(0), never filled
    QString regO2;         // txtRegO2(0), never filled
    QString regNOx;        // txtRegNOx(0), never filled
    QString coTop;         // Text1(20): the CO value compared with the limit
    QString coTopCaption = QStringLiteral("CO Act :");     // Label1(17)
    QString coLower;       // Text1(14): the other CO value ("----" when the analyser sends none)
    QString coLowerCaption = QStringLiteral("CO Corr :");  // Label1(23)
    QString hc;            // Text1(15)
    QString rhc;           // Text1(16)
    QString rhcCaption = QStringLiteral("RHC :");          // Label1(19): "RHC :" or "NMHC :"
    QString co2;           // Text1(17)
    QString o2;            // Text1(18)
    QString nox;           // Text1(19)
    QString rpm;           // Text1(21)
    QString oilTemp;       // Text1(22)
    QString sensorTemp;    // Text1(23)
    QString pressure;      // Text1(24)
    QString lambda;        // Text1(25)
    QString afr;           // Text1(26)
    QString pef;           // Text1(27)
    QString result;        // Text1(28): "PASS" or "FAIL"
    QString cce;           // Text1(30), not stored
    QString temperatureUnit; // Label2(13) and Label2(14), the unit of oil and sensor temperature

    // A bi-fuel test's first run. The saved-test window gives "--" for the readings a test stored
    // before the first run was kept does not hold.
    std::optional<FirstFuelRun> firstRun;

    // Beside the window
    double certificateSerial = 0; // the form's serial of this test (0 for a failed test), from the
                                  // window that holds it: what every certificate prints
    bool coCorrector = false;     // the CO corrector of the test: top CO row is "CO Corr :"
    QString printTag;             // the toolbar Print button's Tag: the fuel of the test
    // The validity the test was issued with: the text of the setting Valid ("6 Months") as it stood
    // at its save, which every print of the test counts its valid-upto date by. None for a test
    // not saved yet, or stored before tests kept theirs: those go by the setting as it stands.
    std::optional<QString> validity;

    // Make and model as the test record stores them and as every certificate prints them, from
    // either window: the typed box when the list entry is "Others" (the model's also when the
    // make's is). The saved-test window's source holds the stored names in both members, so they
    // come back unchanged. No layout decides this on its own.
    QString storedMake() const;
    QString storedModel() const;
    // The fuel rows of a certificate: each fuel's own readings. A single-fuel test's readings in
    // the row of its fuel; a bi-fuel test's petrol run in the petrol row and its gas run in the gas
    // row, "--" for a reading of the first run that was not kept (never the other fuel's).
    FuelRowReadings petrolRow() const;
    FuelRowReadings gasRow() const;
    // A bi-fuel test's gas: "LPG" or "CNG" (from its tag); a single-fuel test's fuel when it is one
    // of them; otherwise empty.
    QString gasFuel() const;
    // A layout with one row for both fuels prints a bi-fuel test's two values in one cell, in the
    // order of its runs ("5.00 / 0.04" for "PET - LPG"), blanks trimmed.
    QString bothFuels(const QString& petrolValue, const QString& gasValue) const;

    // Mobile number as stored: prefix followed by the number ("+91" alone when none typed).
    QString storedMobileNo() const { return mobilePrefix + mobileNo; }

    bool operator==(const CertificateSource&) const = default;
};

// Form_Load (step 8): the test date of Text1(5), "dd/MMM/yy" in English ("05/Mar/16").
QString testDateText(const QDate& date);
// Timer1_Timer: the time of Text1(6), 12-hour clock, "hh:mm AM" or "hh:mm PM" ("01:05 PM").
QString testTimeText(const QTime& time);

// The 91 columns of tbl_Details, in order.
namespace Details {

inline constexpr int ColumnCount = 91;

// A bi-fuel test's first run is kept in the last five spare columns (Spare84 to Spare88), as
// COCorrect, CO, CO2, O2 and NOx hold the last run's; they stay null for a single-fuel test and for
// a bi-fuel test stored before the first run was kept. HC holds the petrol run's hydrocarbon and
// NM/RHC the gas run's, as before.
inline constexpr int FirstFuelCOCorrect = 84, FirstFuelCO = 85, FirstFuelCO2 = 86, FirstFuelO2 = 87, FirstFuelNOx = 88;

// Column names in their fixed order (ordinal = position).
const QStringList& columnNames();

// cmdSave_Click (step 4, with step 5's picture name): the values of the new row, one per column.
// A null QVariant means "not written" (the column keeps the database default); texts are never
// null, so an empty box is written as an empty text. coCorrector is the setting CHECK read at
// the save; pictureFileName the photograph's name ("P42.qzp"). Rules:
//   1-4, 16-18   "-" when the box is empty or holds only blanks, else the box as shown
//   23, 26-36    "--" when the box is empty (blanks are kept as they are); CHECK true takes
//                COCorrect from Text1(20) and CO from Text1(14) as shown
//   24, 25       by fuel: Petrol HC as shown / NM-RHC "--"; LPG, CNG the reverse; bi-fuel both
//                as shown; no fuel chosen neither written
//   84-88        a bi-fuel test's first run, by the rules of 23, 29, 26-28; otherwise not written
//   12, 13       storedMake(), storedModel(); 14 BiFuelTag for a bi-fuel test, else cboFuel's text
//   21, 22       not written when empty; 20 always written
//   5 TestDate   the date of Text1(5) as ISO "yyyy-MM-dd"; 38 Fee a number (empty: not written)
//   39 Month     CBO_Month's position; 40 COCorrectFlag "True"/"False"; 89 "+91" + number
//   90 Validity  the source's validity as it stands (an empty setting: empty text); none: not
//                written
// Throws TovixError (type mismatch) when the date or the fee cannot be read, as the database
// would refuse them.
QVariantList detailsRow(const CertificateSource& s, bool coCorrector, const QString& pictureFileName);

// The statement that appends a row made by detailsRow: only the written columns are named (in
// quotes) and every value is bound.
struct Insert
{
    QString sql;
    QVariantList binds;
};
Insert insertStatement(const QVariantList& row);

} // namespace Details
