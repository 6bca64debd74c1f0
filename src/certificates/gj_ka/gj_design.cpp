// The Gujarat certificate's design: five sections, the whole certificate in the detail section
// Section1 (88 controls, addressed by position). Every control whose name begins with "V" is a
// caption, rule or frame of plain paper; the others print in both modes. A value box ends inside
// the frame and the column rules it starts in, so that a value printed to its full width or on its
// last line stays clear of them.
#include "certificates/gj_ka/gj_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

constexpr ControlDesign Detail[] = {
    /*   1 */ box("VShape2", 3400, 1375, 2625, 2875),
    /*   2 */ box("VShape11", 5000, 2625, 5200, 855),
    /*   3 */ image("Image1", 6336, 4032, 3750, 2300), // vehicle photograph
    /*   4 */ value("Label1", 6048, 2650, 1008, 300, "", {"Arial", 8.25}, C), // "PETROL" row, prescribed CO
    /*   5 */ value("Label2", 8208, 2650, 930, 285, "", {"Arial", 8.25}, C), // "PETROL" row, prescribed HC
    /*   6 */ value("Label3", 7200, 2650, 864, 285, "", {"Arial", 8.25}, C), // "PETROL" row, measured CO
    /*   7 */ value("Label4", 9216, 2650, 900, 285, "", {"Arial", 8.25}, C), // "PETROL" row, measured HC
    // value after "PUC C. NO.", on its one line: to the frame's rule at 3400
    /*   8 */ figure("Label5", 1584, 1420, 3400 - 24 - 1584, 325, "", {"Arial", 8.25}, L),
    // value after "Vehicle Reg. No.": ends short of where stationery prints "Pass." (3000, 1850)
    /*   9 */ value("Label6", 1584, 1875, 1390, 295, "", {"Arial", 8.25}, L),
    /*  10 */ value("Label7", 1584, 2200, 1750, 315, "", {"Arial", 8.25}, L), // value after "Make"
    /*  11 */ value("Label8", 1584, 2675, 1740, 312, "", {"Arial", 8.25}, L), // value after "Model"
    /*  12 */ value("Label9", 1584, 3043, 1740, 450, "", {"Arial", 8.25}, L), // value after "Category"
    /*  13 */ value("Label10", 1600, 3475, 1740, 330, "", {"Arial", 8.25}, L), // value after "Engine Stoke"
    /*  14 */ value("Label11", 1584, 3888, 1740, 315, "", {"Arial", 8.25}, L), // value after "Date of Mfg."
    /*  15 */ value("Label12", 1584, 4350, 3870, 330, "", {"Arial", 8.25}, L), // value after "Emission Noms"
    /*  16 */ value("Label13", 1584, 4706, 1740, 315, "", {"Arial", 8.25}, L), // value after "Fuel"
    /*  17 */ value("Label14", 1584, 5124, 1740, 315, "", {"Arial", 8.25}, L), // value after "Date"
    /*  18 */ value("Label15", 1600, 5711, 1740, 330, "", {"Arial", 8.25}, L), // value after "Time"
    /*  19 */ value("Label16", 1600, 6275, 1740, 315, "", {"Arial", 8.25}, L), // value after "Valid up to"
    /*  20 */ value("Label17", 1644, 6800, 1710, 315, "", {"Arial", 8.25}, L), // value after "Testing Fees Rs." (1584, 1770 by design)
    /*  21 */ value("VLabel18", 144, 1028, 3456, 330, "", {"Arial", 11.25, true}, L), // centre name (load handler)
    /*  22 */ value("VLabel19", 8064, 6333, 2016, 270, "", {"Arial", 8.25}, C), // centre licence number (load handler)
    // The centre's name and address (load handler) between the licence row's box (to 6621) and
    // the frame's foot (7175), from the rule at 6025 to the frame's right side: the address two
    // lines deep for the longest the installation takes.
    /*  23 */ value("VLabel20", 6100, 6636, 4030, 210, "", {"Arial", 9, true}, C), // centre name (load handler)
    /*  24 */ value("VLabel21", 6100, 6850, 4030, 280, "", {"Arial", 8.25}, R), // centre address (load handler)
    /*  25 */ label("VLabel22", 5184, 2736, 765, 330, "PETROL", {"Arial", 9, true}, L),
    /*  26 */ value("Label23", 6048, 1822, 1008, 285, "", {"Arial", 8.25}, C), // top row, measured CO
    // identification (load handler; placed on stationery)
    /*  27 */ value(coloured("Label24", 7056, 6192, 2880, 165, "", {"Arial", 8.25}, R, 0xFF008000)),
    // vehicle number stamped on the photograph
    /*  28 */ value(coloured("Label25", 6398, 4064, 2445, 180, "", {"Arial", 8.25}, L, 0xFF008000)),
    /*  29 */ value("Label26", 7344, 3525, 2445, 165, "", {"Arial", 8.25}, L), // tested date and time
    /*  30 */ label("VLabel27", 1872, 144, 6630, 330, "POLLUTION UNDER CONTROL CERTIFICATE", {"Arial", 15}, L),
    /*  31 */ label("VLabel28", 1440, 576, 7335, 435, "TRANSPORT DEPARTMENT (GOVT. OF GUJARAT)", {"Arial", 15}, L),
    /*  32 */ label("VLabel29", 144, 1420, 1296, 345, "PUC C. NO.", {"Arial", 11.25, true}, L),
    /*  33 */ label("VLabel30", 144, 1875, 1575, 325, "Vehicle Reg. No.", {"Arial", 9.75}, L),
    /*  34 */ label("VLabel31", 144, 2200, 1155, 325, "Make", {"Arial", 9.75}, L),
    /*  35 */ label("VLabel32", 144, 2675, 1290, 315, "Model", {"Arial", 9.75}, L),
    /*  36 */ label("VLabel33", 144, 3024, 1290, 330, "Category", {"Arial", 9.75}, L),
    /*  37 */ label("VLabel34", 144, 3475, 1290, 330, "Engine Stoke", {"Arial", 9.75}, L),
    /*  38 */ label("VLabel35", 144, 3888, 1290, 315, "Date of Mfg.", {"Arial", 9.75}, L),
    /*  39 */ label("VLabel36", 144, 4350, 1440, 330, "Emission Noms", {"Arial", 9.75}, L),
    /*  40 */ label("VLabel37", 144, 4706, 1290, 315, "Fuel", {"Arial", 9.75}, L),
    /*  41 */ label("VLabel38", 144, 5124, 1290, 315, "Date", {"Arial", 9.75}, L),
    /*  42 */ label("VLabel39", 144, 5711, 1290, 285, "Time", {"Arial", 9.75}, L),
    /*  43 */ label("VLabel40", 144, 6275, 1290, 315, "Valid up to", {"Arial", 9.75}, L),
    /*  44 */ label("VLabel41", 144, 6800, 1480, 315, "Testing Fees Rs.", {"Arial", 9.75}, L), // 1245 wide by design
    // centre phone (load handler)
    // the centre's phone: two lines inside the heading row's frame (to 1375), to the rule at 6025
    /*  45 */ value("VLabel42", 3600, 1008, 2400, 355, "Phone Number", {"Arial", 8.25}, L),
    /*  46 */ label("VLabel43", 3456, 1440, 1500, 2016, "It is certified that this vehicle conferms to the emission level standards prescribed under rules 115 (2) of the central Motor Vehicles Rules, 1989", {"Arial", 8.25}, L),
    /*  47 */ label("VLabel44", 3456, 3456, 1140, 285, "Vehile Type :", {"Arial", 8.25}, L),
    /*  48 */ label("VLabel45", 3425, 6048, 2335, 660, "Autorised Signature with Stamp", {"Arial", 12, true}, C),
    /*  49 */ label("VLabel46", 6148, 3525, 1140, 250, "TESTED DATE", {"Arial", 8.25, true}, L),
    /*  50 */ label("VLabel47", 6336, 1440, 435, 285, "CO", {"Arial", 9.75, true}, L),
    /*  51 */ label("VLabel48", 7344, 1440, 435, 285, "HC", {"Arial", 9.75, true}, L),
    /*  52 */ label("VLabel49", 6075, 2175, 1155, 420, "Prescribed Standard Co.", {"Arial", 8.25, true}, L),
    /*  53 */ label("VLabel50", 7150, 2175, 1020, 420, "Measured Level Co.", {"Arial", 8.25, true}, L),
    /*  54 */ label("VLabel51", 5184, 3075, 870, 285, "CNG/LPG", {"Arial", 9, true}, L),
    /*  55 */ label("VLabel52", 8100, 2175, 1140, 420, "Prescribed Standard HC", {"Arial", 8.25, true}, L),
    /*  56 */ label("VLabel53", 9216, 2175, 900, 420, "Measured Level HC", {"Arial", 8.25, true}, L),
    /*  57 */ line("VLine1", 1550, 1400, 0, 5800),
    /*  58 */ line("VLine2", 6025, 1440, 0, 5616),
    /*  59 */ box("VShape1", 0, 975, 10200, 400),
    /*  60 */ box("VShape3", 0, 1780, 3400, 400),
    /*  61 */ box("VShape4", 0, 2592, 3405, 405),
    /*  62 */ box("VShape7", 0, 4675, 3405, 390),
    /*  63 */ box("VShape9", 0, 6624, 3405, 549),
    /*  64 */ line("VLine4", 0, 3475, 10200, 0),
    /*  65 */ line("VLine3", 8075, 1375, 0, 2100),
    /*  66 */ line("VLine5", 6048, 3775, 4150, 0),
    /*  67 */ line("VLine6", 4975, 3000, 5150, 0),
    // The result word: at 3000, 1850 by design, across the statement's frame and into its text; on
    // plain paper it stands beside the title, in the corner the title leaves free.
    /*  68 */ coloured("Label54", 9000, 144, 1200, 300, "Pass", {"Arial", 14.25}, L, 0xFFFF0000),
    /*  69 */ label("VLabel57", 8352, 1440, 435, 285, "CO2", {"Arial", 9.75, true}, L),
    /*  70 */ label("VLabel58", 9360, 1440, 420, 285, "O2", {"Arial", 9.75, true}, L),
    /*  71 */ label("VLabel59", 7488, 3800, 1725, 270, "TESTED VEHICLE", {"Arial", 9, true}, L),
    /*  72 */ label("VLabel60", 6192, 6336, 1875, 270, "Authorised Center Code :", {"Arial", 8.25}, C),
    /*  73 */ box("VShape13", 3400, 4675, 2625, 2500),
    /*  74 */ label("VLabel61", 6048, 1008, 4170, 380, // 345 high by design
               "CO. & HC Level at idealing(% Volume) (ppm) (N Hexane)", {"Arial", 8.25}, L),
    /*  75 */ value("Label62", 3600, 3750, 2120, 490, "", {"Arial", 8.25}, L), // vehicle type
    /*  76 */ value("Label63", 7175, 1822, 1008, 285, "", {"Arial", 8.25}, C), // top row, measured HC
    /*  77 */ value("Label64", 6048, 3050, 1008, 300, "", {"Arial", 8.25}, C), // "CNG/LPG" row, prescribed CO
    /*  78 */ value("Label65", 7200, 3024, 864, 300, "", {"Arial", 8.25}, C), // "CNG/LPG" row, measured CO
    /*  79 */ value("Label66", 9216, 3000, 864, 300, "", {"Arial", 8.25}, C), // "CNG/LPG" row, measured RHC or NMHC
    /*  80 */ value("Label67", 8208, 3024, 930, 300, "", {"Arial", 8.25}, C), // "CNG/LPG" row, prescribed RHC or NMHC
    /*  81 */ box("VShape5", 0, 3850, 3405, 405),
    /*  82 */ box("VShape8", 0, 5472, 3405, 720),
    /*  83 */ box("VShape12", 0, 0, 10200, 7175),
    /*  84 */ value("Label55", 8208, 1822, 930, 285, "", {"Arial", 8.25}, L), // top row, CO2
    /*  85 */ value("Label56", 9216, 1822, 970, 285, "", {"Arial", 8.25}, L), // top row, O2
    /*  86 */ box("VShape14", 6025, 6336, 4175, 285),
    /*  87 */ box("VShape6", 6025, 1750, 4175, 405),
    /*  88 */ box("VShape10", 7125, 1375, 2025, 2100),

};
static_assert(std::size(Detail) == 88);

constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 0, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 8385, Detail}, {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

// A4 portrait; the report is 11085 twips wide, at the origin (the printable area's corner), 50 twips
// below it.
constexpr double ReportWidth = 11085, TopMargin = 50;
static_assert(ReportWidth <= 11906);

} // namespace

const ReportDesign& GJPrintDesign()
{
    static constexpr ReportDesign design{"dsrGJPrint", "GJ Test Report", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, 0, TopMargin};
    return design;
}
