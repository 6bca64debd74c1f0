/*
 * Builds and runs a certificate layout's page-setup window. Its Properties tab chooses printing
 * with or without captions, kept in the WITHLABEL setting and app().WithLabel. Its Alignments tab
 * holds one number box per column of the layout's alignment table. Form_Load fills the boxes from
 * the stored row and Default fills them from the default columns. Save checks the typed numbers,
 * asks PageSetupCheck whether any item would print off the paper in either print type, then writes
 * all boxes in one transaction through PageSetupStore. PageSetupCheck places the certificate
 * through the layout's asPlaced, puts the longest possible text into each value label and names
 * the worst item.
 */
#include "certificates/common/page_setup.h"

#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "certificates/common/alignment.h"
#include "certificates/common/certificate_layout.h"
#include "certificates/common/longest_text.h"
#include "certificates/common/paper_check.h"
#include "platform/database.h"
#include "platform/disk_stop.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/up_down.h"
#include "platform/wheel_guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Every caption, name and message in the layout tables is a narrow string read as Latin-1.
QString text(const char* s)
{
    return QString::fromLatin1(s);
}

constexpr const char* EmptyBoxText = "Some fields are left empty.";
constexpr const char* EmptyBoxTitle = "Alert message";
constexpr const char* SavedText = "data has been saved successfully";
constexpr const char* SavedTitle = "Saving print alignments";
constexpr const char* ErrorTitle = "Error message";


QLabel* heading(const char* caption, QWidget* parent)
{
    auto* l = new QLabel(text(caption), parent);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    return l;
}

QLabel* columnHeading(const char* caption, QWidget* parent)
{
    auto* l = new QLabel(text(caption), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const char* name, const char* caption, const char* tip, QWidget* parent)
{
    auto* b = new QPushButton(text(caption), parent);
    b->setObjectName(text(name));
    if (tip)
        b->setToolTip(text(tip));
    b->setAutoDefault(false); // no button of the window is pressed by Enter
    return b;
}

void setTabStop(QWidget* w, bool on)
{
    // ClickFocus keeps the widget usable with the mouse but takes it out of the Tab order.
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void PageSetupStore::save(const QString& table, const QList<int>& columns, const QList<double>& values)
{
    // columns and values pair up by index: values[k] goes into column columns[k].
    Q_ASSERT(columns.size() == values.size());
    QSqlDatabase db = Database::connection();
    // The whole update runs in one transaction; any throw after it starts rolls back and rethrows,
    // so the row is either fully updated or left as it was.
    if (!db.transaction())
        throw sqlFailure(db, db.lastError());
    try {
        // Refuses a name that is not one of the alignment tables (so the name is never operator
        // text) and a table without its row.
        AlignmentRow::read(table);
        // Columns by ordinal: their names as the table itself gives them.
        const QSqlRecord record = db.record(table);
        QStringList assignments;
        QVariantList binds;
        for (qsizetype k = 0; k < columns.size(); ++k) {
            // Column ordinals are checked against the table's field count before any SQL is built.
            if (columns[k] < 0 || columns[k] >= record.count())
                throw TovixError(9, QStringLiteral("Subscript out of range"));
            // Names come from the table and are escaped by the driver, and numbers are bound. For
            // example, columns {3, 4} give set <field 3> = ?, <field 4> = ?.
            assignments << db.driver()->escapeIdentifier(record.fieldName(columns[k]), QSqlDriver::FieldName)
                               + QStringLiteral(" = ?");
            binds << QVariant(values[k]);
        }
        // Only the first row of the table is updated, the one AlignmentRow::read found.
        sqlExec(db,
                QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(QStringLiteral(", "))
                    + QStringLiteral(" where rowid = (select rowid from ") + table + QStringLiteral(" limit 1)"),
                binds);
        // A commit that fails is thrown like any other failure, so the catch below rolls it back.
        if (!commitWorking(db))
            throw sqlFailure(db, db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------

PageSetupWindow::PageSetupWindow(const QString& name, const QString& caption)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void PageSetupWindow::Form_Unload()
{
    // Closing the window passes the page-setup open flag and toolbar button to
    // RestoreToolbarAfterDialog.
    RestoreToolbarAfterDialog(&WindowOpenFlags::OpenFlagPageSetup, TbButton::PageSetup);
}

// ---------------------------------------------------------------------------------------------

PageSetupDialog::PageSetupDialog(const PageSetupLayout& layout)
    : PageSetupWindow(text(layout.window), text(layout.caption)), Layout(layout)
{
    // The constructor only builds the widgets; the stored values and the print type arrive in
    // Form_Load.
    build();
}

void PageSetupDialog::build()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setUsesScrollButtons(false);

    // Properties: the print type.
    auto* properties = new QWidget(SSTab1);
    auto* p = new QVBoxLayout(properties);
    QLabel* printType = heading("Print type", properties);
    printType->setObjectName(QStringLiteral("Label8"));
    p->addWidget(printType);
    // Index 0 is the with-caption option and 1 the without-caption one; Form_Load and
    // Option1_Click both rely on this order.
    const char* options[2] = {Layout.withLabel, Layout.withoutLabel};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(text(options[i]), properties);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        auto* indent = new QHBoxLayout;
        indent->addSpacing(120);
        indent->addWidget(Option1[i]);
        indent->addStretch();
        p->addSpacing(24);
        p->addLayout(indent);
        // Wired to clicked, not toggled: setChecked alone does not run the handler, which is why
        // Form_Load calls it directly.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    p->addStretch();

    // Alignments: the boxes in their groups, Default and Save.
    auto* alignments = new QWidget(SSTab1);
    // Box i of Layout.boxes becomes entry i of Boxes, Text1 and UpDown1; the group lines name
    // boxes by that index.
    for (int i = 0; i < int(Layout.boxes.size()); ++i) {
        const PageSetupBox& box = Layout.boxes[size_t(i)];
        auto* b = new UpDownBox(QStringLiteral("Text1_%1").arg(i), QStringLiteral("UpDown1_%1").arg(i), alignments);
        b->setRange(box.minimum, box.maximum);
        b->setStep(Layout.step);
        b->setLocked(box.locked);
        // A limit of zero or less leaves the box without a typing limit.
        if (box.typingLimit > 0)
            b->setTypingLimit(box.typingLimit);
        // As designed: boxes 285 twips high and about 720 wide, spinners 255 x 285.
        b->box()->setFixedSize(48, 20);
        b->spinner()->setArrowSize(QSize(17, 10));
        b->box()->setFocusPolicy(Qt::ClickFocus); // never a tab stop
        Boxes << b;
        Text1 << b->box();
        UpDown1 << b->spinner();
        // textChanged fires on typing and also on setText, so Form_Load and Default pass through
        // Text1_Change too.
        connect(b->box(), &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
    auto* a = new QVBoxLayout(alignments);
    QLabel* dataHeading = heading(Layout.alignmentsHeading, alignments);
    dataHeading->setObjectName(QStringLiteral("Label9"));
    a->addWidget(dataHeading);
    auto* side = new QHBoxLayout;
    side->setSpacing(24);
    // Two passes: groups not marked below sit side by side at the top, then the others are stacked
    // beneath, each keeping the layout's order.
    for (const PageSetupGroup& g : Layout.groups)
        if (!g.below)
            side->addWidget(buildGroup(g, alignments), 0, Qt::AlignTop);
    side->addStretch();
    a->addLayout(side);
    for (const PageSetupGroup& g : Layout.groups)
        if (g.below)
            a->addWidget(buildGroup(g, alignments));
    a->addStretch();
    cmdDefault = button("cmdDefault", Layout.defaultCaption, Layout.defaultTip, alignments);
    cmdSave = button("cmdSave", Layout.saveCaption, Layout.saveTip, alignments);
    // Save starts in its designed state; Form_Load disables it again once the boxes are filled.
    cmdSave->setEnabled(Layout.saveEnabledAtDesign);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDefault);
    buttons->addWidget(cmdSave);
    a->addLayout(buttons);

    SSTab1->addTab(properties, text(Layout.propertiesTab));
    SSTab1->addTab(alignments, text(Layout.alignmentsTab));
    SSTab1->setCurrentIndex(1); // as designed; Load shows the Properties tab

    // Close stands outside the tabs and is the cancel button (Esc).
    cmdClose = button("cmdClose", Layout.closeCaption, Layout.closeTip, this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTab1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(cmdClose);
    outer->addLayout(closeRow);
    // With a fixed size constraint the window takes its layout's size and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Form_Load calls SSTab1_Click itself when the index is already 0, since setCurrentIndex(0)
    // would then emit nothing.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // Close rejects the dialog, the same as Esc.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    takeWheelOnlyWhenChosenIn(this);
}

QWidget* PageSetupDialog::buildGroup(const PageSetupGroup& group, QWidget* parent)
{
    // A group with a frame caption becomes a titled QGroupBox; one without a caption is a bare
    // widget with no margins.
    QWidget* w = group.frame ? new QGroupBox(text(group.frame), parent) : new QWidget(parent);
    auto* grid = new QGridLayout(w);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4); // rows 360 twips apart
    if (!group.frame)
        grid->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (const PageSetupLine& line : group.lines) {
        // Columns of the grid: caption, first box, second box, a gap before the next column.
        const int r = group.rowsPerColumn > 0 ? n % group.rowsPerColumn : n;
        const int c = group.rowsPerColumn > 0 ? n / group.rowsPerColumn * 4 : 0;
        if (c > 0)
            grid->setColumnMinimumWidth(c - 1, 12);
        // A headings line labels the two box columns instead of holding boxes.
        if (line.isHeadings()) {
            grid->addWidget(columnHeading(line.caption, w), r, c + 1, Qt::AlignLeft);
            grid->addWidget(columnHeading(line.heading2, w), r, c + 2, Qt::AlignLeft);
        } else {
            auto* caption = new QLabel(text(line.caption), w);
            grid->addWidget(caption, r, c);
            grid->addWidget(Boxes[line.first], r, c + 1);
            grid->addWidget(Boxes[line.second], r, c + 2);
            // A hidden line keeps its boxes in the grid, only invisible; Save still reads and
            // stores their values.
            for (QWidget* x : {static_cast<QWidget*>(caption), static_cast<QWidget*>(Boxes[line.first]),
                               static_cast<QWidget*>(Boxes[line.second])})
                x->setVisible(!line.hidden);
        }
        ++n;
    }
    // Disabling the group disables every box inside it.
    w->setEnabled(group.enabled);
    return w;
}

void PageSetupDialog::showError(int number, const QString& description)
{
    Dialogs::error(QStringLiteral("Error No:"), number, QStringLiteral("\r\n\r\n"), description, text(ErrorTitle));
}

void PageSetupDialog::Form_Load()
{
    try {
        // The title follows the current state; if several entries match, the last one wins.
        for (const auto& [state, caption] : Layout.stateCaptions)
            if (app().StateIndex == state)
                setWindowTitle(text(caption));
        // Each box shows its own column of the stored row; a read or value failure ends the load
        // through the catch below.
        const AlignmentRow row = AlignmentRow::read(text(Layout.table));
        for (int i = 0; i < Text1.size(); ++i)
            Text1[i]->setText(Num::toText(row.value(Layout.boxes[size_t(i)].column)));
        // An empty setting keeps the current app().WithLabel; any other text must read as a
        // boolean, or the load fails with Type mismatch.
        const QString stored = SettingsStore::get(QStringLiteral("WITHLABEL"));
        if (!stored.isEmpty()) {
            const std::optional<bool> withLabel = Num::toBool(stored);
            if (!withLabel)
                throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
            app().WithLabel = *withLabel;
        }
        // Selecting the option runs its handler, so the setting is written back as shown.
        const int option = app().WithLabel ? 0 : 1;
        Option1[option]->setChecked(true);
        Option1_Click(option);
        // Form_Load calls SSTab1_Click directly when the Properties tab is already current,
        // because setCurrentIndex(0) would not signal a change.
        if (SSTab1->currentIndex() == 0)
            SSTab1_Click();
        else
            SSTab1->setCurrentIndex(0);
        // Filling the boxes ran Text1_Change, which enabled Save; it is turned off again until the
        // operator changes something.
        cmdSave->setEnabled(false);
    } catch (const TovixError& e) {
        // What the boxes show is not the stored row: none of it may be written back over it.
        m_loadFailed = true;
        cmdSave->setEnabled(false);
        cmdDefault->setEnabled(false);
        for (UpDownBox* b : Boxes)
            b->setEnabled(false);
        showError(e.number, e.description);
    }
}

// A print type that cannot be stored is told, and the print type in use and its option stay as
// they were.
void PageSetupDialog::Option1_Click(int index)
{
    // The setting is written first; app().WithLabel changes only when that write succeeds.
    if (!SettingsStore::set(QStringLiteral("WITHLABEL"), index == 0 ? QStringLiteral("True") : QStringLiteral("False"))) {
        Dialogs::message(SettingsStore::lastFailure(), text(ErrorTitle), Dialogs::Icon::Critical);
        Option1[app().WithLabel ? 0 : 1]->setChecked(true);
        return;
    }
    app().WithLabel = index == 0;
}

void PageSetupDialog::SSTab1_Click()
{
    // Tab 1 is Alignments. There the spinners, Save and Default take Tab while the options do not;
    // on Properties it is the reverse. The text boxes are never tab stops.
    const bool alignments = SSTab1->currentIndex() == 1;
    for (QRadioButton* o : Option1)
        setTabStop(o, !alignments);
    for (UpDown* s : UpDown1)
        setTabStop(s, alignments);
    setTabStop(cmdSave, alignments);
    setTabStop(cmdDefault, alignments);
}

void PageSetupDialog::Text1_Change(int index)
{
    QLineEdit* box = Text1[index];
    // For layouts that check numbers, text that is not numeric is cleared and focus returns to the
    // box. The recursive call with the empty text does not clear it again.
    if (Layout.checksNumbers && !Num::isNumeric(box->text())) {
        if (!box->text().isEmpty())
            box->setText(QString()); // comes back here with the empty text
        box->setFocus();
    }
    // Any change enables Save, except after a failed load.
    cmdSave->setEnabled(!m_loadFailed);
}

void PageSetupDialog::cmdDefault_Click()
{
    // After a failed load, Default and Save do nothing even if reached.
    if (m_loadFailed)
        return;
    try {
        // Defaults come from each box's default column of the row, read afresh from the table.
        const AlignmentRow row = AlignmentRow::read(text(Layout.table));
        for (int i = 0; i < Text1.size(); ++i)
            Text1[i]->setText(Num::toText(row.value(Layout.boxes[size_t(i)].defaultColumn)));
    } catch (const TovixError& e) {
        showError(e.number, e.description);
        return;
    }
    // setText has already enabled Save for any box whose text changed; layouts with
    // defaultEnablesSave also enable it when nothing changed.
    if (Layout.defaultEnablesSave)
        cmdSave->setEnabled(true);
}

void PageSetupDialog::cmdSave_Click()
{
    if (m_loadFailed)
        return;
    QList<int> columns;
    QList<double> values;
    try {
        for (int i = 0; i < Text1.size(); ++i) {
            const QString t = Text1[i]->text();
            double v = 0;
            // An empty box either stops the save with a message or, for layouts that allow it, is
            // stored as 0.
            if (t.isEmpty()) {
                if (Layout.refusesEmptyBoxes) {
                    Dialogs::message(text(EmptyBoxText), text(EmptyBoxTitle), Dialogs::Icon::Critical);
                    return;
                }
            } else if (Num::isNumeric(t)) {
                v = Num::val(t);
            } else {
                // Only a number reaches the table.
                throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
            }
            columns << Layout.boxes[size_t(i)].column;
            values << v;
        }
        // Checked before anything is written: any off-paper text cancels the save with a message.
        if (const QString offPaper = PageSetupCheck::offPaperText(Layout, app().WithLabel, columns, values);
            !offPaper.isEmpty()) {
            Dialogs::message(offPaper, text(EmptyBoxTitle), Dialogs::Icon::Critical);
            return;
        }
        const QString state = AboutStateName(app().StateIndex);
        // The guard lives to the end of the try block, around the store. Its texts name what was
        // being stored, generically when the state has no name.
        const DiskStop::Writing writing(
            state.isEmpty() ? QStringLiteral("the page setup was being stored")
                            : QStringLiteral("the page setup of %1 was being stored").arg(state),
            QStringLiteral("The positions may be the ones set or those before."),
            QStringLiteral("Then open Page setup and check the positions on its Alignments tab before printing; save "
                           "them again if they are not the ones you set."));
        PageSetupStore::save(text(Layout.table), columns, values);
    } catch (const TovixError& e) {
        showError(e.number, e.description);
        return;
    }
    // The success message appears and Save is disabled only after the store returned without an
    // error.
    Dialogs::message(text(SavedText), text(SavedTitle));
    cmdSave->setEnabled(false);
}

// The row that moves fewest items is the one the operator changes for the item; an item Move All
// alone moves is named as the layout's table names it (the page border), else by what it is.
QString PageSetupCheck::itemName(const PageSetupLayout& layout, const AlignmentRow& typed, bool withLabel,
                                 int section, int position)
{
    // The certificate is placed at the typed values; then each box in turn is raised by 1 and the
    // item's box compared with its place here.
    const Report::ReportModel placed = layout.asPlaced(typed, withLabel);
    const auto boxOf = [](const Report::Control& c) { return QRectF(c.left, c.top, c.width, c.height); };
    const Report::Section& s = placed.section(section);
    const Report::Control& item = s.control(position);
    const char* best = nullptr;
    qsizetype fewest = 0;
    for (const PageSetupGroup& g : layout.groups)
        for (const PageSetupLine& line : g.lines) {
            // Headings, hidden lines and Move All lines are never named, so the named row is never
            // the one that moves everything.
            if (line.isHeadings() || line.hidden || line.moveAll)
                continue;
            for (const int b : {line.first, line.second}) {
                const int column = layout.boxes[size_t(b)].column;
                Report::ReportModel moved;
                try {
                    // A raised row that cannot be placed is skipped as a candidate.
                    moved = layout.asPlaced(typed.with({column}, {typed.value(column) + 1}), withLabel);
                } catch (const TovixError&) {
                    continue;
                }
                const Report::Section& m = moved.section(section);
                // A box that leaves the item where it was cannot be the item's row.
                if (boxOf(m.control(position)) == boxOf(item))
                    continue;
                // The box that moves the fewest controls wins. On a tie the first one found stays,
                // because of the strict <; a box moving 1 control beats one moving 5.
                qsizetype count = 0;
                for (qsizetype i = 0; i < s.controls.size(); ++i)
                    count += boxOf(m.controls[i]) != boxOf(s.controls[i]);
                if (!best || count < fewest)
                    best = line.caption, fewest = count;
            }
        }
    if (best) {
        // The caption loses trailing colons and spaces: "Photo Left :" becomes "Photo Left".
        QString name = text(best).simplified();
        while (name.endsWith(u':') || name.endsWith(u' '))
            name.chop(1);
        return QStringLiteral("The item \"%1\"").arg(name);
    }
    // Reached when no single box moves the item: the layout's own name for the control is used,
    // else a name by kind.
    for (const auto& [control, name] : layout.itemNames)
        if (item.name == QLatin1String(control))
            return QString::fromLatin1(name);
    switch (item.kind) {
    case Report::Kind::Label:
        // Wrapping labels are fixed captions and named by their text; other labels hold values.
        if (item.fit == Report::Fit::Wrap)
            return QStringLiteral("The caption \"%1\"").arg(item.caption);
        return QStringLiteral("A value of the certificate");
    case Report::Kind::Line: return QStringLiteral("A rule of the certificate");
    case Report::Kind::Rectangle:
    case Report::Kind::RoundedRectangle: return QStringLiteral("A frame of the certificate");
    case Report::Kind::Image: return QStringLiteral("The photograph");
    }
    return QStringLiteral("An item of the certificate");
}

namespace {

// The row with every box at its Default value; none when a Default cannot be read.
std::optional<AlignmentRow> defaultRow(const PageSetupLayout& layout, const AlignmentRow& row)
{
    QList<int> columns;
    QList<double> values;
    try {
        for (const PageSetupBox& b : layout.boxes) {
            columns << b.column;
            values << row.value(b.defaultColumn);
        }
        // Every box's column takes the value of its default column; a read that throws gives none,
        // and the check then has no Default places to allow for.
        return row.with(columns, values);
    } catch (const TovixError&) {
        return std::nullopt;
    }
}

} // namespace

QString PageSetupCheck::offPaperText(const PageSetupLayout& layout, bool withLabelNow, const QList<int>& columns,
                                     const QList<double>& values)
{
    // A layout without asPlaced has no check: empty text lets the save go on.
    if (!layout.asPlaced)
        return {};
    // The stored row with the typed columns replaced, so any column without a box keeps its stored
    // value.
    const AlignmentRow typed = AlignmentRow::read(text(layout.table)).with(columns, values);
    // The print type in use is checked first, then the other; the first one with an item off the
    // paper gives the message, so a save must fit both print types.
    for (const bool withLabel : {withLabelNow, !withLabelNow}) {
        const Report::ReportModel measured = asMeasured(layout, typed, withLabel);
        // Where ink may go: the page the print goes out on; on a printer that leaves a band
        // unprinted along its edges, the part of the page that printer prints, but an item that
        // at the Default values already prints further (a frame's outer pen on the edge, a design
        // wider or taller than that printer prints) may reach as far as it does there: the
        // Default place always saves.
        const Printer::Sheet sheet = Printer::sheetOf(measured);
        std::optional<Report::ReportModel> atDefaults;
        // The Default-place model is built only for a printer with unprinted margins, where it
        // widens what may be reached.
        if (sheet.hasMargins())
            if (const std::optional<AlignmentRow> defaults = defaultRow(layout, typed))
                atDefaults = asMeasured(layout, *defaults, withLabel);
        const QList<PaperCheck::OffPaper> off =
            PaperCheck::itemsOffPaper(measured, sheet.printable, atDefaults ? &*atDefaults : nullptr);
        if (off.isEmpty())
            continue;
        // The first item listed is the one named; the others are only counted.
        const PaperCheck::OffPaper& worst = off.first();
        // Whole twips, as the boxes show them; a part of a twip counts as one.
        const qint64 twips = qint64(std::ceil(worst.twips - 1e-6));
        const QString edge = PaperCheck::edgeText(worst.edge);
        QString beyond = QStringLiteral("beyond %1 of the paper").arg(edge);
        if (sheet.hasMargins()) {
            const QString area = QStringLiteral("the printable area of the printer \"%1\" at %2").arg(sheet.printer, edge);
            beyond = worst.pastTolerated
                       ? QStringLiteral("further beyond %1 than it prints at the Default values").arg(area)
                       : QStringLiteral("beyond ") + area;
        }
        // One pass, so that a caption holding "%" stays as it is.
        QString message = QStringLiteral("%1 would print %2 %3 %4 (printed %5).")
                              .arg(itemName(layout, typed, withLabel, worst.section, worst.position),
                                   QString::number(twips), twips == 1 ? QStringLiteral("twip") : QStringLiteral("twips"),
                                   beyond, text(withLabel ? layout.withLabel : layout.withoutLabel).toLower());
        // With three items off, the message adds "2 more items would print off the paper too."
        if (off.size() > 1)
            message += QStringLiteral(" %1 more %2 would print %3 too.")
                           .arg(off.size() - 1)
                           .arg(off.size() == 2 ? QStringLiteral("item") : QStringLiteral("items"),
                                sheet.hasMargins() ? QStringLiteral("outside that area") : QStringLiteral("off the paper"));
        return message + QStringLiteral("\r\n\r\nNothing has been saved: correct the values and save again.");
    }
    return {};
}

Report::ReportModel PageSetupCheck::asMeasured(const PageSetupLayout& layout, const AlignmentRow& row, bool withLabel)
{
    // The placed model is kept unchanged, so each label can be compared with its caption before
    // the longest texts went in.
    const Report::ReportModel placed = layout.asPlaced(row, withLabel);
    Report::ReportModel measured = placed;
    if (layout.longestTexts)
        layout.longestTexts(measured);
    // A value label the layout says nothing of fills its box.
    for (qsizetype s = 0; s < measured.sections.size(); ++s)
        for (qsizetype i = 0; i < measured.sections[s].controls.size(); ++i) {
            Report::Control& c = measured.sections[s].controls[i];
            const Report::Control& before = placed.sections[s].controls[i];
            // Only visible, non-wrapping labels whose caption longestTexts left alone are filled;
            // fixed captions and hidden controls keep their size.
            if (c.kind == Report::Kind::Label && before.fit != Report::Fit::Wrap && c.visible && before.visible
                && c.caption == before.caption)
                LongestText::fillsBox(c);
        }
    // The origin is taken as the print would take it, so the measured positions match the printed
    // page.
    measured.origin = Printer::pageOrigin(measured);
    return measured;
}

// ---------------------------------------------------------------------------------------------

void ShowPageSetup()
{
    // The row for the current state supplies both the window and its caption.
    const CertificateLayoutRow& row = CertificateLayout(app().StateIndex);
    PageSetupWindow* w = row.loadPageSetup();
    // A window that could not read its row has told so: it is closed, not shown empty.
    if (w->loadFailed()) {
        // The failed load has already shown its error, so the window is closed rather than shown
        // with boxes that do not hold the stored row.
        w->close();
        return;
    }
    // Set after loading, so the row's caption takes precedence over any state caption chosen in
    // Form_Load.
    if (row.pageSetupCaption)
        w->setWindowTitle(QString::fromLatin1(row.pageSetupCaption));
    w->showModal();
}
