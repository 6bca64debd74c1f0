/*
 * Builds the about box and fills it once, at construction. The constructor lays out a picture, a
 * bold product line with an Ok button, two grey panels of caption and value labels, and a
 * read-only three-column version grid. It then registers the default instance and runs Form_Load,
 * which fills the product line, the version grid from tbl_Version and the setting labels, in that
 * order. The size is fixed only after filling, so it fits the filled texts, with 640 x 480 as the
 * least. fillSettings also writes app().CoCorrector, so opening the box refreshes that session
 * value from the stored settings.
 */
#include "app/frm_help.h"

#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/hex_dec.h"
#include "session/state_table.h"
#include "app/toolbar.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Reads one stored setting by its Latin-1 key name.
QString setting(const char* key)
{
    return SettingsStore::get(QString::fromLatin1(key));
}

// Every value label starts with ": ", so a caption "Baud Rate" beside a value ": 9600" reads as
// one line.
QString shown(const QString& value)
{
    return QStringLiteral(": ") + value;
}

QString yesNo(bool on)
{
    return shown(on ? QStringLiteral("YES") : QStringLiteral("NO"));
}

// A grey panel: a column of captions, each with its value label to the right.
QGroupBox* panel(QWidget* parent, std::initializer_list<std::pair<const char*, QLabel**>> rows)
{
    // The value labels are created here and written back through the given pointers, so the
    // caller's label members stay null until this returns.
    auto* box = new QGroupBox(parent);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    box->setPalette(p);
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Captions go in column 0 and their values in column 1, one row per pair, in the order given.
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), box), row, 0);
        *value = new QLabel(box);
        grid->addWidget(*value, row, 1);
        ++row;
    }
    // The stretch in the empty row after the last pair keeps the rows packed at the top when the
    // other panel is taller.
    grid->setRowStretch(row, 1);
    return box;
}

} // namespace


frmHelp::frmHelp()
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("About KORVA Tovix"));

    auto* outer = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/data/images/tovix.png")));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addWidget(picture);

    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    titles->addWidget(Label1);
    titles->addWidget(new QLabel(QStringLiteral("For Gas Analyzers"), this));
    head->addLayout(titles, 1);
    cmdOk = new QPushButton(QStringLiteral("O&k"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    head->addWidget(cmdOk, 0, Qt::AlignTop);
    main->addLayout(head);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* panels = new QHBoxLayout;
    panels->addWidget(panel(this, {{"Serial No ", &Label5},
                                   {"Version ", &Label7},
                                   {"Printer ", &Label8},
                                   {"PC ", &Label9},
                                   {"NOx", &Label18},
                                   {"OTP", &Label19},
                                   {"Due Date", &Label10}}));
    panels->addWidget(panel(this, {{"Key ", &Label6},
                                   {"Port", &Label11},
                                   {"Baud Rate", &Label12},
                                   {"State", &Label13},
                                   {"Format", &Label14},
                                   {"Print", &Label15},
                                   {"CO Corrector", &Label20}}));
    main->addLayout(panels);
    // The object names can be set only now: until both panel calls have returned, these members
    // are still null.
    const std::pair<QLabel*, const char*> names[] = {
        {Label5, "Label5"},   {Label7, "Label7"},   {Label8, "Label8"},   {Label9, "Label9"},
        {Label18, "Label18"}, {Label19, "Label19"}, {Label10, "Label10"}, {Label6, "Label6"},
        {Label11, "Label11"}, {Label12, "Label12"}, {Label13, "Label13"}, {Label14, "Label14"},
        {Label15, "Label15"}, {Label20, "Label20"}};
    for (const auto& [label, name] : names)
        label->setObjectName(QString::fromLatin1(name));

    // Row 0 holds the headers, so GridRows rows leave GridRows - 1 rows for versions before the
    // grid has to grow.
    MSFlexGrid1 = new QTableWidget(GridRows, 3, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setToolTip(QStringLiteral("version details"));
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setMinimumHeight(160);
    main->addWidget(MSFlexGrid1);

    setDefaultInstance(this);
    Form_Load();
    // Taken after Form_Load so the filled labels and grid count in the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(640, 480)));
}

void frmHelp::Form_Load()
{
    // Only the first 18 characters of the identification string are shown.
    Label1->setText(app().IdentificationString.left(18));
    fillVersionGrid();
    fillSettings();
}

void frmHelp::fillVersionGrid()
{
    QTableWidget* grid = MSFlexGrid1;
    const char* headers[] = {"Version", "Released Date", " Description"};
    QFont bold = grid->font();
    bold.setBold(true);
    for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(headers[c]));
        item->setFont(bold);
        item->setBackground(grid->palette().button());
        // Version and date are centred; the description stays left-aligned.
        if (c < 2)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(0, c, item);
    }
    // 1200, 1700 and 10000 twips.
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 113);
    grid->setColumnWidth(2, 667);

    // Versions that cannot be read are told, also when the read fails part-way through them (the
    // list is then told as not read whole), and the box opens with the versions read so far.
    try {
        // Cells are taken by position from "select *", so the table's first three columns fill the
        // grid's three columns in that order.
        QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_Version order by Version Asc"));
        int row = 0;
        while (nextRow(q)) {
            ++row;
            // More versions than the grid's rows: the grid grows rather than dropping any.
            if (row >= grid->rowCount())
                grid->setRowCount(row + 1);
            for (int c = 0; c < 3; ++c) {
                const QVariant v = q.value(c);
                // A null or empty cell gets no item, so that grid cell stays blank.
                if (v.isNull() || v.toString().isEmpty())
                    continue;
                auto* item = new QTableWidgetItem(v.toString());
                if (c < 2)
                    item->setTextAlignment(Qt::AlignCenter);
                grid->setItem(row, c, item);
            }
        }
    } catch (const TovixError& e) {
        // Rows written before the failure stay in the grid; the error names its number and
        // description under the box's title.
        Dialogs::error(QStringLiteral("Error No : "), e.number, QStringLiteral("\r\n\r\n"), e.description, windowTitle());
    }
}

void frmHelp::fillSettings()
{
    const QString key = setting("KEY");
    const QString version = setting("VERSION");

    // The serial number is derived from the last four characters of KEY through hex_dec; the key
    // itself is shown whole.
    Label5->setText(shown(hex_dec(key.right(4), HexDigits::UpperOnly)));
    Label6->setText(shown(key));
    Label7->setText(shown(version));

    // The last two characters of VERSION give the option bits, one per YES/NO label. If they yield
    // 5, for example, Printer (1) and NOx (4) show YES, and PC (2) and OTP (8) show NO. Text that
    // does not read as a number gives 0, and every option shows NO.
    const int options = hex_dec(version.right(2).toUpper(), HexDigits::UpperOnly).toInt();
    Label8->setText(yesNo(options & 1));
    Label9->setText(yesNo(options & 2));
    Label18->setText(yesNo(options & 4));
    Label19->setText(yesNo(options & 8));

    Label10->setText(shown(setting("DUEDATE")));
    // The stored port number is shown one higher: a stored 0 shows ": 1".
    Label11->setText(shown(Num::toText(Num::val(setting("PORT")) + 1)));
    Label12->setText(shown(setting("BAUD")));

    const QString state = setting("STATE");
    // STATE is compared as text with each index from 0 to StateCount - 1, so "03" matches none.
    // When no index matches, Label13 keeps its empty text.
    for (int i = 0; i < StateCount; ++i) {
        if (state == QString::number(i)) {
            Label13->setText(shown(AboutStateName(i)));
            break;
        }
    }

    // Only models 0, 1 and 2 are named; any other model code, such as 4 (printout), leaves Label14
    // empty.
    switch (app().AnalyserModel) {
    case 0: Label14->setText(shown(QStringLiteral("Single Gas"))); break;
    case 1: Label14->setText(shown(QStringLiteral("Two Gas"))); break;
    case 2: Label14->setText(shown(QStringLiteral("Five Gas"))); break;
    default: break;
    }

    // A print type or CO corrector that reads neither as true nor as false counts as false.
    const bool withLabel = Num::toBool(setting("WITHLABEL")).value_or(false);
    Label15->setText(shown(withLabel ? QStringLiteral("with Label") : QStringLiteral("without Label")));

    // This sets the session's CO corrector as well as showing it, so the stored CHECK value takes
    // effect whenever the about box opens.
    app().CoCorrector = Num::toBool(setting("CHECK")).value_or(false);
    Label20->setText(shown(app().CoCorrector ? QStringLiteral("True") : QStringLiteral("False")));
}

void frmHelp::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagAbout = false;
    MainToolbar::setPressed(TbButton::Help, false);
    if (!f.OpenFlagNew && !f.OpenFlagOpen && !f.OpenFlagDailyReport && !f.OpenFlagSummaryReport
        && !f.OpenFlagAccountReport && !f.OpenFlagCertificate)
        MainToolbar::showExit();
}
