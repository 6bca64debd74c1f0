#pragma once

#include "app/window_protocol.h"

// The calibration report, caption "Calibration Report", shown without waiting from the settings
// window. Closing: RestoreToolbarAfterReport(OpenFlagCalReport).
class dsrCalReport : public ReportWindow, public DefaultInstance<dsrCalReport>
{
    Q_OBJECT
public:
    dsrCalReport();
};

// What showing the calibration report does to the protocol: sets OpenFlagCalReport, disables
// toolbar New, Open, Reports, Backup, Settings and Page setup, and shows the report.
void ShowCalReport();
