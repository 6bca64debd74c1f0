// The Calibration page: a calibration run (the analyser's calibration stream collected into the
// grid), the records of tbl_CalReport (date list, new record, stored record, Save, Update), the
// calibration report of what the page shows, and the page's boxes.
//
// A record is known by its Id, never by its date-time: two records saved within one second are
// two entries of the date list, and Update rewrites exactly the record on show. A run's values
// reach the grid only from sets received intact (see Calibration::Collector); a record missing a
// value its analyser model supplies is refused, and the grid marks the values that are missing.
#include "settings/frm_settings.h"
#include "settings/settings_parts.h"
#include "settings/cal_report.h"

#include "session/app_state.h"
#include "session/centre.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/disk_stop.h"
#include "platform/numbers.h"
#include "platform/serial_port.h"
#include "platform/tovix_error.h"
#include "platform/typing_limit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

using namespace SettingsParts;

namespace {

const QString AlertTitle = QStringLiteral("Alert message              ");
const QString SavingTitle = QStringLiteral("Saving clibration result");
const QString NewRecordEntry = QStringLiteral("Select Date for old calibration reports.");

// How a record's date-time is stored, and how it is shown (the system's general date).
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString ShownDateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// A grid cell empty when the record is written is stored as this.
const QString NotCollectedText = QStringLiteral("--");

// A value the record needs and the grid does not hold.
const QColor MissingColour{255, 205, 205};

// Columns 0 to 26 of tbl_CalReport, in order.
const char* const Columns[] = {"MfrName",         "MfrAddress1",     "MfrAddress2",        "InstrumentModel",
                               "InstrumentSerialNo", "PucCentreName", "PucCentreAddress1", "PucCentreAddress2",
                               "CentreRegNo",     "CalibratedBy",    "CalDueDate",         "Date",
                               "PropaneTag",      "PropaneObserved", "HexaneTag",          "HexaneObserved",
                               "COTag",           "COObserved",      "CO2Tag",             "CO2Observed",
                               "O2Tag",           "O2Observed",      "NOxTag",             "NOxObserved",
                               "CanisterNo",      "CanisterMake",    "CanisterExpiry"};
constexpr int DateColumn = 11;
constexpr int FirstCellColumn = 12;
constexpr int ColumnCount = 27;

QString shownDateTime(const QVariant& stored)
{
    const QString text = stored.toString();
    const QDateTime t = QDateTime::fromString(text, StoredDateTime);
    return t.isValid() ? QLocale::c().toString(t, ShownDateTime) : text;
}

QString instrumentModelText(int analyserModel)
{
    switch (analyserModel) {
    case 0:
    case 4: return QStringLiteral("RVK 201");
    case 1: return QStringLiteral("RVK 202");
    case 2: return QStringLiteral("RVK 205");
    default: return {};
    }
}

QTableWidgetItem* cellItem(QTableWidget* grid, int cell)
{
    QTableWidgetItem* item = grid->item(Calibration::gridRow(cell), Calibration::gridColumn(cell));
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(Calibration::gridRow(cell), Calibration::gridColumn(cell), item);
    }
    return item;
}

void setCell(QTableWidget* grid, int cell, const QString& text)
{
    QTableWidgetItem* item = cellItem(grid, cell);
    item->setText(text);
    item->setData(Qt::BackgroundRole, QVariant());
    item->setToolTip(QString());
}

TovixError noCurrentRecord()
{
    return TovixError(ErrorNo::NoCurrentRecord, QString::fromLatin1(NoCentreRowText));
}

QString calibrationTitle()
{
    return pageTitle(frmSettings::PageCaptions[frmSettings::Calibration]);
}

void showSaveError(const TovixError& e)
{
    Dialogs::message(QStringLiteral("Error Number : ") + QString::number(e.number) + QStringLiteral("\r,") + e.description);
}

// The page's boxes Text1(0) to Text1(12): focus colours, Enter to the next box, and the locked
// model and serial boxes never take the focus by mouse.
class CalibrationBoxes : public QObject
{
public:
    CalibrationBoxes(frmSettings* window) : QObject(window), m_window(window)
    {
        for (QLineEdit* b : window->Text1)
            b->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const auto& boxes = m_window->Text1;
        const int index = int(std::find(boxes.begin(), boxes.end(), box) - boxes.begin());
        if (!box || index >= int(boxes.size()))
            return false;
        const bool locked = index == 3 || index == 4;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!locked)
                setBackground(box, FocusColour);
            break;
        case QEvent::FocusOut:
            if (!locked)
                setBackground(box, restingColour());
            break;
        case QEvent::MouseButtonPress:
            if (locked) {
                m_window->setFocus(Qt::OtherFocusReason); // given by the program, not clicked
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && index <= 9)
                boxes[index == 2 || index == 3 ? 5 : index + 1]->setFocus(Qt::TabFocusReason);
            break; // the key goes on to the box
        }
        default: break;
        }
        return false;
    }

private:
    frmSettings* m_window;
};

} // namespace

void frmSettings::connectCalibration()
{
    CalibPort = new SerialPort(this);
    CalibPort->setObjectName(QStringLiteral("CalibPort"));
    connect(CalibPort, &SerialPort::readyRead, this, [this] { CalibPort_OnComm(); });
    connect(CalibPort, &SerialPort::lineLost, this, [this] {
        // The line went away under a run: the values collected stay, Start opens it again.
        const int com = CalibPort->comNumber();
        endCalibrationRun();
        cmdCalibStart->setEnabled(SSTab1->currentIndex() == Calibration);
        setDateListEnabled(true);
        Dialogs::message(QStringLiteral("The connection to the analyser on comport : %1 was lost. Check the cable and press "
                                        "Start again.")
                             .arg(com),
                         QStringLiteral("Calibration starting"), Dialogs::Icon::Critical);
    });
    connect(cmdCalibStart, &QPushButton::clicked, this, [this] { cmdCalibStart_Click(); });
    connect(cboDate, &QComboBox::activated, this, [this] { cboDate_Click(); });
    connect(cmdCalSave, &QPushButton::clicked, this, [this] { cmdCalSave_Click(); });
    connect(cmdCalUpdate, &QPushButton::clicked, this, [this] { cmdCalUpdate_Click(); });
    connect(cmdCalReport, &QPushButton::clicked, this, [this] { cmdCalReport_Click(); });
    m_calibBoxes = new CalibrationBoxes(this);
    for (int i = 0; i < int(Text1.size()); ++i)
        if (CalBoxLimits[i] > 0)
            limitTyping(Text1[i], CalBoxLimits[i]);
}

// --- Run ---------------------------------------------------------------------------------------

void frmSettings::cmdCalibStart_Click()
{
    clearCalibrationCells();
    // The prompt entry; a new record is prepared when the selection changes (what was typed for
    // this calibration before Start stays).
    if (cboDate->currentIndex() != 0) {
        {
            const QSignalBlocker block(cboDate);
            cboDate->setCurrentIndex(0);
        }
        cboDate_Click();
    }
    // Every run records a new calibration, also the one after a Save: no date-time until it is
    // saved, Save usable, the boxes kept as typed (a second gas run of the same calibration).
    const App& a = app();
    Text1[3]->setText(instrumentModelText(a.AnalyserModel));
    Text1[4]->setText(QStringLiteral("P ") + QString::number(a.InstrumentSerial));
    Text15->clear();
    m_calRecordId = 0;
    cmdCalSave->setEnabled(true);
    cmdCalUpdate->setEnabled(false);
    cmdCalReport->setEnabled(true);

    const int com = a.PortIndex + 1;
    try {
        // The line is the calibration run's alone: an exchange of the analyser pages lets it go.
        closeAnalyserPort();
        if (CalibPort->isOpen())
            CalibPort->close();
        CalibPort->open(com, qint32(Num::val(app().BaudText)));
    } catch (const TovixError& e) {
        setDateListEnabled(true);
        const QString title = QStringLiteral("Calibration starting");
        if (!ShowPortOpenFailure(e, com, title))
            Dialogs::error(QStringLiteral("Error Number : "), e.number, QStringLiteral("\r,"), e.description, title);
        return;
    }
    // Each run collects afresh: nothing received in an earlier run reaches this one's grid.
    m_calib.reset(app().AnalyserModel);
    CalibStreaming = true;
    cmdCalibStart->setEnabled(false);
    setDateListEnabled(false);
}

void frmSettings::CalibPort_OnComm()
{
    const QByteArray data = CalibPort->readAll();
    // Out of a run the analyser's text is not wanted.
    if (!CalibStreaming)
        return;
    for (const Calibration::Refresh& r : m_calib.feed(data))
        writeCalibrationCells(r);
}

void frmSettings::endCalibrationRun()
{
    CalibStreaming = false;
    CalibPort->close();
}

void frmSettings::clearCalibrationCells()
{
    for (int cell = 0; cell < Calibration::CellCount; ++cell)
        setCell(MSFlexGrid1, cell, QString());
}

void frmSettings::writeCalibrationCells(const Calibration::Refresh& cells)
{
    for (const Calibration::CellText& c : cells)
        setCell(MSFlexGrid1, c.cell, c.text);
}

void frmSettings::setDateListEnabled(bool on)
{
    cboDate->setEnabled(on);
    // While the list is locked the record's date-time box is shown in its place.
    Text15->setVisible(!on);
}

// --- Records -----------------------------------------------------------------------------------

// The date list holds every stored record or none: a read that fails part-way is told with the
// offer to read it again, and the list keeps only its prompt entry (choosing the page again reads
// it afresh). A new calibration can still be recorded.
void frmSettings::listCalibrationRecords()
{
    const QSignalBlocker block(cboDate);
    readWhole(QStringLiteral("The list of stored calibration records"), calibrationTitle(), [this] {
        cboDate->clear();
        cboDate->addItem(NewRecordEntry, QVariant());
        QList<std::pair<QString, QVariant>> entries;
        QSqlQuery q = sqlExec(QStringLiteral("select Id, Date from tbl_CalReport where Date is not null and Date <> '' "
                                             "order by Date, Id"));
        while (nextRow(q))
            entries.append({shownDateTime(q.value(1)), q.value(0)});
        for (const auto& [text, id] : entries)
            cboDate->addItem(text, id);
    });
    cboDate->setCurrentIndex(0);
}

// A stored record that could not be read is told with the offer to read it again; the page then
// shows nothing of it and offers neither Save nor Update, so that nothing is written over it
// (choosing its date again, or the prompt entry for a new record, goes on).
void frmSettings::cboDate_Click()
{
    if (cboDate->currentIndex() < 1) {
        prepareNewCalRecord();
        return;
    }
    readWhole(
        QStringLiteral("The calibration record of ") + cboDate->currentText(), calibrationTitle(),
        [this] { loadCalRecord(cboDate->currentData().toLongLong()); },
        [this] {
            for (int i = 0; i <= 10; ++i)
                Text1[i]->clear();
            Text15->clear();
            clearCalibrationCells();
            m_calRecordId = 0;
            cmdCalibStart->setEnabled(false);
            cmdCalSave->setEnabled(false);
            cmdCalUpdate->setEnabled(false);
            cmdCalReport->setEnabled(false);
        });
}

namespace {

// A text set by the program is shown from its start: one longer than its box (a centre's name
// and address) shows its beginning, not its end.
void showTextsFromTheirStart(const std::array<QLineEdit*, 13>& boxes)
{
    for (QLineEdit* b : boxes)
        b->setCursorPosition(0);
}

} // namespace

void frmSettings::prepareNewCalRecord()
{
    for (int i = 0; i <= 10; ++i)
        Text1[i]->clear();
    Text15->clear();
    clearCalibrationCells();
    const App& a = app();
    Text1[3]->setText(instrumentModelText(a.AnalyserModel));
    Text1[4]->setText(QStringLiteral("P ") + QString::number(a.InstrumentSerial));
    Text1[5]->setText(a.CentreName);
    Text1[6]->setText(a.CentreAddress1 + QStringLiteral(", ") + a.CentreAddress2);
    Text1[7]->setText(a.CentreAddress3);
    Text1[8]->setText(a.CentreLicenceNo);
    showTextsFromTheirStart(Text1);
    // The canister's number, make and expiry stay for the next record.
    m_calRecordId = 0;
    cmdCalibStart->setEnabled(true);
    cmdCalSave->setEnabled(true);
    cmdCalReport->setEnabled(true);
    cmdCalUpdate->setEnabled(false);
}

void frmSettings::loadCalRecord(qint64 id)
{
    CalibStreaming = false;
    for (int i = 0; i <= 10; ++i)
        Text1[i]->clear();
    Text15->clear();
    clearCalibrationCells();

    QSqlQuery q = sqlExec(QStringLiteral("select * from tbl_CalReport where Id = ?"), {id});
    if (!nextRow(q))
        throw noCurrentRecord();
    for (int i = 0; i <= 10; ++i)
        Text1[i]->setText(q.value(i).toString());
    for (int cell = 0; cell < Calibration::CellCount; ++cell)
        if (const QVariant v = q.value(FirstCellColumn + cell); !v.isNull())
            setCell(MSFlexGrid1, cell, v.toString());
    Text15->setText(shownDateTime(q.value(DateColumn)));
    Text1[11]->setText(q.value(24).toString());
    Text1[12]->setText(q.value(25).toString());
    if (const QDate expiry = Dates::fromIso(q.value(26).toString()); expiry.isValid())
        DTPicker2->setDate(expiry);
    showTextsFromTheirStart(Text1);

    m_calRecordId = id;
    cmdCalibStart->setEnabled(false);
    cmdCalSave->setEnabled(false);
    cmdCalUpdate->setEnabled(true);
}

// The checks of Save and Update: every box filled, and every value the analyser model supplies
// in the grid. A missing value is marked in the grid.
bool frmSettings::calibrationInputComplete()
{
    for (QLineEdit* b : Text1) {
        if (Num::trimBlanks(b->text()).isEmpty()) {
            Dialogs::message(QStringLiteral("Enter all the data"), AlertTitle, Dialogs::Icon::Critical);
            b->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    bool complete = true;
    for (int cell : Calibration::requiredCells(app().AnalyserModel)) {
        QTableWidgetItem* item = cellItem(MSFlexGrid1, cell);
        if (!item->text().isEmpty())
            continue;
        complete = false;
        item->setBackground(MissingColour);
        item->setToolTip(Calibration::cellName(cell) + QStringLiteral(" not received"));
    }
    if (!complete)
        Dialogs::message(QStringLiteral("Calibration result is left empty"), AlertTitle, Dialogs::Icon::Critical);
    return complete;
}

// Columns 0 to 26 as the page shows them (column 11, the date-time, left null for the caller).
QVariantList frmSettings::calRecordValues() const
{
    QVariantList v;
    for (int i = 0; i <= 10; ++i)
        v << Text1[i]->text();
    v << QVariant();
    for (int cell = 0; cell < Calibration::CellCount; ++cell) {
        const QTableWidgetItem* item = MSFlexGrid1->item(Calibration::gridRow(cell), Calibration::gridColumn(cell));
        const QString text = item ? item->text() : QString();
        v << (text.isEmpty() ? NotCollectedText : text);
    }
    v << Text1[11]->text() << Text1[12]->text() << Dates::toIso(DTPicker2->date());
    return v;
}

void frmSettings::cmdCalSave_Click()
{
    if (!calibrationInputComplete())
        return;
    CalibStreaming = false; // the port stays open
    const QDateTime now = Clock::now();
    QVariantList values = calRecordValues();
    values[DateColumn] = QLocale::c().toString(now, StoredDateTime);
    QStringList names, marks;
    for (const char* c : Columns) {
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c));
        marks << QStringLiteral("?");
    }
    try {
        const QString shown = QLocale::c().toString(now, ShownDateTime);
        const DiskStop::Writing writing(
            QStringLiteral("the calibration record of %1 was being stored").arg(shown),
            QStringLiteral("The record may be stored or not."),
            QStringLiteral("Then open Settings, Calibration, and look for %1 in its list of records before saving it "
                           "again.")
                .arg(shown));
        sqlExec(QStringLiteral("insert into tbl_CalReport (%1) values (%2)").arg(names.join(u','), marks.join(u',')),
                values);
    } catch (const TovixError& e) {
        showSaveError(e);
        return;
    }
    Text15->setText(QLocale::c().toString(now, ShownDateTime));
    Dialogs::message(QStringLiteral("Calibration result has been saved successfully."), SavingTitle,
                     Dialogs::Icon::Information);
    cmdCalibStart->setEnabled(true);
    cmdCalSave->setEnabled(false);
}

void frmSettings::cmdCalUpdate_Click()
{
    if (!calibrationInputComplete())
        return;
    CalibStreaming = false;
    QVariantList values = calRecordValues();
    QStringList sets;
    QVariantList binds;
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == DateColumn)
            continue; // the record keeps the moment it was saved
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(Columns[c]));
        binds << values[c];
    }
    binds << m_calRecordId;
    try {
        const DiskStop::Writing writing(
            QStringLiteral("the calibration record of %1 was being updated").arg(Text15->text()),
            QStringLiteral("The record may hold the values shown or those before."),
            QStringLiteral("Then open Settings, Calibration, choose %1 in its list of records and check its values.")
                .arg(Text15->text()));
        QSqlQuery q = sqlExec(QStringLiteral("update tbl_CalReport set %1 where Id = ?").arg(sets.join(QStringLiteral(", "))),
                              binds);
        if (q.numRowsAffected() != 1)
            throw noCurrentRecord();
    } catch (const TovixError& e) {
        showSaveError(e);
        return;
    }
    Dialogs::message(QStringLiteral("Calibration result has been Updated successfully."), SavingTitle,
                     Dialogs::Icon::Information);
    cmdCalibStart->setEnabled(true);
    cmdCalSave->setEnabled(false);
    cmdCalUpdate->setEnabled(false);
}

// --- Report ------------------------------------------------------------------------------------

void frmSettings::cmdCalReport_Click()
{
    if (!calibrationInputComplete())
        return;
    CalReportSource source;
    for (int i = 0; i < int(Text1.size()); ++i)
        source.boxes[i] = Text1[i]->text();
    source.dateTime = Text15->text();
    for (int cell = 0; cell < Calibration::CellCount; ++cell)
        source.cells[cell] = cellItem(MSFlexGrid1, cell)->text();
    source.canisterExpiry = Dates::shortDate(DTPicker2->date());
    FillCalReport(*dsrCalReport::load(), source);
    ShowCalReport();
    // The settings window goes: its run and its port with it.
    reject();
}
