// The Karnataka certificate's design: five sections, the whole certificate in the detail section
// Section1 (91 controls, addressed by position). Captions, rules and frames are positions 1-65, 89
// and 91; the values 66-83 and 85-88; the photograph 84; the identification line 90.
#include "certificates/gj_ka/ka_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

constexpr double CentreL = 2880, CentreW = 8787 - 48 - CentreL;
// The details' rows are 620 twips apart and more: a long value prints on two lines; the make and
// model as wide as the vehicle type beside them.
constexpr double TwoLines = 440;

constexpr ControlDesign Detail[] = {
    /*   1 */ label("Label1", 3064, 170, 5040, 285, "EMISSION TEST CERTIFICATE", {"Arial", 15.75, true}, C),
    /*   2 */ label("Label2", 3120, 432, 4875, 240, "(Rule 231 (B)(8) of KMV Rule's 1989)", {"Arial", 8.25}, C),
    // The centre's name, address and phone (load handler), each across the frame around them
    // (Shape2, 2832-8787 by 720-1455) less 48 twips a side and centred on it; the address two
    // lines deep for the longest the installation takes, the phone below them.
    /*   3 */ value("Label3", CentreL, 745, CentreW, 220, "Test Centre Name", {"Arial", 9.75, true}, C),
    /*   4 */ value("Label4", CentreL, 965, CentreW, 276, "Address", {"Arial", 9}, C),
    /*   5 */ value("Label5", CentreL, 1245, CentreW, 195, "Phone No", {"Arial", 8.25}, C), // centre phone (load handler)
    /*   6 */ label("Label6", 624, 511, 1248, 630, "TRANSPORT DEPARTMENT SEAL", {"Arial", 8.25}, C),
    /*   7 */ box("Shape1", 144, 144, 2025, 1605),
    // centre licence number (load handler)
    /*   8 */ value("Label7", 3402, 1539, 2205, 240, "Label7", {"Arial", 9, true}, L),
    // centre station code (load handler)
    /*   9 */ value("Label8", 7370, 1539, 1590, 240, "Label8", {"Arial", 9, true}, L),
    /*  10 */ label("Label9", 2324, 1539, 990, 240, "Licence No:", {"Arial", 8.25}, R), // caption of the licence number
    // caption of the station code
    /*  11 */ label("Label10", 5896, 1539, 1440, 240, "Test Station code:", {"Arial", 8.25}, R),
    /*  12 */ label("Label11", 113, 2268, 1020, 240, "Serial No:", {"Arial", 8.25}, L),
    /*  13 */ label("Label12", 113, 2891, 1020, 240, "I.D No.:", {"Arial", 8.25}, L),
    /*  14 */ label("Label13", 113, 3572, 1020, 240, "Date of Test:", {"Arial", 8.25}, L),
    /*  15 */ label("Label14", 113, 4195, 1020, 240, "Time:", {"Arial", 8.25}, L),
    /*  16 */ label("Label15", 2892, 2268, 1020, 240, "Vehicle No.:", {"Arial", 8.25}, L),
    /*  17 */ label("Label16", 2892, 2891, 1020, 240, "Date of Mfg.:", {"Arial", 8.25}, L),
    /*  18 */ label("Label17", 2892, 3572, 1020, 240, "Odo Reading:", {"Arial", 8.25}, L),
    /*  19 */ label("Label18", 2892, 4195, 1020, 240, "Fuel:", {"Arial", 8.25}, L),
    /*  20 */ label("Label19", 5613, 2268, 1080, 240, "Vehicle Type:", {"Arial", 8.25}, L),
    /*  21 */ label("Label20", 5613, 2891, 1080, 240, "Engine Tpye:", {"Arial", 8.25}, L),
    /*  22 */ label("Label21", 5613, 3572, 1080, 240, "Make:", {"Arial", 8.25}, L),
    /*  23 */ label("Label22", 5613, 4195, 1080, 240, "Model:", {"Arial", 8.25}, L),
    /*  24 */ label("Label23", 5613, 4876, 1080, 240, "Category:", {"Arial", 8.25}, L),
    /*  25 */ label("Label24", 5669, 8751, 855, 240, "Valid upto:", {"Arial", 8.25}, L),
    // compliance sentence; shown or hidden by the builder
    /*  26 */ label("Label25", 113, 6800, 4200, 465, "This vehicle meets Emission Standards Prescribed under Rule 115(2) of Central Motor Vehicle Rule's 1989.", {"Arial", 8.25}, L),
    /*  27 */ label("Label26", 113, 10148, 1695, 240, "Seal of Testing Station", {"Arial", 8.25}, C),
    /*  28 */ label("Label27", 7200, 10148, 1590, 240, "Authorised Signatory", {"Arial", 8.25}, C),
    /*  29 */ label("Label28", 113, 4762, 1065, 240, "Test Result:", {"Arial", 8.25, true}, L),
    /*  30 */ label("Label29", 6293, 5272, 1440, 240, "Photo of vehicle", {"Arial", 8.25, true}, L),
    /*  31 */ label("Label30", 2494, 0, 6180, 240, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", {"Arial", 9.75, true}, C),
    /*  32 */ label("Label31", 113, 2098, 1020, 180, "xxxxxxx", {"Arial", 8.25}, L),
    /*  33 */ label("Label32", 113, 2721, 1020, 180, "xxxxxx", {"Arial", 8.25}, L),
    /*  34 */ label("Label33", 113, 3402, 1020, 180, "xxxxxxxxxxxx", {"Arial", 8.25}, L),
    /*  35 */ label("Label34", 113, 4026, 1020, 180, "xxxxx", {"Arial", 8.25}, L),
    /*  36 */ label("Label35", 2892, 2098, 1020, 180, "xxxxxxxxxx", {"Arial", 8.25}, L),
    /*  37 */ label("Label36", 2892, 2721, 1020, 180, "xxxxxxxxxxx", {"Arial", 8.25}, L),
    /*  38 */ label("Label37", 2892, 3402, 1080, 180, "xxxxxxxxxxxxx", {"Arial", 8.25}, L), // 1020 wide by design
    /*  39 */ label("Label38", 2892, 4026, 1020, 180, "xxxxx", {"Arial", 8.25}, L),
    /*  40 */ label("Label39", 5613, 2098, 1080, 180, "xxxxxxxxxxxx", {"Arial", 8.25}, L),
    /*  41 */ label("Label40", 5613, 2721, 1080, 180, "xxxxxxxxxxx", {"Arial", 8.25}, L),
    /*  42 */ label("Label41", 5613, 3402, 1080, 180, "xxxxx", {"Arial", 8.25}, L),
    /*  43 */ label("Label42", 5613, 4026, 1080, 180, "xxxxxx", {"Arial", 8.25}, L),
    /*  44 */ label("Label43", 5613, 4706, 1080, 180, "xxxxxxxxx", {"Arial", 8.25}, L),
    /*  45 */ label("Label44", 5669, 8524, 855, 180, "xxxxxxxx", {"Arial", 8.25}, L),
    /*  46 */ label("Label45", 113, 6380, 4185, 405, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", {"Arial", 8.25}, L),
    /*  47 */ label("Label46", 226, 9978, 1470, 180, "xxxxxxxxxxxxxxxxx", {"Arial", 8.25}, C),
    /*  48 */ label("Label47", 7313, 9978, 1320, 180, "xxxxxxxxxxxxxx", {"Arial", 8.25}, C),
    /*  49 */ line("Line1", 57, 5159, 4650, 0),
    /*  50 */ line("Line2", 57, 5499, 4650, 0),
    /*  51 */ line("Line3", 57, 5839, 4650, 0),
    /*  52 */ line("Line4", 57, 6180, 4650, 0),
    /*  53 */ line("Line5", 57, 5159, 0, 1020),
    /*  54 */ line("Line6", 624, 5159, 0, 1020),
    /*  55 */ line("Line7", 2211, 5159, 0, 1020),
    /*  56 */ line("Line8", 4025, 5159, 0, 1020),
    /*  57 */ line("Line9", 4706, 5159, 0, 1020),
    /*  58 */ label("Label48", 113, 5216, 405, 240, "Gas", {"Arial", 9.75}, C),
    /*  59 */ label("Label49", 680, 5216, 1470, 240, "Prescribed Std", {"Arial", 9.75}, C),
    /*  60 */ label("Label50", 2324, 5216, 1590, 240, "Measured Level", {"Arial", 9}, C),
    /*  61 */ label("Label51", 4082, 5216, 570, 240, "Units", {"Arial", 9.75}, C),
    /*  62 */ label("Label52", 113, 5556, 405, 240, "CO", {"Arial", 9.75}, C),
    /*  63 */ label("Label53", 113, 5896, 405, 240, "HC", {"Arial", 9.75}, C),
    /*  64 */ label("Label54", 4082, 5556, 570, 225, "%Vol", {"Arial", 9.75}, C),
    /*  65 */ label("Label55", 4082, 5896, 570, 225, "ppm", {"Arial", 9.75}, C),
    /*  66 */ value("Label56", 907, 5556, 975, 225, "", {"Arial", 9, true}, C), // CO row, column "Prescribed Std"
    /*  67 */ value("Label57", 907, 5896, 960, 225, "", {"Arial", 9, true}, C), // HC row, column "Prescribed Std"
    /*  68 */ value("Label58", 2665, 5556, 960, 240, "", {"Arial", 9, true}, C), // CO row, column "Measured Level"
    /*  69 */ value("Label59", 2665, 5896, 975, 240, "", {"Arial", 9, true}, C), // HC row, column "Measured Level"
    /*  70 */ value("Label60", 1134, 2268, 1305, TwoLines, "Label60", {"Arial", 8.25, true}, L), // value after "Serial No:"
    // value after "I.D No.:", on its one line: to the "Date of Mfg.:" caption (2892)
    /*  71 */ figure("Label61", 1134, 2891, 2892 - 40 - 1134, TwoLines, "Label61", {"Arial", 8.25, true}, L),
    // value after "Date of Test:"
    /*  72 */ value("Label62", 1134, 3572, 1350, TwoLines, "Label62", {"Arial", 8.25, true}, L),
    /*  73 */ value("Label63", 1134, 4195, 1245, TwoLines, "Label63", {"Arial", 8.25, true}, L), // value after "Time:"
    // value after "Vehicle No.:"
    /*  74 */ value("Label64", 3912, 2268, 1590, TwoLines, "Label64", {"Arial", 8.25, true}, L),
    // value after "Date of Mfg.:"
    /*  75 */ value("Label65", 3912, 2891, 1305, TwoLines, "Label65", {"Arial", 8.25, true}, L),
    // value after "Odo Reading:"
    /*  76 */ value("Label66", 3912, 3572, 1305, TwoLines, "Label66", {"Arial", 8.25, true}, L),
    /*  77 */ value("Label67", 3912, 4195, 1305, TwoLines, "Label67", {"Arial", 8.25, true}, L), // value after "Fuel:"
    // value after "Vehicle Type:"
    /*  78 */ value("Label68", 6690, 2268, 2460, TwoLines, "Label68", {"Arial", 8.25, true}, L),
    // value after "Engine Tpye:"
    /*  79 */ value("Label69", 6690, 2891, 2460, TwoLines, "Label69", {"Arial", 8.25, true}, L),
    /*  80 */ value("Label70", 6690, 3572, 2460, TwoLines, "Label70", {"Arial", 8.25, true}, L), // value after "Make:"
    /*  81 */ value("Label71", 6690, 4195, 2460, TwoLines, "Label71", {"Arial", 8.25, true}, L), // value after "Model:"
    /*  82 */ value("Label72", 6690, 4876, 2460, TwoLines, "Label72", {"Arial", 8.25, true}, L), // value after "Category:"
    /*  83 */ value("Label73", 6520, 8751, 1695, 240, "Label73", {"Arial", 8.25, true}, L), // value after "Valid upto:"
    /*  84 */ image("Image1", 4876, 5613, 3915, 2445), // vehicle photograph
    // stamp over the photograph
    /*  85 */ value(coloured("Label74", 4932, 5783, 2040, 225, "Label74", {"Arial", 9.75, true}, L, 0xFF00FF00)),
    // stamp over the photograph
    /*  86 */ value(coloured("Label75", 7087, 5783, 1590, 225, "Label75", {"Arial", 9.75, true}, R, 0xFF00FF00)),
    // stamp over the photograph
    /*  87 */ value(coloured("Label76", 4932, 6180, 2550, 225, "Label76", {"Arial", 9, true}, L, 0xFF00FF00)),
    // result sentence
    /*  88 */ coloured("Label77", 672, 1776, 3300, 360, "Vehicle Failed.", {"Arial", 15.75, true}, L, 0xFFFF0000),
    /*  89 */ box("Shape2", 2832, 720, 5955, 735),
    // identification (load handler; placed on stationery)
    /*  90 */ value(coloured("Label78", 4896, 8100, 2745, 240, "Label78", {"Arial", 8.25}, L, 0xFF8080FF)),
    /*  91 */ box("Shape3", 96, 48, 9165, 10440),

};
static_assert(std::size(Detail) == 91);

constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 0, {}},  {"Section2", SectionKind::PageHeader, 15, {}},
    {"Section1", SectionKind::Detail, 13416, Detail}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

// A4 portrait; the report is 10035 twips wide from its left margin of 600, both counted from the
// origin (the printable area's corner).
constexpr double ReportWidth = 10035, LeftMargin = 600, TopMargin = 500;
static_assert(LeftMargin + ReportWidth <= 11906);

} // namespace

const ReportDesign& KAPrintDesign()
{
    static constexpr ReportDesign design{"dsrKAPrint", "Test Report", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, LeftMargin, TopMargin};
    return design;
}
