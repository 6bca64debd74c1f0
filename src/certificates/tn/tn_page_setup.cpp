#include "certificates/common/page_setup.h"
#include "certificates/common/page_setup_layouts.h"
#include "certificates/tn/tn_certificate.h"

// The stationery windows check every box by the one numeric rule (a text that is no number is
// emptied and the box takes the focus, so typing is possible only there); Save writes every box
// bound as a number, an empty box as 0; Default enables Save.

// Tamil Nadu: boxes 0-35 show columns 0-35 (defaults 36-71); the result cells 36-45 columns 72-81
// (defaults 88-97); Move All 46-47 columns 86-87 (defaults 98-99). The photograph's height and
// width stand under "Height" and "Width", its place under "Left/Right" and "Up/Down".
// Every range holds the certificate's own design: the time and the centre code print in the right
// column at 8820 and 8060 (as the fuel, the date and the fee beside them, whose spinners reach
// 9500), and the photograph is 4170 wide; those three spinners reach that far.
const PageSetupLayout& TNPageSetupLayout()
{
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmTNprintsetup", "Page Setup of Tamil Nadu Print format", "tbl_TNAlignments",
                          "P&roperties", "&Alignments", "with label", "without label", "Data Alignments",
                          "De&fault", "get default values", "&Save", "save changes", "&Close",
                          "You want to quit from this Window.", 15};
        constexpr std::pair<int, int> top{0, 11000}, cell{0, 11000}, move{-3500, 9500};
        const std::pair<int, int> ranges[] = {
            {0, 9800}, top, {0, 9500}, top, {0, 9800}, top, {0, 9800}, top, {0, 9550}, top, {0, 9800}, top,
            {0, 9800}, top, {0, 9800}, top, {0, 7400}, top, {0, 9500}, top, {0, 9500}, top, {0, 9500}, top,
            {0, 9500}, top, {0, 9500}, top, {0, 9500}, {-4000, 9000}, {0, 7250}, {0, 8000}, {1000, 3500},
            {1500, 4170}, {0, 7250}, {0, 8000}, cell, cell, cell, cell, cell, cell, cell, cell, cell, cell,
            move, move};
        for (int i = 0; i < 48; ++i) {
            PageSetupBox b{i, i + 36, ranges[i].first, ranges[i].second, false, 0};
            if (i >= 36 && i <= 45)
                b.column = i + 36, b.defaultColumn = i + 52;
            else if (i >= 46)
                b.column = i + 40, b.defaultColumn = i + 52;
            l.boxes.push_back(b);
        }
        SetTypingLimits(l.boxes, {28, 29}, {32});
        l.groups = {{{Headings("Left/Right", "Up/Down"), BoxRow("ID Number", 0, 1), BoxRow("Vehicle No.", 2, 3),
                      BoxRow("Mfg. Date.", 4, 5), BoxRow("BS II Comp.", 6, 7), BoxRow("Odometer", 8, 9),
                      BoxRow("Vaild Upto", 10, 11), BoxRow("Vehicle Type", 12, 13), BoxRow("Engine Type", 14, 15),
                      BoxRow("Make:", 16, 17)}},
                    {{Headings("Left/Right", "Up/Down"), BoxRow("Model:", 18, 19), BoxRow("Fuel", 20, 21),
                      BoxRow("Date", 22, 23), BoxRow("Time", 24, 25), BoxRow("Fee", 26, 27),
                      BoxRow("Centre Code", 28, 29), BoxRow("Image:", 34, 35), BoxRow("Name", 30, 31),
                      MoveAllRow("Move All:", 46, 47), Headings("Height", "Width"), BoxRow("Image:", 32, 33)}},
                    {{BoxRow("Standard CO:", 36, 37), BoxRow("Measured CO:", 38, 39), BoxRow("Measured Lambda:", 44, 45),
                      BoxRow("Standard HC:", 40, 41), BoxRow("Measured HC:", 42, 43)},
                     "Test Result", true, true, 3}};
        l.refusesEmptyBoxes = false;
        l.defaultEnablesSave = true;
        l.asPlaced = TNCertificateAsPlaced;
        l.longestTexts = TNLongestTexts;
        return l;
    }();
    return layout;
}

frmTNprintsetup::frmTNprintsetup() : PageSetupDialog(TNPageSetupLayout())
{
    setDefaultInstance(this);
    Form_Load();
}
