/*
 * Holds one CertificateLayoutRow per layout and picks one by StateIndex. Several states share the
 * West Bengal report, page-setup window and table and differ only in builder, caption or
 * after-step. The macros take each row's name string and its loader from one class name, so the
 * two always agree. ApplyWestBengalFuelLabels sets the gas captions of the WB report, then empties
 * the Print button's tag.
 */
#include "certificates/common/certificate_layout.h"

#include "session/toolbar_state.h"
#include "certificates/common/active_source.h"
#include "certificates/common/certificate_reports.h"
#include "certificates/common/page_setup.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"
#include "certificates/tn/tn_certificate.h"
#include "certificates/wb/wb_certificate.h"

namespace {

// These adapters give every report and window class's static loader one common function-pointer
// type.
template <class R>
CertificateReport* loaded()
{
    return R::loaded();
}

template <class W>
PageSetupWindow* loadWindow()
{
    return W::load();
}

// Stringizes the class name and pairs it with its loader; used only in this table and undefined
// after it.
#define TOVIX_REPORT(R) #R, &loaded<R>
#define TOVIX_SETUP(W) #W, &loadWindow<W>

// The initialiser order must match the struct's fields: builder, report, loadedReport, pageSetup,
// loadPageSetup, caption, table, afterBuilder.
const CertificateLayoutRow Kerala{FillKLCertificate, TOVIX_REPORT(dsrKLPrint), TOVIX_SETUP(frmKLPrintSetup), nullptr,
                                  "tbl_KLAlignments", nullptr};
const CertificateLayoutRow Bihar{FillBiharCertificate, TOVIX_REPORT(dsrWBPrint), TOVIX_SETUP(frmWBPrintSetup),
                                 "Page Setup of Bihar Print format", "tbl_WBAlignments", nullptr};
const CertificateLayoutRow Gujarat{FillGJCertificate, TOVIX_REPORT(dsrGJPrint), TOVIX_SETUP(frmGJPrintSetup), nullptr,
                                   "tbl_GJAlignments", nullptr};
const CertificateLayoutRow Karnataka{FillKACertificate, TOVIX_REPORT(dsrKAPrint), TOVIX_SETUP(frmKAPrintSetup),
                                     nullptr, "tbl_KAAlignments", nullptr};
// Nagaland has its own builder but the WB report; Orissa and Tripura share FillWBCertificate and
// differ from West Bengal only in caption and in having no after-step.
const CertificateLayoutRow Nagaland{FillNagalandCertificate, TOVIX_REPORT(dsrWBPrint), TOVIX_SETUP(frmWBPrintSetup),
                                    "Page Setup of Nagaland Print format", "tbl_WBAlignments", nullptr};
const CertificateLayoutRow Orissa{FillWBCertificate, TOVIX_REPORT(dsrWBPrint), TOVIX_SETUP(frmWBPrintSetup),
                                  "Page Setup of Orissa Print format", "tbl_WBAlignments", nullptr};
const CertificateLayoutRow TamilNadu{FillTNCertificate, TOVIX_REPORT(dsrTNPrint), TOVIX_SETUP(frmTNprintsetup),
                                     nullptr, "tbl_TNAlignments", nullptr};
const CertificateLayoutRow Tripura{FillWBCertificate, TOVIX_REPORT(dsrWBPrint), TOVIX_SETUP(frmWBPrintSetup),
                                   "Page Setup of Tripura Print format", "tbl_WBAlignments", nullptr};
const CertificateLayoutRow WestBengal{FillWBCertificate, TOVIX_REPORT(dsrWBPrint), TOVIX_SETUP(frmWBPrintSetup),
                                      nullptr, "tbl_WBAlignments", ApplyWestBengalFuelLabels};
const CertificateLayoutRow Default{FillDLCertificate, TOVIX_REPORT(dsrDLPrint), TOVIX_SETUP(frmDLPrintSetup), nullptr,
                                   "tbl_DLAlignments", nullptr};

#undef TOVIX_REPORT
#undef TOVIX_SETUP

} // namespace

const CertificateLayoutRow& CertificateLayout(int stateIndex)
{
    switch (stateIndex) {
    // Indices 0 and 13 both give the Kerala layout.
    case 0:
    case 13: return Kerala;
    case 3: return Bihar;
    case 7: return Gujarat;
    case 12: return Karnataka;
    case 19: return Nagaland;
    case 20: return Orissa;
    case 23: return TamilNadu;
    case 24: return Tripura;
    case 27: return WestBengal;
    // Example: StateIndex 5, or -1, takes the DL builder, report, window and table.
    default: return Default;
    }
}

CertificateReport* LoadedCertificateReport(int stateIndex)
{
    return CertificateLayout(stateIndex).loadedReport();
}

void ApplyWestBengalFuelLabels()
{
    // The gas of the test printed, from the window that holds it, whichever fuel of a bi-fuel test
    // ran first: the Print button's Tag carries the test window's last fuel ("Petrol" after a gas
    // run first), and nothing once a print has emptied it. Without a test, the fuel the Tag names.
    const std::optional<ActiveSource> test = ActiveCertificateSource();
    // With a test open, the gas comes from its source; without one, from the Print button's tag
    // through WBGasOfFuel.
    const QString gas = test ? test->source.gasFuel() : WBGasOfFuel(MainToolbar::tag(TbButton::Print));
    // Only an exact "LPG" selects the LPG captions; any other gas, an empty one included, gives
    // CNG.
    const bool lpg = gas == u"LPG";
    Report::Section& s = dsrWBPrint::load()->Section1();
    s.control(QStringLiteral("Label59")).caption = lpg ? QStringLiteral("LPG") : QStringLiteral("CNG");
    s.control(QStringLiteral("Label68")).caption = lpg ? QStringLiteral("RHC(ppm)") : QStringLiteral("NMHC(ppm)");
    // The tag is emptied even when the gas came from the test, so the next print without a test
    // reads an empty tag.
    MainToolbar::setTag(TbButton::Print, QString());
    // Redrawn so that the new captions show in the preview.
    dsrWBPrint::load()->refreshPreview();
}
