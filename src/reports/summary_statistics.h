#pragma once

#include <QDate>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The figures of the monthly and the summary report: for a period (both days included), per
// vehicle class, how many tests passed, how many were rejected and how many there were, the fees
// taken, and the first and last certificate numbers issued to passed and to failed vehicles.
//
// Classes, by VehicleType (compared without regard to case, like every text of the test table):
//   2W, 3W, 4W  the type begins with "2W", "3W", "4W"
//   Bus         the type is "Bus"
//   Others      counts: every test of the period in none of the four classes above;
//               fee: only the tests whose type is "Other"
//   Total       counts: every PASS and every FAIL test of the period; fee: the five class fees
// A test whose Result is neither "PASS" nor "FAIL" is in no count, but its fee is in its class's
// fee. A class fee over no tests is empty (the report's cell then keeps its stored "0") and adds
// nothing to the total; the total adds the class fees one by one, each time taken to the nearest
// whole number (halves to even).
//
// The counts and fees come from one pass over the period on the test-date index, the first and
// last numbers from one read of the period's first and last days on it; every value bound, all
// counts and totals 64-bit. Any failing step fails the whole computation: the report is never
// shown with figures that were partly not read.
namespace SummaryStatistics {

enum Row { TwoWheeler, ThreeWheeler, FourWheeler, Bus, Others, Total, RowCount };

struct ClassFigures
{
    qint64 passed = 0;
    qint64 rejected = 0;
    std::optional<double> fee; // empty: no fee in this class in the period
    qint64 total() const { return passed + rejected; }
};

struct Figures
{
    std::array<ClassFigures, RowCount> rows;
    // The certificate numbers of the first and the last test issued in the period to passed and
    // to failed vehicles (by test date, then time of day, then the order they were stored; the
    // numbers themselves are not compared: across the wrap 999999 may come before 000000, after a
    // Set any number before any other); empty when there are none.
    QString passFirst, passLast, failFirst, failLast;

    // The report's "Sorry,   No one vehicle tested in this time interval." line.
    bool noVehicleTested() const
    {
        return passFirst.isEmpty() && passLast.isEmpty() && failFirst.isEmpty() && failLast.isEmpty();
    }
};

// Computes the figures of the period. Throws TovixError when the database cannot give them.
Figures compute(const QDate& from, const QDate& to);

// The captions of MonthlySummaryReport's detail section by control name: the table's count
// cells (Label21..Label35, Bus_Total, Bus_Pass, Bus_Rej), its Fee cells (Fee_2Wheeler ..
// Fee_Total; "0" for an empty fee), and the range cells Label40..Label43 ("-" for an empty value).
QMap<QString, QString> captions(const Figures& figures);

// The fee column is shown only in Tamil Nadu's (state 23) summary report: every other state, and
// Tamil Nadu's monthly report (title exactly "MONTHLY REPORT"), hide it.
bool showsFeeColumn(int stateIndex, const QString& title);

// The horizontal rules of the table and their width without the fee column.
inline constexpr int NarrowRuleWidth = 7025;
const QStringList& feeColumnRules();    // Line1..Line7, Line17
const QStringList& feeColumnControls(); // Line18, Fee_Cap, the seven Fee cells, in hiding order

} // namespace SummaryStatistics

// The statistics step of the monthly and the summary report, run by the reports window after it
// has set the period and the title: the figures of ReportFromDate..ReportToDate. When the
// database cannot give them it shows the error ("Error No : ", the number, an empty line, the
// description) and gives nothing, so that no report with wrong figures is shown.
std::optional<SummaryStatistics::Figures> FillSummaryStatistics(const QDate& reportFromDate,
                                                                const QDate& reportToDate);
