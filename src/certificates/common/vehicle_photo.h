#pragma once

#include "platform/report/report.h"

#include <QString>

// The vehicle photograph on a certificate: the photograph of the test with this certificate
// number, read in place (nothing is renamed) into the report's image control. The file is the one
// the test's stored Picture column names; a test without a stored name (or a row not found) uses
// the file name rule of the photographs ("P" or "F", the serial, ".qzp"); a stored name with a
// folder part is not followed.
//
// letter: "P" for a passed test, anything else a failed one. Throws TovixError 53 (file not
// found) when the file is missing, 481 when it holds no picture; nothing on disk changes.
void LoadVehiclePhoto(const QString& letter, const QString& certificateNo, Report::Control& image);
