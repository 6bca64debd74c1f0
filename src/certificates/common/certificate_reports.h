#pragma once

#include "app/window_protocol.h"

class QLabel;

// The certificate previews, one per layout family, each shown without waiting by its builder.
// Closing any of them, however it closes: RestoreToolbarAfterReport(OpenFlagCertificate).
class CertificateReport : public ReportWindow
{
    Q_OBJECT
public:
    CertificateReport(const QString& name, const QString& caption);
};

class dsrWBPrint : public CertificateReport, public DefaultInstance<dsrWBPrint>
{
    Q_OBJECT
public:
    dsrWBPrint();
    // The gas captions of West Bengal's certificate.
    QLabel* Label59 = nullptr;
    QLabel* Label68 = nullptr;
};

class dsrDLPrint : public CertificateReport, public DefaultInstance<dsrDLPrint>
{
    Q_OBJECT
public:
    dsrDLPrint();
};

class dsrKLPrint : public CertificateReport, public DefaultInstance<dsrKLPrint>
{
    Q_OBJECT
public:
    dsrKLPrint();
};

class dsrGJPrint : public CertificateReport, public DefaultInstance<dsrGJPrint>
{
    Q_OBJECT
public:
    dsrGJPrint();
};

class dsrKAPrint : public CertificateReport, public DefaultInstance<dsrKAPrint>
{
    Q_OBJECT
public:
    dsrKAPrint();
};

class dsrTNPrint : public CertificateReport, public DefaultInstance<dsrTNPrint>
{
    Q_OBJECT
public:
    dsrTNPrint();
};

// The certificate report of the state's layout family, when it is loaded.
ReportWindow* LoadedCertificateReport(int stateIndex);

// The builders: each fills its family's report from the record window named by
// ActiveRecordForm and shows it without waiting.
void FillWBCertificate();
void FillBiharCertificate();
void FillNagalandCertificate();
void FillDLCertificate();
void FillKLCertificate();
void FillGJCertificate();
void FillKACertificate();
void FillTNCertificate();
