/*
 * Builds and runs the vehicle test window. It lays out the personal, vehicle and result regions,
 * wires each box, list and button to a handler named after its control, and routes focus, Enter
 * and mouse events through one event filter. Opening fills the engine, fuel and month lists and
 * selects the first engine type, which fills the vehicle types and clears the limits; a vehicle
 * type then fills the makes, and a make fills the models. The limit boxes are set through
 * ApplyEmissionLimits from engine type, vehicle type and gas fuel. A "Locked" property marks
 * inputs the filter keeps unchanged, and the m_loadFailed, m_holdsSavedTest and m_unloaded flags
 * decide whether the clock restarts and whether destruction still clears the shared app() flags.
 */
#include "inspection/frm_new.h"
#include "inspection/frm_new_parts.h"

#include "session/toolbar_state.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tovix_error.h"
#include "platform/typing_limit.h"
#include "platform/video_capture.h"
#include "platform/wheel_guard.h"
#include "session/app_state.h"
#include "session/entry_limits.h"
#include "inspection/emission_limits.h"
#include "inspection/numbering.h"
#include "inspection/old_rec_dialog.h"
#include "inspection/vehicle_lists.h"
#include "inspection/save_checks.h"
#include "inspection/record_store.h"
#include "inspection/verdict.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace FrmNewParts;

using VehicleValidation::Box;

// Error number that moveFocus throws when its target cannot take the focus.
constexpr int InvalidProcedureCall = 5;

// The window's design: 11565 x 8850 twips at 15 twips to the pixel.
constexpr int DesignWidth = 11565 / 15;
// 11565/15 = 771 and 8850/15 = 590 pixels, the size the window opens at.
constexpr int DesignHeight = 8850 / 15;

// Name of the dynamic property that SetInputsLocked and holdJudgedVehicle set and isLocked reads;
// the event filter swallows most input to a list carrying it true.
const char* const LockedProperty = "Locked";

// Runs a handler; a failure ends it with the error box of the given title.
template <typename F>
void trapped(const QString& title, F&& f)
{
    try {
        // Only TovixError is caught, and whatever the handler did before the throw stays done.
        f();
    } catch (const TovixError& e) {
        VehicleValidation::errorBox(e, title);
    }
}

bool isEnter(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    // Both the main Return key and the keypad Enter count as Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isReadOnlyMouse(const QEvent* e)
{
    // Press and double-click only; releases and moves pass through.
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}

// Keys a locked list still takes: moving on and the Enter chain.
bool passesLock(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

QPixmap sidePicture()
{
    // The same size as Image1, 1410/15 = 94 by 7680/15 = 512 pixels, filled with a top-to-bottom
    // blue gradient.
    QPixmap pix(1410 / 15, 7680 / 15);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(0, 70, 140));
    g.setColorAt(1, QColor(120, 180, 230));
    p.fillRect(pix.rect(), g);
    return pix;
}

} // namespace

void FrmNewParts::fill(QComboBox* list, const QStringList& items)
{
    // Signals are blocked, so clearing and refilling fire no change signals; index -1 leaves no
    // entry chosen until the operator picks one.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}


// --- Construction ----------------------------------------------------------------------------

frmNew::frmNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Test Vehicle"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    resize(DesignWidth, DesignHeight);
    // The palette's Light colour is what a box returns to after the focus colour.
    m_restingColour = QApplication::palette().color(QPalette::Light);

    setDefaultInstance(this);
    // The serial port and camera exist before buildControls and Form_Load, and Form_Load starts
    // the camera preview.
    MSComm1 = new SerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    camera = new VideoCapture(this);
    // The order matters: controls must exist before they are connected, and connections must exist
    // before Form_Load, so that texts set while opening, such as the date, already reach
    // Text1_Change.
    buildControls();
    connectControls();
    Form_Load();
}

frmNew::~frmNew()
{
    // Deleted without a close (the main window going away): the flags still follow the window.
    if (!m_unloaded) {
        // ActiveRecordForm is cleared only while this window holds it (1); another window's claim
        // stays.
        if (app().ActiveRecordForm == 1)
            app().ActiveRecordForm = 0;
        app().Flags.OpenFlagNew = false;
    }
}

void frmNew::buildControls()
{
    const auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };
    // Each control's object name is its array name and index, e.g. "Text1_5"; Text1_KeyPress finds
    // Enter targets by these names.
    for (int i = 0; i < int(Text1.size()); ++i) {
        Text1[i] = new QLineEdit(this);
        named(Text1[i], QStringLiteral("Text1_%1").arg(i));
    }
    for (int i = 0; i < int(Label1.size()); ++i)
        named(Label1[i] = new QLabel(this), QStringLiteral("Label1_%1").arg(i));
    for (int i = 0; i < int(Label2.size()); ++i)
        named(Label2[i] = new QLabel(this), QStringLiteral("Label2_%1").arg(i));
    const auto limitBox = [&](std::array<QLineEdit*, 1>& box, const char* name) {
        box[0] = new QLineEdit(this);
        named(box[0], QStringLiteral("%1_0").arg(QLatin1String(name)));
        // Limit boxes show computed values only; the event filter also keeps the focus off them.
        box[0]->setReadOnly(true);
    };
    limitBox(txtRegCO, "txtRegCO");
    limitBox(txtRegHC, "txtRegHC");
    limitBox(txtRegRHC, "txtRegRHC");
    limitBox(txtRegCO2, "txtRegCO2");
    limitBox(txtRegO2, "txtRegO2");
    limitBox(txtRegNOx, "txtRegNOx");

    const auto list = [&](QComboBox*& c, const char* name) {
        c = new QComboBox(this);
        named(c, QString::fromLatin1(name));
        // Lists are fixed choices; nothing typed becomes an entry.
        c->setEditable(false);
    };
    list(cboEngTyp, "cboEngTyp");
    list(cboVehTyp, "cboVehTyp");
    list(cboMake, "cboMake");
    list(cboModel, "cboModel");
    list(cboFuel, "cboFuel");
    list(CBO_Month, "CBO_Month");

    named(chkBiFuel = new QCheckBox(QStringLiteral("Bi Fuel"), this), QStringLiteral("chkBiFuel"));
    named(chkCatalyst[0] = new QCheckBox(QStringLiteral("Catalyst"), this), QStringLiteral("chkCatalyst_0"));

    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        named(b, QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    button(Old_Vehno_Btn, "Old_Vehno_Btn", "Old");
    button(Cmd_NewVeh, "Cmd_NewVeh", "New");
    button(cmdStart, "cmdStart", "St&art");
    button(cmdStop, "cmdStop", "S&top");
    button(cmdSave, "cmdSave", "&Save");
    button(cmdReset, "cmdReset", "&Reset");
    cmdStart->setToolTip(QStringLiteral("Start testing"));
    cmdStop->setToolTip(QStringLiteral("Stop testing"));
    cmdSave->setToolTip(QStringLiteral("save data"));
    cmdReset->setToolTip(QStringLiteral("clear the fields"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Enabled from the start, so the clock runs even when the opening stops early.
    Timer1->start(1000);

    // Captions.
    const char* const captions[] = {
        "PUCC No. :",   "Name :",       "Address :",      "Date :",       "Time :",
        "Reg. No.:",    "Engine Type :", "Vehicle Type :", "Year of Mfr :", "Make :",
        "Model :",      "New Make :",   "New Model :",    "Fuel :",       "Engine No. :",
        "Chassis No. :", "Speedo Mtr Rdg.:", "CO Act :",  "HC :",         "RHC :",
        "CO2 :",        "O2 :",         "NOx :",          "CO Corr :",    "RPM :",
        "Oil temp :",   "Sensor temp :", "Prsr :",        "Lambda :",     "AFR :",
        "PEF :",        "Result :",     "Fees :",         "CCE :",        "Mobile No:",
        "Month :"};
    // Caption and unit counts are checked at compile time against Label1 and Label2, so a label
    // added without its text fails to build.
    static_assert(std::size(captions) == std::tuple_size_v<decltype(Label1)>);
    for (int i = 0; i < int(Label1.size()); ++i)
        Label1[i]->setText(QString::fromLatin1(captions[i]));
    const char* const units[] = {"%", "ppm", "ppm", "%", "%", "ppm", "%", "ppm", "ppm", "%", "%", "ppm", "%", "", ""};
    static_assert(std::size(units) == std::tuple_size_v<decltype(Label2)>);
    for (int i = 0; i < int(Label2.size()); ++i)
        Label2[i]->setText(QString::fromLatin1(units[i]));

    // Boxes: lengths, locked boxes, the design colour.
    for (int i : {1, 2, 3, 4, 11, 12})
        Text1[i]->setMaxLength(EntryLimits::TestBox);
    Text1[Box::RegNo]->setMaxLength(EntryLimits::VehicleNo);
    Text1[Box::Year]->setMaxLength(EntryLimits::Year);
    Text1[Box::Speedo]->setMaxLength(EntryLimits::Speedo);
    Text1[Box::Fee]->setMaxLength(EntryLimits::Fee);
    Text1[Box::Mobile]->setMaxLength(EntryLimits::Mobile);
    // A make or model typed under "Others": as long as every certificate prints whole.
    limitTyping(Text1[Box::NewMake], EntryLimits::MakeOrModel);
    limitTyping(Text1[Box::NewModel], EntryLimits::MakeOrModel);
    // The certificate number, date, time, result, CCE and prefix boxes are display-only, as is
    // every reading box from 14 to 27.
    for (int i : {0, 5, 6, 28, 30, 32})
        Text1[i]->setReadOnly(true);
    for (int i = 14; i <= 27; ++i)
        Text1[i]->setReadOnly(true);
    Text1[Box::MobilePrefix]->setText(QStringLiteral("+91"));
    for (int i = 0; i < int(Text1.size()); ++i)
        setBoxColour(i, m_restingColour);

    // Typed make and model lie over their lists, hidden until "Others" is chosen.
    for (QWidget* w : {static_cast<QWidget*>(Label1[11]), static_cast<QWidget*>(Label1[12]),
                       static_cast<QWidget*>(Text1[Box::NewMake]), static_cast<QWidget*>(Text1[Box::NewModel])})
        w->hide();
    // Make, model and month open disabled: a passed year check enables make, choosing a make
    // enables model, and the year text enables month.
    cboMake->setEnabled(false);
    cboModel->setEnabled(false);
    CBO_Month->setEnabled(false);
    cmdStop->setEnabled(false);
    cmdSave->setEnabled(false);

    // --- Regions ---
    const QString blueTitle = QStringLiteral("QGroupBox::title { color: blue; }");
    Frame2 = new QGroupBox(QStringLiteral("Personal Info"), this);
    Frame3 = new QGroupBox(QStringLiteral("Vehicle Info"), this);
    Frame4 = new QGroupBox(QStringLiteral("Test Result"), this);
    for (QGroupBox* f : {Frame2, Frame3, Frame4})
        f->setStyleSheet(blueTitle);
    named(Frame2, QStringLiteral("Frame2"));
    named(Frame3, QStringLiteral("Frame3"));
    named(Frame4, QStringLiteral("Frame4"));

    auto* personal = new QGridLayout(Frame2);
    int row = 0;
    const auto personalRow = [&](int label, QWidget* field) {
        personal->addWidget(Label1[label], row, 0);
        personal->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    personalRow(0, Text1[0]);
    personalRow(1, Text1[1]);
    personalRow(2, Text1[2]);
    personal->addWidget(Text1[3], row++, 1, 1, 2);
    personal->addWidget(Text1[4], row++, 1, 1, 2);
    personalRow(3, Text1[5]);
    personalRow(4, Text1[6]);
    personal->addWidget(Label1[34], row, 0);
    Text1[Box::MobilePrefix]->setMaximumWidth(40);
    personal->addWidget(Text1[Box::MobilePrefix], row, 1);
    personal->addWidget(Text1[Box::Mobile], row, 2);

    auto* vehicle = new QGridLayout(Frame3);
    row = 0;
    const auto vehicleRow = [&](int label, QWidget* field, QWidget* beside = nullptr) {
        vehicle->addWidget(Label1[label], row, 0);
        vehicle->addWidget(field, row, 1);
        if (beside)
            vehicle->addWidget(beside, row, 2);
        ++row;
    };
    {
        // "Old" sits between the caption and the registration number it looks up.
        auto* regNo = new QHBoxLayout;
        regNo->addWidget(Old_Vehno_Btn);
        // Stretch 1 gives the number box the row's remaining width beside the Old button.
        regNo->addWidget(Text1[Box::RegNo], 1);
        vehicle->addWidget(Label1[5], row, 0);
        vehicle->addLayout(regNo, row, 1);
        ++row;
    }
    vehicleRow(6, cboEngTyp, chkCatalyst[0]);
    vehicleRow(7, cboVehTyp);
    {
        auto* month = new QHBoxLayout;
        month->addWidget(Label1[35]);
        month->addWidget(CBO_Month);
        vehicle->addWidget(Label1[8], row, 0);
        vehicle->addWidget(Text1[Box::Year], row, 1);
        vehicle->addLayout(month, row, 2);
        ++row;
    }
    // The typed boxes share the cells of the lists they stand in for.
    vehicle->addWidget(Label1[11], row, 0);
    vehicle->addWidget(Text1[Box::NewMake], row, 1);
    vehicleRow(9, cboMake, Cmd_NewVeh);
    vehicle->addWidget(Label1[12], row, 0);
    vehicle->addWidget(Text1[Box::NewModel], row, 1);
    vehicleRow(10, cboModel);
    vehicleRow(13, cboFuel, chkBiFuel);
    vehicleRow(14, Text1[Box::EngineNo]);
    vehicleRow(15, Text1[Box::ChassisNo]);
    vehicleRow(16, Text1[Box::Speedo]);
    vehicleRow(32, Text1[Box::Fee]);
    {
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {cmdStart, cmdStop, cmdSave, cmdReset})
            buttons->addWidget(b);
        vehicle->addLayout(buttons, row++, 0, 1, 3);
    }

    auto* result = new QGridLayout(Frame4);
    row = 0;
    const auto gasRow = [&](int caption, QLineEdit* limit, int limitUnit, int value, int valueUnit) {
        result->addWidget(Label1[caption], row, 0);
        if (limit) {
            result->addWidget(limit, row, 1);
            result->addWidget(Label2[limitUnit], row, 2);
        }
        result->addWidget(Text1[value], row, 3);
        result->addWidget(Label2[valueUnit], row, 4);
        ++row;
    };
    // Each row holds the caption, the limit box with its unit, and the reading box with its unit;
    // limits pair with Label2 0 to 5 and readings with Label2 6 to 11.
    gasRow(17, txtRegCO[0], 0, Box::ComparedCo, 6);
    gasRow(18, txtRegHC[0], 1, 15, 7);
    gasRow(19, txtRegRHC[0], 2, 16, 8);
    gasRow(20, txtRegCO2[0], 3, 17, 9);
    gasRow(21, txtRegO2[0], 4, 18, 10);
    gasRow(22, txtRegNOx[0], 5, 19, 11);
    // The lower CO row has no limit box; its unit is Label2(12).
    gasRow(23, nullptr, 0, 14, 12);
    {
        auto* others = new QGridLayout;
        for (int i : {21, 22, 23, 24, 25, 26, 27, int(Box::Cce)})
            Text1[i]->setMinimumWidth(70);
        const auto left = [&](int r, int caption, int box, QLabel* unit) {
            others->addWidget(Label1[caption], r, 0);
            others->addWidget(Text1[box], r, 1);
            if (unit)
                others->addWidget(unit, r, 2);
        };
        left(0, 24, 21, nullptr);
        // Label2 13 and 14 take the temperature unit that Form_Load sets for oil and sensor
        // temperature.
        left(1, 25, 22, Label2[13]);
        left(2, 26, 23, Label2[14]);
        left(3, 33, Box::Cce, nullptr);
        const auto right = [&](int r, int caption, int box) {
            others->addWidget(Label1[caption], r, 3);
            others->addWidget(Text1[box], r, 4);
        };
        right(0, 27, 24);
        right(1, 28, 25);
        right(2, 29, 26);
        right(3, 30, 27);
        result->addLayout(others, row++, 0, 1, 5);
    }
    ezVidCap1 = new QLabel(this);
    named(ezVidCap1, QStringLiteral("ezVidCap1"));
    ezVidCap1->setScaledContents(true);
    ezVidCap1->setMinimumSize(160, 120);
    ezVidCap1->setFrameShape(QFrame::Box);
    result->addWidget(ezVidCap1, row++, 0, 1, 5);
    result->addWidget(Label1[31], row, 0);
    result->addWidget(Text1[Box::Result], row++, 1, 1, 4);

    Image1 = new QLabel(this);
    named(Image1, QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFixedSize(1410 / 15, 7680 / 15);
    Image1->setPixmap(sidePicture());

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(Frame2);
    leftColumn->addWidget(Frame3);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(leftColumn, 1);
    whole->addWidget(Frame4, 1);
    // The left column and the result region share the width equally; the side picture keeps its
    // fixed size at the top.
    whole->addWidget(Image1, 0, Qt::AlignTop);
}

void frmNew::connectControls()
{
    for (int i = 0; i < int(Text1.size()); ++i) {
        // Each box passes its own index, so one Text1_Change serves every box.
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
        Text1[i]->installEventFilter(this);
    }
    for (QLineEdit* limit : {txtRegCO[0], txtRegHC[0], txtRegRHC[0], txtRegCO2[0], txtRegO2[0], txtRegNOx[0]})
        limit->installEventFilter(this);
    for (QComboBox* list : {cboEngTyp, cboVehTyp, cboMake, cboModel, cboFuel, CBO_Month}) {
        list->installEventFilter(this);
        takeWheelOnlyWhenChosen(list);
    }

    // A list that can't be read ends the choice with a message instead of ending the program.
    connect(cboEngTyp, &QComboBox::activated, this,
            [this] { trapped(QStringLiteral("Error message"), [this] { cboEngTyp_Click(); }); });
    connect(cboVehTyp, &QComboBox::activated, this,
            [this] { trapped(QStringLiteral("Error message"), [this] { cboVehTyp_Click(); }); });
    // activated fires only for the operator's choice, not for setCurrentIndex calls in code, which
    // is why Form_Load calls cboEngTyp_Click itself.
    connect(cboFuel, &QComboBox::activated, this, [this] { cboFuel_Click(); });
    connect(cboMake, &QComboBox::activated, this, [this] { cboMake_Click(); });
    connect(cboModel, &QComboBox::activated, this, [this] { cboModel_Click(); });
    // toggled fires on ticking and unticking, and on setChecked in code; chkBiFuel_Click ignores
    // unticking.
    connect(chkBiFuel, &QCheckBox::toggled, this, [this] { chkBiFuel_Click(); });
    connect(Cmd_NewVeh, &QPushButton::clicked, this, [this] { Cmd_NewVeh_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Old_Vehno_Btn, &QPushButton::clicked, this, [this] { Old_Vehno_Btn_Click(); });

    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(MSComm1, &SerialPort::readyRead, this, [this] { MSComm1_OnComm(); });
    connect(MSComm1, &SerialPort::lineLost, this, [this] { MSComm1_LineLost(); });
}

// --- Opening, activation, clock ----------------------------------------------------------------

void frmNew::Form_Load()
{
    // A recovery that cannot finish is told as Reset tells it, once the window is ready.
    NumberNotes numberNotes;
    try {
        // Inputs start unlocked; the failure path below locks them again.
        SetInputsLocked(false);
        Label2[13]->setText(app().TemperatureUnit);
        Label2[14]->setText(app().TemperatureUnit);

        fill(cboEngTyp, VehicleLists::engineTypes());
        fill(cboFuel, VehicleLists::fuels());
        fill(CBO_Month, VehicleLists::months());
        // Position 0 is "Select", so the month starts with no month chosen while still showing an
        // entry.
        CBO_Month->setCurrentIndex(0);
        cboFuel->setEnabled(false);

        // Choosing the first engine type in code runs its handler as the operator's choice does.
        if (cboEngTyp->count() == 0)
            throw TovixError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
        cboEngTyp->setCurrentIndex(0);
        cboEngTyp_Click();

        Text1[Box::Date]->setText(testDateText(Clock::today()));
        Timer1->start();
        // Notes from showing the next number are told after the camera starts, or after the error
        // box when the opening fails.
        numberNotes = showNextNumber();

        // The CO corrector setting is shared through app() and decides which CO box the top row
        // captions as corrected.
        const bool check = SaveChecks::readCheckSetting();
        app().CoCorrector = check;
        captionCoRows(check);
    } catch (const TovixError& e) {
        // A window that could not read what it shows (its lists, its number) offers nothing to
        // start, save or reset, and closes once the operator has been told: its closing rule
        // gives the toolbar and the flags back. The next New opens it afresh.
        m_loadFailed = true;
        for (QPushButton* b : {cmdStart, cmdStop, cmdSave, cmdReset, Old_Vehno_Btn, Cmd_NewVeh})
            b->setEnabled(false);
        SetInputsLocked(true);
        const QString closing = QStringLiteral("\n\nThe test window could not be opened; open it again with New.");
        VehicleValidation::errorBox(TovixError(e.number, e.description + closing), QStringLiteral("Error message"));
        tellNumberNotes(numberNotes);
        // Queued, so the close runs after Form_Load and the constructor have returned and the
        // window is complete.
        QMetaObject::invokeMethod(this, [this] { requestClose(); }, Qt::QueuedConnection);
        return;
    }
    // The preview starts only after a full opening, because the failure path has already returned.
    camera->startPreview(ezVidCap1);
    tellNumberNotes(numberNotes);
}

void frmNew::captionCoRows(bool coCorrector)
{
    // The captions swap: with the corrector on, "CO Corr :" labels the top box and "CO Act :" the
    // lower one.
    Label1[17]->setText(coCorrector ? QStringLiteral("CO Corr :") : QStringLiteral("CO Act :"));
    Label1[23]->setText(coCorrector ? QStringLiteral("CO Act :") : QStringLiteral("CO Corr :"));
}

bool frmNew::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        // As a top-level window; inside the main window the sub-window's activation counts.
        if (isWindow())
            Form_Activate();
        break;
    // Re-parenting into an MDI sub-window hooks that sub-window's activation instead of the
    // window's own.
    case QEvent::ParentChange: watchSubWindow(); break;
    default: break;
    }
    return QWidget::event(e);
}

void frmNew::watchSubWindow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The same parent keeps its connection; a new parent first drops the old sub-window's
    // connections so activation is not counted twice.
    if (sub == m_subWindow)
        return;
    if (m_subWindow)
        disconnect(m_subWindow, nullptr, this, nullptr);
    m_subWindow = sub;
    if (sub)
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only the change into the active state counts, not staying active or losing
                    // it.
                    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                        Form_Activate();
                });
}

void frmNew::Form_Activate()
{
    // Also restarts a clock that Stop has halted; a saved test keeps the date and time stored
    // with it (its certificate prints them).
    if (!m_holdsSavedTest && !m_loadFailed)
        Timer1->start(100);
}

void frmNew::Timer1_Timer()
{
    Text1[Box::Time]->setText(testTimeText(Clock::time()));
}

void frmNew::SetInputsLocked(bool locked)
{
    // The typed boxes: name, the three address lines, registration number, year, engine and
    // chassis numbers, speedo reading and fee.
    for (int i : {1, 2, 3, 4, 7, 8, 11, 12, 13, 29}) {
        Text1[i]->setReadOnly(locked);
        Text1[i]->setProperty(LockedProperty, locked);
    }
    for (QComboBox* list : {cboEngTyp, cboVehTyp, CBO_Month, cboMake, cboModel, cboFuel})
        list->setProperty(LockedProperty, locked);
    chkBiFuel->setEnabled(!locked);
    chkCatalyst[0]->setEnabled(!locked);
    Cmd_NewVeh->setEnabled(!locked);
}

bool frmNew::isLocked(const QWidget* control)
{
    // A null control, or one without the property, reads as unlocked.
    return control && control->property(LockedProperty).toBool();
}

// --- Lists ---------------------------------------------------------------------------------------

void frmNew::showMakeModelLists()
{
    cboMake->show();
    cboModel->show();
    Label1[9]->show();
    Label1[10]->show();
    Label1[11]->hide();
    Label1[12]->hide();
    Text1[Box::NewMake]->hide();
    Text1[Box::NewModel]->hide();
}

void frmNew::cboEngTyp_Click()
{
    // Everything below the engine type is emptied and the year cleared and disabled, so nothing of
    // the previous engine's vehicle stays.
    empty(cboVehTyp);
    empty(cboMake);
    empty(cboModel);
    Text1[Box::Year]->clear();
    Text1[Box::Year]->setEnabled(false);
    showMakeModelLists();
    cboVehTyp->setEnabled(true);
    // The new vehicle types appear with none chosen, so the limits applied next find index -1 and
    // come out empty.
    fill(cboVehTyp, VehicleLists::vehicleTypes(cboEngTyp->currentText()));
    // No vehicle type is chosen now: no limits stay from the one chosen before.
    ApplyEmissionLimits();
}

void frmNew::cboVehTyp_Click()
{
    cboMake->setEnabled(false);
    cboModel->setEnabled(false);
    Text1[Box::Year]->clear();
    Text1[Box::Year]->setEnabled(false);
    empty(cboMake);
    empty(cboModel);
    showMakeModelLists();
    cboFuel->setEnabled(true);
    // The limits first: a make list that cannot be read (told by the caller) leaves those of the
    // type chosen, never those of the type before.
    ApplyEmissionLimits();
    FillMakeList();
    // The year is enabled only after the make list fills; when FillMakeList throws, the handler
    // ends before this line and the year stays disabled.
    Text1[Box::Year]->setEnabled(true);
}

void frmNew::ApplyEmissionLimits()
{
    // The gas of the test: the fuel chosen, or the first run's of a bi-fuel test whose second run is
    // petrol.
    QString gas = cboFuel->currentIndex() >= 0 ? cboFuel->currentText() : QString();
    // A non-gas choice, such as "Petrol" as the second run after an LPG first run, falls back to
    // the first run's fuel. With no first run the gas is empty and RHC gets no limit.
    if (gas != u"LPG" && gas != u"CNG")
        gas = m_firstRun ? m_firstRun->fuel : QString();
    const EmissionLimits::Limits now = EmissionLimits::ApplyEmissionLimits(
        cboEngTyp->currentText(), cboVehTyp->currentIndex(), gas, app().StateIndex);
    txtRegCO[0]->setText(now.co);
    txtRegHC[0]->setText(now.hc);
    txtRegRHC[0]->setText(now.rhc);
}

void frmNew::cboFuel_Click()
{
    EmissionLimits::FuelRows rows;
    // The shown state is read back from the widgets, so cboFuel_Click can return it unchanged when
    // no fuel is chosen.
    rows.hcRowVisible = !txtRegHC[0]->isHidden();
    rows.rhcRowVisible = !txtRegRHC[0]->isHidden();
    rows.rhcCaption = Label1[19]->text();
    rows.rhcLimit = txtRegRHC[0]->text();
    rows = EmissionLimits::cboFuel_Click(cboFuel->currentIndex(), txtRegHC[0]->text(), app().StateIndex, rows);

    for (QWidget* w : std::initializer_list<QWidget*>{Label1[18], txtRegHC[0], Label2[1], Text1[15], Label2[7]})
        w->setVisible(rows.hcRowVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[19], txtRegRHC[0], Label2[2], Text1[16], Label2[8]})
        w->setVisible(rows.rhcRowVisible);
    Label1[19]->setText(rows.rhcCaption);
    // Limits are set again after the rows, so RHC follows the new fuel even when cboFuel_Click
    // kept the old limit.
    ApplyEmissionLimits();
}

void frmNew::holdJudgedVehicle()
{
    // What decided the verdict (engine type, vehicle type, fuel, Bi Fuel) stays as judged until
    // Save locks the window or Reset begins the next test; the Old lookup copies nothing meanwhile.
    for (QComboBox* list : {cboEngTyp, cboVehTyp, cboFuel})
        list->setProperty(LockedProperty, true);
    chkBiFuel->setEnabled(false);
}

void frmNew::chkBiFuel_Click()
{
    // Unticking does nothing here; once ticked, the box disables itself and the operator cannot
    // untick it.
    if (!chkBiFuel->isChecked())
        return;
    blnFuelSelflg = true;
    Dialogs::message(QStringLiteral("Select First fuel for test."));
    chkBiFuel->setEnabled(false);
    // The focus moves only when the list is enabled, which a vehicle type choice or New does.
    if (cboFuel->isEnabled())
        cboFuel->setFocus(Qt::OtherFocusReason);
}

void frmNew::FillMakeList()
{
    fill(cboMake, VehicleLists::makes(cboVehTyp->currentText()));
}

void frmNew::FillModelList()
{
    empty(cboModel);
    // Models depend on both the vehicle type and the make.
    fill(cboModel, VehicleLists::models(cboVehTyp->currentText(), cboMake->currentText()));
}

void frmNew::cboMake_Click()
{
    // A model list that fails is told under the make selection title; the make stays chosen.
    trapped(QStringLiteral("Vehicle make selection"), [this] {
        FillModelList();
        cboModel->setEnabled(true);
        if (VehicleLists::isOthers(cboMake->currentText())) {
            cboMake->hide();
            Label1[9]->hide();
            Label1[11]->show();
            Text1[Box::NewMake]->show();
            // moveFocus throws when the typed box cannot take the focus; trapped reports it.
            moveFocus(Text1[Box::NewMake]);
        }
    });
}

void frmNew::cboModel_Click()
{
    trapped(QStringLiteral("Vehicle model selection"), [this] {
        if (!VehicleLists::isOthers(cboModel->currentText()))
            return;
        cboModel->hide();
        Label1[10]->hide();
        VehicleLists::askForNewModel();
        Label1[12]->show();
        Text1[Box::NewModel]->show();
        moveFocus(Text1[Box::NewModel]);
    });
}

void frmNew::Cmd_NewVeh_Click()
{
    // The settings window can fail on its own; what it stored stays, and the lists are refreshed
    // all the same.
    trapped(QStringLiteral("Error message"), [] {
        // The hook may be unset, in which case only the refresh below runs.
        if (openMakeModelSettings)
            openMakeModelSettings();
    });
    // Make and model are emptied and the make list refilled for the current vehicle type, so
    // entries added in the settings appear.
    trapped(QStringLiteral("Error message"), [this] {
        cboModel->setEnabled(false);
        empty(cboMake);
        empty(cboModel);
        cboFuel->setEnabled(true);
        showMakeModelLists();
        FillMakeList();
        ApplyEmissionLimits();
        Text1[Box::Year]->setEnabled(true);
    });
}

// --- The Old button --------------------------------------------------------------------------

void frmNew::Old_Vehno_Btn_Click()
{
    // Nothing here can stop the test: a dialog that can't be shown is simply not shown.
    try {
        // Created once and kept; later clicks show and raise the same dialog.
        if (!m_oldRecDialog) {
            m_oldRecDialog = new Old_Rec_Dialog(this);
            // The dialog writes into this window only: it goes when the window goes.
            connect(this, &frmNew::closed, m_oldRecDialog.data(), &QWidget::close);
            // Closing on destroyed as well covers a window deleted without a close, as the
            // destructor handles.
            connect(this, &QObject::destroyed, m_oldRecDialog.data(), &QWidget::close);
        }
        m_oldRecDialog->show();
        m_oldRecDialog->raise();
        m_oldRecDialog->activateWindow();
    } catch (const std::exception&) {
    }
}

Old_Rec_Dialog* frmNew::oldRecDialog() const
{
    return m_oldRecDialog;
}

// --- The boxes --------------------------------------------------------------------------------

void frmNew::setBoxColour(int index, const QColor& colour)
{
    QPalette p = Text1[index]->palette();
    p.setColor(QPalette::Base, colour);
    Text1[index]->setPalette(p);
}

void frmNew::Text1_Change(int index)
{
    QLineEdit* box = Text1[index];
    // m_filter decides first. When it returns a text, that text replaces the box's (with signals
    // blocked so this handler does not run again), the cursor goes to the end, and nothing else
    // runs.
    if (const std::optional<QString> accepted = m_filter.changed(index, box->text())) {
        if (*accepted != box->text()) {
            const QSignalBlocker block(box);
            box->setText(*accepted);
        }
        box->setCursorPosition(int(box->text().size()));
        return;
    }
    switch (index) {
    case Box::ComparedCo:
        // Each change to the compared CO box recomputes CCE against the CO limit; no result leaves
        // CCE as it was.
        if (const std::optional<QString> cce = VehicleValidation::cceText(txtRegCO[0]->text(), box->text()))
            Text1[Box::Cce]->setText(*cce);
        break;
    // The month list follows the year text on every change.
    case Box::Year: CBO_Month->setEnabled(VehicleValidation::monthListEnabled(box->text())); break;
    default: break;
    }
}

void frmNew::Text1_GotFocus(int index)
{
    if (VehicleValidation::takesFocusColour(index))
        setBoxColour(index, VehicleValidation::FocusColour);
}

void frmNew::Text1_LostFocus(int index)
{
    if (index == Box::Year) {
        // The check runs once the focus has settled, and not again while its own boxes are up.
        if (m_yearCheckRunning || m_yearCheckQueued)
            return;
        m_yearCheckQueued = true;
        // The zero-delay timer runs once the focus change has finished.
        QTimer::singleShot(0, this, [this] {
            m_yearCheckQueued = false;
            // The box lost the focus because the window is going away: nothing to check.
            if (!m_unloaded && isVisible())
                runYearCheck();
        });
        return;
    }
    if (VehicleValidation::takesFocusColour(index))
        setBoxColour(index, m_restingColour);
}

void frmNew::runYearCheck()
{
    if (m_yearCheckRunning)
        return;
    m_yearCheckRunning = true;
    VehicleValidation::YearCheckInput in;
    in.vehicleTypeIndex = cboVehTyp->currentIndex();
    in.vehicleTypeText = cboVehTyp->currentText();
    in.yearText = Text1[Box::Year]->text();
    in.currentYear = Clock::today().year();
    const VehicleValidation::YearCheck r = VehicleValidation::checkYear(in);
    // The running flag clears only after applying, so focus moves made by applyYearCheck cannot
    // start another check.
    applyYearCheck(r);
    m_yearCheckRunning = false;
}

void frmNew::applyYearCheck(const VehicleValidation::YearCheck& r)
{
    using Outcome = VehicleValidation::YearCheck::Outcome;
    QLineEdit* year = Text1[Box::Year];
    if (r.outcome == Outcome::NotChecked)
        return;
    if (r.intMon)
        intMon = *r.intMon;
    if (r.monthListEnabled)
        CBO_Month->setEnabled(*r.monthListEnabled);
    // Once widened, the year box keeps the wider limit.
    if (r.widenYearBox)
        year->setMaxLength(EntryLimits::YearWide);
    switch (r.outcome) {
    case Outcome::Refused:
        if (r.clearYear)
            year->clear();
        year->setFocus(Qt::OtherFocusReason);
        break;
    case Outcome::Mismatch:
        year->clear();
        setBoxColour(Box::Year, m_restingColour);
        // A year that does not suit the vehicle type is cleared, and the operator goes back to the
        // vehicle type.
        cboVehTyp->setFocus(Qt::OtherFocusReason);
        break;
    case Outcome::Invalid: year->setFocus(Qt::OtherFocusReason); break;
    case Outcome::Passed:
        if (r.intMon)
            CBO_Month->setCurrentIndex(intMon);
        cboMake->setEnabled(true);
        setBoxColour(Box::Year, m_restingColour);
        break;
    case Outcome::Failed:
    case Outcome::NotChecked: break;
    }
}

void frmNew::moveFocus(QWidget* target)
{
    // A hidden or disabled target throws, so callers go through trapped and the failure shows as
    // an error box.
    if (!target->isVisible() || !target->isEnabled())
        throw TovixError(InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    target->setFocus(Qt::OtherFocusReason);
}

void frmNew::Text1_KeyPress(int index)
{
    using When = VehicleValidation::EnterMove::When;
    const VehicleValidation::EnterMove move = VehicleValidation::enterMove(index);
    if (move.when == When::Never)
        return;
    // The target is looked up by object name among the window's children; an unknown name means no
    // move.
    auto* target = findChild<QWidget*>(move.target);
    if (!target)
        return;
    // isHidden reads the widget's own flag, so a target hidden only through a parent still counts
    // as visible here.
    const bool visible = !target->isHidden();
    const bool enabled = target->isEnabled();
    switch (move.when) {
    case When::IfEnabled:
        if (!enabled)
            return;
        break;
    case When::IfVisible:
        if (!visible)
            return;
        break;
    case When::IfVisibleAndEnabled:
        if (!visible || !enabled)
            return;
        break;
    default: break;
    }
    trapped(QStringLiteral("Error message"), [&] { moveFocus(target); });
}

void frmNew::listEnter(QComboBox* list)
{
    if (list == cboEngTyp) {
        // From the engine type, Enter goes to the vehicle type, else the year, else Text1(18).
        QWidget* target = cboVehTyp->isEnabled()            ? static_cast<QWidget*>(cboVehTyp)
                          : Text1[Box::Year]->isEnabled() ? static_cast<QWidget*>(Text1[Box::Year])
                                                            : static_cast<QWidget*>(Text1[18]);
        trapped(QStringLiteral("Error message"), [&] { moveFocus(target); });
    } else if (list == cboVehTyp) {
        // With no vehicle type chosen, Enter stays on the list.
        if (cboVehTyp->currentIndex() != -1)
            trapped(QStringLiteral("Error message"), [&] { moveFocus(Text1[Box::Year]); });
    } else if (list == cboMake) {
        if (!cboModel->isHidden() && cboModel->isEnabled())
            trapped(QStringLiteral("Vehicle make selection"), [&] { moveFocus(cboModel); });
    } else if (list == cboModel) {
        trapped(QStringLiteral("Error message"), [&] { moveFocus(Text1[Box::EngineNo]); });
    }
}

void frmNew::takeFocusFromReadOnlyBox()
{
    // The window itself takes the focus, so a read-only box never keeps it.
    setFocus(Qt::OtherFocusReason);
}

bool frmNew::eventFilter(QObject* watched, QEvent* e)
{
    // The Text1 boxes.
    for (int i = 0; i < int(Text1.size()); ++i) {
        if (watched != Text1[i])
            continue;
        switch (e->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Focus regained from another window or a popup is not a move into the box, so its
            // colour stays as it is.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Text1_GotFocus(i);
            break;
        }
        case QEvent::FocusOut: {
            // The window losing the activation (another window, a message box) moves no focus
            // inside the window.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Text1_LostFocus(i);
            break;
        }
        case QEvent::KeyPress:
            if (isEnter(e))
                Text1_KeyPress(i);
            break;
        case QEvent::MouseButtonPress:
            // A click on a read-only box is swallowed and the focus moved off it.
            if (VehicleValidation::isReadOnlyBox(i)) {
                takeFocusFromReadOnlyBox();
                return true;
            }
            break;
        default: break;
        }
        // A matched box returns here, skipping the limit-box and list checks below.
        return QWidget::eventFilter(watched, e);
    }

    // The limit boxes never keep the focus.
    if (watched == txtRegCO[0] || watched == txtRegHC[0] || watched == txtRegRHC[0] || watched == txtRegCO2[0]
        || watched == txtRegO2[0] || watched == txtRegNOx[0]) {
        // Keys are swallowed only on the CO limit box; the other limit boxes take them.
        if (isReadOnlyMouse(e) || (watched == txtRegCO[0] && e->type() == QEvent::KeyPress)) {
            takeFocusFromReadOnlyBox();
            return true;
        }
        return QWidget::eventFilter(watched, e);
    }

    // The lists: Enter moves on; a locked list keeps its entry.
    if (auto* list = qobject_cast<QComboBox*>(watched)) {
        // Enter is handled before the lock check, so a locked list still passes Enter along the
        // chain.
        if (isEnter(e)) {
            listEnter(list);
            return true;
        }
        if (isLocked(list)) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: return true;
            case QEvent::KeyPress:
                if (!passesLock(static_cast<QKeyEvent*>(e)))
                    return true;
                break;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

