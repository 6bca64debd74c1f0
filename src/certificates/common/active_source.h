#pragma once

#include "inspection/certificate_source.h"

#include <optional>

// The test a certificate prints: the CertificateSource of the record window that ActiveRecordForm
// names (1 the test window, 2 the saved-test window), or nothing when neither holds it.
struct ActiveSource
{
    int form = 0; // 1 or 2
    CertificateSource source;

    // What the window shows in the places where the two windows differ.
    // The fuel box: cboFuel's text, or the saved test's stored fuel; a bi-fuel test's tag from
    // either window.
    QString fuelShown() const;
    // The month of manufacture: "Select"/"Jan".."Dec" in the test window, ""/"Jan".."Dec" saved.
    QString monthShown() const;
};
std::optional<ActiveSource> ActiveCertificateSource();
