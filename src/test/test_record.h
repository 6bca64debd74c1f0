#pragma once

#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

// What cmdSave_Click does before anything is stored, without widgets: the twelve checks in their
// order, and the 90 column values of the tbl_Details row built from the window's field table.
//
// Wiring in frmNew (cmdSave_Click, hourglass on):
//   TestRecord::Fields f = ...;                     // from the controls, as shown
//   if (auto fail = TestRecord::checkBeforeSave(f, app().AnalyserModel, app().StateIndex)) {
//       Dialogs::message(fail->text, fail->title, Dialogs::Icon::Critical);
//       if (fail->focus >= 0) Text1[fail->focus]->setFocus();
//       ... default pointer, end ...
//   }
//   const bool check = TestRecord::readCheckSetting();   // throws 13 on a CHECK that is no truth value
//   app().CoCorrector = check;
//   QVariantList row = TestRecord::buildRow(f, check);   // then TestStore::saveTest
namespace TestRecord {

struct Fields
{
    std::array<QString, 33> text1{}; // Text1(0) .. Text1(32), as shown
    QString regCO, regHC, regRHC;    // txtRegCO(0), txtRegHC(0), txtRegRHC(0)
    QString engineType;              // cboEngTyp's text
    QString vehicleType;             // cboVehTyp's text
    QString make;                    // cboMake's text
    bool makeSelected = false;       // cboMake has a selection
    QString model;                   // cboModel's text
    bool modelSelected = false;      // cboModel has a selection
    QString fuel;                    // cboFuel's text
    int fuelIndex = -1;              // cboFuel's list position: 0 Petrol, 1 LPG, 2 CNG, -1 none
    bool biFuel = false;             // chkBiFuel ticked
    QString biFuelTag;               // e.g. "PET - LPG"
    bool catalyst = false;           // chkCatalyst(0) ticked
    int month = 0;                   // CBO_Month's list position (0 "Select")
    double certificateSerial = 0;    // app().CertificateSerial
};

struct CheckFailure
{
    QString text;
    QString title;
    int focus = -1; // the Text1 box to focus, -1 to leave the focus
    bool operator==(const CheckFailure&) const = default;
};

// The first failing check, or nothing when the test may be saved. Every box: critical icon, OK.
std::optional<CheckFailure> checkBeforeSave(const Fields& f, int analyserModel, int stateIndex);

// The setting CHECK as a truth value; throws TovixError 13 "Type mismatch" when it is none
// (empty or missing included).
bool readCheckSetting();

// The 90 column values in column order; a null value stays unwritten. Column 19 (Picture) is
// left for TestStore::saveTest. The test date (Text1(5), "dd/MMM/yy") is stored as ISO text;
// throws TovixError 13 when it is not a date.
QVariantList buildRow(const Fields& f, bool check);

} // namespace TestRecord
