// The settings window's frame: its controls, the load, the page switch with each page's
// preparation, the tab-stop sets and closing.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"

#include "analyser/line_settings.h"
#include "inspection/numbering.h"
#include "inspection/record_store.h"
#include "session/analyser_exchange.h"
#include "session/app_state.h"
#include "session/entry_limits.h"
#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "platform/numbers.h"
#include "platform/password_box.h"
#include "platform/printer_choice.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/typing_limit.h"
#include "platform/wheel_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace SettingsParts;

const std::array<const char*, 3> frmSettings::DefaultHeadings{"KORVA INSTRUMENTS", "No. 14, 2nd Cross, KIADB",
                                                              "Peenya, Bengaluru 560058"};
const std::array<const char*, 6> frmSettings::PageCaptions{"&Admin Settings", "Ce&ntre Details", "Syste&m Settings",
                                                           "Cali&bration",   "Make && Model",   "Miscellaneous"};

namespace {

QPushButton* button(const char* name, const char* caption, QWidget* parent, const char* tip = nullptr)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    return b;
}

QLineEdit* box(const QString& name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

QGroupBox* frame(const char* name, const char* caption, QWidget* parent)
{
    auto* f = new QGroupBox(QString::fromUtf8(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QLabel* caption(const char* text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// An information box: filled by the program only.
QLineEdit* lockedBox(const QString& name, QWidget* parent)
{
    QLineEdit* b = box(name, parent);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    QPalette p = b->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
    b->setPalette(p);
    return b;
}

// The due date as the settings hold it: "dd/mm/yy", "dd-mmm-yy" or the system's short date.
QDate storedDate(const QString& text)
{
    for (const char* format : {"dd-MMM-yy", "dd/MM/yy", "dd/MM/yyyy", "dd-MM-yy", "dd-MMM-yyyy"}) {
        const QDate d = Dates::fromText(text.trimmed(), QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    throw TovixError(ErrorNo::TypeMismatch, QStringLiteral("Type mismatch"));
}

} // namespace

// --- Construction ----------------------------------------------------------------------------

frmSettings::frmSettings()
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));

    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int i = 0; i < int(Pages.size()); ++i) {
        Pages[i] = new QWidget(SSTab1);
        Pages[i]->setObjectName(QStringLiteral("SSTab1_Page%1").arg(i));
        SSTab1->addTab(Pages[i], QString::fromLatin1(PageCaptions[i]));
    }
    buildAdminPage();
    buildCentrePage();
    buildSystemPage();
    buildCalibrationPage();
    buildModelPage();
    buildMiscPage();
    layout->addWidget(SSTab1);

    auto* bottom = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    bottom->addWidget(ProgressBar1, 1);
    bottom->addStretch();
    cmdClose = button("cmdClose", "Cl&ose", this);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    // Every page's tab caption is on show: no scroll arrows in the tab bar.
    SSTab1->setUsesScrollButtons(false);
    SSTab1->setMinimumWidth(SSTab1->tabBar()->sizeHint().width() + 24);

    // A fixed dialog: the size that holds the largest page, which the operator cannot change (no
    // window manager then offers resizing or maximising).
    adjustSize();
    setFixedSize(size());

    connectControls();
    takeWheelOnlyWhenChosenIn(this);
    setDefaultInstance(this);
    Form_Load();
}

frmSettings::~frmSettings()
{
    // The controls go after this body, in the base classes' destructors: their last events and
    // signals must not reach the handlers of a window that is no longer whole.
    delete m_calibBoxes;
    for (QObject* o : findChildren<QObject*>()) {
        o->removeEventFilter(this);
        QObject::disconnect(o, nullptr, this, nullptr);
    }
}

void frmSettings::buildAdminPage()
{
    QWidget* page = Pages[AdminSettings];
    Frame3[0] = frame("Frame3_0", "State Selection", page);
    cboState = new QComboBox(Frame3[0]);
    cboState->setObjectName(QStringLiteral("cboState"));
    cbovalid = new QComboBox(Frame3[0]);
    cbovalid->setObjectName(QStringLiteral("cbovalid"));
    Check1 = new QCheckBox(QStringLiteral("CO Corrector"), Frame3[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    {
        const QSignalBlocker b1(cboState), b2(cbovalid), b3(Check1);
        cboState->addItems(SettingsStateNames());
        cboState->setCurrentIndex(-1);
        cbovalid->addItems({QStringLiteral("3 Months"), QStringLiteral("6 Months")});
        cbovalid->setCurrentIndex(-1);
        Check1->setChecked(true); // checked as designed; the load sets it from CHECK
    }
    auto* g3 = new QGridLayout(Frame3[0]);
    g3->addWidget(caption("State :", Frame3[0], cboState), 0, 0);
    g3->addWidget(cboState, 0, 1);
    g3->addWidget(caption("Valid upto :", Frame3[0], cbovalid), 1, 0);
    g3->addWidget(cbovalid, 1, 1);
    g3->addWidget(Check1, 2, 1);

    Frame1 = frame("Frame1", "Firmware Info", page);
    MaskEdBox1 = new MaskedEdit(QStringLiteral("AAAA-AAAA"), u'_', Frame1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = new MaskedEdit(QStringLiteral("AAAA-AAAA"), u'_', Frame1);
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("dd-MM-yy"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDate(QDate::currentDate());
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(caption("Key :", Frame1, MaskEdBox1), 0, 0);
    g1->addWidget(MaskEdBox1, 0, 1);
    g1->addWidget(caption("Version :", Frame1, MaskEdBox2), 1, 0);
    g1->addWidget(MaskEdBox2, 1, 1);
    g1->addWidget(caption("Due Date :", Frame1, DTPicker1), 2, 0);
    g1->addWidget(DTPicker1, 2, 1);

    cmdAdminClear = button("cmdAdminClear", "C&lear", page);
    cmdAdminRead = button("cmdAdminRead", "R&ead", page);
    cmdAdminWrite = button("cmdAdminWrite", "Wri&te", page);
    cmdAdminEdit = button("cmdAdminEdit", "E&dit", page);
    cmdAdminSave = button("cmdAdminSave", "&Save", page);
    cmdAdminSave->setEnabled(false);

    auto* v = new QVBoxLayout(page);
    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame3[0]);
    frames->addWidget(Frame1);
    v->addLayout(frames);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {cmdAdminClear, cmdAdminRead, cmdAdminWrite, cmdAdminEdit, cmdAdminSave})
        row->addWidget(b);
    v->addLayout(row);
    v->addStretch();
}

void frmSettings::buildCentrePage()
{
    QWidget* page = Pages[CentreDetails];
    Label4 = new QLabel(QStringLiteral("PUC Centre Info"), page);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont f = Label4->font();
    f.setBold(true);
    Label4->setFont(f);
    for (int i = 0; i < int(Text2.size()); ++i) {
        Text2[i] = box(QStringLiteral("Text2_%1").arg(i), page);
        Text2[i]->setEnabled(false);
        // What the installation takes, so that every certificate prints the details whole.
        limitTyping(Text2[i], EntryLimits::CentreField[i], EntryLimits::CentreFieldRefused(i));
    }
    for (int i = 0; i < 2; ++i) {
        Frame4[i] = new QFrame(page);
        Frame4[i]->setObjectName(QStringLiteral("Frame4_%1").arg(i));
        Frame4[i]->setFrameShape(QFrame::HLine);
        Frame4[i]->setFrameShadow(QFrame::Sunken);
    }
    cmdEdit = button("cmdEdit", "Ed&it", page, "edit centre details");
    cmdSave = button("cmdSave", "Sa&ve", page, "save centre details");
    cmdSave->setEnabled(false);

    auto* g = new QGridLayout;
    const char* captions[] = {"Centre Name :", "Address :", nullptr, nullptr, "Phone No :", "Label Code :",
                              "Station Code :", "License No :", "License Validity :"};
    for (int i = 0; i < 9; ++i) {
        if (captions[i])
            g->addWidget(caption(captions[i], page, Text2[i]), i, 0);
        g->addWidget(Text2[i], i, 1);
    }
    g->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(Label4);
    v->addWidget(Frame4[0]);
    v->addLayout(g);
    v->addWidget(Frame4[1]);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdEdit);
    row->addWidget(cmdSave);
    v->addLayout(row);
    v->addStretch();
}

void frmSettings::buildSystemPage()
{
    QWidget* page = Pages[SystemSettings];
    Frame10 = frame("Frame10", "Instrument Info ", page);
    auto* g10 = new QGridLayout(Frame10);
    const std::pair<QLineEdit**, const char*> info[] = {{&Text7, "Key :"},   {&Text8, "Version :"}, {&Text9, "Printer :"},
                                                        {&Text10, "PC :"},   {&Text11, "NOx :"},    {&Text12, "OTP :"},
                                                        {&Text13, "Due Date :"}, {&Text14, "Sen No.:"}};
    int r = 0;
    for (const auto& [member, text] : info) {
        const int n = 7 + r;
        *member = lockedBox(QStringLiteral("Text%1").arg(n), Frame10);
        (*member)->setMinimumWidth(130);
        g10->addWidget(caption(text, Frame10), r, 0);
        g10->addWidget(*member, r, 1);
        ++r;
    }

    Frame9 = frame("Frame9", "PUC Centre Info ", page);
    auto* g9 = new QGridLayout(Frame9);
    const char* headingCaptions[] = {"Name :", "Add :", "Add :"};
    for (int i = 0; i < 3; ++i) {
        Text6[i] = box(QStringLiteral("Text6_%1").arg(i), Frame9);
        limitTyping(Text6[i], 24);
        g9->addWidget(caption(headingCaptions[i], Frame9, Text6[i]), i, 0);
        g9->addWidget(Text6[i], i, 1);
    }
    // As built, the first heading holds the maker's name in other letter case.
    Text6[0]->setText(QString::fromLatin1(DefaultHeadings[0]).toLower());
    Text6[1]->setText(QString::fromLatin1(DefaultHeadings[1]));
    Text6[2]->setText(QString::fromLatin1(DefaultHeadings[2]));

    Frame5 = frame("Frame5", "Guest Password", page);
    auto* g5 = new QGridLayout(Frame5);
    const std::pair<QLineEdit**, const char*> pw[] = {{&Text3, "Old Password:"}, {&Text4, "New Password:"}, {&Text5, "Confirm:"}};
    r = 0;
    for (const auto& [member, text] : pw) {
        *member = box(QStringLiteral("Text%1").arg(3 + r), Frame5);
        makeStarPasswordBox(*member); // "*" for each character, as in the login
        g5->addWidget(caption(text, Frame5, *member), r, 0);
        g5->addWidget(*member, r, 1);
        ++r;
    }
    cmdGuestPassword = button("cmdGuestPassword", "Chan&ge", Frame5, "change guest password");
    cmdGuestPassword->setEnabled(false);
    g5->addWidget(cmdGuestPassword, 3, 1, Qt::AlignRight);

    Frame6 = frame("Frame6", "Baud Rate ", page);
    cboBaud = new QComboBox(Frame6);
    cboBaud->setObjectName(QStringLiteral("cboBaud"));
    (new QVBoxLayout(Frame6))->addWidget(cboBaud);
    Frame7 = frame("Frame7", "Comport ", page);
    cboPort = new QComboBox(Frame7);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    (new QVBoxLayout(Frame7))->addWidget(cboPort);
    {
        const QSignalBlocker b1(cboBaud), b2(cboPort);
        cboBaud->addItems(LineSettings::baudRates());
        cboBaud->setCurrentIndex(-1);
        cboPort->addItems(LineSettings::portEntries());
        cboPort->setCurrentIndex(-1);
    }
    Frame8 = frame("Frame8", "Comport test ", page);
    cmdComTest = button("cmdComTest", "Comport test", Frame8);
    (new QVBoxLayout(Frame8))->addWidget(cmdComTest);

    cmdSystemRead = button("cmdSystemRead", "&Read", page);
    cmdCustWrite = button("cmdCustWrite", "&Write", page);
    cmdCustWrite->setEnabled(false);
    cmdSystemClear = button("cmdSystemClear", "&Clear", page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Frame10, 0, 0, 3, 1);
    grid->addWidget(Frame9, 0, 1, 1, 3);
    grid->addWidget(Frame5, 1, 1, 2, 1);
    grid->addWidget(Frame6, 1, 2);
    grid->addWidget(Frame7, 1, 3);
    grid->addWidget(Frame8, 2, 2, 1, 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdSystemRead);
    row->addWidget(cmdCustWrite);
    row->addWidget(cmdSystemClear);
    grid->addLayout(row, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
}

void frmSettings::buildCalibrationPage()
{
    QWidget* page = Pages[Calibration];
    for (int i = 0; i < int(Text1.size()); ++i)
        Text1[i] = box(QStringLiteral("Text1_%1").arg(i), page);
    Text1[3]->setReadOnly(true);
    Text1[4]->setReadOnly(true);

    auto rows = [](QGroupBox* f, std::initializer_list<std::pair<const char*, QWidget*>> items) {
        auto* g = new QGridLayout(f);
        int r = 0;
        for (const auto& [text, w] : items) {
            w->setParent(f);
            if (text)
                g->addWidget(caption(text, f, w), r, 0);
            g->addWidget(w, r, 1);
            ++r;
        }
    };
    Frame2 = frame("Frame2", "Manufacturer Details ", page);
    rows(Frame2, {{"Name:", Text1[0]}, {"Add:", Text1[1]}, {"Add:", Text1[2]}});
    Frame11 = frame("Frame11", "Equipment Details ", page);
    rows(Frame11, {{"Model:", Text1[3]}, {"Sl no.:", Text1[4]}});
    Frame12 = frame("Frame12", "PUC Centre Details ", page);
    rows(Frame12, {{"Name:", Text1[5]}, {"Add:", Text1[6]}, {"Add:", Text1[7]}, {"Registered No.:", Text1[8]}});

    Frame13 = frame("Frame13", "Calibration Report ", page);
    MSFlexGrid1 = new QTableWidget(7, 3, Frame13);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->horizontalHeader()->setVisible(false);
    MSFlexGrid1->verticalHeader()->setVisible(false);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(22);
    MSFlexGrid1->horizontalHeader()->setDefaultSectionSize(1450 / 15 + 14);
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setFixedSize(3 * (1450 / 15 + 14) + 4, 7 * 22 + 4);
    auto* g13 = new QGridLayout(Frame13);
    g13->addWidget(MSFlexGrid1, 0, 0, 1, 2);
    g13->addWidget(caption("Calibrated by:", Frame13, Text1[9]), 1, 0);
    Text1[9]->setParent(Frame13);
    g13->addWidget(Text1[9], 1, 1);
    g13->addWidget(caption("Due date:", Frame13, Text1[10]), 2, 0);
    Text1[10]->setParent(Frame13);
    g13->addWidget(Text1[10], 2, 1);

    Frame18 = frame("Frame18", "Gas Canister", page);
    DTPicker2 = new QDateEdit(Frame18);
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    DTPicker2->setCalendarPopup(true);
    DTPicker2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker2->setDate(QDate::currentDate());
    rows(Frame18, {{"Number:", Text1[11]}, {"Make:", Text1[12]}, {"Exp. Date:", DTPicker2}});

    cboDate = new QComboBox(page);
    cboDate->setObjectName(QStringLiteral("cboDate"));
    Text15 = box(QStringLiteral("Text15"), page);
    Text15->setEnabled(false);
    Text15->setVisible(false); // shares cboDate's place; shown while a run is going on
    cmdCalibStart = button("cmdCalibStart", "Start", page);
    cmdCalSave = button("cmdCalSave", "Save", page);
    cmdCalUpdate = button("cmdCalUpdate", "Update", page);
    cmdCalUpdate->setEnabled(false);
    cmdCalReport = button("cmdCalReport", "Report", page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Frame2, 0, 0);
    grid->addWidget(Frame11, 1, 0);
    grid->addWidget(Frame12, 2, 0);
    grid->addWidget(Frame13, 0, 1, 2, 1);
    grid->addWidget(Frame18, 2, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(cboDate, 1);
    row->addWidget(Text15, 1);
    for (QPushButton* b : {cmdCalibStart, cmdCalSave, cmdCalUpdate, cmdCalReport})
        row->addWidget(b);
    grid->addLayout(row, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

void frmSettings::buildModelPage()
{
    QWidget* page = Pages[MakeAndModel];
    Frame15 = frame("Frame15", "Vehicle Type && Make ", page);
    cboType = new QComboBox(Frame15);
    cboType->setObjectName(QStringLiteral("cboType"));
    {
        const QSignalBlocker b(cboType);
        cboType->addItems(ModelClasses());
        cboType->setCurrentIndex(-1);
    }
    txtMake = box(QStringLiteral("txtMake"), Frame15);
    txtMake->setPlaceholderText(QStringLiteral("Make to add"));
    limitTyping(txtMake, EntryLimits::MakeOrModel);
    lstMake = new QListWidget(Frame15);
    lstMake->setObjectName(QStringLiteral("lstMake"));
    lstMake->setSortingEnabled(true);
    auto* v15 = new QVBoxLayout(Frame15);
    v15->addWidget(cboType);
    v15->addWidget(txtMake);
    v15->addWidget(lstMake);

    Frame16 = frame("Frame16", "Models ", page);
    txtModel = box(QStringLiteral("txtModel"), Frame16);
    txtModel->setPlaceholderText(QStringLiteral("Model to add"));
    limitTyping(txtModel, EntryLimits::MakeOrModel);
    lstModel = new QListWidget(Frame16);
    lstModel->setObjectName(QStringLiteral("lstModel"));
    lstModel->setSortingEnabled(true);
    auto* v16 = new QVBoxLayout(Frame16);
    v16->addWidget(txtModel);
    v16->addWidget(lstModel);

    cmdAddMake = button("cmdAddMake", "Add Make", page);
    cmdAddModel = button("cmdAddModel", "Add Model", page);
    cmdRemoveMake = button("cmdRemoveMake", "Remove Make", page);
    cmdRemoveModel = button("cmdRemoveModel", "Remove Model", page);

    auto* v = new QVBoxLayout(page);
    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame15);
    frames->addWidget(Frame16);
    v->addLayout(frames, 1);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {cmdAddMake, cmdAddModel, cmdRemoveMake, cmdRemoveModel})
        row->addWidget(b);
    v->addLayout(row);
}

void frmSettings::buildMiscPage()
{
    QWidget* page = Pages[Miscellaneous];
    Frame14 = frame("Frame14", " Modify PUCC No.", page);
    Text16 = box(QStringLiteral("Text16"), Frame14);
    limitTyping(Text16, 6);
    Text17 = lockedBox(QStringLiteral("Text17"), Frame14);
    Text18 = box(QStringLiteral("Text18"), Frame14);
    limitTyping(Text18, 6);
    Text19 = lockedBox(QStringLiteral("Text19"), Frame14);
    Text20 = lockedBox(QStringLiteral("Text20"), Frame14);
    Text21 = lockedBox(QStringLiteral("Text21"), Frame14);
    cmdFailPucc = button("cmdFailPucc", "Set", Frame14);
    cmdSetPuccno = button("cmdSetPuccno", "Set", Frame14);
    auto* g14 = new QGridLayout(Frame14);
    g14->addWidget(caption("Current no", Frame14), 0, 1, Qt::AlignHCenter);
    g14->addWidget(caption("Next no", Frame14), 0, 2, Qt::AlignHCenter);
    g14->addWidget(caption("Fail PUCC No.", Frame14, Text18), 1, 0);
    g14->addWidget(Text19, 1, 1);
    g14->addWidget(Text18, 1, 2);
    g14->addWidget(cmdFailPucc, 1, 3);
    g14->addWidget(caption("Pass PUCC No.", Frame14), 2, 0);
    g14->addWidget(Text20, 2, 1);
    g14->addWidget(Text21, 2, 2);
    g14->addWidget(caption("Certificate No.", Frame14, Text16), 3, 0);
    g14->addWidget(Text17, 3, 1);
    g14->addWidget(Text16, 3, 2);
    g14->addWidget(cmdSetPuccno, 2, 3, 2, 1);

    Frame17 = frame("Frame17", "Printer Selection", page);
    Text22 = lockedBox(QStringLiteral("Text22"), Frame17);
    Command1 = button("Command1", "Change Print Name", Frame17);
    auto* g17 = new QGridLayout(Frame17);
    g17->addWidget(caption("Printer Name", Frame17), 0, 0);
    g17->addWidget(Text22, 0, 1);
    g17->addWidget(Command1, 1, 1, Qt::AlignRight);

    auto* v = new QVBoxLayout(page);
    v->addWidget(Frame14);
    v->addWidget(Frame17);
    v->addStretch();
}

void frmSettings::connectControls()
{
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });

    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });

    connect(cboState, &QComboBox::currentIndexChanged, this, [this] { cboState_Click(); });
    connect(cbovalid, &QComboBox::currentIndexChanged, this, [this] { cbovalid_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    connect(Text16, &QLineEdit::textChanged, this, [this] { Text16_Change(); });
    connect(Text17, &QLineEdit::textChanged, this, [this] { Text17_Change(); });
    connect(Text18, &QLineEdit::textChanged, this, [this] { Text18_Change(); });
    connect(cmdSetPuccno, &QPushButton::clicked, this, [this] { cmdSetPuccno_Click(); });
    connect(cmdFailPucc, &QPushButton::clicked, this, [this] { cmdFailPucc_Click(); });

    connect(Text4, &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    connect(cmdGuestPassword, &QPushButton::clicked, this, [this] { cmdGuestPassword_Click(); });

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    connect(cboType, &QComboBox::currentIndexChanged, this, [this] { cboType_Click(); });
    // The models are listed whenever the selected make changes, by mouse or by keyboard.
    connect(lstMake, &QListWidget::itemSelectionChanged, this, [this] { lstMake_Click(); });
    connect(lstMake, &QListWidget::itemClicked, this, [this] { lstMake_Click(); });
    connect(cmdAddMake, &QPushButton::clicked, this, [this] { cmdAddMake_Click(); });
    connect(cmdAddModel, &QPushButton::clicked, this, [this] { cmdAddModel_Click(); });
    connect(cmdRemoveMake, &QPushButton::clicked, this, [this] { cmdRemoveMake_Click(); });
    connect(cmdRemoveModel, &QPushButton::clicked, this, [this] { cmdRemoveModel_Click(); });

    // Analyser pages: key, version and due date; instrument information and headings; port,
    // baud rate and communication test.
    connectAnalyserLink();
    connect(cmdAdminClear, &QPushButton::clicked, this, [this] { cmdAdminClear_Click(); });
    connect(cmdAdminRead, &QPushButton::clicked, this, [this] { cmdAdminRead_Click(); });
    connect(cmdAdminWrite, &QPushButton::clicked, this, [this] { cmdAdminWrite_Click(); });
    connect(cmdAdminEdit, &QPushButton::clicked, this, [this] { cmdAdminEdit_Click(); });
    connect(cmdAdminSave, &QPushButton::clicked, this, [this] { cmdAdminSave_Click(); });
    connect(cmdSystemRead, &QPushButton::clicked, this, [this] { cmdSystemRead_Click(); });
    connect(cmdCustWrite, &QPushButton::clicked, this, [this] { cmdCustWrite_Click(); });
    connect(cmdSystemClear, &QPushButton::clicked, this, [this] { cmdSystemClear_Click(); });
    for (int i = 0; i < int(Text6.size()); ++i) {
        connect(Text6[i], &QLineEdit::textChanged, this, [this, i] { Text6_Change(i); });
        Text6[i]->installEventFilter(this);
    }
    // Choosing a rate stores it, also when it is the rate already shown (the operator makes the
    // stored rate match the analyser's).
    connect(cboBaud, &QComboBox::activated, this, [this] { cboBaud_Click(); });
    connect(cboPort, &QComboBox::currentIndexChanged, this, [this] { cboPort_Click(); });
    connect(cmdComTest, &QPushButton::clicked, this, [this] { cmdComTest_Click(); });
    cboPort->installEventFilter(this);
    cmdComTest->installEventFilter(this);

    // Calibration: the run, the records and the page's boxes.
    connectCalibration();

    // Focus colours, and the checks run when a "Next no" box is left.
    for (QLineEdit* b : Text2)
        b->installEventFilter(this);
    for (QLineEdit* b : {Text3, Text4, Text5, Text16, Text18, txtMake, txtModel})
        b->installEventFilter(this);
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the port list test-opens the port again; leaving the test button resets its colour.
    // A focus lost to a message box is not a leaving.
    if (event->type() == QEvent::FocusOut && (watched == cboPort || watched == cmdComTest)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == cboPort)
                QMetaObject::invokeMethod(this, [this] { cboPort_LostFocus(); }, Qt::QueuedConnection);
            else
                cmdComTest_LostFocus();
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* b = qobject_cast<QLineEdit*>(watched);
        const bool in = event->type() == QEvent::FocusIn;
        if (b == txtMake || b == txtModel) {
            setBackground(b, in ? ModelFocusColour : QApplication::palette().color(QPalette::Base));
        } else if (b) {
            setBackground(b, in ? FocusColour : restingColour());
            // A box left because a message box took the focus is not checked again.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (!in && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && (b == Text16 || b == Text18))
                nextBoxLeft(b);
        }
    }
    return ProtocolDialog::eventFilter(watched, event);
}

// --- Load ------------------------------------------------------------------------------------

// A failure is told under the window's own caption. The centre boxes stay empty and unusable
// until the centre row has been read whole (choosing Centre Details again reads it again).
void frmSettings::Form_Load()
{
    m_loading = true;
    cmdEdit->setEnabled(false); // until the centre row is read (step 8)
    try {
        loadSteps();
    } catch (const TovixError& e) {
        QApplication::restoreOverrideCursor();
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description,
                       windowTitle());
    }
    m_loading = false;
}

// The stored settings are shown; choosing list entries here is not an operator's choice, so the
// lists' handlers do not run and nothing is stored (except CHECK, below).
void frmSettings::loadSteps()
{
    // 1. The CO corrector box from CHECK; unchecking the box (checked as designed) runs its
    // handler, which stores "0": the one value the load writes.
    showStoredCoCorrector();

    // 2. On a screen exactly 1024 pixels wide the window sits at 2500, 2250 twips.
    if (const QScreen* s = QApplication::primaryScreen(); s && s->geometry().width() == 1024)
        move(2500 / 15, 2250 / 15);

    // 3. Centre Details current.
    SSTab1->setCurrentIndex(CentreDetails);

    // 4-7. The baud, port, state and validity lists show the stored values.
    {
        const QSignalBlocker b1(cboBaud), b2(cboPort), b3(cboState), b4(cbovalid);
        // The rate in use, not a fixed "9600": a rate that is not on the list shows none.
        cboBaud->setCurrentIndex(cboBaud->findText(Num::trimBlanks(SettingsStore::get(QStringLiteral("BAUD")))));
        App& a = app();
        a.PortIndex = Num::toInt32(SettingsStore::get(QStringLiteral("PORT")));
        cboPort->setCurrentIndex(a.PortIndex >= 0 && a.PortIndex < cboPort->count() ? a.PortIndex : -1);
        cboState->setCurrentIndex(a.StateIndex >= 0 && a.StateIndex < cboState->count() ? a.StateIndex : -1);
        a.ValidityText = SettingsStore::get(QStringLiteral("Valid"));
        const QString validity = a.ValidityText.isEmpty() ? QStringLiteral("6 months") : a.ValidityText;
        const int entry = cbovalid->findText(validity, Qt::MatchFixedString);
        if (entry < 0)
            throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
        cbovalid->setCurrentIndex(entry);
    }

    // 8. The centre boxes from the centre row.
    showCentreRow();

    // 9. The calibration grid's headings.
    MSFlexGrid1->setColumnCount(3);
    MSFlexGrid1->setRowCount(7);
    const char* heads[] = {"Gas", "Tag value", "Observed value"};
    const char* gases[] = {"Propane (ppm)", "Hexane (ppm)", "CO (%)", "CO2 (%)", "O2 (%)", "NOx (ppm)"};
    for (int c = 0; c < 3; ++c) {
        MSFlexGrid1->setColumnWidth(c, 1450 / 15 + 14);
        MSFlexGrid1->setItem(0, c, new QTableWidgetItem(QString::fromLatin1(heads[c])));
    }
    for (int r = 1; r <= 6; ++r) {
        MSFlexGrid1->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(gases[r - 1])));
        for (int c = 1; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            MSFlexGrid1->setItem(r, c, item);
        }
    }
}

// --- Page switch -----------------------------------------------------------------------------

// A failure is told under the caption of the page chosen.
void frmSettings::SSTab1_Click()
{
    const int page = SSTab1->currentIndex();
    if (page < 0)
        return;
    try {
        preparePage(page);
    } catch (const TovixError& e) {
        QApplication::restoreOverrideCursor();
        Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r\r,"), e.description,
                       pageTitle(PageCaptions[size_t(page)]));
    }
}

void frmSettings::preparePage(int page)
{
    if (page != MakeAndModel) {
        // The window's analyser port (opened by the exchanges of the analyser pages) goes with
        // any page but Make and Model, as does a calibration run.
        closeAnalyserPort();
        setTabStops(page);
        endCalibrationRun();
        ProgressBar1->setVisible(false);
    }

    switch (page) {
    case AdminSettings: {
        const QString key = SettingsStore::get(QStringLiteral("KEY"));
        if (!key.isEmpty())
            MaskEdBox1->setMaskedText(key);
        const QString version = SettingsStore::get(QStringLiteral("VERSION"));
        MaskEdBox2->setMaskedText(version.isEmpty() ? QStringLiteral("0000-0000") : version);
        const QString due = SettingsStore::get(QStringLiteral("DUEDATE"));
        if (!due.isEmpty())
            DTPicker1->setDate(storedDate(due));
        break;
    }
    case CentreDetails:
        // Centre details the load could not read are read again (the load reads them itself).
        if (!m_centreRead && !m_loading)
            showCentreRow();
        break;
    case SystemSettings:
        for (int i = 0; i < 3; ++i)
            Text6[i]->setText(QString::fromLatin1(DefaultHeadings[i]));
        break;
    case Calibration:
        // The stored records, the prompt entry selected: a new record is prepared.
        listCalibrationRecords();
        cboDate_Click();
        Text15->clear();
        setDateListEnabled(true);
        break;
    case MakeAndModel: {
        // Choosing "2 Wheeler" lists its makes afresh, even when it was already chosen.
        {
            const QSignalBlocker block(cboType);
            cboType->setCurrentIndex(0);
        }
        cboType_Click();
        setTabStops(page);
        break;
    }
    case Miscellaneous: {
        Text22->setText(PrinterChoice::currentName());
        // The next numbers the test window gives: a save or a withdrawal cut short is completed
        // first, as the test window's opening does (which tells what it finds), and a counter
        // that could not be written goes on after the tests stored past it, here as there.
        try {
            RecordStore::recover(app().CentreLabelCode, app().CentreStationCode);
        } catch (const TovixError&) {
            // The stored tests cannot be read: the reads below meet the same failure.
        }
        Text16->setText(Numbering::nextSerial(Numbering::passCounter()));
        {
            QSqlQuery q = sqlExec(QStringLiteral("select max(PUCCNo) from tbl_Details where Result = 'PASS'"));
            if (nextRow(q) && !q.value(0).isNull())
                Text17->setText(q.value(0).toString().right(6));
        }
        Text18->setText(Numbering::nextSerial(Numbering::failCounter()));
        {
            QSqlQuery q = sqlExec(QStringLiteral("select max(PUCCNo) from tbl_Details where Result = 'FAIL'"));
            if (nextRow(q) && !q.value(0).isNull())
                Text19->setText(q.value(0).toString().right(6));
        }
        break;
    }
    default: break;
    }
}

// Each page's managed controls take part in the Tab order only while their page is on show; the
// calibration Start button is usable only on its page.
void frmSettings::setTabStops(int page)
{
    const QList<QList<QWidget*>> groups{
        {cboState, cmdAdminClear, cmdAdminRead, cmdAdminWrite, cmdAdminEdit, cmdAdminSave, MaskEdBox1, MaskEdBox2,
         DTPicker1},
        {Text2[0], Text2[1], Text2[2], Text2[3], Text2[4], Text2[5], Text2[6], Text2[7], Text2[8], cmdEdit, cmdSave},
        {Text3, Text4, Text5, cmdGuestPassword, cboBaud, cboPort, cmdComTest, Text6[0], Text6[1], Text6[2],
         cmdSystemRead, cmdSystemClear, cmdCustWrite},
        {Text1[0], Text1[1], Text1[2], Text1[5], Text1[6], Text1[7], Text1[8], Text1[9], Text1[10], cboDate, cmdCalSave,
         cmdCalReport},
        {cboType, txtMake, txtModel, lstMake, lstModel, cmdAddMake, cmdAddModel, cmdRemoveMake, cmdRemoveModel},
        {Text16, cmdSetPuccno, Text18, cmdFailPucc},
    };
    for (int g = 0; g < groups.size(); ++g)
        for (QWidget* w : groups[g])
            w->setFocusPolicy(g == page ? Qt::StrongFocus : Qt::ClickFocus);
    cmdCalibStart->setEnabled(page == Calibration);
}

// --- Closing ---------------------------------------------------------------------------------

// A frame in flight is never cut: while an exchange is not over, a request to close the window
// (close box, Alt+F4, close() from the main window's Close or from the end of the program) is
// held and carried out once it is; Esc, which presses the disabled Close, does nothing.
void frmSettings::closeEvent(QCloseEvent* event)
{
    if (AnalyserExchange::busy(this)) {
        holdClose();
        event->ignore();
        return;
    }
    ProtocolDialog::closeEvent(event);
}

void frmSettings::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && AnalyserExchange::busy(this)) {
        event->accept();
        return;
    }
    ProtocolDialog::keyPressEvent(event);
}

// Every other way the window is closed by code while an exchange is not over is held as well.
void frmSettings::done(int result)
{
    if (AnalyserExchange::busy(this)) {
        holdClose();
        return;
    }
    ProtocolDialog::done(result);
}

void frmSettings::holdClose()
{
    AnalyserExchange::whenIdle(this, [this] { close(); });
}

void frmSettings::Form_Unload()
{
    WindowOpenFlags& f = app().Flags;
    f.OpenFlagSettings = false;
    if (!f.OpenFlagOpen && !f.OpenFlagNew && !f.OpenFlagCalReport)
        MainToolbar::showExit();
    MainToolbar::setPressed(TbButton::Settings, false);
}

void ShowSettingsMakeAndModelOnly()
{
    frmSettings* s = frmSettings::load();
    for (int page : {frmSettings::AdminSettings, frmSettings::CentreDetails, frmSettings::SystemSettings,
                     frmSettings::Calibration})
        s->SSTab1->setTabEnabled(page, false);
    s->SSTab1->setCurrentIndex(frmSettings::MakeAndModel);
    s->SSTab1->setTabEnabled(frmSettings::Miscellaneous, false);
    s->exec();
}
