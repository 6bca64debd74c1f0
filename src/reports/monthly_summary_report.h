#pragma once

#include "app/window_protocol.h"
#include "reports/report_period.h"

// Monthly and summary report (one report, captioned "Monthly Report" or "Summary Report").
// Closing: the buttons as after any report, then the reports window is closed while this report's
// flag is still set, then OpenFlagSummaryReport is cleared, then "Exit" and Reports as after any
// report.
class MonthlySummaryReport : public ReportWindow, public DefaultInstance<MonthlySummaryReport>
{
    Q_OBJECT
public:
    enum class Kind { Monthly, Summary };

    MonthlySummaryReport();

    // Run by the reports window once it has set OpenFlagSummaryReport and locked the toolbar:
    // closes the reports window and shows the report.
    static void Start(Kind kind, const ReportPeriod::Request& period);

    ReportPeriod::Request Period;

protected:
    void Form_Unload() override;
};
