#include "inspection/frm_open.h"

#include "platform/dialogs.h"
#include "platform/tovix_error.h"
#include "session/state_table.h"
#include "session/toolbar_state.h"
#include "inspection/photo_files.h"
#include "inspection/saved_test_lists.h"
#include "inspection/saved_tests.h"
#include "inspection/vehicle_lists.h"
#include "inspection/vehicle_validation.h"
#include "platform/wheel_guard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace SavedTests;

namespace {

const QString FetchingDataTitle = QStringLiteral("Fetching data ");
// What a box about a list read part-way adds: how to read it again.
const QString ListCutNote = QStringLiteral("The list is not read whole: choose its last line to read it again.");
const QString ListsNotReadNote = QStringLiteral("The lists are not read: choose a list's first entry to read them again.");

QString text2Name(int i)
{
    return QStringLiteral("Text2_%1").arg(i);
}

QLineEdit* lockedBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// The bi-fuel form of a stored fuel ("PET - LPG"): the second fuel as cboFuel lists it, or empty
// when the text is not of that form.
QString secondFuelOf(const QString& stored)
{
    const qsizetype dash = stored.indexOf(QLatin1String(" - "));
    if (dash < 0)
        return {};
    const QString second = stored.mid(dash + 3).trimmed();
    if (second == u"PET")
        return QStringLiteral("Petrol");
    if (second == u"LPG" || second == u"CNG")
        return second;
    return {};
}

} // namespace

frmOpen::frmOpen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Existing Record"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    takeWheelOnlyWhenChosenIn(this);
    Form_Load();
    setDefaultInstance(this);
}

// --- Controls -------------------------------------------------------------------------------------

void frmOpen::buildControls()
{
    for (int i = 0; i < int(Text2.size()); ++i)
        Text2[i] = lockedBox(this, text2Name(i));
    Text2[6]->hide();
    Text2[30]->setAlignment(Qt::AlignCenter);
    QPalette blue = Text2[30]->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    Text2[30]->setPalette(blue);

    const auto limitBox = [this](std::array<QLineEdit*, 2>& box, const char* name) {
        box[1] = lockedBox(this, QString::fromLatin1(name) + QStringLiteral("_1"));
    };
    limitBox(txtRegCO, "txtRegCO");
    limitBox(txtRegHC, "txtRegHC");
    limitBox(txtRegRHC, "txtRegRHC");
    limitBox(txtRegCO2, "txtRegCO2");
    limitBox(txtRegO2, "txtRegO2");
    limitBox(txtRegNOx, "txtRegNOx");

    chkCatalyst[1] = new QCheckBox(QStringLiteral("Catalyst"), this);
    chkCatalyst[1]->setObjectName(QStringLiteral("chkCatalyst_1"));
    chkCatalyst[1]->setFocusPolicy(Qt::NoFocus);

    cboPuccNo = new QComboBox(this);
    cboPuccNo->setObjectName(QStringLiteral("cboPuccNo"));
    cboVehNo = new QComboBox(this);
    cboVehNo->setObjectName(QStringLiteral("cboVehNo"));
    cboVehNo->setEditable(true);
    cboVehNo->setInsertPolicy(QComboBox::NoInsert);
    cboVehNo->setCompleter(nullptr); // the list itself narrows to what is typed
    // Typed text that equals an entry chooses nothing, whatever ends the typing (Enter, Tab, the
    // list's arrow): only an entry chosen from the list shows a test.
    SavedTestLists::chooseOnlyFromList(cboVehNo);
    SavedTestLists::prepareBox(cboPuccNo, SavedTestListModel::Column::PuccNo);
    SavedTestLists::prepareBox(cboVehNo, SavedTestListModel::Column::VehicleNo);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFixedSize(312, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setToolTip(QStringLiteral("photo of the vehicle"));
    // Not for the operator to act on (a disabled label would draw the photograph greyed).
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i : {12, 17, 23, 32}) {
        Label2[i] = new QLabel(this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    }
    Label2[17]->setText(QStringLiteral("CO Act :"));
    Label2[23]->setText(QStringLiteral("CO Corr :"));

    // Personal Info
    auto* personal = new QGroupBox(QStringLiteral("Personal Info"), this);
    auto* pg = new QGridLayout(personal);
    pg->addWidget(caption(QStringLiteral("PUCC No. :"), personal), 0, 0);
    pg->addWidget(cboPuccNo, 0, 1, 1, 3);
    pg->addWidget(caption(QStringLiteral("Name :"), personal), 1, 0);
    pg->addWidget(Text2[0], 1, 1, 1, 3);
    pg->addWidget(caption(QStringLiteral("Address :"), personal), 2, 0);
    for (int i = 1; i <= 3; ++i)
        pg->addWidget(Text2[i], 1 + i, 1, 1, 3);
    pg->addWidget(caption(QStringLiteral("Date :"), personal), 5, 0);
    pg->addWidget(Text2[4], 5, 1);
    pg->addWidget(caption(QStringLiteral("Time :"), personal), 5, 2);
    pg->addWidget(Text2[5], 5, 3);
    pg->addWidget(caption(QStringLiteral("Mobile No:"), personal), 6, 0);
    pg->addWidget(Text2[33], 6, 1, 1, 3);
    pg->setRowStretch(7, 1);

    // Vehicle Info
    auto* vehicle = new QGroupBox(QStringLiteral("Vehicle Info"), this);
    auto* vg = new QGridLayout(vehicle);
    int row = 0;
    const auto vehicleRow = [&](const QString& text, QWidget* w) {
        vg->addWidget(caption(text, vehicle), row, 0);
        vg->addWidget(w, row, 1, 1, 3);
        ++row;
    };
    vg->addWidget(caption(QStringLiteral("Reg. No.:"), vehicle), row, 0);
    vg->addWidget(Text2[6], row, 1, 1, 3);
    vg->addWidget(cboVehNo, row, 1, 1, 3);
    ++row;
    vg->addWidget(caption(QStringLiteral("Engine Type :"), vehicle), row, 0);
    vg->addWidget(Text2[8], row, 1, 1, 2);
    vg->addWidget(chkCatalyst[1], row, 3);
    ++row;
    vehicleRow(QStringLiteral("Vehicle Type :"), Text2[9]);
    vg->addWidget(caption(QStringLiteral("Year of Mfr :"), vehicle), row, 0);
    vg->addWidget(Text2[7], row, 1);
    vg->addWidget(caption(QStringLiteral("Month :"), vehicle), row, 2);
    vg->addWidget(Text2[32], row, 3);
    ++row;
    vehicleRow(QStringLiteral("Make :"), Text2[10]);
    vehicleRow(QStringLiteral("Model :"), Text2[11]);
    vehicleRow(QStringLiteral("Fuel :"), Text2[12]);
    vehicleRow(QStringLiteral("Engine No. :"), Text2[13]);
    vehicleRow(QStringLiteral("Chassis No. :"), Text2[14]);
    vehicleRow(QStringLiteral("Speedo Mtr Rdg.:"), Text2[15]);
    vehicleRow(QStringLiteral("Fees :"), Text2[31]);
    vg->setRowStretch(row, 1);

    // Test Result: limits on the left, measured values on the right.
    auto* result = new QGroupBox(QStringLiteral("Test Result"), this);
    auto* rg = new QGridLayout(result);
    rg->addWidget(caption(QStringLiteral("Limit"), result), 0, 1);
    rg->addWidget(caption(QStringLiteral("Measured"), result), 0, 3);
    struct GasRow
    {
        QWidget* caption;
        QLineEdit* limit;
        QLineEdit* value;
        const char* unit;
    };
    const GasRow gases[] = {
        {Label2[17], txtRegCO[1], Text2[22], "%"},
        {caption(QStringLiteral("HC :"), result), txtRegHC[1], Text2[17], "ppm"},
        {caption(QStringLiteral("RHC :"), result), txtRegRHC[1], Text2[18], "ppm"},
        {caption(QStringLiteral("CO2 :"), result), txtRegCO2[1], Text2[19], "%"},
        {caption(QStringLiteral("O2 :"), result), txtRegO2[1], Text2[20], "%"},
        {caption(QStringLiteral("NOx :"), result), txtRegNOx[1], Text2[21], "ppm"},
    };
    row = 1;
    for (const GasRow& g : gases) {
        rg->addWidget(g.caption, row, 0);
        rg->addWidget(g.limit, row, 1);
        rg->addWidget(caption(QString::fromLatin1(g.unit), result), row, 2);
        rg->addWidget(g.value, row, 3);
        rg->addWidget(caption(QString::fromLatin1(g.unit), result), row, 4);
        ++row;
    }
    struct LowerRow
    {
        QWidget* caption;
        QLineEdit* value;
        QWidget* unit;
    };
    const LowerRow left[] = {
        {Label2[23], Text2[16], caption(QStringLiteral("%"), result)},
        {caption(QStringLiteral("RPM :"), result), Text2[23], nullptr},
        {caption(QStringLiteral("Oil temp :"), result), Text2[24], Label2[32]},
        {caption(QStringLiteral("Sensor temp :"), result), Text2[25], Label2[12]},
    };
    const LowerRow right[] = {
        {caption(QStringLiteral("Prsr :"), result), Text2[26], caption(QStringLiteral("kPa"), result)},
        {caption(QStringLiteral("Lambda :"), result), Text2[27], nullptr},
        {caption(QStringLiteral("AFR :"), result), Text2[28], nullptr},
        {caption(QStringLiteral("PEF :"), result), Text2[29], nullptr},
    };
    auto* lower = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        for (int side = 0; side < 2; ++side) {
            const LowerRow& r = side == 0 ? left[i] : right[i];
            lower->addWidget(r.caption, i, side * 3);
            lower->addWidget(r.value, i, side * 3 + 1);
            if (r.unit)
                lower->addWidget(r.unit, i, side * 3 + 2);
        }
    }
    rg->addLayout(lower, row++, 0, 1, 5);
    auto* photoAndResult = new QHBoxLayout;
    photoAndResult->addWidget(Image1);
    auto* resultBox = new QVBoxLayout;
    resultBox->addStretch();
    resultBox->addWidget(caption(QStringLiteral("Result :"), result));
    resultBox->addWidget(Text2[30]);
    resultBox->addStretch();
    photoAndResult->addLayout(resultBox);
    rg->addLayout(photoAndResult, row++, 0, 1, 5);
    rg->setRowStretch(row, 1);

    auto* left2 = new QVBoxLayout;
    left2->addWidget(personal);
    left2->addWidget(vehicle);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left2, 1);
    top->addWidget(result, 1);

    // A mouse button on a read-only box sends the focus to the certificate list: the program's
    // focus, not the operator's choice of the list, so the wheel over it changes no test.
    for (QLineEdit* box : Text2)
        box->installEventFilter(this);
    for (auto* boxes : {&txtRegCO, &txtRegHC, &txtRegRHC, &txtRegCO2, &txtRegO2, &txtRegNOx})
        (*boxes)[1]->installEventFilter(this);
    chkCatalyst[1]->installEventFilter(this);
    cboVehNo->lineEdit()->installEventFilter(this);

    connect(cboPuccNo, &QComboBox::activated, this, &frmOpen::cboPuccNo_Click);
    connect(cboVehNo, &QComboBox::activated, this, &frmOpen::cboVehNo_Click);
    connect(cboVehNo->lineEdit(), &QLineEdit::textEdited, this, &frmOpen::vehicleNumberTyped);
}

bool frmOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboVehNo->lineEdit()) {
        // While the box shows its first entry, what comes into it replaces "Select Vehicle No."
        // instead of being added to it: a click takes the whole text (typing, or Paste from the
        // context menu, then replaces it); a text dropped or pasted with the middle button goes
        // into an empty box.
        QLineEdit* edit = cboVehNo->lineEdit();
        if (cboVehNo->currentIndex() == 0 && edit->text() == cboVehNo->itemText(0)) {
            const auto* press = event->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(event) : nullptr;
            if (press && press->button() != Qt::MiddleButton) {
                cboVehNo->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
                return press->button() == Qt::LeftButton;
            }
            if (press || event->type() == QEvent::Drop) {
                const QSignalBlocker block(cboVehNo);
                edit->clear();
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        cboPuccNo->setFocus(Qt::OtherFocusReason);
        return true; // nothing else: the box keeps its text, the check box its tick
    }
    return QWidget::eventFilter(watched, event);
}

// --- Loading and closing --------------------------------------------------------------------------

void frmOpen::Form_Load()
{
    // Nothing is shown yet, so there is nothing to print: not even the test that a test window
    // left open behind this one holds (the toolbar's New goes back to that).
    MainToolbar::setEnabled(TbButton::Print, false);
    Label2[32]->setText(app().TemperatureUnit);
    Label2[12]->setText(app().TemperatureUnit);

    {
        // Until the lists are read: their first entries only.
        const QSignalBlocker b1(cboPuccNo), b2(cboVehNo);
        cboPuccNo->addItem(QStringLiteral("Select PUCC No."));
        cboVehNo->addItem(QStringLiteral("Select Vehicle No."));
        cboPuccNo->setCurrentIndex(0);
        cboVehNo->setCurrentIndex(0);
    }
    // The window opens with nothing to choose when the lists cannot be read, and says why.
    listsRead();
}

bool frmOpen::listsRead()
{
    if (m_listsRead)
        return true;
    // One page of each list now; the rest as the operator scrolls.
    try {
        auto pucc = std::make_unique<SavedTestListModel>(SavedTestListModel::Column::PuccNo);
        auto vehicles = std::make_unique<SavedTestListModel>(SavedTestListModel::Column::VehicleNo);
        const QSignalBlocker b1(cboPuccNo), b2(cboVehNo);
        for (auto* m : {pucc.get(), vehicles.get()}) {
            // A page the drop-down asked for that cannot be read is told once the drop-down is
            // closed (the list shows where it is cut).
            QComboBox* list = m == pucc.get() ? cboPuccNo : cboVehNo;
            connect(m, &SavedTestListModel::readFailed, this, [this, list](int number, const QString& description) {
                list->hidePopup();
                showError(number, description + QStringLiteral("\r\r") + ListCutNote);
            }, Qt::QueuedConnection);
        }
        // The combo boxes' own models (the first entries alone) go with the change.
        pucc->setParent(cboPuccNo);
        vehicles->setParent(cboVehNo);
        cboPuccNo->setModel(pucc.release());
        cboVehNo->setModel(vehicles.release());
        cboPuccNo->setCurrentIndex(0);
        cboVehNo->setCurrentIndex(0);
        m_listsRead = true;
    } catch (const TovixError& e) {
        showError(e.number, e.description + QStringLiteral("\r\r") + ListsNotReadNote);
    }
    return m_listsRead;
}

void frmOpen::Form_Unload()
{
    App& a = app();
    if (a.ActiveRecordForm == 2)
        a.ActiveRecordForm = 0;
    MainToolbar::setEnabled(TbButton::Open, true);
    MainToolbar::setEnabled(TbButton::Print, false);
    a.Flags.OpenFlagOpen = false;
    if (!a.Flags.OpenFlagNew)
        MainToolbar::showExit();
}

void frmOpen::closeEvent(QCloseEvent* event)
{
    if (!isUnloaded(this)) {
        markUnloaded(this);
        Form_Unload();
    }
    event->accept();
}

// --- Choosing a test ------------------------------------------------------------------------------

void frmOpen::cboPuccNo_Click()
{
    listChosen(cboPuccNo, cboVehNo, PuccNoChosen, VehNoChosen);
}

void frmOpen::cboVehNo_Click()
{
    listChosen(cboVehNo, cboPuccNo, VehNoChosen, PuccNoChosen);
}

void frmOpen::listChosen(QComboBox* list, QComboBox* other, bool& chosen, bool& otherChosen)
{
    if (m_listsRead && qobject_cast<SavedTestListModel*>(list->model())->isNotReadRow(list->currentIndex())) {
        // The last line of a list cut by a failed read: the list reads on from there; what the
        // window shows stays.
        try {
            SavedTestLists::readOn(list, m_shownRowId);
        } catch (const TovixError& e) {
            showError(e.number, e.description + QStringLiteral("\r\r") + ListCutNote);
        }
        return;
    }
    if (list->currentIndex() <= 0) {
        // The first entry clears the window; both lists go back to their first entry and their
        // full list, read afresh when they were cut or never read. Print goes too: there is
        // nothing left to print.
        clearBoxes();
        MainToolbar::setEnabled(TbButton::Print, false);
        if (!listsRead())
            return;
        try {
            SavedTestLists::showFullList(list);
            SavedTestLists::showFullList(other);
        } catch (const TovixError& e) {
            showError(e.number, e.description + QStringLiteral("\r\r") + ListCutNote);
        }
        return;
    }
    if (otherChosen)
        return; // selected by the show of the test chosen in the other list
    const QString text = list->itemText(list->currentIndex());
    if (text.isEmpty())
        return; // a test stored without a vehicle number is found by its certificate number
    chosen = true;
    otherChosen = false;
    ShowSavedTest(text, list->currentData(Qt::UserRole).toLongLong());
}

void frmOpen::showCertificateNo(const QString& number)
{
    try {
        if (!SavedTestLists::selectValue(cboPuccNo, number))
            throw TovixError(ErrorNo::NoCurrentRecord, noRecordDescription());
    } catch (const TovixError& e) {
        clearBoxes();
        showError(e.number, e.description);
        MainToolbar::setEnabled(TbButton::Print, false);
        return;
    }
    cboPuccNo_Click();
}

void frmOpen::vehicleNumberTyped()
{
    const QString typed = cboVehNo->currentText();
    const int cursor = cboVehNo->lineEdit()->cursorPosition();
    // Lists not read yet are read first (which resets the box); what was typed stays.
    if (!listsRead())
        return;
    try {
        SavedTestLists::narrowToTyped(cboVehNo, typed, cursor);
    } catch (const TovixError& e) {
        showError(e.number, e.description + QStringLiteral("\r\r") + ListCutNote);
    }
}

// Selects the entry of the test just found in the other list (value is its number there); when
// that changes the list's entry, the list's handler runs as for any selection (and returns at
// once, the guard flag of the list chosen being set).
void frmOpen::followList(QComboBox* list, const SavedTest& t, const QString& value, void (frmOpen::*handler)())
{
    const int before = list->currentIndex();
    const QVariant beforeTest = list->currentData(Qt::UserRole);
    if (!SavedTestLists::selectTest(list, t.rowId, value) && !list->isEditable()) {
        // The certificate list only holds tests with a certificate number: one without cannot
        // be shown for a reprint.
        throw TovixError(ErrorNo::NoCurrentRecord, noRecordDescription());
    }
    if (list->currentIndex() != before || list->currentData(Qt::UserRole) != beforeTest)
        (this->*handler)();
}

// text is the chosen entry's number, rowId the test the entry stands for. A certificate number
// names one test; a vehicle number names each test of the vehicle, so a vehicle entry shows its
// own test.
void frmOpen::ShowSavedTest(const QString& text, qint64 rowId)
{
    try {
        SavedTest t;
        if (PuccNoChosen) {
            t = loadSavedTest(ChosenBy::CertificateNo, text);
            followList(cboVehNo, t, t.fields.value(QStringLiteral("cboVehNo")), &frmOpen::cboVehNo_Click);
            PuccNoChosen = false;
        } else if (VehNoChosen) {
            t = loadVehicleEntry(rowId, text);
            followList(cboPuccNo, t, t.fields.value(QStringLiteral("cboPuccNo")), &frmOpen::cboPuccNo_Click);
            VehNoChosen = false;
        } else {
            return;
        }
        fillWindow(t);
    } catch (const TovixError& e) {
        PuccNoChosen = false;
        VehNoChosen = false;
        clearBoxes();
        showError(e.number, e.description);
        MainToolbar::setEnabled(TbButton::Print, false);
    }
}

// Fills the window from the test found: every box, the values printing reads, Print enabled;
// the photograph last. A photograph that is missing leaves only the picture empty and says so:
// the test is still shown and can be reprinted. One that cannot be read fails the show.
void frmOpen::fillWindow(const SavedTest& t)
{
    const auto field = [&](const QString& name) { return t.fields.value(name); };
    clearBoxes();
    for (int i = 0; i <= 5; ++i)
        Text2[i]->setText(field(text2Name(i)));
    Text2[33]->setText(field(text2Name(33)));
    m_certificateSerial = t.certificateSerial;
    m_shownRowId = t.rowId;
    app().CertificateSerial = t.certificateSerial;
    for (int i = 6; i <= 12; ++i)
        Text2[i]->setText(field(text2Name(i)));
    MainToolbar::setTag(TbButton::Print, t.printTag);
    chkCatalyst[1]->setChecked(t.catalyst);
    for (int i = 13; i <= 15; ++i)
        Text2[i]->setText(field(text2Name(i)));

    txtRegCO[1]->setText(field(QStringLiteral("txtRegCO_1")));
    txtRegHC[1]->setText(field(QStringLiteral("txtRegHC_1")));
    txtRegRHC[1]->setText(field(QStringLiteral("txtRegRHC_1")));
    for (int i = 16; i <= 30; ++i)
        Text2[i]->setText(field(text2Name(i)));
    Co_Correct_Val1 = t.coCorrectVal1;
    IssuedValidity = t.validity;
    Label2[17]->setText(field(QStringLiteral("Label2_17")));
    Label2[23]->setText(field(QStringLiteral("Label2_23")));
    Text2[31]->setText(field(text2Name(31)));
    Text2[32]->setText(t.monthName);
    m_firstRun = t.firstRun;

    // The photograph, read in place under its stored name.
    QImage photo;
    if (!t.photoPath.isEmpty()) {
        try {
            photo = PhotoFiles::load(t.photoPath);
        } catch (const TovixError& e) {
            if (e.number != ErrorNo::FileNotFound)
                throw;
        }
    }
    // Without its photograph only the layouts that print without a picture can print the test;
    // the others would stop at the photograph with error 53.
    MainToolbar::setEnabled(TbButton::Print, !photo.isNull() || PrintsWithoutPhotograph(app().StateIndex));
    if (photo.isNull()) {
        Dialogs::message(QStringLiteral("Photo of the vehicle not available."), {}, Dialogs::Icon::Critical);
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(photo));
}

// Text2(0) to Text2(31), the six limit boxes and the photograph; the month and the mobile
// number keep their text.
void frmOpen::clearBoxes()
{
    for (int i = 0; i <= 31; ++i)
        Text2[i]->clear();
    m_shownRowId = -1;
    m_firstRun.reset();
    for (auto* boxes : {&txtRegCO, &txtRegHC, &txtRegRHC, &txtRegCO2, &txtRegO2, &txtRegNOx})
        (*boxes)[1]->clear();
    Image1->clear();
}

void frmOpen::showError(int number, const QString& description)
{
    Dialogs::error(QStringLiteral("Error Number : "), number, QStringLiteral("\r\r"), description, FetchingDataTitle);
}

// --- For certificate printing ---------------------------------------------------------------------

CertificateSource frmOpen::certificateSource() const
{
    CertificateSource s;
    s.puccNo = cboPuccNo->currentText();
    s.name = Text2[0]->text();
    s.address1 = Text2[1]->text();
    s.address2 = Text2[2]->text();
    s.address3 = Text2[3]->text();
    s.testDate = Text2[4]->text();
    s.testTime = Text2[5]->text();
    s.mobilePrefix.clear();
    s.mobileNo = Text2[33]->text();

    s.vehicleNo = Text2[6]->text();
    s.yearOfMfg = Text2[7]->text();
    s.engineType = Text2[8]->text();
    s.vehicleType = Text2[9]->text();
    // The stored make and model are what was typed when the list entry was "OTHERS".
    s.make = s.newMake = Text2[10]->text();
    s.model = s.newModel = Text2[11]->text();

    // A single fuel as the fuel list names it; a bi-fuel test as its tag ("PET - LPG") with the
    // second fuel as the list's choice.
    const QString fuel = Text2[12]->text();
    const QStringList fuels = VehicleLists::fuels();
    s.fuel = fuel;
    s.fuelIndex = int(fuels.indexOf(fuel));
    const QString second = secondFuelOf(fuel);
    if (s.fuelIndex < 0 && !second.isEmpty()) {
        s.biFuel = true;
        s.biFuelTag = fuel;
        s.fuel = second;
        s.fuelIndex = int(fuels.indexOf(second));
    }
    if (s.biFuel)
        s.firstRun = m_firstRun;
    s.catalyst = chkCatalyst[1]->isChecked();
    s.engineNo = Text2[13]->text();
    s.chassisNo = Text2[14]->text();
    s.speedoReading = Text2[15]->text();
    s.fee = Text2[31]->text();
    s.monthIndex = std::max(0, int(VehicleLists::months().indexOf(Text2[32]->text())));

    s.regCO = txtRegCO[1]->text();
    s.regHC = txtRegHC[1]->text();
    s.regRHC = txtRegRHC[1]->text();
    s.regCO2 = txtRegCO2[1]->text();
    s.regO2 = txtRegO2[1]->text();
    s.regNOx = txtRegNOx[1]->text();
    s.coTop = Text2[22]->text();
    s.coTopCaption = Label2[17]->text();
    s.coLower = Text2[16]->text();
    s.coLowerCaption = Label2[23]->text();
    s.hc = Text2[17]->text();
    s.rhc = Text2[18]->text();
    // As the test window captioned the row for the test's fuel (NMHC for CNG).
    s.rhcCaption = s.fuelIndex == 2 ? QStringLiteral("NMHC :") : QStringLiteral("RHC :");
    s.co2 = Text2[19]->text();
    s.o2 = Text2[20]->text();
    s.nox = Text2[21]->text();
    s.rpm = Text2[23]->text();
    s.oilTemp = Text2[24]->text();
    s.sensorTemp = Text2[25]->text();
    s.pressure = Text2[26]->text();
    s.lambda = Text2[27]->text();
    s.afr = Text2[28]->text();
    s.pef = Text2[29]->text();
    s.result = Text2[30]->text();
    // Not stored: derived from the limit and the compared CO value, as the test window does.
    s.cce = VehicleValidation::cceText(s.regCO, s.coTop).value_or(QString());
    s.temperatureUnit = Label2[32]->text();

    s.certificateSerial = m_certificateSerial;
    s.coCorrector = Co_Correct_Val1 == u"True";
    s.validity = IssuedValidity;
    s.printTag = MainToolbar::tag(TbButton::Print);
    return s;
}
