// The Kerala certificate's design (also state index 0): five sections, the whole certificate in
// the detail section Section1 (74 controls in stored order, addressed by position; Val, Res and
// Ver also by name). Value labels carry a placeholder until a build fills them.
#include "certificates/dl_kl/kl_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

constexpr Font A9{"Arial", 9};
constexpr Font A9B{"Arial", 9, true};
constexpr Font A975{"Arial", 9.75};
constexpr Font A975B{"Arial", 9.75, true};
constexpr Font A12B{"Arial", 12, true};
constexpr Font A1575B{"Arial", 15.75, true};
constexpr Font A18{"Arial", 18};
constexpr Font MSS825B{"MS Sans Serif", 8.25, true};

constexpr QRgb LightGrey = 0xFFC0C0C0;


// The details' rows are 336 twips apart: a long value prints on two lines. The centre's block
// reaches to the seal's caption on the right.
constexpr double TwoLines = 326, CentreW = 5700;
// The make's row has the model under it on plain paper: one line, as wide as the room before the
// right-hand captions.
constexpr double MakeW = 5134 - 1488;

constexpr ControlDesign Detail[] = {
    /*  1 */ label("Label1", 2140, 0, 7290, 300, "POLLUTION UNDER CONTROL CERTIFICATE", A1575B, C),
    /*  2 */ label("Label2", 3213, 384, 5145, 240, "Under rule 115 (2) of C.M.V. Rules 1989", MSS825B, C),
    /*  3 */ label("Label3", 48, 1104, 1440, 240, "Registration No. :"),
    /*  4 */ label("Label4", 48, 1440, 1440, 240, "Date of Testing :"),
    /*  5 */ label("Label5", 48, 1776, 1440, 240, "Engine No. :"),
    /*  6 */ label("Label6", 48, 2112, 1440, 240, "Make :"),
    /*  7 */ label("Label7", 48, 2688, 1440, 240, "Class of Vehicle :"),
    /*  8 */ label("Label8", 5184, 1104, 1776, 240, "Serial No. :"),
    /*  9 */ label("Label9", 5184, 1440, 1776, 240, "Time :"),
    /* 10 */ label("Label10", 5184, 1776, 1776, 240, "Yeat of manufacture :"),
    /* 11 */ label("Label11", 5184, 2112, 1860, 240, "Speedomeeter Reading :"), // 1776 wide by design
    /* 12 */ label("Label12", 5184, 2448, 1776, 240, "Fuel :"),
    /* 13 */ label("Label13", 48, 5712, 6000, 525,
                   "Certified that this vehicle CO Emission Level confirms to the standards prescribed under "
                   "Rule 115 (2) of CMV rules 1989."),
    /* 14 */ value("Label14", 48, 6768, CentreW, 240, "Test Center name", A975),
    /* 15 */ value("Label15", 48, 7008, CentreW, 240, "Add1"),
    /* 16 */ value("Label16", 48, 7200, CentreW, 240, "Add2"),
    /* 17 */ value("Label17", 48, 7392, CentreW, 240, "Add3"),
    /* 18 */ value("Label18", 48, 7632, CentreW, 240, "Lic- No.-"),
    /* 19 */ label("Label19", 9072, 6912, 1200, 240, "(Signature)", Own, C),
    /* 20 */ label("Label20", 5808, 7584, 5184, 240,
                   "(Seal)                                                 (Name of Authorised signatory)", Own, C),
    /* 21 */ label("Label21", 3024, 5904, 2970, 240, "This Certificate is Valid Upto", A9B),
    /* 22 */ label("Label22", 1152, 3504, 1440, 240, "Test Results", A975B),
    /* 23 */ label("Label23", 480, 4224, 1245, 240, "CO (%)", A975B),
    /* 24 */ line("Line1", 384, 4176, 4512, 0),
    /* 25 */ line("Line2", 384, 4896, 4512, 0),
    /* 26 */ line("Line3", 384, 3840, 0, 1335),
    /* 27 */ line("Line4", 3312, 3840, 0, 1335),
    /* 28 */ value("Val", 5616, 5904, 2160, 240, "Validity", A12B),
    /* 29 */ value("Label26", 1488, 1104, 2505, TwoLines, "Label26", A9B),
    /* 30 */ value("Label27", 1488, 1440, 2505, TwoLines, "Label27", A9B),
    /* 31 */ value("Label28", 1488, 1776, 2505, TwoLines, "Label28", A9B),
    /* 32 */ value("Label29", 1488, 2112, MakeW, 240, "Label29", A9B),
    /* 33 */ value("Label30", 1488, 2640, 3165, 240, "Label30", A9),
    /* 34 */ value("Label31", 7056, 1104, 1965, TwoLines, "Label31", A9B),
    /* 35 */ value("Label32", 7056, 1440, 1965, TwoLines, "Label32", A9B),
    /* 36 */ value("Label33", 7056, 1776, 1965, TwoLines, "Label33", A9B),
    /* 37 */ value("Label34", 7056, 2112, 1965, TwoLines, "Label34", A9B),
    /* 38 */ value("Label35", 7056, 2448, 1965, TwoLines, "Label35", A9B),
    /* 39 */ value("Label36", 3552, 4224, 1200, 240, "Label36", A975B),
    /* 40 */ label("Res", 2256, 2928, 2976, 390, "Result", A18),
    /* 41 */ {"Image1", Kind::Image, 6384, 3072, 4275, 2445},
    /* 42 */ value(ControlDesign{"Ver", Kind::Label, 6528, 5232, 4230, 240, "Ver", Own, L, LightGrey, true}),
    /* 43 */ label("Label38", 480, 4560, 1296, 240, "HC (ppm)", A975B),
    /* 44 */ label("Label39", 5424, 4704, 495, 240, "", A975B),
    /* 45 */ label("Label40", 5424, 5040, 495, 240, "", A975B),
    /* 46 */ value("Label41", 3552, 4560, 1200, 240, "Label41", A975B),
    /* 47 */ label("Label42", 5424, 3696, 510, 240, "", A975B),
    /* 48 */ label("Label43", 5424, 4080, 510, 240, "", A975B),
    /* 49 */ line("Line5", 384, 4512, 4512, 0),
    /* 50 */ line("Line8", 1824, 3840, 0, 1335),
    /* 51 */ label("Label44", 5424, 5376, 495, 240, "", A975B),
    /* 52 */ label("Label45", 5424, 4368, 510, 240, "", A975B),
    /* 53 */ label("Label46", 480, 4944, 1245, 240, "CO2 (%)", A975B),
    /* 54 */ line("Line7", 384, 5616, 4512, 0),
    /* 55 */ line("Line9", 384, 5184, 0, 435),
    /* 56 */ line("Line10", 3312, 5184, 0, 435),
    /* 57 */ value("Label47", 3552, 4944, 1200, 240, "Label47", A975B),
    /* 58 */ label("Label48", 480, 5328, 1245, 240, "O2 (%)", A975B),
    /* 59 */ value("Label49", 3552, 5338, 1200, 240, "Label49", A975B),
    /* 60 */ line("Line11", 384, 5280, 4512, 0),
    /* 61 */ line("Line12", 1824, 5184, 0, 435),
    /* 62 */ line("Line6", 4896, 3840, 0, 1785),
    /* 63 */ value("Label50", 2016, 4224, 1200, 240, "Label50", A975B),
    /* 64 */ value("Label51", 2016, 4560, 1200, 240, "Label51", A975B),
    /* 65 */ value("Label52", 2016, 4944, 1200, 240, "Label52", A975B),
    /* 66 */ value("Label53", 2016, 5338, 1200, 240, "Label53", A975B),
    /* 67 */ label("Label54", 480, 3888, 1245, 240, "Gas", A975B),
    /* 68 */ label("Label55", 3408, 3888, 1590, 240, "Measured Level", A975B),
    /* 69 */ label("Label56", 1872, 3888, 1590, 240, "Prescribed Std.", A975B),
    /* 70 */ line("Line13", 384, 3840, 4512, 0),
    /* 71 */ label("Label24", 2640, 576, 6390, 300, "AUTHORISED BY", A9, C),
    /* 72 */ label("Label25", 2544, 816, 6240, 240, "Transport Department, Govt. of Telangana.", Own, C),
    /* 73 */ label("Label37", 48, 2400, 1440, 240, ""),
    // The model: at 5472, 2064 by design, over "Speedomeeter Reading :"; on plain paper it prints
    // on the left column's free row under the make. Two lines deep and no wider than the room
    // before the speedometer reading on stationery.
    /* 74 */ value("Label57", 1488, 2376, 1540, 286, "Label57", A9B),
};
static_assert(std::size(Detail) == 74);

constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 240, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 7875, Detail},  {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

} // namespace

const ReportDesign& KLPrintDesign()
{
    static constexpr ReportDesign design{"dsrKLPrint", "Test Report", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, /*from the origin*/ 0, 0};
    return design;
}
