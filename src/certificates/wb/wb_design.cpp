// The West Bengal family's certificate design: five sections, the whole certificate in the detail
// section Section1 (156 controls in stored order, addressed by position; Label2, Label12 and
// Label23 also by name). The top certificate (1-32) is what pre-printed stationery carries; the
// verdict line and the full test report below it (33-156) always print with their captions.
// Value controls carry their own name as caption until a build fills them; the results table's
// cells are empty.
#include "certificates/wb/wb_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

constexpr Font A825B{"Arial", 8.25, true};
constexpr Font A9{"Arial", 9};
constexpr Font A9B{"Arial", 9, true};
constexpr Font A975{"Arial", 9.75};
constexpr Font A975B{"Arial", 9.75, true};
constexpr Font A1125B{"Arial", 11.25, true};
constexpr Font BA1575{"Book Antiqua", 15.75};
constexpr Font MSS12B{"MS Sans Serif", 12, true};
constexpr Font T825{"Tahoma", 8.25};

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb LightBlue = 0xFF8080FF;


// Columns of the owner and vehicle details and of the results table.
constexpr double CapL = 48, ValL = 1056, RCapL = 3436, RValL = 4879;
// The details' values: as deep as their row's pitch, so a long one prints on two lines where it
// must; the left column's as wide as the room before the right-hand captions, the right column's
// to the page border's inside.
constexpr double ValW = RCapL - 56 - ValL, RValR = 7280, RValW = RValR - RValL;
// The certificate number, on its one line: to the "Veh type:" caption beside it (3168), which
// stands left of the right column's captions.
constexpr double IdW = 3168 - 80 - ValL;
// The centre's name, address and (Tripura) telephone: across the rounded frame around them.
constexpr double CentreL = 2010, CentreW = 5000;
// The gas names stand at 3556 (3601 by design), so "NMHC(ppm)", which the builder writes into the
// gas rows' second name, fits between the column's rules at 3525 and 4508.
constexpr double GasL = 3556, StdL = 4565, MsrL = 5529;

constexpr const char* WBRule = "(under the West Bengal Motor Vehicle rule's 1989)";

constexpr ControlDesign Detail[] = {
    // The top certificate: captions, frames and rules (the stationery's own print).
    /*   1 */ label("Label1", 144, 0, 7305, 285, "POLLUTION UNDER CONTROL CERTIFICATE", BA1575, C),
    /*   2 */ label("Label2", 1077, 265, 5100, 225, WBRule, Own, C),
    /*   3 */ label("Label3", 57, 463, 1530, 240, "vehicle Registn. No.:"),
    /*   4 */ label("Label4", 57, 803, 1080, 240, "Date of issue:"),
    /*   5 */ label("Label5", 1190, 1361, 1140, 240, "Pollution Level:"),
    /*   6 */ label("Label6", 1247, 1587, 795, 180, "CO     (%)"),
    /*   7 */ label("Label7", 1247, 1871, 794, 170, "HC  (ppm)"),
    /*   8 */ label("Label8", 1247, 2155, 794, 170, "SD  (HSU)"),
    /*   9 */ box("Shape1", 57, 1588, 907, 795),
    /*  10 */ label("Label9", 113, 1871, 795, 240, "Hologram", Own, C),
    /*  11 */ label("Label10", 57, 2438, 1980, 240, "PUC Certificate issued by:"),
    /*  12 */ label("Label11", 57, 2948, 795, 225, "Signature"),
    /*  13 */ label("Label12", 4704, 528, 630, 240, "WB-01-"),
    /*  14 */ label("Label13", 3628, 803, 855, 240, "Valid upto:"),
    /*  15 */ label("Label14", 3630, 2438, 1650, 240, "License No. and Seal:"),
    /*  16 */ box("Shape2", 1531, 453, 2445, 300),
    /*  17 */ box("Shape3", 1134, 803, 2430, 287),
    /*  18 */ box("Shape4", 57, 2674, 2775, 287),
    /*  19 */ box("Shape5", 1191, 1587, 2013, 810),
    /*  20 */ box("Shape6", 4446, 798, 2751, 297),
    /*  21 */ box("Shape7", 3648, 2674, 3435, 287),
    /*  22 */ line("Line1", 2052, 1870, 1155, 0),
    /*  23 */ line("Line2", 2052, 2146, 1155, 0),
    /*  24 */ line("Line3", 2033, 1587, 0, 795),
    // The top certificate's photograph and values.
    /*  25 */ {"Image1", Kind::Image, 3307, 1181, 3915, 1200},
    /*  26 */ value("Label15", 1874, 480, 1812, 240, "Label15", A825B, C),
    /*  27 */ value("Label16", 1475, 834, 1812, 240, "Label16", A825B, C),
    /*  28 */ value("Label17", 2102, 1622, 1014, 240, "Label117", A825B, C),
    /*  29 */ value("Label18", 2102, 1907, 1014, 240, "Label18", A825B, C),
    /*  30 */ value("Label19", 113, 2721, 2674, 230, "Label19"),
    /*  31 */ value("Label20", 4838, 834, 1812, 240, "Label20", A825B, C),
    /*  32 */ value("Label21", 4817, 2721, 2148, 230, "Label21", A825B),
    // The test report: heading and centre block.
    /*  33 */ label("Label22", 1584, 4464, 5760, 285, "POLLUTION UNDER CONTROL CERTIFICATE", MSS12B, C),
    /*  34 */ label("Label23", 2252, 4722, 4425, 225, WBRule, T825, C),
    /*  35 */ value("Label24", CentreL, 5040, CentreW, 240, "Test Centre Name", A9B, C),
    /*  36 */ value("Label25", CentreL, 5280, CentreW, 280, "Address", Own, C),
    /*  37 */ value("Label27", 964, 5789, 795, 225, "Label27", A9B),
    /*  38 */ value("Label28", 2911, 5789, 1815, 225, "Label28", A9B),
    /*  39 */ value("Label29", 5915, 5789, 1305, 225, "Label29", A9B),
    /*  40 */ label("Label30", 48, 5808, 900, 225, "Label Code:"),
    /*  41 */ label("Label31", 1890, 5789, 960, 225, "License No.:", Own, R),
    /*  42 */ label("Label32", 4838, 5789, 1020, 225, "Station Code:", Own, R),
    /*  43 */ rounded("Shape8", 48, 4608, 1590, 1080),
    /*  44 */ label("Label33", 96, 4848, 1440, 630, "TRANSPORT DEPARTMENT SEAL", Own, C),
    // Owner and vehicle details: captions.
    /*  45 */ label("Label34", CapL, 6240, 840, 225, "ID No.:", A825B),
    /*  46 */ label("Label35", CapL, 6576, 840, 225, "Name:", A825B),
    /*  47 */ label("Label36", CapL, 6912, 840, 225, "Address:", A825B),
    /*  48 */ label("Label37", CapL, 8304, 885, 225, "Date:", A825B),
    /*  49 */ label("Label38", CapL, 8592, 840, 225, "Time:", A825B),
    /*  50 */ label("Label39", CapL, 8928, 840, 225, "Fuel:", A825B),
    /*  51 */ label("Label40", CapL, 9312, 1410, 225, "Oil Temp:", A825B),
    /*  52 */ label("Label41", CapL, 9648, 1470, 225, "Pressure (Kpa):", A825B),
    /*  53 */ label("Label42", 3168, 6240, 855, 227, "Veh type:", A825B),
    /*  54 */ label("Label43", RCapL, 6583, 1481, 227, "Engine type:", A825B),
    /*  55 */ label("Label44", RCapL, 7604, 1481, 227, "Make:", A825B),
    /*  56 */ label("Label45", RCapL, 7944, 1481, 227, "Model:", A825B),
    /*  57 */ label("Label46", RCapL, 7264, 1481, 227, "Date of Mfr:", A825B),
    /*  58 */ label("Label47", RCapL, 8284, 1481, 227, "Speedo Mtr Rdg.:", A825B),
    /*  59 */ label("Label48", RCapL, 8624, 1481, 227, "Engine No.:", A825B),
    /*  60 */ label("Label49", RCapL, 8964, 1481, 227, "Chassis No.:", A825B),
    /*  61 */ label("Label50", RCapL, 9305, 1481, 227, "Catalyst:", A825B),
    // Validity, grade, statement and foot captions.
    /*  62 */ label("Label51", 48, 10704, 840, 240, "Valid upto:"),
    /*  63 */ label("Label52", 48, 11136, 840, 240, "Grade:"),
    /*  64 */ label("Label53", 96, 13152, 7080, 465,
                    "Certified that the vehicle's CO Emission Level confirms to the standards prescribed under "
                    "Rule 115(2) of C.M.V Rules 1989.",
                    A9),
    /*  65 */ label("Label54", 0, 13877, 2040, 240, "Seal of Testing Centre", A825B),
    /*  66 */ label("Label55", 4830, 13877, 2175, 240, "Authorised Signature", A825B, R),
    /*  67 */ label("Label56", RCapL, 6924, 1575, 227, "Vehicle Reg. No.:", A825B),
    // The results table's grid.
    /*  68 */ line("Line4", 2977, 9684, 3510, 0),
    /*  69 */ line("Line5", 2977, 9969, 3510, 0),
    /*  70 */ line("Line6", 2977, 11101, 3510, 0),
    /*  71 */ line("Line7", 2977, 12251, 3510, 0),
    /*  72 */ line("Line8", 2977, 12545, 3510, 0),
    /*  73 */ line("Line9", 2977, 13038, 3510, 0),
    /*  74 */ line("Line10", 2977, 9684, 0, 3375),
    /*  75 */ line("Line11", 3525, 9684, 0, 2565),
    /*  76 */ line("Line12", 4508, 9684, 0, 2565),
    /*  77 */ line("Line13", 5472, 9684, 0, 2565),
    /*  78 */ line("Line14", 6489, 9684, 0, 3375),
    // Column heads, fuel names, gas names.
    /*  79 */ label("Label57", 3034, 9684, 480, 240, "Fuel", A9),
    /*  80 */ label("Label58", 3006, 10392, 510, 240, "Petrol", A9),
    /*  81 */ label("Label59", 3034, 11430, 480, 240, "LPG", A9),
    /*  82 */ label("Label60", 3661, 9684, 735, 240, "Gas", A9),
    /*  83 */ label("Label61", 4516, 9684, 915, 240, "Standard", A9, C),
    /*  84 */ label("Label62", 5542, 9684, 900, 240, "Measured", A9),
    /*  85 */ label("Label63", GasL, 9969, 735, 225, "CO(%)"),
    /*  86 */ label("Label64", GasL, 10194, 735, 225, "HC(ppm)"),
    /*  87 */ label("Label65", GasL, 10419, 735, 225, "CO2(%)"),
    /*  88 */ label("Label66", GasL, 10644, 735, 225, "O2(%)"),
    /*  89 */ label("Label67", GasL, 11111, 735, 225, "CO(%)"),
    /*  90 */ label("Label68", GasL, 11336, 945, 225, "RHC(ppm)"), // 915 wide by design
    /*  91 */ label("Label69", GasL, 11561, 735, 225, "CO2(%)"),
    /*  92 */ label("Label70", GasL - 1, 11808, 735, 225, "O2(%)"),
    /*  93 */ label("Label71", 2977, 12261, 1650, 225, "CO Corrected (%)  :", A9),
    /*  94 */ label("Label72", 3011, 12557, 750, 240, "RPM", A9),
    /*  95 */ label("Label73", 3963, 12557, 750, 240, "AFR", A9),
    /*  96 */ label("Label74", 4727, 12557, 750, 240, "Lambda", A9),
    // Standard cells (petrol CO-O2, gas CO-O2), then measured cells.
    /*  97 */ value("Label75", StdL, 9969, 840, 225, "", Own, C),
    /*  98 */ value("Label76", StdL, 10194, 840, 225, "", Own, C),
    /*  99 */ value("Label77", StdL, 10419, 840, 225, "", Own, C),
    /* 100 */ value("Label78", StdL, 10644, 840, 225, "", Own, C),
    /* 101 */ value("Label79", StdL, 11111, 840, 225, "", Own, C),
    /* 102 */ value("Label80", StdL, 11336, 840, 225, "", Own, C),
    /* 103 */ value("Label81", StdL, 11561, 840, 225, "", Own, C),
    /* 104 */ value("Label82", StdL, 11786, 840, 225, "", Own, C),
    /* 105 */ value("Label83", MsrL, 9969, 900, 225, "", Own, C),
    /* 106 */ value("Label84", MsrL, 10194, 900, 225, "", Own, C),
    /* 107 */ value("Label85", MsrL, 10419, 900, 225, "", Own, C),
    /* 108 */ value("Label86", MsrL, 10644, 900, 225, "", Own, C),
    /* 109 */ value("Label87", MsrL, 11111, 900, 225, "", Own, C),
    /* 110 */ value("Label88", MsrL, 11336, 900, 225, "", Own, C),
    /* 111 */ value("Label89", MsrL, 11561, 900, 225, "", Own, C),
    /* 112 */ value("Label90", MsrL, 11786, 900, 225, "", Own, C),
    // The second CO value and the engine readings.
    /* 113 */ value("Label91", 4735, 12261, 1650, 225, "Label91", A9, C),
    /* 114 */ value("Label92", 3011, 12784, 750, 240, "Label92", A9),
    /* 115 */ value("Label93", 3869, 12784, 750, 240, "Label93", A9),
    /* 116 */ value("Label94", 4727, 12784, 750, 240, "Label94", A9),
    // Owner and vehicle details: values.
    /* 117 */ figure("Label95", ValL, 6240, IdW, 326, "Label95", A975),
    /* 118 */ value("Label96", ValL, 6576, ValW, 374, "Label96", A975),
    /* 119 */ value("Label97", ValL, 6960, ValW, 326, "Label97", A975),
    /* 120 */ value("Label98", ValL, 7296, ValW, 326, "Label98", A975),
    /* 121 */ value("Label99", ValL, 7632, ValW, 282, "Label99", A975),
    /* 122 */ value("Label100", ValL, 8304, 1575, 225, "Label100", A975),
    /* 123 */ value("Label101", ValL, 8592, 1575, 225, "Label101", A975),
    /* 124 */ value("Label102", ValL, 8928, 1575, 225, "Label102", A975),
    /* 125 */ value("Label103", 1488, 9312, 1440, 225, "Label103", A975),
    /* 126 */ value("Label104", 1488, 9648, 1440, 225, "Label104", A975),
    /* 127 */ value("Label105", 4032, 6240, RValR - 4032, 330, "Label105", A975),
    /* 128 */ value("Label106", RValL, 6583, RValW, 330, "Label106", A975),
    /* 129 */ value("Label107", RValL, 6924, RValW, 330, "Label107", A975),
    /* 130 */ value("Label108", RValL, 7264, RValW, 330, "Label108", A975),
    /* 131 */ value("Label109", RValL, 7604, RValW, 330, "Label109", A975),
    /* 132 */ value("Label110", RValL, 7944, RValW, 330, "Label110", A975),
    /* 133 */ value("Label111", RValL, 8284, RValW, 330, "Label111", A975),
    /* 134 */ value("Label112", RValL, 8624, RValW, 330, "Label112", A975),
    /* 135 */ value("Label113", RValL, 8964, RValW, 330, "Label113", A975),
    /* 136 */ value("Label114", RValL, 9305, RValW, 330, "Label114", A975),
    /* 137 */ value("Label115", 898, 10724, 1842, 240, "Label115", A1125B),
    /* 138 */ value("Label116", 908, 11168, 825, 240, "Label116", A975B),
    // The verdict line, above the heading.
    /* 139 */ coloured("Label26", 96, 3696, 3855, 555, "Vehicle failed", BA1575, C, Red),
    /* 140 */ label("Label120", 5679, 12563, 750, 240, "PEF", A9),
    /* 141 */ value("Label121", 5585, 12784, 840, 240, "Label121"),
    // The NOx rows of both fuel groups.
    /* 142 */ label("Label122", GasL, 10869, 780, 225, "NOx(ppm)"), // 735 wide by design
    /* 143 */ value("Label123", StdL, 10869, 840, 225, "", Own, C),
    /* 144 */ value("Label124", MsrL, 10869, 900, 225, "", Own, C),
    /* 145 */ label("Label125", GasL, 12011, 780, 225, "NOx(ppm)"), // 735 wide by design
    /* 146 */ value("Label126", StdL, 12011, 840, 225, "", Own, C),
    /* 147 */ value("Label127", MsrL, 12011, 900, 225, "", Own, C),
    // Fee, foot, frames.
    /* 148 */ label("Label128", 48, 11616, 840, 240, "Test Fees :"), // 795 wide by design
    /* 149 */ value("Label129", 908, 11612, 1005, 240, "Label129", A9B),
    /* 150 */ line("Line15", 0, 14160, 7008, 0),
    /* 151 */ value(coloured("Label119", 2928, 14256, 4080, 240, "Version", Own, R, LightBlue)),
    /* 152 */ rounded("Shape9", 1968, 4992, 5085, 768),
    /* 153 */ value("Label117", CentreL, 5560, CentreW, 190, "", Own, C),
    /* 154 */ box("Shape10", 0, 0, 7335, 14160),
    /* 155 */ value("Label118", ValL, 7920, 2100, 240, "Label118", A975),
    /* 156 */ label("Label130", CapL, 7920, 1065, 240, "Mobile No:", A825B),
};
static_assert(std::size(Detail) == 156);

constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 0, {}},  {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 15090, Detail}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

} // namespace

const ReportDesign& WBPrintDesign()
{
    static constexpr ReportDesign design{"dsrWBPrint", "Test Report", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, /*from the origin*/ 0, 0};
    return design;
}
