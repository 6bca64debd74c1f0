#pragma once

#include "session/window_protocol.h"
#include "platform/report/report.h"

#include <array>

class QPushButton;
class ReportPreviewPane;

// The calibration report dsrCalReport, caption "Calibration Report": one page whose detail
// section (Section1, third in stored order) holds all 73 controls of its design; every value is
// a label caption set before the report is shown. Each instance starts from the design afresh.
// The window previews the page and prints it with its Print button; closing it, however it
// closes, runs RestoreToolbarAfterReport(OpenFlagCalReport).
class dsrCalReport : public ReportWindow, public DefaultInstance<dsrCalReport>
{
    Q_OBJECT
public:
    dsrCalReport();

    Report::ReportModel Model;
    ReportPreviewPane* Preview = nullptr;
    QPushButton* cmdPrint = nullptr;

    Report::Section& Section1() { return Model.section(QStringLiteral("Section1")); }
    Report::Control& control(int position) { return Section1().control(position); }
    Report::Control& control(const QString& name) { return Section1().control(name); }

    // Shows the preview without waiting, in the main window's MDI area when there is one.
    void showReport();
    // Prints the page without a dialog (Printer). Returns the PDF written, if any. Throws TovixError.
    QString print() const;
    void cmdPrint_Click();

    static const Report::ReportDesign& design();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The most characters each box of the Calibration page takes, Text1(0) to Text1(12) (0: no
// limit): as many of the widest character that can be typed (printable ASCII) as the report's
// label for the box holds at its least size, on the lines it has room for there. So whatever is
// typed within the limit prints whole. The model and serial boxes are locked.
inline constexpr std::array<int, 13> CalBoxLimits = {142, 142, 142, 0, 0, 94, 94, 94, 94, 64, 94, 62, 62};

// What the Calibration page hands the report: its texts as they stand, untrimmed.
struct CalReportSource
{
    std::array<QString, 13> boxes;  // Text1(0) to Text1(12)
    QString dateTime;               // Text15
    std::array<QString, 12> cells;  // the grid's value cells, row by row
    QString canisterExpiry;         // DTPicker2's date as text
};

// Sets the captions of the report from the page, in the order the report fills them.
void FillCalReport(dsrCalReport& report, const CalReportSource& source);

// What showing the calibration report does to the protocol: sets OpenFlagCalReport, disables
// toolbar New, Open, Reports, Backup, Settings and Page setup, and shows the report.
void ShowCalReport();
