/*
 * Runs the skeleton shared by the lenient certificates. placeLenient performs the layout's first
 * step and, only without captions, its placement from a StationeryRow. BuildLenientCertificate
 * reads that row from the alignment table, writes the values from the active record window and
 * shows the report. LenientCertificateAsPlaced runs the same two steps on a fresh model from a
 * given row, for the page-setup window. Each read here sits in its own PassOver, so a bad cell
 * leaves only its own control or result untouched, while a refused database read still escapes.
 */
#include "certificates/common/lenient_build.h"

#include "session/app_state.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/validity.h"
#include "certificates/common/vehicle_photo.h"
#include "platform/tovix_error.h"

#include <functional>

StationeryRow::StationeryRow(AlignmentRow values, int moveLeftColumn, int moveTopColumn) : row(std::move(values))
{
    // Each offset has its own PassOver, so a Move All Left cell without a number still lets Move
    // All Top be read; a failed read leaves that offset at 0.
    PassOver([&] { moveLeft = row.int16(moveLeftColumn); });
    PassOver([&] { moveTop = row.int16(moveTopColumn); });
}

StationeryRow StationeryRow::read(const char* table, int moveLeftColumn, int moveTopColumn)
{
    // Starts empty, so when the table cannot be read the placement finds no number in any column
    // and moves nothing.
    AlignmentRow values{QVariantList()};
    PassOver([&] { values = AlignmentRow::read(QString::fromLatin1(table)); });
    return StationeryRow(std::move(values), moveLeftColumn, moveTopColumn);
}

void StationeryRow::place(Report::Control& c, int leftColumn, int topColumn) const
{
    // Left and Top are guarded apart: a cell without a number keeps that coordinate at its design
    // value while the other still moves. For example, a Left column of 500 and a Move All Left of
    // 30 give a left of 530.
    PassOver([&] { c.left = row.value(leftColumn) + moveLeft; });
    PassOver([&] { c.top = row.value(topColumn) + moveTop; });
}

void StationeryRow::size(Report::Control& c, int heightColumn, int widthColumn) const
{
    PassOver([&] { c.height = row.value(heightColumn); });
    PassOver([&] { c.width = row.value(widthColumn); });
}

std::optional<double> StationeryRow::value(int column) const
{
    // The optional starts empty and stays empty when the read throws, which is how a caller tells
    // a cell without a number.
    std::optional<double> v;
    PassOver([&] { v = row.value(column); });
    return v;
}

namespace {

// Steps 1 and 2.
void placeLenient(Report::Section& s, const LenientLayout& layout, bool withLabel,
                  const std::function<StationeryRow()>& row)
{
    // Only the first step is guarded here. The row is read only when captions are off, through the
    // callback, so a build with captions never reads the alignment table.
    if (layout.firstStep)
        PassOver([&] { layout.firstStep(s); });
    if (!withLabel)
        layout.placement(s, row());
}

} // namespace

void BuildLenientCertificate(CertificateReport& report, const LenientLayout& layout)
{
    const App& a = app();
    Report::Section& s = layout.section(report.Model);
    // The row is read afresh at every build, so alignments saved in Page setup apply to the next
    // certificate.
    placeLenient(s, layout, a.WithLabel,
                 [&] { return StationeryRow::read(layout.alignmentTable, layout.moveAllLeft, layout.moveAllTop); });
    std::optional<ActiveSource> source;
    // With no record window to read from, the source stays empty and the values step is skipped,
    // yet the report is still shown.
    PassOver([&] { source = ActiveCertificateSource(); });
    if (source)
        layout.values(s, *source, a.WithLabel);
    report.showReport();
}

Report::ReportModel LenientCertificateAsPlaced(const Report::ReportDesign& design, const LenientLayout& layout,
                                               const AlignmentRow& row, bool withLabel)
{
    // A new model is made from the design on each call, so the measured certificate never carries
    // values from an earlier build.
    Report::ReportModel m = Report::ReportModel::fromDesign(design);
    placeLenient(layout.section(m), layout, withLabel,
                 [&] { return StationeryRow(row, layout.moveAllLeft, layout.moveAllTop); });
    return m;
}

// Form 1 (the test window) shows "Select" when no month was chosen; other forms show nothing.
// "Mar" with "2005" gives "Mar 2005"; "Select" gives "2005".
QString ManufactureText(const ActiveSource& a)
{
    const QString month = a.monthShown();
    const bool noMonth = a.form == 1 ? month == u"Select" : month.isEmpty();
    return noMonth ? a.source.yearOfMfg : month + u' ' + a.source.yearOfMfg;
}

QString PrintedTestDate(const QString& testDate)
{
    return CertificateDateText(CertificateDate(testDate));
}

std::optional<QDate> ValidUptoFor(const CertificateSource& test)
{
    std::optional<QDate> valid;
    // Stays empty when either the date text or CalcValidUpto throws.
    PassOver([&] { valid = CalcValidUpto(PrintedTestDate(test.testDate), test.validity); });
    return valid;
}

void LoadCertificatePhoto(Report::Control& image, bool passed, const QString& certificateNo)
{
    // Emptied before the load, so a failed load cannot leave the photograph of the previous test
    // on the certificate.
    image.picture = QImage();
    PassOver([&] { LoadVehiclePhoto(passed ? QStringLiteral("P") : QStringLiteral("F"), certificateNo, image); });
}

const Report::ControlDesign& DesignedControl(const Report::ReportDesign& design, int section, int position)
{
    // Both indexes are 1-based: section 3 reads sections[2]. Any value outside the range raises
    // error 9 instead of indexing past the vector.
    if (section < 1 || section > int(design.sections.size()))
        throw TovixError(9, QStringLiteral("Subscript out of range"));
    const auto& controls = design.sections[section - 1].controls;
    if (position < 1 || position > int(controls.size()))
        throw TovixError(9, QStringLiteral("Subscript out of range"));
    return controls[position - 1];
}
