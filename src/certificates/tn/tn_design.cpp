// The Tamil Nadu certificate's design: three sections, the whole certificate in the page header
// Section2 (73 controls, addressed by position); the detail section is empty.
#include "certificates/tn/tn_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

// The vehicle's details stand in rows 288 twips apart: a long value prints on two lines, each as
// wide as the room before the next column's captions (4512, 8056).
constexpr double TwoLines = 280, LeftW = 4480 - 2500, RightW = 8020 - 6084;

constexpr ControlDesign Header[] = {
    /*   1 */ box("Shape1", 192, 432, 1680, 1152),
    /*   2 */ label("Label6", 432, 720, 1152, 630, "TRANSPORT DEPARTMENT SEAL", {"Arial", 6.75}, C),
    /*   3 */ label("Label1", 1872, 288, 9060, 285, // 8925 wide by design
               "Form (Computerised Pollution under Control Certificate) (Petrol/CNG/LPG)", {"Arial", 12.75, true}, C),
    /*   4 */ label("Label2", 3744, 576, 5400, 240, "((See Rule 116-B (10) (C) (Authorised by the Transport Department))", {"Arial", 8.25}, C),
    // centre name (load handler)
    /*   5 */ value("Label3", 2880, 912, 5550, 240, "Test Centre Name", {"Arial", 12, true}, C),
    /*   6 */ value("Label4", 2016, 1440, 8928, 240, "Address", {"Arial", 9}, C), // centre address (load handler)
    /*   7 */ value("Label5", 3744, 1644, 3990, 240, "Phone No", {"Arial", 9}, C), // centre phone (load handler)
    /*   8 */ label("Label11", 192, 3312, 2310, 240, "BS II Complaint :", {"Arial", 8.25}, L),
    /*   9 */ label("Label12", 192, 2448, 2310, 240, "I.D Number :", {"Arial", 8.25}, L),
    /*  10 */ label("Label15", 192, 2736, 2310, 240, "Vehicle Number :", {"Arial", 8.25}, L),
    /*  11 */ label("Label16", 192, 3024, 2310, 240, "Month & Year of Manufacture :", {"Arial", 8.25}, L),
    /*  12 */ label("Label17", 192, 3600, 2310, 240, "Odometer Reading(Kms) :", {"Arial", 8.25}, L),
    /*  13 */ label("Label24", 192, 3888, 2310, 240, "Certificate Valid upto :", {"Arial", 8.25}, L),
    /*  14 */ value("Label9", 2500, 3312, LeftW, TwoLines, "", {"Arial", 8.25}, L), // value after "BS II Complaint :"
    /*  15 */ figure("Label10", 2500, 2448, LeftW, TwoLines, "", {"Arial", 8.25}, L), // value after "I.D Number :", one line
    /*  16 */ value("Label13", 2500, 2736, LeftW, TwoLines, "", {"Arial", 8.25}, L), // value after "Vehicle Number :"
    /*  17 */ value("Label18", 2500, 3600, LeftW, TwoLines, "", {"Arial", 8.25}, L), // value after "Odometer Reading(Kms) :"
    /*  18 */ value("Label19", 2500, 3888, LeftW, TwoLines, "", {"Arial", 8.25}, L), // value after "Certificate Valid upto :"
    /*  19 */ label("Label20", 4512, 3312, 1695, 240, "Maker's Class :", {"Arial", 8.25}, L),
    /*  20 */ label("Label21", 4512, 2448, 1695, 240, "Type of Vehicle :", {"Arial", 8.25}, L),
    /*  21 */ label("Label22", 4512, 2736, 1695, 240, "Type of Engine :", {"Arial", 8.25}, L),
    /*  22 */ label("Label23", 4512, 3024, 1695, 240, "Maker's Name :", {"Arial", 8.25}, L),
    /*  23 */ value("Label25", 6084, 3312, RightW, TwoLines, "", {"Arial", 8.25}, L), // value after "Maker's Class :"
    /*  24 */ value("Label26", 6084, 2448, RightW, TwoLines, "", {"Arial", 8.25}, L), // value after "Type of Vehicle :"
    /*  25 */ value("Label27", 6084, 2736, RightW, TwoLines, "", {"Arial", 8.25}, L), // value after "Type of Engine :"
    /*  26 */ value("Label28", 6084, 3024, RightW, TwoLines, "", {"Arial", 8.25}, L), // value after "Maker's Name :"
    /*  27 */ label("Label29", 8056, 2448, 795, 240, "Fuel :", {"Arial", 8.25}, L),
    /*  28 */ label("Label30", 8056, 2736, 795, 240, "Date :", {"Arial", 8.25}, L),
    /*  29 */ label("Label31", 8056, 3024, 795, 240, "Time :", {"Arial", 8.25}, L),
    /*  30 */ value("Label32", 8820, 2448, 1260, 240, "", {"Arial", 8.25, true}, L), // value after "Fuel :"
    /*  31 */ value("Label33", 8820, 2736, 1260, 240, "", {"Arial", 8.25}, L), // value after "Date :"
    /*  32 */ value("Label34", 8820, 3024, 1260, 240, "", {"Arial", 8.25}, L), // value after "Time :"
    /*  33 */ label("Label35", 4800, 1944, 2451, 240, "Authorisation No. & Validity :", {"Arial", 9}, C),
    // centre licence number and validity (load handler)
    /*  34 */ value("Label36", 7250, 1944, 3744, 240, "", {"Arial", 9}, L),
    /*  35 */ line("Line13", 576, 4464, 4500, 0),
    /*  36 */ line("Line1", 576, 4796, 4500, 0),
    /*  37 */ line("Line2", 576, 5175, 1455, 0),
    /*  38 */ line("Line3", 576, 5520, 1455, 0),
    /*  39 */ line("Line4", 576, 5900, 4500, 0),
    /*  40 */ line("Line5", 576, 4464, 0, 1450),
    /*  41 */ line("Line6", 2016, 4464, 0, 1450),
    /*  42 */ label("Label37", 650, 4868, 1245, 240, "CO (% by Vol.)", {"Arial", 9, true}, L),
    /*  43 */ label("Label38", 650, 5225, 1290, 240, "HC (ppm)", {"Arial", 9, true}, L),
    /*  44 */ label("Label46", 650, 5600, 1245, 240, "LAMBDA", {"Arial", 9, true}, L),
    /*  45 */ label("Label54", 650, 4524, 1222, 240, "PARAMETER", {"Arial", 9, true}, L),
    /*  46 */ label("Label55", 3888, 4524, 870, 240, "Actual", {"Arial", 9, true}, L),
    /*  47 */ label("Label56", 2160, 4524, 1440, 240, "Regulation Limit", {"Arial", 9, true}, L),
    /*  48 */ line("Line7", 3700, 4464, 0, 1450),
    /*  49 */ line("Line8", 5040, 4464, 0, 1450),
    // "CO (% by Vol.)" row, "Actual" column
    /*  50 */ value("Label39", 3810, 4868, 1200, 240, "", {"Arial", 9.75, true}, L),
    /*  51 */ value("Label41", 3810, 5225, 1200, 240, "", {"Arial", 9.75, true}, L), // "HC (ppm)" row, "Actual" column
    /*  52 */ value("Label47", 3810, 5600, 1200, 240, "", {"Arial", 9.75, true}, L), // "LAMBDA" row, "Actual" column
    // "CO (% by Vol.)" row, "Regulation Limit" column
    /*  53 */ value("Label50", 2254, 4868, 1200, 240, "", {"Arial", 9.75, true}, L),
    // "HC (ppm)" row, "Regulation Limit" column
    /*  54 */ value("Label51", 2254, 5225, 1200, 240, "", {"Arial", 9.75, true}, L),
    // "LAMBDA" row, "Regulation Limit" column (not written; prints empty)
    /*  55 */ value("Label52", 2254, 5600, 1200, 240, "", {"Arial", 9.75, true}, L),
    /*  56 */ label("Label40", 576, 6048, 4470, 288, "* Permissible Limits at back of the Form", {"Arial", 9}, L),
    /*  57 */ label("Label7", 92, 1994, 2220, 450, "CENTRE CODE:", {"Arial", 12, true}, C),
    /*  58 */ value("Label8", 2304, 1994, 1725, 420, "", {"Arial", 12, true}, C), // centre station code (load handler)
    /*  59 */ label("Label42", 524, 6336, 2160, 285, "Validity:", {"Arial", 9.75, true}, C),
    /*  60 */ value("Label43", 2736, 6336, 1395, 285, "", {"Arial", 9.75, true}, C), // validity text
    /*  61 */ image("Image1", 5616, 3600, 4170, 2295), // vehicle photograph
    /*  62 */ label("Label44", 5664, 6048, 2310, 240, "Testing Charges :", {"Arial", 8.25}, L),
    /*  63 */ label("Label45", 5664, 6336, 2310, 240, "Centre Code :", {"Arial", 8.25}, L),
    /*  64 */ value("Label48", 8060, 6048, 1740, 240, "", {"Arial", 8.25}, L), // value after "Testing Charges :"
    // centre station code after "Centre Code :" (load handler; placed on stationery)
    /*  65 */ value("Label49", 8060, 6336, 1740, 240, "", {"Arial", 8.25}, L),
    /*  66 */ label("Label53", 432, 7632, 1695, 240, "Seal of Testing Station", {"Arial", 8.25}, C),
    /*  67 */ label("Label57", 8640, 7632, 2025, 435, "Signature of the Licence/ Testing Person", {"Arial", 8.25}, C),
    /*  68 */ label("Label58", 3024, 7632, 2010, 285, "Name of the Driver/ Owner", {"Arial", 8.25}, C),
    /*  69 */ label("Label59", 5616, 7632, 2310, 285, "Signature of the Driver/ Owner", {"Arial", 8.25}, C),
    /*  70 */ label("Label60", 2880, 1152, 5805, 240, "(Vehicle Emission Testing Centre)", {"Arial", 9}, C),
    // identification (load handler; placed on stationery)
    /*  71 */ value(coloured("Label61", 6912, 5616, 2880, 285, "Version", {"Arial", 8.25}, C, 0xFFFF0000)),
    // owner's name above "Name of the Driver/ Owner"
    /*  72 */ value("Label62", 3024, 7300, 2010, 285, "", {"Arial", 8.25}, C),
    // value after "Month & Year of Manufacture :"
    /*  73 */ value("Label14", 2500, 3024, LeftW, TwoLines, "", {"Arial", 8.25}, L),

};
static_assert(std::size(Header) == 73);

constexpr SectionDesign Sections[] = {
    {"Section2", SectionKind::PageHeader, 8325, Header},
    {"Section1", SectionKind::Detail, 0, {}},
    {"Section3", SectionKind::PageFooter, 120, {}},
};

// A4 portrait; the report is 11730 twips wide, at the origin (the printable area's corner), 50 twips
// below it.
constexpr double ReportWidth = 11730, TopMargin = 50;
static_assert(ReportWidth <= 11906);

} // namespace

const ReportDesign& TNPrintDesign()
{
    static constexpr ReportDesign design{"dsrTNPrint", "DataReport1", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, 0, TopMargin};
    return design;
}
