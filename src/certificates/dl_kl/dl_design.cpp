// The default certificate's design: five sections, the whole certificate in the detail section
// Section1 (117 controls, addressed by position; S1 and S2 by name). Controls designed hidden
// (the emission norms and vehicle type rows, the further readings table) are kept: their
// positions are part of the design, and they never print.
#include "certificates/dl_kl/dl_certificate.h"

#include "certificates/common/design_controls.h"

using namespace Report;
using namespace DesignControls;

namespace {

// Each font is a family, a point size and an optional bold flag. This MS Sans Serif 8.25 face
// serves the left-hand captions 3-15.
constexpr Font MSS825{"MS Sans Serif", 8.25};
// Used by the gas-table heading 34 and by position 60.
constexpr Font MSS975{"MS Sans Serif", 9.75};
// The emission cells 52-59.
constexpr Font MSS975B{"MS Sans Serif", 9.75, true};
// Captions 16 and 17, and every stamp.
constexpr Font A9{"Arial", 9};
// Position 73 and the hidden readings values 104-115.
constexpr Font A9B{"Arial", 9, true};
// The centre block 28-32, the value column 61-71 and the serial 117.
constexpr Font A975B{"Arial", 9.75, true};
// Valid upto, position 72.
constexpr Font A1125B{"Arial", 11.25, true};
// The result sentence, position 116.
constexpr Font A18B{"Arial", 18, true};
constexpr Font BA1425B{"Book Antiqua", 14.25, true};
constexpr Font BA1125B{"Book Antiqua", 11.25, true};
// An opaque QRgb, alpha in the top byte, used as the stamps' colour.
constexpr QRgb Green = 0xFF00FF00;
// Passed where the visible flag goes; being false, every control given it is designed invisible,
// whatever its name suggests.
constexpr bool Hidden = false;

// The three stamps share Arial 9, left alignment, Green and the two trailing flags; they differ
// only in name, place, size and caption. value() then wraps each one at 75-77.
constexpr ControlDesign stamp(const char* name, double left, double top, double width, double height,
                              const char* caption)
{
    return {name, Kind::Label, left, top, width, height, caption, A9, L, Green, true, true};
}

// The further readings table (hidden): rows 330.67 twips apart from 5360, columns 919.75 apart
// from 3608; its names and values six rows from 5416, 340.2 apart.
constexpr double gridTop(int k) { return 5360 + k * (7344.0 - 5360.0) / 6; }
// gridTop(6) reaches 7344 and gridLeft(4) reaches 7287, the table's bottom and right edges;
// gridLeft(1) is 3608 + 919.75 = 4527.75.
constexpr double gridLeft(int k) { return 3608 + k * (7287.0 - 3608.0) / 4; }
// rowTop(5) is 7117, the last of the six rows; rowTop(1) is 5416 + 340.2 = 5756.2.
constexpr double rowTop(int k) { return 5416 + k * (7117.0 - 5416.0) / 5; }

// The certificate number, registration number, make and model: two lines deep (their rows are
// 609 twips apart), as wide as the room before the complaint note.
constexpr double DetailW = 1800, DetailH = 480;
// The certificate number, on its one line: to the result line beside it (3744).
constexpr double NumberW = 3744 - 40 - 1587;
// The centre's name and address: across the box S2 around them.
constexpr double CentreL = 7430, CentreW = 3120;

constexpr ControlDesign Detail[] = {
    /*   1 */ label("Label1", 2592, 0, 7260, 285, "POLLUTION UNDER CONTROL CERTIFICATE", BA1425B, C),
    /*   2 */ label("Label2", 3024, 432, 6480, 285, "TRANSPORT DEPARTMENT, GOVT. OF NCT OF DELHI", BA1125B, C),
    /*   3 */ label("Label3", 144, 720, 615, 285, "S. No.", MSS825),
    /*   4 */ label("Label4", 57, 1191, 1191, 227, "PUCC No. DL-", MSS825),
    /*   5 */ label("Label5", 57, 1814, 1247, 227, "Vehicle Reg.No.", MSS825),
    /*   6 */ label("Label6", 57, 2437, 1191, 227, "Make", MSS825),
    /*   7 */ label("Label7", 57, 3060, 1191, 227, "Model", MSS825),
    /*   8 */ label("Label8", 57, 3683, 1191, 227, "Category", MSS825),
    /*   9 */ label("Label9", 57, 4252, 1185, 225, "Engine Stroke", MSS825),
    /*  10 */ label("Label10", 57, 4876, 1470, 225, "Date of Registration", MSS825),
    /*  11 */ label("Label11", 57, 5499, 1185, 225, "Emission Norms", MSS825, L, Hidden),
    /*  12 */ label("Label12", 57, 5547, 1185, 225, "Fuel", MSS825),
    /*  13 */ label("Label13", 57, 6114, 1185, 225, "Date", MSS825),
    /*  14 */ label("Label14", 57, 6737, 1185, 225, "Time", MSS825),
    /*  15 */ label("Label15", 0, 7344, 1185, 225, "Valid upto", MSS825),
    /*  16 */ label("Label16", 3628, 4479, 1095, 285, "Vehicle Type", A9, L, Hidden),
    /*  17 */ label("Label17", 3458, 3345, 2085, 915,
                    "In case of any complaint/ comments please send your response as per form given overleaf.", A9),
    /*  18 */ label("Label18", 3456, 7344, 1665, 240, "Authorised Signatory:"),
    /*  19 */ label("Label19", 3472, 7937, 1440, 240, "Name:"),
    /*  20 */ label("Label20", 7470, 7778, 1785, 240, "Authorised Centre Code"),
    // The four boxes of the centre code.
    /*  21 */ line("Line1", 9351, 7805, 1155, 0),
    /*  22 */ line("Line2", 9351, 8090, 1155, 0),
    /*  23 */ line("Line3", 9351, 7805, 0, 285),
    /*  24 */ line("Line4", 9636, 7805, 0, 285),
    /*  25 */ line("Line5", 9921, 7805, 0, 285),
    /*  26 */ line("Line6", 10206, 7805, 0, 285),
    /*  27 */ line("Line7", 10491, 7805, 0, 285),
    /*  28 */ value("Label21", 9379, 7841, 210, 240, "Label21", A975B, C),
    /*  29 */ value("Label22", 9664, 7841, 210, 240, "Label21", A975B, C),
    /*  30 */ value("Label23", 9949, 7841, 210, 240, "Label21", A975B, C),
    /*  31 */ value("Label24", 10234, 7841, 210, 240, "Label21", A975B, C),
    /*  32 */ value("Label25", CentreL, 8240, CentreW, 240, "Centre Name", A975B),
    /*  33 */ value("Label26", CentreL, 8495, CentreW, 350, "Address"),
    /*  34 */ label("Label27", 6011, 1872, 3690, 240, "CO & HC level at Idling (% volume) (ppm)", MSS975),
    // The gas table's grid.
    /*  35 */ line("Line8", 5783, 2220, 4800, 0),
    /*  36 */ line("Line9", 5783, 2693, 4800, 0),
    /*  37 */ line("Line10", 5783, 4205, 4800, 0),
    /*  38 */ line("Line11", 5811, 3449, 4785, 0),
    /*  39 */ line("Line12", 5782, 2210, 0, 1995),
    /*  40 */ line("Line13", 6353, 2210, 0, 1995),
    /*  41 */ line("Line14", 7417, 2210, 0, 1995),
    /*  42 */ line("Line15", 8481, 2210, 0, 1995),
    /*  43 */ line("Line16", 9545, 2211, 0, 1994),
    /*  44 */ line("Line17", 10609, 2211, 0, 1994),
    /*  45 */ label("Label28", 5843, 2383, 540, 240, "Fuel"),
    /*  46 */ label("Label29", 5811, 2929, 540, 240, "Petrol"),
    /*  47 */ label("Label30", 5840, 3642, 450, 420, "CNG/LPG"),
    /*  48 */ label("Label31", 6413, 2269, 945, 465, "Prescribed Standard Co"),
    /*  49 */ label("Label32", 7559, 2268, 765, 465, "Measured Level Co."),
    /*  50 */ label("Label33", 8504, 2268, 990, 465, "Prescribed Standard HC"),
    /*  51 */ label("Label34", 9638, 2268, 795, 465, "Measured Level HC."),
    // The petrol row and the CNG/LPG row.
    /*  52 */ value("Label35", 6413, 2929, 945, 240, "--", MSS975B, C),
    /*  53 */ value("Label36", 7512, 2929, 897, 240, "--", MSS975B, C),
    /*  54 */ value("Label37", 8598, 2929, 885, 240, "--", MSS975B, C),
    /*  55 */ value("Label38", 9685, 2929, 803, 240, "--", MSS975B, C),
    /*  56 */ value("Label39", 6413, 3710, 945, 240, "--", MSS975B, C),
    /*  57 */ value("Label40", 7512, 3710, 897, 240, "--", MSS975B, C),
    /*  58 */ value("Label41", 8598, 3710, 885, 240, "--", MSS975B, C),
    /*  59 */ value("Label42", 9685, 3685, 803, 240, "--", MSS975B, C),
    // The value column.
    /*  60 */ value("Label43", 2880, 864, 1215, 240, "", MSS975),
    /*  61 */ figure("Label44", 1587, 1191, NumberW, DetailH, "Label43", A975B),
    /*  62 */ value("Label45", 1587, 1815, DetailW, DetailH, "Label43", A975B),
    /*  63 */ value("Label46", 1587, 2439, DetailW, DetailH, "Label43", A975B),
    /*  64 */ value("Label47", 1587, 3048, DetailW, DetailH, "Label43", A975B),
    /*  65 */ value("Label48", 1587, 3657, 1695, 225, "Label43", A975B),
    /*  66 */ value("Label49", 1587, 4266, 1695, 225, "Label43", A975B),
    /*  67 */ value("Label50", 1587, 4875, 1695, 225, "Label43", A975B),
    /*  68 */ value("Label51", 1587, 5484, 1695, 225, "Label43", A975B, L, Hidden),
    /*  69 */ value("Label52", 1587, 5517, 1695, 225, "Label43", A975B),
    /*  70 */ value("Label53", 1587, 6126, 1695, 225, "Label43", A975B),
    /*  71 */ value("Label54", 1587, 6735, 1695, 225, "Label43", A975B),
    /*  72 */ value("Label55", 1296, 7344, 1680, 240, "Label43", A1125B),
    /*  73 */ value("Label56", 3628, 4819, 3175, 225, "Label43", A9B, L, Hidden),
    /*  74 */ {"Image1", Kind::Image, 7654, 4932, 2940, 2430},
    // Stamps over the photograph.
    /*  75 */ value(stamp("Label57", 7766, 4993, 2307, 240, "Code")),
    /*  76 */ value(stamp("Label58", 7766, 5276, 2307, 255, "Date on :")),
    /*  77 */ value(stamp("Label59", 7767, 6973, 2265, 240, "Time :")),
    /*  78 */ box("S1", 0, 7200, 3060, 405),
    /*  79 */ box("S2", 7370, 8220, 3210, 645),
    // The further readings table, hidden.
    /*  80 */ line("Line18", 3602, gridTop(0), 3685, 0, Hidden),
    /*  81 */ line("Line19", 3602, gridTop(1), 3685, 0, Hidden),
    /*  82 */ line("Line20", 3602, gridTop(2), 3685, 0, Hidden),
    /*  83 */ line("Line21", 3602, gridTop(3), 3685, 0, Hidden),
    /*  84 */ line("Line22", 3602, gridTop(4), 3685, 0, Hidden),
    /*  85 */ line("Line23", 3602, gridTop(5), 3685, 0, Hidden),
    /*  86 */ line("Line24", 3602, gridTop(6), 3685, 0, Hidden),
    /*  87 */ line("Line25", gridLeft(0), 5359, 0, 2055, Hidden),
    /*  88 */ line("Line26", gridLeft(1), 5359, 0, 2055, Hidden),
    /*  89 */ line("Line27", gridLeft(2), 5359, 0, 2055, Hidden),
    /*  90 */ line("Line28", gridLeft(3), 5359, 0, 2055, Hidden),
    /*  91 */ line("Line29", gridLeft(4), 5359, 0, 2055, Hidden),
    /*  92 */ label("Label60", 3659, rowTop(0), 1150, 240, "CO2", Own, L, Hidden),
    /*  93 */ label("Label61", 3659, rowTop(1), 1150, 240, "O2", Own, L, Hidden),
    /*  94 */ label("Label62", 3659, rowTop(2), 1150, 240, "NOx", Own, L, Hidden),
    /*  95 */ label("Label63", 3659, rowTop(3), 1150, 240, "CO Corrected", Own, L, Hidden),
    /*  96 */ label("Label64", 3659, rowTop(4), 1150, 240, "RPM", Own, L, Hidden),
    /*  97 */ label("Label65", 3659, rowTop(5), 1150, 240, "Oil temperature", Own, L, Hidden),
    /*  98 */ label("Label66", 5597, rowTop(0), 980, 240, "Sensor temp", Own, L, Hidden),
    /*  99 */ label("Label67", 5597, rowTop(1), 980, 240, "Pressure", Own, L, Hidden),
    /* 100 */ label("Label68", 5597, rowTop(2), 980, 240, "Lambda", Own, L, Hidden),
    /* 101 */ label("Label69", 5597, rowTop(3), 980, 240, "AFR", Own, L, Hidden),
    /* 102 */ label("Label70", 5597, rowTop(4), 980, 240, "PEF", Own, L, Hidden),
    /* 103 */ label("Label71", 5597, rowTop(5), 980, 240, "", Own, L, Hidden),
    /* 104 */ label("Label72", 4856, rowTop(0), 678, 240, "", A9B, L, Hidden),
    /* 105 */ label("Label73", 4856, rowTop(1), 678, 240, "", A9B, L, Hidden),
    /* 106 */ label("Label74", 4856, rowTop(2), 678, 240, "", A9B, L, Hidden),
    /* 107 */ label("Label75", 4856, rowTop(3), 678, 240, "", A9B, L, Hidden),
    /* 108 */ label("Label76", 4856, rowTop(4), 678, 240, "", A9B, L, Hidden),
    /* 109 */ label("Label77", 4856, rowTop(5), 678, 240, "", A9B, L, Hidden),
    /* 110 */ label("Label78", 6624, rowTop(0), 663, 240, "", A9B, L, Hidden),
    /* 111 */ label("Label79", 6624, rowTop(1), 663, 240, "", A9B, L, Hidden),
    /* 112 */ label("Label80", 6624, rowTop(2), 663, 240, "", A9B, L, Hidden),
    /* 113 */ label("Label81", 6624, rowTop(3), 663, 240, "", A9B, L, Hidden),
    /* 114 */ label("Label82", 6624, rowTop(4), 663, 240, "", A9B, L, Hidden),
    /* 115 */ label("Label83", 6624, rowTop(5), 663, 240, "", A9B, L, Hidden),
    /* 116 */ label("Label84", 3744, 1152, 5325, 570, "Label84", A18B),
    /* 117 */ value("Label85", 1584, 720, 1290, 300, "", A975B),
};
// Checks only the count, 117, the position SerialNo addresses last; two entries swapped would pass
// unnoticed.
static_assert(std::size(Detail) == 117);

// Only Section1, the detail, holds controls, with a height of 9450. The report header is 240 high,
// and the other three sections are 0. Builders and DLCertificateAsPlaced look it up by the name
// Section1.
constexpr SectionDesign Sections[] = {
    {"Section4", SectionKind::ReportHeader, 240, {}}, {"Section2", SectionKind::PageHeader, 0, {}},
    {"Section1", SectionKind::Detail, 9450, Detail},  {"Section3", SectionKind::PageFooter, 0, {}},
    {"Section5", SectionKind::ReportFooter, 0, {}},
};

} // namespace

const ReportDesign& DLPrintDesign()
{
    // Page width 11906 and height 16838 are in the same twips as the control coordinates, with
    // Arial 8.25 as the report's font. The static constexpr object is built once, so every caller,
    // including DLCertificateAsPlaced's fresh models, reads the same design.
    static constexpr ReportDesign design{"dsrDLPrint", "Test Report", {"Arial", 8.25}, 11906, 16838, Sections,
                                         /*reportWidth*/ 0, /*from the origin*/ 0, 0};
    return design;
}
