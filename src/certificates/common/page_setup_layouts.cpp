/*
 * Holds the page-setup tables of the West Bengal family, the default (Delhi) layout and Kerala,
 * plus the constructors of their three windows. Each table is built once, by a lambda, into a
 * function-local static and returned by reference; PageSetupDialog keeps that reference as Layout,
 * so the table must outlive every window. The boxes helper pairs box i with column i and with
 * default column offset + i. Each constructor hands its table to PageSetupDialog, registers the
 * window as its default instance, and then loads it at once.
 */
#include "certificates/common/page_setup_layouts.h"

#include "certificates/common/page_setup.h"
#include "certificates/dl_kl/dl_certificate.h"
#include "certificates/dl_kl/kl_certificate.h"
#include "certificates/wb/wb_certificate.h"

namespace {

// Box i shows column i and takes its default from column defaultsOffset + i; ranges[i] is its
// spinner's {minimum, maximum}.
std::vector<PageSetupBox> boxes(int defaultsOffset, std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<PageSetupBox> out;
    int i = 0;
    for (const auto& [min, max] : ranges) {
        // Every box starts locked with no typing limit; a layout that takes typing overrides those
        // two fields afterwards. With offset 32, box 5 shows column 5 and takes its Default from
        // column 37.
        out.push_back({i, defaultsOffset + i, min, max, true, 0});
        // The position in ranges is the box index, so reordering the ranges changes which column
        // each box shows and saves.
        ++i;
    }
    return out;
}

} // namespace

// West Bengal, Orissa, Tripura, Bihar, Nagaland: columns 0-21, defaults 32-53. The value boxes
// are locked; the photograph's size and Move All (18-21) take typing.
const PageSetupLayout& WBPageSetupLayout()
{
    // A function-local static is initialised once, on the first call, even with concurrent
    // callers. Later calls return the same table.
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmWBPrintSetup", "Page Setup of West Bengal Print format", "tbl_WBAlignments",
                          "P&roperties", "&Alignments", "with label", "without label", "Data  Alignments",
                          "&Default", "get default values", "&Save", "save changes", "Cl&ose", "exit", 15};
        // Twenty-two ranges give boxes 0-21. The loop below writes boxes 18-21 and the rows name
        // indices up to 21, so the list must reach that far.
        constexpr std::pair<int, int> left{0, 8000}, top{0, 9999};
        l.boxes = boxes(32, {left, top, left, top, left, top, left, top, left, top, left, top, left, top,
                             {0, 7000}, top, {0, 1000}, {-999, 1400}, {1000, 2500}, {1000, 3500},
                             {-3500, 9500}, {-3500, 9500}});
        // Boxes 18 and 19 are the image's height and width, and 20 and 21 are the Move All pair.
        // These are the rows placed under the HEIGHT/WIDTH headings and the Move All row.
        for (int i = 18; i <= 21; ++i)
            l.boxes[size_t(i)].locked = false;
        // The Move All row comes before the HEIGHT/WIDTH headings, so only the image-size row
        // falls under them. Every row above uses the LEFT/TOP headings.
        l.groups = {{{Headings("LEFT", "TOP"), BoxRow("Vehicle no.:", 0, 1), BoxRow("Date of issue:", 2, 3),
                      BoxRow("CO   (%):", 4, 5), BoxRow("HC   (ppm):", 6, 7), BoxRow("PUCC issued:", 8, 9),
                      BoxRow("Valid upto:", 10, 11), BoxRow("License no.:", 12, 13), BoxRow("Image:", 14, 15),
                      BoxRow("Bottom Data:", 16, 17), MoveAllRow("Move All:", 20, 21), Headings("HEIGHT", "WIDTH"),
                      BoxRow("Image:", 18, 19)}}};
        // Only states 20 and 24 get their own caption; any other state keeps the designed West
        // Bengal caption.
        l.stateCaptions = {{20, "Page Setup of Orissa Print format"}, {24, "Page Setup of Tripura Print format"}};
        l.asPlaced = WBCertificateAsPlaced;
        l.longestTexts = WBLongestTexts;
        // Shape10 is a control of the design that no row of boxes places. Without this entry the
        // alert would name it only by what it is, such as a frame.
        l.itemNames = {{"Shape10", "The page border"}};
        return l;
    }();
    return layout;
}

// The default layout: columns 0-49, defaults 58-107, every box locked, 5 twips a click.
const PageSetupLayout& DLPageSetupLayout()
{
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmDLPrintSetup", "Page Setup of Delhi Print format", "tbl_DLAlignments", "P&roperties",
                          "&Alignments", "with label", "without label", "Data Alignments", "&Default",
                          "get default values", "&Save", "save changes", "Cl&ose", nullptr, 5};
        constexpr std::pair<int, int> left{0, 8500}, top{0, 9999}, gas{0, 14000}, move{-3500, 9500};
        // The rows below name boxes up to 49, so this list must reach index 49. Boxes 28-43 share
        // the gas range.
        l.boxes = boxes(58, {left, top, left, top, left, top, left, top, left, top, left, top, left,
                             top,  left, top, left, top, left, top, left, top, left, top, left, top,
                             {0, 7300}, top, gas, gas, gas, gas, gas, gas, gas, gas, gas, gas, gas,
                             gas,  gas, gas, gas, gas, {0, 7800}, {0, 9000}, {1000, 3200}, {1500, 3700},
                             move, move});
        l.groups = {{{Headings("LEFT", "TOP"), BoxRow("Serial No. :", 0, 1), BoxRow("PUCC No. :", 2, 3),
                      BoxRow("Vehicle Reg. No. :", 4, 5), BoxRow("Make :", 6, 7), BoxRow("Model :", 8, 9),
                      BoxRow("Category :", 10, 11), BoxRow("Engine Stroke :", 12, 13),
                      BoxRow("Date of Reg.:", 14, 15), BoxRow("Norms :", 16, 17), BoxRow("Fuel :", 18, 19),
                      BoxRow("Date :", 20, 21), BoxRow("Time :", 22, 23), BoxRow("Valid upto :", 24, 25)}},
                    {{Headings("LEFT", "TOP"), BoxRow("Vehicle type :", 26, 27), BoxRow("Petrol Std CO :", 28, 29),
                      BoxRow("Petrol Msr CO :", 30, 31), BoxRow("Petrol Std HC :", 32, 33),
                      BoxRow("Petrol Msr HC :", 34, 35), BoxRow("CNG Std CO :", 36, 37),
                      BoxRow("CNG Msr CO :", 38, 39), BoxRow("CNG Std HC :", 40, 41), BoxRow("CNG Msr HC :", 42, 43),
                      BoxRow("Image :", 44, 45), MoveAllRow("Move All :", 48, 49), Headings("HEIGHT", "WIDTH"),
                      BoxRow("Image :", 46, 47)}}};
        // All boxes keep the helper's locked default, so only the spinners change their values.
        l.checksNumbers = false; // no box takes typing
        l.defaultEnablesSave = true;
        l.asPlaced = DLCertificateAsPlaced;
        l.longestTexts = DLLongestTexts;
        // Keyed by the control names of the Delhi design. Each entry gives the words the off-paper
        // alert uses for an item that no row places.
        l.itemNames = {{"Label84", "The result line"},
                       {"S1", "The frame around the validity"},
                       {"S2", "The frame around the centre's name and address"}};
        return l;
    }();
    return layout;
}

// Kerala: columns 0-33, defaults 42-75; every box takes typing, some of them only a few
// characters; an empty box saves as 0.
const PageSetupLayout& KLPageSetupLayout()
{
    static const PageSetupLayout layout = [] {
        PageSetupLayout l{"frmKLPrintSetup", "Page setup of K.L Print Format", "tbl_KLAlignments", "&Properties",
                          "&Alignments", "With label", "Without label", "Data Alignments", "&Default", nullptr,
                          "&Save", nullptr, "Cl&ose", nullptr, 15};
        constexpr std::pair<int, int> top{0, 12000}, far{0, 9800}, move{-3500, 9500};
        // The rows name boxes up to 33, so this list must reach index 33.
        l.boxes = boxes(42, {{0, 9300}, top, {0, 9300}, top, {0, 9300}, top, {0, 9300}, top, {0, 8600}, top,
                             far, top, far, top, far, top, far, top, far, top, {0, 9600}, top,
                             {-576, 9500}, {-3800, 12000}, {0, 6000}, {0, 8000}, {0, 9100}, top, {0, 3700},
                             {0, 5700}, move, move, {0, 9500}, {0, 11000}});
        for (PageSetupBox& b : l.boxes)
            b.locked = false;
        // Any box not named here or in the next loop keeps limit 0 and takes text of any length,
        // for example boxes 0-16.
        for (int i : {17, 19, 21, 22, 23, 27, 33})
            l.boxes[size_t(i)].typingLimit = 5;
        for (int i : {24, 25, 26, 28, 29, 30, 31, 32})
            l.boxes[size_t(i)].typingLimit = 4;
        // The Model row shows columns 32 and 33 in the first group. The order on screen does not
        // follow the column order.
        l.groups = {{{Headings("Left/Right", "Up/Down"), BoxRow("Regis. No. :", 0, 1), BoxRow("Date of test :", 2, 3),
                      BoxRow("Engine No. :", 4, 5), BoxRow("Make :", 6, 7), BoxRow("Class of Veh :", 8, 9),
                      BoxRow("Serial No. :", 10, 11), BoxRow("Time :", 12, 13), BoxRow("Year of mfg :", 14, 15),
                      BoxRow("Model:", 32, 33)}},
                    {{Headings("Left/Right", "Up/Down"), BoxRow("Speedo Rdg :", 16, 17), BoxRow("Fuel :", 18, 19),
                      BoxRow("Vaid Upto :", 20, 21), BoxRow("Test Results :", 22, 23), BoxRow("Image :", 24, 25),
                      BoxRow("Pass/Fail :", 26, 27), MoveAllRow("Move All :", 30, 31), Headings("Height", "Width"),
                      BoxRow("Image :", 28, 29)}}};
        // With this off, an empty box saves as 0 instead of raising the alert.
        l.refusesEmptyBoxes = false;
        l.defaultEnablesSave = true;
        l.saveEnabledAtDesign = true;
        l.asPlaced = KLCertificateAsPlaced;
        l.longestTexts = KLLongestTexts;
        return l;
    }();
    return layout;
}

frmWBPrintSetup::frmWBPrintSetup() : PageSetupDialog(WBPageSetupLayout())
{
    setDefaultInstance(this);
    // The load runs inside the constructor, so a new window already holds its row or has set
    // loadFailed. ShowPageSetup checks that flag before showing the window.
    Form_Load();
}

frmDLPrintSetup::frmDLPrintSetup() : PageSetupDialog(DLPageSetupLayout())
{
    setDefaultInstance(this);
    Form_Load();
}

frmKLPrintSetup::frmKLPrintSetup() : PageSetupDialog(KLPageSetupLayout())
{
    setDefaultInstance(this);
    Form_Load();
}
