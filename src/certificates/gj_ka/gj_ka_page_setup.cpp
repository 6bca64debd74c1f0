#include "certificates/common/page_setup.h"
#include "certificates/common/page_setup_layouts.h"
#include "certificates/gj_ka/gj_certificate.h"
#include "certificates/gj_ka/ka_certificate.h"

// The stationery windows check every box by the one numeric rule (a text that is no number is
// emptied and the box takes the focus, so typing is possible only there); Save writes every box
// bound as a number, an empty box as 0; Default enables Save.

// Gujarat: boxes 0-61 show columns 0-61, defaults 62-123. The "Test Result" frame under both
// blocks holds three groups of four rows side by side (CO to O2, the petrol cells, the LPG cells),
// so the window keeps to a 768-pixel screen.
const PageSetupLayout& GJPageSetupLayout()
{
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmGJPrintSetup", "Page setup of Gujarat Print Format", "tbl_GJAlignments",
                          "&Properties", "&Alignments", "With label", "Without label", "Data Alignments",
                          "De&fault", "get default values", "&Save", "save changes", "&Close",
                          "You want to quit from this Window.", 15};
        constexpr std::pair<int, int> top{0, 11000}, cell{0, 10200}, move{-3500, 9500};
        const std::pair<int, int> ranges[] = {
            {0, 9800}, top, {0, 9500}, top, {0, 9800}, top, {0, 9800}, top, {0, 9550}, top, {0, 9800}, top,
            {0, 9800}, top, {0, 9800}, top, {0, 7400}, top, {0, 9500}, top, {0, 9500}, top, {0, 9500}, top,
            {0, 7400}, top, {0, 9500}, top, {0, 6500}, {-4000, 9000}, {0, 8000}, {0, 8500}, {0, 10000},
            {1500, 8000}, move, move, {0, 10000}, {0, 8000}};
        for (int i = 0; i < 62; ++i) {
            const auto [min, max] = i < 38 ? ranges[i] : (i % 2 ? top : cell);
            l.boxes.push_back({i, i + 62, min, max, false, 0});
        }
        SetTypingLimits(l.boxes, {28, 29, 38, 41, 42, 44, 47, 49, 51, 52, 54, 56, 58, 60}, {32});
        l.groups = {{{Headings("Left/Right", "Up/Down"), BoxRow("PUC C. No.", 0, 1), BoxRow("Vehicle Reg No.", 2, 3),
                      BoxRow("Make", 4, 5), BoxRow("Model", 6, 7), BoxRow("Category", 8, 9),
                      BoxRow("Engine Stroke", 10, 11), BoxRow("Mfg. Year", 12, 13), BoxRow("Emission Noms", 14, 15),
                      BoxRow("Fuel", 16, 17), BoxRow("Date", 18, 19)}},
                    {{Headings("Left/Right", "Up/Down"), BoxRow("Time", 20, 21), BoxRow("Valid up to", 22, 23),
                      BoxRow("Testing Fees Rs.", 24, 25), BoxRow("Image", 26, 27), BoxRow("Pass/ Fail", 28, 29),
                      BoxRow("Vehicle Type", 30, 31), BoxRow("Tested Date", 32, 33), MoveAllRow("Move All", 34, 35),
                      Headings("Height", "Width"), BoxRow("Image", 36, 37)}},
                    {{BoxRow("CO", 38, 39), BoxRow("HC", 40, 41), BoxRow("CO2", 42, 43), BoxRow("O2", 44, 45),
                      BoxRow("Std CO-PET", 46, 47), BoxRow("Msr CO-PET", 48, 49), BoxRow("Std HC-PET", 50, 51),
                      BoxRow("Msr HC-PET", 52, 53), BoxRow("Std CO-LPG", 54, 55), BoxRow("Msr CO-LPG", 56, 57),
                      BoxRow("Std HC-LPG", 58, 59), BoxRow("Msr HC-LPG", 60, 61)},
                     "Test Result", true, true, 4}};
        l.refusesEmptyBoxes = false;
        l.defaultEnablesSave = true;
        l.asPlaced = GJCertificateAsPlaced;
        l.longestTexts = GJLongestTexts;
        return l;
    }();
    return layout;
}

// Karnataka: boxes 0-33 show columns 0-33 (defaults 36-69); the hidden fee row 34-35 columns 70-71
// (no defaults: Default leaves them as stored); the six result cells 36-47 columns 74-85 (defaults
// 86-97), shown in a disabled frame, three on its left and three on its right; Move All 48-49
// columns 34-35 (defaults 98-99).
const PageSetupLayout& KAPageSetupLayout()
{
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmKAPrintSetup", "Page Setup of Karnataka Print format", "tbl_KAAlignments",
                          "P&roperties", "&Alignments", "with label", "without label", "Data Alignments",
                          "De&fault", "get default values", "&Save", "save changes", "&Close",
                          "You want to quit from this Window.", 15};
        constexpr std::pair<int, int> top{0, 11000}, cell{0, 11000}, move{-3500, 9500};
        const std::pair<int, int> ranges[] = {
            {0, 9800}, top, {0, 9500}, top, {0, 9800}, top, {0, 9800}, top, {0, 9550}, top, {0, 9800}, top,
            {0, 9800}, top, {0, 9800}, top, {0, 7400}, top, {0, 9500}, top, {0, 9500}, top, {0, 9500}, top,
            {0, 7400}, top, {0, 9500}, top, {0, 6500}, {-4000, 9000}, {0, 7250}, {0, 8000}, {1000, 3500},
            {1500, 4000}, {0, 7250}, {0, 8000}, cell, cell, cell, cell, cell, cell, cell, cell, cell, cell,
            cell, cell, move, move};
        for (int i = 0; i < 50; ++i) {
            PageSetupBox b{i, i + 36, ranges[i].first, ranges[i].second, false, 0};
            if (i == 34 || i == 35)
                b.column = b.defaultColumn = 36 + i; // the fee's place: 70, 71, its own default
            else if (i >= 36 && i <= 47)
                b.column = i + 38, b.defaultColumn = i + 50;
            else if (i >= 48)
                b.column = i - 14, b.defaultColumn = i + 50;
            l.boxes.push_back(b);
        }
        SetTypingLimits(l.boxes, {28, 29}, {32, 34});
        l.groups = {{{Headings("Left/Right", "Up/Down"), BoxRow("Serial No.:", 0, 1), BoxRow("I.D No.:", 2, 3),
                      BoxRow("Date of Test:", 4, 5), BoxRow("Time:", 6, 7), BoxRow("Vehicle No.:", 8, 9),
                      BoxRow("Mfg Date:", 10, 11), BoxRow("Odo Rdg.:", 12, 13), BoxRow("Fuel:", 14, 15),
                      BoxRow("Veh type:", 16, 17)}},
                    {{Headings("Left/Right", "Up/Down"), BoxRow("Engine type:", 18, 19), BoxRow("Make:", 20, 21),
                      BoxRow("Model:", 22, 23), BoxRow("Category:", 24, 25), BoxRow("Valid upto:", 26, 27),
                      BoxRow("Test Result:", 28, 29), BoxRow("Image:", 30, 31), BoxRow("Fee:", 34, 35, true),
                      MoveAllRow("Move All:", 48, 49), Headings("Height", "Width"), BoxRow("Image:", 32, 33)}},
                    {{BoxRow("Standard CO:", 36, 37), BoxRow("Measured CO:", 38, 39), BoxRow("Measured CO2:", 44, 45),
                      BoxRow("Standard HC:", 40, 41), BoxRow("Measured HC:", 42, 43), BoxRow("Measured O2:", 46, 47)},
                     "Test Result", true, false, 3}};
        l.refusesEmptyBoxes = false;
        l.defaultEnablesSave = true;
        l.asPlaced = KACertificateAsPlaced;
        l.longestTexts = KALongestTexts;
        l.itemNames = {{"Label77", "The result line"}};
        return l;
    }();
    return layout;
}

frmGJPrintSetup::frmGJPrintSetup() : PageSetupDialog(GJPageSetupLayout())
{
    setDefaultInstance(this);
    Form_Load();
}

frmKAPrintSetup::frmKAPrintSetup() : PageSetupDialog(KAPageSetupLayout())
{
    setDefaultInstance(this);
    Form_Load();
}
