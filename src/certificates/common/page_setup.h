#pragma once

#include "session/window_protocol.h"
#include "platform/report/report.h"

#include <QList>
#include <QString>
#include <array>
#include <vector>

class AlignmentRow;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class UpDown;
class UpDownBox;

// The page-setup windows, one per layout family, shown modally by ShowPageSetup. Closing any of
// them, however it closes: RestoreToolbarAfterDialog(OpenFlagPageSetup, Page setup). It never
// asks about unsaved changes.
class PageSetupWindow : public ProtocolDialog
{
    Q_OBJECT
public:
    PageSetupWindow(const QString& name, const QString& caption);
    QPushButton* cmdClose = nullptr;

    // The window could not read what it shows (its load failed and told why): it offers nothing
    // to save, and ShowPageSetup closes it instead of showing it.
    virtual bool loadFailed() const { return false; }

protected:
    void Form_Unload() override;
};

// What a layout's page-setup window is made of. Every layout has the same window: a "Properties"
// tab with the print type (WithLabel, written to WITHLABEL the moment an option is chosen) and an
// "Alignments" tab with one box per value of the current block of the layout's alignment row,
// each with its spinner, plus Default (copies the factory defaults into the boxes) and Save (writes
// the boxes into the current block); Close outside the tabs. The table below is all that differs.

// One box: the alignment column it shows and saves, the column of its factory default, its
// spinner's range, whether typing is refused, and how many characters may be typed (0: any).
struct PageSetupBox
{
    int column = 0;
    int defaultColumn = 0;
    int minimum = 0;
    int maximum = 0;
    bool locked = true;
    int typingLimit = 0;
};

// A line of the Alignments tab: a pair of column headings (first box -1), or a row of two boxes
// under the last headings with its caption on the left.
struct PageSetupLine
{
    const char* caption = nullptr; // row caption, or the first heading
    const char* heading2 = nullptr; // the second heading of a headings line
    int first = -1;
    int second = -1;
    bool hidden = false;
    bool moveAll = false; // the Move All pair, which moves every item

    bool isHeadings() const { return first < 0; }
};

inline PageSetupLine Headings(const char* first, const char* second)
{
    return {first, second};
}
inline PageSetupLine BoxRow(const char* caption, int first, int second, bool hidden = false)
{
    return {caption, nullptr, first, second, hidden};
}
inline PageSetupLine MoveAllRow(const char* caption, int first, int second)
{
    return {caption, nullptr, first, second, false, true};
}

// The typing limits of the stationery layouts' boxes (Gujarat, Karnataka, Tamil Nadu): 5
// characters in the odd boxes up to 27 and in the boxes named in `five`, none in those named in
// `unlimited`, 4 in every other box.
inline void SetTypingLimits(std::vector<PageSetupBox>& boxes, std::initializer_list<int> five,
                            std::initializer_list<int> unlimited)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i].typingLimit = i % 2 == 1 && i <= 27 ? 5 : 4;
    for (int i : five)
        boxes[size_t(i)].typingLimit = 5;
    for (int i : unlimited)
        boxes[size_t(i)].typingLimit = 0;
}

// A group of lines. Groups stand side by side in the order given; a group marked below stands
// under all of them, across the whole width, in a frame when it names one; a disabled group shows
// its values but cannot be used. A group with rows per column set lays its lines out in columns
// of that many rows side by side, each column with its own captions and pair of boxes.
struct PageSetupGroup
{
    std::vector<PageSetupLine> lines;
    const char* frame = nullptr;
    bool below = false;
    bool enabled = true;
    int rowsPerColumn = 0; // 0: one column
};

struct PageSetupLayout
{
    const char* window;  // "frmWBPrintSetup": the window's object name
    const char* caption; // the designed caption
    const char* table;   // "tbl_WBAlignments"
    const char* propertiesTab;
    const char* alignmentsTab;
    const char* withLabel;    // option 0
    const char* withoutLabel; // option 1
    const char* alignmentsHeading;
    const char* defaultCaption;
    const char* defaultTip; // nullptr: no tooltip
    const char* saveCaption;
    const char* saveTip;
    const char* closeCaption;
    const char* closeTip;
    int step; // twips per spinner click
    std::vector<PageSetupBox> boxes{};
    std::vector<PageSetupGroup> groups{};
    // A box whose text is not a number (empty text included) is emptied and gets the focus.
    bool checksNumbers = true;
    // Save refuses empty boxes ("Some fields are left empty."); otherwise an empty box saves 0.
    bool refusesEmptyBoxes = true;
    // Default enables Save itself, also when no box changed.
    bool defaultEnablesSave = false;
    // Save is enabled until Load disables it (it stays enabled when Load fails).
    bool saveEnabledAtDesign = false;
    // Load's first step: the caption for these state indices.
    std::vector<std::pair<int, const char*>> stateCaptions{};
    // The layout's certificate as its builder places it for an alignment row and a print mode
    // (with label: true), before any value is written. Save measures it against the paper.
    Report::ReportModel (*asPlaced)(const AlignmentRow& row, bool withLabel) = nullptr;
    // Puts into the labels of a certificate so placed what each can print at most (LongestText);
    // a value label it leaves alone fills its box. Save measures that.
    void (*longestTexts)(Report::ReportModel& placed) = nullptr;
    // What the alert calls the items that no row of boxes places (a frame, a rule, a value moved
    // by Move All alone): the control's name in the design, and the item as the operator sees it
    // on the certificate ("The page border").
    std::vector<std::pair<const char*, const char*>> itemNames{};
};

// The stored side of a page-setup window, without widgets. The table must be one of the layouts'
// alignment tables; its columns are addressed by ordinal.
namespace PageSetupStore {
// Writes values[k] (bound as numbers) into column columns[k] of the table's one row, in one
// transaction: either every column is written or, on any failure, none. Throws TovixError (3021
// when the table has no row).
void save(const QString& table, const QList<int>& columns, const QList<double>& values);
} // namespace PageSetupStore

namespace PageSetupCheck {
// The page-setup window's alert when the boxes' values (values[k] for column columns[k], the rest
// of the layout's row as stored) would put an item of the certificate off its paper, printed with
// the print type now chosen (withLabelNow) or with the other one; empty text when everything stays
// on the paper. An item counts as far as what it can print reaches (PaperCheck, with the
// layout's longest texts). The paper is the page the print goes out on (Printer::sheetOf); on a
// printer that reports a printable area, an item keeps within that area, or within as far as it
// reaches at the Default values where that is further. Throws TovixError when the row cannot be
// read.
QString offPaperText(const PageSetupLayout& layout, bool withLabelNow, const QList<int>& columns,
                     const QList<double>& values);
// The item at a position of a section as the alert names it: the row of boxes that places it
// ("The item "Vehicle no.""), that is a row one of whose boxes, changed by a twip, moves the
// item's box, of those the row that moves fewest items, never the Move All row; an item no such
// row places by the layout's name for it (itemNames), else by what it is: its fixed caption
// ("The caption "Valid upto""), the photograph, a frame, a rule, a value.
QString itemName(const PageSetupLayout& layout, const AlignmentRow& row, bool withLabel, int section, int position);
// The certificate as the check measures it: placed for the row and print type, every label
// holding what it can print at most, on the paper of the printer it goes to.
Report::ReportModel asMeasured(const PageSetupLayout& layout, const AlignmentRow& row, bool withLabel);
} // namespace PageSetupCheck

// The one page-setup dialog, built from a layout's table. Its steps, as every layout has them:
//
// Load: the state's caption where the table names one; box i receives its column's number as
//   text; WithLabel takes WITHLABEL when that is not empty, and the option showing it is selected,
//   which writes WITHLABEL back; the Properties tab is shown; Save is disabled.
// Box change: where the layout checks numbers, a text that is not a number is emptied and the
//   box gets the focus; Save is enabled in every case.
// Default: box i receives its default column's number (and Save is enabled where the layout says).
// Save: every box must hold a number (an empty box: the alert, or 0 where the layout allows it);
//   what the certificate prints must stay on its paper, printed with label and without, as the
//   layout's builder would place it for the boxes' values, every label holding the longest text
//   the program can put there (PageSetupCheck; else the alert names the item that would leave
//   the paper, which edge and by how many twips; the boxes keep their texts, Save stays enabled);
//   the row is written in one transaction; "data has been saved successfully"; Save disabled.
// Load, Default and Save report any failure (no row, an empty cell or one without a number, a
// database error) in the error box "Error No:" + number + two line breaks + description, titled
// "Error message", and skip their remaining steps: a failed Save stores nothing and leaves Save
// enabled and the boxes as they were. A window whose Load failed shows boxes that are empty or
// not the stored row: nothing in it can be saved (Save, Default and the boxes stay unusable), and
// ShowPageSetup closes it after the box; the next opening reads the row afresh.
class PageSetupDialog : public PageSetupWindow
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetupLayout& layout);

    const PageSetupLayout& Layout;
    QTabWidget* SSTab1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QList<QLineEdit*> Text1;
    QList<UpDown*> UpDown1;
    QList<UpDownBox*> Boxes; // Boxes[i] holds Text1[i] and UpDown1[i]
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdSave = nullptr;

    void Form_Load();
    void Option1_Click(int index);
    void SSTab1_Click();
    void Text1_Change(int index);
    void cmdDefault_Click();
    void cmdSave_Click();
    bool loadFailed() const override { return m_loadFailed; }

private:
    void build();
    bool m_loadFailed = false;
    QWidget* buildGroup(const PageSetupGroup& group, QWidget* parent);
    void showError(int number, const QString& description);
};

class frmWBPrintSetup : public PageSetupDialog, public DefaultInstance<frmWBPrintSetup>
{
    Q_OBJECT
public:
    frmWBPrintSetup();
};

class frmDLPrintSetup : public PageSetupDialog, public DefaultInstance<frmDLPrintSetup>
{
    Q_OBJECT
public:
    frmDLPrintSetup();
};

class frmKLPrintSetup : public PageSetupDialog, public DefaultInstance<frmKLPrintSetup>
{
    Q_OBJECT
public:
    frmKLPrintSetup();
};

// The Gujarat, Karnataka and Tamil Nadu windows (their tables in src/certificates/gj_ka and
// src/certificates/tn).
class frmGJPrintSetup : public PageSetupDialog, public DefaultInstance<frmGJPrintSetup>
{
    Q_OBJECT
public:
    frmGJPrintSetup();
};

class frmKAPrintSetup : public PageSetupDialog, public DefaultInstance<frmKAPrintSetup>
{
    Q_OBJECT
public:
    frmKAPrintSetup();
};

class frmTNprintsetup : public PageSetupDialog, public DefaultInstance<frmTNprintsetup>
{
    Q_OBJECT
public:
    frmTNprintsetup();
};

// Shows the configured state's page-setup window modally over the main window; the West Bengal
// family's window is captioned after the state first (loading it first).
void ShowPageSetup();
