#pragma once

#include "certificates/common/active_source.h"
#include "certificates/common/alignment.h"
#include "platform/database.h"
#include "platform/report/report.h"

#include <QDate>
#include <exception>
#include <optional>

class CertificateReport;

// The certificates that pass over failures (Karnataka, Gujarat, Tamil Nadu).
//
// Every statement of a build runs on its own: one that fails (an unreadable value, a missing
// photograph, an alignment cell without a number) is abandoned without a message and the next
// one runs, so one bad value loses only that value and the certificate is shown in every case,
// except when the disk refuses a read of the database (PassOver).
//
// The skeleton every such layout shares (BuildLenientCertificate), in this order:
//   1. the layout's first step, when it has one;
//   2. without captions (WithLabel false): the layout's placement on stationery from its alignment
//      row, read afresh; a table that cannot be read moves nothing, the hiding still runs;
//   3. the layout's values step, from the record window ActiveRecordForm names (none: skipped);
//   4. the report is shown.
// Each layout keeps its own quirks in its own placement and values steps.

// A read of the database that the disk refused (or found damaged) is no bad value: passed over,
// the certificate would show as whole with its values at the design's places, or without them.
// It ends the build, and the print tells it as its own failure.
template <class Statement>
void PassOver(Statement&& statement)
{
    try {
        statement();
    } catch (const SqlFailure& e) {
        if (e.readFailed())
            throw;
    } catch (const std::exception&) {
    }
}

// The alignment row as the placement steps use it: empty when the table cannot be read, and the
// Move All pair as 16-bit offsets (a cell without a number, or beyond 16 bits, counts 0).
struct StationeryRow
{
    AlignmentRow row;
    qint16 moveLeft = 0, moveTop = 0;

    StationeryRow(AlignmentRow values, int moveLeftColumn, int moveTopColumn);
    static StationeryRow read(const char* table, int moveLeftColumn, int moveTopColumn);

    // Left = the column plus Move All, then Top likewise; each on its own.
    void place(Report::Control& c, int leftColumn, int topColumn) const;
    // Height and Width from their columns, no offset; each on its own.
    void size(Report::Control& c, int heightColumn, int widthColumn) const;
    // A column's value, or nothing when the cell holds no number.
    std::optional<double> value(int column) const;
};

struct LenientLayout
{
    const char* alignmentTable;
    int moveAllLeft, moveAllTop; // their columns
    Report::Section& (*section)(Report::ReportModel&);
    void (*firstStep)(Report::Section&); // nullptr: none
    void (*placement)(Report::Section&, const StationeryRow&);
    void (*values)(Report::Section&, const ActiveSource&, bool withLabel);
};

void BuildLenientCertificate(CertificateReport& report, const LenientLayout& layout);
// Steps 1 and 2 on a model made from the design, for a row (every column read from it) and a print
// mode, before any value is written: the certificate as the page-setup window measures it.
Report::ReportModel LenientCertificateAsPlaced(const Report::ReportDesign& design, const LenientLayout& layout,
                                               const AlignmentRow& row, bool withLabel);

// The values the three layouts word alike.
// Month and year of manufacture: the year alone when no month was chosen ("Select" in the test
// window, empty in the saved-test window), else "Mar 2005".
QString ManufactureText(const ActiveSource& a);
// A record window's test date as certificates print it, "05/Mar/2016". Throws when it is no date.
QString PrintedTestDate(const QString& testDate);
// CalcValidUpto on the test date as printed, by the validity the test was issued with; nothing
// when it cannot be computed, so that a certificate never shows the validity of an earlier test.
std::optional<QDate> ValidUptoFor(const CertificateSource& test);
// The photograph of the test, read in place (LoadVehiclePhoto: the stored test's own file name, else
// the name rule: letter, serial, ".qzp" in the "Picture" folder); the image is emptied first and
// stays empty when the file cannot be read.
void LoadCertificatePhoto(Report::Control& image, bool passed, const QString& certificateNo);
// The design's own control at a 1-based position of a section (its designed place).
const Report::ControlDesign& DesignedControl(const Report::ReportDesign& design, int section, int position);
