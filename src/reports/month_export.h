#pragma once

#include "reports/step_progress.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class QWidget;

// The month export (Tamil Nadu): the saved tests of one calendar month to a text file for the
// authorities, one line per test in storing order within each day.
//
// A line: 20 fields, each followed by ";", ended by CR LF, in the 8-bit Latin-1 code page (a
// character it lacks is written "?"); no quoting. A value never splits a field or a line: a ";"
// inside a value is written "," and a line break in it a blank, so every line keeps 20 fields:
//   1 station code          2 PUCCNo                3 VehicleNo
//   4 Month (1 when null)   5 DateOfMfg             6 "0"
//   7 class: "2Wheeler", "3Wheeler", "4Wheeler" from the eight vehicle types (exact text);
//     empty for any other type
//   8 EngineType without blanks   9 Make   10 Model   11 Fuel in upper case
//  12 TestDate "dd/MMM/yyyy"     13 TestTime as "hh:mm:ss AP" (as stored when it is no time)
//  14 numeric RegCO              15 numeric CO reading: the stored CO, whichever CO the verdict
//     compared (the reports show that one); a bi-fuel test's CO is its last run's
//  16 petrol: numeric RegHC, else RegRHC/NMHC as stored
//  17 petrol: numeric HC reading, else the NM/RHC reading as text
//  (a reading is the stored text without the blanks in front of it, "4.80" for " 4.80"; the
//  dashes of a reading never received are empty text, 0 as a number)
//  18 valid upto "dd/MMM/yyyy" (CalcValidUpto below, by the validity the test was issued with;
//     a test stored without one by the setting Valid)   19 "-----"   20 Name
// Numbers are read by the leading-number rule and written in their shortest form.
//
// The file is written under a work name beside the chosen one (WholeFile) and put in its place only
// when every line is written and flushed to the disk: a failure (a full disk, a file-size limit, an
// I/O error) or a Cancel leaves no work file, and an existing file of the name as it was. A work
// file (".<name>.<random>.tovix-part") left by an export that was killed (of the chosen name, or
// of a name the export proposes) is removed by the next export into that folder; one an export
// still writes stays, and so does every file of another name (a person's "<name>.old.part").
namespace MonthExport {

// The chosen day's month: its first and its last day.
QDate firstDay(const QDate& chosen);
QDate lastDay(const QDate& chosen);

// Station code, "-G-", the first and the last day as "ddMMyyyy" joined by "-"; no extension.
QString proposedFileName(const QString& stationCode, const QDate& first, const QDate& last);

// The export's own validity date (the certificates have theirs; both follow the same rule, so
// one can stand for the other): the test date plus the months of the setting Valid (its first
// character: "3 Months" 3, "6 Months" 6; 6 when empty; a first character that is no digit 0),
// the last day of the target month when it is shorter, minus one day; except that for an August
// test whose day is greater than the days of the following February no day is subtracted.
QDate CalcValidUpto(const QDate& testDate, const QString& validSetting);

// The columns a line is built from, in the order exportLine() takes them.
enum Field {
    PUCCNo, VehicleNo, Month, DateOfMfg, VehicleType, EngineType, Make, Model, Fuel, TestDate, TestTime,
    RegCO, CO, RegHC, RegRHC, HC, NMRHC, Name, Validity, FieldCount
};
// The select list of those columns, for the query of the month.
QString selectList();

// One line without its CR LF; validSetting counts a test stored without its validity.
QString exportLine(const QVariantList& fields, const QString& stationCode, const QString& validSetting);

// The number of tests of first..last.
qint64 countTests(const QDate& first, const QDate& last);

// Writes the tests of first..last to path (see above). Returns false when progress asked to stop
// (nothing written); on failure (nothing written; a read of the rows refused part-way too, as
// SqlFailure) throws BackupStore::DiskFull for a full disk,
// else TovixError, each with WholeFile::failureText as its description (a folder that refuses the
// work file is named as the folder).
bool writeFile(const QString& path, const QDate& first, const QDate& last, const QString& stationCode,
               const QString& validSetting, const StepProgressFn& progress = {});

// The export of the reports window's Export button for the day of its day picker: refuses a day
// that is not a date ("Invalid date.") or later than today ("invalid date."), a month without
// tests ("No data Found"); proposes the file name in the save dialog (extension "txt"); writes
// the file with a progress dialog over window; says "The Export Operation is Successful done.".
// Cancel in the dialog or in the progress writes nothing and says nothing; a full disk is named as
// such (WriteFailure::diskFullText), any other failure shows "Error No : " with the error, both
// titled "Export". A read of the database refused at any point, the first rows read or not, is
// such a failure: the database is named with the system's reason ("could not be read
// (Input/output error)"), nothing was exported and the chosen file was not written (no success
// message, an earlier file of the name as it was).
void ExportMonth(const QDate& chosenDay, QWidget* window = nullptr);

} // namespace MonthExport
