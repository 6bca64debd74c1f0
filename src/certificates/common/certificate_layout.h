#pragma once

class CertificateReport;
class PageSetupWindow;

// The certificate layout of each state: which builder fills which report, which page-setup window
// edits which alignment table. One table, read by the print sequence (builder and after-step),
// ShowPageSetup (window and caption), the print prompt (report to print) and the certificate step
// of CloseTopWindow (report to close), so that the report printed and closed is the one the
// builder filled. Looked up by the exact StateIndex; every index no row names, those outside 0 to
// 28 included, takes the default layout.
struct CertificateLayoutRow
{
    void (*builder)();
    const char* report;                    // "dsrDLPrint"
    CertificateReport* (*loadedReport)();  // the report's instance while it is loaded, or nullptr
    const char* pageSetup;                 // "frmDLPrintSetup"
    PageSetupWindow* (*loadPageSetup)();
    const char* pageSetupCaption;          // set before showing; nullptr keeps the designed caption
    const char* alignmentTable;            // "tbl_DLAlignments"
    void (*afterBuilder)();                // nullptr: nothing
};

const CertificateLayoutRow& CertificateLayout(int stateIndex);

// The loaded certificate report of the state's layout, or nullptr.
CertificateReport* LoadedCertificateReport(int stateIndex);

// After-step of West Bengal (27): the gas captions Label59 and Label68 of dsrWBPrint by the gas of
// the test printed (CertificateSource::gasFuel of the record window ActiveRecordForm names; without
// one, the fuel in the Print button's Tag, WBGasOfFuel): LPG gives "LPG", "RHC(ppm)"; anything else
// "CNG", "NMHC(ppm)". Then the Tag is emptied.
void ApplyWestBengalFuelLabels();
